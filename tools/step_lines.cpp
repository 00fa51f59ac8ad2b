/*
 * Turns each solver step into one JSON object on its own line. A step method records where the
 * step stands in place_, then Begin restarts the shared buffer line_, the field methods append to
 * it, and End closes and writes it. Field methods therefore belong between Begin and End. Field
 * names and kinds go in unescaped, while free text passes through AppendJsonString.
 */
#include "step_lines.h"

#include "runtime/conversions.h"
#include "runtime/failures.h"
#include "runtime/hex_float.h"

namespace tools {

namespace {

// Length of the UTF-8 sequence that starts text[at], or 0 for a byte that
// starts none (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // The bounds of the second byte, which some lead bytes narrow. E0 needs at least A0, or the
  // value would fit in two bytes; ED stops at 9F, since ED A0 80 would be the surrogate U+D800; F0
  // needs at least 90, and F4 stops at 8F because F4 90 80 80 would be U+110000.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid; this test also keeps the reads
  // below in bounds.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

const char* KindName(solver::StepKind kind) {
  switch (kind) {
    case solver::StepKind::kReading:
      return "reading";
    case solver::StepKind::kPair:
      return "pair";
    case solver::StepKind::kUpdate:
      return "update";
    case solver::StepKind::kConstant:
      return "constant";
    case solver::StepKind::kAnswer:
      return "answer";
  }
  return "";
}

}  // namespace

// Keeps valid UTF-8 as it is and replaces what is invalid, so the string written is valid UTF-8
// whatever bytes come in.
void AppendJsonString(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text, at);
      if (length == 0) {
        // Only one byte is skipped, so a valid character right after a bad byte survives. E2 82
        // followed by 'A' gives two replacements, then A.
        out += "\\ufffd";
        ++at;
      } else {
        out.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
    ++at;
  }
  out += '"';
}

void StepLines::Begin(std::string_view kind) {
  line_ = "{\"kind\":\"";
  line_ += kind;
  line_ += '"';
}

void StepLines::IntField(std::string_view name, int value) {
  line_ += ",\"";
  line_ += name;
  line_ += "\":";
  runtime::AppendInt(line_, value);
}

// Writes a value as an object holding its decimal text and its hex form. The text is quoted as a
// string, so a decimal comma from the locale cannot break the JSON.
void StepLines::ValueField(std::string_view name, runtime::Extended value) {
  line_ += ",\"";
  line_ += name;
  line_ += "\":{\"text\":";
  AppendJsonString(line_, runtime::FloatToStr(value));
  line_ += ",\"hex\":\"";
  runtime::AppendHexFloat(line_, value);
  line_ += '"';
  // The exact side adds its own fields before the object closes. It finds the value by place_ and
  // name, so place_ must already describe the current step.
  if (exact_ != nullptr) exact_->AppendExact(line_, place_, name, value);
  line_ += '}';
}

void StepLines::TextField(std::string_view name, std::string_view text) {
  line_ += ",\"";
  line_ += name;
  line_ += "\":";
  AppendJsonString(line_, text);
}

// The line goes out in a single write. Its result is not looked at here; a failure stays in the
// stream's error flag.
void StepLines::End() {
  line_ += "}\n";
  std::fwrite(line_.data(), 1, line_.size(), out_);
}

void StepLines::PairBegins(const solver::PairStep& step) {
  // Set before the first ValueField, which hands it to the exact side; the last two zeros are k
  // and row, which a pair does not have.
  place_ = {solver::StepKind::kPair, step.i, step.member, 0, 0};
  Begin("pair");
  IntField("i", step.i);
  IntField("member", step.member);
  ValueField("pivot", step.pivot);
  ValueField("del", step.del);
  End();
}

void StepLines::CoefficientUpdated(const solver::UpdateStep& step) {
  place_ = {solver::StepKind::kUpdate, step.i, step.member, step.k, 0};
  Begin("update");
  IntField("i", step.i);
  IntField("member", step.member);
  IntField("k", step.k);
  ValueField("before", step.before);
  ValueField("product", step.product);
  ValueField("after", step.after);
  End();
}

void StepLines::ConstantUpdated(const solver::ConstantStep& step) {
  place_ = {solver::StepKind::kConstant, step.i, step.member, 0, 0};
  Begin("constant");
  IntField("i", step.i);
  IntField("member", step.member);
  ValueField("before", step.before);
  ValueField("product", step.product);
  ValueField("after", step.after);
  End();
}

void StepLines::AnswerDivided(const solver::AnswerStep& step) {
  // An answer belongs to no stage, so i, member and k are zero and the row alone identifies it.
  place_ = {solver::StepKind::kAnswer, 0, 0, 0, step.row};
  Begin("answer");
  IntField("row", step.row);
  ValueField("value", step.value);
  End();
}

// Takes the place from the failure itself and leaves place_ alone, since no ValueField is called
// here.
void StepLines::Failed(const solver::FailureStep& step) {
  Begin("failure");
  TextField("message", runtime::ErrorBoxText(step.failure.Message()));
  const solver::StepPlace& place = step.place;
  TextField("during", KindName(place.kind));
  if (place.kind == solver::StepKind::kAnswer) IntField("row", place.row);
  // Stages count from 1, so an i of 0 means the failure came outside any pair, and neither field
  // is written.
  if (place.i != 0) {
    IntField("i", place.i);
    IntField("member", place.member);
  }
  if (place.kind == solver::StepKind::kUpdate) IntField("k", place.k);
  End();
}

}  // namespace tools
