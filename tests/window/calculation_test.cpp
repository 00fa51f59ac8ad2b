// 計算 driven through the window: the trace in the log, the answers, the
// error box, and cells read where they stand on screen.

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "desktop/ApplicationTitle.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "log/LogDocument.h"
#include "message_boxes.h"
#include "runtime/conversions.h"
#include "runtime/failures.h"
#include "sample_trace.h"
#include "solver/controls.h"
#include "solver/equations.h"

using window_test::Find;

namespace {

QStringList ToStringList(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromStdString(line);
  return list;
}

const QStringList kSampleTrace = ToStringList(testing_support::kSampleTrace);
const QStringList kSampleAnswers =
    ToStringList({testing_support::kSampleAnswer1, testing_support::kSampleAnswer2});
// Rows of the grids as "constant;coefficient 1;coefficient 2".
const QStringList kSampleRows = {"0.7;1;-0.2", "0.6;-0.3;1"};

// The window as plain texts: what the calculation should leave in the log and
// the answer column when it runs on the same input, one failure message per
// calculation.
class TextWindow final : public solver::Controls {
 public:
  void SetCount(const QString& count) { count_ = count; }
  // Rows as "constant;coefficient 1;coefficient 2;...", over what is there.
  void Type(const QStringList& rows) {
    for (int r = 0; r < rows.size(); ++r) {
      const QStringList cells = rows[r].split(u';');
      for (int c = 0; c < cells.size(); ++c) cells_[{c, r + 1}] = cells[c].toStdString();
    }
  }

  // Like the window, a calculation first clears the answers of the one before.
  void Calculate() {
    answers_.clear();
    try {
      solver::Calculate(store_, *this);
    } catch (const runtime::Failure& e) {
      failures_ << QString::fromStdString(runtime::ErrorBoxText(e.Message()));
    }
  }

  std::string CountText() override { return count_.toStdString(); }
  std::string ConstantCell(int row) override { return Cell(0, row); }
  std::string CoefficientCell(int column, int row) override { return Cell(column, row); }
  bool AppendLogLine(std::string_view line) override {
    log_ << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return true;
  }
  void SetAnswerCell(int row, std::string_view text) override {
    answers_[row] = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }

  const QStringList& Log() const { return log_; }
  const QStringList& Failures() const { return failures_; }
  QString Answer(int row) const { return answers_.count(row) ? answers_.at(row) : QString(); }

 private:
  std::string Cell(int column, int row) const {
    const auto cell = cells_.find({column, row});
    return cell == cells_.end() ? std::string() : cell->second;
  }

  QString count_ = "2";
  std::map<std::pair<int, int>, std::string> cells_;
  solver::EquationStore store_;
  QStringList log_ = {"Log"};
  QStringList failures_;
  std::map<int, QString> answers_;
};

}  // namespace

class CalculationTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void sampleTrace_data();
  void sampleTrace();
  void failureShowsBoxAndKeepsWhatCameBefore_data();
  void failureShowsBoxAndKeepsWhatCameBefore();
  void cellsAreReadWhereTheyStand_data();
  void cellsAreReadWhereTheyStand();
  void fullLogDropsLinesButAnswersAreWritten_data();
  void fullLogDropsLinesButAnswersAreWritten();
  void hugeCellTextScrollsWholeInTheBox_data();
  void hugeCellTextScrollsWholeInTheBox();
  void runningOutOfMemoryIsAFailureOfItsOwn();
  void sampleCalculatesWithTheLocalesSeparator_data();
  void sampleCalculatesWithTheLocalesSeparator();
  void nulInATextReachesTheBoxWhole();
  void aTabInATextShowsInTheBox();
  void failureAfterTheSampleLeavesNoOldAnswer_data();
  void failureAfterTheSampleLeavesNoOldAnswer();
  void failedReadingSelectsTheCellThatFailed_data();
  void failedReadingSelectsTheCellThatFailed();

 private:
  void MakeForm(qsizetype logCapacity = kLogCapacity);
  void TypeRows(const QStringList& rows);
  void Click(const char* button);
  QStringList Log() const;
  QStringList Answers(int rows) const;

  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
};

void CalculationTest::init() {
  // A box notes the log as it stands while the box is up.
  boxes_ = std::make_unique<window_test::MessageBoxes>(
      [this] { return window_test::LogText(*form_); });
  MakeForm();
}

