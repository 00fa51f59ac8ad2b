/*
 * Turns one calculation step into LaTeX source: comment lines, a caption that spells out the
 * operation with its numbers, and the matrix after the step with marked cells and a legend. The
 * rounded and the exact matrix share one layout routine, MarkedMatrix, which asks its caller for
 * each cell's math and estimated width through two callbacks. It first settles from the widths
 * where the columns break, then writes the blocks, gathering the shades it meets for the legend.
 * The results are fragments that need the color and graphicx packages, which LatexDocument loads
 * when it wraps a body. Typeset words are English; Japanese stays in LaTeX comment lines.
 */
#include "steps/StepsLatex.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "exact/comparison.h"
#include "exact/number_text.h"
#include "steps/CellMarks.h"
#include "steps/ColumnBlocks.h"
#include "steps/ExactTexts.h"
#include "steps/StepTexts.h"

namespace {

using solver::StepKind;

// What a block of the matrix may take before it is scaled down to the line:
// a fifth more than a plain article's text width (345 pt), so that a block
// of 15-digit entries still has three columns at a readable size.
constexpr double kBlockWidth = 420;
// Rows that fit a page with their header, at about 13 pt a row.
constexpr int kBlockRows = 30;

// "1.5E-18" as 1.5 \times 10^{-18}.
QString PowerOfTen(const QString& text) {
  // Cuts at the first E, so it is for decimal text only; in hexadecimal an E can be a digit.
  const qsizetype e = text.indexOf(u'E');
  if (e < 0) return text;
  return QStringLiteral("%1 \\times 10^{%2}").arg(text.left(e), text.mid(e + 1));
}

// About how wide a cell's text is in Computer Modern math at 10 pt, with
// its box and the column's separation.
double CellWidth(const QString& text, bool hex) {
  if (hex) return text.size() * 5.25 + 12;
  // The 12 pt must cover what MarkedMatrix sets: 4 pt of \arraycolsep and 1 pt of \fboxsep on both
  // sides, plus the frame's rules. "-1.5E-18" gives 12 + 20.6 for the mantissa + 17.8 + 3 × 3.9
  // for the exponent, 62.1 pt in all.
  double width = 12;
  const qsizetype e = text.indexOf(u'E');
  const QString mantissa = e < 0 ? text : text.left(e);
  for (const QChar c : mantissa) width += c == u'-' ? 7.8 : c == u'.' ? 2.8 : 5;
  // " \times 10^{-18}": the sign, 10, and the exponent's smaller digits.
  if (e >= 0) width += 7.8 + 10 + 3.9 * (text.size() - e - 1);
  return width;
}

// A comment line: no line break of the text may end the comment early.
QString Comment(QString text) { return QStringLiteral("% ") + text.replace(u'\n', u' ') + u'\n'; }

// Integers such as "255,230,0", the form the RGB model of \colorbox and \fcolorbox takes.
QString Rgb(Shade shade) {
  const QColor colour = ShadeColour(shade);
  return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// The legend's words in English, the document's own language under pdfLaTeX.
QString ShadeLatexWords(Shade shade) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new shade without words. kNone leaves the switch and gives an empty string.
  switch (shade) {
    case Shade::kChanged:
      return QStringLiteral("changed");
    case Shade::kFailed:
      return QStringLiteral("failed here");
    case Shade::kRoundedZero:
      return QStringLiteral("0 by rounding (not 0 exactly)");
    case Shade::kResidue:
      return QStringLiteral("residue of rounding (0 exactly)");
    case Shade::kDivisor:
      return QStringLiteral("divisor of del");
    case Shade::kPivotElement:
      return QStringLiteral("pivot");
    case Shade::kPivotRow:
      return QStringLiteral("pivot equation");
    case Shade::kMemberRow:
      return QStringLiteral("member equation");
    case Shade::kNone:
      break;
  }
  return {};
}

QString Number(runtime::Extended value, NumberFormat format) {
  const QString text = FormatNumber(value, format);
  // Hexadecimal text bypasses PowerOfTen, which would take a digit E for the start of an exponent.
  return format == NumberFormat::kHex ? QStringLiteral("\\mathtt{%1}").arg(text) : PowerOfTen(text);
}

// A negative number in parentheses, as after an operator.
QString Operand(double value, NumberFormat format) {
  // -2.5 as a divisor becomes (-2.5). Hexadecimal text begins with \mathtt, so the test for a
  // minus sign does not apply to it.
  const QString text = Number(value, format);
  return text.startsWith(u'-') ? u'(' + text + u')' : text;
}

// The words go into running text, so x with its index brings its own dollar signs.
QString KindWords(const ShownStep& step) {
  const solver::StepPlace& place = step.place;
  switch (place.kind) {
    case StepKind::kReading:
      return QStringLiteral("reading the input");
    case StepKind::kPair:
      return QStringLiteral("stage %1, equation %2: del").arg(place.i).arg(place.member);
    case StepKind::kUpdate:
      return QStringLiteral("stage %1, equation %2: update of $x_{%3}$")
          .arg(place.i)
          .arg(place.member)
          .arg(place.k);
    case StepKind::kConstant:
      return QStringLiteral("stage %1, equation %2: update of the constant term")
          .arg(place.i)
          .arg(place.member);
    case StepKind::kAnswer:
      return QStringLiteral("answer $x_{%1}$").arg(place.row);
  }
  return {};
}

QString OperationWords(const ShownStep& step, NumberFormat format) {
  const solver::StepPlace& place = step.place;
  switch (place.kind) {
    case StepKind::kReading:
      return QStringLiteral("The count and every cell are read.");
    case StepKind::kAnswer: {
      const int r = place.row;
      // The first arg fills all three %1 with the equation's number. A failed step takes its
      // constant term from the store instead of step.answer, and the sentence then ends at the
      // division without a quotient.
      QString text =
          QStringLiteral(
              "$x_{%1} = $ constant term of equation %1 $\\div$ its "
              "coefficient of $x_{%1}$ $=$ $%2$ $\\div$ $%3$")
              .arg(r)
              .arg(Number(step.failure ? step.store.oya[r] : step.answer.constant, format),
                   Operand(step.store.keisuu[r][r], format));
      if (!step.failure) text += QStringLiteral(" $=$ $%1$").arg(Number(step.answer.value, format));
      return text + u'.';
    }
    // The pair, update and constant steps share the sentence below, since all three belong to one
    // elimination of an equation by del.
    default:
      break;
  }
  QString text =
      QStringLiteral("equation %1 $\\leftarrow$ equation %2 $-$ del $\\times$ equation %1, ")
          .arg(place.member)
          .arg(place.i);
  // With a zero pivot the sentence stops here, showing neither the divisor nor a quotient.
  if (step.pair.pivot == 0) return text + QStringLiteral("del $= 0$ (the pivot is 0).");
  // Each number in math of its own, so that the line may break between them.
  text += QStringLiteral("del $=$ pivot $\\div$ divisor $=$ $%1$ $\\div$ $%2$")
              .arg(Number(step.pair.pivot, format), Operand(step.divisor, format));
  // A pair step that failed has no del to show; a later update or constant step that failed still
  // shows the del it used.
  if (!(step.failure && place.kind == StepKind::kPair)) {
    text += QStringLiteral(" $=$ $%1$").arg(Number(step.pair.del, format));
  }
  return text + u'.';
}

QString Caption(const ShownStep& step, std::int64_t count, NumberFormat format) {
  // Ragged right: a line of long numbers breaks between them, never past
  // the margin.
  return QStringLiteral("{\\raggedright\\noindent\\textbf{Step %1 of %2}: %3%4.\\\\\n%5\\par}\n")
      .arg(step.index + 1)
      .arg(count)
      .arg(KindWords(step), step.failure ? QStringLiteral(" (failed)") : QString(),
           OperationWords(step, format));
}

// The matrix in blocks: cell(row, column) (1-based) gives each entry's math.
QString MarkedMatrix(const ShownStep& step, const exact::ExactResults* exact,
                     const std::function<QString(int, int)>& cell,
                     const std::function<double(int, int)>& width) {
  const int n = step.Count();
  // The widest entry of each column decides; the labels of a block's
  // equations take a column of their own.
  const std::vector<int> block_starts = ColumnBlocks(
      n + 1,
      [&](int c) {
        // The maximum runs over all n rows, not just those of one page, because every band of rows
        // reuses the same column breaks. Column n + 1 is the constant terms.
        double widest = 0;
        for (int r = 1; r <= n; ++r) widest = std::max(widest, width(r, c));
        return widest;
      },
      kBlockWidth, 24);
  // Only a matrix that fits one block both ways goes without equation labels and a header; as soon
  // as it is split, each piece needs them to be read alone.
  const bool whole = block_starts.size() == 1 && n <= kBlockRows;
  std::set<Shade> shown;
  QString latex = QStringLiteral("{\\setlength{\\fboxsep}{1pt}\\setlength{\\arraycolsep}{4pt}\n");
  // With n = 65 the bands are rows 1–30, 31–60 and 61–65, and each band writes all its column
  // blocks before the next begins.
  for (int first_row = 1; first_row <= n; first_row += kBlockRows) {
    const int last_row = std::min(n, first_row + kBlockRows - 1);
    for (std::size_t b = 0; b < block_starts.size(); ++b) {
      const int first = block_starts[b];
      const int last = b + 1 < block_starts.size() ? block_starts[b + 1] - 1 : n + 1;
      const bool constant = last == n + 1;
      // The constant column is not a coefficient. For n = 20 and a last block starting at 15, last
      // is 21, so 6 coefficients remain and the layout is "r|*{6}{r}|r". It is 0 when the
      // constants stand alone in a block.
      const int coefficients = last - first + (constant ? 0 : 1);
      QString column_layout = whole ? QString() : QStringLiteral("r|");
      if (coefficients > 0) column_layout += QStringLiteral("*{%1}{r}").arg(coefficients);
      if (constant) column_layout += QStringLiteral("|r");
      // \width is the block's natural width, so a block is only ever shrunk to the line, never
      // enlarged; the ! keeps its proportions.
      latex += QStringLiteral(
                   "\\begin{center}\\resizebox{\\ifdim\\width>\\linewidth\\linewidth\\else\\width"
                   "\\fi}{!}{$\\left[\\begin{array}{%1}\n")
                   .arg(column_layout);
      if (!whole) {
        // The empty first entry stands above the equation labels and keeps the header aligned with
        // the rows.
        QStringList header{QString()};
        for (int c = first; c <= last; ++c) {
          header << (c > n ? QStringLiteral("b") : QStringLiteral("x_{%1}").arg(c));
        }
        latex += header.join(QStringLiteral(" & ")) + QStringLiteral(" \\\\\n\\hline\n");
      }
      for (int r = first_row; r <= last_row; ++r) {
        QStringList row;
        if (!whole) row << QStringLiteral("E_{%1}").arg(r);
        for (int c = first; c <= last; ++c) {
          // ShadeOf counts rows and columns from 0, while cell and width count from 1.
          const Shade shade = ShadeOf(step, exact, r - 1, c - 1);
          const QString math = cell(r, c);
          shown.insert(shade);
          // These two shades also get a frame and bold type, so they stand out without colour. A
          // colour box sets its content as text even inside the array, hence the inner dollar
          // signs.
          if (shade == Shade::kChanged || shade == Shade::kFailed) {
            row << QStringLiteral("\\fcolorbox[RGB]{0,0,0}{%1}{$\\mathbf{%2}$}")
                       .arg(Rgb(shade), math);
          } else if (shade != Shade::kNone) {
            row << QStringLiteral("\\colorbox[RGB]{%1}{$%2$}").arg(Rgb(shade), math);
          } else {
            row << math;
          }
        }
        latex += row.join(QStringLiteral(" & "));
        // No line break after the last row, which would add an empty one to the array.
        latex += r < last_row ? QStringLiteral(" \\\\\n") : QStringLiteral("\n");
      }
      latex += QStringLiteral("\\end{array}\\right]$}\\end{center}\n");
    }
  }
  // Closes the group opened with the two \setlength commands, so the spacing does not leak into
  // the user's document.
  latex += u'}';
  // The legend of the marks this matrix shows, in the view's order.
  QStringList legend;
  // The set sorts by enumerator value, so the order of the Shade enumerators is the order of the
  // legend.
  for (const Shade shade : shown) {
    if (shade != Shade::kNone) {
      legend << QStringLiteral("\\colorbox[RGB]{%1}{%2}").arg(Rgb(shade), ShadeLatexWords(shade));
    }
  }
  if (!whole) legend << QStringLiteral("$E_r$: equation $r$, $b$: constant terms");
  if (!legend.isEmpty()) {
    // \par comes before the closing brace so that the legend's lines also get the spacing of
    // \footnotesize.
    latex += QStringLiteral("\n{\\footnotesize\\setlength{\\fboxsep}{1pt}") +
             legend.join(QStringLiteral(" \\ ")) + QStringLiteral("\\par}\n");
  }
  return latex + u'\n';
}

// A fraction "-p/q" as -\frac{p}{q}.
QString FractionLatex(const std::string& fraction) {
  // "-3/7" becomes -\frac{3}{7}, with the sign in front of the bar; a whole number has no slash
  // and comes back unchanged.
  QString text = QString::fromStdString(fraction);
  const qsizetype slash = text.indexOf(u'/');
  if (slash < 0) return text;
  const bool negative = text.startsWith(u'-');
  const QString numerator = text.mid(negative ? 1 : 0, slash - (negative ? 1 : 0));
  return QStringLiteral("%1\\frac{%2}{%3}")
      .arg(negative ? QStringLiteral("-") : QString(), numerator, text.mid(slash + 1));
}

}  // namespace

