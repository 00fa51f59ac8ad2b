// The checked writer against the failures a user meets: a full disk, a
// file-size limit, a read-only or missing folder, a long name, a planted
// link. After each failure the old file must be exactly as it was and no
// temporary file may be left beside it. What only POSIX systems can set up
// (a mount, a size limit, permission bits, links) is left out on Windows.

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>

#include "files/checked_writer.h"

namespace {

namespace fs = std::filesystem;
using Kind = files::WriteFailure::Kind;

constexpr std::string_view kOld = "2\n1\t2\t3\n4\t5\t6\n";

// Through the C library's wide open on Windows: a stream opened by a path
// there goes through the ANSI code page, which has no such name as 連.
std::FILE* OpenFile(const fs::path& path, bool write) {
#ifdef _WIN32
  return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
  return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

std::string Contents(const fs::path& path) {
  std::FILE* in = OpenFile(path, false);
  if (!in) return {};
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    bytes.append(buffer, got);
  }
  std::fclose(in);
  return bytes;
}

void Put(const fs::path& path, std::string_view bytes) {
  std::FILE* out = OpenFile(path, true);
  ASSERT_NE(out, nullptr) << path.u8string().size();
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ASSERT_TRUE((std::fclose(out) == 0) && written);
}

std::string Utf8Name(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return {name.begin(), name.end()};
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(Utf8Name(entry.path()));
  }
  return names;
}

#ifndef _WIN32
mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Mounting a small or read-only disk needs a mount namespace of the test's
// own: as root directly, otherwise inside a user namespace. Where neither is
// allowed (a container without the right), those cases are skipped.
bool OwnMountNamespace() {
  static const bool available = [] {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(uid == 0 ? CLONE_NEWNS : (CLONE_NEWUSER | CLONE_NEWNS)) != 0) return false;
    if (uid != 0) {
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
      std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return available;
}

#endif

class CheckedWriterTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("checked-writer-" + std::to_string(std::random_device()()));
    ASSERT_TRUE(fs::create_directory(folder_)) << folder_;
  }
  void TearDown() override {
#ifndef _WIN32
    for (const fs::path& mounted : mounts_) umount2(mounted.c_str(), MNT_DETACH);
#endif
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

#ifndef _WIN32
  // A tmpfs of `size` bytes at a new folder, or nothing where mounting is
  // not allowed here.
  std::optional<fs::path> SmallDisk(const std::string& options) {
    if (!OwnMountNamespace()) return std::nullopt;
    const fs::path at = folder_ / ("disk" + std::to_string(mounts_.size()));
    fs::create_directory(at);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return std::nullopt;
    mounts_.push_back(at);
    return at;
  }

#endif

  fs::path folder_;
  std::vector<fs::path> mounts_;
};

TEST_F(CheckedWriterTest, CreatesAndReplacesLeavingNothingBeside) {
  const fs::path target = folder_ / "a.tsv";
  ASSERT_EQ(files::replaceFile(target, kOld), std::nullopt);
  EXPECT_EQ(Contents(target), kOld);
  ASSERT_EQ(files::replaceFile(target, "1\n7\n"), std::nullopt);
  EXPECT_EQ(Contents(target), "1\n7\n");
  EXPECT_EQ(Names(folder_), std::set<std::string>{"a.tsv"});
}

#ifndef _WIN32
// The mode always; the owner and group where the writer may set them (the
// superuser saving another user's file leaves it theirs).
TEST_F(CheckedWriterTest, KeepsTheReplacedFilesPermissionsAndOwner) {
  const fs::path target = folder_ / "shared.tsv";
  Put(target, kOld);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const bool superuser = geteuid() == 0;
  if (superuser) {
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(files::replaceFile(target, "1\n"), std::nullopt);
  EXPECT_EQ(ModeOf(target), 0640u);
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, superuser ? 65534u : geteuid());
  EXPECT_EQ(status.st_gid, superuser ? 65534u : getegid());
}

TEST_F(CheckedWriterTest, PrivateFilesAreTheUsersAloneWhateverTheUmask) {
  const mode_t umask_before = umask(0);
  const fs::path created = folder_ / "new-copy.tsv";
  const fs::path replaced = folder_ / "old-copy.tsv";
  Put(replaced, kOld);
  ASSERT_EQ(chmod(replaced.c_str(), 0666), 0);
  const files::WriteOptions private_file{.privateFile = true};
  EXPECT_EQ(files::replaceFile(created, "1\n", private_file), std::nullopt);
  EXPECT_EQ(files::replaceFile(replaced, "1\n", private_file), std::nullopt);
  umask(umask_before);
  EXPECT_EQ(ModeOf(created), 0600u);
  EXPECT_EQ(ModeOf(replaced), 0600u);
}
#endif

