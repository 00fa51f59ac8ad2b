// The grids and the system clipboard, driven by keys: copy, paste, cut,
// clear, undo and redo, the context menu, and the keys an open cell editor
// keeps for itself.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRect>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "Unit1.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "grids/GridClipboard.h"
#include "grids/GridSelection.h"
#include "message_boxes.h"

using window_test::Find;

namespace {

// Qt Test cases that show a real form, send it key and mouse events, and compare what the grids,
// the selection and the clipboard then hold with literal expectations. Qt Test runs init() before
// and cleanup() after every test function and every data row, so a case starts with an empty
// clipboard, a new form and new undo stacks. A typical case fills the grids, walks to a cell with
// GoTo and Extend, sends the key under test with Press, and reads the result back through Filled,
// Selected or Clipboard(). Cells are named by column and row as they stand on screen, so dragging
// a header changes the expected names. The clipboard is shared by the whole process, and a test
// must set it before the key that reads it.
QClipboard& Clipboard() { return *QApplication::clipboard(); }

// The widget named here receives the key event, but a combination that is a shortcut is matched by
// focus, so the focused widget may act instead. Set the focus first when the target matters;
// eachGridHasItsOwnUndo depends on the difference.
void Press(QWidget& widget, QKeyCombination key) {
  QTest::keyClick(&widget, key.key(), key.keyboardModifiers());
}

// For keys meant for an open cell editor, which holds the focus in place of its grid. The focus
// widget is looked up anew at each call and must exist, as it is dereferenced unchecked.
void PressToFocus(QKeyCombination key) { Press(*QApplication::focusWidget(), key); }

// Moves to the cell by keys, as the user does, so that the cell is found
// where it stands on screen; the cell alone is then selected.
void GoTo(QTableWidget& grid, int column, int row) {
  grid.setFocus();
  // Ctrl+Home gives a known start, the first cell on screen, from which the arrows are counted. In
  // a grid whose first column is 1, GoTo(grid, 5, 5) then presses Right four times and Down four
  // times.
  Press(grid, Qt::CTRL | Qt::Key_Home);
  for (int c = grid::FirstColumn(grid); c < column; ++c) Press(grid, Qt::Key_Right);
  for (int r = grid::kFirstRow; r < row; ++r) Press(grid, Qt::Key_Down);
}

// Extends the selection from the current cell with Shift and the arrows.
void Extend(QTableWidget& grid, int right, int down) {
  // The starting cell stays the anchor while the current cell moves. From (1,1), Extend(grid, 2,
  // 1) selects columns 1 to 3 and rows 1 to 2, and leaves (3,2) as the current cell.
  for (int i = 0; i < right; ++i) Press(grid, Qt::SHIFT | Qt::Key_Right);
  for (int i = 0; i < down; ++i) Press(grid, Qt::SHIFT | Qt::Key_Down);
}

// Every cell with a text, as "column,row=text" by where it stands.
QStringList Filled(const QTableWidget& grid) {
  QStringList cells;
  const int first = grid::FirstColumn(grid);
  // Rows are the outer loop, and the list keeps that order, so expected lists must name the whole
  // of row 1 before row 2: "1,1", "2,1", "1,2", "2,2". Empty cells are left out, so an equal list
  // also proves that nothing else was written.
  for (int r = grid::kFirstRow; r < grid::kFirstRow + grid.rowCount(); ++r) {
    for (int c = first; c < first + grid.columnCount(); ++c) {
      const QString text = grid::Text(grid, c, r);
      // The cell's text is substituted last, so a percent sign and digit inside it cannot be taken
      // for a placeholder.
      if (!text.isEmpty()) cells << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(text);
    }
  }
  return cells;
}

// The answers as Filled reports them for the answer grid: one column, numbered 0, with the first
// answer in row 1.
QStringList SampleAnswerCells() {
  const QStringList answers = window_test::SampleAnswers();
  return {"0,1=" + answers[0], "0,2=" + answers[1]};
}

QRect Selected(const QTableWidget& grid) {
  const std::optional<grid::Block> block = grid::SelectedBlock(grid);
  // The rectangle holds cells, not pixels: x and y are the first column and row, width and height
  // the counts. Without a block it is a null rectangle, which equals none of the expected ones.
  return block ? QRect(block->column, block->row, block->columns, block->rows) : QRect();
}

// Texts of the actions a grid's context menu shows; a separator as "-".
QStringList MenuTexts(const QList<QAction*>& actions) {
  QStringList texts;
  for (const QAction* action : actions) {
    if (action->isSeparator()) {
      texts << QStringLiteral("-");
    } else {
      // PortableText gives the same key names in every locale, so the expected "Ctrl+C" does not
      // depend on the machine's language.
      texts << action->text() + u'\t' + action->shortcut().toString(QKeySequence::PortableText);
    }
  }
  return texts;
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared. A slot named like a test with
// _data added runs first and supplies its rows; the helpers in the plain private section are not
// run by themselves.
class GridClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void copy_data();
  void copy();
  void paste_data();
  void paste();
  void pastedEmptyCellsClearWhatWasThere();
  void clipboardWithoutTextPastesNothing_data();
  void clipboardWithoutTextPastesNothing();
  void answerGridTakesNoPasteCutOrClear();
  void cutAndClear_data();
  void cutAndClear();
  void undoAndRedo_data();
  void undoAndRedo();
  void undoFollowsCellsTheUserMoved();
  void typedEditsAreStepsOfTheUndo_data();
  void typedEditsAreStepsOfTheUndo();
  void setDefaultIsOneStepOnEachGrid();
  void eachGridHasItsOwnUndo();
  void openEditorKeepsItsKeys_data();
  void openEditorKeepsItsKeys();
  void contextMenu_data();
  void contextMenu();
  void pasteIsOfferedOnlyWithSomethingToPaste();
  void pastedSampleCalculatesAsTyped();
  void sampleCopiedOutAndPastedIntoAnEmptyForm();
  void spreadsheetBlockFillsTheGridExactly();
  void answersCopyOutAsAColumn();
  void hugeOneLineTextPastesWhole();

 private:
  void MakeForm();
  // The reference belongs to the present form and dangles once MakeForm() replaces it, so look the
  // grid up again after that call.
  QTableWidget& Grid(const char* name) const { return *Find<QTableWidget>(*form_, name); }
  void Click(const char* button) {
    QTest::mouseClick(Find<QPushButton>(*form_, button), Qt::LeftButton);
  }
  QStringList Log() const { return window_test::LogLines(*form_); }

  // Declared before form_, so that even plain member destruction removes the form first and the
  // collector of message boxes last.
  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
};

void GridClipboardTest::init() {
  // The collector starts before the form is built and outlives it, so the check in cleanup()
  // covers the form's whole life.
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  // Text left by an earlier test would otherwise still be there, and the "cleared" row of
  // clipboardWithoutTextPastesNothing relies on finding none.
  Clipboard().clear();
  MakeForm();
}

void GridClipboardTest::cleanup() {
  form_.reset();
  // A message box that the test did not fetch with Take() fails the test, with the box's text as
  // the reason. The inner test for empty keeps Seen()[0] from being read when there is no box.
  QVERIFY2(boxes_->Seen().empty(),
           qPrintable(boxes_->Seen().empty() ? QString() : boxes_->Seen()[0].text));
  boxes_.reset();
}

void GridClipboardTest::MakeForm() {
  // On a second call the new form is built before the old one is destroyed, as the assignment
  // releases the old form only afterwards.
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  // Focus and shortcuts work only in an active window, so activation is awaited before a test
  // sends its first key.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void GridClipboardTest::copy_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<QPoint>("from");
  // The extent counts Shift+arrow presses, not cells: (0,0) is the single cell and (2,2) a block
  // of three by three.
  QTest::addColumn<QPoint>("extent");
  QTest::addColumn<bool>("swapColumns");
  QTest::addColumn<QString>("text");
  // SetDefault's cells: (1,1)=1 (2,1)=-0.2 (1,2)=-0.3 (2,2)=1; constants 0.7, 0.6.
  QTest::newRow("one cell") << "StringGrid2" << QPoint(2, 1) << QPoint(0, 0) << false << "-0.2\n";
  // A copied row ends with a line end even when its one cell is empty, so the clipboard holds "\n"
  // and not an empty text.
  QTest::newRow("empty cell") << "StringGrid2" << QPoint(5, 5) << QPoint(0, 0) << false << "\n";
  // Empty cells keep their tabs: three columns give two tabs in each row, and the empty third row
  // is copied as "\t\t\n".
  QTest::newRow("block with empty cells")
      << "StringGrid2" << QPoint(1, 1) << QPoint(2, 2) << false << "1\t-0.2\t\n-0.3\t1\t\n\t\t\n";
  // With the first two columns exchanged, row 1 reads -0.2, 1 and row 2 reads 1, -0.3. The copy
  // follows the screen, not the order in which the table stores its columns.
  QTest::newRow("block, columns as moved")
      << "StringGrid2" << QPoint(1, 1) << QPoint(1, 1) << true << "-0.2\t1\n1\t-0.3\n";
  QTest::newRow("constant column")
      << "StringGrid1" << QPoint(0, 1) << QPoint(0, 1) << false << "0.7\n0.6\n";
}

void GridClipboardTest::copy() {
  QFETCH(QString, grid);
  QFETCH(QPoint, from);
  QFETCH(QPoint, extent);
  QFETCH(bool, swapColumns);
  QFETCH(QString, text);
  QTableWidget& table = Grid(qPrintable(grid));
  Click("SetDefault");
  // DragSection counts places from 0 while the grid's columns here count from 1, so 1 to 0 brings
  // column 2 to the front. The drag comes before GoTo, which then finds (1,1) in the moved column.
  if (swapColumns) window_test::DragSection(*table.horizontalHeader(), 1, 0);
  GoTo(table, from.x(), from.y());
  Extend(table, extent.x(), extent.y());
  Press(table, Qt::CTRL | Qt::Key_C);
  QCOMPARE(Clipboard().text(), text);
}

void GridClipboardTest::paste_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<QPoint>("extent");
  // When true, paste() drags a column and a row away from their places before it walks to the
  // cell.
  QTest::addColumn<bool>("moveSections");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QStringList>("filled");
  QTest::addColumn<QRect>("selected");
  const QStringList square = {"1,1=1", "2,1=2", "1,2=3", "2,2=4"};
  QTest::newRow("one cell") << "StringGrid2" << QPoint(2, 3) << QPoint() << false << "5"
                            << QStringList{"2,3=5"} << QRect(2, 3, 1, 1);
  QTest::newRow("block") << "StringGrid2" << QPoint(1, 1) << QPoint() << false << "1\t2\n3\t4\n"
                         << square << QRect(1, 1, 2, 2);
  QTest::newRow("block, no final line end") << "StringGrid2" << QPoint(1, 1) << QPoint() << false
                                            << "1\t2\n3\t4" << square << QRect(1, 1, 2, 2);
  // CRLF is one line end, so neither a stray CR in the cells nor an extra empty row may appear;
  // the next row asks the same of a lone CR.
  QTest::newRow("CRLF") << "StringGrid2" << QPoint(1, 1) << QPoint() << false << "1\t2\r\n3\t4\r\n"
                        << square << QRect(1, 1, 2, 2);
  QTest::newRow("CR") << "StringGrid2" << QPoint(1, 1) << QPoint() << false << "1\t2\r3\t4\r"
                      << square << QRect(1, 1, 2, 2);
  // A second line end at the end is a row of one empty cell.
  QTest::newRow("ragged rows, an empty last row")
      << "StringGrid2" << QPoint(3, 4) << QPoint() << false << "1\t\t3\n\t5\n\n"
      << QStringList{"3,4=1", "5,4=3", "4,5=5"} << QRect(3, 4, 3, 3);
  // The last column and row are 99, so of the nine cells only a, b, d and e fit. The rest is
  // dropped without wrapping to another row, and the selection shrinks to the two by two cells
  // written.
  QTest::newRow("block past the right and bottom edges")
      << "StringGrid2" << QPoint(98, 98) << QPoint() << false << "a\tb\tc\nd\te\tf\ng\th\ti\n"
      << QStringList{"98,98=a", "99,98=b", "98,99=d", "99,99=e"} << QRect(98, 98, 2, 2);
  // GoTo(2,2) and Extend(1,1) leave the current cell at (3,3). The block starts there, not at the
  // range's top left corner (2,2), and does not fill or clear the rest of the range.
  QTest::newRow("block onto a range goes to the current cell")
      << "StringGrid2" << QPoint(2, 2) << QPoint(1, 1) << false << "1\t2\n"
      << QStringList{"3,3=1", "4,3=2"} << QRect(3, 3, 2, 1);
  // From (1,1), two presses right and one down select three columns by two rows, and a single text
  // is repeated in all six cells.
  const QStringList sixSevens = {"1,1=7", "2,1=7", "3,1=7", "1,2=7", "2,2=7", "3,2=7"};
  QTest::newRow("one text onto a range") << "StringGrid2" << QPoint(1, 1) << QPoint(2, 1) << false
                                         << "7" << sixSevens << QRect(1, 1, 3, 2);
  // A cell copied from a grid ends with its line end; it fills a range too.
  QTest::newRow("one copied cell onto a range")
      << "StringGrid2" << QPoint(1, 1) << QPoint(2, 1) << false << "7\n"
      << sixSevens << QRect(1, 1, 3, 2);
  // An empty text writes nothing, and the selection stays on the cell that GoTo chose.
  QTest::newRow("empty text") << "StringGrid2" << QPoint(1, 1) << QPoint() << false << ""
                              << QStringList{} << QRect(1, 1, 1, 1);
  QTest::newRow("moved rows and columns")
      << "StringGrid2" << QPoint(1, 1) << QPoint() << true << "1\t2\n3\t4\n"
      << square << QRect(1, 1, 2, 2);
  QTest::newRow("constant terms") << "StringGrid1" << QPoint(0, 1) << QPoint() << false
                                  << "0.7\n0.6\n"
                                  << QStringList{"0,1=0.7", "0,2=0.6"} << QRect(0, 1, 1, 2);
  // The constant grid has one column, so b, d and f have nowhere to go; the third row would be row
  // 100 and is dropped as well.
  QTest::newRow("constant terms, columns past the edge")
      << "StringGrid1" << QPoint(0, 98) << QPoint() << false << "a\tb\nc\td\ne\tf\n"
      << QStringList{"0,98=a", "0,99=c"} << QRect(0, 98, 1, 2);
}

