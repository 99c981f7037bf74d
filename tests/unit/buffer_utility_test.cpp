// The buffer utility: table and difference-list layouts, the typed-text rules, and the commands
// and refusals of the screen run on the headless platform.
#include "files_reports/buffer_utility.h"
#include "platform/input.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/image.h"
#include "model/program_state.h"
#include "support/headless.h"

namespace {

// Buffer b holds byte i as (i + 16 b) mod 256, so the three buffers differ everywhere.
void FillBuffers() {
  // Byte F5 of buffer 2, for example, is 245 + 32 = 277, less 256 is 21, stored as "15".
  for (int i = 0; i < 256; ++i)
    for (int b = 0; b < 3; ++b) ImageStore[i][b] = HexDigits((i + 16 * b) % 256, 2);
}

void CopyInto(int from, int to) {
  for (int i = 0; i < 256; ++i) ImageStore[i][to] = ImageStore[i][from];
}

// Fixture for the functions that return their lines directly, without the utility running. The
// pattern goes in after the base set-up, so nothing the base does to the store can disturb it.
class BufferLayout : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    FillBuffers();
  }
};

TEST_F(BufferLayout, TableHasHeadingSixteenRowsOfSixteenBytesAndAnEmptyLine) {
  // Eighteen lines are the heading, sixteen rows and the empty end line. Buffer 2 is 32 ahead of
  // the address, so row 0 starts with 20, and row F starts with (240 + 32) mod 256 = 16, shown as
  // 10.
  const std::vector<std::string> lines = BufferTableLines(2);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "   0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F");
  EXPECT_EQ(lines[1], "0 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F");
  EXPECT_EQ(lines[16], "F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
  EXPECT_EQ(lines[17], "");
  // Each byte sits under its column digit.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(lines[0][3 * k + 3], lines[1][3 * k + 3]) << k;
}

TEST_F(BufferLayout, DifferenceLists) {
  const std::string heading =
      "LOC  0  1      Differences between Buffers, unlisted locations match.";
  struct Case {
    const char* Name;
    std::vector<int> Changed;  // bytes of buffer 1 made to differ from buffer 0
    std::vector<std::string> Lines;
  };
  // A line holds five entries. No differences and five differences both end with an empty line,
  // while two or seven end on the partly filled line with nothing after it.
  const std::vector<Case> cases = {
      {"identical buffers list only the heading", {}, {heading, ""}},
      {"one-digit and two-digit addresses", {0x05, 0x3F}, {heading, "(5)  00 AA     (3F) 00 AA"}},
      {"five differences fill a line and the end adds an empty one",
       {1, 2, 3, 4, 5},
       {heading, "(1)  00 AA     (2)  00 AA     (3)  00 AA     (4)  00 AA     (5)  00 AA", ""}},
      {"seven differences give a full line and a line of two",
       {0, 1, 2, 3, 4, 0xFE, 0xFF},
       {heading, "(0)  00 AA     (1)  00 AA     (2)  00 AA     (3)  00 AA     (4)  00 AA",
        "(FE) 00 AA     (FF) 00 AA"}},
  };
  for (const Case& c : cases) {
    // Both buffers are made equal first, so changes from the case before cannot add entries to
    // this one.
    for (int i = 0; i < 256; ++i) ImageStore[i][0] = ImageStore[i][1] = "00";
    for (int i : c.Changed) ImageStore[i][1] = "AA";
    EXPECT_EQ(DifferenceLines(0, 1), c.Lines) << c.Name;
  }
}

TEST_F(BufferLayout, DifferenceEntriesStartEveryFifteenColumns) {
  for (int i = 0; i < 256; ++i) ImageStore[i][0] = ImageStore[i][2] = "11";
  // Five changes fill exactly one line, and at A0 to A4 the decimal k is also the last hex digit
  // of the address.
  for (int i = 0xA0; i < 0xA5; ++i) ImageStore[i][2] = "22";
  // The higher buffer is given first: heading and entries must follow the order of the arguments,
  // so buffer 2's 22 stands before buffer 0's 11.
  const std::vector<std::string> lines = DifferenceLines(2, 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 10), "LOC  2  0 ");
  for (int k = 0; k < 5; ++k) {
    // For k = 2 the entry opens at column 30, with its two bytes at 35 and 38.
    const size_t column = 15 * k;  // 0-based column of the k-th "("
    EXPECT_EQ(lines[1].substr(column, 4), "(A" + std::to_string(k) + ")") << k;
    EXPECT_EQ(lines[1].substr(column + 5, 2), "22") << k;
    EXPECT_EQ(lines[1].substr(column + 8, 2), "11") << k;
  }
}