void CalculationTest::cleanup() {
  form_.reset();
  const std::vector<window_test::SeenBox>& unexpected = boxes_->Seen();
  QVERIFY2(unexpected.empty(), qPrintable(unexpected.empty() ? QString() : unexpected[0].text));
  boxes_.reset();
}

void CalculationTest::MakeForm(qsizetype logCapacity) {
  form_ = std::make_unique<TForm1>(nullptr, logCapacity);
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void CalculationTest::TypeRows(const QStringList& rows) {
  QTableWidget& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  QTableWidget& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList cells = rows[r].split(u';');
    window_test::TypeIntoCell(constants, 0, r + 1, cells[0]);
    for (int c = 1; c < cells.size(); ++c) {
      window_test::TypeIntoCell(coefficients, c, r + 1, cells[c]);
    }
  }
}

void CalculationTest::Click(const char* button) {
  QTest::mouseClick(Find<QPushButton>(*form_, button), Qt::LeftButton);
}

QStringList CalculationTest::Log() const {
  return window_test::LogLines(*form_);
}

QStringList CalculationTest::Answers(int rows) const {
  const QTableWidget& answers = *Find<QTableWidget>(*form_, "StringGrid3");
  QStringList texts;
  for (int r = 1; r <= rows; ++r) texts << window_test::ShownText(answers, 0, r);
  return texts;
}

void CalculationTest::sampleTrace_data() {
  QTest::addColumn<int>("calculations");
  QTest::newRow("once") << 1;
  QTest::newRow("twice") << 2;
}

void CalculationTest::sampleTrace() {
  QFETCH(int, calculations);
  Click("SetDefault");
  QStringList expected = {"Log"};
  for (int i = 0; i < calculations; ++i) {
    Click("Button1");
    expected += kSampleTrace;
  }
  QCOMPARE(Log(), expected);
  QCOMPARE(Answers(3), kSampleAnswers + QStringList{""});
  QVERIFY(QApplication::overrideCursor() == nullptr);
}

void CalculationTest::failureShowsBoxAndKeepsWhatCameBefore_data() {
  QTest::addColumn<bool>("sampleFirst");
  QTest::addColumn<QString>("count");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("message");
  QTest::newRow("at start-up") << false << "2" << QStringList{}
                               << "'' は浮動小数点数ではありません.";
  QTest::newRow("count not a whole number")
      << false << "2.5" << kSampleRows << "'2.5' は数値ではありません.";
  QTest::newRow("coefficient not a number")
      << false << "2" << QStringList{"0.7;1;-0.2", "0.6;-0.3;x"}
      << "'x' は浮動小数点数ではありません.";
  QTest::newRow("count beyond the sample, after it")
      << true << "3" << QStringList{} << "'' は浮動小数点数ではありません.";
  // Equation 1 has no x2, so stage 2 divides by zero after stage 1's block.
  QTest::newRow("division in stage 2")
      << false << "2" << QStringList{"1;1;0", "2;1;1"} << "0 による浮動小数点数除算.";
  // Stage 2's pivot is 0: the first answer is written, the second divides by zero.
  QTest::newRow("second answer, after the sample")
      << true << "2" << QStringList{"0.7;1;0", "0.6;-0.3;0"} << "0 による浮動小数点数除算.";
}

void CalculationTest::failureShowsBoxAndKeepsWhatCameBefore() {
  QFETCH(bool, sampleFirst);
  QFETCH(QString, count);
  QFETCH(QStringList, rows);
  QFETCH(QString, message);

  // The same steps on the same texts, without the window.
  TextWindow failing;
  if (sampleFirst) {
    Click("SetDefault");
    Click("Button1");
    failing.Type(kSampleRows);
    failing.Calculate();
  }
  TypeRows(rows);
  window_test::TypeInto(*Find<QLineEdit>(*form_, "Edit1"), count);
  Click("Button1");
  failing.Type(rows);
  failing.SetCount(count);
  failing.Calculate();
  QCOMPARE(failing.Failures(), QStringList{message});

  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{1});
  const window_test::SeenBox& box = boxes[0];
  QCOMPARE(box.text, message);
  QCOMPARE(box.title, ApplicationTitle(QCoreApplication::applicationFilePath()));
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QVERIFY(box.modal);
  QVERIFY(!box.overrideCursor);
  // What came before the failure is in the window while the box is up,
  // and stays.
  QCOMPARE(box.noted.split(u'\n'), failing.Log());
  QCOMPARE(Log(), failing.Log());
  QStringList answers;
  for (int r = 1; r <= 3; ++r) answers << failing.Answer(r);
  QCOMPARE(Answers(3), answers);
  QVERIFY(QApplication::overrideCursor() == nullptr);

  // The window goes on working.
  window_test::TypeInto(*Find<QLineEdit>(*form_, "Edit1"), "2");
  Click("SetDefault");
  Click("Button1");
  QCOMPARE(Answers(2), kSampleAnswers);
  QCOMPARE(Log(), failing.Log() + kSampleTrace);
}

