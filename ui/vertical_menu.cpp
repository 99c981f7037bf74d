// The vertical pick menu.
#include "ui/vertical_menu.h"

#include <algorithm>
#include <cctype>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace {

constexpr uint8_t SeparatorChar = 196;
// Two releases on the entries at most this many ticks apart count as a double click: ticks 100 and
// 108 do, 100 and 111 do not.
constexpr int DoubleClickTicks = 10;
constexpr int FirstRepeatTicks = 4;

// Everything the menu keeps between steps.
struct MenuState {
  int Top = 0, Left = 0, Bottom = 0, Right = 0;  // Top..Bottom: the entry rows
  int Count = 0;                                 // N
  int Visible = 0;                               // V
  int Width = 0;
  int Offset = 0;  // entries above the window
  // Row 0 means that nothing is painted yet, so Highlight has no old row to put back; ThumbRow
  // uses 0 the same way.
  int HighlightRow = 0;
  int ThumbRow = 0;
  bool ScrollBar = false;
  uint8_t FrameAttr = 0, EntryAttr = 0, HighlightAttr = 0, BarAttr = 0;
  bool Saved = false;
  int SaveTop = 0, SaveLeft = 0, SaveBottom = 0, SaveRight = 0;
  std::vector<Cell> SavedCells;
  // Mouse tracking.
  bool Tracking = false;  // left button held after a press on the entries
  bool Dragging = false;  // left button held on the thumb
  int ArrowHeld = 0;      // -1 up arrow, +1 down arrow held
  int64_t NextRepeatTick = 0;
  // With ticks counted from 0 up, this start value keeps a first release from pairing with one
  // that never happened.
  int64_t LastReleaseTick = -1000;
};
MenuState Menu;

// Draw turns "-" into a run of character 196, so the first byte decides. The cast is needed
// because a signed char would hold 196 as a negative number.
bool IsSeparator(const std::string& entry) {
  return !entry.empty() && static_cast<uint8_t>(entry[0]) == SeparatorChar;
}

// Blank entries at the end do not count but blank ones in between do: "A", "", "B", "" at 1 to 4
// give 3.
int EntryCount(const std::vector<std::string>& entries) {
  for (int k = static_cast<int>(entries.size()) - 1; k >= 1; --k)
    if (!entries[k].empty()) return k;
  return 0;
}

// Exchanges the foreground and background halves and clears bit 7 of the result: 0x31 gives 0x13,
// and 0x1F gives 0x71 instead of 0xF1.
uint8_t Swapped(int attr) {
  return static_cast<uint8_t>((((attr & 0x0F) << 4) | ((attr >> 4) & 0x0F)) & 0x7F);
}

void Put(int row, int column, uint8_t ch, uint8_t attr) {
  PutCell(row, column, Cell{ch, attr});
}

void Paint(int row, int column, uint8_t attr) {
  Cell cell = GetCell(row, column);
  cell.Attr = attr;
  PutCell(row, column, cell);
}

void DrawEntries(const std::vector<std::string>& entries) {
  for (int k = 0; k < Menu.Visible; ++k) {
    const int row = Menu.Top + k;
    const int index = Menu.Offset + 1 + k;
    std::string text = index < static_cast<int>(entries.size()) ? entries[index] : "";
    // Cuts or pads to exactly Width + 1 cells, so a shorter entry leaves nothing behind from the
    // one shown in that row before.
    text.resize(Menu.Width + 1, ' ');
    Put(row, Menu.Left, 186, Menu.FrameAttr);
    Put(row, Menu.Left + 1, ' ', Menu.FrameAttr);
    for (int c = 0; c <= Menu.Width; ++c)
      Put(row, Menu.Left + 2 + c, static_cast<uint8_t>(text[c]), Menu.EntryAttr);
    if (!Menu.ScrollBar)
      Put(row, Menu.Right, 186, Menu.FrameAttr);
    else
      Put(row, Menu.Right, k == 0 ? 24 : (k == Menu.Visible - 1 ? 25 : 178), Menu.BarAttr);
  }
  // The rows were just drawn without highlight or thumb; forgetting the old positions stops
  // Highlight from repainting rows that are already right.
  Menu.HighlightRow = 0;
  Menu.ThumbRow = 0;
}

