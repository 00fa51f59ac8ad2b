// The log's one map between positions and its text on screen, driven as a
// user does: a click on a character puts the caret before it, the arrow
// keys go a row at a time through a wrapped line, and every position of a
// long pasted line (kept in pieces) is one character, read once.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>

#include "log/LogLayout.h"
#include "log/LogPane.h"

namespace {

// Digits 0–9 over and over, a line without a single space.
QString Digits(qsizetype count) {
  QString digits(count, u'0');
  for (qsizetype i = 0; i < count; ++i) digits[i] = QChar(u'0' + static_cast<char16_t>(i % 10));
  return digits;
}

}  // namespace

class LogLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void everyPositionMapsToItsPlaceAndBack();
  void clickPutsTheCaretBeforeTheCharacter_data();
  void clickPutsTheCaretBeforeTheCharacter();
  void arrowsGoARowAtATimeThroughAWrappedLine();
  void longPastedLineReadsEachCharacterOnce();

 private:
  LogPane& Pane() { return *pane_; }
  QAccessibleTextInterface& Text() {
    return *QAccessible::queryAccessibleInterface(pane_.get())->textInterface();
  }

  std::unique_ptr<LogPane> pane_;
  QString text_;
};

// A short line, a pasted line of several pieces, characters outside the
// BMP, an empty line and a last short one.
void LogLayoutTest::init() {
  pane_ = std::make_unique<LogPane>();
  pane_->resize(300, 200);
  pane_->show();
  QVERIFY(QTest::qWaitForWindowExposed(pane_.get()));
  pane_->setFocus();
  text_ = "first line\n" + Digits(5'000) + "\nx😀y😀z\n\nlast";
  QGuiApplication::clipboard()->setText(text_);
  QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(pane_->toPlainText(), text_);
}

void LogLayoutTest::cleanup() { pane_.reset(); }

void LogLayoutTest::everyPositionMapsToItsPlaceAndBack() {
  const LogLines& lines = Pane().Lines();
  LogLayout layout(lines);
  layout.SetFont(Pane().font());
  layout.SetViewport(Pane().viewport()->size());
  QVERIFY(lines.Count() > 6);  // the long line is in pieces
  for (std::int64_t position = 0; position <= lines.Size(); ++position) {
    const LogLayout::Place place = layout.PlaceOf(position);
    QCOMPARE(layout.PositionOf(place), position);
    QVERIFY(place.column <= lines.Length(place.line));
  }
}

void LogLayoutTest::clickPutsTheCaretBeforeTheCharacter_data() {
  QTest::addColumn<int>("position");
  QTest::newRow("the first character") << 0;
  QTest::newRow("inside the first line") << 6;
  QTest::newRow("the first digit") << 11;
  QTest::newRow("a digit on a wrapped row") << 11 + 150;
  QTest::newRow("a digit in a later piece") << 11 + 2'100;
  QTest::newRow("after a character outside the BMP") << 11 + 5'001 + 3;
  QTest::newRow("the last line") << int(text_.size()) - 2;
}

void LogLayoutTest::clickPutsTheCaretBeforeTheCharacter() {
  QFETCH(int, position);
  Pane().ShowPosition(position);
  const QRect shown = Pane().CharacterRect(position);
  QVERIFY(!shown.isEmpty());
  // The left half of the character.
  QTest::mouseClick(Pane().viewport(), Qt::LeftButton, {},
                    QPoint(shown.left() + shown.width() / 4, shown.center().y()));
  QCOMPARE(Pane().CaretPosition(), std::int64_t{position});
  QCOMPARE(Text().cursorPosition(), position);
}

void LogLayoutTest::arrowsGoARowAtATimeThroughAWrappedLine() {
  const int start = 11 + 5;
  Pane().SetSelection(start, start);
  const QRect first = Pane().CharacterRect(start);
  QTest::keyClick(&Pane(), Qt::Key_Down);
  const std::int64_t below = Pane().CaretPosition();
  const QRect second = Pane().CharacterRect(below);
  // One row down in the same line, at about the same place across.
  QVERIFY(below > start && below < 11 + 5'000);
  QCOMPARE(second.top(), first.top() + first.height());
  QVERIFY(std::abs(second.left() - first.left()) < first.width());
  // Home and End keep to the row, in either order and again: the row is
  // broken inside the digits, where its end is the next row's start.
  const auto caretTop = [this] {
    return static_cast<QWidget&>(Pane()).inputMethodQuery(Qt::ImCursorRectangle).toRect().top() -
           Pane().viewport()->pos().y();
  };
  QTest::keyClick(&Pane(), Qt::Key_End);
  const std::int64_t rowEnd = Pane().CaretPosition();
  QCOMPARE(caretTop(), second.top());
  QTest::keyClick(&Pane(), Qt::Key_End);
  QCOMPARE(Pane().CaretPosition(), rowEnd);
  QCOMPARE(caretTop(), second.top());
  QTest::keyClick(&Pane(), Qt::Key_Home);
  const std::int64_t rowStart = Pane().CaretPosition();
  QVERIFY(rowStart > start && rowStart <= below && below < rowEnd && rowEnd < 11 + 5'000);
  QCOMPARE(caretTop(), second.top());
  QTest::keyClick(&Pane(), Qt::Key_End);
  QCOMPARE(Pane().CaretPosition(), rowEnd);
  // From the row's end, Up goes to the row above it.
  QTest::keyClick(&Pane(), Qt::Key_Up);
  QCOMPARE(caretTop(), first.top());
  // And back up where it was.
  Pane().SetSelection(below, below);
  QTest::keyClick(&Pane(), Qt::Key_Up);
  QCOMPARE(Pane().CaretPosition(), std::int64_t{start});
}

// Read a character at a time, as a screen reader spells, the text comes
// out as it is, the pieces' seams not doubling a character or adding one.
void LogLayoutTest::longPastedLineReadsEachCharacterOnce() {
  QAccessibleTextInterface& text = Text();
  QCOMPARE(text.characterCount(), int(text_.size()));
  QString spelled;
  for (int offset = 0; offset < text.characterCount();) {
    int start = 0;
    int end = 0;
    spelled += text.textAtOffset(offset, QAccessible::CharBoundary, &start, &end);
    QCOMPARE(start, offset);
    QVERIFY(end > start);
    offset = end;
  }
  QCOMPARE(spelled, text_);
  // Read a line at a time, as a screen reader reads all, likewise.
  QString read;
  for (int offset = 0; offset < text.characterCount();) {
    int start = 0;
    int end = 0;
    read += text.textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, offset);
    QVERIFY(end > start);
    offset = end;
  }
  QCOMPARE(read, text_);
  // The line is one line, also where a piece ends.
  int start = 0;
  int end = 0;
  const QString line =
      text.textAtOffset(11 + int(kLogPieceLength), QAccessible::LineBoundary, &start, &end);
  QCOMPARE(line, Digits(5'000) + "\n");
  QCOMPARE(start, 11);
}

QTEST_MAIN(LogLayoutTest)
#include "log_layout_test.moc"
