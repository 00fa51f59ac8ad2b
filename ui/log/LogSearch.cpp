#include "log/LogSearch.h"

#include <QHash>
#include <cstring>
#include <vector>

namespace {

// A character's folded form: compatibility decomposition and case folding,
// decomposed again where folding gave a composed character.
const QString& FoldOf(char32_t c) {
  thread_local QHash<char32_t, QString> folds;
  auto it = folds.find(c);
  if (it == folds.end()) {
    const QString folded = QString::fromUcs4(&c, 1)
                               .normalized(QString::NormalizationForm_KD)
                               .toCaseFolded()
                               .normalized(QString::NormalizationForm_KD);
    it = folds.insert(c, folded);
  }
  return *it;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAscii(QStringView text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) return false;
  }
  return true;
}

// A line folded a character at a time, with where each unit came from.
struct FoldedLine {
  QString text;
  std::vector<qsizetype> start;  // of the character the unit came from
  std::vector<qsizetype> end;    // past that character
  std::vector<bool> first;       // the unit begins its character's fold
  std::vector<bool> last;        // the unit ends it
};

FoldedLine Fold(QStringView line) {
  FoldedLine folded;
  folded.text.reserve(line.size());
  for (qsizetype i = 0; i < line.size();) {
    const bool pair = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate();
    const char32_t c = pair ? QChar::surrogateToUcs4(line[i], line[i + 1]) : line[i].unicode();
    const qsizetype next = i + (pair ? 2 : 1);
    const QString& fold = FoldOf(c);
    for (qsizetype k = 0; k < fold.size(); ++k) {
      folded.text += fold[k];
      folded.start.push_back(i);
      folded.end.push_back(next);
      folded.first.push_back(k == 0);
      folded.last.push_back(k + 1 == fold.size());
    }
    i = next;
  }
  return folded;
}

}  // namespace

LogSearch::LogSearch(QStringView text) {
  folded_ = Fold(text).text;
  if (IsAscii(folded_)) ascii_ = folded_.toStdString();
}

void LogSearch::Each(std::string_view utf8, qsizetype units, const Found& found) const {
  if (IsEmpty()) return;
  // Bytes as many as units: every character is ASCII.
  if (static_cast<qsizetype>(utf8.size()) == units) {
    // An ASCII line folds to itself in lower case: a text that folds to
    // anything else is not in it.
    if (!ascii_.empty()) EachAscii(utf8, found);
    return;
  }
  EachFolded(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), found);
}

void LogSearch::Each(QStringView line, const Found& found) const {
  if (IsEmpty()) return;
  if (IsAscii(line)) {
    if (!ascii_.empty()) EachAscii(line.toLatin1().toStdString(), found);
    return;
  }
  EachFolded(line, found);
}

// The first byte found with memchr, in either case, then the rest compared
// in lower case. (Horspool's search took twice as long over the trace: its
// moves are short among the trace's few distinct bytes.)
void LogSearch::EachAscii(std::string_view line, const Found& found) const {
  const std::size_t m = ascii_.size();
  if (line.size() < m) return;
  const char lower = ascii_[0];
  const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
  const char* const begin = line.data();
  const char* const last = begin + (line.size() - m) + 1;  // past the last place a match starts
  const auto next = [last](const char* from, char c) {
    const void* at = std::memchr(from, c, static_cast<std::size_t>(last - from));
    return at ? static_cast<const char*>(at) : last;
  };
  const char* atLower = next(begin, lower);
  const char* atUpper = upper == lower ? last : next(begin, upper);
  while (true) {
    const char* p = std::min(atLower, atUpper);
    if (p == last) return;
    bool same = true;
    for (std::size_t k = 1; k < m && same; ++k) same = AsciiLower(p[k]) == ascii_[k];
    const char* from = p + (same ? m : 1);
    if (same) found(p - begin, p - begin + static_cast<qsizetype>(m));
    if (from >= last) return;
    if (atLower < from) atLower = next(from, lower);
    if (atUpper < from) atUpper = upper == lower ? last : next(from, upper);
  }
}

void LogSearch::EachFolded(QStringView line, const Found& found) const {
  const FoldedLine folded = Fold(line);
  const qsizetype m = folded_.size();
  for (qsizetype from = 0;;) {
    const qsizetype at = folded.text.indexOf(folded_, from);
    if (at < 0) return;
    const auto index = static_cast<std::size_t>(at);
    const auto end = static_cast<std::size_t>(at + m - 1);
    if (folded.first[index] && folded.last[end]) {
      found(folded.start[index], folded.end[end]);
      from = at + m;
    } else {
      from = at + 1;
    }
  }
}
