#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/serial_port.h"

CursesTerminal RealTerminal;

namespace {

// Signals are only noted in their handlers; the terminal acts on them at its next poll.
volatile sig_atomic_t PendingEnd = 0;  // SIGINT, SIGTERM or SIGHUP
volatile sig_atomic_t PendingSuspend = 0;
volatile sig_atomic_t PendingResume = 0;
volatile sig_atomic_t PendingResize = 0;

// The terminal settings found at start, for the fatal-signal path which cannot call curses.
termios SavedTermios{};
bool HaveSavedTermios = false;
bool HandlersInstalled = false;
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

void OpenSignalPipe() {
  if (SignalPipe[0] >= 0) return;
  if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) SignalPipe[0] = SignalPipe[1] = -1;
}

int64_t Monotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

constexpr char kMouseOn[] = "\033[?1002h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1002l\033[?1000l";
// Mouse off, colours and cursor back, main screen back.
constexpr char kFatalReset[] = "\033[?1006l\033[?1002l\033[?1000l\033[0m\033[?25h\033[?1049l\r\n";

void WriteRaw(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, text, length);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    text += n;
    length -= static_cast<size_t>(n);
  }
}

// The sequence that gives the cursor its own shape back (empty when the terminal has none),
// kept ready for the signal paths, which cannot ask terminfo.
char CursorShapeReset[64] = "";

void WriteCursorReset() {
  WriteRaw(CursorShapeReset, std::strlen(CursorShapeReset));
}

// A terminfo string capability, or nullptr when the terminal does not have it.
const char* Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

void OnEnd(int sig) {
  if (PendingEnd != 0) {
    // A second request while the first is not yet handled: restore and leave at once.
    if (HaveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedTermios);
    WriteCursorReset();
    WriteRaw(kFatalReset, sizeof kFatalReset - 1);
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
  WriteCursorReset();
  WriteRaw(kFatalReset, sizeof kFatalReset - 1);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void Install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a waiting poll() wakes up for the signal
  ::sigaction(sig, &action, nullptr);
}

void InstallHandlers() {
  Install(SIGINT, OnEnd);
  Install(SIGTERM, OnEnd);
  Install(SIGHUP, OnEnd);
  Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnResume);
  Install(SIGWINCH, OnResize);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
    Install(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
  HandlersInstalled = true;
}

void RestoreHandlers() {
  if (!HandlersInstalled) return;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH, SIGSEGV, SIGABRT, SIGBUS,
                  SIGFPE, SIGILL})
    ::signal(sig, SIG_DFL);
  HandlersInstalled = false;
}

// PC colour number (0-7) to curses colour.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The glyph a CP437 code shows as; NUL and the no-break space show as blanks.
wchar_t Glyph(uint8_t ch) {
  if (ch == 0 || ch == 0xFF) return L' ';
  return static_cast<wchar_t>(Cp437ToUnicode(ch));
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

bool CursesTerminal::Start(bool monochrome, std::string& error) {
  if (Started) return true;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  // Wide characters need a UTF-8 locale; the terminals this runs on all take UTF-8.
  std::setlocale(LC_ALL, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  HaveSavedTermios = ::tcgetattr(STDIN_FILENO, &SavedTermios) == 0;
  // Our handlers go in first, so that curses leaves these signals to us.
  PendingEnd = 0;
  PendingSuspend = 0;
  PendingResume = 0;
  PendingResize = 0;
  OpenSignalPipe();
  InstallHandlers();
  SCREEN* screen = ::newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RestoreHandlers();
    error = "the terminal type is not known (TERM)";
    return false;
  }
  // Without cursor addressing every screen would come out as one jumbled line.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1) || LINES < 2) {
    endwin();
    delscreen(screen);
    RestoreHandlers();
    const char* term = std::getenv("TERM");
    error = std::string("the terminal cannot move the cursor (TERM=") +
            (term != nullptr ? term : "") +
            "); run bexprog in a full-screen terminal such as xterm or tmux";
    return false;
  }
  Monochrome = monochrome;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the bytes are decoded here, not by curses
  typeahead(-1);
  // Ctrl+C and Ctrl+Z keep their usual meaning.
  termios t{};
  if (::tcgetattr(STDIN_FILENO, &t) == 0) {
    t.c_lflag |= ISIG;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
    def_prog_mode();
  }
  SetUpColours();
  // Cursor shapes (DECSCUSR through terminfo's Ss and Se): a block in overwrite mode, a bar in
  // insert mode; Se, or style 0, gives the terminal's own shape back.
  const char* setShape = Capability("Ss");
  ShapeSet = setShape != nullptr ? setShape : "";
  CursorShapeReset[0] = 0;
  if (!ShapeSet.empty()) {
    const char* reset = Capability("Se");
    const std::string text = reset != nullptr ? reset : ShapeSequence(0);
    if (text.size() < sizeof CursorShapeReset)
      std::memcpy(CursorShapeReset, text.c_str(), text.size() + 1);
  }
  ShownShape = -1;
  std::fputs(kMouseOn, stdout);
  std::fflush(stdout);
  Decoder.Reset();
  Started = true;
  Suspended = false;
  Invalidate();
  return true;
}

