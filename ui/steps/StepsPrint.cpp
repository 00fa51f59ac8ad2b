/*
 * Prints steps by stacking text paragraphs and matrix tables down the pages of a paged device.
 * PrintSteps opens a PagePainter, has WalkSteps hand it one computed step at a time, and ends it
 * after the walk, cancelled or not. Everything drawn shares the vertical position y_: each piece
 * checks that it fits, draws at y_ and moves y_ down by its height, and a new page sets y_ back to
 * 0. Begin must succeed before the first Step, because the page size and the spacing are read from
 * the device there.
 */
#include "steps/StepsPrint.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "steps/CellMarks.h"
#include "steps/ExactTexts.h"
#include "steps/StepMatrixModel.h"
#include "steps/StepTexts.h"

namespace {

// The rules between cells; the shades are the view's own (CellMarks).
const QColor kRule(0xBB, 0xBB, 0xBB);

// Binding the font to `device` makes its metrics count in that device's pixels. Measured at screen
// resolution, the column widths and row heights would not match what is drawn.
QFont Font(double points, bool bold, bool fixed, QPaintDevice* device) {
  QFont font(fixed ? QStringLiteral("monospace") : QStringLiteral("sans-serif"));
  if (fixed) font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(points);
  font.setBold(bold);
  return QFont(font, device);
}

class PagePainter {
 public:
  PagePainter(const CalculationRecord& record, NumberFormat format,
              const exact::ExactResults* exact, QPagedPaintDevice& device)
      : record_(record),
        format_(format),
        exact_(exact),
        device_(device),
        title_(Font(10, true, false, &device)),
        text_(Font(8.5, false, false, &device)),
        cell_(Font(7, false, true, &device)),
        changed_(Font(7, true, true, &device)),
        header_(Font(7, false, false, &device)) {}

  bool Begin() {
    if (!painter_.begin(&device_)) return false;
    width_ = device_.width();
    height_ = device_.height();
    gap_ = QFontMetricsF(text_).height() * 0.8;
    return true;
  }
  bool End() { return painter_.end(); }

  void Step(const ShownStep& shown) {
    if (!first_) {
      // Room for the dividing line and the space around it, so the line is not drawn below the
      // page's end.
      Ensure(gap_ * 3);
      painter_.setPen(kRule);
      painter_.drawLine(QPointF(0, y_ + gap_), QPointF(width_, y_ + gap_));
      y_ += gap_ * 2;
    }
    first_ = false;
    Paragraph(StepTitle(shown, record_.StepCount()), title_, Qt::black);
    Paragraph(OperationText(shown, format_), text_, Qt::black);
    Paragraph(ChangeText(shown, format_), text_, Qt::black);
    Paragraph(LinesText(shown), text_, Qt::black);
    Paragraph(FailureText(shown, format_), text_, QColor(0x99, 0, 0));
    if (exact_) ExactParagraphs(shown);
    Matrix(shown);
  }

 private:
  // Starts a new page unless `height` more fits on this one (or the page is
  // still empty).
  void Ensure(double height) {
    if (y_ > 0 && y_ + height > height_) {
      device_.newPage();
      y_ = 0;
    }
  }

  // Empty text takes no space, so Step can pass each optional text without testing it. A paragraph
  // moves to the next page as a whole instead of being split.
  void Paragraph(const QString& text, const QFont& font, const QColor& color) {
    if (text.isEmpty()) return;
    painter_.setFont(font);
    // Measured with the painter's current font, so setFont has to come first. The height of 1e6
    // leaves only the page width to limit the text, and the result is its wrapped height.
    const QRectF bounds = painter_.boundingRect(QRectF(0, 0, width_, 1e6), Qt::TextWordWrap, text);
    Ensure(bounds.height());
    painter_.setPen(color);
    painter_.drawText(QRectF(0, y_, width_, bounds.height()), Qt::TextWordWrap, text);
    y_ += bounds.height();
  }

  void ExactParagraphs(const ShownStep& shown) {
    const QColor ink(0x22, 0x22, 0x44);
    Paragraph(ExactChangeText(shown, *exact_, false), text_, ink);
    if (shown.failure || shown.place.kind == solver::StepKind::kAnswer) {
      Paragraph(ExactVerdictText(shown, record_, *exact_), text_, ink);
    }
    // The answers are listed only where the step's row equals the number of equations: with N = 3,
    // a step at row 1 or 2 returns here.
    if (shown.place.row != shown.Count()) return;
    for (const AnswerRow& row : AnswerRows(shown, *exact_)) {
      Paragraph(
          QStringLiteral("%1: 64 ビットの答え %2、正確な解 %3、相対誤差 %4、差 %5、正しい桁 %6")
              .arg(row.variable, row.held, row.exact, row.relative_error, row.ulps, row.digits),
          text_, ink);
    }
  }

