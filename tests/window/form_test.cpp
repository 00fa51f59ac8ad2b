// The window as it starts, what the user may do with each control, and how
// it ends.

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "message_boxes.h"

using window_test::Find;

// Checks a live TForm1 against tables of expected places, texts and behaviour, and drives it with
// synthesized mouse and key events. Qt Test wraps init and cleanup around a test run, and around a
// single data row where there are rows, so a run starts with a fresh form and a fresh record of
// message boxes and cannot see what an earlier one typed. Tests look controls up by object name
// and address cells as (column, row) through the window_test helpers, while direct table access
// uses (row, column) from 0. A box recorded during a run fails it in cleanup.
class FormTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startsWithCountTwoEmptyGridsAndLog();
  void windowCaptionPlaceAndSize();
  // Qt Test pairs a test with its table by name: the slot with the _data suffix fills the rows,
  // then the test runs once for a row and reads it with QFETCH. Renaming one slot without the
  // other breaks the pair.
  void controlGeometryAndTexts_data();
  void controlGeometryAndTexts();
  void fontRendersEveryJapaneseText();
  void gridShapes_data();
  void gridShapes();
  void editing_data();
  void editing();
  void answerGridRefusesEditingAnAnswer();
  void tabOrder();
  void shiftF10OpensTheContextMenu_data();
  void shiftF10OpensTheContextMenu();
  void windowShrinksNoSmallerThanItsControls();
  void largerWindowGivesItsRoomToTheGridsAndTheLog_data();
  void largerWindowGivesItsRoomToTheGridsAndTheLog();
  void tabFromAnOpenCellEditorCommitsAndLeavesTheGrid_data();
  void tabFromAnOpenCellEditorCommitsAndLeavesTheGrid();
  void keyboardPressesButtons_data();
  void keyboardPressesButtons();
  void setDefaultWritesOnlyTheSampleCells();
  void closingEndsTheProgram_data();
  void closingEndsTheProgram();

 private:
  // Declared before form_, so that default destruction, which runs in reverse order, also takes
  // the form down first, as cleanup does.
  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;

  // The expected coordinates count from below the menu bar. Its height depends on style and font,
  // so it is measured on the running form instead of written into the tables.
  int MenuBarHeight() const { return form_->findChild<QMenuBar*>("MenuBar")->height(); }
};

void FormTest::init() {
  // Stands before the form is built, so that it is in place while the form is constructed and
  // shown.
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  form_ = std::make_unique<TForm1>();
  form_->show();
  // Many tests send keys to QApplication::focusWidget(), which is null while no window of the
  // program is active. Waiting here keeps them from typing before the focus exists.
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void FormTest::cleanup() {
  // The form goes first and the record is read after it, so a box raised while the form is being
  // destroyed still counts. No test here expects a box.
  form_.reset();
  // The message repeats the empty check because the macro may evaluate its message even when the
  // check passes, and element 0 does not exist in an empty record.
  QVERIFY2(boxes_->Seen().empty(),
           qPrintable(boxes_->Seen().empty() ? QString() : boxes_->Seen()[0].text));
  boxes_.reset();
}

void FormTest::startsWithCountTwoEmptyGridsAndLog() {
  QCOMPARE(Find<QLineEdit>(*form_, "Edit1")->text(), QStringLiteral("2"));
  QCOMPARE(window_test::LogText(*form_), QStringLiteral("Log"));
  for (const char* name : {"StringGrid1", "StringGrid2", "StringGrid3"}) {
    const QTableWidget& grid = *Find<QTableWidget>(*form_, name);
    for (int r = 0; r < grid.rowCount(); ++r) {
      for (int c = 0; c < grid.columnCount(); ++c) {
        // A QTableWidget holds no item for a cell that was not filled, so a null item and an item
        // without text both count as empty.
        const QTableWidgetItem* item = grid.item(r, c);
        QVERIFY2(item == nullptr || item->text().isEmpty(), name);
      }
    }
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
      const int sections = orientation == Qt::Horizontal ? grid.columnCount() : grid.rowCount();
      // Only the coefficient grid's headers number the two equations and
      // variables the count asks for.
      for (int s = 0; s < sections; ++s) {
        // Sections count from 0 and captions from 1: sections 0 and 1 must read "1" and "2",
        // section 2 onward nothing. The blanks have to come from the form, since a QTableWidget
        // numbers a section by itself when it has no header item.
        const bool numbered = grid.objectName() == QLatin1String("StringGrid2") && s < 2;
        QCOMPARE(grid.model()->headerData(s, orientation).toString(),
                 numbered ? QString::number(s + 1) : QString());
      }
    }
  }
}

