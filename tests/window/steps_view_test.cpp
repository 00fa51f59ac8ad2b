// The steps view driven through the window: opened from the log's menu and
// by its shortcut at the step of a line, what it shows at chosen steps of a
// few systems, the keys that move it, the number formats, and what it copies
// and saves.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <random>

#include "Unit1.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "log/LogPane.h"
#include "message_boxes.h"
#include "runtime/conversions.h"
#include "solver/equations.h"
#include "solver/steps.h"
#include "steps/StepsHtml.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

namespace {

// Rows as "constant;coefficient 1;coefficient 2;...".
const QStringList kSample = {"0.7;1;-0.2", "0.6;-0.3;1"};
// The first pair must divide equation 1's x1 coefficient by equation 2's, 1 ÷ 0, so the
// calculation stops at its first step.
const QStringList kIdentity = {"1;1;0", "1;0;1"};
// Here the pivot is 0, so del is 0 and equation 2 becomes a copy of equation 1: 0, 1 and constant
// 1. In stage 2 del is 1 ÷ 1, equation 1 turns into 0, 0 and constant 0, and x1 ends as 0 ÷ 0.
const QStringList kZeroPivot = {"1;0;1", "2;1;1"};
// Three equations solve in 33 steps: 3 stages of 2 members, 5 steps for each pair (del, three
// coefficients, the constant), then 3 answers.
const QStringList kThree = {"1;4;1;2", "2;1;5;1", "3;2;1;6"};
// A random N = 5 system (fixed seed) with a dominant diagonal, so that no
// zero comes up on the way.
QStringList RandomFive() {
  // The seed is a constant, so repeated runs of one build test the same numbers.
  std::mt19937 random(1522);
  std::uniform_int_distribution<int> hundredths(-999, 999);
  QStringList rows;
  for (int r = 1; r <= 5; ++r) {
    QStringList cells;
    for (int c = 0; c <= 5; ++c) {
      // Column 0 is the constant. A diagonal cell lies between 40.01 and 59.99, while the other
      // four coefficients of its row add up to at most 4 × 9.99 = 39.96 in size, so the diagonal
      // outweighs them in each row.
      cells << QString::number((hundredths(random) + (c == r ? 5000 : 0)) / 100.0, 'g', 6);
    }
    rows << cells.join(u';');
  }
  return rows;
}
// Built once, so the form's grids and the replay through GridInput read the same strings.
const QStringList kFive = RandomFive();

}  // namespace

// Each test drives a new main window: Calculate fills the grids and presses the button,
// OpenWithShortcut brings up the steps view, and the test then reads the view's widgets by object
// name. Steps are counted from 0 in code and from 1 in the titles and on the slider. A slot ending
// in _data supplies the rows for the test of the same name.
class StepsViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and again before each of its data rows, so no row
  // sees the log or the view left by another.
  void init();
  void cleanup();

  void showsTheStep_data();
  void showsTheStep();
  void matrixIsTheCalculationsAtThatStep();
  void menuOpensAtTheStepOfItsLine_data();
  void menuOpensAtTheStepOfItsLine();
  void shortcutOpensAtTheCursorsLine();
  void viewMenuOpensAtTheCursorsLine_data();
  void viewMenuOpensAtTheCursorsLine();
  void followsTheLatestCalculation();
  void keysMove_data();
  void keysMove();
  void goToFieldAndSlider();
  void goToFieldKeepsItsKeys();
  void numberFormats();
  void copiesTsvAndLatex();
  void handoutButtonsOnlyWithSteps_data();
  void handoutButtonsOnlyWithSteps();
  void savesEveryStepAsHtml();
  void savedNoteLeavesTheButtonsAndTheViewsWidth();
  void controlsHaveNamesAndStepsAreAnnounced();

 private:
  void Calculate(const QStringList& rows);
  StepsView* OpenWithShortcut();
  // Looked up afresh on each call, because the form has no such child until the view is first
  // opened; the result is null until then.
  StepsView* View() const { return form_->findChild<StepsView*>(QStringLiteral("StepsView")); }
  // Needs an open view, since it dereferences View() without a check.
  QString Label(const char* name) const { return Find<QLabel>(*View(), name)->text(); }

  // Declared before the form so that it is destroyed after it, the same order cleanup() uses.
  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
};

void StepsViewTest::init() {
  // Comes before the form is built, so the form and its view start after the settings are
  // forgotten. Several tests change the number format or the scope of the handout.
  window_test::ForgetStepsSettings();
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  // Key clicks and shortcuts depend on the active window. If this fails in init(), Qt Test skips
  // the test function itself.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void StepsViewTest::cleanup() {
  // The form goes first, so the message box helper is still there while the form is being
  // destroyed.
  form_.reset();
  boxes_.reset();
}

