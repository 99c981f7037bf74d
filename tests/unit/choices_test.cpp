// The choice list: which lines become items, and the section lookups, including files that
// lack their end markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/choices.h"

namespace {

// Joins lines with CR LF, the file's own line end.
std::string File(const std::vector<std::string>& lines, const char* end = "\r\n") {
  // The end text follows the last line too, so a file without a final line end has to be written
  // out as raw bytes, as LineEnds does.
  std::string out;
  for (const auto& line : lines) out += line + end;
  return out;
}

class ChoicesTest : public ::testing::Test {
 protected:
  // The loaded list is global and outlives a test. Loading an empty text after each one keeps its
  // items from leaking into the next.
  void TearDown() override { LoadChoiceListFrom(""); }
};

TEST_F(ChoicesTest, WhichLinesBecomeItems) {
  // Two of the six lines are dropped, the comment and the empty one. An apostrophe marks a comment
  // only in the first column, so the fifth line stays, leading blank included.
  LoadChoiceListFrom(File({"' a comment", "", "RadioModels", "  ", " 'not a comment", "last  "}));
  EXPECT_EQ(ChoiceCount, 4);
  EXPECT_EQ(Choice(0), "");
  EXPECT_EQ(Choice(1), "RadioModels");
  EXPECT_EQ(Choice(2), "  ") << "a line of two blanks is an item";
  EXPECT_EQ(Choice(3), " 'not a comment");
  EXPECT_EQ(Choice(4), "last  ") << "trailing blanks stay";
  // Reads above the count or below zero give an empty string, so callers can step past either end.
  EXPECT_EQ(Choice(5), "");
  EXPECT_EQ(Choice(-1), "");
}

TEST_F(ChoicesTest, LineEnds) {
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n"},
      {"LF", "one\ntwo\n"},
      {"no end on the last line", "one\r\ntwo"},
  };
  for (const auto& c : cases) {
    LoadChoiceListFrom(c.Bytes);
    EXPECT_EQ(ChoiceCount, 2) << c.Name;
    EXPECT_EQ(Choice(1), "one") << c.Name;
    EXPECT_EQ(Choice(2), "two") << c.Name;
  }
}

TEST_F(ChoicesTest, MoreThan565LinesKeepTheFirst565) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 600; ++i) lines.push_back("item " + std::to_string(i));
  LoadChoiceListFrom(File(lines));
  EXPECT_EQ(ChoiceCount, MaxChoiceItems);
  EXPECT_EQ(Choice(565), "item 565");
  EXPECT_EQ(Choice(566), "");
  // Item 0 takes a slot of its own, so a full table holds 566 entries for 565 items.
  EXPECT_EQ(ChoiceItems.size(), static_cast<size_t>(MaxChoiceItems + 1));
}

TEST_F(ChoicesTest, ChoiceNumberReadsLikeATypedNumber) {
  const struct {
    std::string Text;
    // Halves round to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Reading stops at the first
    // character that can't belong to a number, so "22 SynthStep" gives 22.
    int Value;
  } cases[] = {{"  9 ", 9}, {"2.5", 2}, {"3.5", 4},          {"A", 0},
               {"", 0},     {"-7", -7}, {"22 SynthStep", 22}};
  for (const auto& c : cases) EXPECT_EQ(ChoiceNumber(c.Text), c.Value) << "'" << c.Text << "'";
}

// A section is a name item, a number item, then the list up to its end item. The numbers on the
// right are item indexes, which the expected results below rely on. "023" occurs twice so that the
// first match can be told from a later one.
const std::vector<std::string> SampleFile = {
    "message one",    // 1
    "QCCODES table",  // 2
    "  9 ",           // 3
    "01 67.0",        // 4
    "02 71.9",        // 5
    "x",              // 6
    "DPLS",           // 7
    "0",              // 8
    "023 code",       // 9
    "025 code",       // 10
    "023 again",      // 11
    "x",              // 12
    "y",              // 13
    "Empty",          // 14
    "5",              // 15
    "x",              // 16
    "Steps",          // 17
    "2",              // 18
    "5.0",            // 19
    "12.5",           // 20
    "Y",              // 21
    "XXX",            // 22
    "After",          // 23
    "1",              // 24
    "a",              // 25
    "x",              // 26
};

TEST_F(ChoicesTest, FindSection) {
  LoadChoiceListFrom(File(SampleFile));
  const struct {
    const char* Name;
    std::string Section;
    bool Found;
    int Index;
    // Index is that of the number item, one past the name: "qccodes" matches item 2, giving index
    // 3 and number 9. A failed search leaves index one past "XXX" (22 + 1) and doesn't touch
    // number, which keeps the -5 set before the call.
    int Number;
  } cases[] = {
      {"case ignored, prefix match", "qccodes", true, 3, 9},
      {"exact name", "DPLS", true, 8, 0},
      {"empty name matches item 0 and reads item 1", "", true, 1, 0},
      {"missing section stops after XXX", "Nowhere", false, 23, -5},
      {"a section after XXX is not found", "After", false, 23, -5},
  };
  for (const auto& c : cases) {
    std::string name = c.Section;
    int index = -1, number = -5;
    // Starts as the opposite of the expected result, so a call that never sets it fails the test.
    bool found = !c.Found;
    FindSection(name, index, number, found);
    EXPECT_EQ(found, c.Found) << c.Name;
    EXPECT_EQ(index, c.Index) << c.Name;
    EXPECT_EQ(number, c.Number) << c.Name;
    std::string upper = c.Section;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(name, upper) << c.Name << ": the caller's name comes back upper-cased";
  }
}