void FormTest::windowCaptionPlaceAndSize() {
  QCOMPARE(form_->windowTitle(), QStringLiteral("Tavoreth"));
  // The form description's size, and the menu bar above it.
  QCOMPARE(form_->frameGeometry(), QRect(199, 109, 664, 320 + MenuBarHeight()));
  QVERIFY(form_->windowFlags() & Qt::WindowMinMaxButtonsHint);
  QVERIFY(form_->windowFlags() & Qt::WindowCloseButtonHint);
}

void FormTest::controlGeometryAndTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("toolTip");
  // Names are plain ASCII and may go through Latin-1; texts and tips hold Japanese and must be
  // decoded as UTF-8. The text given for a grid is not compared, since the test reads text from
  // labels, buttons, the entry and the log.
  const auto row = [](const char* name, QRect geometry, const char* text, const char* tip) {
    QTest::newRow(name) << QString::fromLatin1(name) << geometry << QString::fromUtf8(text)
                        << QString::fromUtf8(tip);
  };
  row("Edit1", {8, 8, 30, 20}, "2", "変数の数を入れてください");
  row("Label1", {40, 14, 97, 17}, "元1次方程式", "");
  row("StringGrid2", {8, 32, 401, 193}, "", "");
  row("StringGrid1", {424, 32, 85, 193}, "", "");
  row("Label2", {528, 14, 97, 17}, "答え", "");
  row("StringGrid3", {520, 32, 129, 193}, "", "答えが表示されるところです");
  row("SetDefault", {8, 232, 73, 25}, "SetDefault", "");
  row("Log", {88, 232, 465, 57}, "Log", "");
  row("Button1", {8, 264, 73, 25}, "計算", "");
  row("Button2", {560, 264, 81, 25}, "Ｃｌｏｓｅ", "");
}

void FormTest::controlGeometryAndTexts() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  QFETCH(QString, toolTip);
  const QWidget* control = form_->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // geometry() is relative to the parent, so the table's coordinates hold only for a direct child
  // of the form.
  QCOMPARE(control->parentWidget(), form_.get());
  // The form description's places, below the menu bar.
  const QRect placed = geometry.translated(0, MenuBarHeight());
  QCOMPARE(control->geometry(), placed);
  // Back at its starting size after growing, the form is as described again.
  const QSize start = form_->size();
  // Growing and shrinking back catches a layout that drifts, for instance by rounding shares of
  // the added room differently on the way down.
  form_->resize(900, 500);
  form_->resize(start);
  QCOMPARE(control->geometry(), placed);
  QCOMPARE(control->toolTip(), toolTip);
  // qobject_cast gives null for another type, so of these three checks a control runs just the one
  // for its own kind, and a grid runs none.
  if (const auto* label = qobject_cast<const QLabel*>(control)) QCOMPARE(label->text(), text);
  if (const auto* button = qobject_cast<const QPushButton*>(control))
    QCOMPARE(button->text(), text);
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) QCOMPARE(edit->text(), text);
  // The log is taken as a scroll area, and its text comes through the accessibility interface, so
  // the test does not depend on the concrete class of the control.
  if (name == "Log") {
    const auto* log = qobject_cast<const QAbstractScrollArea*>(control);
    QVERIFY(log != nullptr);
    QCOMPARE(window_test::LogText(*form_), text);
    QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
  // A screen reader needs a name for a control that shows no caption.
  if (qobject_cast<const QAbstractScrollArea*>(control) ||
      qobject_cast<const QLineEdit*>(control)) {
    QVERIFY(!control->accessibleName().isEmpty());
  }
}

