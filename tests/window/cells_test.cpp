// Cells and the count entry with texts of any length, and how a cell's text
// is drawn.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "Unit1.h"
#include "boxes/BoxText.h"
#include "entry/LineEntry.h"
#include "form_driver.h"
#include "grids/CellDelegate.h"
#include "grids/GridCells.h"
#include "message_boxes.h"

using window_test::Find;

namespace {

void PasteInto(QWidget& widget, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
}

// Columns of `image` in `rows` that hold anything darker than the background.
std::pair<int, int> InkColumns(const QImage& image, QRect rows) {
  int left = image.width();
  int right = -1;
  for (int y = rows.top(); y <= rows.bottom(); ++y) {
    for (int x = rows.left(); x <= rows.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return {left, right};
}

// More characters than the 32,767 a text entry takes by default.
QString LongZeros() { return "2" + QString(40'000, u'0') + "e-40000"; }

}  // namespace

class CellsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void longCellAndCountTextsAreKeptWhole();
  void pastingNothingIntoCountOrCellChangesNothing();
  void longPasteGoesStraightIntoTheCell_data();
  void longPasteGoesStraightIntoTheCell();
  void negativeAnswerShowsWhole();
  void answerTooWideKeepsSignAndExponent_data();
  void answerTooWideKeepsSignAndExponent();
  void shortenedAnswerIsWholeInToolTipAndToAScreenReader();
  void hugeCellDrawsAsItsVisiblePart();
  void longCellTextWrapsInTheErrorBox();
  void keysFasterThanTheWindowFindTheEntryCommitted_data();
  void keysFasterThanTheWindowFindTheEntryCommitted();

 private:
  QImage Cell(QTableWidget& grid, int row);

  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
};

void CellsTest::init() {
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void CellsTest::cleanup() {
  form_.reset();
  QVERIFY(boxes_->Seen().empty());
  boxes_.reset();
}

QImage CellsTest::Cell(QTableWidget& grid, int row) {
  const QRect rect = grid.visualItemRect(grid.item(row - 1, 0));
  return grid.viewport()->grab(rect).toImage();
}

// The value 2 written with 40,000 zeros more: cut, it would read as another
// number or as none.
void CellsTest::longCellAndCountTextsAreKeptWhole() {
  auto& count = *Find<QLineEdit>(*form_, "Edit1");
  count.setFocus();
  count.selectAll();
  PasteInto(count, QString(40'000, u'0') + "1");
  QCOMPARE(count.text(), QString(40'000, u'0') + "1");

  window_test::TypeIntoCell(*Find<QTableWidget>(*form_, "StringGrid1"), 0, 1, "1");
  auto& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  QTest::mouseClick(coefficients.viewport(), Qt::LeftButton, {},
                    window_test::CellCentre(coefficients, 1, 1));
  QTest::keyClick(coefficients.viewport(), Qt::Key_F2);
  PasteInto(*QApplication::focusWidget(), LongZeros());
  window_test::CommitCell();
  QCOMPARE(grid::Text(coefficients, 1, 1), LongZeros());

  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  QCOMPARE(grid::Text(*Find<QTableWidget>(*form_, "StringGrid3"), 0, 1), QStringLiteral("0.5"));
}

// Where no program owns the clipboard, a paste gets data without a format.
void CellsTest::pastingNothingIntoCountOrCellChangesNothing() {
  auto& count = *Find<QLineEdit>(*form_, "Edit1");
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  count.setFocus();
  QTest::keyClick(&count, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(count.text(), QStringLiteral("2"));

  auto& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  window_test::TypeIntoCell(constants, 0, 1, "5");
  QTest::keyClick(constants.viewport(), Qt::Key_F2);
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
  window_test::CommitCell();
  QCOMPARE(grid::Text(constants, 0, 1), QStringLiteral("5"));
}

void CellsTest::longPasteGoesStraightIntoTheCell_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Ctrl+V") << "Ctrl+V";
  QTest::newRow("drop") << "drop";
}

// An editor would take seconds for a paste of millions of characters, at
// every change; the cell takes it at once, with what the editor held.
void CellsTest::longPasteGoesStraightIntoTheCell() {
  QFETCH(QString, how);
  auto& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  QTest::mouseClick(constants.viewport(), Qt::LeftButton, {},
                    window_test::CellCentre(constants, 0, 1));
  QTest::keyClicks(constants.viewport(), "0");
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor != nullptr);
  QTest::keyClicks(editor, ".5");
  editor->setSelection(1, 1);
  const QString pasted = QString(kLongestPlainEntry, u'0') + "7";
  if (how == "drop") {
    QMimeData dropped;
    dropped.setText(pasted);
    const QPoint at(editor->width() - 1, editor->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drop);
  } else {
    PasteInto(*editor, pasted);
  }
  QCoreApplication::processEvents();
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&constants));
  const QString expected = how == "drop" ? "0.5" + pasted : "0" + pasted + "5";
  QCOMPARE(grid::Text(constants, 0, 1), expected);
}

// The 18 characters of a negative answer, 6 pixels each, fill the 109-pixel
// column from a pixel in: every pixel of their ink shows, none is cut by the
// cell's right edge or given to a margin.
void CellsTest::negativeAnswerShowsWhole() {
  auto& answers = *Find<QTableWidget>(*form_, "StringGrid3");
  const QString text = QStringLiteral("-0.872340425531915");
  grid::SetText(answers, 0, 1, text);
  const QImage cell = Cell(answers, 1);

  QImage alone(cell.size() + QSize(200, 0), QImage::Format_RGB32);
  alone.fill(Qt::white);
  QPainter painter(&alone);
  painter.setFont(answers.font());
  painter.setPen(Qt::black);
  painter.drawText(QRect(1, 0, alone.width(), cell.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
  painter.end();
  const QRect inside(0, 0, cell.width(), cell.height() - 1);
  const QRect unclipped(0, 0, alone.width(), cell.height() - 1);
  QCOMPARE(InkColumns(cell, inside), InkColumns(alone, unclipped));
  QCOMPARE(InkColumns(cell, inside).second, cell.width() - 1);
}

void CellsTest::answerTooWideKeepsSignAndExponent_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("starts");
  QTest::addColumn<QString>("ends");
  QTest::newRow("fits") << "-0.872340425531915"
                        << "-0.872340425531915"
                        << "";
  QTest::newRow("exponent") << "-1.23456789012345E-100"
                            << "-1.2"
                            << "…E-100";
  QTest::newRow("positive exponent") << "1.23456789012345E308"
                                     << "1.2"
                                     << "…E308";
  QTest::newRow("no exponent") << "123456789012345678901234"
                               << "1234"
                               << "…";
}

// Cut at the cell's edge, "-1.23456789012345E-100" would read as
// "-1.23456789012345E": another number.
void CellsTest::answerTooWideKeepsSignAndExponent() {
  QFETCH(QString, answer);
  QFETCH(QString, starts);
  QFETCH(QString, ends);
  auto& answers = *Find<QTableWidget>(*form_, "StringGrid3");
  grid::SetText(answers, 0, 1, answer);
  // The text starts a pixel into the cell.
  const int width = answers.visualItemRect(answers.item(0, 0)).width() - 1;
  const QFontMetrics metrics(answers.font());
  const QString shown = FittedText(answer, metrics, width);
  QVERIFY2(shown.startsWith(starts) && shown.endsWith(ends), qPrintable(shown));
  QVERIFY(metrics.tightBoundingRect(shown).right() <= width);
  if (ends.isEmpty()) QCOMPARE(shown, answer);

  // And the cell draws just that.
  grid::SetText(answers, 0, 2, shown);
  QCOMPARE(Cell(answers, 1), Cell(answers, 2));
}

void CellsTest::shortenedAnswerIsWholeInToolTipAndToAScreenReader() {
  auto& answers = *Find<QTableWidget>(*form_, "StringGrid3");
  const QString answer = QStringLiteral("-1.23456789012345E-100");
  grid::SetText(answers, 0, 1, answer);
  const QPoint at = answers.visualItemRect(answers.item(0, 0)).center();
  QHelpEvent help(QEvent::ToolTip, at, answers.viewport()->mapToGlobal(at));
  QApplication::sendEvent(answers.viewport(), &help);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), answer);
  QToolTip::hideText();

  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&answers);
  QVERIFY(table != nullptr && table->tableInterface() != nullptr);
  QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 0);
  QVERIFY(cell != nullptr);
  QCOMPARE(cell->text(QAccessible::Name), answer);
}

void CellsTest::hugeCellDrawsAsItsVisiblePart() {
  auto& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  QString digits(1'000'000, u'7');
  digits[0] = u'1';
  grid::SetText(constants, 0, 1, digits.left(200));
  grid::SetText(constants, 0, 2, digits);
  QCOMPARE(Cell(constants, 2), Cell(constants, 1));
}

// Shown in one line, 400 characters without a space would run hundreds of
// pixels past the box's edge; the message keeps every character.
void CellsTest::longCellTextWrapsInTheErrorBox() {
  const QString cell = QString(400, u'7') + u'x';
  const QString message = "'" + cell + "' は浮動小数点数ではありません.";
  boxes_ = std::make_unique<window_test::MessageBoxes>([&message] {
    const QWidget* box = QApplication::activeModalWidget();
    for (const QWidget* shown : box->findChildren<QWidget*>()) {
      const auto* label = qobject_cast<const QLabel*>(shown);
      const bool showsText = qobject_cast<const BoxText*>(shown) != nullptr ||
                             (label != nullptr && label->text() == message);
      if (!showsText || !shown->isVisible()) continue;
      const QFontMetrics metrics(shown->font());
      const int lines = metrics.horizontalAdvance(message) / shown->width() + 1;
      const bool inside = box->rect().contains(QRect(shown->mapTo(box, QPoint()), shown->size()));
      return QString::number(shown->height() >= lines * metrics.height() && inside);
    }
    return QStringLiteral("no text");
  });
  grid::SetText(*Find<QTableWidget>(*form_, "StringGrid1"), 0, 1, cell);
  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  const std::vector<window_test::SeenBox> boxes = boxes_->Take();
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, message);
  QCOMPARE(boxes[0].noted, QStringLiteral("1"));
}

void CellsTest::keysFasterThanTheWindowFindTheEntryCommitted_data() {
  QTest::addColumn<int>("next");
  QTest::addColumn<QString>("kept");
  QTest::newRow("Escape") << int(Qt::Key_Escape) << "7";
  // A character typed on the cell starts a new entry there.
  QTest::newRow("a digit") << int(Qt::Key_8) << "8";
}

// Keys that wait in the queue behind Return, as when they come faster than
// the window handles them: each goes to whatever has the focus when its turn
// comes, before anything the window itself has queued.
void CellsTest::keysFasterThanTheWindowFindTheEntryCommitted() {
  QFETCH(int, next);
  QFETCH(QString, kept);
  auto& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  QTest::mouseClick(constants.viewport(), Qt::LeftButton, {},
                    window_test::CellCentre(constants, 0, 1));
  QTest::keyClicks(constants.viewport(), "7");
  QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(next));
  window_test::CommitCell();
  QCOMPARE(grid::Text(constants, 0, 1), kept);
}

QTEST_MAIN(CellsTest)
#include "cells_test.moc"
