// The recovery copies without a window: where they go, that a running
// window's copy is never offered, overwritten or removed by another (in one
// process and across processes, a kill -9 included), and that a planted
// link, a folder that cannot be written and a full disk lose nothing.

#include "files/recovery_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

namespace {

namespace fs = std::filesystem;
using files::LeftCopy;
using files::RecoveryProblem;
using files::RecoveryStore;

// Bytes are read in binary, so line ends come back as they lie on disk. A file that cannot be
// opened reads as an empty string, so comparing the result with a copy known not to be empty also
// proves that the file still exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Returns void because a fatal gtest assertion can only stand in such a function. A failure ends
// this helper and marks the test failed, but the calling test runs on. The explicit flush brings a
// failed write to light here, where the destructor would swallow it.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  ASSERT_TRUE(file.flush()) << path;
}

class RecoveryStoreTest : public ::testing::Test {
 protected:
  // Gives each test a new folder of its own, so that copies and locks of one test are never seen
  // by another.
  void SetUp() override {
#ifdef _WIN32
    root_ =
        fs::temp_directory_path() / ("recovery-store-" + std::to_string(std::random_device()()));
    fs::create_directories(root_);
#else
    // mkdtemp replaces the six X in place, so the string holds the real path only after the call,
    // and root_ must be taken from it then.
    std::string pattern = (fs::temp_directory_path() / "recovery-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
#endif
    // Neither of these two levels is created here: a store given this path has to make the missing
    // folders itself.
    folder_ = root_ / "data" / "recovery";
  }
  // The error_code overloads keep cleaning up from throwing. Permissions are restored on root_
  // alone; a read-only folder below it can still be removed if it is empty, since that needs write
  // permission only on its parent.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }

  fs::path root_;
  fs::path folder_;
};

// Keeps the order in which the copies were claimed; a test that expects more than one has to sort
// the result.
std::vector<std::string> Systems(const std::vector<LeftCopy>& copies) {
  std::vector<std::string> systems;
  for (const LeftCopy& copy : copies) systems.push_back(copy.system);
  return systems;
}

// Works on variables passed in, not on the environment of the test run, so it needs no fixture and
// creates nothing. The three initializers are XDG_DATA_HOME, HOME and LOCALAPPDATA in that order,
// and an empty pair of braces means unset.
TEST(RecoveryFolderTest, EachSystemsDataFolderAndNeverTheRoot) {
  struct Case {
    const char* name;
    files::DataFolderVariables variables;
    bool windows;
    std::optional<fs::path> folder;
  };
  // The rows differ by platform because the path type decides what is absolute: a drive path
  // counts as absolute only on Windows. The Windows rule is still exercised elsewhere by passing
  // true for `windows` with a slash path.
  const std::vector<Case> cases = {
#ifdef _WIN32
      {"LOCALAPPDATA",
       {{}, {}, "C:\\Users\\u\\AppData\\Local"},
       true,
       fs::path("C:\\Users\\u\\AppData\\Local") / "tavoreth" / "recovery"},
      {"a relative LOCALAPPDATA", {{}, {}, "AppData"}, true, std::nullopt},
      {"LOCALAPPDATA unset", {{}, "C:\\Users\\u", {}}, true, std::nullopt},
#else
      {"XDG_DATA_HOME first",
       {"/x/data", "/home/u", {}},
       false,
       fs::path("/x/data/tavoreth/recovery")},
      {"HOME without XDG",
       {{}, "/home/u", {}},
       false,
       fs::path("/home/u/.local/share/tavoreth/recovery")},
      {"a relative XDG is ignored",
       {"data", "/home/u", {}},
       false,
       fs::path("/home/u/.local/share/tavoreth/recovery")},
      {"an empty XDG is ignored",
       {"", "/home/u", {}},
       false,
       fs::path("/home/u/.local/share/tavoreth/recovery")},
      {"HOME unset", {{}, {}, {}}, false, std::nullopt},
      {"HOME is the root", {{}, "/", {}}, false, std::nullopt},
      {"HOME relative", {{}, "home", {}}, false, std::nullopt},
      {"LOCALAPPDATA",
       {{}, {}, "/c/Users/u/AppData/Local"},
       true,
       fs::path("/c/Users/u/AppData/Local/tavoreth/recovery")},
      {"LOCALAPPDATA unset on Windows", {"/x/data", "/home/u", {}}, true, std::nullopt},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::RecoveryFolderFor(c.variables, c.windows), c.folder) << c.name;
  }
}

