#pragma once

// solve-trace --steps --exact: the exact counterparts of the steps' values,
// and after the last step one line with what the stored system itself is:
//
//   {"kind":"exact","solution":["P/Q",...] or null,"rank":R,"condition":C or null,
//    "zero_divisor":{"during":"pair","i":I,"member":M} or {"during":"answer","row":R} or null}
//
// zero_divisor is where this method, carried out exactly, divides by 0.
// The exact calculation runs once the store has been read (as stage 1
// begins), on the stored doubles, within the usual memory bound; past it,
// values it did not reach are null, and so are the solution, rank and
// condition when the solution could not be completed. Nothing is added when
// nothing was read (a count of 0 or less, or a reading failure).

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "exact/elimination.h"
#include "exact/solution.h"
#include "solver/steps.h"
#include "step_lines.h"

namespace tools {

class ExactStepTexts final : public solver::StepSink, public ExactTexts {
 public:
  void StageBegins(int i, const solver::EquationStore& store) override;
  std::optional<std::string> ExactText(const solver::StepPlace& place,
                                       std::string_view value_name) override;

  // The line of kind "exact", when the store was read.
  void PrintSystemLine(std::FILE* out) const;

 private:
  struct Results {
    exact::ExactElimination steps;
    exact::ExactSolution solution;
  };
  std::unique_ptr<Results> results_;
  // The update or constant whose three values are being asked for.
  solver::StepPlace cached_place_;
  exact::ExactUpdate cached_;
};

}  // namespace tools
