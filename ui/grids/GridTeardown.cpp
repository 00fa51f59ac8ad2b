#include "grids/GridTeardown.h"

#include <QTableWidget>

namespace grid {

// clearContents() resets the model: persistent indexes are invalidated all
// at once and the accessible table drops its cells on the reset.
void ReleaseBeforeDestruction(QTableWidget& grid) { grid.clearContents(); }

}  // namespace grid