TEST_F(RecoveryStoreTest, NoFolderKeepsNothingAndSaysWhy) {
  RecoveryStore store(std::nullopt);
  ASSERT_TRUE(store.Problem());
  EXPECT_EQ(store.Problem()->kind, RecoveryProblem::Kind::kNoFolder);
  EXPECT_FALSE(store.Usable());
  // Write returns the problem, if there was one, so an empty optional is success. That is why the
  // tests here use ASSERT_FALSE on a write that must succeed.
  const std::optional<RecoveryProblem> write = store.Write("", "1\n2\n");
  ASSERT_TRUE(write);
  EXPECT_NE(files::DescribeProblem(*write).find("HOME"), std::string::npos);
}

TEST_F(RecoveryStoreTest, ALiveWindowsCopyIsNeitherOfferedNorTouchedByAnother) {
  // Held by pointer so that it can be destroyed in mid-test without Remove or End, which stands
  // for a killed window.
  auto first = std::make_unique<RecoveryStore>(folder_);
  ASSERT_TRUE(first->Usable()) << files::DescribeProblem(*first->Problem());
  ASSERT_FALSE(first->Write("/home/u/a.tsv", "1\n1\t2\n"));
  // The whole file is kept, not just the system text, so the later comparison notices a change to
  // any byte of it.
  const std::string first_copy = ReadAll(first->CopyPath(first->Id()));

  RecoveryStore second(folder_);
  ASSERT_TRUE(second.Usable());
  // Both stores live in one process, so the ids must differ and the lock must hold between two
  // stores of the same process, not only between processes.
  EXPECT_NE(second.Id(), first->Id());
  EXPECT_TRUE(second.ClaimLeftCopies().empty());
  ASSERT_FALSE(second.Write("", "1\n9\t9\n"));
  second.Remove();
  second.End();
  EXPECT_EQ(ReadAll(first->CopyPath(first->Id())), first_copy);

  // The first ends as a kill leaves it: its lock goes, its copy stays.
  const std::string id = first->Id();
  // The copy was written shortly before this point, so the lower bound reaches a second back to
  // lie before that time.
  const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
  first.reset();
  RecoveryStore third(folder_);
  const std::vector<LeftCopy> left = third.ClaimLeftCopies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, id);
  EXPECT_EQ(left[0].origin, "/home/u/a.tsv");
  EXPECT_EQ(left[0].system, "1\n1\t2\n");
  EXPECT_GE(left[0].written, before);
  EXPECT_LE(left[0].written, std::chrono::system_clock::now());

  // Claimed by the third, it is offered by no other window meanwhile, and
  // stays on disk until the third discards it.
  RecoveryStore fourth(folder_);
  EXPECT_TRUE(fourth.ClaimLeftCopies().empty());
  // A repeated claim by the store that holds the copy returns it again: claiming does not use the
  // offer up.
  EXPECT_EQ(third.ClaimLeftCopies().size(), 1u);
  third.Discard(id);
  EXPECT_FALSE(fs::exists(third.CopyPath(id)));
  EXPECT_FALSE(fs::exists(third.LockPath(id)));
  EXPECT_TRUE(fourth.ClaimLeftCopies().empty());
}

// The first store goes out of scope without End, so its copy stays. The second claims it but never
// calls Discard, and its own Remove and End must reach only the copy it wrote itself.
TEST_F(RecoveryStoreTest, AnOfferNotTakenStaysForTheNextStart) {
  {
    RecoveryStore killed(folder_);
    ASSERT_FALSE(killed.Write("", "1\n5\n"));
  }
  {
    RecoveryStore ignored_offer(folder_);
    ASSERT_EQ(ignored_offer.ClaimLeftCopies().size(), 1u);
    // This window's own texts, saved and ended cleanly, leave the offer alone.
    ASSERT_FALSE(ignored_offer.Write("", "1\n6\n"));
    ignored_offer.Remove();
    ignored_offer.End();
  }
  RecoveryStore next(folder_);
  EXPECT_EQ(Systems(next.ClaimLeftCopies()), std::vector<std::string>{"1\n5\n"});
}

