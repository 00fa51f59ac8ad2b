#include "form_driver.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QTableWidget>
#include <QTest>
#include <string>

#include "sample_trace.h"

namespace window_test {

namespace {

int HeaderColumns(const QTableWidget& grid) { return grid.verticalHeader()->isHidden() ? 0 : 1; }

// Keys go where the user's keys go: to the widget with the focus, which
// changes when a cell editor opens.
void TypeToFocus(const QString& text) {
  for (const QChar ch : text) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
}

}  // namespace

void CommitCell() {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The editor hands its text to the grid from the event loop.
  QCoreApplication::processEvents();
}

QPoint CellCentre(const QTableWidget& grid, int column, int row) {
  const int width = grid.horizontalHeader()->defaultSectionSize();
  const int height = grid.verticalHeader()->defaultSectionSize();
  return {(column - HeaderColumns(grid)) * width + width / 2, (row - 1) * height + height / 2};
}

QString ShownText(const QTableWidget& grid, int column, int row) {
  const QTableWidgetItem* item = grid.itemAt(CellCentre(grid, column, row));
  return item ? item->text() : QString();
}

void TypeIntoCell(QTableWidget& grid, int column, int row, const QString& text) {
  TypeIntoCellWithoutReturn(grid, column, row, text);
  CommitCell();
}

void TypeIntoCellWithoutReturn(QTableWidget& grid, int column, int row, const QString& text) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, column, row));
  TypeToFocus(text);
}

void TypeInto(QLineEdit& edit, const QString& text) {
  edit.setFocus();
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Delete);
  QTest::keyClicks(&edit, text);
}

void DragSection(QHeaderView& header, int from, int to) {
  // A section lands before the target when dropped on the target's first
  // half, after it on its second half.
  const auto point = [&header](int visual, int quarters) {
    const int logical = header.logicalIndex(visual);
    const int along =
        header.sectionViewportPosition(logical) + header.sectionSize(logical) * quarters / 4;
    return header.orientation() == Qt::Horizontal ? QPoint(along, header.height() / 2)
                                                  : QPoint(header.width() / 2, along);
  };
  QWidget* viewport = header.viewport();
  const QPoint start = point(from, 2);
  const QPoint end = point(to, to < from ? 1 : 3);
  QTest::mousePress(viewport, Qt::LeftButton, {}, start);
  // Past the drag distance first, then step by step to the target.
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    // QTest::mouseMove moves without the button held, which drags nothing.
    const QPoint at = start + (end - start) * i / steps;
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
}

QString LogText(const QWidget& form) {
  auto* log = form.findChild<QWidget*>(QStringLiteral("Log"));
  QAccessibleInterface* accessible = log ? QAccessible::queryAccessibleInterface(log) : nullptr;
  QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
  return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text interface)");
}

QStringList LogLines(const QWidget& form) { return LogText(form).split(u'\n'); }

QStringList SampleTrace() {
  QStringList lines;
  for (const std::string& line : testing_support::kSampleTrace) {
    lines << QString::fromStdString(line);
  }
  return lines;
}

QStringList SampleAnswers() {
  return {QString::fromStdString(testing_support::kSampleAnswer1),
          QString::fromStdString(testing_support::kSampleAnswer2)};
}

}  // namespace window_test