void GridClipboardTest::paste() {
  QFETCH(QString, grid);
  QFETCH(QPoint, at);
  QFETCH(QPoint, extent);
  QFETCH(bool, moveSections);
  QFETCH(QString, clipboard);
  QFETCH(QStringList, filled);
  QFETCH(QRect, selected);
  QTableWidget& table = Grid(qPrintable(grid));
  // The first column goes to the third place and the first row to the second. A paste that counted
  // by stored index would put "1" at (3,2) on screen; the expected square still starts at (1,1).
  if (moveSections) {
    window_test::DragSection(*table.horizontalHeader(), 0, 2);
    window_test::DragSection(*table.verticalHeader(), 0, 1);
  }
  GoTo(table, at.x(), at.y());
  Extend(table, extent.x(), extent.y());
  Clipboard().setText(clipboard);
  Press(table, Qt::CTRL | Qt::Key_V);
  QCOMPARE(Filled(table), filled);
  QCOMPARE(Selected(table), selected);
  // The focus must still be on the grid: the paste key must not have started a cell editor.
  QCOMPARE(QApplication::focusWidget(), &table);
}

void GridClipboardTest::pastedEmptyCellsClearWhatWasThere() {
  QTableWidget& coefficients = Grid("StringGrid2");
  Click("SetDefault");
  GoTo(coefficients, 1, 1);
  // The rows are an empty cell beside "9", then one empty cell. The empty cells clear (1,1) and
  // (1,2), but the second row is one cell short, and (2,2), which it does not reach, keeps its 1.
  Clipboard().setText("\t9\n\n");
  Press(coefficients, Qt::CTRL | Qt::Key_V);
  QCOMPARE(Filled(coefficients), (QStringList{"2,1=9", "2,2=1"}));
}