TEST_F(RecoveryStoreTest, ALeftCopyIsOfferedByTheNextClaim) {
  RecoveryStore store(folder_);
  // Leave stores the text under an id other than this store's own, so even the store that left it
  // can claim it.
  ASSERT_FALSE(store.Leave("/old/a.tsv", "1\n4\n"));
  const std::vector<LeftCopy> left = store.ClaimLeftCopies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].id, store.Id());
  EXPECT_EQ(left[0].origin, "/old/a.tsv");
  EXPECT_EQ(left[0].system, "1\n4\n");
}

TEST_F(RecoveryStoreTest, RemovedAndEndedCopiesAreNotOffered) {
  {
    RecoveryStore saved(folder_);
    ASSERT_FALSE(saved.Write("", "1\n5\n"));
    saved.Remove();
    EXPECT_FALSE(fs::exists(saved.CopyPath(saved.Id())));
    // Texts typed after the save are written again.
    ASSERT_FALSE(saved.Write("", "1\n7\n"));
    // End is called with a copy standing, written after Remove, and has to take that copy away as
    // well.
    saved.End();
  }
  RecoveryStore next(folder_);
  EXPECT_TRUE(next.ClaimLeftCopies().empty());
  // Only this window's lock file is left in the folder.
  std::vector<fs::path> names;
  // Comparing the full listing also shows that the ended store's lock file is gone and that no
  // working file stayed behind.
  for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path());
  EXPECT_EQ(names, std::vector<fs::path>{next.LockPath(next.Id())});
}

TEST_F(RecoveryStoreTest, OriginsOfEveryShapeComeBackAndForeignBytesAreOfferedWhole) {
  // The last two origins contain line breaks, and one looks like a header line itself, so a reader
  // that took the origin to end at the first line break would fail here.
  const std::vector<std::string> origins = {"", "/tmp/名前.tsv", "/tmp/two\nlines.csv",
                                            "/tmp/origin 3\n"};
  for (const std::string& origin : origins) {
    std::string id;
    {
      RecoveryStore killed(folder_);
      ASSERT_FALSE(killed.Write(origin, "2\n\"a\nb\"\n"));
      id = killed.Id();
    }
    RecoveryStore next(folder_);
    const std::vector<LeftCopy> left = next.ClaimLeftCopies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].origin, origin);
    EXPECT_EQ(left[0].system, "2\n\"a\nb\"\n");
    // Without this the copy would be offered again in the next round, and the check for exactly
    // one copy would fail.
    next.Discard(id);
  }
  // A copy cut short, or of a layout not understood, is still offered.
  fs::create_directories(folder_);
  // No lock file lies beside this copy, which must not keep it from being offered. As its header
  // cannot be used, the system text expected is the entire file, header lines included.
  WriteAll(folder_ / "old.copy", "tavoreth recovery copy\nwritten 12\norigin 99\nab");
  RecoveryStore next(folder_);
  EXPECT_EQ(Systems(next.ClaimLeftCopies()),
            std::vector<std::string>{"tavoreth recovery copy\nwritten 12\norigin 99\nab"});
}

#ifndef _WIN32

// Looks at the entry itself and does not follow a link, so a link's target cannot answer for it.
fs::perms Permissions(const fs::path& path) { return fs::symlink_status(path).permissions(); }

