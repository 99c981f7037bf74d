// The text editor of multi-line text boxes.
#include "ui/text_editor.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/ui_state.h"

namespace {

// What the editor keeps between steps: the screen saved under the open window and a pending
// literal-next (Ctrl+P).
struct TextEditorState {
  // Set by SaveWindow and cleared by RestoreWindow, so closing a window twice paints nothing the
  // second time.
  bool Saved = false;
  // Inclusive screen corners, copied from the block so that restoring hits the same cells even if
  // the block has changed since.
  int SaveTop = 0, SaveLeft = 0, SaveBottom = 0, SaveRight = 0;
  // Row by row, left to right; RestoreWindow must walk in the same order.
  std::vector<Cell> SavedCells;
  // Stays set until a key from 1 to 255 is typed as a character, or until Start or ResetTextEditor
  // clears it.
  bool Literal = false;
};
// There is one such state, so one window at a time can be open.
TextEditorState Editor;

// A control key's code is its letter's place in the alphabet.
constexpr int CtrlN = 14, CtrlP = 16, CtrlY = 25;

// Text lines are numbered from 1 and element 0 is not used, so a vector of 11 strings holds 10
// lines. The vector's size is also the capacity: inserting and deleting shift lines but never
// resize it.
int MaxLines(const std::vector<std::string>& lines) {
  return std::max(0, static_cast<int>(lines.size()) - 1);
}

// The signed result lets lengths be compared with columns and take part in subtractions without
// wrapping round.
int Length(const std::string& line) {
  return static_cast<int>(line.size());
}

bool IsBlank(char c) {
  return c == ' ';
}

// The blanks that follow a line when another text is put after it: two after a sentence end,
// none after an empty line or one ending in a blank, one otherwise.
std::string Spacing(const std::string& line) {
  if (line.empty() || line.back() == ' ') return "";
  if (line.back() == '.' || line.back() == '!' || line.back() == '?') return "  ";
  return " ";
}

// The last scan line of the cursor, which depends on the monitor's character height.
int CursorBase() {
  const int type = Ui.MonitorType;
  return (type == 3 || type == 5 || type == 10) ? 7 : 12;
}

void SetCursorShape(bool insert) {
  const int base = CursorBase();
  Video.CursorStart = insert ? base / 2 : base - 1;
  Video.CursorEnd = base;
}

// The flag has three values: -1 inserts, 1 overwrites, and 0 means not yet chosen, which Start
// turns into -1.
bool Inserting(const TextEditorBlock& b) {
  return b.InsertFlag == -1;
}

// A line holding only blanks counts as used. The result is 0 for an empty text, so a caller that
// needs a line number must raise it to 1.
int LastUsed(const std::vector<std::string>& lines) {
  for (int k = MaxLines(lines); k >= 1; --k)
    if (!lines[k].empty()) return k;
  return 0;
}

// Splits one line at the wrap column: the head keeps what fits (up to the last blank that
// fits), the tail the rest. Returns false when the line fits.
bool WrapLine(const std::string& line, int wrapColumn, std::string& head, std::string& tail) {
  // A wrap column of 0 turns wrapping off.
  if (wrapColumn <= 0 || Length(line) <= wrapColumn) return false;
  // A blank right after the last column that fits is a break point too.
  size_t blank = line.rfind(' ', static_cast<size_t>(wrapColumn));
  // With no blank to break at, or only one at the very start, the line is cut hard at the wrap
  // column; breaking at a leading blank would give an empty head.
  if (blank == std::string::npos || blank == 0) {
    head = line.substr(0, wrapColumn);
    tail = line.substr(wrapColumn);
  } else {
    // The blank at the break is dropped. At wrap column 10, "hello brave world" gives "hello" and
    // "brave world", while "hello wide world" gives "hello wide" and "world".
    head = line.substr(0, blank);
    tail = line.substr(blank + 1);
  }
  return true;
}

// Must run before the first Draw, or the editor's own text would be saved as the background.
void SaveWindow(const TextEditorBlock& b) {
  Editor.SaveTop = b.Top;
  Editor.SaveLeft = b.Left;
  Editor.SaveBottom = b.Top + b.Height - 1;
  Editor.SaveRight = b.Left + b.Width - 1;
  Editor.SavedCells.clear();
  for (int r = Editor.SaveTop; r <= Editor.SaveBottom; ++r)
    for (int c = Editor.SaveLeft; c <= Editor.SaveRight; ++c)
      Editor.SavedCells.push_back(GetCell(r, c));
  Editor.Saved = true;
}

void RestoreWindow() {
  if (!Editor.Saved) return;
  size_t k = 0;
  for (int r = Editor.SaveTop; r <= Editor.SaveBottom; ++r)
    for (int c = Editor.SaveLeft; c <= Editor.SaveRight && k < Editor.SavedCells.size(); ++c)
      PutCell(r, c, Editor.SavedCells[k++]);
  Editor.Saved = false;
  Editor.SavedCells.clear();
}

// Keeps the cursor inside the text and the window on the cursor.
void Clamp(const std::vector<std::string>& lines, TextEditorBlock& b) {
  const int maxLines = std::max(1, MaxLines(lines));
  b.Line = std::clamp(b.Line, 1, maxLines);
  b.Column = std::clamp(b.Column, 1, MaxTextLineLength);
  b.FirstLine = std::clamp(b.FirstLine, std::max(1, b.Line - b.Height + 1), b.Line);
  b.FirstColumn = std::clamp(b.FirstColumn, std::max(1, b.Column - b.Width + 1), b.Column);
  // Recomputed on every step so that the caller can pass it to JoinTextLines.
  b.LastUsedLine = LastUsed(lines);
}

// Repaints the whole window, with blanks past the end of a line and below the last line, so
// nothing of an earlier state remains. Clamp must have run, or the cursor could be placed outside
// the window.
void Draw(const std::vector<std::string>& lines, const TextEditorBlock& b) {
  const uint8_t attr = static_cast<uint8_t>(b.Attribute);
  for (int r = 0; r < b.Height; ++r) {
    const int index = b.FirstLine + r;
    const std::string* line = index <= MaxLines(lines) ? &lines[index] : nullptr;
    for (int c = 0; c < b.Width; ++c) {
      const int at = b.FirstColumn - 1 + c;
      uint8_t ch = ' ';
      if (line != nullptr && at < Length(*line)) ch = static_cast<uint8_t>((*line)[at]);
      PutCell(b.Top + r, b.Left + c, Cell{ch, attr});
    }
  }
  MoveCursor(b.Top + b.Line - b.FirstLine, b.Left + b.Column - b.FirstColumn);
  Video.CursorVisible = true;
}

// Makes room for a line at index `at` (the lines from there move down one); false when the
// last line is in use.
bool InsertLine(std::vector<std::string>& lines, int at, const std::string& text) {
  const int maxLines = MaxLines(lines);
  if (at < 1 || at > maxLines || !lines[maxLines].empty()) return false;
  // Moving from the bottom up keeps each line until it has been copied. The text passed in must
  // not refer to an element of lines, since this shift could overwrite it.
  for (int k = maxLines; k > at; --k) lines[k] = lines[k - 1];
  lines[at] = text;
  return true;
}

void DeleteLine(std::vector<std::string>& lines, int at) {
  const int maxLines = MaxLines(lines);
  if (at < 1 || at > maxLines) return;
  for (int k = at; k < maxLines; ++k) lines[k] = lines[k + 1];
  // The freed last line is emptied, which lets a later InsertLine succeed.
  lines[maxLines].clear();
}

// Plain word wrap of the current line after typing: the part past the wrap column moves to a
// new line below, and the cursor follows the character it was on. Without a free line the line
// stays long and scrolls sideways.
void WrapCurrent(std::vector<std::string>& lines, TextEditorBlock& b) {
  std::string head, tail;
  if (!WrapLine(lines[b.Line], b.WrapColumn, head, tail)) return;
  // The column at which the tail began in the unsplit line. For "hello brave world" at wrap column
  // 10 it is 17 - 11 + 1 = 7, so a cursor at column 9 moves to column 3 of the new line.
  const int tailStart = Length(lines[b.Line]) - Length(tail) + 1;
  // The tail is stored before the line is shortened, so a full text loses nothing.
  if (!InsertLine(lines, b.Line + 1, tail)) return;
  lines[b.Line] = head;
  if (b.Column >= tailStart) {
    b.Column = b.Column - tailStart + 1;
    ++b.Line;
  } else if (b.Column > Length(head) + 1) {
    b.Column = Length(head) + 1;
  }
}

void TypeCharacter(std::vector<std::string>& lines, TextEditorBlock& b, char ch) {
  std::string& line = lines[b.Line];
  const int at = b.Column - 1;
  // Past the end of the text there is nothing to overwrite, so both modes insert.
  if (Inserting(b) || at >= Length(line)) {
    // The cursor may stand beyond the text: with 5 characters and the cursor at column 9, the line
    // is padded to 8 and grows to 9. The limit is tested before the padding so that a refused key
    // changes nothing.
    const int grown = std::max(Length(line), at) + 1;
    if (grown > MaxTextLineLength) return;
    if (Length(line) < at) line.resize(at, ' ');
    line.insert(line.begin() + at, ch);
  } else {
    line[at] = ch;
  }
  // The editor only ever sets this flag; clearing it is left to the caller.
  b.Changed = -1;
  if (b.Column < MaxTextLineLength) ++b.Column;
  WrapCurrent(lines, b);
}

// Joins line `at + 1` to the end of line `at` with the spacing rule; false when the result would
// be too long. The cursor goes to the join.
bool JoinWithNext(std::vector<std::string>& lines, TextEditorBlock& b, int at) {
  if (at < 1 || at >= MaxLines(lines)) return false;
  // No spacing is added before an empty line, so removing one leaves no stray blanks. "Done." and
  // "Next" become "Done.  Next" with the cursor at column 8.
  const std::string joined = lines[at] + (lines[at + 1].empty() ? "" : Spacing(lines[at]));
  // Tested before anything is changed, so a refused join leaves text and cursor alone.
  if (Length(joined) + Length(lines[at + 1]) > MaxTextLineLength) return false;
  b.Line = at;
  b.Column = Length(joined) + 1;
  lines[at] = joined + lines[at + 1];
  DeleteLine(lines, at + 1);
  b.Changed = -1;
  // The joined line may pass the wrap column, and the wrap can then carry the cursor to the line
  // below.
  WrapCurrent(lines, b);
  return true;
}

void Backspace(std::vector<std::string>& lines, TextEditorBlock& b) {
  if (b.Column == 1) {
    // At the first column the line is joined to the one above, in overwrite mode too.
    if (b.Line > 1) JoinWithNext(lines, b, b.Line - 1);
    return;
  }
  std::string& line = lines[b.Line];
  --b.Column;
  const int at = b.Column - 1;
  if (at >= Length(line)) return;  // past the text: only the cursor moves
  // Overwrite mode puts a blank in place of the character, so the rest of the line does not move.
  if (Inserting(b))
    line.erase(at, 1);
  else
    line[at] = ' ';
  b.Changed = -1;
}

void Delete(std::vector<std::string>& lines, TextEditorBlock& b) {
  std::string& line = lines[b.Line];
  const int at = b.Column - 1;
  if (at < Length(line)) {
    line.erase(at, 1);
    b.Changed = -1;
    return;
  }
  // At or past the end of the line: the next line joins it and the cursor stays.
  if (b.Line >= LastUsed(lines)) return;
  // JoinWithNext moves the cursor to the join and may wrap, so the position is kept here and put
  // back afterwards.
  const int line0 = b.Line, column0 = b.Column;
  if (JoinWithNext(lines, b, b.Line)) {
    b.Line = line0;
    b.Column = column0;
  }
}

// A line of blanks alone counts as not indented.
int Indent(const std::string& line) {
  size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? 0 : static_cast<int>(first);
}

void Enter(std::vector<std::string>& lines, TextEditorBlock& b) {
  const int maxLines = MaxLines(lines);
  // A split needs insert mode, a line below and an empty last line; otherwise Enter only goes to
  // the start of the next line.
  if (Inserting(b) && b.Line < maxLines && lines[maxLines].empty()) {
    std::string& line = lines[b.Line];
    const int at = std::min(b.Column - 1, Length(line));
    std::string tail = line.substr(at);
    line.erase(at);
    const size_t first = tail.find_first_not_of(' ');
    // Blanks after the break are dropped so that the new line starts exactly at the indent.
    // Splitting "  one two" at column 6 gives "  one" and "  two", with the cursor at column 3.
    tail = first == std::string::npos ? "" : tail.substr(first);
    const int indent = Indent(line);
    std::string next = std::string(indent, ' ') + tail;
    if (Length(next) > MaxTextLineLength) next.resize(MaxTextLineLength);
    // The condition at the top has already established that there is room, so the result needs no
    // test.
    InsertLine(lines, b.Line + 1, next);
    ++b.Line;
    b.Column = indent + 1;
    b.Changed = -1;
    return;
  }
  if (b.Line < maxLines) {
    ++b.Line;
    b.Column = 1;
  }
}

void Tab(std::vector<std::string>& lines, TextEditorBlock& b) {
  const int size = std::max(1, b.TabSize);
  // Tab stops are at columns 1, size + 1, 2 * size + 1 and so on: with size 8, columns 1 and 5
  // both go to 9, and 9 goes to 17.
  const int next = ((b.Column - 1) / size + 1) * size + 1;
  if (next > MaxTextLineLength - size) return;
  std::string& line = lines[b.Line];
  // Within the text in insert mode blanks push the rest of the line to the stop; otherwise only
  // the cursor moves.
  if (Inserting(b) && b.Column <= Length(line)) {
    const int blanks = next - b.Column;
    if (Length(line) + blanks > MaxTextLineLength) return;
    line.insert(static_cast<size_t>(b.Column - 1), static_cast<size_t>(blanks), ' ');
    b.Changed = -1;
  }
  b.Column = next;
}

void BackTab(std::vector<std::string>& lines, TextEditorBlock& b) {
  if (b.Column == 1) return;
  const int size = std::max(1, b.TabSize);
  // The nearest stop left of the cursor: with size 8, column 9 goes to 1 and column 10 to 9.
  const int previous = ((b.Column - 2) / size) * size + 1;
  std::string& line = lines[b.Line];
  // In insert mode the blanks before the cursor are removed, back to the stop at most. In "ab
  // cd" with the cursor on c and size 8, four blanks go and the cursor lands on column 3. The
  // length test keeps the backward scan inside the string.
  if (Inserting(b) && b.Column <= Length(line) + 1) {
    int from = b.Column - 1;  // 0-based index of the cursor
    while (from > previous - 1 && IsBlank(line[from - 1])) --from;
    if (from < b.Column - 1) {
      line.erase(from, b.Column - 1 - from);
      b.Changed = -1;
      b.Column = from + 1;
      return;
    }
  }
  b.Column = previous;
}

void WordLeft(const std::vector<std::string>& lines, TextEditorBlock& b) {
  int line = b.Line;
  int at = b.Column - 1;  // 0-based index of the cursor
  for (;;) {
    const std::string& text = lines[line];
    // A cursor beyond the text starts from its end. Blanks are skipped first and then the word,
    // which leaves the cursor on the word's first character.
    at = std::min(at, Length(text));
    while (at > 0 && IsBlank(text[at - 1])) --at;
    if (at > 0) {
      while (at > 0 && !IsBlank(text[at - 1])) --at;
      b.Line = line;
      b.Column = at + 1;
      return;
    }
    if (line == 1) {
      b.Line = 1;
      b.Column = 1;
      return;
    }
    --line;
    // No word was left on this line, so the search goes on from the end of the line above.
    at = Length(lines[line]);
  }
}

void WordRight(const std::vector<std::string>& lines, TextEditorBlock& b) {
  const std::string& line = lines[b.Line];
  int at = b.Column - 1;
  while (at < Length(line) && !IsBlank(line[at])) ++at;
  while (at < Length(line) && IsBlank(line[at])) ++at;
  if (at < Length(line)) {
    b.Column = at + 1;
    return;
  }
  // The next word is on a following line.
  for (int k = b.Line + 1; k <= MaxLines(lines); ++k) {
    if (lines[k].find_first_not_of(' ') != std::string::npos) {
      b.Line = k;
      b.Column = Indent(lines[k]) + 1;
      return;
    }
  }
  // With no further word, the cursor goes just past the end of the current line.
  b.Column = std::min(Length(line) + 1, MaxTextLineLength);
}

// Handles one key; false when the editor does not handle it.
bool HandleKey(std::vector<std::string>& lines, TextEditorBlock& b, int key) {
  const int maxLines = MaxLines(lines);
  // Tested before the other keys so that a code which is normally a command is typed as a
  // character. A key above 255 is handled as usual and leaves the literal pending.
  if (Editor.Literal && key >= 1 && key <= 255) {
    Editor.Literal = false;
    TypeCharacter(lines, b, static_cast<char>(key));
    return true;
  }
  if (key >= 32 && key <= 254) {
    TypeCharacter(lines, b, static_cast<char>(key));
    return true;
  }
  switch (key) {
    case Key::Backspace:
      Backspace(lines, b);
      return true;
    case Key::Del:
      Delete(lines, b);
      return true;
    case Key::Enter:
      Enter(lines, b);
      return true;
    case Key::Tab:
      Tab(lines, b);
      return true;
    case Key::ShiftTab:
      BackTab(lines, b);
      return true;
    case Key::Left:
      if (b.Column > 1) {
        --b.Column;
      } else if (b.Line > 1) {
        --b.Line;
        b.Column = std::min(Length(lines[b.Line]) + 1, MaxTextLineLength);
      }
      return true;
    case Key::Right:
      // Right may run past the text and does not go on to the next line; TypeCharacter fills the
      // gap if something is typed there.
      if (b.Column < MaxTextLineLength) ++b.Column;
      return true;
    case Key::CtrlLeft:
      WordLeft(lines, b);
      return true;
    case Key::CtrlRight:
      WordRight(lines, b);
      return true;
    case Key::Up:
      if (b.Line > 1) --b.Line;
      return true;
    case Key::Down:
      if (b.Line < maxLines) ++b.Line;
      return true;
    case Key::Home: {
      const int first = Indent(lines[b.Line]) + 1;
      // Pressing Home repeatedly switches between the first non-blank character and column 1.
      b.Column = b.Column == first ? 1 : first;
      return true;
    }
    case Key::End: {
      const std::string& line = lines[b.Line];
      // The cursor goes where the next word would start: after "Done." that is column 8, two
      // blanks on.
      b.Column = std::min(Length(line) + Length(Spacing(line)) + 1, MaxTextLineLength);
      return true;
    }
    case Key::CtrlHome:
      b.Line = b.FirstLine;
      return true;
    case Key::CtrlEnd:
      b.Line = std::min(b.FirstLine + b.Height - 1, maxLines);
      return true;
    case Key::PgUp:
      b.Line = std::max(1, b.Line - b.Height);
      // Cursor line and window move by the same amount, so the cursor keeps its row until the top
      // limits one of them.
      b.FirstLine = std::max(1, b.FirstLine - b.Height);
      return true;
    case Key::PgDn:
      b.Line = std::min(maxLines, b.Line + b.Height);
      // Keeps the last page full: with 40 lines and Height 10, FirstLine goes no further than 31.
      b.FirstLine = std::min(std::max(1, maxLines - b.Height + 1), b.FirstLine + b.Height);
      return true;
    case Key::CtrlPgUp:
      b.Line = 1;
      b.Column = 1;
      return true;
    case Key::CtrlPgDn:
      b.Line = std::max(1, LastUsed(lines));
      b.Column = std::min(Length(lines[b.Line]) + 1, MaxTextLineLength);
      return true;
    case Key::Ins:
      b.InsertFlag = Inserting(b) ? 1 : -1;
      SetCursorShape(Inserting(b));
      return true;
    case CtrlY:
      DeleteLine(lines, b.Line);
      b.Column = 1;
      b.Changed = -1;
      return true;
    case CtrlN: {
      // Breaks the line at the cursor; the cursor stays where it is.
      std::string& line = lines[b.Line];
      const int at = std::min(b.Column - 1, Length(line));
      // Works in both modes and, unlike Enter, keeps the tail's leading blanks and adds no indent.
      // The tail is copied below first, so the line is cut only when there was room.
      if (InsertLine(lines, b.Line + 1, lines[b.Line].substr(at))) {
        lines[b.Line].erase(at);
        b.Changed = -1;
      }
      return true;
    }
    case CtrlP:
      Editor.Literal = true;
      return true;
    default:
      return false;
  }
}

void Mouse(const std::vector<std::string>& lines, TextEditorBlock& b) {
  int row = 0, column = 0;
  b.MousePresses = MousePresses(row, column);
  if (b.MousePresses == 0) return;
  // The position is passed on even for a click outside the window, so the caller can act on it.
  b.MouseRow = row;
  b.MouseColumn = column;
  if (row >= b.Top && row < b.Top + b.Height && column >= b.Left && column < b.Left + b.Width) {
    b.Line = std::min(b.FirstLine + row - b.Top, std::max(1, MaxLines(lines)));
    // Adds the sideways scroll: with Left 10 and FirstColumn 21, a click at screen column 14 gives
    // text column 25.
    b.Column = b.FirstColumn + column - b.Left;
  }
}

void Start(std::vector<std::string>& lines, TextEditorBlock& b) {
  if (lines.size() < 2) lines.resize(2);
  if (b.InsertFlag == 0) b.InsertFlag = -1;
  SetCursorShape(Inserting(b));
  // The window opens at the screen cursor, so the caller must place the cursor before starting.
  b.Left = std::clamp(Video.CursorColumn, 1, ScreenColumns);
  b.Top = std::clamp(Video.CursorRow, 1, Video.Rows);
  // Cut to what fits below Top: on 25 rows with Top 20, at most 6 rows.
  b.Height = std::clamp(b.Height, 1, Video.Rows - b.Top + 1);
  b.Width = std::clamp(b.Width, 1, ScreenColumns + 1 - b.Left);
  if (b.WrapColumn != 0) b.WrapColumn = std::clamp(b.WrapColumn, 10, MaxTextLineLength);
  b.TabSize = std::max(1, b.TabSize);
  b.Unhandled = 0;
  Editor.Literal = false;
  // The start-up reflow: a value holds its lines separated by character 20.
  std::string value;
  for (int k = 1; k <= MaxLines(lines); ++k) {
    if (k > 1) value.push_back(TextLineEnd);
    value += lines[k];
  }
  std::vector<std::string> split = SplitTextValue(value, b.WrapColumn);
  const int maxLines = MaxLines(lines);
  // The split pieces count from 0 and the editor's lines from 1; lines without a piece are
  // emptied.
  for (int k = 1; k <= maxLines; ++k)
    lines[k] = k <= static_cast<int>(split.size()) ? split[k - 1] : std::string();
  SaveWindow(b);
  Clamp(lines, b);
  Draw(lines, b);
}

}  // namespace

