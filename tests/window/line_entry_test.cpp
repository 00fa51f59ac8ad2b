// The count entry and the cell editor with texts of any length: every way
// of pasting, the keys and the undo in a text too long for an ordinary
// entry, and the line end a copied cell brings along.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "entry/LineEntry.h"
#include "entry/LongLine.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "message_boxes.h"

using window_test::Find;

namespace {

// Longer than the ordinary entry holds: a number with a million digits.
QString Long() { return "1" + QString(1'000'000, u'0'); }

LineEntry* FocusEntry() { return qobject_cast<LineEntry*>(QApplication::focusWidget()); }

void PressToFocus(QKeyCombination key) {
  QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
}

// Right-clicks the entry and picks the item of its menu that is named so.
bool PickFromMenu(QWidget& entry, const char* item) {
  const QPoint at(entry.width() / 2, entry.height() / 2);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, entry.mapToGlobal(at));
  QApplication::sendEvent(&entry, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) return false;
  QAction* action = menu->findChild<QAction*>(QString::fromLatin1(item));
  const bool enabled = action != nullptr && action->isEnabled();
  if (enabled) action->trigger();
  menu->close();
  return enabled;
}

}  // namespace

class LineEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void longLineEditsAndUndoes();
  void longCellOpensAndEditsWithoutTheOrdinaryEntry();
  void typingOverALongCellReplacesIt();
  void keysInALongText();
  void longPasteIntoTheCountEntry_data();
  void longPasteIntoTheCountEntry();
  void menuPasteOfALongTextGoesIntoTheCell();
  void pasteDropsOneFinalLineEnd_data();
  void pasteDropsOneFinalLineEnd();
  void menuOffersPasteOnlyWithSomethingToPaste();

 private:
  QTableWidget& Grid(const char* name) const { return *Find<QTableWidget>(*form_, name); }
  LineEntry& Count() const { return *Find<LineEntry>(*form_, "Edit1"); }
  LineEntry* OpenEditor(QTableWidget& grid, int column, int row);

  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
};

void LineEntryTest::init() {
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  QApplication::clipboard()->clear();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void LineEntryTest::cleanup() {
  form_.reset();
  QVERIFY(boxes_->Seen().empty());
  boxes_.reset();
}

LineEntry* LineEntryTest::OpenEditor(QTableWidget& grid, int column, int row) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    window_test::CellCentre(grid, column, row));
  QTest::keyClick(grid.viewport(), Qt::Key_F2);
  return FocusEntry();
}

// Typed characters in a row are one step; the whole text replaced and put
// back is the same text again.
void LineEntryTest::longLineEditsAndUndoes() {
  LongLine line(QStringLiteral("a\U0001F600b"));
  line.MoveBy(-1, false);
  line.MoveBy(-1, false);
  QCOMPARE(line.Cursor(), qsizetype{1});
  line.Delete(true);
  QCOMPARE(line.Text(), QStringLiteral("ab"));
  line.Insert("1", true);
  line.Insert("2", true);
  QCOMPARE(line.Text(), QStringLiteral("a12b"));
  line.SelectAll();
  line.Insert("z");
  line.Undo();
  QCOMPARE(line.Text(), QStringLiteral("a12b"));
  line.Undo();
  QCOMPARE(line.Text(), QStringLiteral("ab"));
  line.Undo();
  QCOMPARE(line.Text(), QStringLiteral("a\U0001F600b"));
  QVERIFY(!line.CanUndo());
  line.Redo();
  line.Redo();
  QCOMPARE(line.Text(), QStringLiteral("a12b"));
}

