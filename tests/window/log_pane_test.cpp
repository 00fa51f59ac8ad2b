// The log as the user pastes, drops, types and copies: nothing on the
// clipboard, one enormous line, and line ends that must come out as they went
// in.

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>

#include "Unit1.h"
#include "form_driver.h"
#include "log/LogDocument.h"
#include "log/LogPane.h"
#include "log/LogWriter.h"
#include "message_boxes.h"
#include "sample_trace.h"

using window_test::Find;

namespace {

QString Digits(qsizetype count) {
  QString digits(count, u'0');
  for (qsizetype i = 0; i < count; ++i) digits[i] = QChar(u'0' + static_cast<char16_t>(i % 10));
  return digits;
}

qsizetype LongestEntry(const LogLines& lines) {
  qsizetype longest = 0;
  for (std::int64_t line = 0; line < lines.Count(); ++line) {
    longest = std::max(longest, lines.Length(line));
  }
  return longest;
}

}  // namespace

class LogPaneTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void pastingNothingLeavesTheLog_data();
  void pastingNothingLeavesTheLog();
  void longLinesPasteAndCopyOutUnchanged_data();
  void longLinesPasteAndCopyOutUnchanged();
  void typedLineEndInALongLineIsKept();
  void deletingAcrossPiecesKeepsTheLineEnds();
  void traceAfterALongLineStartsOnLinesOfItsOwn();
  void manyShortLinesComeOutAsTheyWentIn();
  void historyHoldsABoundedText();
  void anEditCostsWhatItChanged();
  void undoGoesByTheStepsATextFieldHas_data();
  void undoGoesByTheStepsATextFieldHas();
  void inputMethodComposesBeforeItWrites();

 private:
  void Paste(const QString& text);
  QString CopyAll();
  void PlaceCaret(std::int64_t position) { log_->SetSelection(position, position); }

  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
  LogPane* log_ = nullptr;
};

void LogPaneTest::init() {
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  log_ = Find<LogPane>(*form_, "Log");
  QVERIFY(log_ != nullptr);
  log_->setFocus();
  QTest::keyClick(log_, Qt::Key_End, Qt::ControlModifier);
}

void LogPaneTest::cleanup() {
  form_.reset();
  QVERIFY(boxes_->Seen().empty());
  boxes_.reset();
}

void LogPaneTest::Paste(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(log_, Qt::Key_V, Qt::ControlModifier);
}

QString LogPaneTest::CopyAll() {
  QTest::keyClick(log_, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(log_, Qt::Key_C, Qt::ControlModifier);
  return QGuiApplication::clipboard()->text();
}

void LogPaneTest::pastingNothingLeavesTheLog_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Ctrl+V") << "Ctrl+V";
  QTest::newRow("Shift+Insert") << "Shift+Insert";
  QTest::newRow("drop") << "drop";
}

