#include "platform/end_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/serial_port.h"

namespace {

volatile sig_atomic_t Pending = 0;
volatile sig_atomic_t Requests = 0;
// Read by the handler: a lock-free pointer, replaced whole as the command moves on.
std::atomic<const char*> SecondNotice{nullptr};
bool Installed = false;

void OnEnd(int sig) {
  Requests = Requests + 1;
  const char* notice = SecondNotice.load();
  if (Pending != 0 && notice != nullptr) {
    RestoreSerialAfterFatal();
    const size_t length = std::strlen(notice);
    if (length > 0 && ::write(STDERR_FILENO, notice, length) < 0) {
      // Nothing more can be done about a lost notice.
    }
    _exit(128 + sig);
  }
  if (Pending == 0) Pending = sig;
}

}  // namespace

void CatchEndSignals(const char* secondNotice) {
  SecondNotice.store(secondNotice);
  Pending = 0;
  Requests = 0;
  struct sigaction action {};
  action.sa_handler = OnEnd;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting poll() wakes up for the signal
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
  Installed = true;
}

void SetSecondNotice(const char* secondNotice) {
  if (secondNotice != nullptr) SecondNotice.store(secondNotice);
}

void ReleaseEndSignals() {
  if (!Installed) return;
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
  Installed = false;
}

int PendingEndSignal() {
  return Pending;
}

int EndRequestCount() {
  return Requests;
}
