// Why an answer is wrong, each figure against a computation of its own: by
// hand for the small systems, by straightforward elimination in fractions
// (with the roundings written out on the fractions) for the rest.

#include "exact/answer_diagnosis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "exact/elimination.h"
#include "exact/error_measures.h"
#include "exact/fractions.h"
#include "exact/solution.h"
#include "exact/slot.h"
#include "exact/worker.h"
#include "random_system.h"
#include "runtime/conversions.h"
#include "solver/equations.h"
#include "stored_system.h"

namespace {

using exact::FromDouble;

std::size_t Slot(int i) { return static_cast<std::size_t>(i - 1); }

struct Diagnosed {
  solver::EquationStore stored;
  exact::ExactElimination steps;
  exact::ExactSolution solution;
  exact::AnswerDiagnosis diagnosis;
};

Diagnosed Diagnose(const solver::EquationStore& stored) {
  Diagnosed d{.stored = stored, .steps = {}, .solution = {}, .diagnosis = {}};
  exact::RunControl control;
  d.steps = exact::ExactElimination::Replay(d.stored, control);
  d.solution = exact::SolveExactly(d.stored, control);
  d.diagnosis = exact::DiagnoseAnswers(d.stored, d.steps, control);
  exact::CheckAgainstSolution(d.diagnosis, d.stored, d.solution);
  return d;
}

Diagnosed Diagnose(const char* input) {
  const auto stored = testing_support::StoredSystemOf(input);
  EXPECT_TRUE(stored) << input;
  return Diagnose(stored ? *stored : solver::EquationStore{});
}

// The nearest value of `bits` significant bits, a tie to the even one.
mpq_class Round(const mpq_class& value, int bits) {
  if (sgn(value) == 0) return value;
  mpq_class magnitude = abs(value);
  long exponent = 0;
  while (magnitude >= 2) {
    magnitude /= 2;
    ++exponent;
  }
  while (magnitude < 1) {
    magnitude *= 2;
    --exponent;
  }
  mpq_class scaled = magnitude;
  for (int b = 1; b < bits; ++b) scaled *= 2;
  mpq_class rounded(exact::NearestInteger(scaled));
  for (int b = 1; b < bits; ++b) rounded /= 2;
  for (; exponent > 0; --exponent) rounded *= 2;
  for (; exponent < 0; ++exponent) rounded /= 2;
  return sgn(value) < 0 ? mpq_class(-rounded) : rounded;
}

// What the program stores of an intermediate result (normal doubles only).
mpq_class Stored(const mpq_class& value) { return Round(Round(value, 64), 53); }

// The textbook's elimination with exchanges and back substitution, every
// intermediate rounded to 64 bits and stored to 53, in fractions.
std::vector<mpq_class> TextbookInFractions(const solver::EquationStore& s) {
  const int n = s.VarCount;
  std::vector<std::vector<mpq_class>> a(Slot(n + 1), std::vector<mpq_class>(Slot(n + 2)));
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) a[Slot(r)][Slot(c)] = FromDouble(s.keisuu[c][r]);
    a[Slot(r)][Slot(n + 1)] = FromDouble(s.oya[r]);
  }
  for (int k = 1; k <= n; ++k) {
    int best = k;
    for (int r = k + 1; r <= n; ++r) {
      if (abs(a[Slot(r)][Slot(k)]) > abs(a[Slot(best)][Slot(k)])) best = r;
    }
    std::swap(a[Slot(k)], a[Slot(best)]);
    for (int r = k + 1; r <= n; ++r) {
      const mpq_class l = Stored(a[Slot(r)][Slot(k)] / a[Slot(k)][Slot(k)]);
      for (int c = k + 1; c <= n + 1; ++c) {
        a[Slot(r)][Slot(c)] = Stored(a[Slot(r)][Slot(c)] - Round(l * a[Slot(k)][Slot(c)], 64));
      }
    }
  }
  std::vector<mpq_class> x(Slot(n + 1));
  for (int k = n; k >= 1; --k) {
    mpq_class sum = a[Slot(k)][Slot(n + 1)];
    for (int c = k + 1; c <= n; ++c)
      sum = Stored(sum - Round(a[Slot(k)][Slot(c)] * x[Slot(c)], 64));
    x[Slot(k)] = Stored(sum / a[Slot(k)][Slot(k)]);
  }
  return x;
}

