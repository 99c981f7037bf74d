#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/serial_port.h"

CursesTerminal RealTerminal;
bool (*InterruptQuestion)() = nullptr;

namespace {

// Signals are only noted in their handlers; the terminal acts on them at its next poll.
volatile sig_atomic_t PendingEnd = 0;  // the ending signal not yet acted on
bool AskingAboutInterrupt = false;     // InterruptQuestion is running
volatile sig_atomic_t PendingSuspend = 0;
volatile sig_atomic_t PendingResume = 0;
volatile sig_atomic_t PendingResize = 0;

// The terminal settings found at start, for the fatal-signal path which cannot call curses.
termios SavedTermios{};
bool HaveSavedTermios = false;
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
// Mouse off, colours and cursor back, main screen back: for a terminal without a description
// of its own.
constexpr char kDefaultReset[] = "\033[?1006l\033[?1002l\033[?1000l\033[0m\033[?25h\033[?1049l\r\n";
// The same from the terminal's own description, made at start for the signal paths, which can
// only write stored bytes.
char FatalReset[512] = "";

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

void WriteFatalReset() {
  WriteCursorReset();
  if (FatalReset[0] != 0) {
    WriteRaw(FatalReset, std::strlen(FatalReset));
  } else {
    WriteRaw(kDefaultReset, sizeof kDefaultReset - 1);
  }
}

// A terminfo string as it goes to the terminal, its padding acted on.
std::string Padded(const char* text) {
  std::string out;
  AddTerminfoOutput(out, text);
  return out;
}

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

void InstallHandlers() {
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

void RestoreHandlers() {
  for (int sig = 1; sig < _NSIG; ++sig) {
    if (!Handled[sig]) continue;
    ::sigaction(sig, &Replaced[sig], nullptr);
    Handled[sig] = false;
  }
}

// PC colour number (0-7) to the ANSI colour number that terminfo's setaf and setab take.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

// The arms of CP437's line characters 0xB3..0xDA: bit 0 up, 1 down, 2 left, 3 right.
static constexpr uint8_t kLineArms[0xDA - 0xB3 + 1] = {
    3,  7, 7,  7,  6,  6,  7,  3,  6,  5,  5,  5,  6, 9, 13, 14, 11, 12, 15, 11,
    11, 9, 10, 13, 14, 11, 12, 15, 13, 13, 14, 14, 9, 9, 10, 10, 15, 15, 5,  10};

int LineCharArms(uint8_t ch) {
  return ch >= 0xB3 && ch <= 0xDA ? kLineArms[ch - 0xB3] : 0;
}

char LineDrawingChar(int arms) {
  // The VT100 line-drawing letters, by arms.
  switch (arms) {
    case 3:
      return 'x';
    case 12:
      return 'q';
    case 5:
      return 'j';
    case 6:
      return 'k';
    case 10:
      return 'l';
    case 9:
      return 'm';
    case 15:
      return 'n';
    case 11:
      return 't';
    case 7:
      return 'u';
    case 13:
      return 'v';
    case 14:
      return 'w';
    default:
      return 0;
  }
}

char PlainGlyph(uint8_t ch) {
  if (ch == 0 || ch == 0xFF) return ' ';
  const char32_t cp = Cp437ToUnicode(ch);
  if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
  const int arms = LineCharArms(ch);
  if (arms == 3) return '|';
  if (arms == 12) return '-';
  if (arms != 0) return '+';
  switch (ch) {
    case 0x10:
      return '>';
    case 0x11:
      return '<';
    case 0x18:
    case 0x1E:
      return '^';
    case 0x19:
    case 0x1F:
      return 'v';
    case 0x1A:
      return '>';
    case 0x1B:
      return '<';
    case 0xF9:
    case 0xFA:
    case 0x07:
      return '.';
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return '#';
    default:
      return '?';
  }
}

namespace {

// A capability with parameters, as terminfo has it (padding is acted on once it is filled in).
std::string CapText(const char* name) {
  const char* value = Capability(name);
  return value != nullptr ? value : "";
}

// A capability without parameters, ready to send.
std::string CapReady(const char* name) {
  return Padded(Capability(name));
}

}  // namespace

bool CursesTerminal::Start(bool monochrome, std::string& error) {
  if (Started) return true;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  // A UTF-8 locale gets the screen's own characters; any other the terminal's line-drawing
  // set, or plain ASCII.
  std::setlocale(LC_ALL, "");
  Utf8 = Utf8Locale();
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
    const std::string text = reset != nullptr ? Padded(reset) : ShapeSequence(0);
    if (text.size() < sizeof CursorShapeReset)
      std::memcpy(CursorShapeReset, text.c_str(), text.size() + 1);
  }
  // What the signal paths write: mouse off, the attributes, the line-drawing set and the
  // cursor back, the main screen back.
  const std::string reset =
      std::string(kMouseOff) + Caps.Sgr0 + Caps.AcsOff + Caps.Show + CapReady("rmcup") + "\r\n";
  FatalReset[0] = 0;
  if (reset.size() < sizeof FatalReset) std::memcpy(FatalReset, reset.c_str(), reset.size() + 1);
  NeededRows = Video.Rows;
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
  // The cells are written here, not through curses: the attributes stay as the last cell left
  // them between refreshes, so a typed character costs its colour change at most.
  Caps.Cup = CapText("cup");
  Caps.Hpa = CapText("hpa");
  Caps.Vpa = CapText("vpa");
  Caps.Sgr0 = CapReady("sgr0");
  Caps.SetFg = CapText("setaf");
  Caps.SetBg = CapText("setab");
  Caps.Bold = CapReady("bold");
  Caps.Reverse = CapReady("rev");
  Caps.Underline = CapReady("smul");
  Caps.Blink = CapReady("blink");
  Caps.Hide = CapReady("civis");
  Caps.Show = CapReady("cnorm");
  Caps.ShowTall = CapReady("cvvis");
  Caps.Clear = CapReady("clear");
  Caps.AcsOn = CapReady("smacs");
  Caps.AcsOff = CapReady("rmacs");
  Caps.Acs.assign(128, 0);
  const std::string acsc = CapText("acsc");
  for (size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (static_cast<unsigned char>(acsc[i]) < 128)
      Caps.Acs[static_cast<unsigned char>(acsc[i])] = acsc[i + 1];
  const int colours = tigetnum(const_cast<char*>("colors"));
  Colour = !Monochrome && colours >= 8 && !Caps.SetFg.empty() && !Caps.SetBg.empty();
  SixteenColours = colours >= 16;
  WrapsAtOnce = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
}

void CursesTerminal::Emit(const std::string& capability, int a, int b) {
  if (capability.empty()) return;
  AddTerminfoOutput(Out, tiparm(capability.c_str(), a, b));
}

void CursesTerminal::MoveTo(int row, int column) {
  if (row == TermRow && column == TermColumn) return;
  if (row == TermRow && column == TermColumn - 1) {
    Out += '\b';
  } else if (row == TermRow && !Caps.Hpa.empty()) {
    Emit(Caps.Hpa, column);
  } else if (column == TermColumn && !Caps.Vpa.empty()) {
    Emit(Caps.Vpa, row);
  } else {
    Emit(Caps.Cup, row, column);
  }
  TermRow = row;
  TermColumn = column;
}

void CursesTerminal::SetAttributes(uint8_t attr) {
  TermAttributes want;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (Colour) {
    want.Fg = SixteenColours ? kPcToAnsi[fg & 7] + (fg & 8) : kPcToAnsi[fg & 7];
    want.Bg = kPcToAnsi[bg];
    want.Bold = !SixteenColours && (fg & 8) != 0;
  } else {
    // Monochrome: bright as bold, a light background as reverse, blue on black underlined.
    want.Bold = (fg & 8) != 0;
    want.Reverse = bg != 0;
    want.Underline = (fg & 7) == 1 && bg == 0;
  }
  want.Blink = (attr & 0x80) != 0;
  if (TermValid && want == Term) return;
  const bool dropped = !TermValid || (Term.Bold && !want.Bold) || (Term.Blink && !want.Blink) ||
                       (Term.Reverse && !want.Reverse) || (Term.Underline && !want.Underline);
  if (dropped) {
    Out += Caps.Sgr0;
    if (InAcs) InAcs = false;  // sgr0 ends the line-drawing set on most terminals
    Term = TermAttributes{};
    Term.Fg = Term.Bg = -1;
  }
  if (want.Bold && !Term.Bold) Out += Caps.Bold;
  if (want.Blink && !Term.Blink) Out += Caps.Blink;
  if (want.Reverse && !Term.Reverse) Out += Caps.Reverse;
  if (want.Underline && !Term.Underline) Out += Caps.Underline;
  std::string fgText, bgText;
  if (want.Fg >= 0 && want.Fg != Term.Fg) fgText = Padded(tiparm(Caps.SetFg.c_str(), want.Fg));
  if (want.Bg >= 0 && want.Bg != Term.Bg) bgText = Padded(tiparm(Caps.SetBg.c_str(), want.Bg));
  // Two SGR sequences in a row go out as one ("ESC[93;44m" for "ESC[93m" "ESC[44m").
  auto isSgr = [](const std::string& t) {
    return t.size() > 3 && t[0] == '\033' && t[1] == '[' && t.back() == 'm' &&
           t.find_first_not_of("0123456789;", 2) == t.size() - 1;
  };
  if (isSgr(fgText) && isSgr(bgText)) {
    Out += fgText.substr(0, fgText.size() - 1) + ";" + bgText.substr(2);
  } else {
    Out += fgText;
    Out += bgText;
  }
  Term = want;
  TermValid = true;
}

void CursesTerminal::PutGlyph(uint8_t ch) {
  if (Utf8) {
    const char32_t cp = ch == 0 || ch == 0xFF ? U' ' : Cp437ToUnicode(ch);
    std::string text;
    if (cp < 0x80) {
      text = static_cast<char>(cp);
    } else if (cp < 0x800) {
      text = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      text = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    }
    Out += text;
    return;
  }
  // Single and double lines both come out as the terminal's single lines.
  const char letter = LineDrawingChar(LineCharArms(ch));
  const char mapped = letter != 0 ? Caps.Acs[static_cast<unsigned char>(letter)] : 0;
  if (mapped != 0 && !Caps.AcsOn.empty()) {
    if (!InAcs) Out += Caps.AcsOn;
    InAcs = true;
    Out += mapped;
    return;
  }
  if (InAcs) Out += Caps.AcsOff;
  InAcs = false;
  Out += PlainGlyph(ch);
}

std::string CursesTerminal::ShapeSequence(int style) const {
  if (ShapeSet.empty()) return "";
  return Padded(tiparm(ShapeSet.c_str(), style));
}

void CursesTerminal::RestoreCursorShape() {
  // The attributes the cells left go too: curses never set them, so it would not reset them.
  std::string reset = Caps.Sgr0;
  if (InAcs) reset += Caps.AcsOff;
  InAcs = false;
  TermValid = false;
  WriteRaw(reset.data(), reset.size());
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
  TooSmall = false;  // a warning shown is drawn again too (after a resume)
  ShownCursor = -1;
  ShownShape = -1;
  TermValid = false;
  TermRow = TermColumn = -1;
}

std::vector<std::string> TooSmallText(int columns, int rows, int needColumns, int needRows) {
  // A size stays on one line: its blanks are kept apart (\x01) until the lines are made.
  char first[120];
  std::snprintf(first, sizeof first,
                "The terminal is %d\x01x\x01%d; bexprog needs at least %d\x01x\x01%d.", columns,
                rows, needColumns, needRows);
  std::vector<std::string> lines;
  if (columns < 1 || rows < 1) return lines;
  const size_t width = static_cast<size_t>(columns);
  // Each sentence starts a line of its own and is broken between words where it is too wide
  // (inside a word only where the word alone is).
  for (const std::string& sentence :
       {std::string(first), std::string("Please make the window larger.")}) {
    std::string line;
    size_t at = 0;
    while (at < sentence.size()) {
      size_t end = sentence.find(' ', at);
      if (end == std::string::npos) end = sentence.size();
      std::string word = sentence.substr(at, end - at);
      at = end + 1;
      for (;;) {
        const size_t need = line.empty() ? word.size() : line.size() + 1 + word.size();
        if (need <= width) {
          line += (line.empty() ? "" : " ") + word;
          break;
        }
        if (!line.empty()) {
          lines.push_back(line);
          line.clear();
          continue;
        }
        lines.push_back(word.substr(0, width));
        word.erase(0, width);
        if (word.empty()) break;
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.size() > static_cast<size_t>(rows)) lines.resize(static_cast<size_t>(rows));
  for (std::string& line : lines) std::replace(line.begin(), line.end(), '\x01', ' ');
  return lines;
}

bool CursesTerminal::WindowTooSmall() const {
  return LINES < NeededRows || COLS < ScreenColumns;
}

void CursesTerminal::ShowTooSmall() {
  // Alone on a cleared screen, in the terminal's own colours; what was shown before is
  // forgotten, so the screen comes back whole once the window is large enough.
  Out.clear();
  Out += Caps.Sgr0;
  if (InAcs) Out += Caps.AcsOff;
  InAcs = false;
  Out += Caps.Clear;
  const std::vector<std::string> lines = TooSmallText(COLS, LINES, ScreenColumns, NeededRows);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i);
    std::string text = lines[i];
    // The last cell of the screen scrolls a terminal that wraps at once.
    if (row == LINES - 1 && WrapsAtOnce && static_cast<int>(text.size()) >= COLS)
      text.resize(static_cast<size_t>(COLS - 1));
    Emit(Caps.Cup, row, 0);
    Out += text;
  }
  Out += Caps.Hide;
  WriteRaw(Out.data(), Out.size());
  Out.clear();
  TooSmall = true;
  ShownValid = false;
  ShownCursor = -1;
  ShownShape = -1;
  TermValid = false;
  TermRow = TermColumn = -1;
}

void CursesTerminal::Present(const TextScreen& screen) {
  if (!Started || Suspended) return;
  HandleSignals();
  if (NeededRows != screen.Rows) {
    NeededRows = screen.Rows;
    TooSmall = false;
  }
  if (WindowTooSmall()) {
    if (!TooSmall) ShowTooSmall();
    return;
  }
  Out.clear();
  if (TooSmall || !ShownValid || Shown.Rows != screen.Rows) {
    TooSmall = false;
    ShownValid = false;
    TermValid = false;
    Out += Caps.Sgr0;
    Out += Caps.Clear;
    TermRow = TermColumn = -1;
  }
  for (int r = 0; r < screen.Rows; ++r) {
    for (int c = 0; c < ScreenColumns; ++c) {
      const Cell& cell = screen.Cells[r][c];
      if (ShownValid && Shown.Cells[r][c] == cell) continue;
      // Writing the last cell of the screen scrolls a terminal that wraps at once: not there.
      if (r == LINES - 1 && c == COLS - 1 && WrapsAtOnce) continue;
      MoveTo(r, c);
      SetAttributes(cell.Attr);
      PutGlyph(cell.Ch);
      ++TermColumn;
      if (TermColumn >= COLS) TermRow = TermColumn = -1;  // where the cursor stands is unsure
    }
  }
  if (InAcs) Out += Caps.AcsOff;
  InAcs = false;
  // Cursor: hidden, or shown; with cursor shapes the shape tells the mode, else a tall shape
  // shows as the terminal's very visible cursor.
  int visibility = 0;
  if (screen.CursorVisible && screen.CursorStart <= screen.CursorEnd && screen.CursorStart < 32)
    visibility = screen.CursorEnd - screen.CursorStart >= 3 ? 2 : 1;
  const int shape = visibility == 0 ? 0 : CursorShapeStyle(screen.CursorStart, screen.CursorEnd);
  if (!ShapeSet.empty() && visibility != 0) visibility = 1;
  if (visibility != ShownCursor) {
    const std::string& text = visibility == 0                             ? Caps.Hide
                              : visibility == 2 && !Caps.ShowTall.empty() ? Caps.ShowTall
                                                                          : Caps.Show;
    Out += text;
    ShownCursor = visibility;
  }
  MoveTo(screen.CursorRow - 1, screen.CursorColumn - 1);
  if (!ShapeSet.empty() && shape != 0 && shape != ShownShape) {
    Out += ShapeSequence(shape);
    ShownShape = shape;
    ShapeTouched = true;
  }
  if (!Out.empty()) WriteRaw(Out.data(), Out.size());
  Out.clear();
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
    // Ctrl+C and Ctrl+\ may be answered by the program (work that would be lost); the other
    // signals come from outside and end it at once, and so does either key while the question
    // is up.
    if ((sig == SIGINT || sig == SIGQUIT) && InterruptQuestion != nullptr &&
        !AskingAboutInterrupt) {
      AskingAboutInterrupt = true;
      bool end = true;
      try {
        end = InterruptQuestion();
      } catch (...) {
        AskingAboutInterrupt = false;
        throw;
      }
      AskingAboutInterrupt = false;
      if (end) throw ProgramEnd{128 + sig};
    } else {
      throw ProgramEnd{128 + sig};
    }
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
        // A resize noted while the bytes came decides whether they count.
        HandleSignals();
        Decoder.Feed(std::string(buffer, static_cast<size_t>(n)), Monotonic(), events);
        DropWhileTooSmall(events, before);
        continue;  // take whatever else is already there
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal went away: nothing more can be read or shown.
        throw ProgramEnd{129};
      }
    }
    Decoder.Flush(Monotonic(), events);
    DropWhileTooSmall(events, before);
    if (events.size() > before || Monotonic() >= end) break;
  }
}

void CursesTerminal::DropWhileTooSmall(std::deque<InputEvent>& events, size_t from) {
  // Nobody sees what a key or a click would do under the warning: they are dropped, not kept
  // for later. Ctrl+C and Ctrl+Z are signals and still act.
  if (!WindowTooSmall() || events.size() <= from) return;
  auto first = events.begin() + static_cast<std::ptrdiff_t>(from);
  events.erase(std::remove_if(first, events.end(),
                              [](const InputEvent& e) { return e.Type != InputEvent::Resize; }),
               events.end());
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
  const std::string clear = !Caps.Clear.empty() ? Caps.Clear : "\r\n";
  std::fwrite(clear.data(), 1, clear.size(), stdout);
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
