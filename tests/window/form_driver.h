#pragma once

// Drives the window as a user does: clicks, typing, header drags. Cells are
// addressed as the program addresses them, (column, row) from 0 with the
// header row as row 0 (and the header column as column 0 where shown), and
// are found by where they stand on screen.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHeaderView;
class QLineEdit;
class QTableWidget;

namespace window_test {

template <class T>
T* Find(const QWidget& form, const char* name) {
  return form.findChild<T*>(QString::fromLatin1(name));
}

// The centre of a cell in the grid's viewport, from the column widths and
// row height the grid starts with, the grid not scrolled.
QPoint CellCentre(const QTableWidget& grid, int column, int row);

// The text of the item shown at a cell.
QString ShownText(const QTableWidget& grid, int column, int row);

// Clicks the cell, types the text and presses Return.
void TypeIntoCell(QTableWidget& grid, int column, int row, const QString& text);
// The same with the cell editor left open, its text not yet taken.
void TypeIntoCellWithoutReturn(QTableWidget& grid, int column, int row, const QString& text);

// Presses Return in the open cell editor and lets the grid take its text.
void CommitCell();

// Replaces the entry's text by typing.
void TypeInto(QLineEdit& edit, const QString& text);

// Drags the header section that stands at visual position `from` onto the
// one at `to` with the mouse.
void DragSection(QHeaderView& header, int from, int to);

// The log's text as a screen reader reads it, through its text interface.
QString LogText(const QWidget& form);
QStringList LogLines(const QWidget& form);

// The sample system's 28 trace lines and its two answers.
QStringList SampleTrace();
QStringList SampleAnswers();

}  // namespace window_test