// Spreads the selections over the rows between the two arrows. With Top 5, 10 visible rows and 30
// entries, selection 1 gives row 6 and selection 30 gives 6 + 30 * 7 / 29 = 13, just above the
// arrow in row 14. Returns 0, no thumb, when the window has fewer than 4 rows.
int ThumbRowFor(int selection) {
  if (Menu.Count < 2 || Menu.Visible < 4) return 0;
  return Menu.Top + 1 + selection * (Menu.Visible - 3) / (Menu.Count - 1);
}

// Expects the selection to be inside the window already, as Draw and Settle arrange. Only
// attributes change on the entry rows, so the text stays; the old row gets its colours back first.
void Highlight(int selection) {
  const int row = Menu.Top + (selection - Menu.Offset - 1);
  if (Menu.HighlightRow != 0 && Menu.HighlightRow != row)
    for (int c = Menu.Left + 1; c <= Menu.Left + Menu.Width + 2; ++c)
      Paint(Menu.HighlightRow, c, c == Menu.Left + 1 ? Menu.FrameAttr : Menu.EntryAttr);
  for (int c = Menu.Left + 1; c <= Menu.Left + Menu.Width + 2; ++c)
    Paint(row, c, Menu.HighlightAttr);
  Menu.HighlightRow = row;
  if (Menu.ScrollBar) {
    const int thumb = ThumbRowFor(selection);
    if (Menu.ThumbRow != 0 && Menu.ThumbRow != thumb)
      Put(Menu.ThumbRow, Menu.Right, 178, Menu.BarAttr);
    if (thumb != 0) Put(thumb, Menu.Right, 8, Menu.FrameAttr);
    Menu.ThumbRow = thumb;
  }
  MoveCursor(row, Menu.Left + 2);
}

// Writes the cells back in the row by row order in which Draw saved them, then drops them, so a
// second call does nothing.
void Restore() {
  if (!Menu.Saved) return;
  size_t k = 0;
  for (int r = Menu.SaveTop; r <= Menu.SaveBottom; ++r)
    for (int c = Menu.SaveLeft; c <= Menu.SaveRight && k < Menu.SavedCells.size(); ++c)
      PutCell(r, c, Menu.SavedCells[k++]);
  Menu.Saved = false;
  Menu.SavedCells.clear();
}

