// The text screen buffer and its cell procedures.
#include <algorithm>

#include "platform/screen.h"

TextScreen Video;

namespace {

// Tests against the current Rows, not the array's size: with 25 rows, row 26 is outside although
// the array has room for it.
bool InScreen(int row, int column) {
  return row >= 1 && row <= Video.Rows && column >= 1 && column <= ScreenColumns;
}

}  // namespace

void PutCell(int row, int column, Cell cell) {
  if (InScreen(row, column)) Video.Cells[row - 1][column - 1] = cell;
}

Cell GetCell(int row, int column) {
  if (!InScreen(row, column)) return Cell{};
  return Video.Cells[row - 1][column - 1];
}

// Text that ends in column 80 leaves the cursor in column 1 of the next row, except on the last
// row, where it stays in column 80.
void WriteText(const std::string& text) {
  int row = Video.CursorRow;
  int column = Video.CursorColumn;
  for (unsigned char ch : text) {
    if (row > Video.Rows) break;  // past the bottom: dropped, the screen does not scroll
    if (InScreen(row, column)) Video.Cells[row - 1][column - 1].Ch = ch;
    if (++column > ScreenColumns) {
      column = 1;
      ++row;
    }
  }
  if (row > Video.Rows) {
    row = Video.Rows;
    column = ScreenColumns;
  }
  Video.CursorRow = row;
  Video.CursorColumn = column;
}

// The wrap comes before a character is placed, so a text ending in column 80 touches nothing on
// the next row.
void WriteTextAttr(int row, int column, const std::string& text, uint8_t attr) {
  for (unsigned char ch : text) {
    if (column > ScreenColumns) {
      column = 1;
      ++row;
    }
    if (row > Video.Rows) break;
    PutCell(row, column, Cell{ch, attr});
    ++column;
  }
}

void MoveCursor(int row, int column) {
  Video.CursorRow = std::clamp(row, 1, Video.Rows);
  Video.CursorColumn = std::clamp(column, 1, ScreenColumns);
}

// Blanks all 50 rows of the array, so no old text is left below the visible ones.
void ClearScreen(uint8_t attr) {
  for (int r = 0; r < MaxScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c) Video.Cells[r][c] = Cell{' ', attr};
  Video.CursorRow = 1;
  Video.CursorColumn = 1;
}

// 30 gives 43 rows and anything above 43 gives 50, so Rows never passes the array's size.
void SetTextRows(int rows) {
  // A mode change clears the screen, as it does on the PC; odd counts take the next mode up.
  Video.Rows = rows <= 25 ? 25 : rows <= 43 ? 43 : 50;
  ClearScreen(0x07);
}

void ScrollRows(int top, int bottom, int count, Cell fill) {
  top = std::max(top, 1);
  bottom = std::min(bottom, Video.Rows);
  if (top > bottom || count == 0) return;
  const int height = bottom - top + 1;
  // Limited to the region's height: -100 on ten rows becomes -10, so the copy loop does nothing
  // and the fill covers all ten.
  const int shift = std::clamp(count, -height, height);
  // Copied in the order that reads every row before it is overwritten.
  if (shift > 0) {
    for (int r = top; r + shift <= bottom; ++r)
      std::copy_n(Video.Cells[r + shift - 1], ScreenColumns, Video.Cells[r - 1]);
  } else {
    for (int r = bottom; r + shift >= top; --r)
      std::copy_n(Video.Cells[r + shift - 1], ScreenColumns, Video.Cells[r - 1]);
  }
  // For rows 5 to 10, a count of 2 frees rows 9 and 10, and a count of -2 frees rows 5 and 6.
  const int freeFirst = shift > 0 ? bottom - shift + 1 : top;
  const int freeLast = shift > 0 ? bottom : top - shift - 1;
  for (int r = freeFirst; r <= freeLast; ++r) std::fill_n(Video.Cells[r - 1], ScreenColumns, fill);
}

// The result is 80 characters long for any row; one outside the screen gives blanks.
std::string ScreenRowText(int row) {
  std::string text;
  text.reserve(ScreenColumns);
  for (int column = 1; column <= ScreenColumns; ++column)
    text += static_cast<char>(GetCell(row, column).Ch);
  return text;
}