void CalculationTest::cellsAreReadWhereTheyStand_data() {
  QTest::addColumn<QStringList>("typedRows");
  QTest::addColumn<int>("orientation");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<bool>("setDefault");
  // Typed with the two coefficient columns (or the coefficients of the two
  // equations) swapped; the drag puts them back where the sample has them.
  // The constant-term grid has no row moving, so its rows stay as typed.
  QTest::newRow("column dragged") << QStringList{"0.7;-0.2;1", "0.6;1;-0.3"} << int(Qt::Horizontal)
                                  << 1 << 0 << false;
  QTest::newRow("row dragged") << QStringList{"0.7;-0.3;1", "0.6;1;-0.2"} << int(Qt::Vertical) << 1
                               << 0 << false;
  QTest::newRow("SetDefault after a column drag")
      << QStringList{} << int(Qt::Horizontal) << 0 << 2 << true;
  QTest::newRow("SetDefault after a row drag")
      << QStringList{} << int(Qt::Vertical) << 0 << 3 << true;
}

void CalculationTest::cellsAreReadWhereTheyStand() {
  QFETCH(QStringList, typedRows);
  QFETCH(int, orientation);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(bool, setDefault);
  QTableWidget& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  TypeRows(typedRows);
  QHeaderView& header = orientation == Qt::Horizontal ? *coefficients.horizontalHeader()
                                                      : *coefficients.verticalHeader();
  window_test::DragSection(header, from, to);
  if (setDefault) Click("SetDefault");
  const QStringList shown = {
      window_test::ShownText(coefficients, 1, 1), window_test::ShownText(coefficients, 2, 1),
      window_test::ShownText(coefficients, 1, 2), window_test::ShownText(coefficients, 2, 2)};
  QCOMPARE(shown, (QStringList{"1", "-0.2", "-0.3", "1"}));
  Click("Button1");
  QCOMPARE(Answers(2), kSampleAnswers);
  QCOMPARE(Log(), QStringList{"Log"} + kSampleTrace);
}

void CalculationTest::fullLogDropsLinesButAnswersAreWritten_data() {
  QTest::addColumn<int>("linesThatFit");
  QTest::addColumn<int>("spare");
  QTest::addColumn<int>("calculations");
  QTest::newRow("no line fits") << 0 << 0 << 1;
  QTest::newRow("ten lines fit exactly") << 10 << 0 << 1;
  // One character short of the eleventh line and its line break.
  QTest::newRow("eleventh line one short") << 10 << int(kSampleTrace[10].size()) << 1;
  // The next calculation takes the place of the one before, whole, after a
  // line that says so: room for that line is all there is beside the trace.
  const int noteRoom = int(Utf16Length(kLogTrimmedNote)) - 3;
  QTest::newRow("the next calculation in place of the one before") << 28 << noteRoom << 2;
  QTest::newRow("three calculations, the last one whole") << 28 << noteRoom << 3;
}