void Draw(std::vector<std::string>& entries, int& selection, int width, int bottomLimit,
          const std::array<int, 9>& colours) {
  // A menu still open is taken off first; otherwise its cells would be saved as the background of
  // the new one.
  Restore();
  // The frame may reach the last row but one, which leaves the last row for the shadow.
  const int maxLimit = Video.Rows - 1;
  if (bottomLimit <= 0 || bottomLimit > maxLimit) bottomLimit = maxLimit;
  Menu.Count = EntryCount(entries);
  Menu.Width = std::max(width, 0);
  Menu.Left = Video.CursorColumn;
  Menu.Top = Video.CursorRow + 1;
  // A frame that would start below its limit moves up so that one entry row fits.
  if (Menu.Top > bottomLimit - 1) Menu.Top = std::max(2, bottomLimit - 1);
  Menu.Bottom = Menu.Top + std::max(Menu.Count, 1) - 1;
  Menu.ScrollBar = false;
  // The frame's bottom line needs a row too, so entries end at bottomLimit - 1. On 25 rows with
  // the cursor in row 5 and 30 entries, Top is 6 and Bottom would be 35; it becomes 23, with 18
  // rows visible and a scroll bar.
  if (Menu.Bottom >= bottomLimit) {
    Menu.ScrollBar = true;
    Menu.Bottom = std::max(Menu.Top, bottomLimit - 1);
  }
  Menu.Visible = Menu.Bottom - Menu.Top + 1;
  Menu.Right = Menu.Left + Menu.Width + 3;
  Menu.FrameAttr = static_cast<uint8_t>(colours[2]);
  Menu.EntryAttr = static_cast<uint8_t>(colours[3]);
  Menu.HighlightAttr = static_cast<uint8_t>(colours[5]);
  Menu.BarAttr = Swapped(colours[2]);
  for (int k = 1; k <= Menu.Count; ++k)
    if (entries[k] == "-") entries[k] = std::string(Menu.Width, static_cast<char>(SeparatorChar));

  // The saved area is the frame plus its shadow, one row below and two columns to the right;
  // whatever is drawn must stay within it for Restore to remove it.
  Menu.SaveTop = Menu.Top - 1;
  Menu.SaveLeft = Menu.Left;
  Menu.SaveBottom = Menu.Bottom + 2;
  Menu.SaveRight = Menu.Right + 2;
  Menu.SavedCells.clear();
  for (int r = Menu.SaveTop; r <= Menu.SaveBottom; ++r)
    for (int c = Menu.SaveLeft; c <= Menu.SaveRight; ++c) Menu.SavedCells.push_back(GetCell(r, c));
  Menu.Saved = true;

  if (selection < 1 || selection > Menu.Count) selection = 1;
  Menu.Offset = 0;
  // Scrolls just far enough to put the selection in the last row: selection 20 with 18 visible
  // rows gives Offset 2.
  if (selection > Menu.Visible) Menu.Offset = selection - Menu.Visible;

  const int frameTop = Menu.Top - 1, frameBottom = Menu.Bottom + 1;
  Put(frameTop, Menu.Left, 201, Menu.FrameAttr);
  Put(frameBottom, Menu.Left, 200, Menu.FrameAttr);
  for (int c = Menu.Left + 1; c < Menu.Right; ++c) {
    Put(frameTop, c, 205, Menu.FrameAttr);
    Put(frameBottom, c, 205, Menu.FrameAttr);
  }
  Put(frameTop, Menu.Right, 187, Menu.FrameAttr);
  Put(frameBottom, Menu.Right, 188, Menu.FrameAttr);
  DrawEntries(entries);
  for (int r = Menu.Top; r <= Menu.Bottom + 1; ++r) {
    Paint(r, Menu.Right + 1, 0x08);
    Paint(r, Menu.Right + 2, 0x08);
  }
  for (int c = Menu.Left + 2; c <= Menu.Right + 2; ++c) Paint(Menu.Bottom + 2, c, 0x08);
  Highlight(selection);
}

// Keeps the selection inside the window, then redraws the window and the highlight.
void Settle(const std::vector<std::string>& entries, int selection) {
  // Scrolls only as far as needed, then the clamp keeps the window from running past the last
  // entry.
  if (selection < Menu.Offset + 1) Menu.Offset = selection - 1;
  if (selection > Menu.Offset + Menu.Visible) Menu.Offset = selection - Menu.Visible;
  Menu.Offset = std::clamp(Menu.Offset, 0, std::max(0, Menu.Count - Menu.Visible));
  DrawEntries(entries);
  Highlight(selection);
}

// Wraps from the first entry to the last only when the whole list is visible. Separators are
// skipped, and if nothing else lies that way the selection stays.
void MoveUp(const std::vector<std::string>& entries, int& selection) {
  int s = selection - 1;
  if (selection <= 1) {
    if (Menu.ScrollBar) return;
    s = Menu.Count;
  }
  while (s >= 1 && IsSeparator(entries[s])) --s;
  if (s >= 1) selection = s;
}

void MoveDown(const std::vector<std::string>& entries, int& selection) {
  int s = selection + 1;
  if (selection >= Menu.Count) {
    if (Menu.ScrollBar) return;
    s = 1;
  }
  while (s <= Menu.Count && IsSeparator(entries[s])) ++s;
  if (s <= Menu.Count) selection = s;
}

// Moves window and selection by the same amount, so the highlight stays in its row: with 10
// visible rows Offset 25 becomes 15, but Offset 4 becomes 0 and the selection moves by only 4.
void PageUp(int& selection) {
  if (Menu.Offset == 0) return;
  const int moved = Menu.Offset - std::max(0, Menu.Offset - Menu.Visible);
  Menu.Offset -= moved;
  selection -= moved;
}