void FormTest::fontRendersEveryJapaneseText() {
  // QFontInfo reports the font that was really matched, where QFont would repeat what was asked
  // for. A substitute of another size therefore fails here.
  const QFontInfo info(form_->font());
  QCOMPARE(info.pixelSize(), 12);
  // The search is recursive, so it also reaches widgets inside the controls, such as grid headers
  // and viewports, which could carry a font of their own.
  for (QWidget* control : form_->findChildren<QWidget*>()) {
    QCOMPARE(QFontInfo(control->font()).pixelSize(), 12);
    QString texts = control->toolTip();
    if (const auto* label = qobject_cast<const QLabel*>(control)) texts += label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) texts += button->text();
    const QFontMetrics metrics(control->font());
    for (const QChar ch : texts) {
      QVERIFY2(metrics.inFont(ch), qPrintable(QStringLiteral("%1: %2 in %3")
                                                  .arg(control->objectName(), QString(ch),
                                                       QFontInfo(control->font()).family())));
    }
  }
}

void FormTest::gridShapes_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("columnWidth");
  QTest::addColumn<bool>("headerColumn");
  QTest::addColumn<bool>("columnSizing");
  QTest::addColumn<bool>("rowSizing");
  QTest::addColumn<bool>("columnMoving");
  QTest::addColumn<bool>("rowMoving");
  QTest::newRow("StringGrid1") << "StringGrid1" << 1 << 64 << false << false << false << false
                               << false;
  QTest::newRow("StringGrid2") << "StringGrid2" << 99 << 64 << true << true << false << true
                               << true;
  // The answer column's 109 px leave one pixel beyond the 108 px that font_test.cpp measures for
  // the longest answer in the substitute font. That test demands strictly less than the column
  // width, so narrowing the column to 108 would fail it.
  QTest::newRow("StringGrid3") << "StringGrid3" << 1 << 109 << false << true << true << true
                               << true;
}

void FormTest::gridShapes() {
  QFETCH(QString, name);
  QFETCH(int, columns);
  QFETCH(int, columnWidth);
  QFETCH(bool, headerColumn);
  QFETCH(bool, columnSizing);
  QFETCH(bool, rowSizing);
  QFETCH(bool, columnMoving);
  QFETCH(bool, rowMoving);
  const QTableWidget& grid = *form_->findChild<QTableWidget*>(name);
  QCOMPARE(grid.rowCount(), 99);
  QCOMPARE(grid.columnCount(), columns);
  // Checked section by section because window_test::CellCentre works out click positions from one
  // default width and height; a single odd column or row would send later clicks into a wrong
  // cell.
  for (int c = 0; c < columns; ++c) QCOMPARE(grid.columnWidth(c), columnWidth);
  for (int r = 0; r < grid.rowCount(); ++r) QCOMPARE(grid.rowHeight(r), 16);
  QCOMPARE(grid.horizontalHeader()->height(), 16);
  // isVisibleTo asks about the header's own state relative to the form. The same state decides
  // addressing: with the header shown, column 0 is the header and the cells start at column 1. Its
  // width matters only when it is shown.
  QCOMPARE(grid.verticalHeader()->isVisibleTo(form_.get()), headerColumn);
  if (headerColumn) QCOMPARE(grid.verticalHeader()->width(), 64);
  // Interactive lets the user drag a section border, Fixed does not. Section 0 is taken as the
  // sample for its header.
  const auto sizing = [](bool on) { return on ? QHeaderView::Interactive : QHeaderView::Fixed; };
  QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), sizing(columnSizing));
  QCOMPARE(grid.verticalHeader()->sectionResizeMode(0), sizing(rowSizing));
  QCOMPARE(grid.horizontalHeader()->sectionsMovable(), columnMoving);
  QCOMPARE(grid.verticalHeader()->sectionsMovable(), rowMoving);
  QCOMPARE(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QCOMPARE(grid.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QCOMPARE(grid.selectionMode(), QAbstractItemView::ContiguousSelection);
  QVERIFY(grid.showGrid());
}

void FormTest::editing_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("editable");
  for (const char* how : {"typing", "F2", "double-click"}) {
    QTest::addRow("StringGrid1 by %s", how) << "StringGrid1" << 0 << how << true;
    // Column 3 counts the header column, so it is the third table column. In row 2, with cells of
    // 64 x 16 px, the click lands at x = (3 - 1) * 64 + 32 = 160 and y = (2 - 1) * 16 + 8 = 24.
    QTest::addRow("StringGrid2 by %s", how) << "StringGrid2" << 3 << how << true;
    QTest::addRow("StringGrid3 by %s", how) << "StringGrid3" << 0 << how << false;
  }
}

