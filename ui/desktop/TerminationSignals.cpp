/*
 * Turns a termination signal into an ordinary event on the event loop. The handler writes a byte
 * to one end of a socket pair; a notifier on the other end runs the callback, then ends the loop
 * with code 0. The application object must exist first, as it becomes the notifier's parent.
 */
#include "desktop/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

// The write end of the pipe from the handler to the event loop.
int signal_writer = -1;

void NoteSignal(int) {
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already holds a request: one more byte adds nothing.
  [[maybe_unused]] const ssize_t written = ::write(signal_writer, &byte, 1);
  errno = saved_errno;
}

}  // namespace

void EndCleanlyOnTermination(std::function<void()> keep) {
  std::array<int, 2> pipe{};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe.data()) != 0) {
    std::perror("tavoreth: socketpair");
    return;
  }
  // Set before the handlers are installed, so that none writes to descriptor -1.
  signal_writer = pipe[0];
  auto* notifier =
      new QSocketNotifier(pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [notifier, keep = std::move(keep)] {
                     char bytes[16];
                     // The socket does not block, so read returns -1 once drained and the loop
                     // ends.
                     while (::read(static_cast<int>(notifier->socket()), bytes, sizeof bytes) > 0) {
                     }
                     // A later signal still writes its byte but cannot run the callback again.
                     notifier->setEnabled(false);
                     keep();
                     QCoreApplication::exit(0);
                   });
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    if (::sigaction(signal, &action, nullptr) != 0) std::perror("tavoreth: sigaction");
  }
}