void PageDown(int& selection) {
  const int old = Menu.Offset;
  // Moves a full page only if another full page follows. With 30 entries, 10 visible and Offset
  // 15, the window stops at 20 and the selection moves by 5.
  if (Menu.Offset + 2 * Menu.Visible <= Menu.Count)
    Menu.Offset += Menu.Visible;
  else
    Menu.Offset = std::max(0, Menu.Count - Menu.Visible);
  selection = std::clamp(selection + Menu.Offset - old, 1, Menu.Count);
}

// Looks for the first letter, ignoring case, from below the selection and then from the top, so
// repeated presses go round the matches. From entry 1 no second pass is made, as only entry 1
// itself would be left to try.
bool Search(const std::vector<std::string>& entries, int key, int& selection) {
  const int wanted = std::toupper(key);
  auto matches = [&](int k) {
    return !entries[k].empty() && std::toupper(static_cast<unsigned char>(entries[k][0])) == wanted;
  };
  for (int k = selection + 1; k <= Menu.Count; ++k)
    if (matches(k)) {
      selection = k;
      return true;
    }
  if (selection >= 2)
    for (int k = 1; k <= Menu.Count; ++k)
      if (matches(k)) {
        selection = k;
        return true;
      }
  return false;
}

bool InEntries(int row, int column) {
  return row >= Menu.Top && row <= Menu.Bottom && column > Menu.Left && column < Menu.Right;
}

// The entry under a mouse row (clamped to the window: the mouse is confined while held).
int EntryAtRow(int row) {
  row = std::clamp(row, Menu.Top, Menu.Bottom);
  return std::min(Menu.Offset + 1 + row - Menu.Top, Menu.Count);
}

// The mouse part of a step; may set key (Enter, Escape, or a movement key) and selection.
void MouseStep(const std::vector<std::string>& entries, int& selection, int& key) {
  int row = 0, column = 0;
  const int presses = MousePresses(row, column);
  const int64_t now = ClockTicks();
  // A new press is handled before the button state and cancels whatever the last one had begun, so
  // at most one of tracking, arrow and drag is active.
  if (presses > 0) {
    Menu.Tracking = Menu.Dragging = false;
    Menu.ArrowHeld = 0;
    if (InEntries(row, column)) {
      const int entry = EntryAtRow(row);
      if (!IsSeparator(entries[entry])) selection = entry;
      Settle(entries, selection);
      if (presses >= 2) {
        key = Key::Enter;  // both clicks of a double click came between two steps
        return;
      }
      Menu.Tracking = true;
      return;
    }
    if (Menu.ScrollBar && column == Menu.Right && row >= Menu.Top && row <= Menu.Bottom) {
      if (row == Menu.Top || row == Menu.Bottom) {
        Menu.ArrowHeld = row == Menu.Top ? -1 : 1;
        // The key set below moves once at the press; repeats follow only after this delay.
        Menu.NextRepeatTick = now + FirstRepeatTicks;
        key = Menu.ArrowHeld < 0 ? Key::Up : Key::Down;
      } else if (row == Menu.ThumbRow) {
        Menu.Dragging = true;
      } else {
        key = row < Menu.ThumbRow ? Key::PgUp : Key::PgDn;
      }
    }
    return;  // clicks outside the menu are ignored
  }
  const int buttons = MouseButtons(row, column);
  if (buttons & 2) {
    key = Key::Escape;
    Menu.Tracking = Menu.Dragging = false;
    Menu.ArrowHeld = 0;
    return;
  }
  const bool held = (buttons & 1) != 0;
  if (Menu.Tracking) {
    if (held) {
      const int entry = EntryAtRow(row);
      if (entry != selection && !IsSeparator(entries[entry])) {
        selection = entry;
        Settle(entries, selection);
      }
      return;
    }
    Menu.Tracking = false;
    if (InEntries(row, column)) {
      if (now - Menu.LastReleaseTick <= DoubleClickTicks) {
        // Forgetting the release keeps a third quick click from making another double click with
        // the second.
        Menu.LastReleaseTick = -1000;
        key = Key::Enter;
      } else {
        Menu.LastReleaseTick = now;
      }
    }
    return;
  }
  if (Menu.ArrowHeld != 0) {
    if (!held) {
      Menu.ArrowHeld = 0;
    } else if (now >= Menu.NextRepeatTick) {
      Menu.NextRepeatTick = now + 1;
      key = Menu.ArrowHeld < 0 ? Key::Up : Key::Down;
    }
    return;
  }
  if (Menu.Dragging) {
    if (!held) {
      Menu.Dragging = false;
      return;
    }
    // Guards the division below, which would be by zero with 3 visible rows.
    if (Menu.Visible < 4) return;
    const int thumb = std::clamp(row, Menu.Top + 1, Menu.Bottom - 1);
    // The reverse of ThumbRowFor: with Top 5, 10 visible rows and 30 entries, row 9 gives 3 * 29 /
    // 7 + 1 = 13, whose thumb is again in row 9.
    const int s = std::clamp((thumb - Menu.Top - 1) * (Menu.Count - 1) / (Menu.Visible - 3) + 1, 1,
                             Menu.Count);
    if (s != selection) {
      selection = s;
      Settle(entries, selection);
    }
  }
}

