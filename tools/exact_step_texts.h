#pragma once

// solve-trace --steps --exact: the exact counterparts of the steps' values,
// and after the last step one line with what the stored system itself is:
//
//   {"kind":"exact","solution":["P/Q",...] | null | "unknown","rank":R | "unknown",
//    "condition":C | null | "unknown",
//    "zero_divisor":{"during":"pair","i":I,"member":M} | {"during":"answer","row":R}
//                   | null | "unknown"}
//
// null says there is none: no unique solution, a singular matrix, no exact
// zero divisor anywhere in this method. "unknown" says the exact side could
// not tell: the solution passed the memory bound, or the exact replay
// stopped (at the memory bound, or where the 64-bit calculation stopped)
// before it could find or rule out a zero divisor.
//
// The exact replay follows the 64-bit calculation stage by stage, each
// stage replayed as the 64-bit one begins it, so the lines come as the
// calculation goes and no exact work is done past where it stopped. The
// exact solution, which only the last line needs, is found beside it on a
// thread of its own from the stored doubles; both share the usual memory
// bound. Nothing is added when nothing was read (a count of 0 or less, or a
// reading failure).

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "exact/elimination.h"
#include "exact/run_control.h"
#include "exact/solution.h"
#include "solver/equations.h"
#include "solver/steps.h"
#include "step_lines.h"

namespace tools {

class ExactStepTexts final : public solver::StepSink, public ExactTexts {
 public:
  ExactStepTexts();
  // Stops a solution still being found.
  ~ExactStepTexts() override;
  ExactStepTexts(const ExactStepTexts&) = delete;
  ExactStepTexts& operator=(const ExactStepTexts&) = delete;

  void StageBegins(int i, const solver::EquationStore& store) override;
  std::optional<std::string> ExactText(const solver::StepPlace& place,
                                       std::string_view value_name) override;

  // The line of kind "exact", when the store was read; waits for the solution.
  void PrintSystemLine(std::FILE* out);

 private:
  exact::RunControl control_;
  exact::RunControl replay_part_;
  exact::RunControl solution_part_;
  std::unique_ptr<solver::EquationStore> stored_;
  std::optional<exact::ExactElimination> steps_;
  exact::ExactSolution solution_;
  std::thread solving_;
  // The pair under way, and the update or constant whose three values are
  // being asked for.
  exact::ExactPair pair_;
  solver::StepPlace cached_place_;
  exact::ExactUpdate cached_;
};

}  // namespace tools
