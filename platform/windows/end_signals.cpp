// The console control handler of the program on Windows, and the end requests of batch work:
// Ctrl+C, Ctrl+Break and the console window closed (or the user logging off, the system
// shutting down) come to the handler on a thread of its own. While the full screen runs they
// are the console terminal's. In batch work they are noted under the numbers the POSIX build
// uses (SIGINT 2, SIGQUIT 3, SIGHUP 1), so that a command ends with the same status, and a
// second request before the first is handled ends the process as on POSIX.
#include "platform/end_signals.h"

#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/serial_port.h"
#include "platform/windows/child_wait.h"
#include "platform/windows/console_terminal.h"
#include "platform/windows/control_handler.h"

namespace {

constexpr int kInterrupt = 2;  // SIGINT
constexpr int kQuit = 3;       // SIGQUIT
constexpr int kHangUp = 1;     // SIGHUP

std::atomic<int> Pending{0};
std::atomic<int> Requests{0};
std::atomic<const char*> SecondNotice{nullptr};
std::atomic<bool> Caught{false};

// Windows ends the process as soon as the handler returns from a close: the handler waits
// instead, so that the program's own orderly end (which ends the process, this thread with it)
// has the few seconds the system allows.
bool EndsAtReturn(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI OnControl(DWORD event) {
  if (NoteConsoleEnd(event)) {
    if (EndsAtReturn(event)) Sleep(INFINITE);
    return TRUE;
  }
  // Not caught: Windows's own handling, the end of the process.
  if (!Caught.load()) return FALSE;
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
  // The fleet's wait for its children ends at once for it.
  WakeDescriptorWait();
  if (EndsAtReturn(event)) Sleep(INFINITE);
  return TRUE;
}

// A fleet's child is asked to end by its stop event, as by a Ctrl+C.
void OnStopRequest() {
  OnControl(CTRL_C_EVENT);
}

}  // namespace

void Windows::InstallControlHandler() {
  static const bool installed = SetConsoleCtrlHandler(OnControl, TRUE) != 0;
  (void)installed;
}

void CatchEndSignals(const char* secondNotice) {
  SecondNotice.store(secondNotice);
  Pending.store(0);
  Requests.store(0);
  Windows::InstallControlHandler();
  Caught.store(true);
  WatchStopRequest(OnStopRequest);
}

void SetSecondNotice(const char* secondNotice) {
  if (secondNotice != nullptr) SecondNotice.store(secondNotice);
}

void ReleaseEndSignals() {
  Caught.store(false);
}

int PendingEndSignal() {
  return Pending.load();
}

int EndRequestCount() {
  return Requests.load();
}
