/* uninstall.exe, the program the list of apps runs to remove Tavoreth: it
 * runs the uninstaller proper (uninstall-core.exe, beside it, made by the
 * installer) and ends only when that has ended, with its exit status, so
 * that whoever started it (Settings, a deployment tool, a script) waits for
 * the whole uninstall and learns its outcome: 0 removed, 1 cancelled, 2
 * stopped with everything kept, 740 administrator rights needed.
 *
 * The uninstaller proper runs from a copy in the temporary folder, so that
 * its own file in the program's folder can go with the rest. This program
 * cannot delete its own file while it runs, but Windows lets a running
 * program be moved: once the uninstall has succeeded it moves itself into
 * the temporary folder (deleted at the next start of Windows where the user
 * may ask for that) and removes the program's folder if nothing else is left
 * in it. On a drive other than the temporary folder's, it stays until the
 * next start of Windows.
 *
 * Its own options: none; every argument goes to the uninstaller proper (/S
 * for a silent uninstall). A _?= that a caller adds (the form an older
 * uninstaller needed to be waited for) is dropped: the folder is always this
 * program's own. */
#include <windows.h>

#include <wchar.h>

/* Exit statuses of its own, beside the uninstaller's. */
enum { kCannotStart = 3 };

static void RemoveLastComponent(wchar_t* path) {
  wchar_t* slash = wcsrchr(path, L'\\');
  if (slash) *slash = L'\0';
}

/* The command line after the program's own name, which may be quoted. */
static const wchar_t* Arguments(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

/* The temporary folder, or 0. */
static int TemporaryFolder(wchar_t* folder) {
  DWORD length = GetTempPathW(MAX_PATH, folder);
  return length != 0 && length < MAX_PATH;
}

/* A fresh file name in the temporary folder, or 0. */
static int TemporaryName(wchar_t* name) {
  wchar_t folder[MAX_PATH];
  if (!TemporaryFolder(folder)) return 0;
  if (!GetTempFileNameW(folder, L"tvu", 0, name)) return 0;
  return 1;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR unused, int show) {
  (void)instance;
  (void)previous;
  (void)unused;
  (void)show;
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return kCannotStart;
  wchar_t folder[MAX_PATH];
  wcscpy(folder, self);
  RemoveLastComponent(folder);
  /* A process's current folder cannot be removed: neither this one's nor the
   * uninstaller's is the program's. */
  wchar_t temporary[MAX_PATH];
  if (!TemporaryFolder(temporary) || !SetCurrentDirectoryW(temporary)) return kCannotStart;

  wchar_t core[MAX_PATH];
  if (swprintf(core, MAX_PATH, L"%ls\\uninstall-core.exe", folder) < 0) return kCannotStart;
  wchar_t copy[MAX_PATH];
  if (!TemporaryName(copy)) return kCannotStart;
  /* GetTempFileName made the file; the copy replaces it, with .exe added so
   * that Windows runs it as a program. */
  wchar_t runnable[MAX_PATH];
  if (swprintf(runnable, MAX_PATH, L"%ls.exe", copy) < 0) return kCannotStart;
  DeleteFileW(copy);
  if (!CopyFileW(core, runnable, FALSE)) return kCannotStart;

  /* The caller's arguments, without a _?= (always last, to the line's end). */
  const wchar_t* arguments = Arguments(GetCommandLineW());
  size_t kept = wcslen(arguments);
  const wchar_t* place = wcsstr(arguments, L"_?=");
  if (place && (place == arguments || place[-1] == L' ')) kept = (size_t)(place - arguments);
  while (kept > 0 && arguments[kept - 1] == L' ') --kept;

  /* _?= runs the uninstaller where it is, for this folder, and is waited for. */
  size_t size = wcslen(runnable) + kept + wcslen(folder) + 16;
  wchar_t* command = HeapAlloc(GetProcessHeap(), 0, size * sizeof(wchar_t));
  if (!command) return kCannotStart;
  if (swprintf(command, size, L"\"%ls\" %.*ls _?=%ls", runnable, (int)kept, arguments, folder) < 0) {
    return kCannotStart;
  }

  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(runnable, command, NULL, NULL, FALSE, 0, NULL, temporary, &startup, &process)) {
    DeleteFileW(runnable);
    return kCannotStart;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = kCannotStart;
  if (!GetExitCodeProcess(process.hProcess, &status)) status = kCannotStart;
  CloseHandle(process.hProcess);
  DeleteFileW(runnable);

  /* Removed: this program goes too, and the folder once it is empty. */
  if (status == 0 && GetFileAttributesW(core) == INVALID_FILE_ATTRIBUTES) {
    wchar_t moved[MAX_PATH];
    if (TemporaryName(moved) && DeleteFileW(moved) &&
        MoveFileExW(self, moved, MOVEFILE_REPLACE_EXISTING)) {
      MoveFileExW(moved, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
      RemoveDirectoryW(folder);
    } else {
      MoveFileExW(self, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
      MoveFileExW(folder, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
  }
  return (int)status;
}
