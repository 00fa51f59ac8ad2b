// What a screen reader says of each control: its name, and its hint or
// another description.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <vector>

#include "Unit1.h"
#include "form_driver.h"
#include "grids/GridCells.h"

// Asks Qt's accessibility interfaces what the main form tells a screen reader: names,
// descriptions, roles, table cells and headers. A new form is built before each test and each data
// row and destroyed afterwards, so typed texts and drags do not carry over. The control tests read
// through Spoken, while the table tests query the table's interface and compare it with the grid
// or its model. The last test destroys the form itself, and cleanup then resets an empty pointer.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  void everyControlSaysWhatItIs_data();
  void everyControlSaysWhatItIs();
  void everyHintIsAlsoTheDescription();
  void cellsAreReadAsTheyStandAfterADrag();
  void headerCellsAreNamedButShowNothing();
  void theWindowIsAFrame();
  void closingAfterEveryCellWasReadLetsEveryInterfaceGo();

 private:
  std::unique_ptr<TForm1> form_;
};

namespace {

// An empty result means either no interface or no text. Rows that expect an empty description
// still prove the interface exists, because their expected name is not empty.
QString Spoken(QWidget* control, QAccessible::Text text) {
  QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(control);
  return accessible ? accessible->text(text) : QString();
}

}  // namespace

void AccessibilityTest::everyControlSaysWhatItIs_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");
  // The control's object name doubles as the row's tag, so a failure names the control. The other
  // two texts hold Japanese and must be decoded as UTF-8.
  const auto row = [](const char* control, const char* name, const char* description) {
    QTest::newRow(control) << QString::fromLatin1(control) << QString::fromUtf8(name)
                           << QString::fromUtf8(description);
  };
  row("Edit1", "変数の数", "変数の数を入れてください");
  row("Label1", "元1次方程式", "");
  row("StringGrid2", "係数", "係数の表です。行が方程式、列が変数です");
  row("StringGrid1", "定数項", "定数項の表です。行が方程式です");
  row("Label2", "答え", "");
  row("StringGrid3", "答え", "答えが表示されるところです");
  row("SetDefault", "SetDefault", "2元の例題を表に入れます");
  row("Log", "計算過程のログ", "消去法の過程が1行ずつ書き足されます");
  row("Button1", "計算", "連立方程式を解き、答えと計算過程を表示します");
  // Read as a word, not as five full-width letters.
  row("Button2", "Close", "プログラムを終了します");
}

void AccessibilityTest::everyControlSaysWhatItIs() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, description);
  QWidget* const widget = form_->findChild<QWidget*>(control);
  // QVERIFY returns from the test on failure, so Spoken is not called with a null widget.
  QVERIFY(widget != nullptr);
  QCOMPARE(Spoken(widget, QAccessible::Name), name);
  QCOMPARE(Spoken(widget, QAccessible::Description), description);
}

// A table does not offer its tooltip to a screen reader by itself.
void AccessibilityTest::everyHintIsAlsoTheDescription() {
  // The search is recursive and also meets the inner widgets of the tables; those without a
  // tooltip are skipped.
  for (QWidget* control : form_->findChildren<QWidget*>()) {
    if (control->toolTip().isEmpty()) continue;
    QCOMPARE(Spoken(control, QAccessible::Description), control->toolTip());
  }
}

