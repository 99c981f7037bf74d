// Console helpers: paced waits, message rows, prompts and the screen-table loader.
#include "ui/console.h"

#include <algorithm>

#include "model/choices.h"
#include "model/numbers.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/ui_state.h"

ScreenTableType ScreenTable;

namespace {

const std::string EmptyText;

// A typed line that the line input accepts: no comma outside double quotes, and nothing but
// blanks after a closing quote. The item comes back trimmed, without its enclosing quotes.
bool AcceptLine(const std::string& line, std::string& item) {
  std::string text = Trim(line);
  if (!text.empty() && text[0] == '"') {
    size_t close = text.find('"', 1);
    if (close == std::string::npos) {
      item = text.substr(1);
      return true;
    }
    if (!Trim(text.substr(close + 1)).empty()) return false;
    item = text.substr(1, close - 1);
    return true;
  }
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) return false;
  }
  item = text;
  return true;
}

// Reads one line at the cursor: printable characters echo up to column 79 (column 80 holds the
// screen's frame), Backspace deletes the last one, Enter ends the line.
// With `escaped` given, Escape ends the line too, setting it.
std::string ReadLine(bool* escaped = nullptr) {
  std::string line;
  const int row = Video.CursorRow;
  const int startColumn = Video.CursorColumn;
  Video.CursorVisible = true;
  for (;;) {
    int key = ReadKey();
    if (key == 0) continue;  // ReadKey sleeps in poll when nothing is waiting
    if (key == Key::Enter) return line;
    if (key == Key::Escape && escaped != nullptr) {
      *escaped = true;
      return line;
    }
    if (key == Key::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        int column = startColumn + static_cast<int>(line.size());
        Cell cell = GetCell(row, column);
        cell.Ch = ' ';
        PutCell(row, column, cell);
        MoveCursor(row, column);
      }
      continue;
    }
    if (key >= 32 && key <= 254 && startColumn + static_cast<int>(line.size()) < ScreenColumns) {
      line.push_back(static_cast<char>(key));
      WriteText(std::string(1, static_cast<char>(key)));
    }
  }
}

// The last item kept from the choice-list file (items are never empty).
int LastChoiceItem() {
  int last = static_cast<int>(ChoiceItems.size()) - 1;
  while (last > 0 && ChoiceItems[last].empty()) --last;
  return last;
}

// One row of the table: items from `item` on go into cells column + 1, ... until an "x" or
// "y" marker, or the end of the choice list. Returns the marker that ended the row ("y" at
// the end of the list); lastItem is the choice list's last item.
std::string ReadTableRow(int row, int& column, int& item, int lastItem) {
  for (;;) {
    if (item < 0 || item > lastItem) {
      ++column;
      return "y";
    }
    const std::string& text = ChoiceItems[item];
    ++column;
    ++item;
    if (text == "x" || text == "y") return text;
    ScreenTable.Set(row, column, text);
  }
}

// Rows from `row` + 1 on until the row that ends in "y"; one item is passed over after each.
void ReadTableRows(int& row, int& column, int& item) {
  const int lastItem = LastChoiceItem();
  for (;;) {
    ++row;
    column = -1;
    std::string marker = ReadTableRow(row, column, item, lastItem);
    ++item;
    if (marker == "y" || item > lastItem + 1) return;
  }
}

}  // namespace

const std::string& ScreenTableType::At(int row, int column) const {
  if (row < 0 || row >= Rows() || column < 0 || column >= static_cast<int>(Cells[row].size()))
    return EmptyText;
  return Cells[row][column];
}

bool ScreenTableType::Set(int row, int column, const std::string& text) {
  if (row < 0 || row >= Rows() || column < 0 || column >= static_cast<int>(Cells[row].size()))
    return false;
  Cells[row][column] = text;
  return true;
}

void ScreenTableType::Resize(int rows, int columns) {
  rows = std::max(rows, 0);
  columns = std::max(columns, 0);
  Cells.assign(rows, std::vector<std::string>(columns));
}

void Delay(int n) {
  if (n > 0) SleepMs(n);
}

ConsoleSeams Console;

namespace {
std::string Shown(const std::string& text) {
  return Console.Rewrite != nullptr && !text.empty() ? Console.Rewrite(text) : text;
}
}  // namespace

