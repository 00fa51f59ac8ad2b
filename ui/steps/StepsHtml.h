#pragma once

// The whole calculation's steps as one self-contained HTML page, for
// handouts: every step with its operation, its change, its log lines and the
// matrix after it with its marks. Steps are computed again stage by stage
// from the checkpoints as the page is written, so it is never held whole in
// memory.

#include <cstdint>
#include <functional>

#include "exact/worker.h"
#include "steps/CalculationRecord.h"
#include "steps/NumberFormat.h"

class QIODevice;

// Up to N = 20 a page stays below about 100 MB; beyond, it would be
// gigabytes.
inline constexpr int kHtmlLargestCount = 20;

// `progress(done, total)` is called now and then; returning false cancels.
// Returns false when cancelled or when writing fails. With `exact` (the
// exact side's results), every step also has the exact value of what it
// changed, exact zeros holding a residue are marked, and the failed step and
// the answers say what the stored system is.
bool WriteStepsHtml(const CalculationRecord& record, NumberFormat format, QIODevice& out,
                    const std::function<bool(std::int64_t, std::int64_t)>& progress,
                    const exact::ExactResults* exact = nullptr);
