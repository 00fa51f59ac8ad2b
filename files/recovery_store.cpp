/*
 * Keeps a window's unsaved texts on disk and finds those that ended windows left behind.
 * Constructing a store first settles the folder, then locks a fresh id in it; the methods that
 * write, remove or claim copies do nothing on disk unless that lock is held. Texts go out through
 * CopyText and replaceFile, and come back through ReadCopyBytes and ParseCopy. Ownership rests on
 * the lock files alone: a copy whose lock can be taken has no living owner, and the lock then sits
 * in claimed_ until Discard or the store's end.
 */
#include "files/recovery_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <utility>

#include "files/checked_writer.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace files {

namespace {

namespace fs = std::filesystem;

// ClaimLeftCopies finds files by these endings and takes what stands before them as the id, so
// files written under another suffix would no longer be offered or tidied.
constexpr std::string_view kCopySuffix = ".copy";
constexpr std::string_view kLockSuffix = ".lock";
// The line end belongs to the mark. ParseCopy offers a copy that does not begin with exactly these
// bytes whole, header lines included.
constexpr std::string_view kMagic = "tavoreth recovery copy\n";
// The grids hold 99 x 100 cells; a copy larger than this is no copy of them.
constexpr std::uintmax_t kLargestCopy = std::uintmax_t{64} << 20;
// A lock file made by another window may be taken away between the making
// and the locking; a new id is tried then.
constexpr int kPlaceAttempts = 8;

std::string U8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// Process number in decimal, a dash, then 64 random bits in hex: process 4711 with bits 0xab gives
// "4711-ab". The random part keeps ids apart when the system reuses a process number.
std::string MakeId() {
  std::random_device random;
  // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
  const std::uint64_t bits = (std::uint64_t{random()} << 32) ^ random();
#ifdef _WIN32
  const unsigned long process = GetCurrentProcessId();
#else
  const long process = static_cast<long>(::getpid());
#endif
  // At most 20 characters of process number, the dash and 16 hex digits, 37 in all. to_chars
  // writes no closing NUL, so the string is built from the two pointers.
  char text[48];
  const auto end = std::to_chars(text, text + 20, process).ptr;
  *end = '-';
  const auto last = std::to_chars(end + 1, text + sizeof text, bits, 16).ptr;
  return {text, last};
}

// Fractions of a second are dropped, so copies written within one second can compare as equally
// old.
std::int64_t SecondsOf(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// An origin "a.txt" is stored as "origin 5", a line end, "a.txt", a line end, then the texts to
// the end of the file. ParseCopy reads the fields in this order, so both must change together.
std::string CopyText(std::string_view origin, std::string_view system) {
  std::string text(kMagic);
  text += "written " + std::to_string(SecondsOf(std::chrono::system_clock::now())) + '\n';
  // The name by its length: a file name may hold a line end.
  text += "origin " + std::to_string(origin.size()) + '\n';
  text += origin;
  text += '\n';
  text += system;
  return text;
}

// Takes "key number line-end" off the front of `text`: "origin 5\na.txt\n" leaves "a.txt\n" and 5.
// On failure the key may already be gone from `text`, so the caller must not read on from it. A
// minus sign is accepted here; ParseCopy rejects a negative size itself.
bool TakeNumber(std::string_view& text, std::string_view key, std::int64_t& number) {
  if (!text.starts_with(key)) return false;
  text.remove_prefix(key.size());
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The end is tested before *end is read, since a copy cut short may stop right after the digits.
  if (error != std::errc() || end == text.data() + text.size() || *end != '\n') return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return true;
}

// A copy in the program's layout; anything else (a copy cut short, a file
// of an older layout) is offered whole as texts without a file name, so
// that nothing is lost to a layout not understood.
LeftCopy ParseCopy(std::string id, std::string bytes,
                   std::chrono::system_clock::time_point modified) {
  // A view into `bytes`, which must therefore stay unmoved until the last use of `text`.
  std::string_view text = bytes;
  std::int64_t seconds = 0;
  std::int64_t origin_size = 0;
  if (text.starts_with(kMagic)) {
    text.remove_prefix(kMagic.size());
    // The sign is checked before the cast to unsigned, and the size before the index. With
    // "a.txt\nX" left and a size of 5, text[5] is the line end and the texts start at 6; a size of
    // 7 or more fails.
    if (TakeNumber(text, "written ", seconds) && TakeNumber(text, "origin ", origin_size) &&
        origin_size >= 0 && static_cast<std::uint64_t>(origin_size) < text.size() &&
        text[static_cast<std::size_t>(origin_size)] == '\n') {
      const std::size_t size = static_cast<std::size_t>(origin_size);
      return {std::move(id), std::chrono::system_clock::time_point(std::chrono::seconds(seconds)),
              std::string(text.substr(0, size)), std::string(text.substr(size + 1))};
    }
  }
  return {std::move(id), modified, {}, std::move(bytes)};
}

// Where the time cannot be read, the current time stands in, which sorts the copy among the
// newest.
std::chrono::system_clock::time_point ModifiedTime(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return std::chrono::system_clock::now();
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(time));
}

// The bytes of a copy, read without following a link and only from this
// user's plain file of a copy's size.
std::optional<std::string> ReadCopyBytes(const fs::path& path) {
#ifdef _WIN32
  std::error_code error;
  // symlink_status looks at the name itself, so a link is seen as a link and refused.
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || status.type() != fs::file_type::regular) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > kLargestCopy) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
#else
  // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from waiting for a writer
  // when the name is a pipe.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::string> bytes;
  // Checked on the open descriptor, so the answers hold for the very file read below, even if the
  // name is replaced meanwhile.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_uid == ::geteuid() && static_cast<std::uintmax_t>(status.st_size) <= kLargestCopy) {
    std::string read(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < read.size()) {
      // One read may return less than asked, hence the loop; a signal's interruption is retried.
      // If the file shrank since fstat, the string is cut to what was read.
      const ssize_t got = ::read(descriptor, read.data() + done, read.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    read.resize(done);
    bytes = std::move(read);
  }
  ::close(descriptor);
  return bytes;
#endif
}

