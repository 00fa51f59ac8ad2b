#pragma once

// Steps of a calculation as one self-contained HTML page, for handouts:
// every step with its operation, its change, its log lines and, on demand,
// the matrix after it with its marks. The page carries the texts of each
// step and, as data, only the entries each step changed (with the whole
// matrix at each stage's first step); a small script in the page draws a
// step's matrix when its 行列 is opened, so that even every step of N = 20
// is a few MB and opens at once. Steps are computed again stage by stage
// from the checkpoints as the page is written, so it is never held whole in
// memory.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "exact/results.h"
#include "steps/CalculationRecord.h"
#include "steps/CellMarks.h"
#include "steps/NumberFormat.h"
#include "steps/StepWalk.h"

class QIODevice;

// Every step of a calculation goes into one page up to N = 20 (8,380 steps,
// about 5 MB); beyond, a page holds one stage or one step.
inline constexpr int kHtmlLargestCount = 20;

// `progress(done, total)` is called now and then; returning false cancels.
// Returns false when cancelled or when writing fails. With `exact` (the
// exact side's results), every step also has the exact value of what it
// changed, exact zeros holding a residue are marked, and the failed step and
// the answers say what the stored system is.
bool WriteStepsHtml(SharedRecord record, StepRange range, NumberFormat format, QIODevice& out,
                    const std::function<bool(std::int64_t, std::int64_t)>& progress,
                    std::shared_ptr<const exact::ExactResults> exact = nullptr);

// The class of a matrix cell with that shade in the page ("pivotcell");
// empty for the rows' shades, which their rows carry, and for none.
QString ShadeHtmlClass(Shade shade);

// "4.8 MB", "12 KB": a file's size as the user is told it.
QString FileSizeText(std::int64_t bytes);