// F2, End, a key, Return: the entry never lays the long text out, and the
// cell gets it back whole with the key, as one step to undo.
void LineEntryTest::longCellOpensAndEditsWithoutTheOrdinaryEntry() {
  QTableWidget& constants = Grid("StringGrid1");
  grid::SetText(constants, 0, 1, Long());
  LineEntry* entry = OpenEditor(constants, 0, 1);
  QVERIFY(entry != nullptr);
  QVERIFY(entry->HoldsLongText());
  QVERIFY(entry->text().isEmpty());
  PressToFocus(QKeyCombination(Qt::Key_End));
  PressToFocus(QKeyCombination(Qt::Key_5));
  QVERIFY(entry->text().isEmpty());
  window_test::CommitCell();
  QCOMPARE(grid::Text(constants, 0, 1), Long() + "5");
  QTest::keyClick(&constants, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(grid::Text(constants, 0, 1), Long());
}

void LineEntryTest::typingOverALongCellReplacesIt() {
  QTableWidget& constants = Grid("StringGrid1");
  grid::SetText(constants, 0, 1, Long());
  QTest::mouseClick(constants.viewport(), Qt::LeftButton, {},
                    window_test::CellCentre(constants, 0, 1));
  QTest::keyClicks(constants.viewport(), "7");
  LineEntry* entry = FocusEntry();
  QVERIFY(entry != nullptr);
  QVERIFY(!entry->HoldsLongText());
  QCOMPARE(entry->text(), QStringLiteral("7"));
  // Undo in the editor brings the long text back, long.
  PressToFocus(Qt::CTRL | Qt::Key_Z);
  QVERIFY(entry->HoldsLongText());
  QCOMPARE(entry->Text(), Long());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QCOMPARE(grid::Text(constants, 0, 1), Long());
}

void LineEntryTest::keysInALongText() {
  LineEntry& count = Count();
  count.setFocus();
  count.SetText(Long());
  PressToFocus(QKeyCombination(Qt::Key_Home));
  PressToFocus(QKeyCombination(Qt::Key_Delete));
  PressToFocus(QKeyCombination(Qt::Key_9));
  QCOMPARE(count.Text(), "9" + QString(1'000'000, u'0'));
  PressToFocus(Qt::SHIFT | Qt::Key_End);
  PressToFocus(Qt::SHIFT | Qt::Key_Left);
  PressToFocus(Qt::CTRL | Qt::Key_C);
  QCOMPARE(QApplication::clipboard()->text(), QString(999'999, u'0'));
  PressToFocus(QKeyCombination(Qt::Key_Backspace));
  // Short again: an ordinary entry, its history going on from the long one's.
  QVERIFY(!count.HoldsLongText());
  QCOMPARE(count.text(), QStringLiteral("90"));
  PressToFocus(Qt::CTRL | Qt::Key_Z);
  QCOMPARE(count.Text(), "9" + QString(1'000'000, u'0'));
  PressToFocus(Qt::CTRL | Qt::Key_Z);
  PressToFocus(Qt::CTRL | Qt::Key_Z);
  QCOMPARE(count.Text(), Long());
}

void LineEntryTest::longPasteIntoTheCountEntry_data() {
  QTest::addColumn<bool>("byMenu");
  QTest::newRow("Ctrl+V") << false;
  QTest::newRow("menu") << true;
}

// 計算 reads the count's whole text and names it in its message.
void LineEntryTest::longPasteIntoTheCountEntry() {
  QFETCH(bool, byMenu);
  LineEntry& count = Count();
  count.setFocus();
  count.selectAll();
  QApplication::clipboard()->setText(Long() + "x");
  if (byMenu) {
    QVERIFY(PickFromMenu(count, "edit-paste"));
  } else {
    QTest::keyClick(&count, Qt::Key_V, Qt::ControlModifier);
  }
  QVERIFY(count.HoldsLongText());
  QCOMPARE(count.Text(), Long() + "x");
  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{1});
  QVERIFY(boxes[0].text.startsWith(u"'1000"));
  QVERIFY(boxes[0].text.endsWith(u"000x' は数値ではありません."));
}

void LineEntryTest::menuPasteOfALongTextGoesIntoTheCell() {
  QTableWidget& constants = Grid("StringGrid1");
  grid::SetText(constants, 0, 1, "12");
  LineEntry* entry = OpenEditor(constants, 0, 1);
  QVERIFY(entry != nullptr);
  PressToFocus(QKeyCombination(Qt::Key_End));
  QApplication::clipboard()->setText(Long());
  QVERIFY(PickFromMenu(*entry, "edit-paste"));
  // The window's focus, once it is active again after the menu.
  QTRY_COMPARE(form_->focusWidget(), static_cast<QWidget*>(&constants));
  QCOMPARE(grid::Text(constants, 0, 1), "12" + Long());
}

void LineEntryTest::pasteDropsOneFinalLineEnd_data() {
  QTest::addColumn<QString>("where");
  QTest::addColumn<bool>("byMenu");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("kept");
  for (const char* where : {"count", "cell"}) {
    for (const bool byMenu : {false, true}) {
      const QString name = QString::fromLatin1(where) + (byMenu ? ", menu" : ", keys");
      QTest::newRow(qPrintable(name + ", LF")) << where << byMenu << "1\n"
                                               << "1";
      QTest::newRow(qPrintable(name + ", CRLF")) << where << byMenu << "1\r\n"
                                                 << "1";
      QTest::newRow(qPrintable(name + ", CR")) << where << byMenu << "1\r"
                                               << "1";
      QTest::newRow(qPrintable(name + ", two LF")) << where << byMenu << "1\n\n"
                                                   << "1\n";
    }
  }
}

// A cell copied from a grid comes as "1\n"; the field takes its one line.
void LineEntryTest::pasteDropsOneFinalLineEnd() {
  QFETCH(QString, where);
  QFETCH(bool, byMenu);
  QFETCH(QString, pasted);
  QFETCH(QString, kept);
  QTableWidget& constants = Grid("StringGrid1");
  LineEntry* entry = &Count();
  if (where == u"cell") {
    entry = OpenEditor(constants, 0, 1);
    QVERIFY(entry != nullptr);
  } else {
    entry->setFocus();
    entry->selectAll();
  }
  QApplication::clipboard()->setText(pasted);
  if (byMenu) {
    QVERIFY(PickFromMenu(*entry, "edit-paste"));
  } else {
    QTest::keyClick(entry, Qt::Key_Insert, Qt::ShiftModifier);
  }
  QCOMPARE(entry->Text(), kept);
  if (where == u"cell") {
    window_test::CommitCell();
    QCOMPARE(grid::Text(constants, 0, 1), kept);
  }
}

void LineEntryTest::menuOffersPasteOnlyWithSomethingToPaste() {
  LineEntry& count = Count();
  count.setFocus();
  QVERIFY(!PickFromMenu(count, "edit-paste"));
  QApplication::clipboard()->setText("3");
  QVERIFY(PickFromMenu(count, "edit-paste"));
  QCOMPARE(count.Text(), QStringLiteral("23"));
}

QTEST_MAIN(LineEntryTest)
#include "line_entry_test.moc"