std::vector<std::string> SplitTextValue(const std::string& value, int wrapColumn) {
  std::vector<std::string> pieces;
  size_t begin = 0;
  while (begin <= value.size()) {
    size_t end = value.find(TextLineEnd, begin);
    if (end == std::string::npos) {
      // A value that ends with a separator gets no extra piece for it, while empty lines between
      // others are kept.
      if (begin < value.size()) pieces.push_back(value.substr(begin));
      break;
    }
    pieces.push_back(value.substr(begin, end - begin));
    begin = end + 1;
  }
  // Trailing empty lines carry nothing.
  while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  std::vector<std::string> lines;
  for (std::string piece : pieces) {
    std::string head, tail;
    while (WrapLine(piece, wrapColumn, head, tail)) {
      lines.push_back(head);
      piece = tail;
    }
    for (;;) {
      // Cuts what is still too long, as can happen with wrapping off. The test comes after the
      // push so that an empty piece still yields its empty line.
      lines.push_back(piece.substr(0, MaxTextLineLength));
      if (Length(piece) <= MaxTextLineLength) break;
      piece.erase(0, MaxTextLineLength);
    }
  }
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines, int lastUsed) {
  std::string value;
  lastUsed = std::min(lastUsed, MaxLines(lines));
  for (int k = 1; k <= lastUsed; ++k) {
    value += lines[k];
    // Every line gets a separator, the last one too, and SplitTextValue accepts that form. A
    // lastUsed of 0 gives an empty value.
    value.push_back(TextLineEnd);
  }
  return value;
}