void GridClipboardTest::clipboardWithoutTextPastesNothing_data() {
  QTest::addColumn<QString>("format");
  // A null string tells the test to leave the clipboard as init() cleared it.
  QTest::newRow("cleared") << QString();
  // Data with no formats at all.
  QTest::newRow("no formats") << "none";
  QTest::newRow("only an image") << "image/png";
}

void GridClipboardTest::clipboardWithoutTextPastesNothing() {
  QFETCH(QString, format);
  QTableWidget& coefficients = Grid("StringGrid2");
  if (!format.isNull()) {
    auto* data = new QMimeData;
    if (format != u"none") data->setData(format, QByteArray("\x89PNG", 4));
    // The clipboard takes ownership of the data object, so the test must not delete it.
    Clipboard().setMimeData(data);
  }
  GoTo(coefficients, 1, 1);
  Press(coefficients, Qt::CTRL | Qt::Key_V);
  QCOMPARE(Filled(coefficients), QStringList{});
  // Unchanged cells are not enough: a paste of nothing must not add an undo step either, or the
  // user's next Ctrl+Z would seem to do nothing.
  QCOMPARE(coefficients.findChild<GridClipboard*>()->UndoStack().count(), 0);
}

void GridClipboardTest::answerGridTakesNoPasteCutOrClear() {
  QTableWidget& answers = Grid("StringGrid3");
  Click("SetDefault");
  Click("Button1");
  const QStringList before = Filled(answers);
  GoTo(answers, 0, 1);
  // Rows 1 to 3 are selected to match the three clipboard rows, so a paste, a cut or a clear that
  // got through would change the answers in rows 1 and 2.
  Extend(answers, 0, 2);
  Clipboard().setText("5\n6\n7\n");
  for (const QKeyCombination key : {Qt::CTRL | Qt::Key_V, QKeyCombination(Qt::Key_Delete),
                                    QKeyCombination(Qt::Key_Backspace), Qt::CTRL | Qt::Key_X}) {
    Press(answers, key);
  }
  QCOMPARE(Filled(answers), before);
  // Ctrl+X is refused as a whole here: it may not even copy the selection over the clipboard.
  QCOMPARE(Clipboard().text(), QStringLiteral("5\n6\n7\n"));
  QCOMPARE(QApplication::focusWidget(), &answers);
}