  // Works in two passes: first every text is formatted and measured, then the blocks of columns
  // are drawn. Measuring all rows beforehand gives a column the same width on every page it
  // continues on.
  void Matrix(const ShownStep& shown) {
    const int n = shown.Count();
    if (n == 0) return;
    // The model is never displayed here; it is shown the step so that ChangedCell answers for this
    // one.
    model_.Show(&shown, format_);
    const auto changed = model_.ChangedCell();
    const int pivot = PivotEquation(shown);
    const int member = MemberEquation(shown);
    const QFontMetricsF cells(cell_);
    const QFontMetricsF bold(changed_);
    const QFontMetricsF headers(header_);
    const double pad = cells.averageCharWidth() * 0.8;
    const double row_height = cells.height() * 1.3;

    // The texts and each column's width.
    std::vector<QString> texts(static_cast<std::size_t>(n * (n + 1)));
    std::vector<double> widths(static_cast<std::size_t>(n + 1));
    for (int c = 0; c <= n; ++c) {
      widths[static_cast<std::size_t>(c)] = headers.horizontalAdvance(ColumnHeader(n, c)) + 2 * pad;
    }
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c <= n; ++c) {
        // Row by row, with n + 1 entries each: for n = 3, r = 1 and c = 2 give index 1 * 4 + 2 =
        // 6. Here r and c count from 0, while CellText counts from 1.
        QString& text = texts[static_cast<std::size_t>(r * (n + 1) + c)];
        text = CellText(shown, r + 1, c + 1, format_);
        // The changed entry is drawn in bold, so it is measured in bold too; otherwise it could
        // outgrow its column.
        const QFontMetricsF& metrics = changed == std::pair{r, c} ? bold : cells;
        double& width = widths[static_cast<std::size_t>(c)];
        width = std::max(width, metrics.horizontalAdvance(text) + 2 * pad);
      }
    }
    double header_width = 0;
    for (int r = 0; r < n; ++r) {
      header_width = std::max(header_width,
                              headers.horizontalAdvance(RowHeader(r + 1, pivot, member)) + 2 * pad);
    }

