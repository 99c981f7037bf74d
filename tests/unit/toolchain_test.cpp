// The data toolchain: screen and form sources into the library and form files, their exact
// bytes, the dump back to source, and the errors a bad source reports.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/data_source.h"

namespace {

using namespace bexdata;

// Takes ints so that values such as 0xFD can be listed without a narrowing error, then appends one
// char for each. Building from a list also keeps zero bytes, at which a string made from a plain
// literal would end.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Binary mode keeps line ends and every other byte as stored, which the byte comparisons below
// depend on. A file that cannot be opened gives an empty string and no error, so a caller notices
// it only through a later check.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Looks in one folder without descending into subfolders and compares the extension with its dot,
// as in ".form". A folder that does not exist makes directory_iterator throw, which fails the
// calling test.
std::vector<std::filesystem::path> SourcesIn(const std::string& folder, const std::string& ext) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(BEX_SOURCE_DIR) + "/data/" + folder))
    if (entry.path().extension() == ext) files.push_back(entry.path());
  // directory_iterator promises no order. Sorting fixes the order in which screens enter the
  // library and in which failures appear.
  std::sort(files.begin(), files.end());
  return files;
}

// Text of a compiled screen's row between two columns (1-based, inclusive), as CP437.
std::string CellText(const Screen& s, int row, int first, int last) {
  std::string text;
  // Cells holds the rows one after another from the area's top left corner. With Top 2, Left 3 and
  // width 4, row 2 column 5 is index 0 * 4 + 2 = 2. Nothing checks the range, so row and columns
  // must lie inside the screen's area. The low byte of a cell is its character.
  for (int c = first; c <= last; ++c)
    text += static_cast<char>(s.Cells[(row - s.Top) * s.Width() + (c - s.Left)] & 0xFF);
  return text;
}

// Uses the same index as CellText but takes the high byte of the cell: 0x1FC4 gives attribute
// 0x1F. Row and column must lie inside the area.
uint8_t CellAttr(const Screen& s, int row, int column) {
  return static_cast<uint8_t>(s.Cells[(row - s.Top) * s.Width() + (column - s.Left)] >> 8);
}

