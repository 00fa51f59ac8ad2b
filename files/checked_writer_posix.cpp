#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>

#include "files/checked_writer.h"
#include "temporary_name.h"

namespace files {

namespace {

namespace fs = std::filesystem;

// More links than this in a row are a loop, as the kernel counts them.
constexpr int kMostLinks = 40;

// The file a path finally names, following symbolic links also where the
// last one names a file that does not exist yet (which is then created).
fs::path FollowLinks(fs::path path, int& error) {
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return path;
    }
    const fs::path link(std::string(buffer.data(), static_cast<std::size_t>(length)));
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  error = ELOOP;
  return path;
}

// Gives the new file the old one's owner and group, or the group alone.
// Only the superuser may give a file away, and only a member of the group
// may set it; where neither may be kept, the new file is the user's own, as
// any file the user writes, and that is no failure.
void KeepOwner(int file, const struct stat& old) {
  if (fchown(file, old.st_uid, old.st_gid) == 0) return;
  if (fchown(file, static_cast<uid_t>(-1), old.st_gid) == 0) return;
}

int OpenRetrying(int folder, const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = openat(folder, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

void FileReplacement::Open(const fs::path& target) {
  if (target.empty() || !target.has_filename()) {
    Fail(WriteFailure::Kind::kIsFolder, EISDIR, target);
    return;
  }
  struct stat status {};
  if (!options_.followSymlink) {
    if (lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      Fail(WriteFailure::Kind::kIsLink, ELOOP, target);
      return;
    }
    target_ = target;
  } else {
    int error = 0;
    target_ = FollowLinks(target, error);
    if (error != 0) {
      Fail(error, target);
      return;
    }
  }
  const bool exists = stat(target_.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) {
    Fail(errno, target_);
    return;
  }
  if (exists && S_ISDIR(status.st_mode)) {
    Fail(WriteFailure::Kind::kIsFolder, EISDIR, target_);
    return;
  }
  // A file the user may not write is not replaced behind its back, though
  // the folder would allow the rename.
  if (exists && S_ISREG(status.st_mode) &&
      faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    Fail(errno, target_);
    return;
  }
  if (exists && !S_ISREG(status.st_mode)) {
    in_place_ = true;
    file_ = OpenRetrying(AT_FDCWD, target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
    if (file_ < 0) Fail(errno, target_);
    return;
  }

  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  folder_ = OpenRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder_ < 0) {
    const int error = errno;
    Fail(error == ENOENT || error == ENOTDIR ? WriteFailure::Kind::kNoFolder : KindOfError(error),
         error, target_);
    return;
  }
  const mode_t created = options_.privateFile ? 0600 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(static_cast<unsigned long long>(getpid()), attempt);
    file_ = OpenRetrying(folder_, name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, created);
    if (file_ >= 0) {
      temporary_ = name;
      break;
    }
    if (errno != EEXIST) break;
  }
  if (file_ < 0) {
    Fail(errno, target_);
    return;
  }
  if (exists) {
    // The owner first: a change of owner clears the set-id bits.
    if (status.st_uid != geteuid() || status.st_gid != getegid()) KeepOwner(file_, status);
    const mode_t mode = options_.privateFile ? 0600 : (status.st_mode & 07777);
    if (fchmod(file_, mode) != 0) Fail(errno, target_);
  }
}

bool FileReplacement::Write(std::string_view bytes) {
  if (failure_ || committed_) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(file_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno, target_);
      return false;
    }
    // A write that takes nothing and reports no error has found no room.
    if (written == 0) {
      Fail(ENOSPC, target_);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<WriteFailure> FileReplacement::Commit() {
  if (failure_ || committed_) return failure_;
  // A device or a pipe may take no flush; a file always can.
  if (fsync(file_) != 0 &&
      !(in_place_ && (errno == EINVAL || errno == ENOTSUP || errno == EROFS))) {
    Fail(errno, target_);
    return failure_;
  }
  const int fd = file_;
  file_ = -1;
  if (close(fd) != 0 && errno != EINTR) {
    Fail(errno, target_);
    return failure_;
  }
  if (in_place_) {
    committed_ = true;
    return std::nullopt;
  }
  const std::string name = target_.filename().string();
  if (!options_.followSymlink) {
    // Checked again at the last moment; a link planted after this would
    // itself be replaced by the rename, never the file it names.
    struct stat status {};
    if (fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode)) {
      Fail(WriteFailure::Kind::kIsLink, ELOOP, target_);
      return failure_;
    }
  }
  if (renameat(folder_, temporary_.c_str(), folder_, name.c_str()) != 0) {
    Fail(errno, target_);
    return failure_;
  }
  temporary_.clear();
  committed_ = true;
  // The rename is on the disk only once the folder is: a crash before would
  // bring back the old file. Some file systems cannot flush a folder (EINVAL).
  const int folder_error = fsync(folder_) == 0 ? 0 : errno;
  close(folder_);
  folder_ = -1;
  if (folder_error != 0 && folder_error != EINVAL) {
    failure_ = WriteFailure{KindOfError(folder_error), folder_error, Utf8Of(target_)};
  }
  return failure_;
}

void FileReplacement::CloseAndRemove() {
  if (file_ >= 0) close(file_);
  file_ = -1;
  if (folder_ >= 0) {
    if (!temporary_.empty()) unlinkat(folder_, temporary_.c_str(), 0);
    close(folder_);
  }
  folder_ = -1;
  temporary_.clear();
}

WriteFailure::Kind KindOfError(int system_error) {
  using Kind = WriteFailure::Kind;
  switch (system_error) {
    case ENOSPC:
    case EDQUOT:
      return Kind::kDiskFull;
    case EFBIG:
      return Kind::kTooLarge;
    case ENAMETOOLONG:
      return Kind::kNameTooLong;
    case EACCES:
    case EPERM:
      return Kind::kNotPermitted;
    case EROFS:
      return Kind::kReadOnly;
    case EISDIR:
      return Kind::kIsFolder;
    case ENOENT:
      return Kind::kNotFound;
    case ENOTDIR:
      return Kind::kNoFolder;
    case ELOOP:
      return Kind::kIsLink;
    default:
      return Kind::kOther;
  }
}

}  // namespace files
