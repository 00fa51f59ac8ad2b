#pragma once

// The selection of a grid as the user sees it: a rectangle of body cells by
// where they stand on screen, in the program's (column, row) addresses (see
// GridCells.h). After rows or columns are dragged, such a rectangle may cover
// items from anywhere in the grid's item table.

#include <optional>

class QTableWidget;

namespace grid {

struct Block {
  int column;
  int row;
  int columns;
  int rows;
};

// The smallest rectangle holding every selected cell, or the current cell
// when nothing is selected; none when there is no current cell either.
std::optional<Block> SelectedBlock(const QTableWidget& grid);

// The current cell's address, or the top-left body cell when there is none.
Block CurrentCell(const QTableWidget& grid);

// Selects exactly the block's cells, keeping the current cell where it is.
void SelectBlock(QTableWidget& grid, Block block);

}  // namespace grid
