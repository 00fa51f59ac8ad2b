#pragma once

// A lock file that one open handle holds for as long as it lives: flock on
// POSIX systems, LockFileEx on Windows. The system drops the lock when the
// process ends in any way, a kill included, which is what tells a running
// window's files from those of one that is gone. Two handles of one process
// exclude each other as two processes do.

#include <filesystem>
#include <optional>
#include <system_error>

namespace files {

struct LockAttempt;

class FileLock {
 public:
  enum class Creation {
    kNew,           // the file must not exist yet
    kOpenOrCreate,  // the file of someone else, made where it is missing
  };
  enum class Outcome {
    kTaken,
    kHeldElsewhere,  // another handle holds it: its owner is alive
    kGone,           // the name was removed or replaced while it was being locked
    kFailed,         // the system refused; `error` says why
  };
  // Opens `path` (created 0600 where it is made, never through a symbolic
  // link or into anything but a regular file of this user) and locks it
  // without waiting.
  static LockAttempt Take(const std::filesystem::path& path, Creation creation);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Releases the lock; the file stays.
  ~FileLock();

  const std::filesystem::path& Path() const { return path_; }
  // Removes the file while still holding it, then releases it.
  void RemoveAndRelease();

 private:
#ifdef _WIN32
  using Handle = void*;
#else
  using Handle = int;
#endif
  FileLock(std::filesystem::path path, Handle handle);
  void Release();

  std::filesystem::path path_;
  Handle handle_;
  bool held_ = false;
};

struct LockAttempt {
  FileLock::Outcome outcome = FileLock::Outcome::kFailed;
  std::optional<FileLock> lock;
  std::error_code error;
};

}  // namespace files