TEST(ToolchainLibrary, TinyLibraryHasTheExactBytes) {
  // One row of four cells, small enough to work out by hand: three equal cells that reach the run
  // threshold, then a code 7 that must be coded as a run although it stands alone. The lower-case
  // name also shows that the compiled name is stored in capitals.
  const std::string source =
      "screen ab\n"
      "rows 43\n"
      "area 2 3 2 6\n"
      "colour b 0x1F\n"
      "colour c 0x30\n"
      "art\n"
      "|xxx\xE2\x80\xA2|\n"  // the bullet is code 7
      "colours\n"
      "|bbbc|\n";
  std::vector<Screen> screens;
  std::string error, bytes;
  ASSERT_TRUE(ParseScreens("tiny.screen", source, screens, error)) << error;
  ASSERT_TRUE(BuildLibrary(screens, bytes, error)) << error;
  // The 40 image bytes are 14 for the leading words, 14 for the directory entry, 4 for the area
  // and 4 for each of the two runs. The entry's first two words place the block: it starts at word
  // 14 of the image, right after these 28 bytes, and is 6 words long.
  const std::string expected =
      Bytes({0xFD, 0, 0, 0, 0, 40, 0}) +                    // memory-image header: 40 image bytes
      Bytes({1, 0, 26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +  // N, 26, five unused words
      Bytes({14, 0, 6, 0, 0, 43, 'A', 'B', 0, 0, 0, 0, 0, 0}) +  // block word 14, 6 words
      Bytes({2, 3, 2, 6}) +                                      // top, left, bottom, right
      Bytes({7, 2, 'x', 0x1F}) +                                 // three equal cells as one run
      Bytes({7, 0, 7, 0x30}) +  // code 7 always as a run of count 0
      Bytes({0x1A});            // trailer
  EXPECT_EQ(bytes, expected);
  // Takes off the 7 header bytes and the trailer byte: 48 - 8 = 40 bytes, or 20 words.
  EXPECT_EQ((bytes.size() - 8) / 2, 20u);  // the word count the program computes
}

// Checks the coded size of each cell pattern first, then sends the same cells through BuildLibrary
// and ReadLibrary. The size shows that the intended coding was chosen, the round trip that no cell
// is lost by it.
TEST(ToolchainLibrary, RunLengthCodingReadsBackAsTheSameCells) {
  struct Case {
    const char* Name;
    std::vector<uint16_t> Cells;
    // A plain cell costs one word and a run two: code 7 with its count byte, then the cell itself.
    // Two equal cells therefore gain nothing from a run, while three shrink to two words.
    size_t CodedWords;
  };
  // The count byte holds the run length less one, so one run reaches 256 cells at most. 300 cells
  // become runs of 256 and 44, four words together.
  std::vector<uint16_t> long300(300, 0x1FC4);
  // Code 7 introduces a run, so it can't stand as a plain cell. Five equal ones share one run of
  // two words; a lone one between two plain cells takes 1 + 2 + 1 = 4 words.
  std::vector<uint16_t> sevens(5, 0x3007);
  const Case cases[] = {
      {"TwoEqualCellsStayPlain", {0x3041, 0x3041}, 2},
      {"ThreeEqualCellsBecomeARun", {0x3041, 0x3041, 0x3041}, 2},
      {"LongRunSplitsAt256", long300, 4},
      {"CodeSevenRunsTogether", sevens, 2},
      {"LoneCodeSeven", {0x3041, 0x3007, 0x3042}, 4},
      {"SameCharacterOtherAttribute", {0x3041, 0x3141, 0x3041}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint16_t> coded = EncodeCells(c.Cells);
    EXPECT_EQ(coded.size(), c.CodedWords);
    Screen s;
    s.Name = "RUN";
    s.Top = 1;
    s.Left = 1;
    s.Bottom = 1;
    // The area must hold exactly as many cells as the case supplies, so a single row is made as
    // wide as the list is long.
    s.Right = static_cast<int>(c.Cells.size());
    // A row may be longer than 80 for this check: rows and runs are one stream of cells.
    if (s.Right > 80) {
      // 60 columns by 5 rows is 300 cells, the size of long300. A new case longer than 80 cells
      // needs the same total or its own shape here.
      s.Right = 60;
      s.Bottom = 5;
    }
    s.Cells = c.Cells;
    std::string bytes, error;
    std::vector<Screen> back;
    ASSERT_TRUE(BuildLibrary({s}, bytes, error)) << error;
    ASSERT_TRUE(ReadLibrary("run.qsl", bytes, back, error)) << error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Cells, c.Cells);
  }
}

// Starts from a library known to build and damages one thing in each copy, so a refusal can be
// traced to that change. The offsets below count 7 header bytes and then 2 bytes for each image
// word.
TEST(ToolchainLibrary, DamagedLibrariesAreRefused) {
  std::vector<Screen> screens;
  std::string good, error;
  ASSERT_TRUE(ParseScreens("t", "screen A\narea 1 1 1 3\ncolour a 7\nart\n|abc|\ncolours\n|aaa|\n",
                           screens, error))
      << error;
  ASSERT_TRUE(BuildLibrary(screens, good, error)) << error;
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Message;
  };
  std::string word1 = good;
  // Byte 9 is the low byte of word 1, after the 7 header bytes and word 0.
  word1[9] = 25;
  std::string shortBlock = good;
  // Word 8 is the second word of the first directory entry. The area corners alone fill two words,
  // so a block of one word can't hold even those.
  shortBlock[7 + 2 * 8] = 1;  // block length 1 word
  std::string runPast = good;
  // The three cells replaced by a run of 4.
  runPast.replace(7 + 2 * 16, 4, Bytes({7, 3, 'a', 7}));
  // CellsMissing takes off the last cell and the trailer, 3 bytes, and puts the trailer back. The
  // file then ends properly but is one word shorter than its directory entry says.
  const Case cases[] = {
      {"WordOneNot26", word1, "not 26"},
      {"NineBytes", good.substr(0, 9), "too short"},
      {"BlockCutShort", shortBlock, "block lies outside"},
      {"RunPastTheLastCell", runPast, "past the last cell"},
      {"CellsMissing", good.substr(0, good.size() - 3) + Bytes({0x1A}), "outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Screen> back;
    std::string message;
    EXPECT_FALSE(ReadLibrary("x.qsl", c.Bytes, back, message));
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
  }
}

TEST(ToolchainForm, TinyFormHasTheExactBytes) {
  // Field numbers count the page header as a record, so the field after "page" is number 3, not 2.
  // The two help lines are joined by a carriage return into one text. In the help and formula
  // sections the page header has an empty line like a field without text, which keeps line and
  // record numbers in step.
  const std::string source =
      "form tiny\n"
      "field 1 5 10 12 3 1 -1 0 0 0 - 0 -\n"
      "help One\n"
      "help two\n"
      "page\n"
      "field 3 6 10 10 1 14 0 -1 -1.5 2 Y/N 0 -\n"
      "field 4 7 10 19 8 10 2 0 0 1e6 - 0 DM\n"
      "formula x+1\n";
  Form form;
  std::string error;
  ASSERT_TRUE(ParseForm("tiny.form", source, form, error)) << error;
  const std::string bytes = BuildForm(form);
  // Five records are the file header, three fields and the header of the second page. This must be
  // an ASSERT, because the reads below index straight into the string.
  ASSERT_GE(bytes.size(), 5 * FieldDefSize);
  // Reads a little-endian word. The casts to uint8_t stop a negative char from spreading its sign
  // into the high byte, and the final int16_t turns 0xFFFF back into -1.
  auto word = [&](int record, int offset) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[record * 64 + offset]) |
                                (static_cast<uint8_t>(bytes[record * 64 + offset + 1]) << 8));
  };
  // Header: four records follow; the data record is 3 + 0 + 1 + 8 = 12 long.
  EXPECT_EQ(word(0, 0), 4);
  // The page header adds nothing to the data record. The same running sum gives each field its
  // position, counted from 1: field 1 is 3 long, so the toggle sits at 4 and the money field at 5.
  EXPECT_EQ(word(0, 2), 12);
  EXPECT_EQ(bytes.substr(0 * 64 + 4, 60), std::string(60, '\0'));
  // Field 1: position 1, row 5, columns 10-12, length 3, type 1, free-format decimals.
  EXPECT_EQ(bytes.substr(64, 12), Bytes({1, 0, 5, 0, 10, 0, 12, 0, 3, 0, 1, 0}));
  EXPECT_EQ(word(1, 32), -1);
  // Record 2 opens the chained page: a header holding its field count.
  EXPECT_EQ(bytes.substr(128, 64), Bytes({2, 0}) + std::string(62, '\0'));
  // The toggle: position 4, pair "Y/N", protected -1, limits as little-endian doubles.
  EXPECT_EQ(word(3, 0), 4);
  EXPECT_EQ(word(3, 10), 14);
  EXPECT_EQ(bytes.substr(3 * 64 + 12, 8), Bytes({'Y', '/', 'N', 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes.substr(3 * 64 + 36, 2), Bytes({0xFF, 0xFF}));
  EXPECT_EQ(bytes.substr(3 * 64 + 40, 8), Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0xBF}));  // -1.5
  EXPECT_EQ(bytes.substr(3 * 64 + 48, 8), Bytes({0, 0, 0, 0, 0, 0, 0, 0x40}));     // 2
  // The money field: currency blank-padded.
  EXPECT_EQ(word(4, 0), 5);
  EXPECT_EQ(bytes.substr(4 * 64 + 56, 8), "DM      ");
  // Then the help section and the formula section, one CR LF line per record.
  EXPECT_EQ(bytes.substr(5 * 64), "HOne\rtwo\r\n\r\n\r\n\r\nF\r\n\r\n\r\nx+1\r\n");
}

