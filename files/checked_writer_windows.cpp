/*
 * Carries out a file replacement with Win32 calls. Open settles the real target and creates a
 * temporary file beside it, Write fills that file, and Commit flushes it, closes it and renames it
 * over the target. Each step that fails goes through Fail, which records the error and calls
 * CloseAndRemove, so later calls to Write and Commit stop at once. Paths pass through LongForm on
 * their way into the system calls, while target_ and temporary_ keep the ordinary form.
 */
#include <windows.h>

#include "files/checked_writer.h"
#include "temporary_name.h"

namespace files {

namespace {

namespace fs = std::filesystem;

// An absolute path in the form that lifts the 260-character limit, so that
// a name of 255 characters in a deep folder can still be written.
std::wstring LongForm(const fs::path& path) {
  std::error_code error;
  fs::path whole = fs::absolute(path, error);
  if (error) whole = path;
  // The long prefix turns off the system's own path clean-up, so dots and forward slashes must be
  // resolved here: C:\a\..\b/c.txt becomes \\?\C:\b\c.txt.
  std::wstring text = whole.lexically_normal().native();
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  if (text.starts_with(L"\\\\?\\")) return text;
  // A share takes UNC in place of its two leading backslashes: \\server\share\f becomes
  // \\?\UNC\server\share\f.
  if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

// The file a link finally names; the path itself where it is no link or
// cannot be followed.
fs::path FollowLinks(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(LongForm(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  // Opening without FILE_FLAG_OPEN_REPARSE_POINT makes the system walk the whole chain of links.
  // Access 0 is enough to ask for the name, and FILE_FLAG_BACKUP_SEMANTICS is needed where the
  // link leads to a folder.
  const HANDLE file =
      CreateFileW(LongForm(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring final_path(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(
      file, final_path.data(), static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
  CloseHandle(file);
  // When the buffer is too small the call returns the size it needs, so a length at or past the
  // buffer's size means no usable name.
  if (length == 0 || length >= final_path.size()) return path;
  final_path.resize(length);
  // The long form is for calls only; messages show the path as users write it.
  if (final_path.starts_with(L"\\\\?\\UNC\\")) return fs::path(L"\\\\" + final_path.substr(8));
  if (final_path.starts_with(L"\\\\?\\")) return fs::path(final_path.substr(4));
  return fs::path(final_path);
}

}  // namespace

void FileReplacement::Open(const fs::path& target) {
  if (target.empty() || !target.has_filename()) {
    Fail(WriteFailure::Kind::kIsFolder, ERROR_DIRECTORY, target);
    return;
  }
  const DWORD attributes = GetFileAttributesW(LongForm(target).c_str());
  // The attributes are those of the link itself, not of what it names. The test takes in every
  // reparse point, so a junction is refused as well as a symbolic link.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      !options_.followSymlink) {
    Fail(WriteFailure::Kind::kIsLink, ERROR_CANT_ACCESS_FILE, target);
    return;
  }
  target_ = options_.followSymlink ? FollowLinks(target) : target;
  const DWORD final_attributes = GetFileAttributesW(LongForm(target_).c_str());
  if (final_attributes != INVALID_FILE_ATTRIBUTES &&
      (final_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    Fail(WriteFailure::Kind::kIsFolder, ERROR_DIRECTORY, target_);
    return;
  }
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(L".");
  const DWORD folder_attributes = GetFileAttributesW(LongForm(folder).c_str());
  if (folder_attributes == INVALID_FILE_ATTRIBUTES ||
      (folder_attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    Fail(WriteFailure::Kind::kNoFolder, static_cast<int>(GetLastError()), target_);
    return;
  }
  // The replaced file's hidden and system marks stay; read-only is refused
  // by the rename itself, as a file the user may not write.
  const DWORD kept = final_attributes == INVALID_FILE_ATTRIBUTES
                         ? FILE_ATTRIBUTE_NORMAL
                         : final_attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The temporary lies in the target's own folder, so that the final rename stays on one volume;
    // Commit does not allow MoveFileExW to copy instead.
    const fs::path name = folder / TemporaryName(GetCurrentProcessId(), attempt);
    // CREATE_NEW never opens a file that is already there, and share mode 0 keeps others from
    // opening this one until it is closed.
    const HANDLE file = CreateFileW(LongForm(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_ = file;
      temporary_ = name;
      return;
    }
    // Only a name already taken is worth another attempt; any other error would meet the next name
    // too.
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  Fail(static_cast<int>(GetLastError()), target_);
}

bool FileReplacement::Write(std::string_view bytes) {
  if (failure_ || committed_) return false;
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so longer input goes out in pieces of at most 1 GiB: 2.5 GiB
    // takes pieces of 1, 1 and 0.5.
    const DWORD piece = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(file_), bytes.data(), piece, &written, nullptr)) {
      Fail(static_cast<int>(GetLastError()), target_);
      return false;
    }
    if (written == 0) {
      Fail(ERROR_DISK_FULL, target_);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

std::optional<WriteFailure> FileReplacement::Commit() {
  if (failure_ || committed_) return failure_;
  // The data must be on the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (!FlushFileBuffers(static_cast<HANDLE>(file_))) {
    Fail(static_cast<int>(GetLastError()), target_);
    return failure_;
  }
  const HANDLE file = static_cast<HANDLE>(file_);
  // Cleared before the close, so that the cleanup in Fail does not close the same handle twice.
  // The close itself must come before the rename, which the handle's share mode 0 would block.
  file_ = nullptr;
  if (!CloseHandle(file)) {
    Fail(static_cast<int>(GetLastError()), target_);
    return failure_;
  }
  if (!options_.followSymlink) {
    const DWORD attributes = GetFileAttributesW(LongForm(target_).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      Fail(WriteFailure::Kind::kIsLink, ERROR_CANT_ACCESS_FILE, target_);
      return failure_;
    }
  }
  // Write-through: the call returns once the rename is on the disk, the
  // Windows counterpart of flushing the folder.
  if (!MoveFileExW(LongForm(temporary_).c_str(), LongForm(target_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Fail(static_cast<int>(GetLastError()), target_);
    return failure_;
  }
  // The temporary name no longer exists after the rename, so there is nothing left to delete.
  temporary_.clear();
  committed_ = true;
  return std::nullopt;
}

// Closes before deleting, since the open handle shares no delete access. Both members are reset,
// so a second call, as from the destructor after a failure, does nothing.
void FileReplacement::CloseAndRemove() {
  if (file_ != nullptr) CloseHandle(static_cast<HANDLE>(file_));
  file_ = nullptr;
  if (!temporary_.empty()) DeleteFileW(LongForm(temporary_).c_str());
  temporary_.clear();
}

// Sorts Win32 error codes into the kinds that both systems share. ERROR_PATH_NOT_FOUND means a
// folder on the way is missing, ERROR_FILE_NOT_FOUND the last name itself; codes not listed, such
// as a sharing violation, come out as kOther.
WriteFailure::Kind KindOfError(int system_error) {
  using Kind = WriteFailure::Kind;
  switch (static_cast<DWORD>(system_error)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Kind::kDiskFull;
    case ERROR_FILE_TOO_LARGE:
      return Kind::kTooLarge;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return Kind::kNameTooLong;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return Kind::kNotPermitted;
    case ERROR_WRITE_PROTECT:
      return Kind::kReadOnly;
    case ERROR_DIRECTORY:
      return Kind::kIsFolder;
    case ERROR_PATH_NOT_FOUND:
      return Kind::kNoFolder;
    case ERROR_FILE_NOT_FOUND:
      return Kind::kNotFound;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return Kind::kIsLink;
    default:
      return Kind::kOther;
  }
}

}  // namespace files