// Enters a system as a user would and runs it. For "0.7;1;-0.2" as the first row, 0.7 goes to
// column 0, row 1 of the constants, and 1 and -0.2 to columns 1 and 2, row 1 of the coefficients.
// It can be called again in one test: the log then grows and an open view follows the new
// calculation.
void StepsViewTest::Calculate(const QStringList& rows) {
  auto& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  auto& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  Find<QLineEdit>(*form_, "Edit1")->setText(QString::number(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList cells = rows[r].split(u';');
    grid::SetText(constants, 0, r + 1, cells[0]);
    for (int c = 1; c < cells.size(); ++c) grid::SetText(coefficients, c, r + 1, cells[c]);
  }
  // The click runs the button's handler before it returns, so whatever box the calculation raised
  // can be taken on the next line.
  Find<QPushButton>(*form_, "Button1")->click();
  boxes_->Take();
  // The form's shortcut needs the form active, as after the box the user saw.
  QApplication::setActiveWindow(form_.get());
  // A failed check here is recorded but returns only from this helper; the calling test carries
  // on.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// Sends Ctrl+T to the form, which must be active, and returns the view, or null if none was
// opened. With a view already open it moves that one to the step of the log cursor's line.
StepsView* StepsViewTest::OpenWithShortcut() {
  QTest::keyClick(form_.get(), Qt::Key_T, Qt::ControlModifier);
  return View();
}

// With N = 2 a pair takes 4 steps: del, x1, x2 and the constant. Steps 0 to 3 are stage 1, 4 to 7
// are stage 2, and 8 and 9 are the answers, which gives the 10 in the titles.
void StepsViewTest::showsTheStep_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("step");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("lines");
  // Marked rows as shown in the row headers, and the changed cell (or the
  // zero a failed division divided by: row, column from 0; -1 for none) with
  // its text.
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("explanation");

  QTest::newRow("sample: the pair begins")
      << kSample << 0 << "手順 1 / 10: 段 1、式2、del を求める"
      << "式2 ← 式1 − del × 式2 (del = 1 ÷ (−0.3) = −3.33333333333333)"
      << "ログの行: 1 (この計算の中で)" << QStringList{"式1 ピボット", "式2 対象"} << -1 << -1 << ""
      << "";
  // On paper 1 − (−3.33…) × (−0.3) is 0, but rounding leaves a tiny residue. The view has to show
  // that stored value and not a tidy 0.
  QTest::newRow("sample: first update")
      << kSample << 1 << "手順 2 / 10: 段 1、式2、x1 の更新"
      << "式2 ← 式1 − del × 式2 (del = 1 ÷ (−0.3) = −3.33333333333333)"
      << "ログの行: 2–5 (この計算の中で)" << QStringList{"式1 ピボット", "式2 対象"} << 1 << 0
      << "-7.37257477290143E-18"
      << "";
  // Stage 1 left equation 2 with the constant 2.7, so the new constant is 2.7 + 15.666… × 0.7 =
  // 13.666…. Column 2 is the constant's, after x1 and x2.
  QTest::newRow("sample: second stage's constant")
      << kSample << 7 << "手順 8 / 10: 段 2、式1、定数項の更新"
      << "式1 ← 式2 − del × 式1 (del = 3.13333333333333 ÷ (−0.2) = −15.6666666666667)"
      << "ログの行: 24–28 (この計算の中で)" << QStringList{"式1 対象", "式2 ピボット"} << 0 << 2
      << "13.6666666666667"
      << "";
  // An answer replaces the constant of its equation, hence the changed cell in column 2. Answers
  // write no trace lines, so the log range is "なし".
  QTest::newRow("sample: last answer")
      << kSample << 9 << "手順 10 / 10: 答え x2"
      << "x2 = 式2 の定数項 ÷ 式2 の x2 の係数 = 2.7 ÷ 3.13333333333333 = 0.861702127659575"
      << "ログの行: なし" << QStringList{"式1", "式2 対象"} << 1 << 2 << "0.861702127659575"
      << "";
  // A step that fails is still counted and shown, as the last one. The marked cell is the divisor,
  // equation 2's x1 coefficient, and no value has changed.
  QTest::newRow("identity: the first del fails")
      << kIdentity << 0 << "手順 1 / 1: 段 1、式2、del を求める (失敗)"
      << "式2 ← 式1 − del × 式2 (del = 1 ÷ 0)"
      << "ログの行: なし" << QStringList{"式1 ピボット", "式2 対象"} << 1 << 0 << "0"
      << "del = 1 ÷ 0 の割る数 (式2 の x1 の係数) が 0 です。この方法は del を求めるのにピボット "
         "(式1 の x1 の係数) を対象の式の係数で割り、式を入れ替えることはしません。そのため、この"
         "係数が 0 だと先へ進めません。\nエラーの表示: 0 による浮動小数点数除算.";
  QTest::newRow("zero pivot: copies the pivot equation")
      << kZeroPivot << 0 << "手順 1 / 9: 段 1、式2、del を求める"
      << "式2 ← 式1 − del × 式2 (del = 0: ピボットが 0 なので割らない)"
      << "ログの行: 1 (この計算の中で)" << QStringList{"式1 ピボット", "式2 対象"} << -1 << -1 << ""
      << "";
  // Steps 0 to 7 succeed and the first division for an answer fails, so the total is 9 and x2 is
  // not reached.
  QTest::newRow("zero pivot: the first answer is 0 / 0")
      << kZeroPivot << 8 << "手順 9 / 9: 答え x1 (失敗)"
      << "x1 = 式1 の定数項 ÷ 式1 の x1 の係数 = 0 ÷ 0"
      << "ログの行: なし" << QStringList{"式1 対象", "式2"} << 0 << 0 << "0"
      << "x1 の答えは 0 ÷ 0 になり、定まりません (式1 の x1 の係数が 0)。\nエラーの表示: "
         "不正な浮動小数点数演算命令.";
}

void StepsViewTest::showsTheStep() {
  QFETCH(QStringList, rows);
  QFETCH(int, step);
  Calculate(rows);
  StepsView* view = OpenWithShortcut();
  QVERIFY(view);
  QVERIFY(view->isVisible());
  // The shortcut opened the view at the step of the log cursor's line; this moves it to the step
  // under test.
  view->ShowStep(step);
  QTEST(Label("StepTitle"), "title");
  QTEST(Label("Operation"), "operation");
  QTEST(Label("LogLines"), "lines");
  QTEST(Label("FailureExplanation"), "explanation");
  const QAbstractItemModel& model = *Find<QTableView>(*view, "Matrix")->model();
  QStringList headers;
  for (int r = 0; r < model.rowCount(); ++r) {
    headers << model.headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
  }
  QTEST(headers, "headers");
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(QString, cell);
  // Counts marked cells over the whole matrix, so a mark left behind from another step fails the
  // test as surely as a missing one.
  int highlighted = 0;
  for (int r = 0; r < model.rowCount(); ++r) {
    for (int c = 0; c < model.columnCount(); ++c) {
      // The changed entry, or where the step failed, is told first.
      const QString marks = model.data(model.index(r, c), Qt::AccessibleDescriptionRole).toString();
      // The mark is read from the accessible description and not from the cell's colour, which
      // also checks what a screen reader is given. The test relies on this text coming first in
      // the description.
      if (marks.startsWith(QStringLiteral("変更された値")) ||
          marks.startsWith(QStringLiteral("失敗したところ"))) {
        ++highlighted;
        QCOMPARE(r, row);
        QCOMPARE(c, column);
        QCOMPARE(model.data(model.index(r, c)).toString(), cell);
      }
    }
  }
  QCOMPARE(highlighted, row < 0 ? 0 : 1);
}

// What the calculation itself held after each step, to hold the view to.
class StoreAtStep final : public solver::StepSink {
 public:
  // Keeps a reference to the store the calculation is working on, so that store must outlive this
  // object. The wanted step is counted from 0, like the view's.
  StoreAtStep(const solver::EquationStore& store, int wanted) : store_(store), wanted_(wanted) {}
  // Each of the four callbacks reports one step, so counting the calls gives the same numbering as
  // the view: the pair's start, its coefficients, its constant, and the answers at the end.
  void PairBegins(const solver::PairStep& step) override { Note(step.i, step.member); }
  void CoefficientUpdated(const solver::UpdateStep& step) override { Note(step.i, step.member); }
  void ConstantUpdated(const solver::ConstantStep& step) override { Note(step.i, step.member); }
  // An answer has no pivot equation; 0 marks that, as equations are counted from 1.
  void AnswerDivided(const solver::AnswerStep& step) override { Note(0, step.row); }
  // A copy of the whole store as it stood when the wanted step was reported. It stays as
  // constructed if the calculation ends before that step.
  solver::EquationStore seen;
  // The pivot equation (0 for an answer) and the member equation.
  int i = 0;
  int member = 0;

 private:
  void Note(int pivot, int reduced) {
    // Compares before counting, so the first call is step 0. Exactly one call matches, and later
    // steps cannot overwrite the copy.
    if (count_++ != wanted_) return;
    seen = store_;
    i = pivot;
    member = reduced;
  }
  const solver::EquationStore& store_;
  int wanted_;
  int count_ = 0;
};

// Feeds the solver from the row strings without a window. Log lines and answers are dropped,
// because the observer watches the store itself.
class GridInput final : public solver::Controls {
 public:
  explicit GridInput(const QStringList& rows) : rows_(rows) {}
  std::string CountText() override { return std::to_string(rows_.size()); }
  std::string ConstantCell(int row) override { return Cell(0, row); }
  std::string CoefficientCell(int column, int row) override { return Cell(column, row); }
  bool AppendLogLine(std::string_view) override { return true; }
  void SetAnswerCell(int, std::string_view) override {}

 private:
  // Column 0 is the constant and columns from 1 are the coefficients, as in the strings. Rows
  // count from 1, so row must be at least 1. A cell beyond the given rows or columns reads as
  // empty text.
  std::string Cell(int column, int row) const {
    if (row > rows_.size()) return {};
    const QStringList cells = rows_[row - 1].split(u';');
    return column < cells.size() ? cells[column].toStdString() : std::string();
  }
  QStringList rows_;
};

// Runs the solver a second time beside the window, stops the observer at chosen steps, and
// compares each cell the view shows with what the solver held at that moment.
void StepsViewTest::matrixIsTheCalculationsAtThatStep() {
  Calculate(kFive);
  StepsView* view = OpenWithShortcut();
  // The model is fetched once and read after each ShowStep, so the view must keep the same model
  // object while it moves between steps.
  const QAbstractItemModel& model = *Find<QTableView>(*view, "Matrix")->model();
  // Five stages of four members, seven steps for each pair (del, five coefficients, the constant),
  // and five answers: 145.
  QCOMPARE(view->StepCount(), 5 * 4 * 7 + 5);  // the system solves
  // These are the first del, the constant ending the second pair (7 to 13), the del opening stage
  // 3's third pair (member 4), the last elimination step, and the last answer.
  for (int step : {0, 13, 70, 139, 144}) {
    // A new store for each step, since the solver changes it in place and the run always goes on
    // to its end.
    solver::EquationStore store;
    StoreAtStep observer(store, step);
    GridInput input(kFive);
    solver::Calculate(store, input, observer);
    view->ShowStep(step);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.columnCount(), 6);
    if (observer.i != 0) {
      QCOMPARE(model.headerData(observer.i - 1, Qt::Vertical).toString(),
               QStringLiteral("式%1 ピボット").arg(observer.i));
      // The first arg() replaces both %1 with the member and the second fills %2 with the pivot.
      // For pivot 3 and member 4 the text begins "式4 ← 式3 − del × 式4".
      QVERIFY(Label("Operation")
                  .startsWith(QStringLiteral("式%1 ← 式%2 − del × 式%1 (del = ")
                                  .arg(observer.member)
                                  .arg(observer.i)));
    } else {
      QVERIFY(Label("Operation").startsWith(QStringLiteral("x%1 = ").arg(observer.member)));
    }
    QCOMPARE(model.headerData(observer.member - 1, Qt::Vertical).toString(),
             QStringLiteral("式%1 対象").arg(observer.member));
    for (int r = 1; r <= 5; ++r) {
      for (int c = 1; c <= 6; ++c) {
        // The solver's arrays count from 1 and take the column first; the constants stand apart in
        // oya. The model counts from 0 and shows the constant as its last column.
        const double value = c == 6 ? observer.seen.oya[r] : observer.seen.keisuu[c][r];
        // Compared as text through the solver's own number conversion, which holds while the view
        // is in its default format.
        QCOMPARE(model.data(model.index(r - 1, c - 1)).toString(),
                 QString::fromStdString(runtime::FloatToStr(value)));
      }
    }
  }
}

