/*
 * Supplies exact counterparts for the values in the steps' lines, and the closing line about the
 * stored system. When stage 1 begins, the system is copied and a second thread starts solving it
 * exactly; if the output asks for a replay, the calling thread carries out each stage exactly
 * before that stage's lines. AppendExact looks values up in the replay, and PrintSystemLine waits
 * for the thread and writes its result. Failures caught on either side are kept as text and
 * reported at the end, so the steps' lines still come out, with null where a value is missing.
 */
#include "exact_step_texts.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <new>

#include "exact/error_measures.h"
#include "exact/fractions.h"
#include "exact_system_line.h"

namespace tools {

namespace {

// Rethrowing is the way to the type behind an exception_ptr. bad_alloc is caught before
// std::exception, its base, or its own wording would never be reached.
std::string WhatWasThrown(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(std::move(thrown));
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "an unknown failure";
  }
}

void AppendUlps(std::string& line, double ulps) {
  if (std::isinf(ulps)) {
    line += ulps > 0 ? "\"inf\"" : "\"-inf\"";
    return;
  }
  // to_chars is locale-independent, unlike printf after setlocale.
  char text[32];
  // The shortest text that reads back as the same double takes at most 24 characters, so 32
  // suffice. to_chars writes no zero byte, hence the append up to written.ptr.
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, ulps);
  line.append(text, written.ptr);
}

}  // namespace

ExactStepTexts::ExactStepTexts(ExactOutput output, ProgressLine& progress)
    : output_(output),
      progress_(progress),
      control_(exact::kDefaultMemoryLimit, 2),
      replay_part_(control_, 0),
      solution_part_(control_, 1) {}

// The thread uses this object's members, so it has to end before they go; destroying a std::thread
// that is still joinable would also terminate the program.
ExactStepTexts::~ExactStepTexts() {
  control_.Cancel();
  if (solving_.joinable()) solving_.join();
}

void ExactStepTexts::StageBegins(int i, const solver::EquationStore& store) {
  if (i == 1) {
    // A copy, because the thread reads it while the calculation goes on.
    stored_ = std::make_unique<solver::EquationStore>(store);
    const exact::SolutionParts parts = output_ == ExactOutput::kSolution
                                           ? exact::SolutionParts::kSolutionAndRanks
                                           : exact::SolutionParts::kWithCondition;
    // Nothing it throws leaves its thread: the solution is then unknown.
    solving_ = std::thread([this, parts] {
      try {
        solution_ = exact::SolveExactly(*stored_, solution_part_, parts);
      } catch (...) {
        solution_ = exact::ExactSolution{};
        solution_.end = exact::SolutionEnd::kFailed;
        solution_failure_ = WhatWasThrown(std::current_exception());
      }
      exact::FreeSolverCaches();
      // Set last, and after a failure too: the progress loop in PrintSystemLine runs until it is
      // true.
      solved_ = true;
    });
    if (Replays()) steps_ = exact::ExactElimination::Begin(*stored_, replay_part_);
  }
  if (!steps_ || !replay_failure_.empty()) return;
  if (i <= stored_->VarCount) {
    progress_.Show("solve-trace: exact stage " + std::to_string(i) + " of " +
                   std::to_string(stored_->VarCount));
  }
  // Stage i (the answers after stage N), before any of its lines.
  try {
    steps_->ReplayNext(replay_part_);
  } catch (...) {
    // The stages replayed before stay; the rest are null.
    replay_failure_ = WhatWasThrown(std::current_exception());
  }
}

// The pointer leads into a member or into steps_, and a later call may overwrite what it points
// to, so use it at once. Null means no replay, a place the replay has not reached, or a reading.
const mpq_class* ExactStepTexts::ExactValue(const solver::StepPlace& place,
                                            std::string_view value_name) {
  if (!steps_) return nullptr;
  const exact::ExactElimination& steps = *steps_;
  switch (place.kind) {
    case solver::StepKind::kPair:
      if (!steps.HasPair(place.i, place.member)) return nullptr;
      if (value_name == "pivot") {
        single_ = steps.Pivot(place.i);
        return &single_;
      }
      pair_ = steps.Pair(place.i, place.member);
      return &pair_.del;
    case solver::StepKind::kUpdate:
    case solver::StepKind::kConstant:
      if (!steps.HasPair(place.i, place.member)) return nullptr;
      if (!(place == cached_place_)) {
        cached_place_ = place;
        TakePair(place);
        cached_ = steps.Update(pair_, place.kind == solver::StepKind::kUpdate ? place.k : 0);
      }
      return value_name == "before"    ? &cached_.before
             : value_name == "product" ? &cached_.product
                                       : &cached_.after;
    case solver::StepKind::kAnswer:
      if (!steps.HasAnswer(place.row)) return nullptr;
      return &steps.Answer(place.row);
    case solver::StepKind::kReading:
      break;
  }
  return nullptr;
}

