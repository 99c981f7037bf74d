/*
 * The handler notes the first signal in Pending for the program to poll, and a second one ends the
 * process from inside the handler. Only CatchEndSignals clears Pending, so ReleaseEndSignals
 * leaves a noted request readable.
 */
#include "platform/end_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/serial_port.h"

namespace {

volatile sig_atomic_t Pending = 0;
const char* SecondNotice = "";
bool Installed = false;

void OnEnd(int sig) {
  if (Pending != 0) {
    RestoreSerialAfterFatal();
    const size_t length = std::strlen(SecondNotice);
    if (length > 0 && ::write(STDERR_FILENO, SecondNotice, length) < 0) {
      // Nothing more can be done about a lost notice.
    }
    // _exit skips the exit handlers and stdio flushing, which must not run inside a signal
    // handler; SIGINT (2) gives status 130.
    _exit(128 + sig);
  }
  Pending = sig;
}

}  // namespace

void CatchEndSignals(const char* secondNotice) {
  // Only the pointer is kept, so the text must outlive the handlers.
  SecondNotice = secondNotice != nullptr ? secondNotice : "";
  Pending = 0;
  struct sigaction action {};
  action.sa_handler = OnEnd;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting poll() wakes up for the signal
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
  Installed = true;
}

void ReleaseEndSignals() {
  if (!Installed) return;
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
  Installed = false;
}

int PendingEndSignal() {
  return Pending;
}
