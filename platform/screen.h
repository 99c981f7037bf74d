// Text screen: the stand-in for text video memory. 80 columns by 25, 43 or 50 rows of CP437
// character + PC attribute (bits 0-2 foreground, 3 intensity, 4-6 background, 7 blink).
// Rows and columns are 1-based everywhere in the program.
#pragma once

#include <cstdint>
#include <string>

struct Cell {
  uint8_t Ch = ' ';
  uint8_t Attr = 0x07;
  bool operator==(const Cell&) const = default;
};

constexpr int ScreenColumns = 80;
constexpr int MaxScreenRows = 50;

struct TextScreen {
  int Rows = 25;
  Cell Cells[MaxScreenRows][ScreenColumns];  // [row-1][column-1]
  int CursorRow = 1;
  int CursorColumn = 1;
  int CursorStart = 6;  // scan lines of the cursor shape
  int CursorEnd = 7;
  bool CursorVisible = true;
  bool Monochrome = false;  // draw without colours ("/B")
};

// The program-wide screen buffer. Everything drawn goes here; the terminal backend presents it.
extern TextScreen Video;

// Cell access with bounds checks: writes outside the screen are dropped, reads give a blank.
void PutCell(int row, int column, Cell cell);
Cell GetCell(int row, int column);
// Writes text at the cursor position with the attribute already on each cell, moving the cursor
// (a text longer than the row runs on to the next row). Keeps attributes.
void WriteText(const std::string& text);
// Writes text at (row, column) with an explicit attribute; does not move the cursor.
void WriteTextAttr(int row, int column, const std::string& text, uint8_t attr);
void MoveCursor(int row, int column);
void ClearScreen(uint8_t attr = 0x07);
void SetTextRows(int rows);  // 25, 43 or 50
// Moves the rows top..bottom up by `count` rows (down for a negative count); the rows left
// free at the other end take `fill` in every column. The region is cut to the screen's rows;
// a count as large as the region fills all of it. The cursor does not move.
void ScrollRows(int top, int bottom, int count, Cell fill);
// The text of a screen row (characters only, CP437 bytes), for tests and end-of-program output.
std::string ScreenRowText(int row);
