/*
 * Tests the console's message, prompt, delay and screen-table functions against an in-memory
 * screen, a simulated clock and a scripted terminal. A prompt case queues key or mouse events in
 * Terminal, calls the function and reads the outcome from the answer and from Video. Events have
 * to be queued before the call or typed from Terminal.WhenIdle, since the prompts wait for input.
 * The table cases take another path: ChoiceFile builds the text of a choice list,
 * LoadChoiceListFrom installs it, and LoadScreenTable copies a section into the shared
 * ScreenTable, which keeps its contents between calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "model/choices.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "support/headless.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {

class ConsoleTest : public HeadlessServices {
 protected:
  void SetUp() override {
    HeadlessServices::SetUp();
    Terminal.HandOutAll = true;
  }
  // Events carry the current clock time, so they are due at once and in the order given.
  void Keys(std::initializer_list<int> codes) {
    for (int code : codes) Terminal.Add(Clock.Now, InputEvent{InputEvent::KeyPress, code});
  }
  void Type(const std::string& text) {
    // Going through unsigned char keeps bytes above 127 from turning into negative key codes. '\r'
    // and '\b' arrive as codes 13 and 8.
    for (unsigned char c : text) Keys({c});
  }
  static std::string Row(int row) { return ScreenRowText(row); }
};

TEST_F(ConsoleTest, ShowMessageClearsColumnsTwoToSeventyNineAndKeepsTheCursor) {
  for (int c = 1; c <= 80; ++c) PutCell(23, c, Cell{'#', 0x1E});
  MoveCursor(5, 7);
  EXPECT_EQ(ShowMessage(23, "Hello"), 23);
  // Columns 1 and 80 keep their '#': the 7 characters of "# Hello", 72 blanks and the last '#'
  // make 80.
  std::string expected = "# Hello" + std::string(72, ' ') + "#";
  EXPECT_EQ(Row(23), expected);
  EXPECT_EQ(GetCell(23, 3).Attr, 0x1E);  // colours stay as they were
  EXPECT_EQ(Video.CursorRow, 5);
  EXPECT_EQ(Video.CursorColumn, 7);
  EXPECT_EQ(Ui.LastMessageRow, 23);
}

TEST_F(ConsoleTest, ShowMessageRowZeroUsesTheLastMessageRow) {
  ShowMessage(24, "first");
  // Row 0 stands for the row of the last message, and the real row is returned.
  EXPECT_EQ(ShowMessage(0, "second"), 24);
  EXPECT_EQ(Row(24).substr(2, 6), "second");
  EXPECT_EQ(Ui.LastMessageRow, 24);
  ShowMessage(0, "");
  EXPECT_EQ(Row(24), std::string(80, ' '));
}

TEST_F(ConsoleTest, ShowMessageLongTextRunsOntoTheNextRow) {
  // From column 3 a row has room for 78 characters, so the last two of the 80 land in columns 1
  // and 2 of the next row.
  std::string text(80, 'a');
  ShowMessage(23, text);
  EXPECT_EQ(Row(23).substr(2), std::string(78, 'a'));
  EXPECT_EQ(Row(24).substr(0, 2), "aa");
}

TEST_F(ConsoleTest, PromptKeyModeAnswers) {
  struct Case {
    const char* name;
    int key;
    // A key without a character answers with two: a zero and the scan code. That text is built by
    // count because a literal would end at the zero.
    std::string answer;
  } cases[] = {
      {"letter", 'y', "y"},
      {"F1 gives code 0 then the scan code", Key::F1, std::string(1, '\0') + char(59)},
      {"Escape", Key::Escape, "\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys({c.key});
    std::string answer = "old";
    EXPECT_EQ(Prompt(24, "Continue", 0, answer), 24);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Row(24).substr(2, 10), "Continue: ");
    EXPECT_TRUE(Video.CursorVisible);
    EXPECT_EQ(Video.CursorStart, 1);
    EXPECT_EQ(Video.CursorEnd, 6);
    // "Continue: " starts at column 3 and is ten characters long, so the typed key shows at column
    // 13, index 12.
    if (c.key == 'y') {
      EXPECT_EQ(Row(24).substr(12, 1), "y");  // written at the cursor
    }
  }
}

TEST_F(ConsoleTest, PromptKeyModeReturnsAtOnceOnAnEarlierClick) {
  Terminal.Add(Clock.Now, InputEvent{InputEvent::MouseDown, 0, 0, 5, 5});
  Terminal.Add(Clock.Now, InputEvent{InputEvent::MouseUp, 0, 0, 5, 5});
  Keys({'n'});
  std::string answer = "kept";
  // The click ends the prompt before a key is read, so the answer keeps its old value.
  Prompt(23, "Sure", 0, answer);
  EXPECT_EQ(answer, "kept");
  EXPECT_EQ(ReadKey(), 'n');  // the key is still waiting
}

TEST_F(ConsoleTest, PromptLineMode) {
  // Answer and echo differ: quotes and outer blanks show on the screen but are left out of the
  // answer, and a character removed by backspace is in neither.
  struct Case {
    const char* name;
    std::string typed;
    std::string answer;
    std::string echoed;  // the row from column 3 as typed
  } cases[] = {
      {"blanks around are dropped", "  hello  \r", "hello", "Name:   hello  "},
      {"backspace deletes", "abx\bc\r", "abc", "Name: abc "},
      {"comma inside quotes is kept", "\"a,b\"\r", "a,b", "Name: \"a,b\" "},
      {"empty line", "\r", "", "Name:  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Video = TextScreen{};
    Type(c.typed);
    std::string answer = "x";
    Prompt(23, "Name", -1, answer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Row(23).substr(2, c.echoed.size()), c.echoed);
  }
}

// A refused line (a comma outside quotes) is told on the row below the prompt, or above it on
// the row before the last (the last row holds the screen's frame), and read again; once a line
// is taken that row holds what it held before.
TEST_F(ConsoleTest, ARefusedLineIsToldBesideThePromptAndReadAgain) {
  const struct {
    const char* name;
    int row;
    int noteRow;
  } cases[] = {{"below", 23, 24}, {"above, off the last row", 24, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Video = TextScreen{};
    for (int column = 1; column <= 80; ++column) {
      PutCell(c.noteRow, column, Cell{'=', 0x1E});
      PutCell(25, column, Cell{'#', 0x1E});
    }
    Type("a,b\r");
    std::string noteSeen;
    // Runs once "a,b" has been consumed and the prompt waits again. The note has to be captured
    // here, as it is gone when Prompt returns.
    Terminal.WhenIdle = [&] {
      noteSeen = Row(c.noteRow);
      Type("ok\r");
    };
    std::string answer;
    Prompt(c.row, "Name", -1, answer);
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(noteSeen.substr(2, 15), "Redo from start");
    EXPECT_EQ(Row(c.noteRow), std::string(80, '='));
    EXPECT_EQ(Row(25), std::string(80, '#'));
    // The blank behind "ok" shows that the longer refused text was wiped from the row.
    EXPECT_EQ(Row(c.row).substr(2, 9), "Name: ok ");
  }
}

// Typed characters echo up to column 79: column 80 is the frame's, and the line keeps only
// what was shown.
TEST_F(ConsoleTest, ALongLineStopsBeforeTheLastColumn) {
  Video = TextScreen{};
  PutCell(24, 80, Cell{'|', 0x1E});
  Type(std::string(90, 'z') + "\r");
  std::string answer;
  Prompt(24, "Name", -1, answer);  // the line starts at column 9
  // Columns 9 to 79 hold 71 characters, and the other 19 typed are dropped.
  EXPECT_EQ(answer, std::string(71, 'z'));
  EXPECT_EQ(Row(24).substr(8, 72), std::string(71, 'z') + "|");
  EXPECT_EQ(Row(25), std::string(80, ' '));
}

TEST_F(ConsoleTest, DelayWaitsOnTheClock) {
  int64_t start = Clock.Now;
  Delay(250);
  // Delay takes milliseconds while the clock counts microseconds.
  EXPECT_GE(Clock.Now - start, 250000);
  start = Clock.Now;
  Delay(0);
  EXPECT_EQ(Clock.Now, start);
}

// Items 1..88 are numbered messages; sections follow.
std::string ChoiceFile(const std::vector<std::string>& sections) {
  // With 88 messages in front, the first section line becomes item 89.
  std::string text;
  for (int k = 1; k <= 88; ++k) text += "item " + std::to_string(k) + "\r\n";
  for (const auto& line : sections) text += line + "\r\n";
  return text;
}

TEST_F(ConsoleTest, LoadScreenTableModeOneReadsRowsAndSize) {
  // After the name come the highest row and column index, so "2" and "3" mean 3 rows and 4
  // columns. "x" ends a row and "y" the section, and the item after an "x" is skipped.
  LoadChoiceListFrom(ChoiceFile(
      {"TestScr", "2", "3", "filler", "A", "B", "x", "filler", "C", "y", "filler", "XXX"}));
  int row = 0, column = 0, item = 0;
  std::string section = "testscr";
  LoadScreenTable(1, row, column, item, section);
  EXPECT_EQ(section, "TESTSCR");
  EXPECT_EQ(ScreenTable.Rows(), 3);
  EXPECT_EQ(ScreenTable.Columns(), 4);
  EXPECT_EQ(ScreenTable.At(0, 0), "A");
  EXPECT_EQ(ScreenTable.At(0, 1), "B");
  EXPECT_EQ(ScreenTable.At(1, 0), "C");
  EXPECT_EQ(ScreenTable.At(0, 2), "");
  // The row comes back as the index of the last row read, and the column as the index behind its
  // last cell, "C".
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
}

TEST_F(ConsoleTest, LoadScreenTableRefusesWhatDoesNotFit) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
    // In the first case "0" and "1" declare one row of two cells, so "C" and the whole row of "D"
    // fall outside.
    std::vector<std::vector<std::string>> table;
  } cases[] = {
      {"cells past the declared size are not written",
       {"TestScr", "0", "1", "f", "A", "B", "C", "x", "f", "D", "y", "f", "XXX"},
       {{"A", "B"}}},
      {"items running out before the end marker stop at the end of the list",
       {"TestScr", "1", "1", "f", "A", "x", "f", "B", "C"},
       {{"A", ""}, {"B", "C"}}},
      {"a negative size gives an empty table", {"TestScr", "-1", "-1", "f", "A", "y"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadChoiceListFrom(ChoiceFile(c.items));
    int row = 0, column = 0, item = 0;
    std::string section = "TestScr";
    LoadScreenTable(1, row, column, item, section);
    EXPECT_EQ(ScreenTable.Cells, c.table);
  }
}

TEST_F(ConsoleTest, LoadScreenTableMissingSectionLeavesEverythingAsItWas) {
  LoadChoiceListFrom(ChoiceFile({"TestScr", "0", "0", "f", "A", "y", "f", "XXX"}));
  int row = 0, column = 0, item = 0;
  std::string section = "TestScr";
  LoadScreenTable(1, row, column, item, section);
  // The first load left other values, so a write by the failing load would show.
  row = 7, column = 8, item = 9;
  section = "NoSuchScr";
  LoadScreenTable(1, row, column, item, section);
  EXPECT_EQ(ScreenTable.Cells, (std::vector<std::vector<std::string>>{{"A"}}));
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 8);
  EXPECT_EQ(item, 9);
}

TEST_F(ConsoleTest, LoadScreenTableAppendsAndContinuesRows) {
  LoadChoiceListFrom(
      ChoiceFile({"TestScr", "3",   "2",   "f", "A", "x", "f",     "B",     "y", "f",
                  "dpls",    "023", "025", "x", "f", "y", "more1", "more2", "x", "XXX"}));
  int row = 0, column = 0, item = 0;
  std::string section = "TestScr";
  LoadScreenTable(1, row, column, item, section);
  ASSERT_EQ(row, 1);
  // Mode 2: the first cell is the item right after the section's name (its number item).
  section = "DPLS";
  // Mode 2 adds rows below the one passed in: row is 1, so "023" and "025" go to row 2.
  LoadScreenTable(2, row, column, item, section);
  EXPECT_EQ(row, 3);  // row 3 met the "y" at once
  EXPECT_EQ(ScreenTable.At(2, 0), "023");
  EXPECT_EQ(ScreenTable.At(2, 1), "025");
  EXPECT_EQ(ScreenTable.At(3, 0), "");
  // Mode 3 continues the row just read from an item the caller placed.
  int more = 0;
  // Finds the item's number by its text; here it is 88 + 17 = 105.
  for (int k = 1; k <= MaxChoiceItems; ++k)
    if (Choice(k) == "more1") more = k;
  item = more;
  row = 2;
  // Mode 3 goes on behind the given column: "025" stands at 1, so "more1" goes to 2.
  column = 1;
  LoadScreenTable(3, row, column, item, section);
  EXPECT_EQ(ScreenTable.At(2, 2), "more1");
  EXPECT_EQ(ScreenTable.At(2, 3), "");  // past the declared columns: refused
  // The refused "more2" is still counted, so the column ends one past its place at 3.
  EXPECT_EQ(column, 4);
}

}  // namespace
