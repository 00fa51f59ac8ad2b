/*
 * Turns the steps of a calculation into log lines. The first stage heard of fills the text of
 * every cell and row from the store; after that each coefficient update replaces one cell text and
 * rebuilds its row before the matrix is printed. Lines other than matrix rows and the closing one
 * are built in the shared line_, so each must be emitted before the next is started.
 */
#include "solver/trace.h"

namespace solver {

namespace {

constexpr std::string_view kCellSeparator = " , ";

}  // namespace

Trace::Trace(Controls& controls) : controls_(controls) {}

void Trace::Emit(std::string_view line) {
  // Once the log refuses a line, accepting_ stays false and the controls are not asked again.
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

void Trace::StageBegins(int i, const EquationStore& store) {
  // The steps keep the texts up to date from the first stage on; the
  // answers' stage prints no matrix.
  if (!accepting_ || matrix_ready_ || i > store.VarCount) return;
  matrix_ready_ = true;
  count_ = store.VarCount;
  cells_.resize(static_cast<std::size_t>(count_) * static_cast<std::size_t>(count_));
  rows_.resize(static_cast<std::size_t>(count_));
  for (int column = 1; column <= count_; ++column) {
    for (int row = 1; row <= count_; ++row) FormatCell(column, row, store.keisuu[column][row]);
  }
  // Rows wait until all cells are formatted, because the loop above fills them column by column.
  for (int row = 1; row <= count_; ++row) BuildRow(row);
}

void Trace::PairBegins(const PairStep& step) {
  if (!accepting_) return;
  StartLine("pivot:");
  runtime::AppendFloat(line_, step.pivot);
  line_ += ",del:";
  runtime::AppendFloat(line_, step.del);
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

void Trace::CoefficientUpdated(const UpdateStep& step) {
  MemberLine(step.member, step.k, step.i);
  NumberLine("del*keisuu", step.product);
  MatrixLines(step.k, step.member, step.after);
}

void Trace::ConstantLines(double before, double del, runtime::Extended product) {
  NumberLine("0:oya[member]:", before);
  NumberLine("del:", del);
  NumberLine("0:oya[member]*del:", product);
}

void Trace::ConstantUpdated(const ConstantStep& step) {
  ConstantLines(step.before, step.del, step.product);
  NumberLine("1:oya[member]:", step.after);
  Emit("一列終了");
}

// Uses the same helpers as a completed step, so the partial lines match its opening ones. The
// matrix texts stay untouched, as nothing was stored.
void Trace::Failed(const FailureStep& step) {
  const StepPlace& place = step.place;
  if (place.kind == StepKind::kUpdate) {
    MemberLine(place.member, place.k, place.i);
    NumberLine("del*keisuu", step.product);
  } else if (place.kind == StepKind::kConstant) {
    ConstantLines(step.before, step.del, step.product);
  }
}

Trace::CellText& Trace::Cell(int column, int row) {
  // Cells lie column by column from 0: with count_ = 3, column 2, row 3 is element 5. Valid only
  // once StageBegins has set the sizes.
  return cells_[static_cast<std::size_t>((column - 1) * count_ + (row - 1))];
}

void Trace::FormatCell(int column, int row, double value) {
  CellText& cell = Cell(column, row);
  cell.length = static_cast<unsigned char>(runtime::FloatToChars(value, cell.text.data()));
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

void Trace::MatrixLines(int k, int member, double after) {
  if (!accepting_) return;
  // The step changed only keisuu[k][member], so one row is rebuilt, though all are printed. If
  // coefficient 2 of member 2 goes from 2 to 1, "0 , 2 , " becomes "0 , 1 , ".
  FormatCell(k, member, after);
  BuildRow(member);
  for (const std::string& row : rows_) Emit(row);
}

}  // namespace solver
