/*
 * Drives a text-mode vertical menu against an in-memory screen, with scripted keys, mouse events
 * and clock. A fixture holds the entries, selection, key and action that the menu takes by
 * reference, so a test queues an event, runs one step and reads the outcome from those fields and
 * the screen cells. A menu has to be opened before it is stepped, and the modal test instead runs
 * a whole session in one call. Screen rows and columns count from 1, while offsets into row text
 * and the cell array count from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "platform/keys.h"
#include "platform/screen.h"
#include "support/headless.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"

namespace {

// ColourScheme words 2 (frame), 3 (entries), 5 (highlight).
constexpr std::array<int, 9> Colours{7, 0, 0x1F, 0x17, 0, 0x70, 0, 0, 0};

class VertMenuTest : public HeadlessServices {
 protected:
  // Element 0 is a blank filler, so Selection k names Entries[k]. The menu also writes here:
  // opening it replaces a "-" entry with the line it draws.
  std::vector<std::string> Entries;
  int Selection = 1, Key = 0, Action = MenuAction::Open;
  void SetUp() override {
    HeadlessServices::SetUp();
    Terminal.HandOutAll = true;
  }
  void Press(int code) { Terminal.Add(Clock.Now, InputEvent{InputEvent::KeyPress, code}); }
  // The event is stamped with the current clock, so a test sets the time between clicks by
  // advancing Clock.Now between calls.
  void Mouse(InputEvent::Kind kind, int row, int column, int button = 0) {
    Terminal.Add(Clock.Now, InputEvent{kind, 0, button, row, column});
  }
  // Opens the menu with its frame's corner at (row, column), then runs one step per key.
  void Open(std::vector<std::string> entries, int row, int column, int bottomLimit = 0) {
    // Selection is passed on as it stands, so a test wanting another starting entry sets it before
    // calling this.
    Entries = std::move(entries);
    Entries.insert(Entries.begin(), "");
    MoveCursor(row, column);
    Action = MenuAction::Open;
    VertMenu(Entries, Selection, 6, bottomLimit, Key, Action, Colours);
    Limit = bottomLimit;
  }
  // Carries out whatever Action holds: after Open it handles input, and a test may set Remove
  // first to take the menu down.
  void Step() { VertMenu(Entries, Selection, 6, Limit, Key, Action, Colours); }
  void Keys(std::initializer_list<int> keys) {
    for (int k : keys) {
      Press(k);
      Step();
    }
  }
  int Limit = 0;
};

TEST_F(VertMenuTest, DrawsFrameEntriesShadowAndHighlight) {
  // Dots in attribute 0x07 make the shadow visible: a shadowed cell turns 0x08, an untouched one
  // stays 0x07.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) PutCell(r, c, Cell{'.', 0x07});
  Open({"One", "Two", "Three"}, 5, 10);
  EXPECT_EQ(Action, MenuAction::Step);
  // Text width 6 plus a blank and a border on each side gives 10 columns, 10 to 19, hence offset 9
  // and length 10. Three entries put the bottom border on row 5 + 3 + 1 = 9.
  EXPECT_EQ(ScreenRowText(5).substr(9, 10), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(ScreenRowText(6).substr(9, 10), "\xBA One    \xBA");
  EXPECT_EQ(ScreenRowText(9).substr(9, 10), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(GetCell(6, 11).Attr, 0x70);  // highlighted from column left + 1
  EXPECT_EQ(GetCell(6, 18).Attr, 0x70);
  EXPECT_EQ(GetCell(7, 12).Attr, 0x17);
  EXPECT_EQ(GetCell(6, 10).Attr, 0x1F);
  EXPECT_EQ(GetCell(6, 20).Attr, 0x08);  // right shadow from the second frame row
  EXPECT_EQ(GetCell(5, 20).Attr, 0x07);
  EXPECT_EQ(GetCell(10, 12).Attr, 0x08);  // bottom shadow from the third column
  EXPECT_EQ(GetCell(10, 11).Attr, 0x07);
  // The cursor rests on the highlighted row at the first text column, 10 + 2 = 12.
  EXPECT_EQ(Video.CursorRow, 6);
  EXPECT_EQ(Video.CursorColumn, 12);
}

TEST_F(VertMenuTest, Keys) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    int start;
    std::vector<int> keys;
    int selection;
  } cases[] = {
      {"down skips a separator", {"One", "-", "Three"}, 1, {Key::Down}, 3},
      {"up skips a separator", {"One", "-", "Three"}, 3, {Key::Up}, 1},
      {"up from the first wraps without a scroll bar", {"A", "B", "C"}, 1, {Key::Up}, 3},
      {"down from the last wraps", {"A", "B", "C"}, 3, {Key::Down}, 1},
      {"letter finds the next entry", {"Apple", "banana", "Berry"}, 2, {'b'}, 3},
      {"letter search wraps from the start", {"Apple", "banana", "Berry"}, 3, {'a'}, 1},
      {"letter without a match changes nothing", {"Apple", "banana"}, 1, {'z'}, 1},
      {"home and end", {"A", "B", "C", "D"}, 2, {Key::End}, 4},
      {"home", {"A", "B", "C", "D"}, 3, {Key::Home}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case removes its menu, so the screen and the menu's own state are reset before the next
    // one opens.
    Video = TextScreen{};
    ResetVertMenu();
    Selection = c.start;
    Open(c.entries, 3, 3);
    for (int k : c.keys) Keys({k});
    EXPECT_EQ(Selection, c.selection);
  }
}

TEST_F(VertMenuTest, SeparatorIsDrawnAsALine) {
  Open({"One", "-", "Three"}, 3, 3);
  // The separator fills the full text width of 6, in the caller's vector as well as on screen.
  EXPECT_EQ(Entries[2], std::string(6, '\xC4'));
  EXPECT_EQ(ScreenRowText(5).substr(4, 6), std::string(6, '\xC4'));
}

TEST_F(VertMenuTest, ScrollBarWindow) {
  std::vector<std::string> twelve;
  for (int k = 1; k <= 12; ++k) twelve.push_back("E" + std::to_string(k));
  Open(twelve, 2, 3, 11);  // entry rows 3..10: eight visible
  EXPECT_EQ(GetCell(3, 12).Ch, 24);
  EXPECT_EQ(GetCell(10, 12).Ch, 25);
  EXPECT_EQ(GetCell(11, 3).Ch, 0xC8);
  // Twelve entries in eight rows leave 12 - 8 + 1 = 5 as the last possible top entry, so End shows
  // E5 to E12.
  Keys({Key::End});
  EXPECT_EQ(Selection, 12);
  EXPECT_EQ(ScreenRowText(3).substr(4, 3), "E5 ");
  EXPECT_EQ(ScreenRowText(10).substr(4, 3), "E12");
  EXPECT_EQ(GetCell(10, 12).Ch, 25);  // the arrow stays on the last row
  Keys({Key::Down});                  // with a scroll bar the last entry stays
  EXPECT_EQ(Selection, 12);
  // The window moves back from E5 to E1 and the highlight stays on row 10, which now holds entry
  // 8.
  Keys({Key::PgUp});
  EXPECT_EQ(ScreenRowText(3).substr(4, 3), "E1 ");
  EXPECT_EQ(Selection, 8);  // the highlight keeps its screen row
  // Up on the first entry stays put here, whereas a menu without a scroll bar wraps to the last.
  Keys({Key::Home, Key::Up});
  EXPECT_EQ(Selection, 1);
  Keys({Key::PgDn});
  EXPECT_EQ(ScreenRowText(3).substr(4, 3), "E5 ");
  EXPECT_EQ(Selection, 5);
}

TEST_F(VertMenuTest, EscapeStepwiseLeavesTheMenuUntilRemoved) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) PutCell(r, c, Cell{'.', 0x07});
  const TextScreen before = Video;
  Open({"One", "Two"}, 5, 10);
  Keys({Key::Escape});
  EXPECT_EQ(Key, 27);
  EXPECT_EQ(Action, MenuAction::Ended);
  EXPECT_EQ(GetCell(5, 10).Ch, 0xC9);
  // Ending leaves the frame on screen; the separate Remove step brings back the covered cells,
  // shadow included.
  Action = MenuAction::Remove;
  Step();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(GetCell(r, c), before.Cells[r - 1][c - 1]);
}

TEST_F(VertMenuTest, ModalRunsUntilEnterAndRestores) {
  const TextScreen before = Video;
  Entries = {"", "One", "Two", "Three"};
  // The keys are queued beforehand because the single modal call consumes them all: 1, down to 2,
  // down to 3, then Enter.
  Press(Key::Down);
  Press(Key::Down);
  Press(Key::Enter);
  MoveCursor(4, 4);
  Action = MenuAction::Modal;
  Selection = 1;
  VertMenu(Entries, Selection, 6, 0, Key, Action, Colours);
  EXPECT_EQ(Key, Key::Enter);
  EXPECT_EQ(Selection, 3);
  EXPECT_EQ(GetCell(4, 4), before.Cells[3][3]);
  EXPECT_TRUE(Video.CursorVisible);
}

TEST_F(VertMenuTest, MouseDoubleClickChoosesAndRightButtonEscapes) {
  Open({"One", "Two", "Three"}, 5, 10);
  // With the frame at row 5 the entries occupy rows 6 to 8, so row 8 is "Three". Pressing selects
  // it at once, but a single click leaves Key at 0.
  Mouse(InputEvent::MouseDown, 8, 13);
  Step();
  EXPECT_EQ(Selection, 3);
  Mouse(InputEvent::MouseUp, 8, 13);
  Step();
  EXPECT_EQ(Key, 0);
  Clock.Now += 200000;  // well within 10 ticks
  Mouse(InputEvent::MouseDown, 8, 13);
  Step();
  Mouse(InputEvent::MouseUp, 8, 13);
  Step();
  EXPECT_EQ(Key, Key::Enter);
  EXPECT_EQ(Action, MenuAction::Ended);

  MoveCursor(5, 10);
  // Entries already has its blank element 0, so the menu is reopened directly.
  Action = MenuAction::Open;
  VertMenu(Entries, Selection, 6, 0, Key, Action, Colours);
  Mouse(InputEvent::MouseDown, 7, 13);
  Step();
  Mouse(InputEvent::MouseUp, 7, 13);
  Step();
  Clock.Now += 2000000;  // two seconds: not a double click
  Mouse(InputEvent::MouseDown, 7, 13);
  Step();
  Mouse(InputEvent::MouseUp, 7, 13);
  Step();
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Selection, 2);
  Mouse(InputEvent::MouseDown, 7, 13, 2);
  Step();
  EXPECT_EQ(Key, Key::Escape);
}

TEST_F(VertMenuTest, DraggingTheHighlightSkipsSeparators) {
  Open({"One", "-", "Three", "Four"}, 5, 10);
  Mouse(InputEvent::MouseDown, 6, 13);
  Step();
  // Row 7 is the separator, so the highlight stays on row 6 until the pointer reaches row 9, the
  // fourth entry.
  Mouse(InputEvent::MouseMove, 7, 13);
  Step();
  EXPECT_EQ(Selection, 1);  // the separator is not highlighted
  Mouse(InputEvent::MouseMove, 9, 13);
  Step();
  EXPECT_EQ(Selection, 4);
  Mouse(InputEvent::MouseMove, 20, 13);  // confined to the entries while held
  Step();
  EXPECT_EQ(Selection, 4);
}

}  // namespace
