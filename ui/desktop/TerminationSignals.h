#pragma once

// SIGTERM (a session that ends without a session manager, `systemctl stop`,
// a container's end, `kill`), SIGHUP (the terminal closed) and SIGINT (Ctrl+C
// in the terminal that started it) end the program cleanly instead of at
// once: `keep` runs on the window's thread, where it may write the recovery
// copy, and then the event loop ends. The handler only
// writes a byte to a pipe, the one thing a signal handler may safely do;
// the event loop reads it. Windows sends no such signals: its logout comes
// as the desktop's session end, which the window hears from Qt.

#include <functional>

#ifdef _WIN32
inline void EndCleanlyOnTermination(std::function<void()>) {}
#else
void EndCleanlyOnTermination(std::function<void()> keep);
#endif