TEST(BufferTexts, HexAddressAndBufferNumberRules) {
  struct HexCase {
    const char* Text;
    bool Hex;
    bool Address;
    int Value;
  };
  // Text can be hex and still be no address: 100 is 256, one past FF, and nine Fs do not fit in 32
  // bits. Leading zeros do no harm, so 00FF is 255. Lower case is refused at this level, although
  // the edit tests below type it on the screen and have it taken.
  const HexCase hexCases[] = {
      {"3F", true, true, 0x3F},  {"0", true, true, 0},    {"FF", true, true, 255},
      {"00FF", true, true, 255}, {"100", true, false, 0}, {"FFFFFFFFF", true, false, 0},
      {"", false, false, 0},     {"3f", false, false, 0}, {"G1", false, false, 0},
      {"1 2", false, false, 0},  {"-1", false, false, 0},
  };
  for (const HexCase& c : hexCases) {
    EXPECT_EQ(IsHexText(c.Text), c.Hex) << c.Text;
    // Starts outside the range of addresses, so an accepted text that left it unwritten would fail
    // the comparison below.
    int address = -1;
    EXPECT_EQ(ImageAddress(c.Text, address), c.Address) << c.Text;
    if (c.Address) {
      EXPECT_EQ(address, c.Value) << c.Text;
    }
  }
  struct NumberCase {
    const char* Text;
    bool Valid;
    int Buffer;
  };
  // Blanks around the digit are allowed, but what remains must be a single 0, 1 or 2: 12 is
  // refused, not read as 1.
  const NumberCase numberCases[] = {
      {"0", true, 0}, {" 2 ", true, 2}, {"1", true, 1},   {"3", false, 0},
      {"", false, 0}, {"-1", false, 0}, {"12", false, 0}, {"x", false, 0},
  };
  for (const NumberCase& c : numberCases) {
    int buffer = -1;
    EXPECT_EQ(BufferNumber(c.Text, buffer), c.Valid) << '"' << c.Text << '"';
    if (c.Valid) {
      EXPECT_EQ(buffer, c.Buffer) << c.Text;
    }
  }
}