// The longest name the disk allows must be writable: the temporary beside
// it has a short name of its own, not the target's with more appended.
// About 83 Japanese characters fill 255 bytes of UTF-8.
TEST_F(CheckedWriterTest, WritesANameOfTheLongestLength) {
  std::u8string japanese;
  for (int i = 0; i < 83; ++i) japanese += u8"連";
  for (const std::u8string& name : {japanese + u8"ab.tsv", std::u8string(251, u8'n') + u8".tsv"}) {
    const fs::path target = folder_ / fs::path(name);
#ifndef _WIN32
    ASSERT_EQ(target.filename().string().size(), 255u);
#endif
    Put(target, kOld);
    ASSERT_EQ(files::replaceFile(target, "1\n"), std::nullopt);
    EXPECT_EQ(Contents(target), "1\n");
    EXPECT_EQ(Names(folder_), std::set<std::string>{Utf8Name(target)});
    fs::remove(target);
  }
}

#ifndef _WIN32
TEST_F(CheckedWriterTest, FollowsALinkWhereAskedAndKeepsTheLink) {
  const fs::path real = folder_ / "real.tsv";
  const fs::path link = folder_ / "link.tsv";
  Put(real, kOld);
  fs::create_symlink("real.tsv", link);
  ASSERT_EQ(files::replaceFile(link, "1\n"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(real), "1\n");
}

#endif

TEST_F(CheckedWriterTest, WritesPiecesAndShowsNothingBeforeTheCommit) {
  const fs::path target = folder_ / "log.txt";
  Put(target, kOld);
  {
    files::FileReplacement unfinished(target);
    EXPECT_TRUE(unfinished.Write("a half"));
  }
  EXPECT_EQ(Contents(target), kOld);
  EXPECT_EQ(Names(folder_), std::set<std::string>{"log.txt"});

  files::FileReplacement replacement(target);
  for (int line = 0; line < 1000; ++line) ASSERT_TRUE(replacement.Write("0123456789\n"));
  ASSERT_EQ(replacement.Commit(), std::nullopt);
  EXPECT_EQ(Contents(target).size(), 11000u);
}

#ifndef _WIN32
TEST_F(CheckedWriterTest, WritesADeviceInPlace) {
  ASSERT_EQ(files::replaceFile("/dev/null", kOld), std::nullopt);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}
#endif

// One failure: what sets it up, the kind it must be reported as, and the
// words of the message.
struct FailureCase {
  const char* name;
  // Makes the situation in the test's folder (or a disk of its own) and
  // returns the target; an empty path skips the case where this machine
  // cannot make it.
  std::function<fs::path(CheckedWriterTest&)> arrange;
  std::string bytes;
  Kind kind;
  const char* reason;
  files::WriteOptions options = {};
  // Written as a user without the superuser's way past permission bits.
  bool asOrdinaryUser = false;
};

void PrintTo(const FailureCase& failure_case, std::ostream* out) { *out << failure_case.name; }

class CheckedWriterFailureTest : public CheckedWriterTest,
                                 public ::testing::WithParamInterface<FailureCase> {
 public:
};

#ifndef _WIN32
fs::path OldFileIn(const fs::path& folder) {
  const fs::path target = folder / "a.tsv";
  Put(target, kOld);
  return target;
}
#endif

const std::string kTwentyKilobytes(20000, '7');

const FailureCase kFailures[] = {
#ifndef _WIN32
    {"FullDisk",
     [](CheckedWriterTest& test) -> fs::path {
       const auto disk = test.SmallDisk("size=64k");
       if (!disk) return {};
       const fs::path target = OldFileIn(*disk);
       // The rest of the disk taken by another file, up to the last byte.
       const int filler = open((*disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
       const std::string block(4096, 'x');
       while (write(filler, block.data(), block.size()) > 0) {
       }
       while (write(filler, "x", 1) > 0) {
       }
       close(filler);
       return target;
     },
     kTwentyKilobytes, Kind::kDiskFull, "ディスクがいっぱいです"},
    {"DevFull", [](CheckedWriterTest&) -> fs::path { return "/dev/full"; }, std::string(kOld),
     Kind::kDiskFull, "ディスクがいっぱいです"},
    {"ReadOnlyDisk",
     [](CheckedWriterTest& test) -> fs::path {
       const auto disk = test.SmallDisk("size=64k");
       if (!disk) return {};
       const fs::path target = OldFileIn(*disk);
       if (mount(nullptr, disk->c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return {};
       return target;
     },
     std::string(kOld), Kind::kReadOnly, "読み取り専用"},
    {"FolderNotWritable",
     [](CheckedWriterTest& test) -> fs::path {
       const fs::path target = OldFileIn(test.folder_);
       fs::permissions(test.folder_, fs::perms::others_read | fs::perms::others_exec |
                                         fs::perms::owner_read | fs::perms::owner_exec);
       return target;
     },
     std::string(kOld),
     Kind::kNotPermitted,
     "書き込みが許可されていません",
     {},
     true},
    // The folder would allow the rename; the file itself says no.
    {"FileNotWritable",
     [](CheckedWriterTest& test) -> fs::path {
       const fs::path target = OldFileIn(test.folder_);
       fs::permissions(target, fs::perms::owner_read | fs::perms::others_read);
       fs::permissions(test.folder_, fs::perms::all);
       return target;
     },
     std::string(kOld),
     Kind::kNotPermitted,
     "書き込みが許可されていません",
     {},
     true},
    {"NameTooLong",
     [](CheckedWriterTest& test) -> fs::path {
       const fs::path& folder = test.folder_;
       return folder / (std::string(252, 'n') + ".tsv");
     },
     std::string(kOld), Kind::kNameTooLong, "名前が長すぎます"},
#endif
    {"NoFolder",
     [](CheckedWriterTest& test) -> fs::path {
       const fs::path& folder = test.folder_;
       return folder / "gone" / "a.tsv";
     },
     std::string(kOld), Kind::kNoFolder, "フォルダーがありません"},
    {"FolderAtTheName",
     [](CheckedWriterTest& test) -> fs::path {
       const fs::path& folder = test.folder_;
       fs::create_directory(folder / "a.tsv");
       return folder / "a.tsv";
     },
     std::string(kOld), Kind::kIsFolder, "同じ名前のフォルダーがあります"},
#ifndef _WIN32
    {"PlantedLink",
     [](CheckedWriterTest& test) -> fs::path {
       const fs::path& folder = test.folder_;
       const fs::path victim = OldFileIn(folder);
       fs::create_symlink(victim, folder / "recovery.tsv");
       return folder / "recovery.tsv";
     },
     std::string(kOld),
     Kind::kIsLink,
     "シンボリックリンク",
     {.followSymlink = false}},
#endif
};

TEST_P(CheckedWriterFailureTest, LeavesTheOldFileAndSaysWhy) {
  const FailureCase& failure_case = GetParam();
  const fs::path target = failure_case.arrange(*this);
  if (target.empty()) GTEST_SKIP() << "this machine cannot make the situation";
  const fs::path folder = target.parent_path();
  std::error_code ignored;
  const bool existed = fs::exists(fs::symlink_status(target, ignored));
  const bool regular = fs::is_regular_file(fs::symlink_status(target, ignored));
  const std::string before = regular ? Contents(target) : std::string();
  const std::set<std::string> names =
      fs::is_directory(folder) ? Names(folder) : std::set<std::string>{};

#ifndef _WIN32
  // The superuser writes whatever the bits say: such a case is written as
  // nobody (65534) for the length of the call.
  const bool switch_user = failure_case.asOrdinaryUser && geteuid() == 0;
  if (switch_user) {
    ASSERT_EQ(seteuid(65534), 0);
  }
  const auto failure = files::replaceFile(target, failure_case.bytes, failure_case.options);
  if (switch_user) {
    ASSERT_EQ(seteuid(0), 0);
  }
#else
  const auto failure = files::replaceFile(target, failure_case.bytes, failure_case.options);
#endif

  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, failure_case.kind) << "error " << failure->systemError;
  const std::string message = files::describeFailure(*failure);
  EXPECT_NE(message.find(failure_case.reason), std::string::npos) << message;
  EXPECT_NE(message.find(target.filename().string()), std::string::npos) << message;
  EXPECT_EQ(fs::exists(fs::symlink_status(target, ignored)), existed);
  if (regular) {
    EXPECT_EQ(Contents(target), before);
  }
  if (fs::is_directory(folder) && folder != "/dev") {
    EXPECT_EQ(Names(folder), names);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckedWriterFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

#ifndef _WIN32
// A limit on the size of the files a process writes: the write fails with
// EFBIG once SIGXFSZ, which would end the process, is ignored.
TEST_F(CheckedWriterTest, AFileSizeLimitLeavesTheOldFile) {
  const fs::path target = folder_ / "a.tsv";
  Put(target, kOld);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  limited.rlim_cur = 8192;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const auto failure = files::replaceFile(target, kTwentyKilobytes);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, Kind::kTooLarge);
  EXPECT_EQ(Contents(target), kOld);
  EXPECT_EQ(Names(folder_), std::set<std::string>{"a.tsv"});
}

#endif

}  // namespace
