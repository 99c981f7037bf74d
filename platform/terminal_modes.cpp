// The real terminal's modes: taken over at start (raw keys, the signal handlers, the stored
// bytes the signal paths write), handed to another program and taken back, given back at the end.
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal_internal.h"

using namespace TerminalInternal;

CursesTerminal RealTerminal;

namespace TerminalInternal {

// The terminal settings found at start, for the fatal-signal path which cannot call curses.
termios SavedTermios{};
bool HaveSavedTermios = false;

}  // namespace TerminalInternal

namespace {

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// One character in the locale's own character set (Latin-1, KOI8-R, EUC-JP ...), through the C
// library; its wide characters are Unicode code points.
int ReadLocaleCharacter(const std::string& bytes, char32_t& cp) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const size_t n = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
  if (n == static_cast<size_t>(-2)) return 0;
  if (n == static_cast<size_t>(-1) || n == 0) return -1;
  cp = static_cast<char32_t>(wide);
  return static_cast<int>(n);
}

}  // namespace

void CursesTerminal::FindLocaleGlyphs() {
  for (std::string& glyph : LocaleGlyphs) glyph.clear();
  if (Utf8) return;
  for (int ch = 0x80; ch < 0xFF; ++ch) {
    if (LineCharArms(static_cast<uint8_t>(ch)) != 0) continue;
    const wchar_t wide = static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(ch)));
    if (::wcwidth(wide) != 1) continue;
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t n = std::wcrtomb(bytes, wide, &state);
    if (n != static_cast<size_t>(-1) && n > 0) LocaleGlyphs[ch].assign(bytes, n);
  }
}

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
  FindLocaleGlyphs();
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
    const char* term = std::getenv("TERM");
    error = "the terminal type '" + TerminalSafeText(term != nullptr ? term : "") +
            "' is not known (TERM)";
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
            TerminalSafeText(term != nullptr ? term : "") +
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
  // Typed characters are read in the locale's character set, as the screen's are written.
  Decoder.SetCharset(Utf8 ? ReadUtf8Character : ReadLocaleCharacter);
  Early.clear();
  // The cursor's shape given back at the end: the one the terminal says it has, else the
  // terminal's default (style 0), never one of ours.
  if (!ShapeSet.empty()) {
    const int style = AskCursorStyle();
    const std::string text = ShapeSequence(style >= 0 ? style : 0);
    if (text.size() < sizeof CursorShapeReset)
      std::memcpy(CursorShapeReset, text.c_str(), text.size() + 1);
  }
  Started = true;
  Suspended = false;
  Invalidate();
  return true;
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

void CursesTerminal::SetSignalKeysAsBytes(bool on) {
  if (!Started || Suspended) return;
  termios t{};
  if (::tcgetattr(STDIN_FILENO, &t) != 0) return;
  if (on) {
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  } else {
    t.c_lflag |= ISIG;
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
  // A stop and continue, or a shell escape, gives the terminal back in this mode.
  def_prog_mode();
}

bool StartTerminal(bool monochrome, std::string& error) {
  return RealTerminal.Start(monochrome, error);
}

void StopTerminal(bool printFinalScreen) {
  if (!RealTerminal.Running()) return;
  // The terminal is left as before the program: a terminal with an alternate screen gets its
  // main screen back; one without (the Linux console, vt100, vt220) has the program's screen
  // cleared, so that the final screen's lines stand alone.
  if (CapReady("rmcup").empty()) {
    RealTerminal.Suspend();
    RealTerminal.ClearForOtherProgram();
  }
  RealTerminal.Stop();
  if (printFinalScreen) {
    const std::string text = FinalScreenText(Video);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

// In the sanitizer builds: the terminal library keeps a block for the life of the process
// that it allocates on looking up a terminal type (also one it does not know) and never frees;
// the leak check is told to pass over it, and only it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncurses\n";
}
#endif