// Dragged rows and columns are read where they now stand on screen, as the
// calculation reads them.
void AccessibilityTest::cellsAreReadAsTheyStandAfterADrag() {
  form_->show();
  auto& coefficients = *form_->findChild<QTableWidget*>(QStringLiteral("StringGrid2"));
  // Column comes before row here, and the first body cell is (1, 1): "z21" stands in column 2, row
  // 1.
  grid::SetText(coefficients, 1, 1, "z11");
  grid::SetText(coefficients, 2, 1, "z21");
  grid::SetText(coefficients, 1, 2, "z12");
  // Each drag swaps the first two sections. The column drag takes z11 from (1, 1) to (2, 1), and
  // the row drag takes it on to (2, 2). The cell now at (1, 1) was typed nowhere, so it is empty.
  window_test::DragSection(*coefficients.horizontalHeader(), 0, 1);
  window_test::DragSection(*coefficients.verticalHeader(), 0, 1);
  QCOMPARE(window_test::ShownText(coefficients, 1, 1), QStringLiteral(""));
  QCOMPARE(window_test::ShownText(coefficients, 2, 2), QStringLiteral("z11"));
  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(&coefficients)->tableInterface();
  QVERIFY(table != nullptr);
  // cellAt takes the row first and counts body cells from 0, so (1, 1) here is (2, 2) for the
  // grid. "none" keeps a missing cell apart from an empty one, which matters for read(0, 0).
  const auto read = [table](int row, int column) {
    QAccessibleInterface* cell = table->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("none");
  };
  QCOMPARE(read(0, 0), QString());
  QCOMPARE(read(0, 1), QStringLiteral("z12"));
  QCOMPARE(read(1, 0), QStringLiteral("z21"));
  QCOMPARE(read(1, 1), QStringLiteral("z11"));
  // And the grid itself agrees.
  QCOMPARE(grid::Text(coefficients, 2, 2), QStringLiteral("z11"));
}

void AccessibilityTest::headerCellsAreNamedButShowNothing() {
  auto& coefficients = *form_->findChild<QTableWidget*>(QStringLiteral("StringGrid2"));
  // The children run row by row, the header row first, each row led by its
  // header cell (the corner first of all).
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&coefficients);
  // One header cell leads the body cells of each row, so row r of the children, the header row
  // being 0, starts at r * perRow.
  const int perRow = coefficients.columnCount() + 1;
  // Child 0 is the corner and child 1 the first column's header, which makes child 3 the header of
  // the third column.
  QCOMPARE(table->child(1 + 2)->role(), QAccessible::ColumnHeader);
  QCOMPARE(table->child(1 + 2)->text(QAccessible::Name), QStringLiteral("変数 3"));
  QCOMPARE(table->child(2 * perRow)->role(), QAccessible::RowHeader);
  QCOMPARE(table->child(2 * perRow)->text(QAccessible::Name), QStringLiteral("方程式 2"));
  // Beyond the count (2), a header shows nothing.
  QCOMPARE(coefficients.model()->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(),
           QString());
  // Section 2 is this same third column: it displays nothing, yet was named 変数 3 above.
  QCOMPARE(coefficients.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
           QString());
  auto& answers = *form_->findChild<QTableWidget*>(QStringLiteral("StringGrid3"));
  QCOMPARE(answers.model()->headerData(0, Qt::Vertical, Qt::AccessibleTextRole).toString(),
           QStringLiteral("変数 1"));
  QCOMPARE(answers.model()->headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
           QStringLiteral("答え"));
}

void AccessibilityTest::theWindowIsAFrame() {
  QCOMPARE(QAccessible::queryAccessibleInterface(form_.get())->role(), QAccessible::Window);
}

// A screen reader's table navigation asks for every cell it passes; closing
// the window afterwards must still be quick and leave no interface behind.
void AccessibilityTest::closingAfterEveryCellWasReadLetsEveryInterfaceGo() {
  form_->show();
  QAccessible::setActive(true);
  // Ids are kept instead of pointers, since an id can still be looked up after its interface is
  // gone, while a pointer would dangle.
  std::vector<QAccessible::Id> cells;
  for (const char* name : {"StringGrid1", "StringGrid2", "StringGrid3"}) {
    auto* grid = form_->findChild<QTableWidget*>(QString::fromLatin1(name));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
    for (int row = 0; row < grid->rowCount(); ++row) {
      for (int column = 0; column < grid->columnCount(); ++column) {
        QAccessibleInterface* cell = table->cellAt(row, column);
        QVERIFY(cell != nullptr);
        cells.push_back(QAccessible::uniqueId(cell));
      }
    }
  }
  // One column of 99 constants, 99 by 99 coefficients and one column of 99 answers: 9,999 cells.
  QCOMPARE(cells.size(), std::size_t{99 + 99 * 99 + 99});
  // The click only hides the form; the object lives until the reset below, after which no id may
  // still find an interface.
  form_->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
  QVERIFY(!form_->isVisible());
  form_.reset();
  for (const QAccessible::Id id : cells) QVERIFY(QAccessible::accessibleInterface(id) == nullptr);
  QAccessible::setActive(false);
}

// Creates the QApplication that must exist before init builds a widget.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