TEST(ToolchainForm, FieldRecordsPackAndUnpack) {
  FieldDef def;
  // 300 is 0x012C and needs both bytes of the word, so swapped bytes would show: 0x2C must come
  // first. The row of -2 does the same for a negative value, stored as FE FF.
  def.Position = 300;
  def.Row = -2;
  def.FirstColumn = 1;
  def.LastColumn = 80;
  def.Length = 8;
  def.Type = FieldType::Subtyped;
  def.ChoicePair = {'A', '/', 'B', 0, 0, 0, 0, 0};
  // The unused bytes are filled too, since they must survive decoding and encoding. This is the
  // last of the 12 bytes that start at offset 20, hence raw[31] below.
  def.Unused1[11] = 'z';
  def.Decimals = -1;
  def.Unused2 = 0x1234;
  def.Protected = -1;
  // For a Subtyped field this word carries another field type; for a text box the same word is its
  // last row.
  def.LastRowOrSubtype = static_cast<int16_t>(FieldType::Double);
  def.Minimum = -1e300;
  def.Maximum = 0.1;
  def.Currency = {'E', 'U', 'R', ' ', ' ', ' ', ' ', ' '};
  unsigned char raw[64];
  EncodeFieldDef(def, raw);
  EXPECT_EQ(raw[0], 0x2C);
  EXPECT_EQ(raw[1], 0x01);
  EXPECT_EQ(raw[2], 0xFE);
  EXPECT_EQ(raw[3], 0xFF);
  EXPECT_EQ(raw[31], 'z');
  EXPECT_EQ(raw[34], 0x34);
  EXPECT_EQ(raw[35], 0x12);
  const FieldDef back = DecodeFieldDef(raw);
  unsigned char again[64];
  EncodeFieldDef(back, again);
  // Comparing encoded records covers the members not checked one by one, and unlike a comparison
  // of two structs it can't be upset by padding. The limits are then compared exactly, since a
  // double stored bit for bit comes back unchanged.
  EXPECT_EQ(std::memcmp(raw, again, 64), 0);
  EXPECT_EQ(back.Minimum, -1e300);
  EXPECT_EQ(back.Maximum, 0.1);
  EXPECT_EQ(back.Protected, -1);
}