// Data without a single format is what a paste gets where no program owns
// the clipboard.
void LogPaneTest::pastingNothingLeavesTheLog() {
  QFETCH(QString, how);
  if (how == "drop") {
    QMimeData nothing;
    const QPoint at = log_->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(log_->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(log_->viewport(), &drop);
  } else {
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    if (how == "Ctrl+V") QTest::keyClick(log_, Qt::Key_V, Qt::ControlModifier);
    if (how == "Shift+Insert") QTest::keyClick(log_, Qt::Key_Insert, Qt::ShiftModifier);
  }
  QCOMPARE(log_->toPlainText(), QStringLiteral("Log"));
}

void LogPaneTest::longLinesPasteAndCopyOutUnchanged_data() {
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("lines");
  QTest::newRow("one line of 100,000 digits") << Digits(100'000) << Digits(100'000);
  QString words;
  for (int i = 0; i < 20'000; ++i) words += QStringLiteral("0.5 ");
  QTest::newRow("one line of 80,000 characters with spaces") << words << words;
  QTest::newRow("a long line among short ones, CR LF and CR")
      << "\r\na\r\n" + Digits(7'001) + "\rb\n"
      << "\na\n" + Digits(7'001) + "\nb\n";
  QString faces;
  for (int i = 0; i < 3'001; ++i) faces += QStringLiteral("x😀");
  QTest::newRow("characters outside the BMP across piece ends") << faces << faces;
}

void LogPaneTest::longLinesPasteAndCopyOutUnchanged() {
  QFETCH(QString, pasted);
  QFETCH(QString, lines);
  Paste(pasted);
  // The paste is kept in pieces for layout ...
  const LogLines& store = log_->Lines();
  QVERIFY(LongestEntry(store) <= kLogPieceLength + 3);
  QVERIFY(store.Count() > lines.count(u'\n') + 1);
  for (std::int64_t line = 0; line < store.Count(); ++line) {
    // A piece never starts with the second half of a surrogate pair.
    QVERIFY(store.Length(line) == 0 || !store.Text(line).front().isLowSurrogate());
  }
  // ... but comes out again as it went in, and goes as one step.
  QCOMPARE(log_->toPlainText(), "Log" + lines);
  QCOMPARE(CopyAll(), "Log" + lines);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), QStringLiteral("Log"));
}

void LogPaneTest::typedLineEndInALongLineIsKept() {
  const QString line = Digits(5'000);
  Paste(line);
  PlaceCaret(3 + 3'000);
  QTest::keyClick(log_, Qt::Key_Return);
  QCOMPARE(CopyAll(), "Log" + line.left(3'000) + "\n" + line.mid(3'000));
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), "Log" + line);
}

void LogPaneTest::deletingAcrossPiecesKeepsTheLineEnds() {
  const QString text = Digits(9'000) + "\nend\n" + Digits(4'500);
  Paste(text);
  // From a continued piece of the first line into the middle of "end".
  const std::int64_t from = 3 + kLogPieceLength + 100;
  log_->SetSelection(from, 3 + text.indexOf(QStringLiteral("end")) + 2);
  QTest::keyClick(log_, Qt::Key_Delete);
  const QString expected = "Log" + text.left(kLogPieceLength + 100) + "d\n" + Digits(4'500);
  QCOMPARE(log_->toPlainText(), expected);
  QCOMPARE(CopyAll(), expected);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), "Log" + text);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(log_->toPlainText(), expected);
}

void LogPaneTest::traceAfterALongLineStartsOnLinesOfItsOwn() {
  const QString line = Digits(10'000);
  Paste(line);
  QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  QString expected = "Log" + line;
  for (const std::string& traced : testing_support::kSampleTrace) {
    expected += "\n" + QString::fromStdString(traced);
  }
  QCOMPARE(log_->toPlainText(), expected);
}

// A paste of a hundred thousand short lines, empty ones among them, comes
// out again as it went in, and goes in one undo.
void LogPaneTest::manyShortLinesComeOutAsTheyWentIn() {
  const QString lines = QStringLiteral("\n12345\n\n-0.5").repeated(25'000) + "\n";
  Paste(lines);
  QCOMPARE(log_->toPlainText(), "Log" + lines);
  QCOMPARE(CopyAll(), "Log" + lines);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), QStringLiteral("Log"));
}

// A deletion of more than the history holds cannot be undone; the history
// is let go with it, and what the store held of the deleted lines too.
void LogPaneTest::historyHoldsABoundedText() {
  const QString line = Digits(10'000);
  Paste(line);
  Paste(QStringLiteral("\nsmall"));
  QTest::keyClick(log_, Qt::Key_Backspace);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), "Log" + line + "\nsmall");
  // The caret is after what came back.
  QCOMPARE(log_->CaretPosition(), log_->TextSize());

  const std::int64_t tail = log_->TextSize();
  Paste(QStringLiteral("\n1").repeated(kLogHistoryCharacters / 2 + 1));
  log_->SetSelection(log_->TextSize(), tail);
  QTest::keyClick(log_, Qt::Key_Delete);
  QVERIFY(log_->Document().HistoryCharacters() <= kLogHistoryCharacters);
  QVERIFY(!log_->Document().CanUndo());
  QVERIFY(log_->Lines().HeldBytes() < 8 * 1024 * 1024);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), "Log" + line + "\nsmall");
  QCOMPARE(CopyAll(), "Log" + line + "\nsmall");
}