void CalculationTest::fullLogDropsLinesButAnswersAreWritten() {
  QFETCH(int, linesThatFit);
  QFETCH(int, spare);
  QFETCH(int, calculations);
  const QStringList kept = kSampleTrace.mid(0, linesThatFit);
  qsizetype capacity = QStringLiteral("Log").size() + spare;
  for (const QString& line : kept) capacity += line.size() + 1;
  MakeForm(capacity);
  Click("SetDefault");
  for (int i = 0; i < calculations; ++i) Click("Button1");
  if (calculations > 1) {
    const QString note = QString::fromUtf8(kLogTrimmedNote.data(), kLogTrimmedNote.size());
    QCOMPARE(Log(), QStringList{note} + kept);
    QCOMPARE(Answers(2), kSampleAnswers);
    return;
  }
  // Where the trace stops, the log says so, once.
  const QString note = QString::fromUtf8(kLogFullNote.data(), kLogFullNote.size());
  QCOMPARE(Log(), QStringList{"Log"} + kept + QStringList{note});
  QCOMPARE(Answers(2), kSampleAnswers);
}

// A pasted text of hundreds of thousands of characters, or of thousands of
// lines.
void CalculationTest::hugeCellTextScrollsWholeInTheBox_data() {
  QTest::addColumn<QString>("cell");
  QTest::newRow("300,000 characters in one line") << QString(300'000, u'9') + u'x';
  QTest::newRow("5,000 lines") << QStringLiteral("9\n").repeated(5'000) + u'x';
}

// The box stays on the screen, its OK button in sight, and the message in
// it is whole: what does not fit scrolls.
void CalculationTest::hugeCellTextScrollsWholeInTheBox() {
  QFETCH(QString, cell);
  boxes_ = std::make_unique<window_test::MessageBoxes>([] {
    const QWidget* box = QApplication::activeModalWidget();
    const auto* text = box->findChild<const QPlainTextEdit*>(QStringLiteral("BoxText"));
    const auto* ok = qobject_cast<const QMessageBox*>(box)->button(QMessageBox::Ok);
    const QRect screen = box->screen()->availableGeometry();
    const bool onScreen = box->frameGeometry().height() <= screen.height() &&
                          screen.contains(QRect(ok->mapToGlobal(QPoint()), ok->size()));
    if (text == nullptr) return QStringLiteral("no text");
    return QStringLiteral("%1 %2 %3")
        .arg(onScreen)
        .arg(text->verticalScrollBar()->maximum() > 0)
        .arg(text->toPlainText().remove(QChar::ParagraphSeparator).remove(u'\n').size());
  });
  grid::SetText(*Find<QTableWidget>(*form_, "StringGrid1"), 0, 1, cell);
  Click("Button1");
  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{1});
  const QString message = "'" + cell + "' は浮動小数点数ではありません.";
  QCOMPARE(boxes[0].text, message);
  QCOMPARE(boxes[0].noted, QStringLiteral("1 1 %1").arg(QString(message).remove(u'\n').size()));
}

// Little room left for the process: reading a cell of 60 million
// characters runs out of memory in the middle of the calculation.
void CalculationTest::runningOutOfMemoryIsAFailureOfItsOwn() {
#if defined(__SANITIZE_ADDRESS__)
  QSKIP("the address sanitizer reports an allocation past the limit instead of failing it");
#elif defined(_WIN32)
  QSKIP("the address space is limited with setrlimit, which Windows does not have");
#else
  TypeRows(kSampleRows);
  Click("Button1");
  grid::SetText(*Find<QTableWidget>(*form_, "StringGrid1"), 0, 2, QString(60'000'000, u'1'));
  rlimit limit{};
  QCOMPARE(getrlimit(RLIMIT_AS, &limit), 0);
  const rlimit before = limit;
  std::ifstream statm("/proc/self/statm");
  long long pages = 0;
  statm >> pages;
  limit.rlim_cur = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + (64 << 20));
  QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
  // An emulator such as qemu-user reserves the guest's address space up
  // front, so the limit holds only for its own allocations, not the guest's.
  void* volatile probe = std::malloc(std::size_t{256} << 20);
  if (probe) {
    std::free(probe);
    setrlimit(RLIMIT_AS, &before);
    QSKIP("the address-space limit does not bind this process's allocations (an emulator?)");
  }
  Click("Button1");
  setrlimit(RLIMIT_AS, &before);
  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, QStringLiteral("メモリが不足しています."));
  QCOMPARE(boxes[0].icon, QMessageBox::Critical);
  // The window goes on: a calculation after it runs as before.
  QCOMPARE(Log(), QStringList{"Log"} + kSampleTrace);
  grid::SetText(*Find<QTableWidget>(*form_, "StringGrid1"), 0, 2, "0.6");
  Click("Button1");
  QCOMPARE(Log(), QStringList{"Log"} + kSampleTrace + kSampleTrace);