// One faulty source and the start of the message it must give. Text counts its lines from 1, and
// Expected names the line at which the fault is reported, so adding a line to Text moves that
// number.
struct BadSource {
  const char* Name;
  bool Form;  // form source, else screen source
  std::string Text;
  std::string Expected;  // the whole message starts with this
};

const std::string kScreenHead = "screen S\nrows 25\narea 1 1 3 4\ncolour a 0x30\n";
const std::string kArt = "art\n|abcd|\n|efgh|\n|ijkl|\n";
const std::string kColours = "colours\n|aaaa|\n|aaaa|\n|aaaa|\n";

TEST(ToolchainErrors, BadSourcesNameFileAndLine) {
  const BadSource cases[] = {
      {"UnknownColourLetter", false, kScreenHead + kArt + "colours\n|aaaa|\n|aaza|\n|aaaa|\n",
       "bad.src:11: unknown colour letter \"z\" at column 3"},
      {"CharacterWithoutCp437", false,
       kScreenHead +
           "art\n|abcd|\n|ab\xE6\x97\xA5"
           "d|\n|ijkl|\n" +
           kColours,
       "bad.src:7: character at column 3 has no code page 437 form"},
      {"TabInArt", false, kScreenHead + "art\n|abcd|\n|a\tcd|\n|ijkl|\n" + kColours,
       "bad.src:7: character at column 2"},
      {"RowTooWide", false, kScreenHead + "art\n|abcd|\n|abcde|\n|ijkl|\n" + kColours,
       "bad.src:7: row is 5 characters wide, the area is 4"},
      {"TooFewRows", false, kScreenHead + "art\n|abcd|\n|efgh|\ncolours\n",
       "bad.src:8: art has 2 rows, the area needs 3"},
      {"RowWithoutClosingBar", false, kScreenHead + "art\n|abcd\n", "bad.src:6: row does not end"},
      {"BadAttribute", false, "screen S\narea 1 1 1 1\ncolour a 0x100\n",
       "bad.src:3: bad attribute"},
      {"DesignRows", false, "screen S\nrows 24\n", "bad.src:2: design rows must be 25, 43 or 50"},
      {"AreaBelowDesignRows", false,
       "screen S\narea 26 1 26 1\ncolour a 1\nart\n|a|\ncolours\n|a|\n",
       "bad.src:1: bottom row 26 is below the 25 design rows"},
      {"LongName", false, "screen TOOLONGNAME\n", "bad.src:1: screen name must be"},
      {"UnknownKeyword", false, "screen S\nsize 3\n", "bad.src:2: unknown keyword \"size\""},
      {"FieldNumberOutOfOrder", true, "form F\nfield 2 1 1 1 1 1 0 0 0 0 - 0 -\n",
       "bad.src:2: field number 2 out of order"},
      {"BadNumber", true, "form F\nfield 1 x 1 1 1 1 0 0 0 0 - 0 -\n",
       "bad.src:2: bad number \"x\" for the row"},
      {"BadMinimum", true, "form F\nfield 1 1 1 1 2 3 0 0 1.2.3 0 - 0 -\n",
       "bad.src:2: bad number \"1.2.3\" for the minimum"},
      {"MissingColumn", true, "form F\nfield 1 1 1 1 1 1 0 0 0 0 - 0\n",
       "bad.src:2: a field line has 13 columns"},
      {"OutsideTheScreen", true, "form F\nfield 1 1 79 81 1 1 0 0 0 0 - 0 -\n",
       "bad.src:2: field lies outside the screen"},
      {"OutsideItsScreenArea", true, "form S\nfield 1 4 1 1 1 1 0 0 0 0 - 0 -\n",
       "bad.src:2: field lies outside the screen S"},
      {"Overlapping", true,
       "form F\nfield 1 3 10 14 5 1 0 0 0 0 - 0 -\n# next\nfield 2 3 14 15 2 1 0 0 0 0 - 0 -\n",
       "bad.src:4: field 2 overlaps the field at line 2"},
      {"TextBoxOverlapsBelow", true,
       "form F\nfield 1 3 10 30 1 17 0 0 0 0 - 6 -\nfield 2 5 20 21 2 1 0 0 0 0 - 0 -\n",
       "bad.src:3: field 2 overlaps the field at line 2"},
      {"ToggleWithoutPair", true, "form F\nfield 1 1 1 1 1 14 0 0 0 0 - 0 -\n",
       "bad.src:2: a toggle needs its choice pair"},
      {"IntegerOfWrongLength", true, "form F\nfield 1 1 1 5 5 3 0 0 0 0 - 0 -\n",
       "bad.src:2: type 3 stores 2 bytes"},
      {"UnknownType", true, "form F\nfield 1 1 1 1 1 12 0 0 0 0 - 0 -\n",
       "bad.src:2: unknown field type 12"},
      {"MinimumAboveMaximum", true, "form F\nfield 1 1 1 1 2 3 0 0 5 1 - 0 -\n",
       "bad.src:2: minimum is above maximum"},
      {"HelpTooLong", true,
       "form F\nfield 1 1 1 1 1 1 0 0 0 0 - 0 -\nhelp " + std::string(150, 'a') + "\nhelp " +
           std::string(50, 'b') + "\n",
       "bad.src:4: help text is 201 characters"},
      {"HelpWithoutField", true, "form F\nhelp hello\n", "bad.src:2: \"help\" must follow"},
      {"NameWithoutField", true, "form F\nname Hello\n", "bad.src:2: \"name\" must follow"},
      {"NameNotACodeName", true, "form F\nfield 1 1 1 1 1 1 0 0 0 0 - 0 -\nname rx-mhz\n",
       "bad.src:3: a field name is a capital letter"},
      {"NameWithABlank", true, "form F\nfield 1 1 1 1 1 1 0 0 0 0 - 0 -\nname Rx Mhz\n",
       "bad.src:3: a field name is a capital letter"},
      {"TwoNamesForAField", true, "form F\nfield 1 1 1 1 1 1 0 0 0 0 - 0 -\nname A\nname B\n",
       "bad.src:4: a field has one name"},
      {"NameTakenTwice", true,
       "form F\nfield 1 1 1 1 1 1 0 0 0 0 - 0 -\nname Rx\nfield 2 1 3 3 1 1 0 0 0 0 - 0 -\n"
       "name Rx\n",
       "bad.src:5: the name Rx is taken by the field at line 2"},
      {"BadEscape", true, "form F\nfield 1 1 1 1 1 1 0 0 0 0 - 0 -\nhelp a\\qb\n",
       "bad.src:3: unknown escape \\q"},
      {"EmptyPage", true, "form F\nfield 1 1 1 1 1 1 0 0 0 0 - 0 -\npage\n",
       "bad.src:3: a page needs at least one field"},
      {"NoFormLine", true, "field 1 1 1 1 1 1 0 0 0 0 - 0 -\n", "bad.src:1: a form source starts"},
  };
  // Parsing the unaltered head, art and colours proves that the base of the screen cases is valid,
  // so their failures come from the altered part. The result is also the list of areas for the
  // forms: form S must fit its screen, whose last row is 3, and is refused a field on row 4.
  std::vector<Screen> areas;
  std::string error;
  ASSERT_TRUE(ParseScreens("s.screen", kScreenHead + kArt + kColours, areas, error)) << error;
  for (const BadSource& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string message;
    if (c.Form) {
      Form form;
      EXPECT_FALSE(ParseForm("bad.src", c.Text, form, message, &areas));
    } else {
      std::vector<Screen> screens;
      EXPECT_FALSE(ParseScreens("bad.src", c.Text, screens, message));
    }
    // substr shortens itself when the message is shorter than expected, so an empty message fails
    // the comparison and does not throw.
    EXPECT_EQ(message.substr(0, c.Expected.size()), c.Expected) << message;
  }
}

