#pragma once

// The matrix after a step as LaTeX, for the LaTeX copy: an `array` with a
// bar before the constant column (any N up to 99, where amsmath's matrices
// stop at 10 columns), with the marks the view shows as coloured cells, and
// with the step and its operation as comments above it, so that it compiles
// with plain pdfLaTeX and the `color` package of LaTeX's own graphics bundle
// (no Japanese TeX setup needed; a Japanese setup can turn the comments into
// a caption).

#include <QString>
#include <cstdint>

#include "exact/results.h"
#include "steps/NumberFormat.h"
#include "steps/ShownStep.h"

// The stored doubles in `format`; with `exact` (the exact side's results),
// the residues of rounding marked as the view marks them.
QString MatrixLatex(const ShownStep& step, std::int64_t count, NumberFormat format,
                    const exact::ExactResults* exact = nullptr);
// The exact values, where the exact side reached the step; empty otherwise.
// Residues of rounding (exactly 0, held as something else) are marked.
QString ExactMatrixLatex(const ShownStep& step, const exact::ExactResults& results);
