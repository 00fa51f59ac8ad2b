#include "log/LogLines.h"

#include <QChar>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace {

// Blocks of this size hold a few thousand trace lines each; a longer line
// gets a block of its own. They are never moved or grown, so the log never
// holds its text twice while it grows.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080ULL;

// The sum of a word's eight byte lanes, each at most 255: pairs of lanes
// first, into four 16-bit lanes that cannot overflow, then one multiplication
// adds those into the top 16 bits.
qsizetype LaneSum(std::uint64_t lanes) {
  constexpr std::uint64_t kEvenBytes = 0x00FF'00FF'00FF'00FFULL;
  const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
  return static_cast<qsizetype>((pairs * 0x0001'0001'0001'0001ULL) >> 48);
}

// The characters a text field ends a line at.
bool IsLineEnd(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

}  // namespace

// A UTF-16 unit for every byte that does not continue a character (10xxxxxx),
// and a second one for every lead byte of four (11110xxx): a character
// outside the BMP is a surrogate pair. Eight bytes are tested at a time; a
// byte's bits are compared with its own lower bits only (shifting left within
// the word keeps each byte's bit 7 fed from the same byte). The marks are
// summed in the word's eight byte lanes and the lanes added up by one
// multiplication every 255 words, before a lane could overflow: a popcount
// instruction is not there on every processor the program is built for, and
// the library call in its place cost more than the rest of the count.
qsizetype Utf16Length(std::string_view utf8) {
  const char* p = utf8.data();
  std::size_t left = utf8.size();
  qsizetype units = 0;
  while (left >= 8) {
    std::uint64_t continuations = 0;
    std::uint64_t fours = 0;
    std::size_t words = std::min<std::size_t>(left / 8, 255);
    left -= words * 8;
    for (; words > 0; --words, p += 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      continuations += (x & ~(x << 1) & kHighBits) >> 7;
      fours += (x & (x << 1) & (x << 2) & (x << 3) & kHighBits) >> 7;
      units += 8;
    }
    units -= LaneSum(continuations);
    units += LaneSum(fours);
  }
  for (; left > 0; --left, ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

qsizetype PieceEnd(QStringView line, qsizetype from) {
  if (line.size() - from <= kLogPieceLength) return line.size();
  const qsizetype end = from + kLogPieceLength;
  for (qsizetype i = end; i > from + kLogPieceLength / 2; --i) {
    if (line[i - 1].isSpace()) return i;
  }
  return line[end].isLowSurrogate() ? end - 1 : end;
}

LogLines::LogLines() { Add({}, 0, {}); }

std::string_view LogLines::Utf8(std::int64_t line) const {
  const Line& l = lines_[Index(line)];
  if (l.bytes == 0) return {};
  return {blocks_[l.block].get() + l.offset, l.bytes};
}

QString LogLines::Text(std::int64_t line) const {
  const std::string_view bytes = Utf8(line);
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::int64_t LogLines::Size() const {
  const Line& last = lines_.back();
  return last.start + last.units;
}

std::int64_t LogLines::LineAt(std::int64_t position) const {
  const auto after = std::upper_bound(
      lines_.begin(), lines_.end(), position,
      [](std::int64_t p, const Line& line) { return p < line.start; });
  return std::max<std::int64_t>(after - lines_.begin() - 1, 0);
}

QString LogLines::Joined(std::int64_t from, std::int64_t to) const {
  QString text;
  if (to <= from) return text;
  text.reserve(static_cast<qsizetype>(to - from));
  for (std::int64_t line = LineAt(from); line < Count() && Start(line) <= to; ++line) {
    const std::int64_t start = std::max<std::int64_t>(from - Start(line), 0);
    const std::int64_t end = std::min<std::int64_t>(to - Start(line), Length(line));
    if (end > start) {
      text += Text(line).sliced(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start));
    }
    // The line end after it, where there is one and it is in the range.
    const std::int64_t lineEnd = Start(line) + Length(line);
    if (line + 1 < Count() && !Continues(line + 1) && lineEnd >= from && lineEnd < to) {
      text += u'\n';
    }
  }
  return text;
}

void LogLineSet::Add(std::string_view utf8, qsizetype units, LineOrigin origin, bool continues) {
  bytes.append(utf8);
  lines.push_back({static_cast<std::uint32_t>(utf8.size()), static_cast<std::uint32_t>(units),
                   origin, continues});
}

void LogLineSet::AddText(QStringView text, LineOrigin origin, bool continues) {
  QStringEncoder encoder(QStringEncoder::Utf8);
  for (qsizetype from = 0;;) {
    const qsizetype end = PieceEnd(text, from);
    const QStringView piece = text.sliced(from, end - from);
    // Encoded straight into the set's bytes.
    const std::size_t at = bytes.size();
    bytes.resize(at + static_cast<std::size_t>(encoder.requiredSpace(piece.size())));
    char* const written = encoder.appendToBuffer(bytes.data() + at, piece);
    bytes.resize(static_cast<std::size_t>(written - bytes.data()));
    lines.push_back({static_cast<std::uint32_t>(bytes.size() - at),
                     static_cast<std::uint32_t>(piece.size()), origin, from > 0 || continues});
    if (end == text.size()) return;
    from = end;
  }
}

qsizetype LogLineSet::Units() const {
  qsizetype units = 0;
  for (const Line& line : lines) units += line.units + 1;
  return units;
}

std::vector<QStringView> SplitAtLineEnds(QStringView text) {
  std::vector<QStringView> lines;
  for (qsizetype from = 0;;) {
    const qsizetype end = std::find_if(text.begin() + from, text.end(), IsLineEnd) - text.begin();
    lines.push_back(text.sliced(from, end - from));
    if (end == text.size()) return lines;
    const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
    from = end + (crlf ? 2 : 1);
  }
}

void LogLines::Assign(QStringView text) {
  LogLines fresh;
  fresh.Reset();
  for (const QStringView line : SplitAtLineEnds(text)) fresh.AppendText(line, {});
  Swap(fresh);
}

void LogLines::Append(std::string_view utf8, qsizetype units, LineOrigin origin) {
  Add(utf8, units, origin);
}

void LogLines::AppendText(QStringView text, LineOrigin origin) {
  for (qsizetype from = 0;;) {
    const qsizetype end = PieceEnd(text, from);
    const QByteArray bytes = text.sliced(from, end - from).toUtf8();
    Add({bytes.constData(), static_cast<std::size_t>(bytes.size())}, end - from, origin, from > 0);
    if (end == text.size()) return;
    from = end;
  }
}

void LogLines::Fill(std::string_view utf8, qsizetype units, LineOrigin origin) {
  Q_ASSERT(lines_.back().units == 0);
  lines_.pop_back();
  Add(utf8, units, origin);
}

void LogLines::Add(std::string_view utf8, qsizetype units, LineOrigin origin, bool continues) {
  Line line = Stored(utf8, units, origin, continues);
  line.start = lines_.empty() ? 0 : Size() + (continues ? 0 : 1);
  lines_.push_back(line);
}

LogLines::Line LogLines::Stored(std::string_view utf8, qsizetype units, LineOrigin origin,
                                bool continues) {
  if (utf8.size() > block_size_ - block_used_) {
    // The block before gives its memory back now if nothing in it is used.
    if (!blocks_.empty() && live_.back() == 0) {
      blocks_.back().reset();
      held_bytes_ -= block_size_;
    }
    block_size_ = std::max(kBlockBytes, utf8.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(block_size_));
    sizes_.push_back(block_size_);
    live_.push_back(0);
    held_bytes_ += block_size_;
    block_used_ = 0;
  }
  const std::uint32_t block = utf8.empty() ? 0 : static_cast<std::uint32_t>(blocks_.size() - 1);
  if (!utf8.empty()) {
    std::memcpy(blocks_.back().get() + block_used_, utf8.data(), utf8.size());
    live_.back() += utf8.size();
    live_bytes_ += utf8.size();
  }
  const Line line{block, static_cast<std::uint32_t>(utf8.empty() ? 0 : block_used_),
                  static_cast<std::uint32_t>(utf8.size()), static_cast<std::uint32_t>(units),
                  0, origin, continues};
  block_used_ += utf8.size();
  return line;
}

void LogLines::Release(const Line& line) {
  if (line.bytes == 0) return;
  live_[line.block] -= line.bytes;
  live_bytes_ -= line.bytes;
  if (live_[line.block] > 0) return;
  if (line.block + 1 == blocks_.size()) {
    // The block being filled: it is filled again from its start.
    block_used_ = 0;
    return;
  }
  if (blocks_[line.block]) {
    held_bytes_ -= sizes_[line.block];
    blocks_[line.block].reset();
  }
}

void LogLines::Renumber(std::size_t from) {
  for (std::size_t i = from; i < lines_.size(); ++i) {
    lines_[i].start =
        i == 0 ? 0 : lines_[i - 1].start + lines_[i - 1].units + (lines_[i].continues ? 0 : 1);
  }
}

LogLineSet LogLines::Splice(std::int64_t first, std::int64_t count, const LogLineSet& with,
                            bool keep) {
  LogLineSet removed;
  if (keep) {
    removed.lines.reserve(static_cast<std::size_t>(count));
    for (std::int64_t line = first; line < first + count; ++line) {
      const Line& l = lines_[Index(line)];
      removed.Add(Utf8(line), l.units, l.origin, l.continues);
    }
  }
  for (std::int64_t line = first; line < first + count; ++line) Release(lines_[Index(line)]);
  // Room for the new lines where the old ones were, then the new lines in it.
  const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto wanted = static_cast<std::ptrdiff_t>(with.lines.size());
  if (wanted > count) {
    lines_.insert(at + count, static_cast<std::size_t>(wanted - count), Line{});
  } else {
    lines_.erase(at + wanted, at + count);
  }
  std::size_t offset = 0;
  std::size_t index = Index(first);
  for (const LogLineSet::Line& line : with.lines) {
    lines_[index++] = Stored(std::string_view(with.bytes).substr(offset, line.bytes), line.units,
                             line.origin, line.continues);
    offset += line.bytes;
  }
  // A text field always has a line, if an empty one.
  if (lines_.empty()) lines_.push_back(Stored({}, 0, {}, false));
  lines_.front().continues = false;
  Renumber(Index(first));
  if (lines_.capacity() > 2 * lines_.size() + 1024) lines_.shrink_to_fit();
  CompactIfSparse();
  return removed;
}

void LogLines::CompactIfSparse() {
  if (held_bytes_ <= 2 * live_bytes_ + 4 * kBlockBytes) return;
  LogLines compact;
  compact.Reset();
  compact.lines_.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    compact.lines_.push_back(compact.Stored(Utf8(static_cast<std::int64_t>(i)), l.units, l.origin,
                                            l.continues));
    compact.lines_.back().start = l.start;
  }
  Swap(compact);
}

void LogLines::Reset() {
  LogLines().Swap(*this);
  lines_.clear();
}

void LogLines::Swap(LogLines& other) noexcept {
  blocks_.swap(other.blocks_);
  sizes_.swap(other.sizes_);
  live_.swap(other.live_);
  std::swap(live_bytes_, other.live_bytes_);
  std::swap(held_bytes_, other.held_bytes_);
  std::swap(block_size_, other.block_size_);
  std::swap(block_used_, other.block_used_);
  lines_.swap(other.lines_);
}

std::optional<std::int64_t> LogLines::Find(LineOrigin origin) const {
  if (origin.calculation == 0) return std::nullopt;
  // The calculation's lines, in order among others: the first of them at or
  // after the one sought tells.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const LineOrigin& o = lines_[i].origin;
    if (o.calculation != origin.calculation || o.line < origin.line) continue;
    if (o.line == origin.line) return static_cast<std::int64_t>(i);
    return std::nullopt;
  }
  return std::nullopt;
}
