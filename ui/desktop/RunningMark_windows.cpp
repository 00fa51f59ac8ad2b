#include "desktop/RunningMark.h"

#include <windows.h>

#include <initializer_list>

// The handles are never closed: Windows releases them as the process ends,
// however it ends. A mutex that cannot be made (the global one under a
// policy that forbids it) only means that installer cannot tell.
void HoldRunningMark() {
  for (const wchar_t* name :
       {L"io.github.tavoreth.Tavoreth.Running", L"Global\\io.github.tavoreth.Tavoreth.Running"}) {
    (void)CreateMutexW(nullptr, FALSE, name);
  }
}