int TextBoxWrapColumn(int width) {
  // One less than the box width, so the cursor after a full line still fits in the box: width 40
  // wraps at 39. The lower limit of 10 applies to narrow boxes.
  return std::clamp(width - 1, 10, MaxTextLineLength);
}

void DrawTextBox(const std::string& value, int top, int left, int bottom, int right) {
  const int width = right - left + 1;
  if (width < 1 || bottom < top) return;
  const std::vector<std::string> lines = SplitTextValue(value, TextBoxWrapColumn(width));
  // Only the part of the box on the screen is drawn: a damaged form may give a box of any size.
  const int firstRow = std::max(top, 1), lastRow = std::min(bottom, Video.Rows);
  // Offsets within the box, limited to screen columns 1 to 80: a left edge of -2 starts at offset
  // 3, and one of 70 stops after offset 10.
  const int firstColumn = std::max(0, 1 - left), lastColumn = std::min(width, 81 - left);
  for (int row = firstRow; row <= lastRow; ++row) {
    const size_t index = static_cast<size_t>(row - top);
    const std::string line = index < lines.size() ? lines[index] : std::string();
    for (int c = firstColumn; c < lastColumn; ++c) {
      Cell cell = GetCell(row, left + c);
      // Only the character changes; the colours already on the screen stay.
      cell.Ch = c < Length(line) ? static_cast<uint8_t>(line[c]) : ' ';
      PutCell(row, left + c, cell);
    }
  }
}