void GridClipboardTest::cutAndClear_data() {
  QTest::addColumn<QKeyCombination>("key");
  QTest::addColumn<bool>("copies");
  QTest::newRow("Ctrl+X") << (Qt::CTRL | Qt::Key_X) << true;
  QTest::newRow("Delete") << QKeyCombination(Qt::Key_Delete) << false;
  QTest::newRow("Backspace") << QKeyCombination(Qt::Key_Backspace) << false;
}

void GridClipboardTest::cutAndClear() {
  QFETCH(QKeyCombination, key);
  QFETCH(bool, copies);
  QTableWidget& coefficients = Grid("StringGrid2");
  Click("SetDefault");
  GoTo(coefficients, 2, 1);
  Extend(coefficients, 0, 1);
  // A marker that tells the keys apart: a cut must replace it, while Delete and Backspace must
  // leave it.
  Clipboard().setText("before");
  Press(coefficients, key);
  QCOMPARE(Filled(coefficients), (QStringList{"1,1=1", "1,2=-0.3"}));
  QCOMPARE(Clipboard().text(), copies ? QStringLiteral("-0.2\n1\n") : QStringLiteral("before"));
  // No cell editor opened on the way.
  QCOMPARE(QApplication::focusWidget(), &coefficients);
  // One undo brings back both cells, (2,1) and (2,2), so the cut or clear was a single step.
  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(coefficients), (QStringList{"1,1=1", "2,1=-0.2", "1,2=-0.3", "2,2=1"}));
}

