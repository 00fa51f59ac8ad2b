#pragma once

// The elimination trace: the log lines a calculation's steps make.
//
// For each (pivot, member) pair:
//   "pivot:<pivot>,del:<del>"
//   per variable k: "member:<member>,col:<k>,row:<i>", "del*keisuu<product>",
//                   then every equation r as "<c1> , <c2> , ... <cN> , "
//   "0:oya[member]:<before>", "del:<del>", "0:oya[member]*del:<product>",
//   "1:oya[member]:<after>", "一列終了"
// Products are shown as formed, before they are stored. A failed update
// leaves its first two lines, a failed constant update its first three.
//
// The trace grows as N^4 lines, most of them matrix lines that differ from
// the previous print in one coefficient only. So the text of every
// coefficient and of every matrix line is kept, and an update re-formats one
// number and rebuilds one line; all other lines go out as they are. The
// trace reads the store only as the first stage it hears of begins:
// everything after that comes from the steps themselves, so recorded steps
// make the same lines. One Trace follows one calculation.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/conversions.h"
#include "solver/controls.h"
#include "solver/equations.h"
#include "solver/steps.h"

namespace solver {

class Trace final : public StepSink {
 public:
  explicit Trace(Controls& controls);

  void StageBegins(int i, const EquationStore& store) override;
  void PairBegins(const PairStep& step) override;
  void CoefficientUpdated(const UpdateStep& step) override;
  void ConstantUpdated(const ConstantStep& step) override;
  void Failed(const FailureStep& step) override;

 private:
  void Emit(std::string_view line);
  void StartLine(std::string_view prefix);
  // "<prefix><value>"
  void NumberLine(std::string_view prefix, runtime::Extended value);
  void MemberLine(int member, int k, int i);
  void ConstantLines(double before, double del, runtime::Extended product);
  void MatrixLines(int k, int member, double after);
  struct CellText;
  CellText& Cell(int column, int row);
  void FormatCell(int column, int row, double value);
  void BuildRow(int row);

  struct CellText {
    std::array<char, runtime::kMaxFloatTextBytes> text;
    unsigned char length;
  };

  Controls& controls_;
  bool accepting_ = true;
  int count_ = 0;
  bool matrix_ready_ = false;
  std::string line_;
  // The text of keisuu[column][row] is Cell(column, row); rows_[row - 1].
  std::vector<CellText> cells_;
  std::vector<std::string> rows_;
};

}  // namespace solver
