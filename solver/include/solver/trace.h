#pragma once

// The elimination trace: every line the calculation appends to the log.
//
// The trace grows as N^4 lines, most of them matrix lines that differ from
// the previous print in one coefficient only. So the text of every
// coefficient and of every matrix line is kept, and an update re-formats one
// number and rebuilds one line; all other lines go out as they are.

#include <array>
#include <string>
#include <vector>

#include "runtime/conversions.h"
#include "solver/controls.h"
#include "solver/equations.h"

namespace solver {

class Trace {
 public:
  Trace(const EquationStore& store, Controls& controls);

  // "pivot:<pivot>,del:<del>"
  void PivotLine(double pivot, double del);
  // "member:<member>,col:<k>,row:<i>"
  void MemberLine(int member, int k, int i);
  // "del*keisuu<product>", the product as formed, before it is stored.
  void ProductLine(runtime::Extended product);
  // One line per equation, "<c1> , <c2> , ... <cN> , ", after keisuu[k][member]
  // has been updated.
  void MatrixLines(int k, int member);
  // "0:oya[member]:<oya>"
  void BeforeLine(double oya);
  // "del:<del>"
  void FactorLine(double del);
  // "0:oya[member]*del:<product>", the product as formed.
  void ConstantProductLine(runtime::Extended product);
  // "1:oya[member]:<oya>"
  void AfterLine(double oya);
  // "一列終了"
  void EndLine();

 private:
  void Emit(std::string_view line);
  void StartLine(std::string_view prefix);
  // "<prefix><value>"
  void NumberLine(std::string_view prefix, runtime::Extended value);
  struct CellText;
  CellText& Cell(int column, int row);
  void FormatCell(int column, int row);
  void BuildRow(int row);

  struct CellText {
    std::array<char, runtime::kMaxFloatTextBytes> text;
    unsigned char length;
  };

  const EquationStore& store_;
  Controls& controls_;
  const int count_;
  bool accepting_ = true;
  bool matrix_ready_ = false;
  std::string line_;
  // The text of keisuu[column][row] is Cell(column, row); rows_[row - 1].
  std::vector<CellText> cells_;
  std::vector<std::string> rows_;
};

}  // namespace solver
