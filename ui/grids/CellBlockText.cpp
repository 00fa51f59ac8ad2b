/*
 * Turns rows of cells into TAB-separated text and back; BlockFromText scans line by line over
 * views, so that a row's text is copied only once it is cut into cells.
 */
#include "grids/CellBlockText.h"

#include <QStringView>

namespace grid {

namespace {

bool IsLineEnd(QChar ch) { return ch == u'\n' || ch == u'\r'; }

QStringList CellsOf(QStringView line) {
  QStringList cells;
  for (const QStringView cell : line.split(u'\t')) cells << cell.toString();
  return cells;
}

}  // namespace

QString BlockToText(const CellBlock& block) {
  QString text;
  for (const QStringList& row : block) {
    text += row.join(u'\t');
    text += u'\n';
  }
  return text;
}

CellBlock BlockFromText(const QString& text) {
  if (text.isEmpty()) return {};
  // A text of one cell (a long number, say) is kept as it is, not copied.
  const bool oneCell = !text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r');
  if (oneCell) return {QStringList{text}};
  CellBlock block;
  const QStringView all(text);
  qsizetype start = 0;
  while (start < all.size()) {
    qsizetype end = start;
    while (end < all.size() && !IsLineEnd(all[end])) ++end;
    block << CellsOf(all.sliced(start, end - start));
    if (end == all.size()) break;
    // The pair counts as one line end: in "a\r\nb" end is 1 and start becomes 3, where a step of 1
    // would put an empty row between the two.
    const bool crlf = all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n';
    start = end + (crlf ? 2 : 1);
  }
  return block;
}

}  // namespace grid
