#pragma once

// Why an answer is wrong, in the figures a course on the subject uses: the
// textbook's elimination with exchanges beside this method, each method's
// correct digits, residual, backward error and growth, and where this
// method's roundings cost the digits. Everything but the comparison with
// the exact solution needs only the stored doubles and the exact replay, so
// it is found beside the solution and completed once that is known.

#include <optional>
#include <vector>

#include "exact/answer_checks.h"
#include "exact/elimination.h"
#include "exact/rounding_attribution.h"
#include "exact/run_control.h"
#include "exact/solution.h"
#include "exact/textbook_elimination.h"
#include "solver/equations.h"

namespace exact {

struct AnswerDiagnosis {
  // This method's 64-bit run and where its digits went.
  RoundingAttribution method;
  std::optional<double> method_growth;
  // Of each method's answers, when it gave all of them and the solution
  // is complete.
  std::optional<AnswerChecks> method_checks;
  TextbookRun textbook;
  std::optional<AnswerChecks> textbook_checks;
};

// The part that needs no exact solution.
AnswerDiagnosis DiagnoseAnswers(const solver::EquationStore& stored, const ExactElimination& steps,
                                RunControl& control);
// Completes it with the residuals, backward errors and correct digits.
void CheckAgainstSolution(AnswerDiagnosis& diagnosis, const solver::EquationStore& stored,
                          const ExactSolution& solution);

enum class DigitsLostBy {
  kNone,    // every answer has its 15 digits, or 14 from a nearby system
  kSystem,  // a backward-stable result: the condition number explains the loss
  kMethod,  // the answers solve no nearby system, and the system is not to blame
  kBoth,    // no nearby system, and ill-conditioned as well
};

// Who lost the digits, from the fewest correct digits of this method's
// answers, its backward error and the condition number: an answer that
// solves a system within a few units of roundoff per unknown is all a
// stable method can give, so what it lost the system lost; an answer that
// does not is the method's doing, and the system's too where even a
// stable method would have lost digits.
DigitsLostBy WhoLostTheDigits(int fewest_correct_digits, double backward_error, double condition,
                              int n);

}  // namespace exact
