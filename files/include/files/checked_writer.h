#pragma once

// The one way this program writes a file. The bytes go to a temporary file
// beside the target, under a short name (so that a target whose name takes
// the whole 255 bytes still works); every write, the flush to the disk and
// the close are checked; only then is the temporary renamed over the target
// and the folder flushed, so that a reader sees the old file or the new one,
// whole, and never a part. On any failure before the rename the temporary is
// removed and the old file stands as it was.
//
// A target that exists keeps its permission bits (and, where the program may
// set them, its owner and group); a new one gets them from the umask, or
// 0600 for a private file. A device or a pipe (/dev/null, /dev/stdout) is
// written in place, as there is nothing to rename over it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace files {

struct WriteFailure {
  enum class Kind {
    kDiskFull,       // no room left on the disk, or the user's quota is spent
    kTooLarge,       // past the largest file the disk or the process may write
    kNameTooLong,    // the file's name, or the whole path, is longer than allowed
    kNotPermitted,   // the folder or the file may not be written by this user
    kReadOnly,       // the disk is mounted read-only (or write-protected)
    kIsFolder,       // a folder has the target's name
    kNoFolder,       // the folder to write into does not exist
    kNotFound,       // no such file (or folder) at all
    kIsLink,         // a symbolic link at the target, where none is followed
    kChangedOnDisk,  // the caller found the file changed since it read it
    kOther,
  };
  Kind kind = Kind::kOther;
  int systemError = 0;  // errno, or GetLastError() on Windows; 0 where none
  std::string path;     // UTF-8: the file the failure is about
};

struct WriteOptions {
  // Created 0600 and kept so when replacing: for files that hold the user's
  // unsaved work (recovery copies), which no one else should read.
  bool privateFile = false;
  // false: a symbolic link at the target is refused and left untouched
  // (for files in a known place, where a planted link must not redirect the
  // write). true: the file the link names is replaced and the link stays.
  bool followSymlink = true;
};

// One replacement of a file, for output that is produced piece by piece
// (a long log). Nothing is visible at the target until Commit() succeeds;
// destroying it before, or after a failure, removes the temporary file.
class FileReplacement {
 public:
  explicit FileReplacement(const std::filesystem::path& target, const WriteOptions& options = {});
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Returns false once anything has failed; later writes are ignored.
  bool Write(std::string_view bytes);
  // Flushes, closes, renames over the target and flushes the folder.
  std::optional<WriteFailure> Commit();
  // Removes the temporary file, leaving the target as it was.
  void Abandon();

  const std::optional<WriteFailure>& Failure() const { return failure_; }

 private:
  void Fail(WriteFailure::Kind kind, int system_error, const std::filesystem::path& about);
  void Fail(int system_error, const std::filesystem::path& about);
  void Open(const std::filesystem::path& target);
  void CloseAndRemove();

  WriteOptions options_;
  std::filesystem::path target_;     // the file replaced, its links followed
  std::filesystem::path temporary_;  // empty when written in place
  std::optional<WriteFailure> failure_;
  bool in_place_ = false;
  bool committed_ = false;
#ifdef _WIN32
  void* file_ = nullptr;  // a HANDLE
#else
  int file_ = -1;
  int folder_ = -1;
#endif
};

std::optional<WriteFailure> replaceFile(const std::filesystem::path& target, std::string_view bytes,
                                        const WriteOptions& options = {});

// What went wrong, in Japanese, naming the file: for a box in the window.
std::string describeFailure(const WriteFailure& failure);

// The kind of failure a system error number stands for (errno on POSIX,
// GetLastError() on Windows); opening a file for reading uses it too.
WriteFailure::Kind KindOfError(int system_error);

// The reason alone, without the file's name ("ディスクがいっぱいです"): for
// a sentence of the caller's own, such as a failure to open a file.
std::string DescribeReason(WriteFailure::Kind kind, int system_error);

}  // namespace files
