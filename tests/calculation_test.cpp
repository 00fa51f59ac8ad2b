// The calculation as the window sees it: what it reads, logs and writes, in
// which order, and what stays behind when it fails.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recording_controls.h"
#include "runtime/conversions.h"
#include "runtime/failures.h"
#include "sample_trace.h"
#include "solver/equations.h"

#ifdef TAVORETH_X87_REFERENCE
#include "x87_control.h"
#endif

namespace {

using testing_support::kSampleTrace;
using testing_support::RecordingControls;

// Runs one calculation; returns the failure's message, or "" when it succeeds.
std::string FailureOf(solver::EquationStore& store, RecordingControls& controls) {
  try {
    solver::Calculate(store, controls);
  } catch (const runtime::Failure& failure) {
    return failure.Message();
  }
  return "";
}

// Coefficients 2 on the diagonal and 1 elsewhere, constant terms N + 1: the
// solution is x_c = 1 for every c. No coefficient is zero, so no stage
// divides by zero, and every factor is small, so the member equations, which
// each stage multiplies by -del, stay far from overflow even for N = 99.
void SetAllOnesSystem(RecordingControls& controls, int n) {
  controls.count = std::to_string(n);
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) controls.coefficients[{c, r}] = r == c ? "2" : "1";
    controls.constants[r] = std::to_string(n + 1);
  }
}

TEST(Calculation, SampleSystemTracesAndAnswers) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.SetSample();
  ASSERT_EQ(FailureOf(store, controls), "");
  EXPECT_EQ(controls.log, kSampleTrace);
  EXPECT_EQ(controls.answers, (std::map<int, std::string>{{1, testing_support::kSampleAnswer1},
                                                          {2, testing_support::kSampleAnswer2}}));
  EXPECT_EQ(store.VarCount, 2);
  EXPECT_EQ(runtime::FloatToStr(store.oya[1]), "0.872340425531915");
  // The eliminated coefficient keeps the residue of the 64-bit arithmetic.
  EXPECT_EQ(store.keisuu[1][2], -68 * 0x1p-63);
}

#ifdef TAVORETH_X87_REFERENCE
// The arithmetic is integer code: the x87 unit's precision, here cut to that
// of a double, changes no digit of the trace, and the unit is left as it was.
TEST(Calculation, TraceDoesNotDependOnTheX87Precision) {
  std::string failure;
  fpu_control_t after = 0;
  fpu_control_t double_precision = 0;
  {
    const testing_support::ScopedX87Control precision(_FPU_DOUBLE);
    double_precision = (precision.saved() & ~fpu_control_t{0xF00}) | _FPU_DOUBLE;
    solver::EquationStore store;
    RecordingControls controls;
    controls.SetSample();
    failure = FailureOf(store, controls);
    _FPU_GETCW(after);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(controls.log, kSampleTrace);
  }
  EXPECT_EQ(after, double_precision);
}
#endif

TEST(Calculation, SecondCalculationAppendsTheSameTraceAgain) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.SetSample();
  controls.log = {"Log"};
  ASSERT_EQ(FailureOf(store, controls), "");
  ASSERT_EQ(FailureOf(store, controls), "");
  std::vector<std::string> expected = {"Log"};
  expected.insert(expected.end(), kSampleTrace.begin(), kSampleTrace.end());
  expected.insert(expected.end(), kSampleTrace.begin(), kSampleTrace.end());
  EXPECT_EQ(controls.log, expected);
}

TEST(Calculation, TraceHasNMinusOneTimesNBlocksOfNSquaredPlus2NPlus6Lines) {
  for (int n : {1, 3, 4, 7}) {
    solver::EquationStore store;
    RecordingControls controls;
    SetAllOnesSystem(controls, n);
    ASSERT_EQ(FailureOf(store, controls), "") << "N = " << n;
    const std::size_t blocks = static_cast<std::size_t>(n * (n - 1));
    EXPECT_EQ(controls.log.size(), blocks * static_cast<std::size_t>(n * n + 2 * n + 6));
    EXPECT_EQ(controls.answers.size(), static_cast<std::size_t>(n));
  }
}