// Opens the window without reading a key, for a caller that then feeds keys through EditTextKey.
void StartText(std::vector<std::string>& lines, TextEditorBlock& block) {
  Start(lines, block);
}

void ResetTextEditor() {
  // Forgets the saved background without painting it, so a later close leaves the screen as it is.
  Editor = TextEditorState{};
}

void EditTextKey(std::vector<std::string>& lines, int key, TextEditorBlock& b) {
  if (lines.size() < 2) lines.resize(2);
  b.Unhandled = 0;
  // The click is applied before the key, so the key acts at the clicked position. A key of 0 still
  // handles the mouse and redraws.
  Mouse(lines, b);
  if (key != 0 && !HandleKey(lines, b, key)) b.Unhandled = -1;
  // Key handlers may leave the window away from the cursor; this restores the limits that Draw and
  // the next key rely on.
  Clamp(lines, b);
  Draw(lines, b);
}

void EditText(std::vector<std::string>& lines, int& key, int& action, TextEditorBlock& block) {
  key = 0;
  switch (action) {
    case TextAction::Close:
      RestoreWindow();
      SetCursorShape(false);
      return;
    case TextAction::Modal:
      Start(lines, block);
      for (;;) {
        key = ReadKey();  // sleeps in poll() when nothing is waiting
        // While a literal is pending, Escape goes to EditTextKey and does not end the loop.
        if (key == Key::Escape && !Editor.Literal) break;
        EditTextKey(lines, key, block);
      }
      // An earlier key may have left this set; the caller of a finished edit should not see it.
      block.Unhandled = 0;
      RestoreWindow();
      SetCursorShape(false);
      return;
    case TextAction::Start:
      Start(lines, block);
      // The caller's action moves on to Step, so calling again with the same variable does not
      // open the window anew. The first key is read in this same call.
      action = TextAction::Step;
      [[fallthrough]];
    case TextAction::Step:
      key = ReadKey();
      EditTextKey(lines, key, block);
      return;
    default:
      return;
  }
}