TEST(ToolchainErrors, DuplicateScreenNamesAreRefused) {
  std::vector<Screen> screens;
  std::string error, bytes;
  const std::string one = "screen A\narea 1 1 1 1\ncolour a 1\nart\n|a|\ncolours\n|a|\n";
  ASSERT_TRUE(ParseScreens("one.screen", one, screens, error)) << error;
  ASSERT_TRUE(ParseScreens("two.screen", "# again\n" + one, screens, error)) << error;
  EXPECT_FALSE(BuildLibrary(screens, bytes, error));
  EXPECT_EQ(error, "two.screen:2: screen A is already defined at one.screen:1");
}

// compile -> dump -> compile gives the same bytes, for the shipped sources and for texts that
// need escapes.
TEST(ToolchainRoundTrip, ShippedScreensCompileDumpCompileToTheSameLibrary) {
  std::vector<Screen> screens;
  std::string error, first, second;
  for (const auto& path : SourcesIn("screens", ".screen"))
    ASSERT_TRUE(ParseScreens(path.string(), ReadText(path), screens, error)) << error;
  // Without this an empty folder would pass the whole round trip with nothing compared.
  ASSERT_FALSE(screens.empty());
  ASSERT_TRUE(BuildLibrary(screens, first, error)) << error;
  std::vector<Screen> back;
  ASSERT_TRUE(ReadLibrary("lib", first, back, error)) << error;
  // An empty result is how LibraryToSource reports failure, with the reason left in error.
  const std::string dump = LibraryToSource(back, first, error);
  ASSERT_FALSE(dump.empty()) << error;
  std::vector<Screen> again;
  ASSERT_TRUE(ParseScreens("dump", dump, again, error)) << error;
  ASSERT_TRUE(BuildLibrary(again, second, error)) << error;
  EXPECT_EQ(first, second);
  // Equal bytes alone would not show a loss that happens the same way in both compilations, so the
  // screens read back are also compared with the parsed ones. The sizes must match before both are
  // indexed together.
  ASSERT_EQ(back.size(), screens.size());
  for (size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE(screens[i].Name);
    EXPECT_EQ(back[i].Name, screens[i].Name);
    EXPECT_EQ(back[i].Cells, screens[i].Cells);
    EXPECT_EQ(back[i].DesignRows, screens[i].DesignRows);
  }
}