TEST(Calculation, OneVariableDividesWithoutATrace) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.count = "1";
  controls.constants[1] = "3";
  controls.coefficients[{1, 1}] = "4";
  ASSERT_EQ(FailureOf(store, controls), "");
  EXPECT_TRUE(controls.log.empty());
  EXPECT_EQ(controls.answers, (std::map<int, std::string>{{1, "0.75"}}));
}

TEST(Calculation, CountOfZeroOrLessReadsAndWritesNothing) {
  for (const char* count : {"0", "-1", "-2147483648", "$FFFFFFFF"}) {
    solver::EquationStore store;
    RecordingControls controls;
    controls.count = count;
    controls.constants[1] = "not a number";
    controls.answers[1] = "earlier";
    ASSERT_EQ(FailureOf(store, controls), "") << count;
    EXPECT_EQ(controls.constant_reads + controls.coefficient_reads, 0) << count;
    EXPECT_TRUE(controls.log.empty()) << count;
    EXPECT_EQ(controls.answers, (std::map<int, std::string>{{1, "earlier"}})) << count;
  }
}

TEST(Calculation, CountLargerThanTheFilledCellsFailsOnTheFirstEmptyOne) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.SetSample();
  controls.count = "3";
  controls.answers[3] = "earlier";
  EXPECT_EQ(FailureOf(store, controls), "'' は浮動小数点数ではありません");
  EXPECT_EQ(controls.coefficient_reads, 0);
  EXPECT_TRUE(controls.log.empty());
  EXPECT_EQ(controls.answers, (std::map<int, std::string>{{3, "earlier"}}));
}

// The grids hold 99 rows: with N = 100 every one is read, the 100th reads as
// empty, and no coefficient is read at all.
TEST(Calculation, CountOfOneHundredFailsAfterTheLastGridRow) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.count = "100";
  for (int r = 1; r <= 100; ++r) controls.constants[r] = "1";
  EXPECT_EQ(FailureOf(store, controls), "'' は浮動小数点数ではありません");
  EXPECT_EQ(controls.constant_reads, 99);
  EXPECT_EQ(controls.coefficient_reads, 0);
  EXPECT_EQ(store.oya[99], 1.0);
  EXPECT_EQ(store.oya[100], 0.0);
}

TEST(Calculation, BadConstantTermIsReportedBeforeABadCoefficient) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.SetSample();
  controls.constants[2] = "x";
  controls.coefficients[{1, 1}] = "y";
  EXPECT_EQ(FailureOf(store, controls), "'x' は浮動小数点数ではありません");
}

TEST(Calculation, CountThatIsNoWholeNumberFails) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.SetSample();
  controls.count = "2.0";
  EXPECT_EQ(FailureOf(store, controls), "'2.0' は数値ではありません");
}

// The identity fails in its first block: the pivot 1 is divided by the zero
// coefficient of variable 1 in equation 2, before any line of the block.
TEST(Calculation, FailedFactorLeavesNoLineOfItsBlock) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.count = "2";
  controls.constants = {{1, "1"}, {2, "1"}};
  controls.coefficients = {{{1, 1}, "1"}, {{2, 1}, "0"}, {{1, 2}, "0"}, {{2, 2}, "1"}};
  controls.answers[1] = "earlier";
  EXPECT_EQ(FailureOf(store, controls), "0 による浮動小数点数除算");
  EXPECT_TRUE(controls.log.empty());
  EXPECT_EQ(controls.answers, (std::map<int, std::string>{{1, "earlier"}}));
}

