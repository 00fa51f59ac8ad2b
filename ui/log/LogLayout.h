#pragma once

// The one map between the log's positions and its text on screen: where a
// position is (its line and column, the rectangle of its character), which
// position a point of the viewport is over, where the caret goes a row up or
// down, and which line shows at the top. Positions count the UTF-16 units of
// the whole text, each line end one (log/LogLines.h); lines are laid out
// only when asked for, wrapped at the viewport's width.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <memory>

class LogLines;
class QTextLayout;
class QTextLine;

class LogLayout {
 public:
  // The margin a plain-text field keeps around its text.
  static constexpr int kMargin = 4;

  explicit LogLayout(const LogLines& lines) : lines_(lines) {}

  void SetFont(const QFont& font) { font_ = font; }
  void SetViewport(QSize size) { viewport_ = size; }
  QSize Viewport() const { return viewport_; }

  // A line and a column within it.
  struct Place {
    std::int64_t line;
    qsizetype column;
  };
  Place PlaceOf(std::int64_t position) const;
  std::int64_t PositionOf(Place place) const;

  // A position where a line wraps in the middle of a word is both the end
  // of one row and the start of the next: `rowEnd` says it is the end of
  // the upper one (where End put the caret), as a text field keeps it.
  static QTextLine RowOf(const QTextLayout& layout, qsizetype column, bool rowEnd);

  std::unique_ptr<QTextLayout> LayoutOf(std::int64_t line) const;
  // The line with the text an input method composes at `column`.
  std::unique_ptr<QTextLayout> LayoutOf(std::int64_t line, qsizetype column,
                                        const QString& preedit) const;
  int HeightOf(std::int64_t line) const;

  // The line at the top of the viewport and the pixels of it scrolled above.
  std::int64_t Top() const { return top_; }
  int Shift() const { return shift_; }
  void SetTop(std::int64_t line, int shift = 0);
  // Where the first line shown is drawn.
  int FirstY() const { return (top_ == 0 ? kMargin : 0) - shift_; }
  // The highest top line: the one that shows the last line at the bottom.
  std::int64_t LastTop() const;
  // Scrolls, moving as little as may be, so that the row of `position` is
  // in the viewport.
  void Show(std::int64_t position, bool rowEnd = false);

  // The position under `point` of the viewport, and whether it is the end
  // of the row there rather than the start of the next.
  std::int64_t PositionAt(QPoint point, bool* rowEnd = nullptr) const;
  // The character at `position` in the viewport; empty when not shown.
  QRect CharacterRect(std::int64_t position) const;
  // The caret at `position`, a pixel wide; empty when not shown.
  QRect CaretRect(std::int64_t position, bool rowEnd) const;
  // The position `rows` visual rows below (above, where negative) the one
  // at `position`, at `x` pixels from the line's left; `landed` says
  // whether it is at the end of its row.
  std::int64_t RowsAway(std::int64_t position, bool rowEnd, int rows, qreal x,
                        bool* landed = nullptr) const;
  // Pixels from the line's left of `position`.
  qreal XOf(std::int64_t position, bool rowEnd = false) const;

 private:
  int WrapWidth() const { return std::max(viewport_.width() - 2 * kMargin, 1); }

  const LogLines& lines_;
  QFont font_;
  QSize viewport_;
  std::int64_t top_ = 0;
  int shift_ = 0;
};
