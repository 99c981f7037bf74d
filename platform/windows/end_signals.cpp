// The end requests of batch work on Windows: Ctrl+C, Ctrl+Break and the console window closed
// (or the user logging off, the system shutting down) come to a console control handler, which
// runs in a thread of its own. They are noted under the numbers the POSIX build uses (SIGINT 2,
// SIGQUIT 3, SIGHUP 1), so that a command ends with the same status; a second request before
// the first is handled ends the process as on POSIX.
#include "platform/end_signals.h"

#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/serial_port.h"
#include "platform/windows/child_wait.h"

namespace {

constexpr int kInterrupt = 2;  // SIGINT
constexpr int kQuit = 3;       // SIGQUIT
constexpr int kHangUp = 1;     // SIGHUP

std::atomic<int> Pending{0};
std::atomic<int> Requests{0};
std::atomic<const char*> SecondNotice{nullptr};
bool Installed = false;

BOOL WINAPI OnControl(DWORD event) {
  int sig = kInterrupt;
  switch (event) {
    case CTRL_C_EVENT:
      sig = kInterrupt;
      break;
    case CTRL_BREAK_EVENT:
      sig = kQuit;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      sig = kHangUp;
      break;
    default:
      return FALSE;
  }
  Requests.fetch_add(1);
  WakeDescriptorWait();  // a fleet waiting for its children acts on it at once
  const char* notice = SecondNotice.load();
  int none = 0;
  if (!Pending.compare_exchange_strong(none, sig) && notice != nullptr) {
    RestoreSerialAfterFatal();
    DWORD written = 0;
    const size_t length = std::strlen(notice);
    if (length > 0)
      WriteFile(GetStdHandle(STD_ERROR_HANDLE), notice, static_cast<DWORD>(length), &written,
                nullptr);
    ExitProcess(static_cast<UINT>(128 + sig));
  }
  if (sig == kHangUp) {
    // Windows ends the process as soon as this handler returns from a close: it waits, so that
    // the program's own orderly end (which ends the process, this thread with it) has the few
    // seconds the system allows.
    Sleep(INFINITE);
  }
  return TRUE;
}

// A fleet's child is asked to end by its stop event, as by a Ctrl+C.
void OnStopRequest() {
  OnControl(CTRL_C_EVENT);
}

}  // namespace

void CatchEndSignals(const char* secondNotice) {
  SecondNotice.store(secondNotice);
  Pending.store(0);
  Requests.store(0);
  if (!Installed) SetConsoleCtrlHandler(OnControl, TRUE);
  Installed = true;
  WatchStopRequest(OnStopRequest);
}

void SetSecondNotice(const char* secondNotice) {
  if (secondNotice != nullptr) SecondNotice.store(secondNotice);
}

void ReleaseEndSignals() {
  if (!Installed) return;
  SetConsoleCtrlHandler(OnControl, FALSE);
  Installed = false;
}

int PendingEndSignal() {
  return Pending.load();
}

int EndRequestCount() {
  return Requests.load();
}
