// The log as a user reads it before editing it: keys and the mouse select,
// a copy gives the lines, long lines wrap where a plain-text field wraps
// them, the first key that writes makes it editable, and every line knows
// the trace line that wrote it however the lines around it are edited.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "Unit1.h"
#include "form_driver.h"
#include "log/LogPane.h"
#include "message_boxes.h"

using window_test::Find;

Q_DECLARE_METATYPE(std::vector<LineOrigin>)

class LogViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void keysSelectAndCopy_data();
  void keysSelectAndCopy();
  void doubleClickSelectsAWord();
  void linesWrapAsInAPlainTextField();
  void typingEditsAndUndoes();
  void linesKeepTheirTraceLineThroughEdits_data();
  void linesKeepTheirTraceLineThroughEdits();
  void lineEndInATraceLineUndoes();
  void screenReaderReadsTheLineAtTheCaret();

 private:
  void CalculateSample();
  QAccessibleTextInterface& Text() const {
    return *QAccessible::queryAccessibleInterface(log_)->textInterface();
  }
  // Where line `line` starts, by the text a screen reader reads.
  int StartOf(int line) const;

  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
  LogPane* log_ = nullptr;
};

void LogViewTest::init() {
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  log_ = Find<LogPane>(*form_, "Log");
  log_->setFocus();
}

void LogViewTest::cleanup() {
  form_.reset();
  QVERIFY(boxes_->Seen().empty());
  boxes_.reset();
}

void LogViewTest::CalculateSample() {
  QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  log_->setFocus();
}

int LogViewTest::StartOf(int line) const {
  const QStringList lines = window_test::LogLines(*form_);
  int offset = 0;
  for (int i = 0; i < line; ++i) offset += static_cast<int>(lines[i].size()) + 1;
  return offset;
}

void LogViewTest::keysSelectAndCopy_data() {
  QTest::addColumn<QList<QKeySequence>>("keys");
  // The copy as lines of the log: the first and the count, and whether the
  // last one's line end is in it.
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("count");
  QTest::addColumn<bool>("lineEnd");
  using K = QKeySequence;
  QTest::newRow("Shift+Down from the start")
      << QList<K>{K(Qt::CTRL | Qt::Key_Home), K(Qt::SHIFT | Qt::Key_Down)} << 0 << 1 << true;
  QTest::newRow("Down, then Shift+End")
      << QList<K>{K(Qt::CTRL | Qt::Key_Home), K(Qt::Key_Down), K(Qt::SHIFT | Qt::Key_End)} << 1
      << 1 << false;
  QTest::newRow("Shift+Up twice from the end, then Shift+Home")
      << QList<K>{K(Qt::CTRL | Qt::Key_End), K(Qt::SHIFT | Qt::Key_Up), K(Qt::SHIFT | Qt::Key_Up),
                  K(Qt::SHIFT | Qt::Key_Home)}
      << 26 << 3 << false;
  QTest::newRow("Ctrl+Shift+Home from the end")
      << QList<K>{K(Qt::CTRL | Qt::Key_End), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Home)} << 0 << 29
      << false;
  QTest::newRow("Ctrl+A") << QList<K>{K(Qt::CTRL | Qt::Key_A)} << 0 << 29 << false;
  QTest::newRow("Shift+Right three times")
      << QList<K>{K(Qt::CTRL | Qt::Key_Home), K(Qt::SHIFT | Qt::Key_Right),
                  K(Qt::SHIFT | Qt::Key_Right), K(Qt::SHIFT | Qt::Key_Right)}
      << 0 << 1 << false;
}