// The updates of one pair differ only in k, so they share it; it is worked out again just when i
// or member changes.
void ExactStepTexts::TakePair(const solver::StepPlace& place) {
  if (pair_.i != place.i || pair_.member != place.member) {
    pair_ = steps_->Pair(place.i, place.member);
  }
}

// Shares cached_place_ with ExactValue but fills another cache. That works because output_ sends
// updates either here (ulps) or there (fractions); mixing the two would find the place cached and
// the value stale.
const exact::Unreduced* ExactStepTexts::UnreducedValue(const solver::StepPlace& place,
                                                       std::string_view value_name) {
  if (!steps_ || !steps_->HasPair(place.i, place.member)) return nullptr;
  if (!(place == cached_place_)) {
    cached_place_ = place;
    TakePair(place);
    cached_unreduced_ =
        steps_->UpdateUnreduced(pair_, place.kind == solver::StepKind::kUpdate ? place.k : 0);
  }
  return value_name == "before"    ? &cached_unreduced_.before
         : value_name == "product" ? &cached_unreduced_.product
                                   : &cached_unreduced_.after;
}

void ExactStepTexts::AppendExact(std::string& line, const solver::StepPlace& place,
                                 std::string_view value_name, runtime::Extended held) {
  const bool update =
      place.kind == solver::StepKind::kUpdate || place.kind == solver::StepKind::kConstant;
  if (output_ == ExactOutput::kUlps) {
    // With the key written, every path below has to append a value, null at the least, or the line
    // is no longer JSON.
    line += ",\"ulps\":";
    try {
      // An update's values unreduced: its distance needs no fraction.
      const exact::Unreduced* unreduced = update ? UnreducedValue(place, value_name) : nullptr;
      const mpq_class* exact = update ? nullptr : ExactValue(place, value_name);
      if (unreduced) {
        AppendUlps(line, exact::UlpDistance(exact::FromExtended(held), unreduced->numerator,
                                            unreduced->denominator));
        return;
      }
      if (exact) {
        AppendUlps(line, exact::UlpDistance(exact::FromExtended(held), *exact));
        return;
      }
    } catch (...) {
      // The first failure is the one reported; recording it also stops StageBegins from replaying
      // further stages.
      if (replay_failure_.empty()) replay_failure_ = WhatWasThrown(std::current_exception());
    }
    line += "null";
    return;
  }
  const mpq_class* exact = nullptr;
  try {
    exact = ExactValue(place, value_name);
  } catch (...) {
    if (replay_failure_.empty()) replay_failure_ = WhatWasThrown(std::current_exception());
  }
  line += ",\"exact\":";
  line += exact ? '"' + exact::FractionText(*exact) + '"' : std::string("null");
}

void ExactStepTexts::PrintSystemLine(std::FILE* out) {
  if (!stored_) return;
  // The steps' lines go out before the wait: the solution of a large system
  // can take minutes after the 64-bit calculation has stopped.
  std::fflush(out);
  while (progress_.Shown() && !solved_.load()) {
    const int percent = static_cast<int>(solution_part_.Progress() * 100);
    progress_.Show("solve-trace: exact solution " + std::to_string(percent) + "%");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  // solution_ and solution_failure_ belong to the thread until this join, so nothing may read them
  // earlier. Without a progress display the whole wait happens here.
  if (solving_.joinable()) solving_.join();
  progress_.Clear();
  const std::string line = steps_ ? ExactSystemLine(*steps_, solution_)
                                  : ExactSolutionLine(solution_, output_ == ExactOutput::kSystem);
  std::fwrite(line.data(), 1, line.size(), out);
  for (const std::string* failure : {&replay_failure_, &solution_failure_}) {
    if (failure->empty()) continue;
    std::fprintf(stderr, "solve-trace: the exact %s stopped early: %s\n",
                 failure == &replay_failure_ ? "replay" : "solution", failure->c_str());
  }
}

}  // namespace tools