// Folds unset, empty and relative into one "no path". A relative one would make the folder depend
// on where the program was started.
std::optional<fs::path> Absolute(const std::optional<fs::path>& path) {
  if (!path || path->empty() || !path->is_absolute()) return std::nullopt;
  return path;
}

std::optional<fs::path> Variable(const char* name) {
#ifdef _WIN32
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide.c_str());
  if (value == nullptr) return std::nullopt;
  return fs::path(value);
#else
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return fs::path(value);
#endif
}

}  // namespace

std::string DescribeProblem(const RecoveryProblem& problem) {
  const std::string name = U8(problem.path);
  switch (problem.kind) {
    case RecoveryProblem::Kind::kNoFolder:
      return "復元用の写しを置くフォルダーがありません (HOME が設定されていません)。"
             "保存していない内容は、強制終了すると失われます。";
    case RecoveryProblem::Kind::kUnsafeFolder:
      return "復元用の写しのフォルダー「" + name +
             "」は、リンクか、ほかのユーザーのものか、ほかのユーザーが書き込めるため使いません。";
    case RecoveryProblem::Kind::kFolder:
      return "復元用の写しのフォルダー「" + name + "」を作れません。";
    case RecoveryProblem::Kind::kLock:
      return "復元用の写しのファイル「" + name + "」を作れません。";
    // The message from describeFailure already names the file, so `name` is not added.
    case RecoveryProblem::Kind::kWrite:
      return "復元用の写しを書き込めません: " + problem.message;
  }
  return {};
}

std::optional<fs::path> RecoveryFolderFor(const DataFolderVariables& variables, bool windows) {
  if (windows) {
    const std::optional<fs::path> local = Absolute(variables.local_app_data);
    if (!local) return std::nullopt;
    return *local / "tavoreth" / "recovery";
  }
  // A relative XDG_DATA_HOME counts as unset: with "data" there and HOME "/home/a", the result is
  // /home/a/.local/share/tavoreth/recovery.
  if (const std::optional<fs::path> data = Absolute(variables.xdg_data_home)) {
    return *data / "tavoreth" / "recovery";
  }
  const std::optional<fs::path> home = Absolute(variables.home);
  // A home of "/" (root's without HOME, a service's) would put the copies
  // beside the system's own folders.
  if (!home || home->relative_path().empty()) return std::nullopt;
  return *home / ".local" / "share" / "tavoreth" / "recovery";
}