TEST(ToolchainRoundTrip, EveryCharacterAndAttributeSurvivesTheDump) {
  Screen s;
  s.Name = "ALL";
  s.Top = 1;
  s.Left = 1;
  s.Bottom = 16;
  s.Right = 16;
  // The 256 cells hold each character code once, with attributes running from 0 to 89 and then
  // starting again: cell 95 is 0x055F. Neighbouring characters always differ, so no run of equal
  // cells forms and the dump has to write each code by itself.
  for (int k = 0; k < 256; ++k) s.Cells.push_back(static_cast<uint16_t>(k | ((k % 90) << 8)));
  std::string first, second, error, text;
  ASSERT_TRUE(BuildLibrary({s}, first, error)) << error;
  ASSERT_TRUE(ScreenToSource(s, text, error)) << error;
  std::vector<Screen> again;
  ASSERT_TRUE(ParseScreens("dump", text, again, error)) << error;
  ASSERT_TRUE(BuildLibrary(again, second, error)) << error;
  EXPECT_EQ(first, second);
}

TEST(ToolchainRoundTrip, FormsCompileDumpCompileToTheSameBytes) {
  std::vector<std::pair<std::string, std::string>> sources;
  for (const auto& path : SourcesIn("forms", ".form"))
    sources.emplace_back(path.string(), ReadText(path));
  ASSERT_FALSE(sources.empty());
  // Gathers texts that the dump must quote or escape: blanks at the start and end of a text, an
  // empty line within the help, a backslash, a character beyond ASCII, a choice pair with a blank
  // and a currency that is a lone dash. The limits check that numbers keep their exact value when
  // written as text.
  sources.emplace_back(
      "escapes.form",
      "form esc\n"
      "field 1 1 1 8 8 10 2 0 -1e-7 123456.75 \"a b\" 0 \"-\"\n"
      "help \\x20 leading blank\\r\\rafter an empty line, a backslash \\\\ and \xE2\x94\x80\n"
      "help \n"
      "page\n"
      "field 3 1 1 1 1 14 0 0 0 0 +/- 0 \" \"\n"
      "formula \\x20x * 2\\x20\n");
  for (const auto& [file, text] : sources) {
    SCOPED_TRACE(file);
    Form form, back, again;
    std::string error;
    ASSERT_TRUE(ParseForm(file, text, form, error)) << error;
    const std::string first = BuildForm(form);
    // The form's name is handed over separately because the record bytes do not carry it; the dump
    // needs it for its "form" line.
    ASSERT_TRUE(ReadForm("x.Frm", form.Name, first, back, error)) << error;
    const std::string dump = FormToSource(back);
    ASSERT_TRUE(ParseForm("dump", dump, again, error)) << error << "\n" << dump;
    EXPECT_EQ(BuildForm(again), first) << dump;
  }
}

