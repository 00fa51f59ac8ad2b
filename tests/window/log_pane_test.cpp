// The log as the user pastes, drops, types and copies: nothing on the
// clipboard, one enormous line, and line ends that must come out as they went
// in.

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <memory>
#include <string>

#include "Unit1.h"
#include "form_driver.h"
#include "log/LogEditor.h"
#include "log/LogHistory.h"
#include "log/LogPane.h"
#include "message_boxes.h"
#include "sample_trace.h"

using window_test::Find;

namespace {

QString Digits(qsizetype count) {
  QString digits(count, u'0');
  for (qsizetype i = 0; i < count; ++i) digits[i] = QChar(u'0' + static_cast<char16_t>(i % 10));
  return digits;
}

qsizetype LongestParagraph(const QTextDocument& document) {
  qsizetype longest = 0;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    longest = std::max<qsizetype>(longest, b.length() - 1);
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
  void manyShortLinesShareParagraphs();
  void historyHoldsABoundedText();

 private:
  void Paste(const QString& text);
  QString CopyAll();
  // The editor the log hands its text to at the first edit.
  LogEditor& Editor() const { return *log_->Editor(); }
  QTextDocument& Document() const { return *Editor().document(); }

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
  // The paste itself is split for layout ...
  QVERIFY(LongestParagraph(Document()) <= kLogPieceLength + 3);
  QVERIFY(Document().toPlainText().split(u'\n').size() > lines.count(u'\n') + 1);
  for (QTextBlock b = Document().begin(); b.isValid(); b = b.next()) {
    QVERIFY(!b.text().isEmpty() || b.length() == 1);
    // A piece never starts with the second half of a surrogate pair.
    QVERIFY(b.text().isEmpty() || !b.text().front().isLowSurrogate());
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
  // "Log" and the first piece make the first paragraph.
  const QTextBlock second = Document().findBlockByNumber(1);
  QCOMPARE(second.position(), 3 + kLogPieceLength + 1);
  QTextCursor cursor = Editor().textCursor();
  cursor.setPosition(second.position() + 3'000 - static_cast<int>(kLogPieceLength));
  Editor().setTextCursor(cursor);
  QTest::keyClick(log_, Qt::Key_Return);
  QCOMPARE(CopyAll(), "Log" + line.left(3'000) + "\n" + line.mid(3'000));
}

void LogPaneTest::deletingAcrossPiecesKeepsTheLineEnds() {
  const QString text = Digits(9'000) + "\nend\n" + Digits(4'500);
  Paste(text);
  // From a continued piece of the first line into the middle of "end".
  QTextCursor cursor = Editor().textCursor();
  cursor.setPosition(Document().findBlockByNumber(1).position() + 100);
  cursor.setPosition(Document().find(QStringLiteral("end")).selectionStart() + 2,
                     QTextCursor::KeepAnchor);
  Editor().setTextCursor(cursor);
  QTest::keyClick(log_, Qt::Key_Delete);
  const QString expected = "Log" + text.left(kLogPieceLength + 100) + "d\n" + Digits(4'500);
  QCOMPARE(log_->toPlainText(), expected);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), "Log" + text);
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

// A paragraph per line would cost the pane seconds for a paste of a million
// lines; the lines come out again as they went in, empty ones included.
void LogPaneTest::manyShortLinesShareParagraphs() {
  const QString lines = QStringLiteral("\n12345\n\n-0.5").repeated(25'000) + "\n";
  Paste(lines);
  QVERIFY(Document().blockCount() < 200);
  QCOMPARE(log_->toPlainText(), "Log" + lines);
  QCOMPARE(CopyAll(), "Log" + lines);
  // The last line end ends a paragraph, which the next line fills.
  QCOMPARE(Document().lastBlock().length(), 1);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), QStringLiteral("Log"));
}

// A deletion of more than the history holds cannot be undone, and what the
// document kept of it is released: the log is rebuilt from what it shows,
// its long line still in pieces that copy out whole, in the pane's font.
void LogPaneTest::historyHoldsABoundedText() {
  const QString line = Digits(10'000);
  Paste(line);
  Paste(QStringLiteral("\nsmall"));
  QTest::keyClick(log_, Qt::Key_Backspace);
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), "Log" + line + "\nsmall");
  const int paragraphs = Document().blockCount();

  const qsizetype tail = Document().characterCount() - 1;
  Paste(QStringLiteral("\n1").repeated(kLogHistoryCharacters / 2 + 1));
  QTextCursor cursor = Editor().textCursor();
  cursor.setPosition(static_cast<int>(tail), QTextCursor::KeepAnchor);
  Editor().setTextCursor(cursor);
  QTest::keyClick(log_, Qt::Key_Delete);
  QCoreApplication::processEvents();
  QTest::keyClick(log_, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(log_->toPlainText(), "Log" + line + "\nsmall");
  QCOMPARE(CopyAll(), "Log" + line + "\nsmall");
  QCOMPARE(Document().blockCount(), paragraphs);
  QCOMPARE(Document().defaultFont(), log_->font());
}

QTEST_MAIN(LogPaneTest)
#include "log_pane_test.moc"