// One step: at most one key or mouse action. Returns true when Enter or Escape ended the menu.
bool Step(std::vector<std::string>& entries, int& selection, int& key) {
  key = ReadKey();
  int mouseKey = 0;
  if (key == 0) MouseStep(entries, selection, mouseKey);
  const bool fromMouse = key == 0 && mouseKey != 0;
  if (fromMouse) key = mouseKey;
  // Tested before the empty-list check, so a menu without entries can still be ended.
  if (key == Key::Enter || key == Key::Escape) {
    Video.CursorVisible = true;
    return true;
  }
  if (Menu.Count == 0) return false;
  const int old = selection;
  const int oldOffset = Menu.Offset;
  if (key >= 33 && key <= 122) {
    if (!Search(entries, key, selection)) return false;
  } else if (key == Key::Up) {
    MoveUp(entries, selection);
  } else if (key == Key::Down) {
    MoveDown(entries, selection);
  } else if (key == Key::PgUp) {
    PageUp(selection);
  } else if (key == Key::PgDn) {
    PageDown(selection);
  } else if (key == Key::Home) {
    selection = 1;
    Menu.Offset = 0;
  } else if (key == Key::End) {
    selection = Menu.Count;
    Menu.Offset = std::max(0, Menu.Count - Menu.Visible);
  } else {
    // Other keys stay in key for the caller to act on.
    return false;
  }
  if (selection != old || Menu.Offset != oldOffset) Settle(entries, selection);
  if (fromMouse) key = 0;  // a scroll-bar click is not a key of the caller's
  return false;
}

}  // namespace

void ResetVertMenu() {
  Menu = MenuState{};
}

void VertMenu(std::vector<std::string>& entries, int& selection, int width, int bottomLimit,
              int& key, int& action, const std::array<int, 9>& colours) {
  // Entry 0 must exist even in an empty list, because EntryAtRow gives 0 when Count is 0.
  if (entries.empty()) entries.resize(1);
  key = 0;
  switch (action) {
    case MenuAction::Remove:
      Restore();
      Menu.Tracking = Menu.Dragging = false;
      Menu.ArrowHeld = 0;
      return;
    case MenuAction::Modal:
      Draw(entries, selection, width, bottomLimit, colours);
      while (!Step(entries, selection, key)) {
      }
      Restore();
      return;
    case MenuAction::Open:
    // A call after the end draws the menu anew at the cursor, which Highlight had moved onto an
    // entry.
    case MenuAction::Ended:
      Draw(entries, selection, width, bottomLimit, colours);
      break;
    case MenuAction::Redraw:
      // Count is still the one Draw found, so a list of another length needs Open instead.
      Settle(entries, selection);
      break;
    case MenuAction::Step:
      break;
    default:
      return;
  }
  action = MenuAction::Step;
  // Ending here leaves the menu on the screen until the caller asks for Remove; only Modal
  // restores by itself.
  if (Step(entries, selection, key)) action = MenuAction::Ended;
}