QString MatrixLatex(const ShownStep& step, std::int64_t count, NumberFormat format,
                    const exact::ExactResults* exact) {
  if (step.Count() == 0) return {};
  // The exact results affect only the shades here; the numbers themselves come from CellText.
  QString latex = Comment(StepTitle(step, count)) + Comment(OperationText(step, format)) +
                  QStringLiteral("% 要るもの: \\usepackage{color,graphicx}\n") +
                  Caption(step, count, format);
  const bool hex = format == NumberFormat::kHex;
  // These lambdas capture by reference and are valid only during the MarkedMatrix call. Both the
  // width and the cell start from the same text, so the estimate matches what is written.
  const auto text = [&](int r, int c) { return CellText(step, r, c, format); };
  const auto cell = [&](int r, int c) {
    return hex ? QStringLiteral("\\mathtt{%1}").arg(text(r, c)) : PowerOfTen(text(r, c));
  };
  const auto width = [&](int r, int c) { return CellWidth(text(r, c), hex); };
  return latex + MarkedMatrix(step, exact, cell, width);
}

QString ExactMatrixLatex(const ShownStep& step, const exact::ExactResults& results,
                         bool fractions) {
  // Cell (1, 1) answers for the whole matrix: the lambdas below dereference ExactCell without
  // testing it, so it must have a value for every cell whenever it has one for the first.
  if (step.Count() == 0 || !ExactCell(step, results, 1, 1)) return {};
  const auto fraction = [&](int r, int c) -> std::optional<std::string> {
    if (!fractions) return std::nullopt;
    return exact::ShortFraction(*ExactCell(step, results, r, c));
  };
  const auto digits = [&](int r, int c) {
    return QString::fromStdString(exact::NumberText(*ExactCell(step, results, r, c)));
  };
  const auto cell = [&](int r, int c) {
    // Without a short fraction the cell falls back to digits, so one matrix can mix both forms;
    // width has to make the same choice.
    if (const auto short_fraction = fraction(r, c)) return FractionLatex(*short_fraction);
    return PowerOfTen(digits(r, c));
  };
  const auto width = [&](int r, int c) {
    // A fraction is as wide as the longer of its two parts.
    if (const auto short_fraction = fraction(r, c)) {
      const QString text = QString::fromStdString(*short_fraction);
      const qsizetype slash = text.indexOf(u'/');
      // Only the length of the longer part matters, not its characters: "1/128" is cut to "1/1",
      // three characters of 5 pt, giving 27 pt with the margin.
      return CellWidth(slash < 0 ? text : text.left(std::max(slash, text.size() - slash - 1)),
                       false);
    }
    return CellWidth(digits(r, c), false);
  };
  return QStringLiteral(
             "% 正確な値 (丸めなし)\n\\par\\noindent Exact values (no rounding):\\par\n") +
         MarkedMatrix(step, &results, cell, width);
}

// The body goes in unchanged, so it can be several fragments joined together. \colorbox and
// \fcolorbox come from color, \resizebox from graphicx.
QString LatexDocument(const QString& body) {
  return QStringLiteral(
             "\\documentclass{article}\n\\usepackage{color,graphicx}\n"
             "\\begin{document}\n") +
         body + QStringLiteral("\\end{document}\n");
}