std::optional<fs::path> DefaultRecoveryFolder() {
#ifdef _WIN32
  constexpr bool windows = true;
#else
  constexpr bool windows = false;
#endif
  // The values fill DataFolderVariables by position, so their order must match its members.
  return RecoveryFolderFor({Variable("XDG_DATA_HOME"), Variable("HOME"), Variable("LOCALAPPDATA")},
                           windows);
}

RecoveryStore::RecoveryStore(std::optional<fs::path> folder) {
  if (!folder) {
    problem_ = RecoveryProblem{RecoveryProblem::Kind::kNoFolder, {}, {}, {}};
    return;
  }
  folder_ = std::move(*folder);
  problem_ = OpenFolder();
  // Tried only in an accepted folder. The result can be dropped because TakeOwnPlace records its
  // own failure in problem_.
  if (!problem_) TakeOwnPlace();
}

std::optional<RecoveryProblem> RecoveryStore::OpenFolder() {
  std::error_code error;
  // Makes only the parents; the last folder is made below with its own mode. An error here is not
  // checked, as making the folder then fails and reports it.
  fs::create_directories(folder_.parent_path(), error);
#ifdef _WIN32
  if (!CreateDirectoryW(folder_.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return RecoveryProblem{RecoveryProblem::Kind::kFolder,
                           folder_,
                           {static_cast<int>(GetLastError()), std::system_category()},
                           {}};
  }
  const DWORD attributes = GetFileAttributesW(folder_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return RecoveryProblem{RecoveryProblem::Kind::kUnsafeFolder, folder_, {}, {}};
  }
#else
  // An existing name passes here whatever it is; the checks below decide whether it will do.
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
    return RecoveryProblem{
        RecoveryProblem::Kind::kFolder, folder_, {errno, std::generic_category()}, {}};
  }
  struct stat status {};
  // lstat does not follow a link, so a link to a folder fails the S_ISDIR test.
  if (::lstat(folder_.c_str(), &status) != 0) {
    return RecoveryProblem{
        RecoveryProblem::Kind::kFolder, folder_, {errno, std::generic_category()}, {}};
  }
  // Only a folder of this user's that no one else may write keeps a copy:
  // anyone who can write it can plant a name that leads elsewhere.
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
    return RecoveryProblem{RecoveryProblem::Kind::kUnsafeFolder, folder_, {}, {}};
  }
  // Any right for group or others is taken away: 0755 & 0077 is 055, so the folder becomes 0700.
  // If that fails, it is not used.
  if ((status.st_mode & 0077) != 0 && ::chmod(folder_.c_str(), 0700) != 0) {
    return RecoveryProblem{
        RecoveryProblem::Kind::kUnsafeFolder, folder_, {errno, std::generic_category()}, {}};
  }
#endif
  return std::nullopt;
}

// The lock comes before any copy: a copy under an id whose lock is free would be claimed by
// another window as left behind.
bool RecoveryStore::TakeOwnPlace() {
  for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
    std::string id = MakeId();
    LockAttempt lock = FileLock::Take(LockPath(id), FileLock::Creation::kNew);
    if (lock.outcome == FileLock::Outcome::kTaken) {
      id_ = std::move(id);
      own_lock_ = std::move(lock.lock);
      return true;
    }
    // An id already in use, held or gone leads to another try with a new id; any other error would
    // recur, so it ends the search at once.
    if (lock.outcome == FileLock::Outcome::kFailed && lock.error != std::errc::file_exists) {
      problem_ = RecoveryProblem{RecoveryProblem::Kind::kLock, LockPath(id), lock.error, {}};
      return false;
    }
  }
  problem_ = RecoveryProblem{
      RecoveryProblem::Kind::kLock, folder_, std::make_error_code(std::errc::file_exists), {}};
  return false;
}

fs::path RecoveryStore::CopyPath(const std::string& id) const {
  return folder_ / fs::path(id + std::string(kCopySuffix));
}

fs::path RecoveryStore::LockPath(const std::string& id) const {
  return folder_ / fs::path(id + std::string(kLockSuffix));
}

std::optional<RecoveryProblem> RecoveryStore::Write(std::string_view origin,
                                                    std::string_view system) {
  if (!Usable()) return problem_;
  return WriteCopy(CopyPath(id_), origin, system);
}