void FormTest::editing() {
  QFETCH(QString, name);
  QFETCH(int, column);
  QFETCH(QString, how);
  QFETCH(bool, editable);
  QTableWidget& grid = *form_->findChild<QTableWidget*>(name);
  const QPoint cell = window_test::CellCentre(grid, column, 2);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
  if (how == u"typing") {
    // The key both opens the editor and becomes its first character, so nothing more is typed in
    // this branch. F2 and a double-click open the editor without text, and the 7 has to follow.
    QTest::keyClick(&grid, Qt::Key_7);
  } else if (how == u"F2") {
    QTest::keyClick(&grid, Qt::Key_F2);
    // An opened editor takes the focus away from the grid. If the focus stayed, no editor opened,
    // and typing the 7 anyway would test the typing trigger instead of F2.
    if (QApplication::focusWidget() != &grid) QTest::keyClicks(QApplication::focusWidget(), "7");
  } else {
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    if (QApplication::focusWidget() != &grid) QTest::keyClicks(QApplication::focusWidget(), "7");
  }
  // Must be read before CommitCell, whose Return closes the editor and ends the difference in
  // focus. On the read-only grid that Return goes to the grid itself and the cell must stay empty.
  QCOMPARE(QApplication::focusWidget() != &grid, editable);
  window_test::CommitCell();
  QCOMPARE(window_test::ShownText(grid, column, 2), editable ? QStringLiteral("7") : QString());
}

void FormTest::answerGridRefusesEditingAnAnswer() {
  // The calculation needs the sample system in the cells first: x1 - 0.2 x2 = 0.7 and -0.3 x1 + x2
  // = 0.6. The determinant is 1 - 0.06 = 0.94, so x1 = (0.7 + 0.2 * 0.6) / 0.94 = 0.82 / 0.94 =
  // 0.872340425531915.
  QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  QTableWidget& answers = *Find<QTableWidget>(*form_, "StringGrid3");
  const QString answer = window_test::ShownText(answers, 0, 1);
  QCOMPARE(answer, QStringLiteral("0.872340425531915"));
  const QPoint cell = window_test::CellCentre(answers, 0, 1);
  // Tries the double-click, F2, typing and Delete in turn on a filled cell, which the editing test
  // does not cover. The focus must still be on the grid afterwards, and the text unchanged.
  QTest::mouseDClick(answers.viewport(), Qt::LeftButton, {}, cell);
  QTest::keyClick(&answers, Qt::Key_F2);
  QTest::keyClicks(&answers, "9");
  QTest::keyClick(&answers, Qt::Key_Delete);
  QCOMPARE(QApplication::focusWidget(), &answers);
  QCOMPARE(window_test::ShownText(answers, 0, 1), answer);
  // Selectable all the same, so the answer can be copied.
  QVERIFY(answers.itemAt(cell)->isSelected());
}

void FormTest::tabOrder() {
  const QStringList order = {"Button1", "Edit1",      "StringGrid1", "StringGrid2",
                             "Log",     "SetDefault", "StringGrid3", "Button2"};
  Find<QWidget>(*form_, "Button1")->setFocus(Qt::OtherFocusReason);
  // Starts at index 1 because Button1 already has the focus. At i = 8 the remainder is 0, so the
  // last Tab must wrap round to Button1. Tab has to leave a grid at once instead of walking its
  // cells.
  for (int i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), order[i % order.size()]);
  }
  // Begins from Button1, where the forward loop ended, so the first step back must wrap to Button2
  // at index 7 and the last returns to Button1.
  for (int i = order.size() - 1; i >= 0; --i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
  }
}

