#pragma once

// The matrix after a step as LaTeX, for the LaTeX copy: the step and its
// operation as a caption in English words (pdfLaTeX has no Japanese; the
// Japanese title and operation stand above as comments for a document set up
// with luatexja), the marks the view shows as coloured cells with their
// legend, and the matrix in `array`s with a bar before the constant column.
// A matrix too wide or too tall for a page goes on in blocks of columns and
// of rows, each with the variables and equations named, and a block that
// is still wider than the line is scaled down to it, so that the copy never
// runs past the margin. It needs pdfLaTeX with `color` and `graphicx`
// (LaTeX's own graphics bundle).

#include <QString>
#include <cstdint>

#include "exact/results.h"
#include "steps/NumberFormat.h"
#include "steps/ShownStep.h"

// The stored doubles in `format`; with `exact` (the exact side's results),
// the residues of rounding and the rounded zeros marked as the view marks
// them.
QString MatrixLatex(const ShownStep& step, std::int64_t count, NumberFormat format,
                    const exact::ExactResults* exact = nullptr);
// The exact values, where the exact side reached the step; empty otherwise.
// With `fractions`, a short fraction as \frac, as the view shows it.
QString ExactMatrixLatex(const ShownStep& step, const exact::ExactResults& results,
                         bool fractions = false);

// `body` as a whole document with the packages the copy needs.
QString LatexDocument(const QString& body);
