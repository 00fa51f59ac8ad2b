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
  kMethod,  // past what the condition number explains, from no nearby system
  kBoth,    // the same, in an ill-conditioned system
};

// Who lost the digits, from the fewest correct digits of this method's
// answers, its backward error and the condition number: an answer that
// solves a system within a few units of roundoff per unknown is all a
// stable method can give, and so is one that keeps the digits the condition
// number's estimate promises (this method's backward error also counts the
// growth its scaling of equations brings); what such answers lost, the
// system lost. Past the estimate and from no nearby system, the loss is the
// method's, and the system's too where even a stable method would have lost
// digits. The steps view's verdict and its diagnosis both say this call.
DigitsLostBy WhoLostTheDigits(int fewest_correct_digits, double backward_error, double condition,
                              int n);

}  // namespace exact
