/* Prints what a person reads in the shown top-level windows whose title begins
 * with TITLE:
 * each window's controls, one line each as CLASS<TAB>TEXT (line breaks in
 * a text become spaces), and <TAB>checked after a checked button, for scripts/windows-blackbox.sh to check an
 * installer's page or a message box under wine.
 *   window-texts.exe TITLE
 * Output is UTF-8. Exit status 1 when no window of that title is shown. */
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

static const wchar_t* wanted;
static int found;

static void Print(const wchar_t* text) {
  char utf8[65536];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  if (n > 0) fwrite(utf8, 1, (size_t)n - 1, stdout);
}

static BOOL CALLBACK Control(HWND control, LPARAM unused) {
  (void)unused;
  if (!IsWindowVisible(control)) return TRUE;
  static wchar_t text[32768];
  wchar_t name[256];
  GetClassNameW(control, name, 256);
  text[0] = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 32768, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
  for (wchar_t* c = text; *c; ++c) {
    if (*c == L'\r' || *c == L'\n' || *c == L'\t') *c = L' ';
  }
  Print(name);
  Print(L"\t");
  Print(text);
  if (wcscmp(name, L"Button") == 0 && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) {
    Print(L"\tchecked");
  }
  Print(L"\n");
  return TRUE;
}

static BOOL CALLBACK TopLevel(HWND window, LPARAM unused) {
  (void)unused;
  wchar_t title[512];
  if (!IsWindowVisible(window) || !GetWindowTextW(window, title, 512)) return TRUE;
  if (wcsncmp(title, wanted, wcslen(wanted)) != 0) return TRUE;
  found = 1;
  EnumChildWindows(window, Control, 0);
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("usage: window-texts.exe TITLE\n", stderr);
    return 2;
  }
  wanted = argv[1];
  EnumWindows(TopLevel, 0);
  return found ? 0 : 1;
}