// This store's own next ClaimLeftCopies finds the copy too, as its id differs from id_, and makes
// the missing lock file then.
std::optional<RecoveryProblem> RecoveryStore::Leave(std::string_view origin,
                                                    std::string_view system) {
  if (!Usable()) return problem_;
  // An id no running window has, and no lock: the copy reads as left.
  return WriteCopy(CopyPath(MakeId()), origin, system);
}

std::optional<RecoveryProblem> RecoveryStore::WriteCopy(const fs::path& path,
                                                        std::string_view origin,
                                                        std::string_view system) {
  const std::string bytes = CopyText(origin, system);
  if (const std::optional<WriteFailure> failure =
          replaceFile(path, bytes, WriteOptions{.privateFile = true, .followSymlink = false})) {
    return RecoveryProblem{RecoveryProblem::Kind::kWrite, path, {}, describeFailure(*failure)};
  }
  return std::nullopt;
}

// The lock stays held, so the window can write a new copy under the same id. A copy that does not
// exist is no error.
void RecoveryStore::Remove() {
  if (!Usable()) return;
  std::error_code ignored;
  fs::remove(CopyPath(id_), ignored);
}

void RecoveryStore::End() {
  if (!Usable()) return;
  // The copy goes while the lock is still held; released first, the lock would let another window
  // claim and offer texts that are no longer needed.
  Remove();
  own_lock_->RemoveAndRelease();
  own_lock_.reset();
}

std::vector<LeftCopy> RecoveryStore::ClaimLeftCopies() {
  std::vector<LeftCopy> copies;
  if (!Usable()) return copies;
  std::error_code error;
  // Names are gathered before anything is locked, because claiming makes and removes files in the
  // folder being listed.
  std::vector<std::string> ids;
  std::vector<std::string> locks_alone;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = U8(entry->path().filename());
    if (name.ends_with(kCopySuffix)) {
      ids.push_back(name.substr(0, name.size() - kCopySuffix.size()));
    } else if (name.ends_with(kLockSuffix)) {
      locks_alone.push_back(name.substr(0, name.size() - kLockSuffix.size()));
    }
  }
  for (const std::string& id : ids) {
    if (id == id_) continue;
    // A second handle of the same process would find the lock held, so copies claimed by an
    // earlier call skip the locking and are simply read again.
    if (!claimed_.contains(id)) {
      // kOpenOrCreate, as a copy written by Leave has no lock file yet.
      LockAttempt lock = FileLock::Take(LockPath(id), FileLock::Creation::kOpenOrCreate);
      if (lock.outcome != FileLock::Outcome::kTaken) continue;
      claimed_.emplace(id, std::move(*lock.lock));
    }
    std::optional<std::string> bytes = ReadCopyBytes(CopyPath(id));
    // An unreadable copy is left out, but its claim stays and a later call tries it again.
    if (!bytes) continue;
    copies.push_back(ParseCopy(id, std::move(*bytes), ModifiedTime(CopyPath(id))));
  }
  // The lock files of windows that ended cleanly but were killed before
  // removing them are tidied away; a live window's is held and stays.
  for (const std::string& id : locks_alone) {
    // Locks with a copy beside them are passed over: with copies {A} and locks {A, B}, only B is
    // tried.
    if (id == id_ || claimed_.contains(id) || std::ranges::find(ids, id) != ids.end()) continue;
    LockAttempt lock = FileLock::Take(LockPath(id), FileLock::Creation::kOpenOrCreate);
    if (lock.outcome == FileLock::Outcome::kTaken) lock.lock->RemoveAndRelease();
  }
  std::ranges::sort(copies,
                    [](const LeftCopy& a, const LeftCopy& b) { return a.written < b.written; });
  return copies;
}

// Acts only on ids in claimed_, so neither this window's own copy nor one held by another window
// can be removed through it.
void RecoveryStore::Discard(const std::string& id) {
  const auto claimed = claimed_.find(id);
  if (claimed == claimed_.end()) return;
  std::error_code ignored;
  // The copy first: a lock file without a copy offers nothing.
  fs::remove(CopyPath(id), ignored);
  claimed->second.RemoveAndRelease();
  claimed_.erase(claimed);
}

}  // namespace files