void StepsViewTest::menuOpensAtTheStepOfItsLine_data() {
  // Line numbers of the sample's trace, below the log's first line.
  QTest::addColumn<int>("line");
  QTest::addColumn<bool>("keyboard");
  QTest::addColumn<int>("step");
  QTest::newRow("pivot line") << 1 << false << 0;
  QTest::newRow("matrix line of the first update") << 5 << false << 1;
  QTest::newRow("member line of the second update") << 6 << true << 2;
  QTest::newRow("end line of the first pair") << 14 << false << 3;
  QTest::newRow("product line of stage 2") << 21 << true << 6;
  QTest::newRow("the log's own first line") << 0 << false << 0;
}

void StepsViewTest::menuOpensAtTheStepOfItsLine() {
  QFETCH(int, line);
  QFETCH(bool, keyboard);
  Calculate(kSample);
  auto& log = *Find<QWidget>(*form_, "Log");
  // A line typed above the trace moves it down; the view still finds its steps.
  log.setFocus();
  QTest::keyClick(&log, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClicks(&log, QStringLiteral("typed"));
  QTest::keyClick(&log, Qt::Key_Return);
  // The accessibility interface gives the test the cursor and the place of a character on screen
  // without knowing how the log is built.
  QAccessibleTextInterface& text = *QAccessible::queryAccessibleInterface(&log)->textInterface();
  const QStringList lines = window_test::LogLines(*form_);
  QCOMPARE(lines.first(), QStringLiteral("typed"));
  int offset = 0;
  for (int i = 0; i < line + 1; ++i) offset += static_cast<int>(lines[i].size()) + 1;
  text.setCursorPosition(offset);
  // Queued before the event is sent, because sendEvent does not return while the menu is open. The
  // timer fires inside the menu's event loop, checks the entry, triggers it, and closes the menu
  // so that the test can go on.
  QTimer::singleShot(0, this, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    auto* steps = menu->findChild<QAction*>(QStringLiteral("ShowSteps"));
    QVERIFY(steps);
    QCOMPARE(steps->text(), QStringLiteral("手順を表示"));
    QCOMPARE(steps->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    steps->trigger();
    menu->close();
  });
  // The menu key goes to the control with the focus; a click to what is
  // under the mouse.
  const QPoint global = text.characterRect(offset).center();
  QWidget* target = keyboard ? QApplication::focusWidget()
                             : form_->childAt(form_->mapFromGlobal(global));
  QVERIFY(target);
  // The event needs the position twice: in the target's own coordinates and on the screen.
  QContextMenuEvent event(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                          target->mapFromGlobal(global), global);
  QApplication::sendEvent(target, &event);
  QVERIFY(View());
  QTEST(static_cast<int>(View()->CurrentStep()), "step");
}

void StepsViewTest::shortcutOpensAtTheCursorsLine() {
  Calculate(kSample);
  auto& log = *Find<QWidget>(*form_, "Log");
  log.setFocus();
  QAccessibleTextInterface& text = *QAccessible::queryAccessibleInterface(&log)->textInterface();
  const QStringList lines = window_test::LogLines(*form_);
  int offset = 0;
  for (int i = 0; i < 15; ++i) offset += static_cast<int>(lines[i].size()) + 1;
  QVERIFY(lines[15].startsWith(QStringLiteral("pivot:3.13")));
  text.setCursorPosition(offset);
  StepsView* view = OpenWithShortcut();
  QVERIFY(view);
  QCOMPARE(view->CurrentStep(), 4);
  QVERIFY(view->isWindow());
  QVERIFY(!view->isModal());
  // The form keeps working with the view open.
  Calculate(kSample);
  // The second run is added below the first: the log's own first line and two traces of 28 lines.
  QCOMPARE(window_test::LogLines(*form_).size(), 1 + 2 * 28);
}

void StepsViewTest::viewMenuOpensAtTheCursorsLine_data() {
  QTest::addColumn<bool>("keyboard");
  QTest::addColumn<bool>("fromTheView");
  QTest::newRow("with the keys") << true << false;
  QTest::newRow("with the mouse") << false << false;
  // The menu bar is clicked while the view is the active window: the form's
  // log keeps its cursor all the same.
  QTest::newRow("with the mouse, from the view") << false << true;
}

// 表示 → 手順を表示 does what Ctrl+T does: with the log's cursor on a trace
// line, the menu that took the focus for a moment does not lose that line.
void StepsViewTest::viewMenuOpensAtTheCursorsLine() {
  QFETCH(bool, keyboard);
  QFETCH(bool, fromTheView);
  Calculate(kSample);
  if (fromTheView) {
    StepsView* view = OpenWithShortcut();
    QVERIFY(view);
    // Parks the view at another step, so that finding step 4 at the end proves the menu moved it.
    view->ShowStep(7);
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  auto& log = *Find<QWidget>(*form_, "Log");
  log.setFocus();
  QAccessibleTextInterface& text = *QAccessible::queryAccessibleInterface(&log)->textInterface();
  const QStringList lines = window_test::LogLines(*form_);
  int offset = 0;
  for (int i = 0; i < 15; ++i) offset += static_cast<int>(lines[i].size()) + 1;
  text.setCursorPosition(offset);
  if (fromTheView) {
    // Makes the view active again after the log's cursor is set; the click on the form's menu bar
    // then comes from another window.
    QApplication::setActiveWindow(View());
    QVERIFY(QTest::qWaitForWindowActive(View()));
  }
  auto& bar = *Find<QMenuBar>(*form_, "MenuBar");
  auto& menu = *Find<QMenu>(*form_, "ViewMenu");
  if (keyboard) {
    // Opens the menu by its mnemonic, Alt+V; the S sent below picks the entry in the same way.
    QTest::keyClick(form_.get(), Qt::Key_V, Qt::AltModifier);
  } else {
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu.menuAction()).center());
  }
  // The menu may appear only after some events have run, so the test waits for it before it aims a
  // key or a click at it.
  QVERIFY(QTest::qWaitFor([&menu] { return menu.isVisible(); }));
  QAction* steps = Find<QAction>(*form_, "ShowStepsAction");
  if (keyboard) {
    QTest::keyClick(&menu, Qt::Key_S);
  } else {
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(steps).center());
  }
  QVERIFY(QTest::qWaitFor([this] { return View() && View()->isVisible(); }));
  QCOMPARE(View()->CurrentStep(), 4);
}