void FormTest::tabFromAnOpenCellEditorCommitsAndLeavesTheGrid_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<bool>("back");
  QTest::addColumn<QString>("next");
  // The expected neighbours follow the order in tabOrder: StringGrid2 stands between StringGrid1
  // and Log, and StringGrid1 comes after Edit1. A change of that order has to be made in both
  // places.
  QTest::newRow("Tab") << "StringGrid2" << false << "Log";
  QTest::newRow("Shift+Tab") << "StringGrid2" << true << "StringGrid1";
  QTest::newRow("Shift+Tab from the constants") << "StringGrid1" << true << "Edit1";
}

void FormTest::tabFromAnOpenCellEditorCommitsAndLeavesTheGrid() {
  QFETCH(QString, grid);
  QFETCH(bool, back);
  QFETCH(QString, next);
  auto& table = *form_->findChild<QTableWidget*>(grid);
  const int column = grid::FirstColumn(table);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                    window_test::CellCentre(table, column, 1));
  QTest::keyClicks(table.viewport(), "7");
  // Proves that an editor is open; without it the Tab below would go to the grid and merely repeat
  // what tabOrder checks.
  QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
  if (back) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  } else {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // Lets the work queued by closing the editor finish before the focus and the stored text are
  // read.
  QCoreApplication::processEvents();
  QCOMPARE(QApplication::focusWidget()->objectName(), next);
  QCOMPARE(grid::Text(table, column, 1), QStringLiteral("7"));
  // A closed editor may remain a child of the grid until its deferred deletion, so a hidden one
  // counts as closed too.
  QVERIFY(table.findChild<QLineEdit*>() == nullptr || !table.findChild<QLineEdit*>()->isVisible());
}

void FormTest::shiftF10OpensTheContextMenu_data() {
  QTest::addColumn<QString>("control");
  for (const char* control : {"Edit1", "StringGrid1", "StringGrid2", "Log", "StringGrid3"}) {
    QTest::newRow(control) << control;
  }
}

// The menu comes up as with the Menu key, whether it waits in a loop of its
// own or not.
void FormTest::shiftF10OpensTheContextMenu() {
  QFETCH(QString, control);
  QWidget& widget = *form_->findChild<QWidget*>(control);
  widget.setFocus();
  bool shown = false;
  // Serves both ways of opening a menu. A menu without entries does not count as shown, and
  // closing it ends the loop it may be waiting in. When no popup is up, the call leaves the result
  // as it was.
  const auto take = [&shown] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shown = !menu->actions().isEmpty();
      menu->close();
    }
  };
  // Has to be armed before the key press: a menu that runs its own loop keeps keyClick from
  // returning, and only a timer firing inside that loop can close it. The direct call after
  // keyClick handles a menu that returned at once.
  QTimer::singleShot(0, take);
  QTest::keyClick(&widget, Qt::Key_F10, Qt::ShiftModifier);
  take();
  QVERIFY(shown);
}

void FormTest::windowShrinksNoSmallerThanItsControls() {
  form_->resize(1, 1);
  // Direct children only, since their geometry is in the form's coordinates and can be compared
  // with its rectangle; deeper widgets are placed relative to their own parents.
  for (const QWidget* control : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QVERIFY2(form_->rect().contains(control->geometry()), qPrintable(control->objectName()));
  }
}

void FormTest::largerWindowGivesItsRoomToTheGridsAndTheLog_data() {
  // How much larger than at the start, so that a menu bar above the form's
  // controls changes nothing here.
  QTest::addColumn<QSize>("growth");
  QTest::newRow("540 x 484 more") << QSize(540, 484);
  QTest::newRow("one pixel larger each way") << QSize(1, 1);
  QTest::newRow("wider only") << QSize(340, 0);
  QTest::newRow("taller only") << QSize(0, 384);
  // The loss has to come out of the margins: the test clamps the expected growth to 0, so the
  // fixed sizes and the right and bottom edges it compares must stay as they were.
  QTest::newRow("smaller than at the start") << QSize(-10, -16);
}

