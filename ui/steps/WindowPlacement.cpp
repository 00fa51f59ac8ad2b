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

QRect PlaceBeside(const QRect& owner, QSize size, const QRect& available, const QRect& keep) {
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
    const QRect placed = KeepWithin(side, available);
    if (!placed.intersects(owner) && available.contains(placed)) return placed;
  }
  const std::array<int, 4> room = {available.right() - owner.right(),
                                   owner.left() - available.left(),
                                   available.bottom() - owner.bottom(),
                                   owner.top() - available.top()};
  const auto most = std::max_element(room.begin(), room.end()) - room.begin();
  const QRect overlapping = KeepWithin(sides[static_cast<std::size_t>(most)], available);
  if (!keep.isValid() || !overlapping.intersects(keep)) return overlapping;
  // The parts of the screen beside `keep`: right of it, below it, left of
  // it, above it; the window made smaller to lie within the one where the
  // most of it shows.
  const std::array<QRect, 4> regions = {
      QRect(QPoint(keep.right() + 1 + kGap, available.top()), available.bottomRight()),
      QRect(QPoint(available.left(), keep.bottom() + 1 + kGap), available.bottomRight()),
      QRect(available.topLeft(), QPoint(keep.left() - 1 - kGap, available.bottom())),
      QRect(available.topLeft(), QPoint(available.right(), keep.top() - 1 - kGap)),
  };
  QRect best = overlapping;
  long long best_area = -1;
  for (const QRect& region : regions) {
    if (region.width() <= 0 || region.height() <= 0) continue;
    const QRect placed = KeepWithin(overlapping, region);
    const long long area = static_cast<long long>(placed.width()) * placed.height();
    if (area > best_area) {
      best = placed;
      best_area = area;
    }
  }
  return best;
}
