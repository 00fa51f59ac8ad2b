#pragma once

// A menu bar above a form whose controls stand where its form description
// puts them: the controls move down by the bar's height and the window grows
// by as much, so that they keep their layout below it.

class QMenuBar;
class QWidget;

// Places `bar` (already holding its menus) at the top of `form`, as wide as
// the form at every size. Call it once the form has its size and smallest
// size from its controls: both grow by the bar's height.
void PlaceMenuBarAbove(QWidget& form, QMenuBar& bar);