TEST_F(RecoveryStoreTest, FilesAndFolderAreThisUsersAlone) {
  RecoveryStore store(folder_);
  ASSERT_FALSE(store.Write("", "1\n2\n"));
  EXPECT_EQ(Permissions(folder_), fs::perms::owner_all);
  EXPECT_EQ(Permissions(store.CopyPath(store.Id())),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Permissions(store.LockPath(store.Id())),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RecoveryStoreTest, UnusableFoldersAreRefusedAndSaid) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path&)> make;
    RecoveryProblem::Kind kind;
  };
  const std::vector<Case> cases = {
      // Also as root, for whom no permission bit refuses a write.
      {"a file stands where a folder is needed",
       [](const fs::path& root) {
         WriteAll(root / "file", "x");
         return root / "file" / "recovery";
       },
       RecoveryProblem::Kind::kFolder},
      {"the folder is a link",
       [](const fs::path& root) {
         fs::create_directories(root / "elsewhere");
         fs::create_directory_symlink(root / "elsewhere", root / "link");
         return root / "link";
       },
       RecoveryProblem::Kind::kUnsafeFolder},
  };
  // Each folder must be refused on construction, and a later Write must report a problem too, with
  // the folder's path in the message so that the user can find it.
  for (const Case& c : cases) {
    const fs::path folder = c.make(root_);
    RecoveryStore store(folder);
    ASSERT_TRUE(store.Problem()) << c.name;
    EXPECT_EQ(store.Problem()->kind, c.kind) << c.name;
    EXPECT_FALSE(store.Usable()) << c.name;
    const std::optional<RecoveryProblem> write = store.Write("", "1\n2\n");
    ASSERT_TRUE(write) << c.name;
    EXPECT_NE(files::DescribeProblem(*write).find(folder.string()), std::string::npos)
        << files::DescribeProblem(*write);
  }
  // Nothing may have been created through the link, neither a lock nor a copy.
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
  // Read and execute let the folder be entered but not added to, so creating `recovery` in it
  // fails. Root would pass regardless of these bits, hence the condition.
  if (::geteuid() != 0) {
    fs::create_directories(root_ / "locked");
    fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    RecoveryStore store(root_ / "locked" / "recovery");
    EXPECT_TRUE(store.Problem());
  }
}

TEST_F(RecoveryStoreTest, PlantedLinksAreNeverFollowed) {
  const fs::path victim = root_ / "victim.tsv";
  WriteAll(victim, "1\n42\n");
  // The store comes first because it creates the folder the links are put in. The link at its own
  // copy path must then precede the first Write, as create_symlink throws when the name is taken.
  RecoveryStore store(folder_);
  ASSERT_TRUE(store.Usable());
  // A link in the place of this window's copy, of another window's copy
  // and of its lock.
  fs::create_symlink(victim, store.CopyPath(store.Id()));
  fs::create_symlink(victim, folder_ / "planted.copy");
  fs::create_symlink(victim, folder_ / "other.lock");
  WriteAll(folder_ / "other.copy", "1\n3\n");
  // The write is refused and said, as for a folder that cannot be written.
  const std::optional<RecoveryProblem> write = store.Write("", "1\n8\n");
  ASSERT_TRUE(write);
  EXPECT_EQ(write->kind, RecoveryProblem::Kind::kWrite);
  const std::vector<LeftCopy> left = store.ClaimLeftCopies();
  EXPECT_EQ(ReadAll(victim), "1\n42\n");
  // Neither the linked copy nor the copy whose lock is a link is offered.
  EXPECT_TRUE(left.empty()) << (left.empty() ? "" : left[0].system);
  // The links must survive as links: a refused write may not replace them, and a claim may not
  // clear them away.
  EXPECT_TRUE(fs::is_symlink(store.CopyPath(store.Id())));
  EXPECT_TRUE(fs::is_symlink(folder_ / "other.lock"));
  store.End();
  EXPECT_EQ(ReadAll(victim), "1\n42\n");
}

TEST_F(RecoveryStoreTest, AFullDiskLeavesThePreviousCopy) {
  RecoveryStore store(folder_);
  ASSERT_FALSE(store.Write("", "1\n2\n"));
  const std::string previous = ReadAll(store.CopyPath(store.Id()));
  // A file-size limit fails the write as a full disk does.
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the store can report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered, so the old value can be set again without privileges. The new
  // text alone is 100003 bytes, far beyond 4096, while the first copy was written before the limit
  // applied.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::optional<RecoveryProblem> write =
      store.Write("", "1\n" + std::string(100000, '7') + "\n");
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  // Limit and handler are put back before the assertions, because a fatal one leaves the test at
  // once and later tests would run under the small limit.
  std::signal(SIGXFSZ, old_handler);
  ASSERT_TRUE(write);
  EXPECT_EQ(write->kind, RecoveryProblem::Kind::kWrite);
  EXPECT_FALSE(write->message.empty());
  EXPECT_EQ(ReadAll(store.CopyPath(store.Id())), previous);
}

