#include "solver/equations.h"

#include <string>

#include "runtime/conversions.h"
#include "runtime/extended.h"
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

// Replaces equation `member` by equation i minus del times itself.
void ReduceMember(EquationStore& store, Trace& trace, int i, int member, double pivot) {
  const int n = store.VarCount;
  const double del =
      pivot == 0 ? 0.0 : StoreDouble(runtime::Divide(pivot, store.keisuu[i][member]));
  trace.PivotLine(pivot, del);
  for (int k = 1; k <= n; ++k) {
    trace.MemberLine(member, k, i);
    const Extended product = runtime::Multiply(del, store.keisuu[k][member]);
    trace.ProductLine(product);
    store.keisuu[k][member] = StoreDouble(runtime::Subtract(store.keisuu[k][i], product));
    trace.MatrixLines(k, member);
  }
  trace.BeforeLine(store.oya[member]);
  trace.FactorLine(del);
  const Extended product = runtime::Multiply(del, store.oya[member]);
  trace.ConstantProductLine(product);
  store.oya[member] = StoreDouble(runtime::Subtract(store.oya[i], product));
  trace.AfterLine(store.oya[member]);
  trace.EndLine();
}

void Eliminate(EquationStore& store, Controls& controls) {
  const int n = store.VarCount;
  Trace trace(store, controls);
  for (int i = 1; i <= n; ++i) {
    // The pivot equation changes only while it is itself a member, never
    // during its own stage, so one read of the pivot serves the whole stage.
    const double pivot = store.keisuu[i][i];
    for (int member = 1; member <= n; ++member) {
      if (member != i) ReduceMember(store, trace, i, member, pivot);
    }
  }
}

void WriteAnswers(EquationStore& store, Controls& controls) {
  for (int r = 1; r <= store.VarCount; ++r) {
    store.oya[r] = StoreDouble(runtime::Divide(store.oya[r], store.keisuu[r][r]));
    controls.SetAnswerCell(r, runtime::FloatToStr(store.oya[r]));
  }
}

}  // namespace

void Calculate(EquationStore& store, Controls& controls) {
  store.VarCount = runtime::StrToInt(controls.CountText());
  if (store.VarCount <= 0) return;
  ReadEquations(store, controls);
  Eliminate(store, controls);
  WriteAnswers(store, controls);
}

}  // namespace solver
