// The real terminal's signals: the handlers only note a signal (and wake a wait through the
// signal pipe); the terminal acts on it at its next poll. An end, a suspend, a resume and a
// resize are acted on here; a fault or a second end puts the terminal back from stored bytes.
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/end_request.h"
#include "platform/serial_port.h"
#include "platform/terminal_internal.h"

using namespace TerminalInternal;

namespace TerminalInternal {

// Signals are only noted in their handlers; the terminal acts on them at its next poll.
volatile sig_atomic_t PendingEnd = 0;  // the ending signal not yet acted on
volatile sig_atomic_t PendingSuspend = 0;
volatile sig_atomic_t PendingResume = 0;
volatile sig_atomic_t PendingResize = 0;

}  // namespace TerminalInternal

namespace {

// The signal pipe: each handler writes a byte, so a wait in poll() wakes for a signal however
// close to the wait it came.
int SignalPipe[2] = {-1, -1};

void NoteSignal() {
  if (SignalPipe[1] >= 0) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
  }
}

void DrainSignalPipe() {
  if (SignalPipe[0] < 0) return;
  char buffer[64];
  while (::read(SignalPipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

void TerminalInternal::OpenSignalPipe() {
  if (SignalPipe[0] >= 0) return;
  if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) SignalPipe[0] = SignalPipe[1] = -1;
}

namespace {

void OnEnd(int sig) {
  if (PendingEnd != 0) {
    // A second request while the first is not yet handled: restore and leave at once.
    if (HaveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedTermios);
    RestoreSerialAfterFatal();
    WriteFatalReset();
    _exit(128 + sig);
  }
  PendingEnd = sig;
  NoteSignal();
}
void OnSuspend(int) {
  PendingSuspend = 1;
  NoteSignal();
}
void OnResume(int) {
  PendingResume = 1;
  NoteSignal();
}
void OnResize(int) {
  PendingResize = 1;
  NoteSignal();
}

void OnFatal(int sig) {
  if (HaveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedTermios);
  RestoreSerialAfterFatal();
  WriteFatalReset();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// The handlers in place, with the actions they replaced, given back at the end.
struct sigaction Replaced[_NSIG];
bool Handled[_NSIG] = {};

void Install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a waiting poll() wakes up for the signal
  struct sigaction old {};
  if (::sigaction(sig, &action, &old) != 0) return;
  if (!Handled[sig]) Replaced[sig] = old;
  Handled[sig] = true;
}

bool Ignored(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void TerminalInternal::InstallHandlers() {
  // The keyboard's end requests (Ctrl+C, Ctrl+\) may be answered by the program; the others
  // come from outside. All of them end the program the orderly way, the terminal and the port
  // put back.
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) Install(sig, OnEnd);
  // Every other signal that ends a process unless caught does the same, but for one the
  // program was started with ignored (a file-size limit, a wrapper's choice): that stays so.
  for (int sig :
       {SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT})
    if (!Ignored(sig)) Install(sig, OnEnd);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    if (!Ignored(sig)) Install(sig, OnEnd);
  Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnResume);
  Install(SIGWINCH, OnResize);
  // Faults: the terminal is put back from the stored bytes and the signal goes on to its
  // default end (a core file where the system keeps them).
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP})
    Install(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
}

void TerminalInternal::RestoreHandlers() {
  for (int sig = 1; sig < _NSIG; ++sig) {
    if (!Handled[sig]) continue;
    ::sigaction(sig, &Replaced[sig], nullptr);
    Handled[sig] = false;
  }
}

int CursesTerminal::SignalFd() const {
  return SignalPipe[0];
}

void CursesTerminal::HandleSignals() {
  if (!Started) return;
  DrainSignalPipe();
  if (PendingEnd != 0) {
    const int sig = PendingEnd;
    PendingEnd = 0;
    // Ctrl+C and Ctrl+\ may be answered by the program (work that would be lost); the other
    // signals come from outside and end it at once, and so does either key while the question
    // is up.
    EndOrAsk(128 + sig, sig == SIGINT || sig == SIGQUIT);
  }
  if (PendingSuspend != 0) {
    PendingSuspend = 0;
    Suspend();
    ::signal(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);  // stops here until continued
    Install(SIGTSTP, OnSuspend);
    PendingResume = 0;
    Resume();
  }
  if (PendingResume != 0) {
    // Continued after a stop we did not see coming: the terminal may have been changed.
    PendingResume = 0;
    if (!Suspended) {
      reset_prog_mode();
      std::fputs(kMouseOn, stdout);
      std::fflush(stdout);
      clearok(curscr, TRUE);
      Invalidate();
    }
  }
  if (PendingResize != 0) {
    PendingResize = 0;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resize_term(size.ws_row, size.ws_col);
    Invalidate();
    // Too small: the warning goes up at once, for this size.
    if (!Suspended && WindowTooSmall()) ShowTooSmall();
  }
}

void HandleTerminalSignals() {
  RealTerminal.HandleSignals();
}
