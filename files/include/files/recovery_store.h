#pragma once

// The recovery copies of unsaved texts: one copy per running window, each
// with a lock file that its window holds for as long as it runs. A window
// writes, replaces and removes only its own copy; the copies whose lock is
// free belong to windows that ended without cleaning up (a kill, a crash, a
// logout) and are offered at the next start, each claimed by the one window
// that offers it until the user takes or discards it.
//
// In the folder, for a window whose id is ID: ID.lock (held while it runs)
// and ID.copy (its texts, when it has any unsaved). Every file is created
// 0600 and never through a symbolic link; the folder itself must be a real
// folder of this user's, 0700.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/file_lock.h"

namespace files {

// Why the copies cannot be kept, or one cannot be written.
struct RecoveryProblem {
  enum class Kind {
    kNoFolder,      // no data folder is known (HOME unset or not absolute)
    kUnsafeFolder,  // the folder is a link, another user's, or open to others
    kFolder,        // the folder cannot be made or read
    kLock,          // the window's lock file cannot be made
    kWrite,         // the copy cannot be written; `message` says why
  };
  Kind kind = Kind::kFolder;
  std::filesystem::path path;
  std::error_code error;
  std::string message;  // of a failed write, in Japanese
};

// What went wrong, in Japanese (UTF-8), with the folder's or file's name.
std::string DescribeProblem(const RecoveryProblem& problem);

// Where the copies go: $XDG_DATA_HOME/tavoreth/recovery, else
// $HOME/.local/share/tavoreth/recovery; on Windows
// %LOCALAPPDATA%\tavoreth\recovery. No folder where the variable that
// names it is unset, empty or not an absolute path, or HOME is "/": never
// a copy in the root folder.
struct DataFolderVariables {
  std::optional<std::filesystem::path> xdg_data_home;
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> local_app_data;
};
std::optional<std::filesystem::path> RecoveryFolderFor(const DataFolderVariables& variables,
                                                       bool windows);
// The same for this process's environment.
std::optional<std::filesystem::path> DefaultRecoveryFolder();

// A copy that a window left when it ended uncleanly.
struct LeftCopy {
  std::string id;
  std::chrono::system_clock::time_point written;
  std::string origin;  // UTF-8 name of the file its texts were of, or empty
  std::string system;  // the texts as a system file (TAB-separated)
};

class RecoveryStore {
 public:
  // Takes this window's place in `folder` (made where missing). Without a
  // folder (none known), Problem() says so and nothing is ever written.
  explicit RecoveryStore(std::optional<std::filesystem::path> folder);
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;
  // Releases the locks and leaves the files: a window that ends with
  // unsaved texts leaves them for the next start.
  ~RecoveryStore() = default;

  // Why this window keeps no copy, or nothing.
  const std::optional<RecoveryProblem>& Problem() const { return problem_; }
  bool Usable() const { return own_lock_.has_value(); }
  const std::string& Id() const { return id_; }

  // Writes this window's copy: the texts `system` (a system file) of the
  // file `origin` (UTF-8, empty for none). On failure the previous copy
  // stands.
  std::optional<RecoveryProblem> Write(std::string_view origin, std::string_view system);
  // Writes a copy as a window that is gone leaves one, for this or the next
  // start to offer: how a copy that an older version of the program kept
  // elsewhere joins the others.
  std::optional<RecoveryProblem> Leave(std::string_view origin, std::string_view system);
  // Removes this window's copy, as a save or a discard makes it needless.
  void Remove();
  // The window ends with nothing unsaved: its copy and lock file go.
  void End();

  // The copies of windows that are gone, oldest first, each claimed by this
  // store (no other window offers it) until Discard or this store's end.
  // Called again, it returns those it has claimed and any left meanwhile.
  std::vector<LeftCopy> ClaimLeftCopies();
  // Removes a claimed copy: the user took or discarded it.
  void Discard(const std::string& id);

  std::filesystem::path CopyPath(const std::string& id) const;
  std::filesystem::path LockPath(const std::string& id) const;

 private:
  std::optional<RecoveryProblem> OpenFolder();
  bool TakeOwnPlace();
  std::optional<RecoveryProblem> WriteCopy(const std::filesystem::path& path,
                                           std::string_view origin, std::string_view system);

  std::filesystem::path folder_;
  std::optional<RecoveryProblem> problem_;
  std::string id_;
  std::optional<FileLock> own_lock_;
  std::map<std::string, FileLock> claimed_;
};

}  // namespace files