void GridClipboardTest::undoAndRedo_data() {
  QTest::addColumn<QKeyCombination>("redo");
  QTest::newRow("Ctrl+Y") << (Qt::CTRL | Qt::Key_Y);
  QTest::newRow("Ctrl+Shift+Z") << (Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

// Each paste, cut or clear is one step, however many cells it writes.
void GridClipboardTest::undoAndRedo() {
  QFETCH(QKeyCombination, redo);
  QTableWidget& coefficients = Grid("StringGrid2");
  Click("SetDefault");
  const QStringList sample = Filled(coefficients);
  // The block overlaps the sample at (2,2), where 5 replaces 1, so the undo has to restore a text
  // as well as empty the three cells that were blank.
  GoTo(coefficients, 2, 2);
  Clipboard().setText("5\t6\n7\t8\n");
  Press(coefficients, Qt::CTRL | Qt::Key_V);
  const QStringList pasted = Filled(coefficients);
  QCOMPARE(pasted,
           (QStringList{"1,1=1", "2,1=-0.2", "1,2=-0.3", "2,2=5", "3,2=6", "2,3=7", "3,3=8"}));
  // The pasted cells are the selection.
  Press(coefficients, Qt::Key_Delete);
  const QStringList cleared = Filled(coefficients);
  QCOMPARE(cleared, (QStringList{"1,1=1", "2,1=-0.2", "1,2=-0.3"}));

  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(coefficients), pasted);
  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(coefficients), sample);
  // SetDefault's writes are the first step.
  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(coefficients), QStringList{});
  // One undo more than there are steps changes nothing, and must not disturb the three redos that
  // follow. The last redo below checks the same at the other end.
  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(coefficients), QStringList{});
  Press(coefficients, redo);
  QCOMPARE(Filled(coefficients), sample);
  Press(coefficients, redo);
  QCOMPARE(Filled(coefficients), pasted);
  Press(coefficients, redo);
  QCOMPARE(Filled(coefficients), cleared);
  Press(coefficients, redo);
  QCOMPARE(Filled(coefficients), cleared);
}

// Texts move with their rows and columns; an undo puts back the texts of
// the cells it changed, wherever those cells now stand.
void GridClipboardTest::undoFollowsCellsTheUserMoved() {
  QTableWidget& coefficients = Grid("StringGrid2");
  Click("SetDefault");
  GoTo(coefficients, 1, 1);
  Clipboard().setText("5\n");
  Press(coefficients, Qt::CTRL | Qt::Key_V);
  // The exchange carries the pasted 5 from (1,1) to (2,1). The undo must therefore write the old 1
  // at (2,1); writing it at (1,1) would destroy the -0.2 now standing there.
  window_test::DragSection(*coefficients.horizontalHeader(), 0, 1);
  QCOMPARE(Filled(coefficients), (QStringList{"1,1=-0.2", "2,1=5", "1,2=1", "2,2=-0.3"}));
  // The drag is mouse work on the header, so the grid takes the focus again before the shortcut is
  // sent.
  coefficients.setFocus();
  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(coefficients), (QStringList{"1,1=-0.2", "2,1=1", "1,2=1", "2,2=-0.3"}));
}

void GridClipboardTest::typedEditsAreStepsOfTheUndo_data() {
  QTest::addColumn<QKeyCombination>("opens");
  QTest::addColumn<bool>("moveSections");
  // F2 opens the editor with the text selected; a digit typed on the cell
  // starts a new entry; either way "5" replaces "777".
  QTest::newRow("F2") << QKeyCombination(Qt::Key_F2) << false;
  QTest::newRow("typing") << QKeyCombination(Qt::Key_5) << false;
  QTest::newRow("typing, rows and columns moved after") << QKeyCombination(Qt::Key_5) << true;
}

// A typed entry is one step, with the text it replaced, between the pastes
// around it; an entry that changes nothing is no step.
void GridClipboardTest::typedEditsAreStepsOfTheUndo() {
  QFETCH(QKeyCombination, opens);
  QFETCH(bool, moveSections);
  QTableWidget& coefficients = Grid("StringGrid2");
  GoTo(coefficients, 2, 2);
  Clipboard().setText("777");
  Press(coefficients, Qt::CTRL | Qt::Key_V);
  Press(coefficients, opens);
  // With "typing", the opening key has already entered the 5, and a second one would make it "55".
  if (opens.key() == Qt::Key_F2) PressToFocus(QKeyCombination(Qt::Key_5));
  window_test::CommitCell();
  // The editor is opened and committed without a change. That must add no step, as the count of 2
  // at the end confirms.
  Press(coefficients, Qt::Key_F2);
  window_test::CommitCell();
  QCOMPARE(Filled(coefficients), QStringList{"2,2=5"});
  QPoint at(2, 2);
  if (moveSections) {
    // Column 2 moves to place 1 and row 2 to place 4, so the cell edited at (2,2) now stands at
    // (1,4). The steps recorded before the move must find it there.
    window_test::DragSection(*coefficients.horizontalHeader(), 1, 0);
    window_test::DragSection(*coefficients.verticalHeader(), 1, 3);
    at = QPoint(1, 4);
    coefficients.setFocus();
  }
  const QString cell = QStringLiteral("%1,%2=").arg(at.x()).arg(at.y());
  QCOMPARE(Filled(coefficients), QStringList{cell + "5"});
  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(coefficients), QStringList{cell + "777"});
  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(coefficients), QStringList{});
  Press(coefficients, Qt::CTRL | Qt::Key_Y);
  QCOMPARE(Filled(coefficients), QStringList{cell + "777"});
  Press(coefficients, Qt::CTRL | Qt::Key_Y);
  QCOMPARE(Filled(coefficients), QStringList{cell + "5"});
  // The two steps are the paste of "777" and the typed "5".
  QCOMPARE(coefficients.findChild<GridClipboard*>()->UndoStack().count(), 2);
}

