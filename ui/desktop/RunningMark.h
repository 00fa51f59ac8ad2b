#pragma once

// While the Windows program runs it holds two named mutexes,
// "io.github.tavoreth.Tavoreth.Running" in its session and the same name in
// the global namespace (another user's session), by which the installer and
// the uninstaller know that it runs and ask the user to close it first: a
// running program's files cannot be replaced or removed. The names are also
// in data/windows/installer.nsi. Elsewhere nothing needs them.

#ifdef _WIN32
void HoldRunningMark();
#else
inline void HoldRunningMark() {}
#endif