void CursesTerminal::SetUpColours() {
  Colour = !Monochrome && has_colors();
  if (!Colour) return;
  start_color();
  SixteenColours = COLORS >= 16 && COLOR_PAIRS >= 129;
  for (int fg = 0; fg < (SixteenColours ? 16 : 8); ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const short f = static_cast<short>(kPcToCurses[fg & 7] + (fg & 8 ? 8 : 0));
      init_pair(static_cast<short>(1 + fg * 8 + bg), f, kPcToCurses[bg]);
    }
  }
}

std::string CursesTerminal::ShapeSequence(int style) const {
  if (ShapeSet.empty()) return "";
  const char* text = tiparm(ShapeSet.c_str(), style);
  return text != nullptr ? text : "";
}

void CursesTerminal::RestoreCursorShape() {
  if (ShapeTouched) std::fputs(CursorShapeReset, stdout);
  ShapeTouched = false;
  ShownShape = -1;
}

void CursesTerminal::Stop() {
  if (!Started) return;
  RestoreCursorShape();
  std::fputs(kMouseOff, stdout);
  std::fflush(stdout);
  if (!Suspended) {
    curs_set(1);
    endwin();
  }
  Started = false;
  RestoreHandlers();
}

void CursesTerminal::Invalidate() {
  ShownValid = false;
  ShownCursor = -1;
  ShownShape = -1;
}

void CursesTerminal::DrawCell(int row, int column, const Cell& cell) {
  const int fg = cell.Attr & 0x0F;
  const int bg = (cell.Attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (Colour) {
    if (SixteenColours) {
      pair = static_cast<short>(1 + fg * 8 + bg);
    } else {
      pair = static_cast<short>(1 + (fg & 7) * 8 + bg);
      if (fg & 8) attrs |= A_BOLD;
    }
  } else {
    // Monochrome: bright as bold, a light background as reverse, blue on black underlined.
    if (fg & 8) attrs |= A_BOLD;
    if (bg != 0) attrs |= A_REVERSE;
    if ((fg & 7) == 1 && bg == 0) attrs |= A_UNDERLINE;
  }
  if (cell.Attr & 0x80) attrs |= A_BLINK;
  wchar_t text[2] = {Glyph(cell.Ch), 0};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvadd_wch(row, column, &cc);
}

void CursesTerminal::ShowTooSmall(int rows, int columns) {
  erase();
  char line[120];
  std::snprintf(line, sizeof line, "The terminal is %d x %d; bexprog needs at least %d x %d.", COLS,
                LINES, columns, rows);
  mvaddnstr(0, 0, line, COLS);
  mvaddnstr(LINES > 1 ? 1 : 0, 0, "Please make the window larger.", COLS);
  curs_set(0);
  ShownCursor = -1;
  refresh();
}

void CursesTerminal::Present(const TextScreen& screen) {
  if (!Started || Suspended) return;
  HandleSignals();
  if (LINES < screen.Rows || COLS < ScreenColumns) {
    if (!TooSmall) ShowTooSmall(screen.Rows, ScreenColumns);
    TooSmall = true;
    ShownValid = false;
    return;
  }
  if (TooSmall || !ShownValid || Shown.Rows != screen.Rows) {
    erase();
    clearok(curscr, TRUE);
    TooSmall = false;
    ShownValid = false;
  }
  bool changed = !ShownValid;
  for (int r = 0; r < screen.Rows; ++r) {
    for (int c = 0; c < ScreenColumns; ++c) {
      if (ShownValid && Shown.Cells[r][c] == screen.Cells[r][c]) continue;
      DrawCell(r, c, screen.Cells[r][c]);
      changed = true;
    }
  }
  // Cursor: hidden, an underline, or a tall block for shapes that start high.
  int visibility = 0;
  if (screen.CursorVisible && screen.CursorStart <= screen.CursorEnd && screen.CursorStart < 32)
    visibility = screen.CursorEnd - screen.CursorStart >= 3 ? 2 : 1;
  // With cursor shapes the visibility is only on or off; the shape tells the mode.
  const int shape = visibility == 0 ? 0 : CursorShapeStyle(screen.CursorStart, screen.CursorEnd);
  if (!ShapeSet.empty() && visibility != 0) visibility = 1;
  if (visibility != ShownCursor) {
    curs_set(visibility);
    ShownCursor = visibility;
    changed = true;
  }
  if (changed || screen.CursorRow != Shown.CursorRow || screen.CursorColumn != Shown.CursorColumn) {
    move(screen.CursorRow - 1, screen.CursorColumn - 1);
    refresh();
  }
  if (!ShapeSet.empty() && shape != 0 && shape != ShownShape) {
    std::fputs(ShapeSequence(shape).c_str(), stdout);
    std::fflush(stdout);
    ShownShape = shape;
    ShapeTouched = true;
  }
  Shown = screen;
  ShownValid = true;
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
    throw ProgramEnd{128 + sig};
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
    TooSmall = false;
    Invalidate();
  }
}

