/*
 * Replaces a file's contents, as a rule by way of a temporary file that takes the target's place
 * only at the end. Constructing a FileReplacement opens the output, Write adds bytes and Commit
 * finishes; an object destroyed uncommitted closes its handles and removes its temporary. Failures
 * are kept in failure_ for Commit to return.
 */
#include "files/checked_writer.h"

#include <atomic>
#include <chrono>

#include "temporary_name.h"

namespace files {

std::string TemporaryName(unsigned long long process, int attempt) {
  static std::atomic<unsigned long long> counter{0};
  const auto now =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The counter sets apart calls made within one clock tick; only the low 40 bits reach the name.
  unsigned long long mix = (now * 0x9E3779B97F4A7C15ULL) ^ (process << 20) ^
                           (counter.fetch_add(1) * 0xBF58476D1CE4E5B9ULL) ^
                           static_cast<unsigned long long>(attempt);
  constexpr std::string_view kDigits = "abcdefghijklmnopqrstuvwxyz012345";
  std::string name = ".tv-";
  for (int i = 0; i < 8; ++i) {
    name += kDigits[mix & 31];
    mix >>= 5;
  }
  return name + ".tmp";
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

FileReplacement::FileReplacement(const std::filesystem::path& target, const WriteOptions& options)
    : options_(options) {
  Open(target);
}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Abandon() {
  if (!committed_) CloseAndRemove();
}

void FileReplacement::Fail(WriteFailure::Kind kind, int system_error,
                           const std::filesystem::path& about) {
  // The first failure stays, and its cleanup has already run.
  if (failure_) return;
  failure_ = WriteFailure{kind, system_error, Utf8Of(about)};
  CloseAndRemove();
}

void FileReplacement::Fail(int system_error, const std::filesystem::path& about) {
  Fail(KindOfError(system_error), system_error, about);
}

std::optional<WriteFailure> replaceFile(const std::filesystem::path& target, std::string_view bytes,
                                        const WriteOptions& options) {
  FileReplacement replacement(target, options);
  // The result can be dropped: after a failed write Commit returns that failure and renames
  // nothing.
  replacement.Write(bytes);
  return replacement.Commit();
}

}  // namespace files