TEST_F(ChoicesTest, FindInSection) {
  LoadChoiceListFrom(File(SampleFile));
  const struct {
    const char* Name;
    std::string Key;
    std::string Section;
    int Prefix;
    // Positions count from 1 just after the number item: in Steps, number item 18 is followed by
    // "5.0" at 1 and "12.5" at 2. Items are compared before the end check, which is why "X"
    // matches the "x" that closes Empty.
    int Position;
  } cases[] = {
      {"prefix of three", "023", "DPLS", 3, 1},
      {"prefix finds the first", "025", "dpls", 3, 2},
      {"whole item, case ignored", "02 71.9", "QCCodes", 0, 2},
      {"whole item needed without prefix", "023", "DPLS", 0, 0},
      {"no match ends at x", "999", "DPLS", 3, 0},
      {"list ending in Y", "12.5", "Steps", 0, 2},
      {"first item x: no match", "A", "Empty", 0, 0},
      {"the end item itself matches", "X", "Empty", 0, 1},
      {"missing section", "01", "Nowhere", 2, 0},
  };
  for (const auto& c : cases) {
    std::string key = c.Key, section = c.Section;
    int n = c.Prefix;
    EXPECT_EQ(FindInSection(key, section, n), c.Position) << c.Name;
    // The length is cleared even when the section is missing, so a caller must set it again before
    // each prefix search.
    EXPECT_EQ(n, 0) << c.Name << ": prefix length is reset";
  }
}

TEST_F(ChoicesTest, EmptyKeyComesFromTheFieldOfTheSectionNumber) {
  LoadChoiceListFrom(File(SampleFile));
  std::vector<std::string> fields(10);
  fields[2] = "12.5  ";  // Steps has section number 2
  std::string key, section = "Steps";
  int n = 0;
  EXPECT_EQ(FindInSection(key, section, n, &fields), 2);
  EXPECT_EQ(key, "12.5") << "trailing blanks removed";
  fields[2] = "25.0";
  // The call above wrote the field's text into key. Without clearing it, the second search would
  // use "12.5" again and ignore the changed field.
  key.clear();
  EXPECT_EQ(FindInSection(key, section, n, &fields), 0);
}

TEST_F(ChoicesTest, LookupsStopAtTheEndOfATableWithoutMarkers) {
  // No "XXX" anywhere, and the last list has no end item.
  LoadChoiceListFrom(File({"Alpha", "1", "a", "x", "Open", "2", "p", "q"}));
  const struct {
    const char* Name;
    std::string Key, Section;
    // Open has its number at item 6, so "q" at item 8 is position 2. Only items are upper-cased
    // here, so the caller must supply an upper-case key.
    int Position;
  } cases[] = {
      {"missing section fails", "a", "Missing", 0},
      {"list without end item: no match fails", "zzz", "Open", 0},
      {"list without end item: an item before the end is found", "Q", "Open", 2},
      {"keys are compared with upper-cased items", "q", "Open", 0},
      {"empty key walks to the end and fails", "", "Open", 0},
  };
  for (const auto& c : cases) {
    std::string key = c.Key, section = c.Section;
    int n = 0;
    EXPECT_EQ(FindInSection(key, section, n), c.Position) << c.Name;
  }
  std::string name = "Missing";
  int index = 0, number = 0;
  bool found = true;
  FindSection(name, index, number, found);
  EXPECT_FALSE(found);
  // With no "XXX" to stop at, the search may end at most one past the last item, 9 for these eight
  // items.
  EXPECT_LE(index, ChoiceCount + 1);
}

TEST_F(ChoicesTest, FullTableWithoutMarkersStaysInsideIt) {
  // 700 lines overfill the table, so the walks run to its very last slot with no marker to stop
  // them. "filler" matches at item 1, which makes the list walk cover nearly the whole table.
  std::vector<std::string> lines(700, "filler");
  LoadChoiceListFrom(File(lines));
  std::string key = "nothing", section = "filler";
  int n = 0;
  EXPECT_EQ(FindInSection(key, section, n), 0);
  std::string name = "absent";
  int index = 0, number = 0;
  bool found = true;
  FindSection(name, index, number, found);
  EXPECT_FALSE(found);
}

TEST_F(ChoicesTest, SectionItem) {
  LoadChoiceListFrom(File(SampleFile));
  EXPECT_EQ(SectionItem("QCCodes", 1), "01 67.0");
  EXPECT_EQ(SectionItem("QCCodes", 2), "02 71.9");
  // Position 3 is the "x" itself. Unlike FindInSection, which can match an end item, this lookup
  // returns it as empty.
  EXPECT_EQ(SectionItem("QCCodes", 3), "") << "past the end item";
  EXPECT_EQ(SectionItem("QCCodes", 0), "");
  EXPECT_EQ(SectionItem("Nowhere", 1), "");
}

}  // namespace
