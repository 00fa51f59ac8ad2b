#pragma once

// The name solve-trace's JSON Lines give a kind of step ("during" of a
// failure, of a costly rounding).

#include "solver/steps.h"

namespace tools {

inline const char* StepKindName(solver::StepKind kind) {
  switch (kind) {
    case solver::StepKind::kReading:
      return "reading";
    case solver::StepKind::kPair:
      return "pair";
    case solver::StepKind::kUpdate:
      return "update";
    case solver::StepKind::kConstant:
      return "constant";
    case solver::StepKind::kAnswer:
      return "answer";
  }
  return "";
}

}  // namespace tools
