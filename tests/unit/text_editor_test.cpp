// The text editor of text boxes: start-up split, keys, wrap, joins, scrolling and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "support/headless.h"
#include "ui/text_editor.h"
#include "ui/ui_state.h"

namespace {

constexpr int Top = 3, Left = 10;

class TextEditorTest : public HeadlessServices {
 protected:
  // Index 0 is unused: text line n is Lines[n], in step with the 1-based Block.Line.
  std::vector<std::string> Lines;
  TextEditorBlock Block;
  int Action = TextAction::Start;
  int LastKey = 0;

  void SetUp() override {
    HeadlessServices::SetUp();
    Terminal.HandOutAll = true;
  }

  // Opens a box of the given size holding `value` in line 1, as the form editor does.
  void Open(const std::string& value, int height, int width, int wrap, int maxLines = 10,
            int insertFlag = -1) {
    // One extra entry keeps Lines[maxLines] valid, as index 0 holds no text.
    Lines.assign(maxLines + 1, "");
    // The value goes in whole, with code 0x14 after each line; the Start call below splits it over
    // the following entries.
    Lines[1] = value;
    Block = TextEditorBlock{};
    Block.Height = height;
    Block.Width = width;
    Block.WrapColumn = wrap;
    Block.TabSize = 4;
    // -1 inserts and 1 overwrites; 0 is turned into -1 by the Start call.
    Block.InsertFlag = insertFlag;
    // The window's corner comes from the cursor: the block carries only a size, so the cursor must
    // be placed before Start.
    MoveCursor(Top, Left);
    Action = TextAction::Start;
    EditText(Lines, LastKey, Action, Block);
  }
  // Each key gets its own EditText call, so the state after one key is settled before the next is
  // queued.
  void Keys(std::initializer_list<int> codes) {
    for (int code : codes) {
      PushKey(code);
      EditText(Lines, LastKey, Action, Block);
    }
  }
  void Type(const std::string& text) {
    // Going through unsigned char keeps codes above 127 positive; a signed char would push a
    // negative key.
    for (unsigned char c : text) Keys({c});
  }
  void Click(int row, int column) {
    // Press and release are both queued before the single EditText call, and together they count
    // as one press.
    Terminal.Add(Clock.Now, InputEvent{InputEvent::MouseDown, 0, 0, row, column});
    Terminal.Add(Clock.Now, InputEvent{InputEvent::MouseUp, 0, 0, row, column});
    EditText(Lines, LastKey, Action, Block);
  }
  static std::string Window(int row, int width) {
    // Screen columns start at 1 and string positions at 0, so column 10 is position 9.
    return ScreenRowText(row).substr(Left - 1, width);
  }
};

TEST_F(TextEditorTest, ThreeJoinedLinesShowOnThreeRowsAndComeBackUnchanged) {
  const std::string value = "first\x14second\x14third\x14";
  Open(value, 4, 20, 19);
  EXPECT_EQ(Window(Top, 20), "first               ");
  EXPECT_EQ(Window(Top + 1, 20), "second              ");
  EXPECT_EQ(Window(Top + 2, 20), "third               ");
  EXPECT_EQ(Window(Top + 3, 20), std::string(20, ' '));
  EXPECT_EQ(Block.Changed, 0);
  EXPECT_EQ(JoinTextLines(Lines, Block.LastUsedLine), value);
}

TEST_F(TextEditorTest, StartUpSplitAndWrap) {
  struct Case {
    const char* Name;
    std::string Value;
    int Wrap;
    std::vector<std::string> Expected;
  };
  // With wrap 10, "one two" breaks before "three" because the three words need 13 columns, while
  // "three four" fits at exactly 10. A word of 15 letters has no blank to break at and is cut into
  // 10 and 5. Wrap 0 turns wrapping off, yet the limit of 255 per line still holds: 300 becomes
  // 255 and 45.
  const Case cases[] = {
      {"no separator", "plain", 19, {"plain"}},
      {"empty middle line kept",
       "a\x14\x14"
       "b\x14",
       19,
       {"a", "", "b"}},
      {"long line wraps at its last blank",
       "one two three four five six",
       10,
       {"one two", "three four", "five six"}},
      {"word without blank cut at the margin", "abcdefghijklmno", 10, {"abcdefghij", "klmno"}},
      {"no wrap keeps the line", "one two three four five six", 0, {"one two three four five six"}},
      {"line cut at 255", std::string(300, 'x'), 0, {std::string(255, 'x'), std::string(45, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SplitTextValue(c.Value, c.Wrap), c.Expected);
  }
}

TEST_F(TextEditorTest, TypingPastTheRightEdgeScrollsSidewaysAndStopsAt255) {
  Open("", 3, 10, 0);
  // Fifteen letters in a window of 10 columns force the first visible column past 1.
  Type("abcdefghijklmno");
  EXPECT_EQ(Lines[1], "abcdefghijklmno");
  EXPECT_GT(Block.FirstColumn, 1);
  // The window shows the end of the line and the cursor sits inside the window.
  EXPECT_NE(Window(Top, 10).find("mno"), std::string::npos);
  EXPECT_GE(Video.CursorColumn, Left);
  EXPECT_LT(Video.CursorColumn, Left + 10);
  // 15 + 300 characters would make 315; keys past column 255 must leave the line at its full
  // length.
  Type(std::string(300, 'z'));
  EXPECT_EQ(Lines[1].size(), 255u);
  EXPECT_EQ(Block.Changed, -1);
}

TEST_F(TextEditorTest, BackspaceAtTheFirstColumnOfTheFirstLineChangesNothing) {
  Open(
      "abc\x14"
      "def\x14",
      3, 20, 19);
  // There is no line above to join with, so even the changed flag must stay 0.
  Keys({Key::Backspace});
  EXPECT_EQ(Lines[1], "abc");
  EXPECT_EQ(Lines[2], "def");
  EXPECT_EQ(Block.Line, 1);
  EXPECT_EQ(Block.Column, 1);
  EXPECT_EQ(Block.Changed, 0);
}

TEST_F(TextEditorTest, WordWrapMovesTheLastWordToANewLine) {
  Open("", 3, 20, 19);
  Type("hello world this is wrapped");
  // This line is exactly 19 characters, the wrap column. The blank before "wrapped" is dropped
  // with the break, and the cursor follows the moved word: 7 letters put it in column 8.
  EXPECT_EQ(Lines[1], "hello world this is");
  EXPECT_EQ(Lines[2], "wrapped");
  EXPECT_EQ(Block.Line, 2);
  EXPECT_EQ(Block.Column, 8);
  EXPECT_EQ(Window(Top + 1, 20), "wrapped             ");
}

TEST_F(TextEditorTest, JoiningLinesFollowsTheSpacingRule) {
  struct Case {
    const char* Name;
    std::string First;
    std::string Joined;
  };
  const Case cases[] = {
      {"plain word gets one blank", "abc", "abc next"},
      {"sentence end gets two", "end.", "end.  next"},
      {"question gets two", "why?", "why?  next"},
      {"trailing blank gets none", "abc ", "abc next"},
      {"empty line gets none", "", "next"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.First + "\x14next\x14", 3, 30, 0);
    Keys({Key::Down, Key::Backspace});
    EXPECT_EQ(Lines[1], c.Joined);
    EXPECT_EQ(Lines[2], "");
    EXPECT_EQ(Block.Line, 1);
    // The cursor lands on the "n" of "next": "abc next" has 8 characters, so column 5; with two
    // blanks, "end.  next" has 10, so column 7.
    EXPECT_EQ(Block.Column, static_cast<int>(c.Joined.size()) - 3);
    ResetTextEditor();
  }
}

TEST_F(TextEditorTest, CursorKeys) {
  struct Case {
    const char* Name;
    std::string Value;
    std::vector<int> Keys;
    int Line, Column;
  };
  const Case cases[] = {
      {"End leaves one blank after a word", "abc\x14", {Key::End}, 1, 5},
      {"End leaves two after a sentence", "abc.\x14", {Key::End}, 1, 7},
      {"End on an empty line", "\x14x\x14", {Key::End}, 1, 1},
      {"Home goes to the first non-blank", "   abc\x14", {Key::End, Key::Home}, 1, 4},
      {"Home twice goes to column 1", "   abc\x14", {Key::End, Key::Home, Key::Home}, 1, 1},
      {"Left at column 1 ends the previous line",
       "abc\x14"
       "de\x14",
       {Key::Down, Key::Left},
       1,
       4},
      {"Tab to the next stop", "\x14", {Key::Tab}, 1, 5},
      {"Shift+Tab back to the stop", "\x14", {Key::Tab, Key::Tab, Key::ShiftTab}, 1, 5},
      {"Ctrl+Right to the next word", "one two\x14", {Key::CtrlRight}, 1, 5},
      {"Ctrl+Right to the next line's word", "one\x14  two\x14", {Key::CtrlRight}, 2, 3},
      {"Ctrl+Left to the previous word", "one two\x14", {Key::End, Key::CtrlLeft}, 1, 5},
      {"Ctrl+PgDn to the end of the last line",
       "a\x14"
       "bcd\x14",
       {Key::CtrlPgDn},
       2,
       4},
      {"Ctrl+PgUp to the start",
       "a\x14"
       "bcd\x14",
       {Key::CtrlPgDn, Key::CtrlPgUp},
       1,
       1},
      {"PgDn one window down", "", {Key::PgDn}, 4, 1},
      {"Up stops at line 1", "", {Key::Up}, 1, 1},
      {"Ctrl+End to the window's bottom row", "", {Key::CtrlEnd}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Value, 3, 30, 0);
    for (int key : c.Keys) Keys({key});
    EXPECT_EQ(Block.Line, c.Line);
    EXPECT_EQ(Block.Column, c.Column);
    // Moving past the end of the text must not pad the line, so nothing counts as changed.
    EXPECT_EQ(Block.Changed, 0);
    // The screen cursor is the window's corner plus the distance from the first visible line and
    // column, which also holds after scrolling.
    EXPECT_EQ(Video.CursorRow, Top + Block.Line - Block.FirstLine);
    EXPECT_EQ(Video.CursorColumn, Left + Block.Column - Block.FirstColumn);
    ResetTextEditor();
  }
}

TEST_F(TextEditorTest, EditingKeys) {
  struct Case {
    const char* Name;
    std::string Value;
    int InsertFlag;
    std::vector<int> Keys;
    std::vector<std::string> Expected;  // lines 1..
  };
  // Codes 14, 16 and 25 are Ctrl+N, Ctrl+P and Ctrl+Y. In "ab  X", End goes to column 4 and Right
  // to 5, so columns 3 and 4 are filled with blanks. After End on "abc" the first Backspace only
  // steps back over the gap from column 5 to 4; the second deletes the "c". Enter at column 7 of "
  // abc def" leaves the blank before the cursor on the old line and repeats its indent of two on
  // the new one.
  const Case cases[] = {
      {"insert shifts the rest", "abc\x14", -1, {Key::Right, 'X'}, {"aXbc"}},
      {"overwrite replaces", "abc\x14", 1, {Key::Right, 'X'}, {"aXc"}},
      {"typing past the end pads with blanks",
       "ab\x14",
       -1,
       {Key::End, Key::Right, 'X'},
       {"ab  X"}},
      {"Backspace deletes left", "abc\x14", -1, {Key::End, Key::Backspace, Key::Backspace}, {"ab"}},
      {"Backspace in overwrite blanks",
       "abc\x14",
       1,
       {Key::Right, Key::Right, Key::Backspace},
       {"a c"}},
      {"Del deletes at the cursor", "abc\x14", -1, {Key::Del}, {"bc"}},
      {"Del at the end joins the next line",
       "abc\x14"
       "def\x14",
       -1,
       {Key::End, Key::Del},
       {"abc def"}},
      {"Enter splits and indents like the line",
       "  abc def\x14",
       -1,
       {Key::CtrlRight, Key::CtrlRight, Key::Enter},
       {"  abc ", "  def"}},
      {"Enter in overwrite only moves", "abc\x14", 1, {Key::Right, Key::Enter}, {"abc"}},
      {"Tab inside the text inserts blanks",
       "abcdef\x14",
       -1,
       {Key::Right, Key::Tab},
       {"a   bcdef"}},
      {"Shift+Tab removes the blanks before the cursor",
       "a   bcdef\x14",
       -1,
       {Key::Right, Key::Right, Key::Right, Key::Right, Key::ShiftTab},
       {"abcdef"}},
      {"Ctrl+Y deletes the line", "one\x14two\x14three\x14", -1, {Key::Down, 25}, {"one", "three"}},
      {"Ctrl+N breaks the line at the cursor",
       "onetwo\x14",
       -1,
       {Key::Right, Key::Right, Key::Right, 14},
       {"one", "two"}},
      {"Ctrl+P takes a control character literally", "\x14", -1, {16, 1}, {"\x01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Value, 3, 30, 0, 10, c.InsertFlag);
    for (int key : c.Keys) Keys({key});
    std::vector<std::string> used(Lines.begin() + 1, Lines.begin() + 1 + Block.LastUsedLine);
    EXPECT_EQ(used, c.Expected);
    // Overwriting Enter leaves the text as opened, so the changed flag is checked only where the
    // text differs.
    if (used != SplitTextValue(c.Value, 0)) {
      EXPECT_EQ(Block.Changed, -1);
    }
    ResetTextEditor();
  }
}

TEST_F(TextEditorTest, EnterWithoutAFreeLineOnlyMoves) {
  // All three allowed lines are in use, so a split would have nowhere to put a fourth; Enter then
  // only goes down a line.
  Open(
      "a\x14"
      "b\x14"
      "c\x14",
      3, 20, 0, 3);
  Keys({Key::Enter});
  EXPECT_EQ(Lines[1], "a");
  EXPECT_EQ(Lines[2], "b");
  EXPECT_EQ(Lines[3], "c");
  EXPECT_EQ(Block.Line, 2);
}

TEST_F(TextEditorTest, KeysTheEditorDoesNotHandleAreReported) {
  struct Case {
    const char* Name;
    int Key;
    int Unhandled;
  };
  const Case cases[] = {
      {"function key", Key::F2, -1},
      {"Escape in step-wise use", Key::Escape, -1},
      {"a letter is handled", 'a', 0},
      {"an arrow is handled", Key::Down, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open("text\x14", 3, 20, 0);
    Keys({c.Key});
    // The key is reported whether or not the editor used it; Unhandled tells the caller which it
    // was. Escape leaves the action at Step, so closing is up to the caller.
    EXPECT_EQ(LastKey, c.Key);
    EXPECT_EQ(Block.Unhandled, c.Unhandled);
    EXPECT_EQ(Action, TextAction::Step);
    ResetTextEditor();
  }
}

TEST_F(TextEditorTest, InsTogglesTheModeAndTheCursorShape) {
  Open("", 3, 20, 0, 10, 0);  // 0 on entry means insert
  EXPECT_EQ(Block.InsertFlag, -1);
  const int insertStart = Video.CursorStart;
  Keys({Key::Ins});
  EXPECT_NE(Block.InsertFlag, -1);
  EXPECT_NE(Block.InsertFlag, 0);
  // A larger start line makes the cursor flatter, so overwrite shows a thinner cursor than insert.
  EXPECT_GT(Video.CursorStart, insertStart);
  EXPECT_EQ(Video.CursorEnd - Video.CursorStart, 1);
}

TEST_F(TextEditorTest, AClickInsideTheWindowMovesTheCursorAndIsReported) {
  Open("one\x14two\x14", 3, 20, 0);
  Click(Top + 1, Left + 2);
  EXPECT_EQ(Block.Line, 2);
  EXPECT_EQ(Block.Column, 3);
  EXPECT_EQ(Block.MousePresses, 1);
  Click(Top + 10, 5);  // outside: reported, the cursor stays
  // The count is per call: a second click gives 1 again, not 2.
  EXPECT_EQ(Block.MousePresses, 1);
  EXPECT_EQ(Block.MouseRow, Top + 10);
  EXPECT_EQ(Block.MouseColumn, 5);
  EXPECT_EQ(Block.Line, 2);
  EXPECT_EQ(Block.Column, 3);
}

TEST_F(TextEditorTest, CloseRestoresTheScreenUnderTheWindow) {
  WriteTextAttr(Top, Left, "background", 0x1E);
  // The box is 12 columns wide and covers all 10 letters of "background", so Close has to bring
  // back each of them with its attribute.
  Open("new text\x14", 2, 12, 0);
  EXPECT_EQ(Window(Top, 8), "new text");
  Action = TextAction::Close;
  EditText(Lines, LastKey, Action, Block);
  EXPECT_EQ(Window(Top, 10), "background");
  EXPECT_EQ(GetCell(Top, Left).Attr, 0x1E);
}

TEST_F(TextEditorTest, DrawTextBoxSplitsTheValueAndKeepsTheScreenAttributes) {
  // Dots fill the box area beforehand, so a cell that the drawing skips would show up in the rows
  // below.
  for (int row = 5; row <= 7; ++row) WriteTextAttr(row, 20, std::string(15, '.'), 0x4F);
  DrawTextBox("one\x14two words here and more\x14", 5, 20, 7, 34);
  // The box spans columns 20 to 34, 15 in all. "two words here" takes 14 of them, so "and" moves
  // to the next row, and short rows are filled with blanks.
  EXPECT_EQ(ScreenRowText(5).substr(19, 15), "one            ");
  EXPECT_EQ(ScreenRowText(6).substr(19, 15), "two words here ");
  EXPECT_EQ(ScreenRowText(7).substr(19, 15), "and more       ");
  EXPECT_EQ(GetCell(6, 25).Attr, 0x4F);
  EXPECT_EQ(ScreenRowText(5).substr(34, 1), " ");  // nothing drawn right of the box
}

}  // namespace
