// Console helpers: the paced wait, one-line messages on a screen row, prompts, and the loader
// of the shared screen table from the choice list, the keeping and putting back of a row.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

// Two seams of the message rows. Rewrite, when set, is applied to every message and prompt
// text before it is shown (a test build varies every wording through it: nothing outside the
// screen may depend on it). Answer, when set, is asked first by every one-key prompt: true with
// the answer taken as the key pressed, false to read the keys as usual (a batch run answers as
// a user who presses on would).
struct ConsoleSeams {
  std::string (*Rewrite)(const std::string& text) = nullptr;
  bool (*Answer)(std::string& answer) = nullptr;
};
extern ConsoleSeams Console;

// Waits n milliseconds on the clock; never returns early.
void Delay(int n);
// Clears columns 2 to 79 of the row and shows the text from column 3; the cursor stays where it
// was. Row 0 means the last message row. Returns the row used.
int ShowMessage(int row, const std::string& text);
// Shows "prompt: " on the row and reads one key (any mode but -1) or one typed line (mode -1)
// into answer. An extended key comes back as two characters: code 0, then the scan code.
// A mouse click in key mode returns at once with the answer unchanged. Returns the row used.
int Prompt(int row, const std::string& prompt, int mode, std::string& answer);
// Reads one typed line at the cursor (Enter ends it, Backspace takes back a character), for
// questions asked on a line that already holds other text.
std::string ReadTypedLine();
// Shows "prompt: " on the row and reads one typed line, taken as typed; Escape ends it and
// false is returned.
bool PromptLineOrEscape(int row, const std::string& prompt, std::string& answer);

// The shared table of texts that list fields and editors read, indexed [row][column] from 0.
struct ScreenTableType {
  std::vector<std::vector<std::string>> Cells;
  int Rows() const { return static_cast<int>(Cells.size()); }
  int Columns() const { return Cells.empty() ? 0 : static_cast<int>(Cells[0].size()); }
  // Empty text outside the table.
  const std::string& At(int row, int column) const;
  // False (and nothing written) outside the table's declared size.
  bool Set(int row, int column, const std::string& text);
  void Resize(int rows, int columns);
};
extern ScreenTableType ScreenTable;

// The cells of a screen row, to put back with PutRowBack once a question asked on it is
// answered (the screen's key legend often lives on the message rows).
std::vector<Cell> KeepRow(int row);
void PutRowBack(int row, const std::vector<Cell>& cells);

// Fills ScreenTable from the choice list: mode 1 loads a table, mode 2 appends rows from a
// section, mode 3 continues a row from the current item. See the choice-list format.
void LoadScreenTable(int mode, int& row, int& column, int& item, std::string& section);
