// The real terminal's output: the screen buffer's cells written through terminfo (only the
// cells that changed), the cursor, the too-small warning, and the glyphs of a terminal without
// UTF-8.
#include "platform/terminal.h"

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal_internal.h"

using namespace TerminalInternal;

namespace {

// Mouse off, colours and cursor back, main screen back: for a terminal without a description
// of its own.
constexpr char kDefaultReset[] = "\033[?1006l\033[?1002l\033[?1000l\033[0m\033[?25h\033[?1049l\r\n";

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

void WriteCursorReset() {
  WriteRaw(CursorShapeReset, std::strlen(CursorShapeReset));
}

// PC colour number (0-7) to the ANSI colour number that terminfo's setaf and setab take.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A capability with parameters, as terminfo has it (padding is acted on once it is filled in).
std::string CapText(const char* name) {
  const char* value = Capability(name);
  return value != nullptr ? value : "";
}

}  // namespace

namespace TerminalInternal {

// The same from the terminal's own description, made at start for the signal paths, which can
// only write stored bytes.
char FatalReset[512] = "";

// The sequence that gives the cursor its own shape back (empty when the terminal has none),
// kept ready for the signal paths, which cannot ask terminfo.
char CursorShapeReset[64] = "";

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

std::string Padded(const char* text) {
  std::string out;
  AddTerminfoOutput(out, text);
  return out;
}

std::string CapReady(const char* name) {
  return Padded(Capability(name));
}

}  // namespace TerminalInternal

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

bool CursesTerminal::RewriteGap(const TextScreen& screen, int row, int column) {
  // A few unchanged cells between the cursor and the next changed cell on the same row cost
  // their glyphs when written again, often less than a cursor move (5 bytes or more).
  if (row != TermRow || TermColumn < 0 || column <= TermColumn || !TermValid) return false;
  if (column - TermColumn > 8) return false;
  // The glyphs and the move are each made in an empty Out, which is given back after.
  std::string pending;
  std::swap(pending, Out);
  const bool inAcs = InAcs;
  bool fits = true;
  for (int c = TermColumn; c < column && fits; ++c) {
    const Cell& cell = screen.Cells[row][c];
    // Only cells the terminal shows in the attributes it has now, and no switch of the
    // line-drawing set on the way.
    fits = WantedAttributes(cell.Attr) == Term;
    if (fits) PutGlyph(cell.Ch);
    fits = fits && InAcs == inAcs;
  }
  std::string glyphs;
  std::swap(glyphs, Out);
  InAcs = inAcs;
  const int termColumn = TermColumn;
  if (fits) MoveTo(row, column);
  const size_t moveBytes = Out.size();
  TermColumn = termColumn;
  Out = std::move(pending);
  if (!fits || glyphs.size() >= moveBytes) return false;
  Out += glyphs;
  TermColumn = column;
  return true;
}

CursesTerminal::TermAttributes CursesTerminal::WantedAttributes(uint8_t attr) const {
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
  return want;
}

void CursesTerminal::SetAttributes(uint8_t attr) {
  const TermAttributes want = WantedAttributes(attr);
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
  if (!LocaleGlyphs[ch].empty()) {
    if (InAcs) Out += Caps.AcsOff;
    InAcs = false;
    Out += LocaleGlyphs[ch];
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
  // So does the cursor: hidden, or very visible (the Linux console's insert cursor), it is
  // made normal, and its shape given back.
  std::string reset = Caps.Sgr0;
  if (InAcs) reset += Caps.AcsOff;
  InAcs = false;
  TermValid = false;
  reset += Caps.Show;
  ShownCursor = -1;
  if (ShapeTouched) reset += CursorShapeReset;
  WriteRaw(reset.data(), reset.size());
  ShapeTouched = false;
  ShownShape = -1;
}

void CursesTerminal::Invalidate() {
  ShownValid = false;
  TooSmall = false;  // a warning shown is drawn again too (after a resume)
  ShownCursor = -1;
  ShownShape = -1;
  TermValid = false;
  TermRow = TermColumn = -1;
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
  const std::vector<std::string> lines =
      TooSmallText(COLS, LINES, ScreenColumns, NeededRows, Question);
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
      if (!RewriteGap(screen, r, c)) MoveTo(r, c);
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

void CursesTerminal::SetQuestion(const std::string& text) {
  if (text == Question) return;
  Question = text;
  TooSmall = false;  // a warning shown is drawn again, with the question or without it
}

void CursesTerminal::Bell() {
  if (!Started || Suspended) return;
  beep();
  // The library may send the terminal's set-up sequences before the bell (a scroll region,
  // which homes the cursor, and an attribute and character-set reset): the next output moves
  // the cursor absolutely and sets its attributes afresh.
  TermValid = false;
  TermRow = TermColumn = -1;
}
