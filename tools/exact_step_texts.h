#pragma once

// solve-trace's exact side. With --steps --exact: the exact counterparts of
// the steps' values (their fractions, or with --exact=ulps their distance
// in ulps), and after the last step one line with what the stored system
// itself is:
//
//   {"kind":"exact","solution":["P/Q",...] | null | "unknown","rank":R | "unknown",
//    "condition":C | null | "unknown",
//    "zero_divisor":{"during":"pair","i":I,"member":M} | {"during":"answer","row":R}
//                   | null | "unknown"}
//
// null says there is none: no unique solution, a singular matrix, no exact
// zero divisor anywhere in this method. "unknown" says the exact side could
// not tell: the solution passed the memory bound or failed, or the exact
// replay stopped (at the memory bound, or where the 64-bit calculation
// stopped) before it could find or rule out a zero divisor. With
// --exact=system that line alone, without "zero_divisor" (no step is
// replayed); with --exact=solution without "condition" too.
//
// The exact replay follows the 64-bit calculation stage by stage, each
// stage replayed as the 64-bit one begins it, so the lines come as the
// calculation goes and no exact work is done past where it stopped. The
// exact solution, which only the last line needs, is found beside it on a
// thread of its own from the stored doubles; both share the usual memory
// bound. Nothing is added when nothing was read (a count of 0 or less, or a
// reading failure).

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "command_line.h"
#include "exact/elimination.h"
#include "exact/run_control.h"
#include "exact/solution.h"
#include "progress_line.h"
#include "solver/equations.h"
#include "solver/steps.h"
#include "step_lines.h"

namespace tools {

class ExactStepTexts final : public solver::StepSink, public ExactTexts {
 public:
  // `progress` (which outlives this) hears how far the exact side has gone.
  ExactStepTexts(ExactOutput output, ProgressLine& progress);
  // Stops a solution still being found.
  ~ExactStepTexts() override;
  ExactStepTexts(const ExactStepTexts&) = delete;
  ExactStepTexts& operator=(const ExactStepTexts&) = delete;

  void StageBegins(int i, const solver::EquationStore& store) override;
  void AppendExact(std::string& line, const solver::StepPlace& place, std::string_view value_name,
                   runtime::Extended held) override;

  // The line of kind "exact", when the store was read; waits for the
  // solution. What ended the exact side early goes to standard error.
  void PrintSystemLine(std::FILE* out);

 private:
  // The exact value of the step's field; nothing where the replay did not reach it.
  const mpq_class* ExactValue(const solver::StepPlace& place, std::string_view value_name);
  // The same of an update or constant in any terms, for its distance in ulps.
  const exact::Unreduced* UnreducedValue(const solver::StepPlace& place,
                                         std::string_view value_name);
  // The pair of the step, formed once for all its values.
  void TakePair(const solver::StepPlace& place);
  bool Replays() const {
    return output_ == ExactOutput::kFractions || output_ == ExactOutput::kUlps;
  }

  const ExactOutput output_;
  ProgressLine& progress_;
  exact::RunControl control_;
  exact::RunControl replay_part_;
  exact::RunControl solution_part_;
  std::unique_ptr<solver::EquationStore> stored_;
  std::optional<exact::ExactElimination> steps_;
  // What the replay threw, after which it replays no more.
  std::string replay_failure_;
  exact::ExactSolution solution_;
  std::string solution_failure_;
  std::atomic<bool> solved_{false};
  std::thread solving_;
  // The pair under way, and the update or constant whose three values are
  // being asked for; the pivot or del or answer last formed.
  exact::ExactPair pair_;
  solver::StepPlace cached_place_;
  exact::ExactUpdate cached_;
  // The same for --exact=ulps, in any terms.
  exact::UnreducedUpdate cached_unreduced_;
  mpq_class single_;
};

}  // namespace tools