void FormTest::largerWindowGivesItsRoomToTheGridsAndTheLog() {
  QFETCH(QSize, growth);
  const QSize start = form_->size();
  const QSize size = start + growth;
  const auto geometry = [this](const char* name) { return Find<QWidget>(*form_, name)->geometry(); };
  QMap<QString, QRect> before;
  const QList<QWidget*> controls = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Taken before the resize; the later comparisons measure movement against these rectangles.
  for (const QWidget* control : controls) before[control->objectName()] = control->geometry();
  form_->resize(size);
  // The window must really have taken the requested size, or the growth computed below would not
  // be the growth the layout had to share out.
  QCOMPARE(form_->size(), size);
  const int wider = std::max(0, size.width() - start.width());
  const int taller = std::max(0, size.height() - start.height());

  // The coefficient grid and the log take all the added width; the log most
  // of the added height, the grids the rest.
  QCOMPARE(geometry("StringGrid2").width(), 401 + wider);
  QCOMPARE(geometry("Log").width(), 465 + wider);
  const int gridsGrew = geometry("StringGrid2").height() - 193;
  const int logGrew = geometry("Log").height() - 57;
  QCOMPARE(gridsGrew + logGrew, taller);
  // Sets a bound on the split instead of exact shares. With 384 px added the grids may take at
  // most 128 and the log at least 256; with a single pixel the grids get 0 and the log 1.
  QVERIFY(logGrew >= 2 * gridsGrew);
  for (const char* grid : {"StringGrid1", "StringGrid3"}) {
    QCOMPARE(geometry(grid).height(), 193 + gridsGrew);
  }
  // The buttons, the answers and the count keep their sizes; the right and
  // bottom margins stay.
  for (const char* fixedSize : {"Edit1", "Label1", "Label2", "StringGrid1", "StringGrid3",
                                "SetDefault", "Button1", "Button2"}) {
    QCOMPARE(geometry(fixedSize).width(), before[fixedSize].width());
  }
  QCOMPARE(geometry("Edit1"), before["Edit1"]);
  // QRect::right() and bottom() lie one pixel inside the true edge, but in a difference of two
  // such values that offset cancels out.
  QCOMPARE(geometry("Button2").right() - before["Button2"].right(), wider);
  QCOMPARE(geometry("Button2").bottom() - before["Button2"].bottom(), taller);
  QCOMPARE(geometry("Button1").bottom(), geometry("Log").bottom());
  QCOMPARE(geometry("SetDefault").top(), geometry("Log").top());

  // Nothing overlaps, and everything is inside the window.
  for (const QWidget* control : controls) {
    QVERIFY2(form_->rect().contains(control->geometry()), qPrintable(control->objectName()));
    for (const QWidget* other : controls) {
      // A rectangle intersects itself, so a control is not compared with itself.
      if (other == control) continue;
      QVERIFY2(!control->geometry().intersects(other->geometry()),
               qPrintable(control->objectName() + u' ' + other->objectName()));
    }
  }
}

void FormTest::keyboardPressesButtons_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  // Return is its own case: a QPushButton generally clicks on Space, but on Return only when it is
  // a default or auto-default button. The key travels as an int and is cast back in the test.
  QTest::newRow("SetDefault by Space") << "SetDefault" << int(Qt::Key_Space);
  QTest::newRow("SetDefault by Return") << "SetDefault" << int(Qt::Key_Return);
  QTest::newRow("計算 by Space") << "Button1" << int(Qt::Key_Space);
  QTest::newRow("計算 by Return") << "Button1" << int(Qt::Key_Return);
}

void FormTest::keyboardPressesButtons() {
  QFETCH(QString, button);
  QFETCH(int, key);
  QTableWidget& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  QTableWidget& answers = *Find<QTableWidget>(*form_, "StringGrid3");
  const bool calculate = button == u"Button1";
  // The calculation needs filled cells. They are filled with the mouse, so that the key press
  // under test is the one keyboard action and the answer can be credited to it.
  if (calculate) QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
  auto* pressed = form_->findChild<QPushButton*>(button);
  pressed->setFocus(Qt::TabFocusReason);
  QTest::keyClick(pressed, static_cast<Qt::Key>(key));
  if (calculate) {
    QCOMPARE(window_test::ShownText(answers, 0, 1), QStringLiteral("0.872340425531915"));
  } else {
    QCOMPARE(window_test::ShownText(constants, 0, 1), QStringLiteral("0.7"));
  }
}