void StepsViewTest::followsTheLatestCalculation() {
  Calculate(kSample);
  StepsView* view = OpenWithShortcut();
  QCOMPARE(view->StepCount(), 10);
  // Step 5 is stage 2, member 1, the update of x1. With three equations stage 2 begins at step 10,
  // so the same place is step 11, titled 12 / 33.
  view->ShowStep(5);
  QCOMPARE(Find<QSpinBox>(*view, "StageField")->value(), 2);
  // A changed system keeps the user's place: the same stage, member and
  // update, where the new one has them.
  Calculate(kThree);
  QCOMPARE(view->StepCount(), 33);
  QCOMPARE(Find<QSpinBox>(*view, "StageField")->value(), 2);
  QCOMPARE(Find<QSpinBox>(*view, "MemberField")->value(), 1);
  QCOMPARE(Label("StepTitle"), QStringLiteral("手順 12 / 33: 段 2、式1、x1 の更新"));
  // Where it has not, the new calculation starts at its first step.
  view->ShowStep(32);
  Calculate(kSample);
  QCOMPARE(Label("StepTitle"), QStringLiteral("手順 1 / 10: 段 1、式2、del を求める"));
  view->ShowStep(1);
  Calculate(kThree);
  // A failed calculation opens at its failure.
  Calculate(kIdentity);
  QCOMPARE(view->StepCount(), 1);
  // isVisibleTo asks whether the label would show inside the view, whatever the state of the
  // view's own window.
  QVERIFY(Find<QLabel>(*view, "FailureExplanation")->isVisibleTo(view));
}

