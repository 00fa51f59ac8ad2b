#include "solver/equations.h"

#include <string>

#include "runtime/conversions.h"
#include "runtime/extended.h"
#include "solver/steps.h"
#include "solver/trace.h"

namespace solver {

namespace {

using runtime::Extended;
using runtime::StoreDouble;

static_assert(kGridRows < kStoreCapacity && kGridColumns < kStoreCapacity,
              "every cell the grids can hold must fit the store");

// A cell beyond the grids reads as empty, which no number text is: so the
// store is never written past its capacity, whatever N says.
std::string ConstantText(Controls& controls, int row) {
  return row <= kGridRows ? controls.ConstantCell(row) : std::string();
}

double ReadNumber(const std::string& text) { return StoreDouble(runtime::StrToFloat(text)); }

void ReadEquations(EquationStore& store, Controls& controls) {
  const int n = store.VarCount;
  // Every constant term is read before any coefficient, so a bad constant
  // term is the failure reported even when a coefficient is bad too.
  for (int r = 1; r <= n; ++r) store.oya[r] = ReadNumber(ConstantText(controls, r));
  for (int c = 1; c <= n; ++c) {
    for (int r = 1; r <= n; ++r) store.keisuu[c][r] = ReadNumber(controls.CoefficientCell(c, r));
  }
}

// What the step under way has got to, so that a failure can say where it
// happened and what was formed before it.
struct Progress {
  StepPlace place;
  double del = 0;
  double before = 0;
  Extended product;
};

// Replaces equation `member` by equation i minus del times itself.
void ReduceMember(EquationStore& store, StepSink& steps, Progress& progress, int i, int member,
                  double pivot) {
  const int n = store.VarCount;
  progress = {.place = {.kind = StepKind::kPair, .i = i, .member = member}, .product = {}};
  const double del =
      pivot == 0 ? 0.0 : StoreDouble(runtime::Divide(pivot, store.keisuu[i][member]));
  steps.PairBegins({.i = i, .member = member, .pivot = pivot, .del = del});
  progress.place.kind = StepKind::kUpdate;
  progress.del = del;
  for (int k = 1; k <= n; ++k) {
    progress.place.k = k;
    const double before = progress.before = store.keisuu[k][member];
    const Extended product = progress.product = runtime::Multiply(del, before);
    store.keisuu[k][member] = StoreDouble(runtime::Subtract(store.keisuu[k][i], product));
    steps.CoefficientUpdated({.i = i,
                              .member = member,
                              .k = k,
                              .del = del,
                              .before = before,
                              .product = product,
                              .after = store.keisuu[k][member]});
  }
  progress.place = {.kind = StepKind::kConstant, .i = i, .member = member};
  const double before = progress.before = store.oya[member];
  const Extended product = progress.product = runtime::Multiply(del, before);
  store.oya[member] = StoreDouble(runtime::Subtract(store.oya[i], product));
  steps.ConstantUpdated({.i = i,
                         .member = member,
                         .del = del,
                         .before = before,
                         .product = product,
                         .after = store.oya[member]});
}

void Stage(EquationStore& store, StepSink& steps, Progress& progress, int i) {
  const int n = store.VarCount;
  steps.StageBegins(i, store);
  // The pivot equation changes only while it is itself a member, never
  // during its own stage, so one read of the pivot serves the whole stage.
  const double pivot = store.keisuu[i][i];
  for (int member = 1; member <= n; ++member) {
    if (member != i) ReduceMember(store, steps, progress, i, member, pivot);
  }
}

// Divides out each answer; `controls`, when given, shows it at once, so that
// the answers before a failing division stay shown.
void DivideAnswers(EquationStore& store, StepSink& steps, Progress& progress, Controls* controls) {
  const int n = store.VarCount;
  steps.StageBegins(n + 1, store);
  for (int r = 1; r <= n; ++r) {
    progress = {.place = {.kind = StepKind::kAnswer, .row = r}, .product = {}};
    const double constant = store.oya[r];
    store.oya[r] = StoreDouble(runtime::Divide(constant, store.keisuu[r][r]));
    steps.AnswerDivided(
        {.row = r, .constant = constant, .divisor = store.keisuu[r][r], .value = store.oya[r]});
    if (controls) controls->SetAnswerCell(r, runtime::FloatToStr(store.oya[r]));
  }
}

// Runs `part`, telling `steps` of a failure in it before passing it on.
template <typename Part>
void Reporting(StepSink& steps, Progress& progress, Part part) {
  try {
    part();
  } catch (const runtime::Failure& failure) {
    steps.Failed({.place = progress.place,
                  .del = progress.del,
                  .before = progress.before,
                  .product = progress.product,
                  .failure = failure});
    throw;
  }
}

}  // namespace

void Calculate(EquationStore& store, Controls& controls, StepSink& steps) {
  Progress progress;
  Reporting(steps, progress, [&] {
    store.VarCount = runtime::StrToInt(controls.CountText());
    if (store.VarCount <= 0) return;
    ReadEquations(store, controls);
    for (int i = 1; i <= store.VarCount; ++i) Stage(store, steps, progress, i);
    DivideAnswers(store, steps, progress, &controls);
  });
}

void Calculate(EquationStore& store, Controls& controls) {
  Trace trace(controls);
  Calculate(store, controls, trace);
}

void ReplayStage(EquationStore& store, int i, StepSink& steps) {
  Progress progress;
  Reporting(steps, progress, [&] {
    if (i <= store.VarCount) {
      Stage(store, steps, progress, i);
    } else {
      DivideAnswers(store, steps, progress, nullptr);
    }
  });
}

}  // namespace solver