// A zero pivot gives del = 0 without a division, even where the member's own
// coefficient is zero too: the member becomes a copy of the pivot equation.
TEST(Calculation, ZeroPivotCopiesThePivotEquation) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.count = "2";
  controls.constants = {{1, "1"}, {2, "3"}};
  controls.coefficients = {{{1, 1}, "0"}, {{2, 1}, "1"}, {{1, 2}, "0"}, {{2, 2}, "2"}};
  // Stage 2 then leaves equation 1 as 0 = 0, and its answer is 0 / 0.
  EXPECT_EQ(FailureOf(store, controls), "不正な浮動小数点数演算命令");
  ASSERT_GE(controls.log.size(), 14u);
  const std::vector<std::string> first_block(controls.log.begin(), controls.log.begin() + 14);
  EXPECT_EQ(first_block,
            (std::vector<std::string>{"pivot:0,del:0", "member:2,col:1,row:1", "del*keisuu0",
                                      "0 , 1 , ", "0 , 2 , ", "member:2,col:2,row:1", "del*keisuu0",
                                      "0 , 1 , ", "0 , 1 , ", "0:oya[member]:3", "del:0",
                                      "0:oya[member]*del:0", "1:oya[member]:1", "一列終了"}));
  EXPECT_TRUE(controls.answers.empty());
}

// Answers are written one by one: a failure at row r leaves rows before it
// with their new texts and rows from r on with their old ones.
TEST(Calculation, FailureInTheAnswersKeepsTheRowsBeforeIt) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.count = "3";
  const char* const rows[3][4] = {
      {"0", "-1", "-1", "0.5"}, {"4", "-2", "0", "3"}, {"4", "-1", "0.5", "2"}};
  for (int r = 1; r <= 3; ++r) {
    controls.constants[r] = rows[r - 1][0];
    for (int c = 1; c <= 3; ++c) controls.coefficients[{c, r}] = rows[r - 1][c];
    controls.answers[r] = "earlier";
  }
  EXPECT_EQ(FailureOf(store, controls), "0 による浮動小数点数除算");
  EXPECT_EQ(controls.log.size(), 6u * (9 + 6 + 6));
  EXPECT_EQ(controls.answers, (std::map<int, std::string>{
                                  {1, "-1.8014398509482E16"}, {2, "earlier"}, {3, "earlier"}}));
}

TEST(Calculation, OverflowOfAnUpdateFollowsItsProductLine) {
  solver::EquationStore store;
  RecordingControls controls;
  controls.count = "2";
  controls.constants = {{1, "1"}, {2, "1"}};
  controls.coefficients = {{{1, 1}, "1"}, {{2, 1}, "1e308"}, {{1, 2}, "-1"}, {{2, 2}, "1e308"}};
  EXPECT_EQ(FailureOf(store, controls), "浮動小数点数のオーバーフロー");
  ASSERT_FALSE(controls.log.empty());
  EXPECT_EQ(controls.log.back(), "del*keisuu-1E308");
}

// A full log drops the rest of the trace; the calculation stops building
// lines but still finishes and writes its answers.
TEST(Calculation, FullLogStillGetsTheAnswers) {
  solver::EquationStore store;
  RecordingControls full;
  full.SetSample();
  ASSERT_EQ(FailureOf(store, full), "");
  for (std::size_t capacity : {0u, 1u, 10u, 27u}) {
    RecordingControls controls;
    controls.SetSample();
    controls.log_capacity = capacity;
    ASSERT_EQ(FailureOf(store, controls), "");
    EXPECT_EQ(controls.log,
              std::vector<std::string>(kSampleTrace.begin(), kSampleTrace.begin() + capacity));
    EXPECT_EQ(controls.answers, full.answers);
  }
}

// The largest system the grids can hold, solved without its trace.
TEST(Calculation, NinetyNineVariablesSolve) {
  solver::EquationStore store;
  RecordingControls controls;
  SetAllOnesSystem(controls, 99);
  controls.log_capacity = 0;
  ASSERT_EQ(FailureOf(store, controls), "");
  ASSERT_EQ(controls.answers.size(), 99u);
  for (const auto& [row, text] : controls.answers) EXPECT_NEAR(std::stod(text), 1.0, 1e-12) << row;
}

}  // namespace