// The pairs start at steps 0, 5, 10, 15, 20 and 25, for members 2 and 3, then 1 and 3, then 1 and
// 2. A move by member goes between these starts, a move by stage between 0, 10, 20 and 30.
void StepsViewTest::keysMove_data() {
  // N = 3: a pair has 5 steps, a stage 10; the answers are steps 30 to 32.
  // The go-to fields follow to the stage and member shown; at an answer the
  // stage is the answers' (4, shown as "答え") and the member the answer's.
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("stage");
  QTest::addColumn<int>("member");
  const int none = Qt::NoModifier;
  const int ctrl = Qt::ControlModifier;
  QTest::newRow("End") << 0 << int(Qt::Key_End) << none << 32 << 4 << 3;
  QTest::newRow("Home") << 17 << int(Qt::Key_Home) << none << 0 << 1 << 2;
  QTest::newRow("Right") << 12 << int(Qt::Key_Right) << none << 13 << 2 << 1;
  QTest::newRow("Left") << 12 << int(Qt::Key_Left) << none << 11 << 2 << 1;
  QTest::newRow("Left at the first") << 0 << int(Qt::Key_Left) << none << 0 << 1 << 2;
  QTest::newRow("Right at the last") << 32 << int(Qt::Key_Right) << none << 32 << 4 << 3;
  QTest::newRow("Down to the next member") << 12 << int(Qt::Key_Down) << none << 15 << 2 << 3;
  QTest::newRow("PageDown") << 15 << int(Qt::Key_PageDown) << none << 20 << 3 << 1;
  // Going up from inside a pair stops at its own start, 12 to 10; from a start it goes to the pair
  // before, 10 to 5 in the next row. Ctrl+Up treats stages the same way.
  QTest::newRow("Up to the pair's start") << 12 << int(Qt::Key_Up) << none << 10 << 2 << 1;
  QTest::newRow("PageUp from a pair's start") << 10 << int(Qt::Key_PageUp) << none << 5 << 1 << 3;
  QTest::newRow("Down into the answers") << 27 << int(Qt::Key_Down) << none << 30 << 4 << 1;
  // Each answer is a member of its own: Up goes to the one before, and from
  // the first answer to the start of the last pair.
  QTest::newRow("Up from the first answer") << 30 << int(Qt::Key_Up) << none << 25 << 3 << 2;
  QTest::newRow("PageUp from the first answer")
      << 30 << int(Qt::Key_PageUp) << none << 25 << 3 << 2;
  QTest::newRow("Up from the second answer") << 31 << int(Qt::Key_Up) << none << 30 << 4 << 1;
  QTest::newRow("Ctrl+Down to the next stage") << 12 << int(Qt::Key_Down) << ctrl << 20 << 3 << 1;
  QTest::newRow("Ctrl+Down to the answers") << 25 << int(Qt::Key_Down) << ctrl << 30 << 4 << 1;
  QTest::newRow("Ctrl+Up to the stage's start") << 12 << int(Qt::Key_Up) << ctrl << 10 << 2 << 1;
  QTest::newRow("Ctrl+Up from a stage's start") << 10 << int(Qt::Key_Up) << ctrl << 0 << 1 << 2;
}