// This program's method in fractions with no rounding at all, except that
// the value stored at `place` is moved by `shift`: so the change of the
// answers is what that one rounding does, to every order.
std::vector<mpq_class> MethodWithOneShift(const solver::EquationStore& s,
                                          const solver::StepPlace& place, const mpq_class& shift) {
  const int n = s.VarCount;
  std::vector<std::vector<mpq_class>> k(Slot(n + 2), std::vector<mpq_class>(Slot(n + 2)));
  for (int r = 1; r <= n; ++r) {
    k[0][Slot(r + 1)] = FromDouble(s.oya[r]);
    for (int c = 1; c <= n; ++c) k[Slot(c + 1)][Slot(r + 1)] = FromDouble(s.keisuu[c][r]);
  }
  const auto at = [&](int c, int r) -> mpq_class& { return k[Slot(c + 1)][Slot(r + 1)]; };
  const auto moved = [&](const solver::StepPlace& here, const mpq_class& value) {
    return here == place ? mpq_class(value + shift) : value;
  };
  for (int i = 1; i <= n; ++i) {
    const mpq_class pivot = at(i, i);
    for (int m = 1; m <= n; ++m) {
      if (m == i) continue;
      const mpq_class del = moved({.kind = solver::StepKind::kPair, .i = i, .member = m},
                                  sgn(pivot) == 0 ? mpq_class(0) : mpq_class(pivot / at(i, m)));
      for (int c = 1; c <= n; ++c) {
        at(c, m) = moved({.kind = solver::StepKind::kUpdate, .i = i, .member = m, .k = c},
                         at(c, i) - del * at(c, m));
      }
      at(0, m) = moved({.kind = solver::StepKind::kConstant, .i = i, .member = m},
                       at(0, i) - del * at(0, m));
    }
  }
  std::vector<mpq_class> x;
  for (int r = 1; r <= n; ++r) {
    x.push_back(moved({.kind = solver::StepKind::kAnswer, .row = r}, at(0, r) / at(r, r)));
  }
  return x;
}

// The first input: well-conditioned (condition number 4), yet without
// exchanges the divisor 1e-20 leaves x1 nothing.
constexpr const char* kTinyPivot = "2\n1\t1e-20\t1\n2\t1\t1\n";

TEST(AnswerDiagnosis, TinyPivotWithoutExchangesAgainstTheHandCalculation) {
  const Diagnosed d = Diagnose(kTinyPivot);
  const exact::AnswerDiagnosis& why = d.diagnosis;
  // This method: stage 1 stores 1 - 1e-20 and 1 - 2e-20 as 1, so stage 2
  // leaves x1 = 0 / -1e-20.
  ASSERT_EQ(why.method.end, exact::AttributionEnd::kComplete);
  EXPECT_EQ(why.method.answers, (std::vector<double>{0.0, 1.0}));
  ASSERT_TRUE(why.method_checks);
  EXPECT_EQ(why.method_checks->correct_digits, (std::vector<int>{0, 15}));
  // b - A x^ = (1 - 1, 2 - 1); ||A|| = 2, ||x^|| = 1, ||b|| = 2.
  EXPECT_EQ(why.method_checks->residual, (std::vector<mpq_class>{0, 1}));
  EXPECT_EQ(why.method_checks->backward_error, 0.25);
  // Its entries never grow: every one stays within 1.
  EXPECT_EQ(why.method_growth, 1.0);

  // The textbook's: equation 2 first, then x2 = 1, x1 = 2 - 1.
  ASSERT_EQ(why.textbook.end, exact::TextbookEnd::kComplete);
  EXPECT_EQ(why.textbook.pivot_equations, (std::vector<int>{2, 1}));
  EXPECT_EQ(why.textbook.answers, (std::vector<double>{1.0, 1.0}));
  ASSERT_TRUE(why.textbook_checks);
  EXPECT_EQ(why.textbook_checks->correct_digits, (std::vector<int>{15, 15}));
  const mpq_class tiny = FromDouble(1e-20);
  EXPECT_EQ(why.textbook_checks->residual, (std::vector<mpq_class>{-tiny, 0}));
  EXPECT_EQ(why.textbook_checks->backward_error, exact::ToDouble(tiny / 4));
  EXPECT_LT(why.textbook_checks->backward_error, 0x1p-53);
  EXPECT_EQ(why.textbook.growth, 1.0);
  EXPECT_EQ(exact::WhoLostTheDigits(0, why.method_checks->backward_error, *d.solution.condition, 2),
            exact::DigitsLostBy::kMethod);
}