// Keys typed into a trace of 200,000 lines take and keep only the lines
// they touch: the history holds those lines, the store grows by their bytes,
// and undo gives the trace back as it was, its lines still the trace's.
void LogPaneTest::anEditCostsWhatItChanged() {
  QStringList expected = {QStringLiteral("Log")};
  {
    LogWriter writer(*log_, kLogCapacity, log_->BeginCalculation());
    for (int i = 0; i < 200'000; ++i) {
      const std::string line = "member:2,col:1,row:" + std::to_string(i);
      QVERIFY(writer.Append(line));
      expected << QString::fromStdString(line);
    }
  }
  const std::size_t held = log_->Lines().HeldBytes();
  QTest::keyClicks(log_, QStringLiteral("typed"));
  const std::int64_t middle = log_->Lines().Start(100'000) + 5;
  log_->SetSelection(middle, middle);
  QTest::keyClick(log_, Qt::Key_Return);
  QTest::keyClick(log_, Qt::Key_Backspace);
  QTest::keyClick(log_, Qt::Key_Backspace);
  QCOMPARE(log_->Lines().Text(100'000), QStringLiteral("membr:2,col:1,row:99999"));
  QVERIFY(log_->Document().HistoryCharacters() < 200);
  QVERIFY(log_->Lines().HeldBytes() <= held + (std::size_t{1} << 20));
  for (int i = 0; i < 4; ++i) QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(log_->toPlainText() == expected.join(u'\n'));
  QCOMPARE(log_->Lines().Origin(100'000), (LineOrigin{1, 100'000}));
  QCOMPARE(log_->Lines().Origin(200'000), (LineOrigin{1, 200'000}));
}

// Keys as typed ("\b" a Backspace, "\n" Return, "<" Left), then undone
// one step at a time: the texts after each undo.
void LogPaneTest::undoGoesByTheStepsATextFieldHas_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QStringList>("undone");
  QTest::newRow("a word typed is one step") << "abc" << QStringList{"Log"};
  QTest::newRow("a Backspace is a step of its own") << "abc\b" << QStringList{"Logabc", "Log"};
  QTest::newRow("a line end is a step of its own")
      << "ab\ncd" << QStringList{"Logab\n", "Logab", "Log"};
  QTest::newRow("typing elsewhere is a new step") << "ab<c" << QStringList{"Logab", "Log"};
  QTest::newRow("a Backspace at a line's start joins the lines")
      << "\nab<<\b" << QStringList{"Log\nab", "Log\n", "Log"};
}

void LogPaneTest::undoGoesByTheStepsATextFieldHas() {
  QFETCH(QString, keys);
  QFETCH(QStringList, undone);
  for (const QChar key : keys) {
    if (key == u'\b') {
      QTest::keyClick(log_, Qt::Key_Backspace);
    } else if (key == u'\n') {
      QTest::keyClick(log_, Qt::Key_Return);
    } else if (key == u'<') {
      QTest::keyClick(log_, Qt::Key_Left);
    } else {
      QTest::keyClicks(log_, QString(key));
    }
  }
  const QString typed = log_->toPlainText();
  for (const QString& text : undone) {
    QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(log_->toPlainText(), text);
  }
  QVERIFY(!log_->Document().CanUndo());
  // Redo goes all the way back.
  for (qsizetype i = 0; i < undone.size(); ++i) {
    QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  }
  QCOMPARE(log_->toPlainText(), typed);
}

// What an input method composes shows at the caret but is not the log's
// text until it is committed; the committed text is one step.
void LogPaneTest::inputMethodComposesBeforeItWrites() {
  QInputMethodEvent composing(QStringLiteral("かな"), {});
  QApplication::sendEvent(log_, &composing);
  QCOMPARE(log_->toPlainText(), QStringLiteral("Log"));
  QCOMPARE(static_cast<QWidget*>(log_)->inputMethodQuery(Qt::ImSurroundingText).toString(),
           QStringLiteral("Log"));
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("仮名"));
  QApplication::sendEvent(log_, &committed);
  QCOMPARE(log_->toPlainText(), QStringLiteral("Log仮名"));
  QCOMPARE(log_->CaretPosition(), std::int64_t{5});
  // A commit that replaces the characters before the caret, as a
  // reconversion does.
  QInputMethodEvent replaced;
  replaced.setCommitString(QStringLiteral("かな"), -2, 2);
  QApplication::sendEvent(log_, &replaced);
  QCOMPARE(log_->toPlainText(), QStringLiteral("Logかな"));
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), QStringLiteral("Log仮名"));
}

QTEST_MAIN(LogPaneTest)
#include "log_pane_test.moc"