// The utility run on scripted keys until it returns or waits for a key the script lacks.
class BufferUtilityRun : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    FillBuffers();
  }
  // True when the utility returned, false when it was left waiting for more keys.
  bool Run(const std::string& keys) {
    Keys(keys);
    // The exception ends the run at the point where the utility asks for a key the script lacks,
    // and the screen stays as it was then. Tests that look at an open question or message
    // therefore expect false.
    try {
      BufferUtility();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
};

TEST_F(BufferUtilityRun, StartsOnTheWorkingImage) {
  ASSERT_TRUE(Run("R"));
  EXPECT_EQ(RowText(1).substr(0, 30), "PC BUFFER UTILITY, BUFFER=  1 ");
  EXPECT_EQ(RowText(4).substr(0, 6), "0 10 1");
  // Table row 0 is on screen row 4, so row F is on row 19 and the table's empty end line falls on
  // row 20.
  EXPECT_EQ(RowText(20).find_first_not_of(' '), std::string::npos);
  EXPECT_NE(RowText(21).find("B)uffer, D)ifferences, C)opy, E)dit, R)eturn: "), std::string::npos);
}

TEST_F(BufferUtilityRun, DigitsPickTheShownBuffer) {
  struct Case {
    const char* Keys;
    const char* FirstRow;
    const char* FirstBytes;
  };
  // In 27R the 7 does not leave buffer 2 on show but ends on buffer 1, the working image. In 0q
  // the lower-case q returns just as R does.
  const Case cases[] = {
      {"2R", "PC BUFFER UTILITY, BUFFER=  2 ", "0 20 21"},
      {"0R", "PC BUFFER UTILITY, BUFFER=  0 ", "0 00 01"},
      {"27R", "PC BUFFER UTILITY, BUFFER=  1 ", "0 10 11"},
      {"0q", "PC BUFFER UTILITY, BUFFER=  0 ", "0 00 01"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Run(c.Keys)) << c.Keys;
    EXPECT_EQ(RowText(1).substr(0, 30), c.FirstRow) << c.Keys;
    EXPECT_EQ(RowText(4).substr(0, 7), c.FirstBytes) << c.Keys;
  }
}

TEST_F(BufferUtilityRun, EditStoresTheTypedByteUpperCased) {
  struct Case {
    const char* Name;
    const char* Keys;
    int Address;
    const char* Stored;
  };
  // Each script types E, the address and Enter, the value and Enter, then R to return.
  const Case cases[] = {
      {"lower-case value", "E3F\ra5\rR", 0x3F, "A5"},
      {"address with leading zeros", "E00c0\r7E\rR", 0xC0, "7E"},
      {"single digit kept as two", "EFF\r5\rR", 0xFF, "05"},
      {"after switching to the file image", "2E10\rBB\rR", 0x10, "BB"},
  };
  for (const Case& c : cases) {
    FillBuffers();
    ASSERT_TRUE(Run(c.Keys)) << c.Name;
    // Only the script that begins with 2 switches buffers; the others edit buffer 1, which is
    // shown at the start.
    const int buffer = c.Keys[0] == '2' ? 2 : 1;
    EXPECT_EQ(ImageStore[c.Address][buffer], c.Stored) << c.Name;
  }
  EXPECT_TRUE(Program.ImageModified);
}

TEST_F(BufferUtilityRun, EditShowsTheByteBeforeAskingForItsValue) {
  // The pattern gives the same value, 63 + 16 = 79 = 4F; setting it here keeps the test
  // independent of the pattern.
  ImageStore[0x3F][1] = "4F";
  // The script stops after the address, so the question for the value is still on row 21. The
  // address typed as 3f is shown as 3F.
  EXPECT_FALSE(Run("E3f\r"));
  EXPECT_NE(RowText(21).find("Value at $3F is $4F.  New Value $: "), std::string::npos);
}

TEST_F(BufferUtilityRun, RefusedEntriesChangeNothing) {
  struct Case {
    const char* Name;
    const char* Keys;
    const char* Message;
  };
  const Case cases[] = {
      {"address not hex", "EZ1\r", "Entry not hex. No change made.  Press spacebar to continue"},
      {"empty address", "E\r", "Entry not hex. No change made."},
      {"address above FF", "E100\r", "Addresses run from 0 to FF. No change made."},
      {"value not hex", "E3F\rXY\r", "Entry not hex. No change made."},
      {"value of three digits", "E3F\r123\r", "A byte is at most two hex digits. No change made."},
      {"copy from buffer 3", "C3\r1\r", "Buffers are numbered 0, 1 and 2. No change made."},
      {"copy to a word", "C0\rtwo\r", "Buffers are numbered 0, 1 and 2. No change made."},
      {"differences with buffer 9", "D9\r0\r", "Buffers are numbered 0, 1 and 2."},
  };
  for (const Case& c : cases) {
    FillBuffers();
    // Cleared for each case, so the check after the run sees only what this script did.
    MarkImageModified(false);
    EXPECT_FALSE(Run(c.Keys)) << c.Name;  // waits on the refusal for its key
    EXPECT_NE(RowText(21).find(c.Message), std::string::npos) << c.Name << ": " << RowText(21);
    // The expected bytes are worked out afresh from the pattern: byte F8 of buffer 1 is (248 + 16)
    // mod 256, or 08. ASSERT stops at the first wrong byte instead of reporting up to 256 of them.
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(ImageStore[i][1], HexDigits((i + 16) % 256, 2)) << c.Name << " byte " << i;
      ASSERT_EQ(ImageStore[i][2], HexDigits((i + 32) % 256, 2)) << c.Name << " byte " << i;
    }
    EXPECT_FALSE(Program.ImageModified) << c.Name;
    // The script ended inside a message rather than with R, so the input is cleared before the
    // next case types its keys.
    ResetInput();
  }
}

TEST_F(BufferUtilityRun, CopyOnlyOnTheExplicitAnswer) {
  struct Case {
    const char* Name;
    const char* Keys;
    bool Copied;
  };
  // After a copy the space answers the completion message and R leaves the utility. A declined
  // copy shows no such message, so the R that follows leaves at once.
  const Case cases[] = {
      {"C copies", "C0\r2\rC R", true},
      {"c copies", "C0\r2\rc R", true},
      {"R returns", "C0\r2\rRR", false},
      {"Enter returns", "C0\r2\r\rR", false},
  };
  for (const Case& c : cases) {
    FillBuffers();
    ASSERT_TRUE(Run(c.Keys)) << c.Name;
    int same = 0;
    // Counts matching bytes. The pattern keeps buffers 0 and 2 apart by 32 at every address, so a
    // declined copy must give exactly 0.
    for (int i = 0; i < 256; ++i) same += ImageStore[i][2] == ImageStore[i][0];
    EXPECT_EQ(same, c.Copied ? 256 : 0) << c.Name;
    // The source must be intact as well: a copy in the wrong direction would also make all 256
    // bytes match.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ImageStore[i][0], HexDigits(i, 2)) << c.Name;
  }
}

TEST_F(BufferUtilityRun, CopyAsksOnRowTwentyThreeWithTheBufferPairAbove) {
  EXPECT_FALSE(Run("C0\r2\r"));
  EXPECT_EQ(RowText(21).substr(0, 8), "  Copy..");
  EXPECT_EQ(RowText(22).substr(0, 28), " From Buffer: 0  To Buffer: ");
  EXPECT_EQ(RowText(23).substr(0, 21), "  C)opy or R)eturn:: ");
}