void FormTest::setDefaultWritesOnlyTheSampleCells() {
  QTableWidget& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  QTableWidget& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  // Typed into four of the six sample cells, and around them.
  window_test::TypeIntoCell(constants, 0, 1, "5");
  // This 6, and the 9 and 10 below, go outside the sample cells and must survive the button. The
  // 5, 7 and 8 go into sample cells and must be replaced.
  window_test::TypeIntoCell(constants, 0, 3, "6");
  window_test::TypeIntoCell(coefficients, 1, 1, "7");
  window_test::TypeIntoCell(coefficients, 2, 2, "8");
  window_test::TypeIntoCell(coefficients, 3, 1, "9");
  window_test::TypeIntoCell(coefficients, 1, 3, "10");
  QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);

  // Addresses are the program's (column, row), with row 1 as the first row of cells, as ShownText
  // takes them.
  struct Cell {
    const QTableWidget* grid;
    int column;
    int row;
    const char* text;
  };
  // Covers the six sample values, the three typed neighbours that must remain, and two cells that
  // must still be empty.
  const Cell expected[] = {
      {&constants, 0, 1, "0.7"},  {&constants, 0, 2, "0.6"},     {&constants, 0, 3, "6"},
      {&coefficients, 1, 1, "1"}, {&coefficients, 1, 2, "-0.3"}, {&coefficients, 2, 1, "-0.2"},
      {&coefficients, 2, 2, "1"}, {&coefficients, 3, 1, "9"},    {&coefficients, 1, 3, "10"},
      {&coefficients, 3, 3, ""},  {&constants, 0, 4, ""},
  };
  for (const Cell& cell : expected) {
    QCOMPARE(window_test::ShownText(*cell.grid, cell.column, cell.row),
             QString::fromLatin1(cell.text));
  }
  QCOMPARE(Find<QLineEdit>(*form_, "Edit1")->text(), QStringLiteral("2"));
  // Counts over both whole grids, including cells scrolled out of sight that ShownText could not
  // reach. The total is the 6 sample cells plus the 3 survivors, 9; a stray write elsewhere would
  // raise it.
  int filled = 0;
  for (const QTableWidget* grid : {&constants, &coefficients}) {
    for (int r = 0; r < grid->rowCount(); ++r) {
      for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->item(r, c) != nullptr && !grid->item(r, c)->text().isEmpty()) ++filled;
      }
    }
  }
  QCOMPARE(filled, 9);
}

void FormTest::closingEndsTheProgram_data() {
  QTest::addColumn<bool>("closeBox");
  QTest::newRow("Ｃｌｏｓｅ") << false;
  QTest::newRow("close box") << true;
}

void FormTest::closingEndsTheProgram() {
  QFETCH(bool, closeBox);
  QWindow* window = form_->windowHandle();
  auto* button = Find<QPushButton>(*form_, "Button2");
  // Queued before exec() so that the closing happens inside the running loop; a quit requested
  // before the loop starts would have no effect on it. The form as context drops the call if the
  // form is gone first.
  QTimer::singleShot(0, form_.get(), [=] {
    if (closeBox) {
      // The path of the window manager's close request.
      window->close();
    } else {
      QTest::mouseClick(button, Qt::LeftButton);
    }
  });
  // Should closing not end the loop, this ends it with another status
  // rather than let the test hang.
  QTimer::singleShot(10'000, form_.get(), [] { QCoreApplication::exit(1); });
  // Status 0 means the closing itself ended the loop, as the fallback timer above leaves with 1.
  // The form is hidden but still owned by form_, and cleanup destroys it.
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(!form_->isVisible());
}

// Supplies main with a QApplication and runs the slots. The moc output is included after it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same translation
// unit.
QTEST_MAIN(FormTest)
#include "form_test.moc"
