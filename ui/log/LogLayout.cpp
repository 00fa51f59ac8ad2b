/*
 * Converts between text positions and pixels by laying out stored lines one at a time, on demand;
 * the scroll state is just the top line and its pixel shift. A position becomes a line and column,
 * the line gets a fresh QTextLayout, and the wrapped row in it gives the pixels; a point is
 * resolved by walking down from the top line. Font and viewport size have to be set before
 * anything is measured, because wrapping and heights depend on both. Heights are rounded up to
 * whole pixels wherever lines are stacked, so the walks agree with one another.
 */
#include "log/LogLayout.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "log/LogLines.h"

namespace {

constexpr qreal kTabStop = 80;

}  // namespace

LogLayout::Place LogLayout::PlaceOf(std::int64_t position) const {
  const std::int64_t line = lines_.LineAt(position);
  return {line, static_cast<qsizetype>(
                    std::clamp<std::int64_t>(position - lines_.Start(line), 0, lines_.Length(line)))};
}

std::int64_t LogLayout::PositionOf(Place place) const {
  return lines_.Start(place.line) + place.column;
}

// With rows starting at columns 0 and 10, column 10 gives the second row, or the first when
// `rowEnd` is set. The first row has none above it, hence the lineNumber() test.
QTextLine LogLayout::RowOf(const QTextLayout& layout, qsizetype column, bool rowEnd) {
  const QTextLine row = layout.lineForTextPosition(static_cast<int>(column));
  if (rowEnd && row.isValid() && row.lineNumber() > 0 && column == row.textStart()) {
    return layout.lineAt(row.lineNumber() - 1);
  }
  return row;
}

namespace {

// Whether `column` on `row` is where the row ends and the next one starts.
bool AtRowEnd(const QTextLayout& layout, const QTextLine& row, int column) {
  return row.lineNumber() + 1 < layout.lineCount() &&
         column == row.textStart() + row.textLength();
}

}  // namespace

std::unique_ptr<QTextLayout> LogLayout::LayoutOf(std::int64_t line) const {
  return LayoutOf(line, 0, {});
}

// createLine() hands out rows until the text is used up; an empty line still gets one row, so it
// has a height. A row must have its width set before its height is read.
std::unique_ptr<QTextLayout> LogLayout::LayoutOf(std::int64_t line, qsizetype column,
                                                 const QString& preedit) const {
  auto layout = std::make_unique<QTextLayout>(lines_.Text(line), font_);
  if (!preedit.isEmpty()) layout->setPreeditArea(static_cast<int>(column), preedit);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(kTabStop);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  qreal y = 0;
  for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
    row.setLeadingIncluded(true);
    row.setLineWidth(WrapWidth());
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout->endLayout();
  return layout;
}

int LogLayout::HeightOf(std::int64_t line) const {
  return static_cast<int>(std::ceil(LayoutOf(line)->boundingRect().height()));
}

// The store must hold at least one line here, or the clamp would have an upper bound below its
// lower one.
void LogLayout::SetTop(std::int64_t line, int shift) {
  top_ = std::clamp<std::int64_t>(line, 0, lines_.Count() - 1);
  shift_ = top_ == 0 ? 0 : shift;
}

std::int64_t LogLayout::LastTop() const {
  int room = viewport_.height() - kMargin;
  std::int64_t top = lines_.Count() - 1;
  for (; top > 0; --top) {
    room -= HeightOf(top);
    if (room < 0) break;
  }
  if (room >= 0) return 0;
  return top + 1;
}

void LogLayout::Show(std::int64_t position, bool rowEnd) {
  const Place place = PlaceOf(position);
  const std::unique_ptr<QTextLayout> layout = LayoutOf(place.line);
  const QTextLine row = RowOf(*layout, place.column, rowEnd);
  const int rowTop = row.isValid() ? static_cast<int>(row.y()) : 0;
  const int rowBottom = row.isValid() ? static_cast<int>(std::ceil(row.y() + row.height())) : 0;
  if (place.line < top_ || (place.line == top_ && rowTop < shift_)) {
    SetTop(place.line, rowTop);
    return;
  }
  // Room from the top of the viewport to the bottom of the caret's row.
  int y = FirstY();
  for (std::int64_t line = top_; line < place.line; ++line) {
    y += HeightOf(line);
    // A caret far below needs no exact distance; stopping here spares laying out the lines in
    // between.
    if (y > viewport_.height()) break;
  }
  if (y + rowBottom <= viewport_.height()) return;
  // Upwards from the caret's row until the viewport is full.
  int room = viewport_.height() - rowBottom;
  std::int64_t line = place.line;
  // Where the caret's row lies deeper in its line than the viewport is high, the line is scrolled
  // off by the difference: a viewport of 100 pixels and a row bottom at 130 give a shift of 30.
  int shift = room < 0 ? -room : 0;
  room = std::max(room, 0);
  while (room > 0 && line > 0) {
    const int height = HeightOf(line - 1);
    if (height > room) {
      shift = 0;
      break;
    }
    room -= height;
    --line;
  }
  if (line == 0 && room > 0) shift = 0;
  SetTop(line, line == place.line ? shift : 0);
}

