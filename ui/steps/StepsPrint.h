#pragma once

// Steps of a calculation on paper, or in a PDF through the print dialog:
// each step's title, operation, change, log lines, failure and exact values,
// then the matrix after it with the view's marks. A matrix wider than the
// page goes on in blocks of columns (each with the equations' headers), one
// taller than the page on the next page (with the variables' headers again).
// Steps are computed again stage by stage as they are printed.

#include <cstdint>
#include <functional>
#include <memory>

#include "exact/results.h"
#include "steps/CalculationRecord.h"
#include "steps/NumberFormat.h"
#include "steps/StepWalk.h"

class QPagedPaintDevice;

// `progress(done, total)` is called now and then; returning false cancels.
// Returns false when cancelled or when the device cannot be painted on.
bool PrintSteps(SharedRecord record, StepRange range, NumberFormat format,
                QPagedPaintDevice& device,
                const std::function<bool(std::int64_t, std::int64_t)>& progress,
                std::shared_ptr<const exact::ExactResults> exact = nullptr);
