// The console terminal's output: the cells that changed written with WriteConsoleOutputW, a
// rectangle of a row's changed cells at a time (the whole screen after a clear), the cursor's
// place, visibility and size, the too-small warning, and the bell.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/console_cells.h"
#include "platform/screen.h"
#include "platform/terminal_text.h"
#include "platform/windows/console_internal.h"
#include "platform/windows/console_terminal.h"

using namespace ConsoleInternal;

namespace {

// The console's cursor sizes (percent of the cell): the insert shape as a low bar, as the
// console's own line editing shows insert mode, every other visible shape as a full block.
constexpr int kInsertCursorSize = 25;
constexpr int kBlockCursorSize = 100;

// Writes columns first..last of screen rows top..bottom (0-based) into the screen buffer.
void WriteCells(const TextScreen& screen, int top, int bottom, int first, int last,
                bool monochrome) {
  const int width = last - first + 1, height = bottom - top + 1;
  std::vector<CHAR_INFO> cells(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const Cell& cell = screen.Cells[top + r][first + c];
      CHAR_INFO& out =
          cells[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)];
      out.Char.UnicodeChar = static_cast<WCHAR>(ConsoleGlyph(cell.Ch));
      out.Attributes = ConsoleAttribute(cell.Attr, monochrome);
    }
  }
  SMALL_RECT area{static_cast<SHORT>(WindowLeft + first), static_cast<SHORT>(WindowTop + top),
                  static_cast<SHORT>(WindowLeft + last), static_cast<SHORT>(WindowTop + bottom)};
  WriteConsoleOutputW(Screen, cells.data(),
                      COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                      &area);
}

void SetCursorSize(int size) {
  CONSOLE_CURSOR_INFO info{};
  info.dwSize = static_cast<DWORD>(size > 0 ? size : kInsertCursorSize);
  info.bVisible = size > 0 ? TRUE : FALSE;
  SetConsoleCursorInfo(Screen, &info);
}

}  // namespace

void ConsoleTerminal::Invalidate() {
  ShownValid = false;
  TooSmall = false;  // a warning shown is drawn again too (after a resume)
  ShownCursorSize = -1;
  ShownCursorRow = ShownCursorColumn = -1;
}

bool ConsoleTerminal::WindowTooSmall() const {
  return WindowRows < NeededRows || WindowColumns < ScreenColumns;
}

void ConsoleTerminal::ShowTooSmall() {
  // Alone on a cleared window, in the console's own colours; what was shown before is
  // forgotten, so the screen comes back whole once the window is large enough.
  ClearWindow(Screen, FoundAttributes);
  const std::vector<std::string> lines =
      TooSmallText(WindowColumns, WindowRows, ScreenColumns, NeededRows, Question);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::wstring text;
    for (const char ch : lines[i])
      text += static_cast<wchar_t>(ConsoleGlyph(static_cast<uint8_t>(ch)));
    DWORD written = 0;
    WriteConsoleOutputCharacterW(
        Screen, text.data(), static_cast<DWORD>(text.size()),
        COORD{WindowLeft, static_cast<SHORT>(WindowTop + static_cast<SHORT>(i))}, &written);
  }
  SetCursorSize(0);
  TooSmall = true;
  ShownValid = false;
  ShownCursorSize = -1;
  ShownCursorRow = ShownCursorColumn = -1;
}

void ConsoleTerminal::Present(const TextScreen& screen) {
  if (!Started || Suspended) return;
  HandleEnds();
  // A window whose size changed without a word from the console is drawn afresh too.
  const int rows = WindowRows, columns = WindowColumns;
  TakeWindowSize();
  if (rows != WindowRows || columns != WindowColumns) Invalidate();
  if (NeededRows != screen.Rows) {
    NeededRows = screen.Rows;
    TooSmall = false;
  }
  if (WindowTooSmall()) {
    if (!TooSmall) ShowTooSmall();
    return;
  }
  if (TooSmall || !ShownValid || Shown.Rows != screen.Rows) {
    // A clear of the window (which may be larger than the screen) and every cell.
    TooSmall = false;
    ClearWindow(Screen, FoundAttributes);
    WriteCells(screen, 0, screen.Rows - 1, 0, ScreenColumns - 1, Monochrome);
    ShownCursorRow = ShownCursorColumn = -1;
  } else {
    for (int r = 0; r < screen.Rows; ++r) {
      int first = -1, last = -1;
      for (int c = 0; c < ScreenColumns; ++c) {
        if (Shown.Cells[r][c] == screen.Cells[r][c]) continue;
        if (first < 0) first = c;
        last = c;
      }
      if (first >= 0) WriteCells(screen, r, r, first, last, Monochrome);
    }
  }
  // The cursor: hidden, or shown in the shape that tells insert from overwrite.
  int size = 0;
  if (screen.CursorVisible && screen.CursorStart <= screen.CursorEnd && screen.CursorStart < 32)
    size = CursorShapeStyle(screen.CursorStart, screen.CursorEnd) == 6 ? kInsertCursorSize
                                                                       : kBlockCursorSize;
  if (size != ShownCursorSize) {
    SetCursorSize(size);
    ShownCursorSize = size;
  }
  const int row = screen.CursorRow - 1, column = screen.CursorColumn - 1;
  if (size != 0 && (row != ShownCursorRow || column != ShownCursorColumn) && row >= 0 &&
      column >= 0 && row < WindowRows && column < WindowColumns) {
    SetConsoleCursorPosition(Screen, COORD{static_cast<SHORT>(WindowLeft + column),
                                           static_cast<SHORT>(WindowTop + row)});
    ShownCursorRow = row;
    ShownCursorColumn = column;
  }
  Shown = screen;
  ShownValid = true;
}

void ConsoleTerminal::SetQuestion(const std::string& text) {
  if (text == Question) return;
  Question = text;
  TooSmall = false;  // a warning shown is drawn again, with the question or without it
}

void ConsoleTerminal::Bell() {
  if (!Started || Suspended) return;
  // The console's bell: a BEL through processed output moves no cell and no cursor.
  DWORD written = 0;
  WriteConsoleW(Screen, L"\a", 1, &written, nullptr);
}