void StepsViewTest::keysMove() {
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  Calculate(kThree);
  StepsView* view = OpenWithShortcut();
  QApplication::setActiveWindow(view);
  QVERIFY(QTest::qWaitForWindowActive(view));
  view->ShowStep(from);
  // The keys work with the focus on the table as on the buttons.
  Find<QTableView>(*view, "Matrix")->setFocus();
  // The table has the focus here and uses arrows, Home and End itself, so the view has to act on
  // these keys before the table keeps them.
  QTest::keyClick(view, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
  QTEST(static_cast<int>(view->CurrentStep()), "to");
  // The slider counts steps from 1, as the title does.
  QCOMPARE(Find<QSlider>(*view, "StepSlider")->value(), view->CurrentStep() + 1);
  QTEST(Find<QSpinBox>(*view, "StageField")->value(), "stage");
  QTEST(Find<QSpinBox>(*view, "MemberField")->value(), "member");
}

void StepsViewTest::goToFieldAndSlider() {
  Calculate(kThree);
  StepsView* view = OpenWithShortcut();
  // Stage 2 begins at step 10 with member 1, and member 3 is its second pair, so the button leads
  // to step 15.
  Find<QSpinBox>(*view, "StageField")->setValue(2);
  Find<QSpinBox>(*view, "MemberField")->setValue(3);
  Find<QPushButton>(*view, "GoTo")->click();
  QCOMPARE(view->CurrentStep(), 15);
  QCOMPARE(Label("StepTitle"), QStringLiteral("手順 16 / 33: 段 2、式3、del を求める"));
  // Slider value 23 is step 22, inside the pair of stage 3 and member 1 that starts at 20. The
  // next member therefore begins at 25.
  Find<QSlider>(*view, "StepSlider")->setValue(23);
  QCOMPARE(view->CurrentStep(), 22);
  QCOMPARE(Find<QSpinBox>(*view, "StageField")->value(), 3);
  QCOMPARE(Find<QSpinBox>(*view, "MemberField")->value(), 1);
  Find<QPushButton>(*view, "NextMember")->click();
  QCOMPARE(view->CurrentStep(), 25);
  QCOMPARE(Find<QSpinBox>(*view, "MemberField")->value(), 2);
  Find<QSlider>(*view, "StepSlider")->setValue(32);
  QCOMPARE(view->CurrentStep(), 31);
}

// In the go-to fields the arrow keys, Home and End edit the field, as in
// any spin box, and do not move the view; while one of them is being edited
// the view's moves leave both as typed.
void StepsViewTest::goToFieldKeepsItsKeys() {
  Calculate(kThree);
  StepsView* view = OpenWithShortcut();
  QApplication::setActiveWindow(view);
  QVERIFY(QTest::qWaitForWindowActive(view));
  view->ShowStep(12);
  auto& stage = *Find<QSpinBox>(*view, "StageField");
  auto& member = *Find<QSpinBox>(*view, "MemberField");
  QCOMPARE(stage.value(), 2);
  QCOMPARE(member.value(), 1);
  stage.setFocus();
  // Changes the field from 2 to 3. Below, End and Left move only the text cursor and Down brings
  // the value back to 2, all with the view still at step 12.
  QTest::keyClick(&stage, Qt::Key_Up);
  QCOMPARE(stage.value(), 3);
  QTest::keyClick(&stage, Qt::Key_End);
  QTest::keyClick(&stage, Qt::Key_Left);
  QTest::keyClick(&stage, Qt::Key_Down);
  QCOMPARE(stage.value(), 2);
  QCOMPARE(view->CurrentStep(), 12);
  QTest::keyClick(&stage, Qt::Key_Up);
  // Step 5 is stage 1, member 3. Because the stage field is being edited, neither field follows:
  // they stay at 3 and 1.
  view->ShowStep(5);
  QCOMPARE(stage.value(), 3);
  QCOMPARE(member.value(), 1);
}

void StepsViewTest::numberFormats() {
  Calculate(kSample);
  StepsView* view = OpenWithShortcut();
  view->ShowStep(1);
  const QAbstractItemModel& model = *Find<QTableView>(*view, "Matrix")->model();
  auto& format = *Find<QComboBox>(*view, "NumberFormat");
  // Gives, for each entry of the format box by index, the texts of two cells: equation 1's x2
  // coefficient and what is left of equation 2's x1 after the first update.
  const struct {
    int format;
    const char* minusPointTwo;
    const char* residue;
  } cases[] = {
      {0, "-0.2", "-7.37257477290143E-18"},
      {1, "-0.20000000000000001", "-7.3725747729014302E-18"},
      {2, "-0x1.999999999999ap-3", "-0x1.1p-57"},
  };
  // The last case leaves the hexadecimal format chosen, and the check of the change text after the
  // loop depends on that.
  for (const auto& c : cases) {
    format.setCurrentIndex(c.format);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString::fromUtf8(c.minusPointTwo));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QString::fromUtf8(c.residue));
  }
  // The product is shown in 64-bit precision because it explains the residue: 1 −
  // 0x1.0000000000000088p+0 is −0x88 × 2^−64, which is −0x1.1p−57. Rounded to a double, the
  // product would be exactly 1 and the residue would vanish from the explanation.
  QCOMPARE(Label("Change"),
           QStringLiteral("式2 の x1: 前 −0x1.3333333333333p−2、del × 前 = 0x1.0000000000000088p+0 "
                          "(64 ビットの仮数で)、後 −0x1.1p−57"));
}

