#include "exact_step_texts.h"

#include "exact/fractions.h"
#include "exact/thread_caches.h"
#include "exact_system_line.h"

namespace tools {

ExactStepTexts::ExactStepTexts()
    : control_(exact::kDefaultMemoryLimit, 2),
      replay_part_(control_, 0),
      solution_part_(control_, 1) {}

ExactStepTexts::~ExactStepTexts() {
  control_.Cancel();
  if (solving_.joinable()) solving_.join();
}

void ExactStepTexts::StageBegins(int i, const solver::EquationStore& store) {
  if (i == 1) {
    stored_ = std::make_unique<solver::EquationStore>(store);
    steps_ = exact::ExactElimination::Begin(*stored_, replay_part_);
    solving_ = std::thread([this] {
      const exact::ThreadCaches caches;
      solution_ = exact::SolveExactly(*stored_, solution_part_);
    });
  }
  // Stage i (the answers after stage N), before any of its lines.
  if (steps_) steps_->ReplayNext(replay_part_);
}

std::optional<std::string> ExactStepTexts::ExactText(const solver::StepPlace& place,
                                                     std::string_view value_name) {
  if (!steps_) return std::nullopt;
  const exact::ExactElimination& steps = *steps_;
  switch (place.kind) {
    case solver::StepKind::kPair:
      if (!steps.HasPair(place.i, place.member)) return std::nullopt;
      if (value_name == "pivot") return exact::FractionText(steps.Pivot(place.i));
      pair_ = steps.Pair(place.i, place.member);
      return exact::FractionText(pair_.del);
    case solver::StepKind::kUpdate:
    case solver::StepKind::kConstant:
      if (!steps.HasPair(place.i, place.member)) return std::nullopt;
      if (!(place == cached_place_)) {
        cached_place_ = place;
        if (pair_.i != place.i || pair_.member != place.member) {
          pair_ = steps.Pair(place.i, place.member);
        }
        cached_ = steps.Update(pair_, place.kind == solver::StepKind::kUpdate ? place.k : 0);
      }
      return exact::FractionText(value_name == "before"    ? cached_.before
                                 : value_name == "product" ? cached_.product
                                                           : cached_.after);
    case solver::StepKind::kAnswer:
      if (!steps.HasAnswer(place.row)) return std::nullopt;
      return exact::FractionText(steps.Answer(place.row));
    case solver::StepKind::kReading:
      break;
  }
  return std::nullopt;
}

void ExactStepTexts::PrintSystemLine(std::FILE* out) {
  if (!steps_) return;
  // The steps' lines go out before the wait: the solution of a large system
  // can take minutes after the 64-bit calculation has stopped.
  std::fflush(out);
  if (solving_.joinable()) solving_.join();
  const std::string line = ExactSystemLine(*steps_, solution_);
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace tools