void LogViewTest::keysSelectAndCopy() {
  QFETCH(QList<QKeySequence>, keys);
  QFETCH(int, first);
  QFETCH(int, count);
  QFETCH(bool, lineEnd);
  CalculateSample();
  QGuiApplication::clipboard()->clear();
  for (const QKeySequence& key : keys) QTest::keySequence(log_, key);
  QTest::keyClick(log_, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = window_test::LogLines(*form_);
  QCOMPARE(lines.size(), 29);
  QString expected = lines.mid(first, count).join(u'\n') + (lineEnd ? "\n" : "");
  QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  // Selecting is not editing.
  QVERIFY(!log_->Document().CanUndo());
}

void LogViewTest::doubleClickSelectsAWord() {
  CalculateSample();
  const QStringList lines = window_test::LogLines(*form_);
  int line = 0;
  while (line < lines.size() && !lines[line].startsWith(QStringLiteral("del*keisuu-3"))) ++line;
  QVERIFY(line < lines.size());
  const int offset = StartOf(line) + 6;  // in "keisuu"
  Text().scrollToSubstring(offset, offset + 1);
  const QRect at = Text().characterRect(offset);
  QVERIFY(!at.isEmpty());
  QTest::mouseDClick(log_->viewport(), Qt::LeftButton, {}, log_->viewport()->mapFromGlobal(at.center()));
  QTest::keyClick(log_, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keisuu"));
}

// Row by row the same breaks as a plain-text field of the same size and font.
void LogViewTest::linesWrapAsInAPlainTextField() {
  QString words;
  for (int i = 0; i < 60; ++i) words += QString::number(i * 7919 % 1000) + (i % 7 ? " " : "-");
  const QString text = "Log\n" + words + "\n" + QString(300, u'8');
  // Tall enough to show it all.
  log_->resize(log_->width(), 400);
  log_->setPlainText(text);
  QPlainTextEdit field(text, form_.get());
  field.setGeometry(log_->geometry());
  field.setFont(log_->font());
  field.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  field.show();
  QCOMPARE(field.viewport()->width(), log_->viewport()->width());
  // Where each row starts, as positions of the text.
  QList<int> ours;
  QList<int> theirs;
  for (int position = 0; position < text.size(); ++position) {
    const QTextBlock block = field.document()->findBlock(position);
    const int row =
        block.layout()->lineForTextPosition(position - block.position()).textStart();
    if (row == position - block.position()) theirs << position;
    const bool lineStart = position == 0 || text[position - 1] == u'\n';
    if (lineStart || Text().characterRect(position).top() !=
                         Text().characterRect(position - 1).top()) {
      ours << position;
    }
  }
  QVERIFY(theirs.size() > 6);
  QCOMPARE(ours, theirs);
}

void LogViewTest::typingEditsAndUndoes() {
  CalculateSample();
  const QString before = window_test::LogText(*form_);
  QTest::keyClick(log_, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(log_, QStringLiteral(" memo"));
  QCOMPARE(window_test::LogText(*form_), before + " memo");
  QCOMPARE(log_->toPlainText(), before + " memo");
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(window_test::LogText(*form_), before);
  QTest::keyClicks(log_, QStringLiteral("x"));
  // The next calculation writes below what was typed.
  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  const QStringList lines = window_test::LogLines(*form_);
  QCOMPARE(lines.size(), 1 + 2 * 28);
  QCOMPARE(lines[28], before.split(u'\n').last() + "x");
}

void LogViewTest::linesKeepTheirTraceLineThroughEdits_data() {
  // An edit: the lines it takes out (first, count) and the text it types
  // in their place; where it takes out none, typed at the end of the line
  // before or at the start of line `first`.
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("atLineStart");
  QTest::newRow("the older calculation deleted as whole lines") << 1 << 28 << "" << false;
  QTest::newRow("11 lines deleted inside the trace") << 33 << 11 << "" << false;
  QTest::newRow("everything deleted, a note typed") << 0 << 57 << "note\nmore" << false;
  QTest::newRow("a line typed above the trace") << 1 << 0 << "\ntyped" << false;
  QTest::newRow("Enter at the start of a trace line") << 5 << 0 << "\n" << true;
  QTest::newRow("a note typed at the start of a trace line") << 30 << 0 << "note\n" << true;
}

void LogViewTest::linesKeepTheirTraceLineThroughEdits() {
  QFETCH(int, first);
  QFETCH(int, count);
  QFETCH(QString, typed);
  QFETCH(bool, atLineStart);
  CalculateSample();
  CalculateSample();
  // The log's first line is nobody's; then the two calculations' 28 lines.
  std::vector<LineOrigin> expected(1);
  for (std::int64_t calculation : {1, 2}) {
    for (std::int64_t line = 1; line <= 28; ++line) expected.push_back({calculation, line});
  }
  const QStringList before = window_test::LogLines(*form_);
  const int from = StartOf(first);
  const int to = first + count < before.size() ? StartOf(first + count)
                                               : static_cast<int>(Text().characterCount());
  // Where nothing is deleted, the text goes in at the end of the line before.
  if (count > 0) {
    Text().setSelection(0, from, to);
  } else if (atLineStart) {
    Text().setCursorPosition(from);
  } else {
    Text().setCursorPosition(from - 1);
  }
  if (count > 0) QTest::keyClick(log_, Qt::Key_Delete);
  QTest::keyClicks(log_, typed.section(u'\n', 0, 0));
  for (const QString& next : typed.split(u'\n').mid(1)) {
    QTest::keyClick(log_, Qt::Key_Return);
    QTest::keyClicks(log_, next);
  }
  expected.erase(expected.begin() + first, expected.begin() + first + count);
  if (expected.empty()) expected.push_back({});
  // Typed lines are nobody's; text typed into a line leaves it its own.
  const int typedLines = static_cast<int>(typed.count(u'\n'));
  expected.insert(expected.begin() + std::min<int>(first, static_cast<int>(expected.size())),
                  typedLines, LineOrigin{});
  const QStringList after = window_test::LogLines(*form_);
  QCOMPARE(after.size(), static_cast<qsizetype>(expected.size()));
  for (int line = 0; line < after.size(); ++line) {
    Text().setCursorPosition(StartOf(line));
    const LineOrigin origin = log_->OriginAtCaret();
    QVERIFY2(origin == expected[line],
             qPrintable(QStringLiteral("line %1 \"%2\": %3/%4, expected %5/%6")
                            .arg(line)
                            .arg(after[line])
                            .arg(origin.calculation)
                            .arg(origin.line)
                            .arg(expected[line].calculation)
                            .arg(expected[line].line)));
  }
  // The same once the next calculation has written after them.
  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  for (int line = 0; line < after.size(); ++line) {
    Text().setCursorPosition(StartOf(line));
    QVERIFY(log_->OriginAtCaret() == expected[line]);
  }
}

// A line end typed into a trace line leaves the line's step with the part
// that holds more of its text; undo and redo keep the steps of the lines.
void LogViewTest::lineEndInATraceLineUndoes() {
  CalculateSample();
  const QString before = window_test::LogText(*form_);
  const QStringList lines = window_test::LogLines(*form_);
  const auto originOf = [this](int line) {
    Text().setCursorPosition(StartOf(line));
    return log_->OriginAtCaret();
  };
  const LineOrigin traced{1, 5};
  const auto length = static_cast<int>(lines[5].size());
  for (const int column : {0, 3, length - 3, length}) {
    Text().setCursorPosition(StartOf(5) + column);
    QTest::keyClick(log_, Qt::Key_Return);
    const QStringList split = window_test::LogLines(*form_);
    QCOMPARE(split[5], lines[5].left(column));
    QCOMPARE(split[6], lines[5].mid(column));
    QCOMPARE(Text().cursorPosition(), StartOf(6));
    const bool before_holds_more = 2 * column > length;
    QVERIFY(originOf(5) == (before_holds_more ? traced : LineOrigin{}));
    QVERIFY(originOf(6) == (before_holds_more ? LineOrigin{} : traced));
    for (const bool redo : {false, true}) {
      QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(window_test::LogText(*form_), before);
      for (int line = 4; line <= 6; ++line) {
        QVERIFY2(originOf(line) == (LineOrigin{1, line}),
                 qPrintable(QStringLiteral("column %1, line %2, %3").arg(column).arg(line).arg(redo)));
      }
      if (redo) break;
      QTest::keySequence(log_, QKeySequence(QKeySequence::Redo));
      QCOMPARE(window_test::LogLines(*form_), split);
      QVERIFY(originOf(5) == (before_holds_more ? traced : LineOrigin{}));
      QVERIFY(originOf(6) == (before_holds_more ? LineOrigin{} : traced));
    }
  }
}

void LogViewTest::screenReaderReadsTheLineAtTheCaret() {
  CalculateSample();
  const QStringList lines = window_test::LogLines(*form_);
  QTest::keyClick(log_, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(log_, Qt::Key_Down);
  QTest::keyClick(log_, Qt::Key_Down);
  QTest::keyClick(log_, Qt::Key_Right);
  QAccessibleTextInterface& text = Text();
  QCOMPARE(text.cursorPosition(), StartOf(2) + 1);
  int start = 0;
  int end = 0;
  QCOMPARE(text.textAtOffset(text.cursorPosition(), QAccessible::LineBoundary, &start, &end),
           lines[2] + "\n");
  QCOMPARE(start, StartOf(2));
  QTest::keyClick(log_, Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(text.selectionCount(), 1);
  text.selection(0, &start, &end);
  QCOMPARE(text.text(start, end), lines[2].mid(1));
  QCOMPARE(QAccessible::queryAccessibleInterface(log_)->role(), QAccessible::EditableText);
}

QTEST_MAIN(LogViewTest)
#include "log_view_test.moc"