void StepsViewTest::copiesTsvAndLatex() {
  Calculate(kSample);
  StepsView* view = OpenWithShortcut();
  view->ShowStep(1);
  Find<QPushButton>(*view, "CopyTsv")->click();
  // With its headers, in digits that read back as the stored doubles.
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("\tx1\tx2\t定数項\n式1\t1\t-0.20000000000000001\t0.69999999999999996\n"
                          "式2\t-7.3725747729014302E-18\t1\t0.59999999999999998\n"));
  Find<QPushButton>(*view, "CopyLatex")->click();
  const QString latex = QApplication::clipboard()->text();
  QVERIFY2(latex.startsWith(
               QStringLiteral("% 手順 2 / 10: 段 1、式2、x1 の更新\n"
                              "% 式2 ← 式1 − del × 式2 (del = 1 ÷ (−0.3) = −3.33333333333333)\n")),
           qPrintable(latex));
  // The caption in the document's own words, and the matrix with the pivot
  // in its own shade within the pivot row's.
  QVERIFY2(latex.contains(QStringLiteral(
               "\\textbf{Step 2 of 10}: stage 1, equation 2: update of $x_{1}$.\\\\\n")),
           qPrintable(latex));
  QVERIFY2(
      latex.contains(QStringLiteral(
          "{$\\left[\\begin{array}{*{2}{r}|r}\n"
          "\\colorbox[RGB]{169,204,238}{$1$} & \\colorbox[RGB]{221,235,247}{$-0.2$} & "
          "\\colorbox[RGB]{221,235,247}{$0.7$} \\\\\n"
          "\\fcolorbox[RGB]{0,0,0}{255,217,102}{$\\mathbf{-7.37257477290143 \\times 10^{-18}}$} & "
          "\\colorbox[RGB]{252,233,217}{$1$} & \\colorbox[RGB]{252,233,217}{$0.6$}\n"
          "\\end{array}\\right]$}")),
      qPrintable(latex));
}

// A row with equations goes through Calculate; a row with a count types just that count and
// presses the button. With neither, the view is opened before anything was calculated.
void StepsViewTest::handoutButtonsOnlyWithSteps_data() {
  QTest::addColumn<QString>("count");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("no calculation yet") << QString() << QStringList{} << false;
  QTest::newRow("a count of 0 reads nothing") << "0" << QStringList{} << false;
  QTest::newRow("the sample") << QString() << kSample << true;
}