// Every field of a shipped form has a name, and the header the build writes from the source
// gives each name the number the form compiler gives its field.
TEST(ToolchainFieldNames, TheBuiltHeadersNumberEveryShippedFieldAsTheCompilerDoes) {
  for (const auto& path : SourcesIn("forms", ".form")) {
    SCOPED_TRACE(path.string());
    Form form;
    std::string error;
    ASSERT_TRUE(ParseForm(path.string(), ReadText(path), form, error)) << error;
    std::map<std::string, int> expected;
    for (size_t k = 0; k < form.Records.size(); ++k) {
      // A page header gets no name, but k still moves on, so the numbers skip it. A form laid out
      // like the tiny one above has fields 1, 3 and 4.
      if (form.Records[k].Header) continue;
      EXPECT_FALSE(form.Records[k].Name.empty()) << "field " << k + 1 << " has no name";
      expected[form.Records[k].Name] = static_cast<int>(k) + 1;
    }
    std::string lower = form.Name;
    // tolower is undefined for negative values other than EOF, so the char goes through unsigned
    // char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The header comes from the build directory, so the build must have generated it before this
    // test runs. A missing one reads as an empty string and fails the namespace check below.
    const std::string header =
        ReadText(std::string(BEX_BINARY_DIR) + "/generated/forms/" + lower + "_form.h");
    EXPECT_NE(header.find("namespace " + lower + "_form {"), std::string::npos);
    std::map<std::string, int> written;
    const std::regex constant("inline constexpr int ([A-Za-z0-9]+) = ([0-9]+);");
    // The iterator refers to header and constant without copying them, so both must stay alive and
    // unchanged throughout the loop.
    for (auto it = std::sregex_iterator(header.begin(), header.end(), constant);
         it != std::sregex_iterator(); ++it)
      written[(*it)[1]] = std::stoi((*it)[2]);
    // Comparing whole maps catches a missing name, an extra one and a wrong number alike. The
    // parser refuses a name used twice in a form, so no entry of expected overwrites another.
    EXPECT_EQ(written, expected);
  }
}