TEST(AnswerDiagnosis, TinyPivotNamesTheRoundingsOfStageOne) {
  const Diagnosed d = Diagnose(kTinyPivot);
  const exact::AnswerAttribution& x1 = d.diagnosis.method.per_answer.at(0);
  // x1 = (b2' - del) / (-del 1e-20) with del = a22' at stage 2: b2' = 1 - 2e-20
  // stored as 1 moves x1 by -1e20 x 2e-20, a22' = 1 - 1e-20 stored as 1 by
  // +1e20 x 1e-20; together the whole error, -1.
  ASSERT_TRUE(x1.true_error);
  EXPECT_NEAR(*x1.true_error, -1.0, 1e-15);
  EXPECT_NEAR(x1.first_order, -1.0, 1e-6);
  EXPECT_FALSE(x1.beyond_first_order);
  ASSERT_GE(x1.costliest.size(), 2u);
  EXPECT_EQ(x1.costliest[0].place,
            (solver::StepPlace{.kind = solver::StepKind::kConstant, .i = 1, .member = 2}));
  EXPECT_NEAR(x1.costliest[0].local_error, 2e-20, 1e-30);
  EXPECT_NEAR(x1.costliest[0].effect, -2.0, 1e-6);
  // Within first order there is no divisor to blame.
  EXPECT_FALSE(d.diagnosis.method.changed_divisor);
  EXPECT_EQ(x1.costliest[1].place,
            (solver::StepPlace{.kind = solver::StepKind::kUpdate, .i = 1, .member = 2, .k = 2}));
  EXPECT_NEAR(x1.costliest[1].effect, 1.0, 1e-6);
  // What stage 2 leaves to divide: 1 - 1 = 0 exactly from the rounded
  // operands, where exactly (1 - 2e-20) - (1 - 1e-20) = -1e-20 remains.
  EXPECT_EQ(x1.dividend, 0.0);
  EXPECT_EQ(x1.divisor, -1e-20);
  ASSERT_TRUE(x1.exact_dividend && x1.exact_divisor);
  EXPECT_NEAR(*x1.exact_dividend, -1e-20, 1e-35);
  EXPECT_NEAR(*x1.exact_divisor, -1e-20, 1e-35);
  // All of it entered at stage 1; stage 2 subtracts exactly.
  EXPECT_NEAR(x1.stage_effects[0], -1.0, 1e-6);
  EXPECT_EQ(x1.stage_effects[1], 0.0);
}

struct KnownCase {
  const char* name;
  const char* input;
};

class AgainstFractions : public testing::TestWithParam<KnownCase> {};

// The textbook's answers, digit for digit, as the same roundings written
// out on fractions give them.
TEST_P(AgainstFractions, TextbookAnswersAreThoseOfItsRoundingsInFractions) {
  const Diagnosed d = Diagnose(GetParam().input);
  ASSERT_EQ(d.diagnosis.textbook.end, exact::TextbookEnd::kComplete);
  const std::vector<mpq_class> expected = TextbookInFractions(d.stored);
  for (int r = 1; r <= d.stored.VarCount; ++r) {
    EXPECT_EQ(FromDouble(d.diagnosis.textbook.answers[Slot(r)]), expected[Slot(r)]) << r;
  }
}

