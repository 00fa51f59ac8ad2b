#include "files/file_lock.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace files {

FileLock::FileLock(std::filesystem::path path, Handle handle)
    : path_(std::move(path)), handle_(handle), held_(true) {}

FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)),
      handle_(other.handle_),
      held_(std::exchange(other.held_, false)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    handle_ = other.handle_;
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

void FileLock::RemoveAndRelease() {
  if (!held_) return;
  std::error_code ignored;
  // Whoever opened the name meanwhile finds it gone once they hold it.
  std::filesystem::remove(path_, ignored);
  Release();
}

#ifdef _WIN32

namespace {

std::error_code LastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

}  // namespace

void FileLock::Release() {
  if (!held_) return;
  held_ = false;
  // Closing the handle drops its lock.
  CloseHandle(static_cast<HANDLE>(handle_));
}

LockAttempt FileLock::Take(const std::filesystem::path& path, Creation creation) {
  // FILE_SHARE_DELETE lets the owner remove its lock file while another
  // window has it open to test it.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              creation == Creation::kNew ? CREATE_NEW : OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {Outcome::kFailed, std::nullopt, LastError()};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    CloseHandle(handle);
    return {Outcome::kFailed, std::nullopt,
            std::make_error_code(std::errc::operation_not_permitted)};
  }
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    const std::error_code error = LastError();
    CloseHandle(handle);
    if (error.value() == ERROR_LOCK_VIOLATION)
      return {Outcome::kHeldElsewhere, std::nullopt, error};
    return {Outcome::kFailed, std::nullopt, error};
  }
  // The owner may have removed the file while this handle had it open: its
  // removal is then pending and no one else will see it.
  FILE_STANDARD_INFO standard{};
  if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
      standard.DeletePending) {
    CloseHandle(handle);
    return {Outcome::kGone, std::nullopt, {}};
  }
  return {Outcome::kTaken, FileLock(path, handle), {}};
}

#else

namespace {

std::error_code Errno() { return {errno, std::generic_category()}; }

}  // namespace

void FileLock::Release() {
  if (!held_) return;
  held_ = false;
  // Closing the descriptor drops its flock.
  ::close(handle_);
}

LockAttempt FileLock::Take(const std::filesystem::path& path, Creation creation) {
  int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  if (creation == Creation::kNew) flags |= O_EXCL;
  const int descriptor = ::open(path.c_str(), flags, 0600);
  if (descriptor < 0) return {Outcome::kFailed, std::nullopt, Errno()};
  const auto fail = [descriptor](std::error_code error) {
    ::close(descriptor);
    return LockAttempt{Outcome::kFailed, std::nullopt, error};
  };
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0) return fail(Errno());
  // Anything but this user's plain file (a FIFO, a device, another user's
  // file planted in the folder) is left alone.
  if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
    return fail(std::make_error_code(std::errc::operation_not_permitted));
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const std::error_code error = Errno();
    ::close(descriptor);
    if (error == std::errc::resource_unavailable_try_again ||
        error == std::errc::operation_would_block) {
      return {Outcome::kHeldElsewhere, std::nullopt, error};
    }
    return {Outcome::kFailed, std::nullopt, error};
  }
  // Between the open and the lock the owner may have removed the name (and
  // someone made it again): the lock then holds a file no one else sees.
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
      named.st_dev != opened.st_dev) {
    ::close(descriptor);
    return {Outcome::kGone, std::nullopt, {}};
  }
  return {Outcome::kTaken, FileLock(path, descriptor), {}};
}

#endif

}  // namespace files