// The clickable texts of the main menu and the fields of the opening form sit where the
// program's click tests and writes expect them.
TEST(ToolchainScreens, MainMenuTextsSitOnTheirClickRows) {
  std::vector<Screen> screens;
  std::string error;
  for (const auto& path : SourcesIn("screens", ".screen"))
    ASSERT_TRUE(ParseScreens(path.string(), ReadText(path), screens, error)) << error;
  // These point into the vector, so they are set after the last ParseScreens call; a later
  // addition could move the screens and leave them dangling.
  const Screen* menu = nullptr;
  const Screen* hello = nullptr;
  for (const Screen& s : screens) {
    if (s.Name == "MENU") menu = &s;
    if (s.Name == "VXPHELLO") hello = &s;
  }
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(hello, nullptr);
  // CellText and CellAttr do not check their range, so the fixed rows and columns below rely on
  // the menu covering the full 80 by 25 screen.
  EXPECT_EQ(menu->Top, 1);
  EXPECT_EQ(menu->Left, 1);
  EXPECT_EQ(menu->Bottom, 25);
  EXPECT_EQ(menu->Right, 80);
  struct Entry {
    int Row;
    const char* Key;
    const char* Word;
  };
  const Entry entries[] = {{4, "1", "Read"},       {5, "2", "Program"},  {7, "3", "Channels"},
                           {8, "4", "parameters"}, {10, "5", "Load"},    {11, "6", "Save"},
                           {12, "7", "Delete"},    {14, "8", "Reports"}, {15, "M", "Misc"},
                           {16, "R", "Restart"},   {18, "Q", "Quit"}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.Row);
    // The first character that is not blank within columns 5 to 45 must be the entry's key; the
    // word may stand anywhere in that span.
    const std::string text = CellText(*menu, e.Row, 5, 45);
    const size_t key = text.find_first_not_of(' ');
    ASSERT_NE(key, std::string::npos);
    EXPECT_EQ(text.substr(key, 1), e.Key);
    EXPECT_NE(text.find(e.Word), std::string::npos) << text;
  }
  // Rows between entries hold no entry text in the click columns.
  for (int row : {6, 9, 13, 17, 19})
    EXPECT_EQ(CellText(*menu, row, 5, 45), std::string(41, ' ')) << "row " << row;
  // First and Last are both part of the button: 14 to 26 is 13 columns, with the shorter text
  // padded by blanks that are trimmed before comparing.
  struct Button {
    int First, Last;
    const char* Text;
  };
  for (const Button& b : {Button{14, 26, "F2 Help"}, Button{30, 52, "F3 Model / Port"},
                          Button{55, 67, "F9 View radio"}}) {
    SCOPED_TRACE(b.Text);
    EXPECT_EQ(TrimBlanks(CellText(*menu, 23, b.First, b.Last)), b.Text);
    // The columns just outside must be blank and, below, differ in attribute from the button's
    // edge, so a span wrong by one column at either end is noticed.
    EXPECT_EQ(CellText(*menu, 23, b.First - 1, b.First - 1), " ");
    EXPECT_EQ(CellText(*menu, 23, b.Last + 1, b.Last + 1), " ");
    // The button's colour covers exactly its span.
    EXPECT_NE(CellAttr(*menu, 23, b.First), CellAttr(*menu, 23, b.First - 1));
    EXPECT_NE(CellAttr(*menu, 23, b.Last), CellAttr(*menu, 23, b.Last + 1));
  }
  // Room for what the program writes: version, status texts, the message row.
  EXPECT_EQ(CellText(*menu, 2, 52, 57), std::string(6, ' '));
  EXPECT_EQ(CellText(*menu, 19, 52, 79), std::string(28, ' '));
  EXPECT_EQ(CellText(*menu, 20, 53, 79), std::string(27, ' '));
  EXPECT_EQ(CellText(*menu, 21, 53, 79), std::string(27, ' '));
  EXPECT_EQ(CellText(*menu, 24, 2, 79), std::string(78, ' '));

  EXPECT_NE(CellText(*hello, 2, hello->Left, hello->Right).find("Bexlan Transceiver Programmer"),
            std::string::npos);
  EXPECT_EQ(CellText(*hello, 2, 47, 52), std::string(6, ' '));
  EXPECT_LE(hello->Bottom, 21);  // rows 23 and 24 stay free, the shadow on row 22
}

TEST(ToolchainScreens, OpeningFormFieldsMatchWhatTheProgramFills) {
  const auto path = std::filesystem::path(BEX_SOURCE_DIR) / "data/forms/VXPHELLO.form";
  Form form;
  std::string error;
  ASSERT_TRUE(ParseForm(path.string(), ReadText(path), form, error)) << error;
  // An ASSERT because the loop below indexes four records. With one record for each expected field
  // there is no room for a page header.
  ASSERT_EQ(form.Records.size(), 4u);
  struct Want {
    FieldType Type;
    int Width, Protected;
  };
  const Want want[] = {{FieldType::Integer, 1, 0},
                       {FieldType::List, 13, 0},
                       {FieldType::Toggle, 1, 0},
                       {FieldType::UpperText, 4, -1}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k + 1);
    const FieldDef& d = form.Records[k].Def;
    EXPECT_EQ(d.Type, want[k].Type);
    // Both columns belong to the field, hence the + 1. This is the width on the screen; the stored
    // length is a separate member, checked for the list field below.
    EXPECT_EQ(d.LastColumn - d.FirstColumn + 1, want[k].Width);
    EXPECT_EQ(d.Protected, want[k].Protected);
    EXPECT_FALSE(form.Records[k].Help.empty());
  }
  EXPECT_EQ(form.Records[1].Def.Length, 13);
  // ChoicePair is a fixed array of 8 characters, so the length is given and does not depend on a
  // closing zero.
  EXPECT_EQ(std::string(form.Records[2].Def.ChoicePair.data(), 3), "Y/N");
  EXPECT_EQ(form.Records[0].Def.Minimum, 1);
  EXPECT_EQ(form.Records[0].Def.Maximum, 2);
}

}  // namespace