#endif
}

void CalculationTest::sampleCalculatesWithTheLocalesSeparator_data() {
  QTest::addColumn<QString>("separator");
  QTest::newRow("full stop") << ".";
  QTest::newRow("comma") << ",";
}

// SetDefault writes the sample as the user would type it; with "." it writes
// exactly the six texts it always wrote.
void CalculationTest::sampleCalculatesWithTheLocalesSeparator() {
  QFETCH(QString, separator);
  runtime::SetDecimalSeparator(separator.toStdString());
  // Back to the pinned "." however the test ends.
  const std::unique_ptr<void, void (*)(void*)> restore(
      this, [](void*) { runtime::SetDecimalSeparator("."); });
  Click("SetDefault");
  const auto local = [&separator](QString text) { return text.replace(u'.', separator); };
  const QTableWidget& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  const QTableWidget& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  const QStringList written = {grid::Text(constants, 0, 1),    grid::Text(constants, 0, 2),
                               grid::Text(coefficients, 1, 1), grid::Text(coefficients, 1, 2),
                               grid::Text(coefficients, 2, 1), grid::Text(coefficients, 2, 2)};
  QCOMPARE(written,
           (QStringList{local("0.7"), local("0.6"), "1", local("-0.3"), local("-0.2"), "1"}));
  Click("Button1");
  QCOMPARE(Answers(2), (QStringList{local(kSampleAnswers[0]), local(kSampleAnswers[1])}));
  QCOMPARE(Log().size(), kSampleTrace.size() + 1);
}

// A NUL pasted into the count or a cell is a character like any other: the
// box quotes the whole text and ends with its full stop.
void CalculationTest::nulInATextReachesTheBoxWhole() {
  const QString nul(QChar(u'\0'));
  Click("SetDefault");
  grid::SetText(*Find<QTableWidget>(*form_, "StringGrid2"), 2, 2, "1" + nul + "x");
  Click("Button1");
  Find<QLineEdit>(*form_, "Edit1")->setText("2" + nul);
  Click("Button1");
  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{2});
  QCOMPARE(boxes[0].text, "'1" + nul + "x' は浮動小数点数ではありません.");
  QCOMPARE(boxes[1].text, "'2" + nul + "' は数値ではありません.");
}

// A TAB would show as blank space, and "'2  '" does not say what is wrong
// with the count: the box shows it as \t.
void CalculationTest::aTabInATextShowsInTheBox() {
  Click("SetDefault");
  Find<QLineEdit>(*form_, "Edit1")->setText(QStringLiteral("2\t\t"));
  Click("Button1");
  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, QStringLiteral("'2\\t\\t' は数値ではありません."));
}

void CalculationTest::failureAfterTheSampleLeavesNoOldAnswer_data() {
  QTest::addColumn<QString>("count");
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("while reading") << "3" << QStringList{};
  QTest::newRow("while eliminating") << "2" << QStringList{"1;1;0", "2;1;1"};
}

void CalculationTest::failureAfterTheSampleLeavesNoOldAnswer() {
  QFETCH(QString, count);
  QFETCH(QStringList, rows);
  Click("SetDefault");
  Click("Button1");
  QCOMPARE(Answers(2), kSampleAnswers);
  TypeRows(rows);
  window_test::TypeInto(*Find<QLineEdit>(*form_, "Edit1"), count);
  Click("Button1");
  QCOMPARE(boxes_->Take().size(), std::size_t{1});
  QCOMPARE(Answers(3), (QStringList{"", "", ""}));
}

namespace {

// A cell of the constants grid ("StringGrid1") or the coefficient grid, by
// its place on screen.
struct Place {
  const char* grid;
  int column;
  int row;
};

// The body cell at `index`, by where it stands on screen.
QPoint Standing(const QTableWidget& grid, const QModelIndex& index) {
  return {grid.horizontalHeader()->visualIndex(index.column()) + grid::FirstColumn(grid),
          grid.verticalHeader()->visualIndex(index.row()) + grid::kFirstRow};
}

}  // namespace

Q_DECLARE_METATYPE(Place)

