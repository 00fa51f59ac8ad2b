#pragma once

// solve-trace --attribution: listens to the calculation for the stored
// system and, once it has ended, writes where its answers' digits went
// (answer_fields.h), the exact replay and the reverse pass run here.

#include <cstdio>
#include <memory>

#include "solver/equations.h"
#include "solver/steps.h"

namespace tools {

class AttributionOutput final : public solver::StepSink {
 public:
  void StageBegins(int i, const solver::EquationStore& store) override;
  // Nothing when nothing was read (a count of 0 or less, a reading failure).
  void Print(std::FILE* out) const;

 private:
  std::unique_ptr<solver::EquationStore> stored_;
};

}  // namespace tools
