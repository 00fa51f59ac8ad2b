#include "log/LogWriter.h"

#include "log/LogPane.h"

namespace {

LogPane& Started(LogPane& pane, std::int64_t calculation) {
  if (calculation != 0 && pane.StartsNewLog()) pane.ClearLog();
  pane.Document().ForgetHistory();
  return pane;
}

}  // namespace

LogWriter::LogWriter(LogPane& pane, qsizetype capacity, std::int64_t calculation)
    : pane_(Started(pane, calculation)),
      lines_(pane.Lines()),
      capacity_(capacity),
      calculation_(calculation),
      fills_(lines_.Length(lines_.Count() - 1) == 0) {}

LogWriter::~LogWriter() { pane_.LinesAppended(); }

bool LogWriter::Append(std::string_view line) {
  if (full_) return false;
  ++written_;
  // The UTF-16 length is counted once, here, and kept with the line.
  const qsizetype units = Utf16Length(line);
  // Older calculations make room, whole, where there are any.
  while (units + (fills_ ? 0 : 1) > capacity_ - lines_.Size() &&
         pane_.DropOldestCalculation(calculation_)) {
    // The empty last line may have gone with them.
    fills_ = fills_ && lines_.Length(lines_.Count() - 1) == 0;
  }
  const qsizetype added = units + (fills_ ? 0 : 1);
  if (added > capacity_ - lines_.Size()) {
    full_ = true;
    // The trace stops here; the user reads why where it stops.
    if (!EndsWithNote()) Add(kLogFullNote, Utf16Length(kLogFullNote), {});
    return false;
  }
  Add(line, units, {calculation_, written_});
  return true;
}

void LogWriter::Add(std::string_view line, qsizetype units, LineOrigin origin) {
  if (fills_) {
    lines_.Fill(line, units, origin);
  } else {
    lines_.Append(line, units, origin);
  }
  fills_ = false;
}

bool LogWriter::EndsWithNote() const { return lines_.Utf8(lines_.Count() - 1) == kLogFullNote; }
