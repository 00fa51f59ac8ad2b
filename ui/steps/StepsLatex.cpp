/*
 * Builds the LaTeX text of one step's matrix, from the stored doubles or from the exact values.
 * Both entry points hand the same array builder two callbacks, one giving an entry's math and one
 * telling residues, so that shading and layout are decided in one place. The callbacks count
 * equations and columns from 1, with column N + 1 for the constants. A step with no matrix gives
 * an empty string.
 */
#include "steps/StepsLatex.h"

#include <QStringList>
#include <functional>

#include "exact/number_text.h"
#include "steps/ExactTexts.h"
#include "steps/StepMatrixModel.h"
#include "steps/StepTexts.h"

namespace {

// The view's shades (StepMatrixModel), as \colorbox's RGB.
constexpr const char* kPivot = "221,235,247";
constexpr const char* kMember = "252,233,217";
constexpr const char* kChanged = "255,217,102";
constexpr const char* kFailed = "244,176,176";
constexpr const char* kResidue = "217,198,242";

constexpr const char* kLegend =
    "% 印: 青 = ピボットの式、橙 = 対象の式、黄の枠 = 変わった値 (赤: 失敗した値か 0 の割る数)、"
    "紫 = 正確には 0 (丸めの残り)\n"
    "% 要るもの: \\usepackage{color}\n";

// "1.5E-18" as 1.5 \times 10^{-18}.
QString PowerOfTen(const QString& text) {
  // For "1.5E-18" e is 3, so the parts are "1.5" and "-18"; a text without an E comes back
  // unchanged.
  const qsizetype e = text.indexOf(u'E');
  if (e < 0) return text;
  return QStringLiteral("%1 \\times 10^{%2}").arg(text.left(e), text.mid(e + 1));
}

// A comment line: no line break of the text may end the comment early.
QString Comment(QString text) { return QStringLiteral("% ") + text.replace(u'\n', u' ') + u'\n'; }

// The array of an N-equation matrix, cell(row, column) giving each entry's
// math, with the step's marks and `residue` telling the residues.
QString MarkedArray(const ShownStep& step, const std::function<QString(int, int)>& cell,
                    const std::function<bool(int, int)>& residue) {
  const int n = step.Count();
  StepMatrixModel model;
  // The model serves only to find the changed cell, so the format given here does not reach the
  // output. The cell it gives counts from 0, hence r - 1 and c - 1 below.
  model.Show(&step, NumberFormat::kText);
  const auto changed = model.ChangedCell();
  const int pivot = PivotEquation(step);
  const int member = MemberEquation(step);
  // The outer brace keeps the \fboxsep setting local to this matrix.
  QString latex =
      QStringLiteral("{\\setlength{\\fboxsep}{1pt}\n\\[\n\\left[\\begin{array}{*{%1}{r}|r}\n")
          .arg(n);
  for (int r = 1; r <= n; ++r) {
    QStringList row;
    for (int c = 1; c <= n + 1; ++c) {
      const QString math = cell(r, c);
      // The first match wins: changed value, then residue, then the equation's role.
      if (changed == std::pair{r - 1, c - 1}) {
        row << QStringLiteral("\\fcolorbox[RGB]{0,0,0}{%1}{$\\mathbf{%2}$}")
                   .arg(QLatin1String(step.failure ? kFailed : kChanged), math);
      } else if (residue(r, c)) {
        row << QStringLiteral("\\colorbox[RGB]{%1}{$%2$}").arg(QLatin1String(kResidue), math);
      } else if (r == pivot || r == member) {
        row << QStringLiteral("\\colorbox[RGB]{%1}{$%2$}")
                   .arg(QLatin1String(r == pivot ? kPivot : kMember), math);
      } else {
        row << math;
      }
    }
    latex += row.join(QStringLiteral(" & "));
    latex += r < n ? QStringLiteral(" \\\\\n") : QStringLiteral("\n");
  }
  return latex + QStringLiteral("\\end{array}\\right]\n\\]}\n");
}

}  // namespace

QString MatrixLatex(const ShownStep& step, std::int64_t count, NumberFormat format,
                    const exact::ExactResults* exact) {
  if (step.Count() == 0) return {};
  QString latex = Comment(StepTitle(step, count)) + Comment(OperationText(step, format)) +
                  QString::fromUtf8(kLegend);
  const auto cell = [&](int r, int c) {
    const QString text = CellText(step, r, c, format);
    // Hex text must not go through PowerOfTen, which would take a digit E for the start of an
    // exponent.
    return format == NumberFormat::kHex ? QStringLiteral("\\mathtt{%1}").arg(text)
                                        : PowerOfTen(text);
  };
  const auto residue = [&](int r, int c) { return exact && IsResidueCell(step, *exact, r, c); };
  return latex + MarkedArray(step, cell, residue);
}

QString ExactMatrixLatex(const ShownStep& step, const exact::ExactResults& results) {
  // Entry (1, 1) stands for the whole matrix: once it has an exact value, the callback below
  // dereferences each entry without asking again.
  if (step.Count() == 0 || !ExactCell(step, results, 1, 1)) return {};
  const auto cell = [&](int r, int c) {
    return PowerOfTen(QString::fromStdString(exact::NumberText(*ExactCell(step, results, r, c))));
  };
  const auto residue = [&](int r, int c) { return IsResidueCell(step, results, r, c); };
  return QStringLiteral("% 正確な値 (丸めなし)\n") + MarkedArray(step, cell, residue);
}
