#pragma once

// Lets a grid go quickly once a screen reader has walked it. Every cell a
// screen reader has asked about keeps an accessible interface holding a
// persistent index into the grid's model; when the grid is destroyed, Qt's
// accessibility cache deletes those interfaces one at a time, and each
// deletion looks its index up among all the others in a hash whose keys
// crowd into a few buckets (a table cell's index hashes by its row and
// column alone): about a minute for the 9,801 cells of the coefficient grid.
// Emptying the grid first resets its model, which drops every persistent
// index in one pass, so the interfaces then go at no cost.

class QTableWidget;

namespace grid {

// Empties the grid (its texts are lost); for a grid about to be destroyed.
void ReleaseBeforeDestruction(QTableWidget& grid);

}  // namespace grid