// A real full disk, where the test may mount one (root with the right to
// mount): a 64 KiB tmpfs filled to the last block.
TEST_F(RecoveryStoreTest, AFullTmpfsLeavesThePreviousCopy) {
  const fs::path disk = root_ / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  }
  // Unmounts on every way out of the test, a failed assertion included. Declared before the store,
  // it is destroyed after it, yet still before TearDown removes the tree. MNT_DETACH lets the
  // unmount succeed even if a file there is still open.
  struct Unmount {
    const fs::path& disk;
    ~Unmount() { ::umount2(disk.c_str(), MNT_DETACH); }
  } unmount{disk};
  RecoveryStore store(disk / "recovery");
  ASSERT_FALSE(store.Write("/home/u/a.tsv", "1\n2\n"));
  const std::string previous = ReadAll(store.CopyPath(store.Id()));
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Each block is flushed on its own, so the loop ends at the first one that no longer fits. The
    // filler file stays after its stream closes and keeps the space taken.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
  }
  const std::optional<RecoveryProblem> write =
      store.Write("/home/u/a.tsv", "1\n" + std::string(20000, '3') + "\n");
  ASSERT_TRUE(write);
  // The message must name the full disk as the cause, not merely say that writing failed.
  EXPECT_NE(write->message.find("ディスクがいっぱいです"), std::string::npos) << write->message;
  EXPECT_EQ(ReadAll(store.CopyPath(store.Id())), previous);
}

// A window in a process of its own: it writes `system` and waits to be
// killed, telling the parent on `ready` once its copy stands.
pid_t StartWindowProcess(const fs::path& folder, const std::string& system) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    RecoveryStore store(folder);
    const bool written = store.Usable() && !store.Write("", system);
    const char byte = written ? 'y' : 'n';
    // _exit leaves without running the exit handlers and stream flushes inherited from the parent
    // test process.
    if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
    // The child never leaves this loop, so its store is not destroyed and its lock lasts until the
    // process is killed. The loop is there because pause returns after a handled signal.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  // The parent has closed its own write end by now, so if the child dies early the read returns 0
  // instead of blocking. After a failed fork, `child` is -1 and the read is skipped.
  const bool ok = child > 0 && ::read(ready[0], &byte, 1) == 1 && byte == 'y';
  ::close(ready[0]);
  return ok ? child : -1;
}

// Waiting matters as much as the signal: once waitpid returns, the process has ended and what it
// held is released, so the next claim does not race with its death.
void Kill(pid_t child) {
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST_F(RecoveryStoreTest, WindowsOfOtherProcessesAreOfferedOnlyOnceKilled) {
  // No store exists in this process while it forks, so neither child inherits anything of another
  // window's store.
  const pid_t first = StartWindowProcess(folder_, "1\n11\n");
  const pid_t second = StartWindowProcess(folder_, "1\n22\n");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  {
    RecoveryStore while_running(folder_);
    EXPECT_TRUE(while_running.ClaimLeftCopies().empty());
  }
  Kill(first);
  {
    // The claimed copy is not discarded, so it is free again when this store goes and counts among
    // the two expected at the end.
    RecoveryStore after_one(folder_);
    EXPECT_EQ(Systems(after_one.ClaimLeftCopies()), std::vector<std::string>{"1\n11\n"});
  }
  Kill(second);
  RecoveryStore after_both(folder_);
  std::vector<std::string> both = Systems(after_both.ClaimLeftCopies());
  // The order of the offers is not part of what is tested, so they are sorted before the
  // comparison.
  std::ranges::sort(both);
  EXPECT_EQ(both, (std::vector<std::string>{"1\n11\n", "1\n22\n"}));
}

#endif

}  // namespace
