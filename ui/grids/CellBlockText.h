#pragma once

// The plain text in which blocks of cells travel through the clipboard, as
// spreadsheets write and read it: cells separated by TAB, each row ended by a
// line end. Cell texts are taken as they are, without quoting: a grid cell
// never holds a TAB or a line end, since the cell editor takes one line and a
// paste splits at both.

#include <QList>
#include <QString>
#include <QStringList>

namespace grid {

// Rows of cell texts, top to bottom, each left to right.
using CellBlock = QList<QStringList>;

// Every row ended by "\n".
QString BlockToText(const CellBlock& block);

// Rows end at "\n", "\r\n" or "\r"; one line end at the very end closes the
// last row rather than starting another. An empty text is no rows at all.
CellBlock BlockFromText(const QString& text);

}  // namespace grid