void CursesTerminal::Poll(std::deque<InputEvent>& events, int timeoutMs) {
  if (!Started) return;
  HandleSignals();
  const size_t before = events.size();
  const int64_t end = Monotonic() + int64_t{timeoutMs > 0 ? timeoutMs : 0} * 1000;
  for (;;) {
    int64_t until = end;
    const int64_t due = Decoder.Deadline();
    if (due >= 0 && due < until) until = due;
    const int64_t left = (until - Monotonic() + 999) / 1000;
    const int wait = events.size() > before || left <= 0 ? 0 : static_cast<int>(left);
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&fd, 1, wait);
    if (ready < 0 && errno == EINTR) {
      HandleSignals();
      continue;
    }
    if (ready > 0) {
      char buffer[512];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) {
        Decoder.Feed(std::string(buffer, static_cast<size_t>(n)), Monotonic(), events);
        continue;  // take whatever else is already there
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal went away: nothing more can be read or shown.
        throw ProgramEnd{129};
      }
    }
    Decoder.Flush(Monotonic(), events);
    if (events.size() > before || Monotonic() >= end) break;
  }
}

void CursesTerminal::Bell() {
  if (Started && !Suspended) beep();
}

void CursesTerminal::Suspend() {
  if (!Started || Suspended) return;
  RestoreCursorShape();
  std::fputs(kMouseOff, stdout);
  std::fflush(stdout);
  endwin();
  Suspended = true;
}

void CursesTerminal::ClearForOtherProgram() {
  if (!Started || !Suspended) return;
  // The terminal's own clear (home and erase), so the program's last screen is not left
  // under another program's output.
  const char* clear = tigetstr(const_cast<char*>("clear"));
  if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) {
    std::fputs(clear, stdout);
  } else {
    std::fputs("\r\n", stdout);
  }
  std::fflush(stdout);
}

void CursesTerminal::Resume() {
  if (!Started || !Suspended) return;
  reset_prog_mode();
  refresh();
  std::fputs(kMouseOn, stdout);
  std::fflush(stdout);
  Suspended = false;
  clearok(curscr, TRUE);
  Invalidate();
  Present(Video);
}

int CursorShapeStyle(int start, int end) {
  // The form editor's insert shape starts at half the cell or above and reaches the bottom
  // line (3..7, 6..12 on monochrome); its overwrite shape is the bottom lines only. Every other
  // visible shape (the prompts' tall block, the default) shows as the block.
  const bool insert = end >= 7 && start <= end / 2 + 1 && end - start >= 3;
  return insert ? 6 : 2;
}

bool StartTerminal(bool monochrome, std::string& error) {
  return RealTerminal.Start(monochrome, error);
}

std::string FinalScreenText(const TextScreen& screen) {
  std::vector<std::string> rows;
  for (int r = 0; r < screen.Rows; ++r) {
    std::string row;
    for (int c = 0; c < ScreenColumns; ++c) {
      const uint8_t ch = screen.Cells[r][c].Ch;
      row += static_cast<char>(ch == 0 || ch == 0xFF ? ' ' : ch);
    }
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(Cp437ToUtf8(row));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

void StopTerminal(bool printFinalScreen) {
  if (!RealTerminal.Running()) return;
  RealTerminal.Stop();
  if (printFinalScreen) {
    const std::string text = FinalScreenText(Video);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

void HandleTerminalSignals() {
  RealTerminal.HandleSignals();
}
