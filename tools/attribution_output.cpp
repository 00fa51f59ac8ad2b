/*
 * Keeps a copy of the system as stage 1 finds it; once the calculation has ended, Print replays
 * that copy exactly, attributes the roundings to the answers and writes the resulting lines.
 */
#include "attribution_output.h"

#include <string>

#include "answer_fields.h"
#include "exact/elimination.h"
#include "exact/rounding_attribution.h"
#include "exact/run_control.h"

namespace tools {

void AttributionOutput::StageBegins(int i, const solver::EquationStore& store) {
  if (i == 1) stored_ = std::make_unique<solver::EquationStore>(store);
}

void AttributionOutput::Print(std::FILE* out) const {
  if (!stored_) return;
  exact::RunControl control;
  const exact::ExactElimination steps = exact::ExactElimination::Replay(*stored_, control);
  const std::string lines = AttributionLines(exact::AttributeRoundings(*stored_, steps, control));
  std::fwrite(lines.data(), 1, lines.size(), out);
}

}  // namespace tools