    y_ += gap_ * 0.5;
    int start = 0;
    // With a page 1000 wide, headers of 200 and four columns of 300, the first block takes columns
    // 0 and 1 (800, as a third would make 1100) and the second takes 2 and 3. `start` advances by
    // at least one column each time, so the loop ends even if a single column is wider than the
    // page.
    while (start <= n) {
      // As many columns as fit beside the equations' headers (at least one).
      int end = start;
      double used = header_width + widths[static_cast<std::size_t>(start)];
      while (end + 1 <= n && used + widths[static_cast<std::size_t>(end + 1)] <= width_) {
        ++end;
        used += widths[static_cast<std::size_t>(end)];
      }
      // Two rows, so that the variables' headers are not left at the foot of a page without an
      // equation under them.
      Ensure(row_height * 2);
      DrawHeaderRow(n, start, end, header_width, widths, row_height, pad);
      for (int r = 0; r < n; ++r) {
        // Tested here and not through Ensure, because a page started inside a block needs the
        // variables' headers drawn again.
        if (y_ + row_height > height_) {
          device_.newPage();
          y_ = 0;
          DrawHeaderRow(n, start, end, header_width, widths, row_height, pad);
        }
        const int equation = r + 1;
        const QColor shade = equation == pivot    ? ShadeColour(Shade::kPivotRow)
                             : equation == member ? ShadeColour(Shade::kMemberRow)
                                                  : QColor(Qt::white);
        double x = 0;
        Cell(QRectF(x, y_, header_width, row_height), RowHeader(equation, pivot, member), header_,
             shade, Qt::AlignLeft, pad, false);
        x += header_width;
        for (int c = start; c <= end; ++c) {
          const bool is_changed = changed == std::pair{r, c};
          // Every mark of the view, in its shades.
          const Shade mark = ShadeOf(shown, exact_, r, c);
          // A cell's own mark wins over the shade of its row; unmarked cells show the row's.
          const QColor fill = mark == Shade::kNone ? shade : ShadeColour(mark);
          const double w = widths[static_cast<std::size_t>(c)];
          Cell(QRectF(x, y_, w, row_height), texts[static_cast<std::size_t>(r * (n + 1) + c)],
               is_changed ? changed_ : cell_, fill, Qt::AlignRight, pad, c == n);
          x += w;
        }
        y_ += row_height;
      }
      y_ += gap_ * 0.5;
      start = end + 1;
    }
  }

  static QString ColumnHeader(int n, int c) {
    return c < n ? QStringLiteral("x%1").arg(c + 1) : QStringLiteral("定数項");
  }
  static QString RowHeader(int equation, int pivot, int member) {
    if (equation == pivot) return QStringLiteral("式%1 ピボット").arg(equation);
    if (equation == member) return QStringLiteral("式%1 対象").arg(equation);
    return QStringLiteral("式%1").arg(equation);
  }

  // Draws at y_ and moves it down one row without checking the space, so the caller must have made
  // room first.
  void DrawHeaderRow(int n, int start, int end, double header_width,
                     const std::vector<double>& widths, double row_height, double pad) {
    double x = header_width;
    Cell(QRectF(0, y_, header_width, row_height), QString(), header_, Qt::white, Qt::AlignLeft, pad,
         false);
    for (int c = start; c <= end; ++c) {
      const double w = widths[static_cast<std::size_t>(c)];
      Cell(QRectF(x, y_, w, row_height), ColumnHeader(n, c), header_, QColor(0xF2, 0xF2, 0xF2),
           Qt::AlignCenter, pad, c == n);
      x += w;
    }
    y_ += row_height;
  }

  // One cell: its shade, its rules (a double rule before the constants),
  // its text.
  void Cell(const QRectF& box, const QString& text, const QFont& font, const QColor& fill,
            Qt::Alignment alignment, double pad, bool constant) {
    painter_.fillRect(box, fill);
    // Width 0 is a cosmetic pen, one device pixel wide whatever the scale.
    painter_.setPen(QPen(kRule, 0));
    painter_.drawRect(box);
    if (constant) {
      // This line is centred on the box's left edge, so half of it lies over the column before.
      // The constants are drawn last in a row, so no later fill in that row covers it.
      painter_.setPen(QPen(QColor(0x55, 0x55, 0x55), pad * 0.4));
      painter_.drawLine(box.topLeft(), box.bottomLeft());
    }
    painter_.setPen(Qt::black);
    painter_.setFont(font);
    painter_.drawText(box.adjusted(pad, 0, -pad, 0), alignment | Qt::AlignVCenter, text);
  }

  const CalculationRecord& record_;
  NumberFormat format_;
  // Null when there are no exact results; Step then leaves out the exact paragraphs.
  const exact::ExactResults* exact_;
  QPagedPaintDevice& device_;
  QPainter painter_;
  QFont title_;
  QFont text_;
  QFont cell_;
  QFont changed_;
  QFont header_;
  StepMatrixModel model_;
  double width_ = 0;
  double height_ = 0;
  double gap_ = 0;
  // Where the next piece starts, in device pixels from the top of the page; 0 means that nothing
  // stands on the page yet.
  double y_ = 0;
  bool first_ = true;
};

}  // namespace

bool PrintSteps(SharedRecord record, StepRange range, NumberFormat format,
                QPagedPaintDevice& device,
                const std::function<bool(std::int64_t, std::int64_t)>& progress,
                std::shared_ptr<const exact::ExactResults> exact) {
  // The painter keeps only a reference and a plain pointer; the shared pointers held as parameters
  // keep the record and the results alive until printing is over.
  PagePainter pages(*record, format, exact.get(), device);
  if (!pages.Begin()) return false;
  std::int64_t done = 0;
  const bool walked = WalkSteps(*record, range, [&](const ShownStep& shown) {
    pages.Step(shown);
    ++done;
    // Progress is asked at every 16th step: at 17 the first test is already true and the walk goes
    // on, at 32 the answer of progress(32, total) decides.
    return done % 16 != 0 || progress(done, range.Count());
  });
  // Ending the painter writes the last page (and, for a PDF, the file's end).
  const bool ended = pages.End();
  if (walked) progress(range.Count(), range.Count());
  return walked && ended;
}