std::int64_t LogLayout::PositionAt(QPoint point, bool* rowEnd) const {
  if (rowEnd) *rowEnd = false;
  int y = FirstY();
  if (point.y() < y) return lines_.Start(top_);
  for (std::int64_t line = top_; line < lines_.Count(); ++line) {
    const std::unique_ptr<QTextLayout> layout = LayoutOf(line);
    const int height = static_cast<int>(std::ceil(layout->boundingRect().height()));
    // The last line also takes points below it, as the last row of a line does in the loop inside.
    if (point.y() < y + height || line == lines_.Count() - 1) {
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine row = layout->lineAt(i);
        if (point.y() - y < row.y() + row.height() || i == layout->lineCount() - 1) {
          const int column = row.xToCursor(point.x() - kMargin);
          if (rowEnd) *rowEnd = AtRowEnd(*layout, row, column);
          return lines_.Start(line) + column;
        }
      }
    }
    y += height;
    if (y > viewport_.height() + height) break;
  }
  return lines_.Size();
}

QRect LogLayout::CharacterRect(std::int64_t position) const {
  const Place place = PlaceOf(position);
  if (place.line < top_) return {};
  int y = FirstY();
  for (std::int64_t line = top_; line < lines_.Count() && y < viewport_.height(); ++line) {
    const std::unique_ptr<QTextLayout> layout = LayoutOf(line);
    if (line == place.line) {
      const QTextLine row = layout->lineForTextPosition(static_cast<int>(place.column));
      if (!row.isValid()) return {};
      const int x = static_cast<int>(row.cursorToX(static_cast<int>(place.column)));
      // The width runs to the next column's x; at the line end there is no next character, so an
      // average one stands in.
      const int next = place.column < lines_.Length(line)
                           ? static_cast<int>(row.cursorToX(static_cast<int>(place.column) + 1))
                           : x + QFontMetrics(font_).averageCharWidth();
      return QRect(kMargin + x, y + static_cast<int>(row.y()), std::max(next - x, 1),
                   static_cast<int>(row.height()));
    }
    y += static_cast<int>(std::ceil(layout->boundingRect().height()));
  }
  return {};
}

QRect LogLayout::CaretRect(std::int64_t position, bool rowEnd) const {
  const Place place = PlaceOf(position);
  if (place.line < top_) return {};
  int y = FirstY();
  for (std::int64_t line = top_; line < place.line && y < viewport_.height(); ++line) {
    y += HeightOf(line);
  }
  if (y >= viewport_.height()) return {};
  const std::unique_ptr<QTextLayout> layout = LayoutOf(place.line);
  const QTextLine row = RowOf(*layout, place.column, rowEnd);
  if (!row.isValid()) return {};
  const int x = static_cast<int>(row.cursorToX(static_cast<int>(place.column)));
  return QRect(kMargin + x, y + static_cast<int>(row.y()), 1, static_cast<int>(row.height()));
}

qreal LogLayout::XOf(std::int64_t position, bool rowEnd) const {
  const Place place = PlaceOf(position);
  const std::unique_ptr<QTextLayout> layout = LayoutOf(place.line);
  return RowOf(*layout, place.column, rowEnd).cursorToX(static_cast<int>(place.column));
}

// Lays out a neighbouring line when a step crosses into it. Running off either end of the text
// returns 0 or the size, with `landed` left false. The final column is looked up from `x`, not
// from the starting column.
std::int64_t LogLayout::RowsAway(std::int64_t position, bool rowEnd, int rows, qreal x,
                                 bool* landed) const {
  if (landed) *landed = false;
  Place place = PlaceOf(position);
  std::unique_ptr<QTextLayout> layout = LayoutOf(place.line);
  int index = RowOf(*layout, place.column, rowEnd).lineNumber();
  for (int step = 0; step < std::abs(rows); ++step) {
    if (rows > 0) {
      if (index + 1 < layout->lineCount()) {
        ++index;
      } else if (place.line + 1 < lines_.Count()) {
        layout = LayoutOf(++place.line);
        index = 0;
      } else {
        return lines_.Size();
      }
    } else {
      if (index > 0) {
        --index;
      } else if (place.line > 0) {
        layout = LayoutOf(--place.line);
        index = layout->lineCount() - 1;
      } else {
        return 0;
      }
    }
  }
  const QTextLine row = layout->lineAt(index);
  const int column = row.xToCursor(x);
  if (landed) *landed = AtRowEnd(*layout, row, column);
  return lines_.Start(place.line) + column;
}