// The sample overwrites what was typed; each grid gets its own step back.
void GridClipboardTest::setDefaultIsOneStepOnEachGrid() {
  QTableWidget& constants = Grid("StringGrid1");
  QTableWidget& coefficients = Grid("StringGrid2");
  window_test::TypeIntoCell(constants, 0, 1, "9");
  window_test::TypeIntoCell(coefficients, 1, 2, "8");
  window_test::TypeIntoCell(coefficients, 3, 3, "4");
  Click("SetDefault");
  // The sample writes over the 8 at (1,2) but does not touch (3,3), so the typed 4 stays through
  // the step and its undo.
  QCOMPARE(Filled(coefficients), (QStringList{"1,1=1", "2,1=-0.2", "1,2=-0.3", "2,2=1", "3,3=4"}));
  coefficients.setFocus();
  Press(coefficients, Qt::CTRL | Qt::Key_Z);
  // The undo returns the 8 and empties the sample's other cells, while the constants keep the
  // sample until their own grid is undone.
  QCOMPARE(Filled(coefficients), (QStringList{"1,2=8", "3,3=4"}));
  QCOMPARE(Filled(constants), (QStringList{"0,1=0.7", "0,2=0.6"}));
  constants.setFocus();
  Press(constants, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(constants), QStringList{"0,1=9"});
  Press(constants, Qt::CTRL | Qt::Key_Y);
  QCOMPARE(Filled(constants), (QStringList{"0,1=0.7", "0,2=0.6"}));
}

void GridClipboardTest::eachGridHasItsOwnUndo() {
  QTableWidget& constants = Grid("StringGrid1");
  QTableWidget& coefficients = Grid("StringGrid2");
  Clipboard().setText("3");
  GoTo(constants, 0, 1);
  Press(constants, Qt::CTRL | Qt::Key_V);
  GoTo(coefficients, 1, 1);
  Press(coefficients, Qt::CTRL | Qt::Key_V);
  // Aimed at the constant grid on purpose while the coefficient grid has the focus.
  Press(constants, Qt::CTRL | Qt::Key_Z);
  // The key went to the coefficient grid, which has the focus.
  QCOMPARE(Filled(coefficients), QStringList{});
  QCOMPARE(Filled(constants), QStringList{"0,1=3"});
  constants.setFocus();
  Press(constants, Qt::CTRL | Qt::Key_Z);
  QCOMPARE(Filled(constants), QStringList{});
}

void GridClipboardTest::openEditorKeepsItsKeys_data() {
  // The keys go to an editor that holds "12" with the cursor at its end, while the clipboard holds
  // "5". The other two columns give the editor's text and the clipboard afterwards.
  QTest::addColumn<QList<QKeyCombination>>("keys");
  QTest::addColumn<QString>("editorText");
  QTest::addColumn<QString>("clipboard");
  using Keys = QList<QKeyCombination>;
  QTest::newRow("Ctrl+V") << Keys{Qt::CTRL | Qt::Key_V} << "125"
                          << "5";
  QTest::newRow("Shift+Insert") << Keys{Qt::SHIFT | Qt::Key_Insert} << "125"
                                << "5";
  QTest::newRow("Backspace") << Keys{Qt::Key_Backspace} << "1"
                             << "5";
  // Home puts the cursor before the 1, so Delete leaves "2". Had the grid taken the key, it would
  // have cleared the selected cells.
  QTest::newRow("Delete") << Keys{Qt::Key_Home, Qt::Key_Delete} << "2"
                          << "5";
  QTest::newRow("Ctrl+A, Ctrl+C") << Keys{Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_C} << "12"
                                  << "12";
  QTest::newRow("Ctrl+A, Ctrl+X") << Keys{Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_X} << ""
                                  << "12";
  // The 3 makes "123", and Ctrl+Z takes it back within the editor without undoing a step of the
  // grid.
  QTest::newRow("Ctrl+Z") << Keys{Qt::Key_3, Qt::CTRL | Qt::Key_Z} << "12"
                          << "5";
}

