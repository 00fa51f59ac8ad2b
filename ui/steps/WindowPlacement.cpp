/*
 * Fits window frames onto a screen by arithmetic on rectangles alone. PlaceBeside builds four
 * candidate frames around the owner and passes each through KeepWithin, which shrinks and then
 * shifts it.
 */
#include "steps/WindowPlacement.h"

#include <QPoint>
#include <algorithm>
#include <array>

namespace {

// The space left between the two frames.
constexpr int kGap = 8;

}  // namespace

QRect KeepWithin(QRect frame, const QRect& available) {
  // Shrinking comes first: std::clamp needs its lower bound no greater than its upper.
  frame.setSize(frame.size().boundedTo(available.size()));
  frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
  return frame;
}

QRect PlaceBeside(const QRect& owner, QSize size, const QRect& available) {
  size = size.boundedTo(available.size());
  const int w = size.width();
  const int h = size.height();
  // Aligned with the owner's top (or left) edge, and slid along that edge
  // only as far as the screen needs.
  const std::array<QRect, 4> sides = {
      QRect(QPoint(owner.right() + 1 + kGap, owner.top()), size),
      QRect(QPoint(owner.left() - kGap - w, owner.top()), size),
      QRect(QPoint(owner.left(), owner.bottom() + 1 + kGap), size),
      QRect(QPoint(owner.left(), owner.top() - kGap - h), size),
  };
  for (const QRect& side : sides) {
    // Clamping can push a candidate back over the owner: with the owner's right at 1500, the
    // screen's at 1919 and w 800, left 1509 becomes 1120, so this side is rejected.
    const QRect placed = KeepWithin(side, available);
    if (!placed.intersects(owner) && available.contains(placed)) return placed;
  }
  // Same order as `sides`, because the winning index selects from it; ties go to the earlier side.
  const std::array<int, 4> room = {available.right() - owner.right(),
                                   owner.left() - available.left(),
                                   available.bottom() - owner.bottom(),
                                   owner.top() - available.top()};
  const auto most = std::max_element(room.begin(), room.end()) - room.begin();
  return KeepWithin(sides[static_cast<std::size_t>(most)], available);
}
