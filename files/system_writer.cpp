#include "files/system_file.h"

namespace files {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A cell is quoted where a reader would otherwise split it, take its first
// '"' for a quote, or its first character for a byte order mark. Both CSV
// separators count in a CSV file, so that it opens to the same cells where
// the reader's guess (or a spreadsheet's locale) takes the other one.
bool NeedsQuotes(std::string_view text, char separator) {
  if (text.starts_with(kByteOrderMark)) return true;
  const std::string_view special =
      separator == '\t' ? std::string_view("\t\"\r\n") : std::string_view("\t\"\r\n,;");
  return text.find_first_of(special) != std::string_view::npos;
}

void AppendCell(std::string_view text, char separator, std::string& out) {
  if (!NeedsQuotes(text, separator)) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string WriteSystem(const SystemText& text, Separator separator) {
  const char between = static_cast<char>(separator);
  std::string out;
  AppendCell(text.count, between, out);
  out += '\n';
  std::size_t rows = text.rows.size();
  const auto empty = [](const std::vector<std::string>& row, std::size_t from) {
    for (std::size_t c = from; c < row.size(); ++c) {
      if (!row[c].empty()) return false;
    }
    return true;
  };
  while (rows > 0 && empty(text.rows[rows - 1], 0)) --rows;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::vector<std::string>& row = text.rows[r];
    std::size_t cells = row.size();
    while (cells > 0 && row[cells - 1].empty()) --cells;
    for (std::size_t c = 0; c < cells; ++c) {
      if (c > 0) out += between;
      AppendCell(row[c], between, out);
    }
    out += '\n';
  }
  return out;
}

}  // namespace files
