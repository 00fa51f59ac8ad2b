/* Saves the inside of a shown window of the installer as it looks on the
 * screen, for scripts/screenshot-installer.sh under wine.
 *   window-capture.exe TITLE OUT.bmp [smallest]
 * Of the shown windows whose title begins with TITLE, the largest (the
 * installer's pages), or with "smallest" the smallest (a message box over
 * them). Exit status 1 when no such window is shown or the picture cannot
 * be written. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static const wchar_t* wanted;
static int smallest;
static HWND found;
static long found_area;

static BOOL CALLBACK TopLevel(HWND window, LPARAM unused) {
  (void)unused;
  wchar_t title[512];
  RECT r;
  if (!IsWindowVisible(window) || !GetWindowTextW(window, title, 512) ||
      wcsncmp(title, wanted, wcslen(wanted)) != 0 || !GetWindowRect(window, &r)) {
    return TRUE;
  }
  const long area = (long)(r.right - r.left) * (r.bottom - r.top);
  if (!found || (smallest ? area < found_area : area > found_area)) {
    found = window;
    found_area = area;
  }
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 4) {
    fputs("usage: window-capture.exe TITLE OUT.bmp [smallest]\n", stderr);
    return 2;
  }
  wanted = argv[1];
  smallest = argc == 4 && wcscmp(argv[3], L"smallest") == 0;
  EnumWindows(TopLevel, 0);
  if (!found) return 1;
  // The inside of the window: with no window manager on the virtual
  // display, nothing draws its frame.
  RECT r;
  GetClientRect(found, &r);
  MapWindowPoints(found, NULL, (POINT*)&r, 2);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  HDC screen = GetDC(NULL);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  BITMAPINFOHEADER info = {sizeof info, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
  info.biSizeImage = stride * (DWORD)height;
  unsigned char* pixels = malloc(info.biSizeImage);
  GetDIBits(memory, bitmap, 0, (UINT)height, pixels, (BITMAPINFO*)&info, DIB_RGB_COLORS);
  BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof info + info.biSizeImage), 0, 0,
                           (DWORD)(sizeof file + sizeof info)};
  FILE* out = _wfopen(argv[2], L"wb");
  if (!out) return 1;
  const int written = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info, sizeof info, 1, out) == 1 &&
                      fwrite(pixels, info.biSizeImage, 1, out) == 1;
  return fclose(out) == 0 && written ? 0 : 1;
}
