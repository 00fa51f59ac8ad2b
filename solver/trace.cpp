#include "solver/trace.h"

namespace solver {

namespace {

constexpr std::string_view kCellSeparator = " , ";

}  // namespace

Trace::Trace(const EquationStore& store, Controls& controls)
    : store_(store), controls_(controls), count_(store.VarCount) {}

void Trace::Emit(std::string_view line) {
  if (accepting_) accepting_ = controls_.AppendLogLine(line);
}

void Trace::StartLine(std::string_view prefix) {
  line_.clear();
  line_ += prefix;
}

void Trace::NumberLine(std::string_view prefix, runtime::Extended value) {
  if (!accepting_) return;
  StartLine(prefix);
  runtime::AppendFloat(line_, value);
  Emit(line_);
}

void Trace::PivotLine(double pivot, double del) {
  if (!accepting_) return;
  StartLine("pivot:");
  runtime::AppendFloat(line_, pivot);
  line_ += ",del:";
  runtime::AppendFloat(line_, del);
  Emit(line_);
}

void Trace::MemberLine(int member, int k, int i) {
  if (!accepting_) return;
  StartLine("member:");
  runtime::AppendInt(line_, member);
  line_ += ",col:";
  runtime::AppendInt(line_, k);
  line_ += ",row:";
  runtime::AppendInt(line_, i);
  Emit(line_);
}

void Trace::ProductLine(runtime::Extended product) { NumberLine("del*keisuu", product); }

Trace::CellText& Trace::Cell(int column, int row) {
  return cells_[static_cast<std::size_t>((column - 1) * count_ + (row - 1))];
}

void Trace::FormatCell(int column, int row) {
  CellText& cell = Cell(column, row);
  cell.length = static_cast<unsigned char>(
      runtime::FloatToChars(store_.keisuu[column][row], cell.text.data()));
}

void Trace::BuildRow(int row) {
  std::string& text = rows_[static_cast<std::size_t>(row - 1)];
  text.clear();
  for (int column = 1; column <= count_; ++column) {
    const CellText& cell = Cell(column, row);
    text.append(cell.text.data(), cell.length);
    text += kCellSeparator;
  }
}

void Trace::MatrixLines(int k, int member) {
  if (!accepting_) return;
  if (!matrix_ready_) {
    cells_.resize(static_cast<std::size_t>(count_) * static_cast<std::size_t>(count_));
    rows_.resize(static_cast<std::size_t>(count_));
    for (int column = 1; column <= count_; ++column) {
      for (int row = 1; row <= count_; ++row) FormatCell(column, row);
    }
    for (int row = 1; row <= count_; ++row) BuildRow(row);
    matrix_ready_ = true;
  } else {
    FormatCell(k, member);
    BuildRow(member);
  }
  for (const std::string& row : rows_) Emit(row);
}

void Trace::BeforeLine(double oya) { NumberLine("0:oya[member]:", oya); }

void Trace::FactorLine(double del) { NumberLine("del:", del); }

void Trace::ConstantProductLine(runtime::Extended product) {
  NumberLine("0:oya[member]*del:", product);
}

void Trace::AfterLine(double oya) { NumberLine("1:oya[member]:", oya); }

void Trace::EndLine() { Emit("一列終了"); }

}  // namespace solver