int ShowMessage(int row, const std::string& shownText) {
  const std::string text = Shown(shownText);
  if (row == 0)
    row = Ui.LastMessageRow;
  else
    Ui.LastMessageRow = row;
  const int cursorRow = Video.CursorRow, cursorColumn = Video.CursorColumn;
  MoveCursor(row, 2);
  WriteText(std::string(78, ' '));
  if (!text.empty()) {
    MoveCursor(row, 3);
    WriteText(text);
  }
  MoveCursor(cursorRow, cursorColumn);
  return row;
}

int Prompt(int row, const std::string& prompt, int mode, std::string& answer) {
  row = ShowMessage(row, "");
  MoveCursor(row, 3);
  WriteText(Shown(prompt) + ": ");
  if (mode != -1 && Console.Answer != nullptr && Console.Answer(answer)) {
    if (!answer.empty() && static_cast<unsigned char>(answer[0]) >= 32) WriteText(answer);
    return row;
  }
  if (mode == -1) {
    const int column = Video.CursorColumn;
    // Refused: say so on the row below, or above when the row below is the last one (the
    // screen's frame), and read the line again. The note's row gets back what it held once a
    // line is taken.
    const int noteRow = row + 1 < Video.Rows ? row + 1 : row - 1;
    std::vector<Cell> underNote;
    for (;;) {
      std::string line = ReadLine();
      if (AcceptLine(line, answer)) {
        for (int c = 1; c <= static_cast<int>(underNote.size()); ++c)
          PutCell(noteRow, c, underNote[c - 1]);
        return row;
      }
      if (underNote.empty())
        for (int c = 1; c <= ScreenColumns; ++c) underNote.push_back(GetCell(noteRow, c));
      ShowMessage(noteRow, "Redo from start");
      Ui.LastMessageRow = row;
      MoveCursor(row, column);
      WriteText(std::string(std::max(0, ScreenColumns - column), ' '));
      MoveCursor(row, column);
    }
  }
  for (;;) {
    Video.CursorVisible = true;
    Video.CursorStart = 1;
    Video.CursorEnd = 6;
    int mouseRow = 0, mouseColumn = 0;
    if (MousePresses(mouseRow, mouseColumn) != 0) return row;
    int key = ReadKey();
    if (key == 0) continue;  // ReadKey has slept in poll
    if (key > 0) {
      answer = std::string(1, static_cast<char>(key));
      if (key >= 32) WriteText(answer);
    } else {
      answer = std::string(1, '\0') + static_cast<char>(-key);
    }
    return row;
  }
}

std::string ReadTypedLine() {
  return ReadLine();
}

bool PromptLineOrEscape(int row, const std::string& prompt, std::string& answer) {
  row = ShowMessage(row, "");
  MoveCursor(row, 3);
  WriteText(Shown(prompt) + ": ");
  bool escaped = false;
  answer = ReadLine(&escaped);
  return !escaped;
}

void LoadScreenTable(int mode, int& row, int& column, int& item, std::string& section) {
  if (mode == 3) {
    ReadTableRow(row, column, item, LastChoiceItem());
    return;
  }
  if (mode != 1 && mode != 2) return;
  int index = 0, number = 0;
  bool found = false;
  FindSection(section, index, number, found);
  if (!found) return;
  if (mode == 2) {
    // The first cell read is the item right after the section's name item.
    ReadTableRows(row, column, index);
    item = index;
    return;
  }
  item = index;
  if (section.size() >= 3 && section.compare(section.size() - 3, 3, "SCR") == 0) {
    int rows = ChoiceNumber(std::string(Choice(item)));
    int columns = ChoiceNumber(std::string(Choice(item + 1)));
    item += 2;
    // A table larger than the choice list could never be filled.
    rows = std::clamp(rows, -1, MaxChoiceItems);
    columns = std::clamp(columns, -1, MaxChoiceItems);
    ScreenTable.Resize(rows + 1, columns + 1);
  }
  ++item;
  row = -1;
  ReadTableRows(row, column, item);
}

std::vector<Cell> KeepRow(int row) {
  std::vector<Cell> cells;
  for (int column = 1; column <= ScreenColumns; ++column) cells.push_back(GetCell(row, column));
  return cells;
}

void PutRowBack(int row, const std::vector<Cell>& cells) {
  for (int column = 1; column <= static_cast<int>(cells.size()); ++column)
    PutCell(row, column, cells[column - 1]);
}