// Copying, comparing, saving and printing need steps to work on.
void StepsViewTest::handoutButtonsOnlyWithSteps() {
  QFETCH(QString, count);
  QFETCH(QStringList, rows);
  QFETCH(bool, enabled);
  if (!rows.isEmpty()) Calculate(rows);
  if (!count.isEmpty()) {
    Find<QLineEdit>(*form_, "Edit1")->setText(count);
    Find<QPushButton>(*form_, "Button1")->click();
    boxes_->Take();
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  StepsView* view = OpenWithShortcut();
  QVERIFY(view);
  const QStringList names = {"CopyTsv", "CopyLatex", "CompareSteps", "SaveHtml", "Print"};
  for (const QString& name : names) {
    auto* button = view->findChild<QPushButton*>(name);
    // A name with no button behind it is passed over, so the list may hold buttons that a given
    // view lacks.
    if (!button) continue;
    QVERIFY2(button->isEnabled() == enabled, qPrintable(name));
  }
}

// The note that says what was saved is a line of its own: among the
// buttons it would wrap into a column of words and widen the window.
void StepsViewTest::savedNoteLeavesTheButtonsAndTheViewsWidth() {
  Calculate(kThree);
  StepsView* view = OpenWithShortcut();
  // Taken before the save, so the comparison below shows whether the note makes the view need more
  // width.
  const int width = view->minimumSizeHint().width();
  QTemporaryDir directory;
  QVERIFY(view->ExportHtml(directory.filePath(QStringLiteral("elimination-steps-handout.html"))));
  QCOMPARE(view->minimumSizeHint().width(), width);
  const auto* note = Find<QLabel>(*view, "HandoutStatus");
  QVERIFY(!note->text().isEmpty());
  QVERIFY(note->geometry().top() >= Find<QPushButton>(*view, "SaveHtml")->geometry().bottom());
}

void StepsViewTest::savesEveryStepAsHtml() {
  Calculate(kThree);
  StepsView* view = OpenWithShortcut();
  QTemporaryDir directory;
  const QString path = directory.filePath(QStringLiteral("steps.html"));
  QVERIFY(view->ExportHtml(path));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
  QVERIFY(html.endsWith(QStringLiteral("</html>\n")));
  QCOMPARE(html.count(QStringLiteral("<section id=")), 33);
  // Each step's matrix opens on demand.
  QCOMPARE(html.count(QStringLiteral("<details data-step=")), 33);
  QVERIFY(html.contains(QStringLiteral("<h2>手順 33 / 33: 答え x3</h2>")));
  // The user is told the page's real size.
  QCOMPARE(
      Label("HandoutStatus"),
      QStringLiteral("steps.html に手順 33 個を保存しました (%1)").arg(FileSizeText(file.size())));
  // この段 writes the stage of the step shown.
  view->ShowStep(15);
  Find<QComboBox>(*view, "HandoutScope")->setCurrentIndex(1);
  // Closed first: Windows replaces no file another program holds open.
  file.close();
  QVERIFY(view->ExportHtml(path));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QString stage = QString::fromUtf8(file.readAll());
  QCOMPARE(stage.count(QStringLiteral("<section id=")), 10);
  QVERIFY(stage.contains(QStringLiteral("<section id=\"step-11\">")));
  QVERIFY(stage.contains(QStringLiteral("<section id=\"step-20\">")));
  // A new calculation has not been saved.
  Calculate(kSample);
  QCOMPARE(Label("HandoutStatus"), QString());

  // A cancel stops the writing at once.
  LogPane log;
  auto record = std::make_shared<CalculationRecord>(log);
  solver::EquationStore store;
  GridInput input(kFive);
  solver::Calculate(store, input, record->Checkpoints());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  int calls = 0;
  QVERIFY(!WriteStepsHtml(record, {0, record->StepCount() - 1}, NumberFormat::kText, buffer,
                          [&](std::int64_t, std::int64_t) {
                            ++calls;
                            return false;
                          }));
  QCOMPARE(calls, 1);
  QVERIFY(buffer.data().count("<section>") < 145);
}

void StepsViewTest::controlsHaveNamesAndStepsAreAnnounced() {
  Calculate(kSample);
  StepsView* view = OpenWithShortcut();
  for (QWidget* control : view->findChildren<QWidget*>()) {
    // Widgets that cannot take the focus are skipped, and so are Qt's own inner parts, whose names
    // begin with qt_.
    if (!control->focusPolicy() || control->objectName().startsWith(QStringLiteral("qt_")))
      continue;
    // findChildren goes down through all levels, so this keeps to the view's direct children and
    // leaves out parts such as the line edit inside a spin box.
    if (control->parentWidget() != view) continue;
    QVERIFY2(!control->objectName().isEmpty(), control->metaObject()->className());
    // A label is read by its text, as a sighted user reads it; every other
    // control has a name of its own.
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
               label->text());
      continue;
    }
    QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
  }
  QApplication::setActiveWindow(view);
  QVERIFY(QTest::qWaitForWindowActive(view));
  // Moves from step 0 to the first update, where there is a changed value to announce. The label
  // must then hold both the change and the operation.
  QTest::keyClick(view, Qt::Key_Right);
  QCOMPARE(view->CurrentStep(), 1);
  QAccessibleInterface* announcement =
      QAccessible::queryAccessibleInterface(Find<QLabel>(*view, "Announcement"));
  QVERIFY(announcement);
  const QString spoken = announcement->text(QAccessible::Name);
  QVERIFY2(spoken.contains(QStringLiteral("式2 の x1: 前 −0.3")), qPrintable(spoken));
  QVERIFY2(spoken.contains(QStringLiteral("式2 ← 式1 − del × 式2")), qPrintable(spoken));
  QAccessibleInterface* table =
      QAccessible::queryAccessibleInterface(Find<QTableView>(*view, "Matrix"));
  QVERIFY(table && table->tableInterface());
  // The sample has two unknowns, so the table offers x1, x2 and the constant to a screen reader.
  QCOMPARE(table->tableInterface()->columnCount(), 3);
}

// Supplies main() with a QApplication and runs the private slots. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StepsViewTest)
#include "steps_view_test.moc"
