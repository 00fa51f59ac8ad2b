#pragma once

// Where a second window of the program opens: beside the window it belongs
// to, on the side where the screen has room for it, and never outside the
// screen's available area (the screen less the taskbar and docks), so that
// its title bar can always be reached and dragged. Rectangles are frames,
// title bar and borders included.

#include <QRect>
#include <QSize>

// The frame of a window of `size` next to `owner`: to its right, else to its
// left, else below, else above it, whichever first lies within `available`;
// where none does, on the side with the most room, overlapping `owner` as
// little as the screen allows, but never over `keep` (a part of the owner
// that must stay in view): where that side would cover it, the window goes
// beside `keep` or below it, made smaller as far as needed, wherever most of
// it fits. A window larger than `available` is made smaller to fit.
QRect PlaceBeside(const QRect& owner, QSize size, const QRect& available,
                  const QRect& keep = QRect());

// `frame` moved, and made smaller only where it is larger, to lie within
// `available`.
QRect KeepWithin(QRect frame, const QRect& available);