// Each costliest rounding's first-order effect against the change that
// rounding alone makes to the exact method's answers: they differ by
// second-order terms only.
TEST_P(AgainstFractions, EachCostAgreesWithItsRoundingAloneInFractions) {
  const Diagnosed d = Diagnose(GetParam().input);
  ASSERT_EQ(d.diagnosis.method.end, exact::AttributionEnd::kComplete);
  const std::vector<mpq_class> none = MethodWithOneShift(d.stored, {}, 0);
  for (int j = 1; j <= d.stored.VarCount; ++j) {
    const exact::AnswerAttribution& answer = d.diagnosis.method.per_answer[Slot(j)];
    ASSERT_FALSE(answer.costliest.empty());
    for (const exact::RoundingCost& cost : answer.costliest) {
      const std::vector<mpq_class> shifted =
          MethodWithOneShift(d.stored, cost.place, FromDouble(cost.local_error));
      const double alone = exact::ToDouble(shifted[Slot(j)] - none[Slot(j)]);
      EXPECT_NEAR(cost.effect, alone, 1e-6 * std::fabs(alone) + 1e-300)
          << "answer " << j << " step " << static_cast<int>(cost.place.kind) << " " << cost.place.i
          << " " << cost.place.member << " " << cost.place.k;
    }
    ASSERT_TRUE(answer.true_error);
    EXPECT_FALSE(answer.beyond_first_order) << answer.first_order << " " << *answer.true_error;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AgainstFractions,
                         testing::Values(KnownCase{"sample", "2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n"},
                                         KnownCase{"random_4",
                                                   "4\n-80.9\t66.43\t-49.19\t21.1\t98.9\n"
                                                   "60.13\t8.75\t0.41\t73.5\t-6.95\n"
                                                   "80.73\t77.57\t12.0\t-53.3\t-34.6\n"
                                                   "2.0\t98.74\t98.0\t58.76\t57.37\n"}),
                         [](const testing::TestParamInfo<KnownCase>& row) {
                           return std::string(row.param.name);
                         });

TEST(AnswerDiagnosis, SampleSystem) {
  const Diagnosed d = Diagnose("2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n");
  const exact::AnswerDiagnosis& why = d.diagnosis;
  ASSERT_EQ(why.method.answers.size(), 2u);
  EXPECT_EQ(runtime::FloatToStr(why.method.answers[0]), "0.872340425531915");
  EXPECT_EQ(runtime::FloatToStr(why.method.answers[1]), "0.861702127659575");
  ASSERT_TRUE(why.method_checks && why.textbook_checks);
  // This method's x2 is 0.861702127659575, one unit above the exact
  // 0.86170212765957446...: 14 digits; the textbook's shows ...574.
  EXPECT_EQ(why.method_checks->correct_digits, (std::vector<int>{15, 14}));
  EXPECT_EQ(why.textbook_checks->correct_digits, (std::vector<int>{15, 15}));
  // No exchange: |1| > |-0.3|. Its only new coefficient is 1 - 0.06.
  EXPECT_EQ(why.textbook.pivot_equations, (std::vector<int>{1, 2}));
  EXPECT_EQ(why.textbook.growth, 1.0);
  // This method scales the member by -del: row 2 becomes row 1 + 10/3 row 2
  // (0.2 + 10/3 = 47/15 at (2, 2)), then row 1 becomes row 2 + 47/3 row 1,
  // with 47/3 at (1, 1).
  ASSERT_TRUE(why.method_growth);
  EXPECT_NEAR(*why.method_growth, 47.0 / 3.0, 1e-13);
  EXPECT_LT(why.method_checks->backward_error, 0x1p-52);
  EXPECT_LT(why.textbook_checks->backward_error, 0x1p-52);
  // One unit in the 15th digit from a nearby system is the answer's own rounding.
  EXPECT_EQ(
      exact::WhoLostTheDigits(14, why.method_checks->backward_error, *d.solution.condition, 2),
      exact::DigitsLostBy::kNone);
}

struct TextbookStopCase {
  const char* name;
  const char* input;
  exact::TextbookEnd end;
  int stage;
};

class TextbookStops : public testing::TestWithParam<TextbookStopCase> {};

// Where the textbook's method stops, it says where, gives no answers, and
// no residual or digits are made of answers it does not have.
TEST_P(TextbookStops, SaysWhereAndGivesNoAnswers) {
  const TextbookStopCase& c = GetParam();
  const Diagnosed d = Diagnose(c.input);
  EXPECT_EQ(d.diagnosis.textbook.end, c.end);
  EXPECT_EQ(d.diagnosis.textbook.stage, c.stage);
  EXPECT_TRUE(d.diagnosis.textbook.answers.empty());
  EXPECT_FALSE(d.diagnosis.textbook_checks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextbookStops,
    testing::Values(
        // Equation 1 leads (|1| > |0.5|); -1.7e308 - 0.5 x 1e308 passes the doubles.
        TextbookStopCase{"overflow", "2\n1\t1\t1e308\n1\t0.5\t-1.7e308\n",
                         exact::TextbookEnd::kOverflow, 1},
        // Two equal equations: nothing is left to divide by at stage 2.
        TextbookStopCase{"singular", "2\n1\t1\t1\n1\t1\t1\n", exact::TextbookEnd::kZeroPivot, 2},
        TextbookStopCase{"zero_matrix", "2\n1\t0\t0\n1\t0\t0\n", exact::TextbookEnd::kZeroPivot,
                         1}),
    [](const testing::TestParamInfo<TextbookStopCase>& row) {
      return std::string(row.param.name);
    });

// The worker finds it with the rest, checked against the solution it found
// beside the replay.
TEST(AnswerDiagnosis, WorkerResultsCarryIt) {
  const auto stored = testing_support::StoredSystemOf(kTinyPivot);
  ASSERT_TRUE(stored);
  exact::Worker worker;
  auto slot = std::make_shared<exact::ExactSlot>();
  worker.Fill(slot, *stored);
  worker.WaitUntilIdle();
  slot->Accept();
  const auto results = slot->Finished();
  ASSERT_TRUE(results && results->diagnosis);
  ASSERT_TRUE(results->diagnosis->method_checks);
  EXPECT_EQ(results->diagnosis->method_checks->correct_digits, (std::vector<int>{0, 15}));
  EXPECT_EQ(results->diagnosis->textbook.answers, (std::vector<double>{1.0, 1.0}));
}

// Cancelled before it began, or given no room, neither part makes anything
// to show.
TEST(AnswerDiagnosis, CancelledOrPastTheBoundMakesNothing) {
  const solver::EquationStore stored = testing_support::RandomSystem(8, 3);
  exact::RunControl replay_control;
  const exact::ExactElimination steps = exact::ExactElimination::Replay(stored, replay_control);
  exact::RunControl cancelled;
  cancelled.Cancel();
  const exact::AnswerDiagnosis stopped = exact::DiagnoseAnswers(stored, steps, cancelled);
  EXPECT_EQ(stopped.textbook.end, exact::TextbookEnd::kCancelled);
  EXPECT_EQ(stopped.method.end, exact::AttributionEnd::kCancelled);
  EXPECT_TRUE(stopped.method.per_answer.empty());
  exact::RunControl tight(1000);
  const exact::RoundingAttribution bound = exact::AttributeRoundings(stored, steps, tight);
  EXPECT_EQ(bound.end, exact::AttributionEnd::kTooLarge);
  EXPECT_TRUE(bound.per_answer.empty());
}

// A failed 64-bit calculation leaves nothing to attribute, but its growth
// up to the failure, and the textbook's answers where exchanges avoid it.
TEST(AnswerDiagnosis, FailedCalculationStillHasTheTextbook) {
  // The identity: stage 1 divides 1 by the 0 below it.
  const Diagnosed d = Diagnose("2\n1\t1\t0\n2\t0\t1\n");
  EXPECT_EQ(d.diagnosis.method.end, exact::AttributionEnd::kCalculationFailed);
  EXPECT_FALSE(d.diagnosis.method_checks);
  EXPECT_EQ(d.diagnosis.method_growth, 1.0);
  EXPECT_EQ(d.diagnosis.textbook.answers, (std::vector<double>{1.0, 2.0}));
  ASSERT_TRUE(d.diagnosis.textbook_checks);
  EXPECT_EQ(d.diagnosis.textbook_checks->backward_error, 0.0);
}

solver::EquationStore Hilbert(int n) {
  solver::EquationStore s;
  s.VarCount = n;
  for (int r = 1; r <= n; ++r) {
    s.oya[r] = 1;
    for (int c = 1; c <= n; ++c) s.keisuu[c][r] = 1.0 / (r + c - 1);
  }
  return s;
}

// Ill-conditioned (about 1.5e7): both methods lose digits, yet both answers
// solve a system within a few units of roundoff of the stored one.
TEST(AnswerDiagnosis, HilbertSixLosesDigitsToTheSystem) {
  const Diagnosed d = Diagnose(Hilbert(6));
  const exact::AnswerDiagnosis& why = d.diagnosis;
  ASSERT_TRUE(why.method_checks && why.textbook_checks);
  ASSERT_TRUE(d.solution.condition);
  EXPECT_GT(*d.solution.condition, 1e7);
  for (const auto* checks : {&*why.method_checks, &*why.textbook_checks}) {
    const int fewest =
        *std::min_element(checks->correct_digits.begin(), checks->correct_digits.end());
    EXPECT_LT(fewest, 13);
    EXPECT_GT(fewest, 5);
    EXPECT_LT(checks->backward_error, 100 * 0x1p-53);
    EXPECT_EQ(exact::WhoLostTheDigits(fewest, checks->backward_error, *d.solution.condition, 6),
              exact::DigitsLostBy::kSystem);
  }
  const std::vector<mpq_class> textbook = TextbookInFractions(d.stored);
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(FromDouble(why.textbook.answers[Slot(r)]), textbook[Slot(r)]) << r;
  }
  // The residual is b - A x^ of the stored doubles, each term exact.
  for (int r = 1; r <= 6; ++r) {
    mpq_class residual = FromDouble(d.stored.oya[r]);
    for (int c = 1; c <= 6; ++c) {
      residual -= FromDouble(d.stored.keisuu[c][r]) * FromDouble(why.textbook.answers[Slot(c)]);
    }
    EXPECT_EQ(why.textbook_checks->residual[Slot(r)], residual);
  }
}

// 3 + 2^-51 makes stage 2's divisor 1 - del (3 + 2^-51) = -2^-51 / 3 exactly;
// del = 1/3 rounded moves it by a third of itself, so x2 ~ 1 / divisor
// is far from linear in that rounding: the first-order sum misses by more
// than a tenth, and says so. x1 gets its error from the same divisor
// through a difference that cancels it to first order.
TEST(AnswerDiagnosis, DivisorMadeTinyByRoundingIsBeyondFirstOrder) {
  const Diagnosed d = Diagnose("2\n1\t1\t1\n2\t3\t3.0000000000000004\n");
  ASSERT_EQ(d.stored.keisuu[2][2], 3 + 0x1p-51);
  const std::vector<mpq_class> exact_method = MethodWithOneShift(d.stored, {}, 0);
  ASSERT_EQ(d.diagnosis.method.end, exact::AttributionEnd::kComplete);
  const exact::AnswerAttribution& x2 = d.diagnosis.method.per_answer.at(1);
  ASSERT_TRUE(x2.true_error);
  EXPECT_EQ(*x2.true_error, exact::ToDouble(FromDouble(x2.held) - exact_method[1]));
  EXPECT_GT(std::fabs(x2.first_order - *x2.true_error), 0.1 * std::fabs(*x2.true_error));
  EXPECT_TRUE(x2.beyond_first_order);
  EXPECT_FALSE(d.diagnosis.method.per_answer.at(0).beyond_first_order);
  // The reason: stage 2's pivot. del = 1/3 - 2^-54/3 makes del (3 + 2^-51) =
  // 1 + (5/3) 2^-54, which 64 bits hold as 1 + 853 x 2^-63; exactly the
  // pivot is -(4096/3) 2^-63.
  const auto& divisor = d.diagnosis.method.changed_divisor;
  ASSERT_TRUE(divisor);
  EXPECT_EQ(divisor->place, (solver::StepPlace{.kind = solver::StepKind::kPair, .i = 2}));
  EXPECT_EQ(divisor->held, -853 * 0x1p-63);
  EXPECT_EQ(divisor->exact, -0x1p-51 / 3);
  EXPECT_NEAR(divisor->relative_error, (4096.0 / 3 - 853) / (4096.0 / 3), 1e-12);
}

// Where first-order terms dominate, the sum of the effects is the true
// error to well within a tenth.
TEST(AnswerDiagnosis, FirstOrderSumIsTheTrueErrorOnRandomSystems) {
  for (const int n : {10, 20}) {
    const unsigned seed = 31u + static_cast<unsigned>(n);
    SCOPED_TRACE("N = " + std::to_string(n) + ", seed " + std::to_string(seed));
    const Diagnosed d = Diagnose(testing_support::RandomSystem(n, seed));
    ASSERT_EQ(d.diagnosis.method.end, exact::AttributionEnd::kComplete);
    int compared = 0;
    for (const exact::AnswerAttribution& answer : d.diagnosis.method.per_answer) {
      ASSERT_TRUE(answer.true_error);
      EXPECT_FALSE(answer.beyond_first_order);
      if (std::fabs(*answer.true_error) > 0) {
        ++compared;
        EXPECT_NEAR(answer.first_order, *answer.true_error, 0.1 * std::fabs(*answer.true_error));
      }
    }
    EXPECT_GT(compared, n / 2);
  }
}

}  // namespace