TEST_F(BufferUtilityRun, CopyTellsItIsComplete) {
  EXPECT_FALSE(Run("C2\r0\rC"));
  EXPECT_NE(RowText(21).find("Copy complete.  Press spacebar to continue"), std::string::npos);
  // Byte 0 of buffer 2 is 0 + 32, or 20 in hex, where buffer 0 held 00 before.
  EXPECT_EQ(ImageStore[0][0], "20");
}

TEST_F(BufferUtilityRun, CopyOntoTheWorkingImageMarksItChanged) {
  // Buffer 1 is the target here, so its byte 5 goes from 15 to 05.
  ASSERT_TRUE(Run("C0\r1\rC R"));
  EXPECT_EQ(ImageStore[5][1], "05");
  EXPECT_TRUE(Program.ImageModified);
}

TEST_F(BufferUtilityRun, DifferencesClearTheScreenAndWaitOnRowTwentyFive) {
  // With the two buffers made equal first, the change at 80 is the only entry in the list.
  CopyInto(0, 2);
  ImageStore[0x80][2] = "EE";
  EXPECT_FALSE(Run("D0\r2\r"));
  EXPECT_EQ(RowText(1).substr(0, 10), "LOC  0  2 ");
  EXPECT_EQ(RowText(2).substr(0, 12), "(80) 80 EE  ");
  EXPECT_FALSE(ScreenHas("PC BUFFER UTILITY"));
  EXPECT_NE(RowText(25).find("Press spacebar to continue"), std::string::npos);
}

// Buffers 0 and 1 differ in every byte: 52 lines of entries, three pages of at most 23 under
// the heading, which stays on row 1 of each.
TEST_F(BufferUtilityRun, LongDifferenceListsArePagedUnderTheirHeading) {
  const std::string heading = "LOC  0  1      Differences";
  // At five entries a line, 23 lines hold 115 entries. Page one therefore ends at 72 and page two
  // starts at 115 = 73. Page three starts at 230 = E6, and its 26 entries take rows 2 to 7. Each
  // space in a script turns one page.
  struct Case {
    const char* Name;
    const char* Keys;
    const char* Row2;
    const char* LastRow;  // the last entry row of the page
    int LastRowNumber;
    const char* Question;
  } cases[] = {
      {"first page", "D0\r1\r", "(0)  00 10", "(6E) 6E 7E", 24, "Page 1 of 3."},
      {"second page", "D0\r1\r ", "(73) 73 83", "(E5) E5 F5", 24, "Page 2 of 3."},
      {"last page", "D0\r1\r  ", "(E6) E6 F6", "(FF) FF 0F", 7, "Press spacebar to continue"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(c.Keys)) << c.Name;
    EXPECT_EQ(RowText(1).substr(0, heading.size()), heading) << c.Name;
    EXPECT_EQ(RowText(2).substr(0, 10), c.Row2) << c.Name;
    EXPECT_NE(RowText(c.LastRowNumber).find(c.LastRow), std::string::npos)
        << c.Name << ": " << RowText(c.LastRowNumber);
    // No entry may follow the last one expected. On a full page the next row is 25, which holds
    // the question.
    EXPECT_EQ(RowText(c.LastRowNumber + 1).find('('), std::string::npos) << c.Name;
    EXPECT_NE(RowText(25).find(c.Question), std::string::npos) << c.Name << ": " << RowText(25);
    ResetInput();
  }
  // Q on a page that is not the last goes back to the table; the last page's key does too.
  EXPECT_FALSE(Run("D0\r1\rQ"));
  EXPECT_EQ(RowText(1).substr(0, 27), "PC BUFFER UTILITY, BUFFER= ");
  ResetInput();
  // Two spaces reach page three and the third answers its closing question. The utility then waits
  // for a command, so the run again ends for want of keys.
  EXPECT_FALSE(Run("D0\r1\r   "));
  EXPECT_EQ(RowText(1).substr(0, 27), "PC BUFFER UTILITY, BUFFER= ");
}

TEST_F(BufferUtilityRun, OtherKeysRingTheBell) {
  ASSERT_TRUE(Run("BxR"));
  // The tones are for B and x: the prompt names B)uffer, but it is the digits that pick one, and
  // the shown buffer stays 1.
  EXPECT_EQ(Tones().size(), 2u);
  EXPECT_EQ(RowText(1).substr(0, 30), "PC BUFFER UTILITY, BUFFER=  1 ");
}

}  // namespace