void CalculationTest::failedReadingSelectsTheCellThatFailed_data() {
  QTest::addColumn<QString>("count");
  // Constants 1..`filled` hold "1" before anything else is written.
  QTest::addColumn<int>("filled");
  QTest::addColumn<bool>("sample");
  QTest::addColumn<QString>("bad");
  QTest::addColumn<Place>("written");
  // A drag of the coefficient grid's header from visual section `from` to
  // `to`, when `orientation` is not 0.
  QTest::addColumn<int>("orientation");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<QString>("message");
  // Where the selected cell stands at the end; a null grid: none selected.
  QTest::addColumn<Place>("selected");
  QTest::newRow("constant") << "2" << 0 << true << "x" << Place{"StringGrid1", 0, 2} << 0 << 0
                            << 0 << "'x' は浮動小数点数ではありません."
                            << Place{"StringGrid1", 0, 2};
  QTest::newRow("coefficient") << "2" << 0 << true << "1e400" << Place{"StringGrid2", 2, 1} << 0
                               << 0 << 0 << "浮動小数点数のオーバーフロー."
                               << Place{"StringGrid2", 2, 1};
  // Far below the rows in view.
  QTest::newRow("empty constant of row 40")
      << "40" << 39 << false << "" << Place{"StringGrid1", 0, 40} << 0 << 0 << 0
      << "'' は浮動小数点数ではありません." << Place{"StringGrid1", 0, 40};
  QTest::newRow("in a dragged column")
      << "2" << 0 << true << "z" << Place{"StringGrid2", 1, 2} << int(Qt::Horizontal) << 0 << 1
      << "'z' は浮動小数点数ではありません." << Place{"StringGrid2", 2, 2};
  QTest::newRow("in a dragged row")
      << "2" << 0 << true << "z" << Place{"StringGrid2", 1, 1} << int(Qt::Vertical) << 0 << 1
      << "'z' は浮動小数点数ではありません." << Place{"StringGrid2", 1, 2};
  QTest::newRow("count") << "x" << 0 << true << "1" << Place{"StringGrid1", 0, 1} << 0 << 0 << 0
                         << "'x' は数値ではありません." << Place{nullptr, 0, 0};
  // Row 100 lies beyond the grid: every cell there is well.
  QTest::newRow("count beyond the rows")
      << "100" << 99 << false << "1" << Place{"StringGrid1", 0, 99} << 0 << 0 << 0
      << "'' は浮動小数点数ではありません." << Place{nullptr, 0, 0};
}

void CalculationTest::failedReadingSelectsTheCellThatFailed() {
  QFETCH(QString, count);
  QFETCH(int, filled);
  QFETCH(bool, sample);
  QFETCH(QString, bad);
  QFETCH(Place, written);
  QFETCH(int, orientation);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(QString, message);
  QFETCH(Place, selected);
  QTableWidget& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  QTableWidget& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  for (int r = 1; r <= filled; ++r) grid::SetText(constants, 0, r, "1");
  if (sample) Click("SetDefault");
  grid::SetText(*Find<QTableWidget>(*form_, written.grid), written.column, written.row, bad);
  if (orientation != 0) {
    window_test::DragSection(orientation == Qt::Horizontal ? *coefficients.horizontalHeader()
                                                           : *coefficients.verticalHeader(),
                             from, to);
  }
  for (QTableWidget* grid : {&constants, &coefficients}) grid->clearSelection();
  window_test::TypeInto(*Find<QLineEdit>(*form_, "Edit1"), count);
  Click("Button1");
  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, message);

  for (QTableWidget* grid : {&constants, &coefficients}) {
    const QModelIndexList cells = grid->selectionModel()->selectedIndexes();
    if (selected.grid == nullptr || grid->objectName() != QLatin1String(selected.grid)) {
      QCOMPARE(cells.size(), 0);
      continue;
    }
    QCOMPARE(cells.size(), 1);
    QCOMPARE(grid->currentIndex(), cells[0]);
    QCOMPARE(Standing(*grid, cells[0]), QPoint(selected.column, selected.row));
    QCOMPARE(cells[0].data().toString(), bad);
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(cells[0])));
    // The user can type the correction at once.
    QCOMPARE(form_->focusWidget(), grid);
  }
}

QTEST_MAIN(CalculationTest)
#include "calculation_test.moc"