// The cell (1,1) holds "12"; its editor, opened with F2, has the cursor at the end.
void GridClipboardTest::openEditorKeepsItsKeys() {
  QFETCH(QList<QKeyCombination>, keys);
  QFETCH(QString, editorText);
  QFETCH(QString, clipboard);
  QTableWidget& coefficients = Grid("StringGrid2");
  grid::SetText(coefficients, 1, 1, "12");
  grid::SetText(coefficients, 2, 1, "34");
  // A range is selected, with the current cell at (1,1).
  GoTo(coefficients, 2, 1);
  // The range takes in the "34" at (2,1), which the final check expects unchanged: a cut, clear or
  // paste by the grid in place of the editor could show up there.
  Press(coefficients, Qt::SHIFT | Qt::Key_Left);
  Press(coefficients, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  // The editor opens with its whole text selected.
  PressToFocus(QKeyCombination(Qt::Key_End));
  Clipboard().setText("5");
  for (const QKeyCombination key : keys) PressToFocus(key);
  // The same editor must still have the focus, so none of the keys closed it or opened another.
  QCOMPARE(QApplication::focusWidget(), editor);
  QCOMPARE(editor->text(), editorText);
  QCOMPARE(Clipboard().text(), clipboard);
  window_test::CommitCell();
  QCOMPARE(
      Filled(coefficients),
      (editorText.isEmpty() ? QStringList{"2,1=34"} : QStringList{"1,1=" + editorText, "2,1=34"}));
}

void GridClipboardTest::contextMenu_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<QStringList>("items");
  // Text and shortcut are joined by a tab, as MenuTexts builds them. The answer grid's shorter
  // list has no item that would change a cell.
  const QStringList editable = {"元に戻す(&U)\tCtrl+Z",
                                "やり直す(&R)\tCtrl+Y",
                                "-",
                                "切り取り(&T)\tCtrl+X",
                                "コピー(&C)\tCtrl+C",
                                "貼り付け(&P)\tCtrl+V",
                                "削除(&D)\tDel",
                                "-",
                                "すべてを選択(&A)\tCtrl+A"};
  QTest::newRow("StringGrid1") << "StringGrid1" << editable;
  QTest::newRow("StringGrid2") << "StringGrid2" << editable;
  QTest::newRow("StringGrid3") << "StringGrid3"
                               << QStringList{"コピー(&C)\tCtrl+C", "-",
                                              "すべてを選択(&A)\tCtrl+A"};
}

// The menu that a right click on a cell brings up, read while it is open.
void GridClipboardTest::contextMenu() {
  QFETCH(QString, grid);
  QFETCH(QStringList, items);
  QTableWidget& table = Grid(qPrintable(grid));
  QStringList shown;
  bool shortcutsShown = true;
  // The timer is set before the event because the open menu holds up sendEvent in its own event
  // loop. The timer fires inside that loop, reads the actions and closes the menu, which lets
  // sendEvent return.
  QTimer::singleShot(0, this, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Without a menu the list stays empty, and the comparison below fails instead of a null
    // pointer being read.
    if (menu == nullptr) return;
    shown = MenuTexts(menu->actions());
    for (const QAction* action : menu->actions()) {
      // Qt can hide a shortcut in context menus although the action has one, so its visibility is
      // checked apart from the text. Separators have none and are passed over.
      shortcutsShown =
          shortcutsShown && (action->isSeparator() || action->isShortcutVisibleInContextMenu());
    }
    menu->close();
  });
  const QPoint at = window_test::CellCentre(table, grid::FirstColumn(table), 1);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, table.viewport()->mapToGlobal(at));
  QApplication::sendEvent(table.viewport(), &event);
  QCOMPARE(shown, items);
  QVERIFY(shortcutsShown);
}

void GridClipboardTest::pasteIsOfferedOnlyWithSomethingToPaste() {
  QTableWidget& coefficients = Grid("StringGrid2");
  // Opens the menu and reports whether its paste item is enabled. The result is also false when
  // there is no menu or no such item, so the true case between the two false ones shows that the
  // item is really found.
  const auto offered = [&coefficients] {
    bool enabled = false;
    QTimer::singleShot(0, [&enabled] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (const QAction* action : menu->actions()) {
        if (action->text().startsWith(u"貼り付け")) enabled = action->isEnabled();
      }
      menu->close();
    });
    const QPoint at = window_test::CellCentre(coefficients, 1, 1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, coefficients.viewport()->mapToGlobal(at));
    QApplication::sendEvent(coefficients.viewport(), &event);
    return enabled;
  };
  QVERIFY(!offered());
  Clipboard().setText("5");
  QVERIFY(offered());
  // Data without formats replaces the text, so the item must follow the clipboard's present
  // contents and not what it held when the menu was last open.
  Clipboard().setMimeData(new QMimeData);
  QVERIFY(!offered());
}

// The sample pasted as two blocks gives the trace and answers of the sample
// typed in.
void GridClipboardTest::pastedSampleCalculatesAsTyped() {
  Clipboard().setText("0.7\n0.6\n");
  GoTo(Grid("StringGrid1"), 0, 1);
  Press(Grid("StringGrid1"), Qt::CTRL | Qt::Key_V);
  // The constants above use plain line ends and this block CRLF. A CR left in a cell could spoil
  // the number, and the trace would differ.
  Clipboard().setText("1\t-0.2\r\n-0.3\t1\r\n");
  GoTo(Grid("StringGrid2"), 1, 1);
  Press(Grid("StringGrid2"), Qt::CTRL | Qt::Key_V);
  Click("Button1");
  QCOMPARE(Log(), QStringList{"Log"} + window_test::SampleTrace());
  QCOMPARE(Filled(Grid("StringGrid3")), SampleAnswerCells());
}

// Whole grids, selected with Ctrl+A, copied out of one window and pasted
// into the empty grids of the next.
void GridClipboardTest::sampleCopiedOutAndPastedIntoAnEmptyForm() {
  Click("SetDefault");
  // The clipboard holds one text at a time, so both copies are kept here until the next form is
  // ready.
  QStringList copied;
  for (const char* name : {"StringGrid1", "StringGrid2"}) {
    QTableWidget& grid = Grid(name);
    grid.setFocus();
    Press(grid, Qt::CTRL | Qt::Key_A);
    Press(grid, Qt::CTRL | Qt::Key_C);
    copied << Clipboard().text();
  }
  // All 99 rows are copied, each with its line end, although just two hold a text.
  QCOMPARE(copied[0].count(u'\n'), 99);
  QVERIFY(copied[0].startsWith(u"0.7\n0.6\n\n"));
  QCOMPARE(copied[1].count(u'\n'), 99);
  // A row of 99 columns has 98 tabs, which makes 9702 for the whole grid.
  QCOMPARE(copied[1].count(u'\t'), 99 * 98);
  QVERIFY(copied[1].startsWith(u"1\t-0.2\t\t"));

  // The grids used above go with the old form, and the loop below looks them up again in the new
  // one.
  MakeForm();
  for (int i = 0; i < 2; ++i) {
    QTableWidget& grid = Grid(i == 0 ? "StringGrid1" : "StringGrid2");
    Clipboard().setText(copied[i]);
    GoTo(grid, grid::FirstColumn(grid), 1);
    Press(grid, Qt::CTRL | Qt::Key_V);
  }
  Click("Button1");
  QCOMPARE(Log(), QStringList{"Log"} + window_test::SampleTrace());
  QCOMPARE(Filled(Grid("StringGrid3")), SampleAnswerCells());
}

// As a spreadsheet on Windows writes it: CRLF after every row.
void GridClipboardTest::spreadsheetBlockFillsTheGridExactly() {
  QString text;
  QStringList expected;
  for (int r = 1; r <= 20; ++r) {
    QStringList cells;
    for (int c = 1; c <= 20; ++c) {
      // The text names its row and column, so a shifted or transposed cell shows: column 3 of row
      // 2 holds "2.3E-3". Column 10 of row 1 holds "1.10E-3", still different from the "1.1E-3" in
      // column 1.
      const QString cell = QStringLiteral("%1.%2E-3").arg(r).arg(c);
      cells << cell;
      // Appended row by row, the order in which Filled lists the cells.
      expected << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(cell);
    }
    text += cells.join(u'\t') + QStringLiteral("\r\n");
  }
  QTableWidget& coefficients = Grid("StringGrid2");
  Clipboard().setText(text);
  GoTo(coefficients, 1, 1);
  Press(coefficients, Qt::CTRL | Qt::Key_V);
  QCOMPARE(Filled(coefficients), expected);
  QCOMPARE(Selected(coefficients), QRect(1, 1, 20, 20));
}

void GridClipboardTest::answersCopyOutAsAColumn() {
  Click("SetDefault");
  Click("Button1");
  QTableWidget& answers = Grid("StringGrid3");
  GoTo(answers, 0, 1);
  Extend(answers, 0, 1);
  Press(answers, Qt::CTRL | Qt::Key_C);
  // Both answers end with a line end, the last one too, so the expected text is the joined list
  // plus one more.
  QCOMPARE(Clipboard().text(), window_test::SampleAnswers().join(u'\n') + u'\n');
}

// Far more than a cell shows, yet it is kept whole, as typing it would keep
// it, and 計算 reports it as it reports any text that is not a number. The
// cell is pasted into row 20, out of view when the box comes up: how long
// drawing such a cell takes is the cell painter's matter, not the paste's.
void GridClipboardTest::hugeOneLineTextPastesWhole() {
  // Fifty million digits and a final x: the x keeps the text from being a number and also shows
  // that the end was not cut off.
  const QString huge = QString(50'000'000, u'1') + u'x';
  QTableWidget& constants = Grid("StringGrid1");
  Clipboard().setText(huge);
  GoTo(constants, 0, 20);
  Press(constants, Qt::CTRL | Qt::Key_V);
  QCOMPARE(grid::Text(constants, 0, 20).size(), huge.size());
  // QVERIFY with == instead of QCOMPARE, so that a failure does not format two huge texts for the
  // report. The size above already gives a short, readable difference.
  QVERIFY(grid::Text(constants, 0, 20) == huge);
  QCOMPARE(Filled(Grid("StringGrid2")), QStringList{});

  // Nineteen rows of "1" fill rows 1 to 19 and stop just short of the huge text in row 20.
  Clipboard().setText(QStringLiteral("1\n").repeated(19));
  GoTo(constants, 0, 1);
  Press(constants, Qt::CTRL | Qt::Key_V);
  // With a count of 20 the calculation reaches row 20, and the rows before it hold valid numbers,
  // so the huge text is the one reported.
  window_test::TypeInto(*Find<QLineEdit>(*form_, "Edit1"), "20");
  Click("Button1");
  // Taking the box also removes it from the list, without which cleanup() would fail the test for
  // an unexpected box.
  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{1});
  QVERIFY(boxes[0].text.startsWith(u"'111"));
  QVERIFY(boxes[0].text.endsWith(u"1x' は浮動小数点数ではありません."));
  // The calculation was refused before it logged a step, so the log still has just its first line.
  QCOMPARE(Log(), QStringList{"Log"});
}

// Supplies main() with a QApplication, which the widgets and the clipboard need. The .moc include
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(GridClipboardTest)
#include "grid_clipboard_test.moc"
