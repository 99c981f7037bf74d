/*
 * Exercises the drawing of stored text pictures and the loading of the form that goes with one.
 * Each case describes its pictures as TestScreen records, which are packed into 16-bit words,
 * wrapped as file bytes and written to the session's share directory. The code under test reads
 * that file back, and the assertions look at the resulting screen cells, error numbers and globals
 * such as Ui, Video and FieldDefs. DisplayScreen cases write the library, load it and then show a
 * picture, in that order; ShowScreen cases only set the names in Ui and leave the loading to the
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>

#include "model/choices.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "support/headless.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

namespace {

// One screen of a crafted library: its picture rectangle and run-length cell words.
struct TestScreen {
  // Eight bytes of this reach the directory; a longer name is cut and a shorter one padded with
  // zeros.
  std::string Name;
  int DesignRows = 25;
  // One-based and inclusive on both ends, so the default 1, 1, 1, 1 is a picture of one cell.
  int Top = 1, Left = 1, Bottom = 1, Right = 1;
  // Plain cell words and marker-plus-cell pairs may be mixed, so the size here is not the number
  // of cells on the screen.
  std::vector<uint16_t> Cells;
};

// The library image in words: count, 26, five unused words, the directory, then the blocks.
std::vector<uint16_t> LibraryWords(const std::vector<TestScreen>& screens) {
  // Entry i starts at word 7 * (i + 1), right after the seven header words; with two screens the
  // first block lands at word 21.
  std::vector<uint16_t> words(7 + 7 * screens.size(), 0);
  words[0] = static_cast<uint16_t>(screens.size());
  words[1] = 26;
  for (size_t i = 0; i < screens.size(); ++i) {
    const TestScreen& s = screens[i];
    const size_t entry = 7 * (i + 1);
    // Must be taken before the block is appended: the current size is the zero-based word index
    // where the block will start, 14 for a library of one screen.
    words[entry] = static_cast<uint16_t>(words.size());
    // The length counts the two rectangle words as well as the cells.
    words[entry + 1] = static_cast<uint16_t>(2 + s.Cells.size());
    words[entry + 2] = static_cast<uint16_t>(s.DesignRows << 8);
    // Two characters go into each word, the first in the low byte: "MENU" becomes 0x454D, 0x554E,
    // 0, 0.
    for (size_t k = 0; k < 8; k += 2) {
      uint8_t lo = k < s.Name.size() ? s.Name[k] : 0;
      uint8_t hi = k + 1 < s.Name.size() ? s.Name[k + 1] : 0;
      words[entry + 3 + k / 2] = static_cast<uint16_t>(lo | (hi << 8));
    }
    // Row in the low byte, column in the high byte: row 3, column 5 is 0x0503.
    words.push_back(static_cast<uint16_t>(s.Top | (s.Left << 8)));
    words.push_back(static_cast<uint16_t>(s.Bottom | (s.Right << 8)));
    words.insert(words.end(), s.Cells.begin(), s.Cells.end());
  }
  return words;
}

// The file: 7 header bytes, the words little-endian, one trailer byte.
std::string LibraryFile(const std::vector<uint16_t>& words) {
  std::string bytes = "\xFD\x00\x00\x00\x00\x00\x00";
  // A string built from a literal stops at its first zero byte, so only 0xFD has arrived so far;
  // the resize supplies the six zeros.
  bytes.resize(7);
  for (uint16_t w : words) {
    bytes.push_back(static_cast<char>(w & 0xFF));
    bytes.push_back(static_cast<char>(w >> 8));
  }
  bytes.push_back('\x1A');
  return bytes;
}

// The cast to uint8_t keeps a character above 0x7F from being sign-extended over the attribute
// byte. CellWord('a', 7) is 0x0761.
uint16_t CellWord(char ch, uint8_t attr) {
  return static_cast<uint16_t>(uint8_t(ch) | (attr << 8));
}
// A low byte of 7 announces a run and the high byte holds the repeats less one, so RunMarker(255)
// covers 256 cells. A picture cell showing character 7 therefore cannot be stored plainly and
// needs a run of one.
uint16_t RunMarker(int count) {
  return static_cast<uint16_t>(7 | (count << 8));
}

// A filled rectangle of one cell, coded as runs.
TestScreen Filled(const std::string& name, int top, int left, int bottom, int right, char ch,
                  uint8_t attr) {
  TestScreen s{name, 25, top, left, bottom, right, {}};
  int cells = (bottom - top + 1) * (right - left + 1);
  while (cells > 0) {
    // The count less one has to fit a byte, hence 256 at most. A full 25 by 80 picture has 2000
    // cells: seven runs of 256 and one of 208.
    int n = std::min(cells, 256);
    s.Cells.push_back(RunMarker(n - 1));
    s.Cells.push_back(CellWord(ch, attr));
    cells -= n;
  }
  return s;
}

// Each case in a fresh session whose share folder holds only the library and forms the case
// writes, with a choice list of numbered messages.
class ScreenDisplayTest : public HeadlessSession {
 protected:
  std::filesystem::path Dir;
  void SetUp() override {
    HeadlessSession::SetUp();
    Dir = OwnShareDirectory();
    Ui.ScreenLibraryName = "UIATEST.QSL";
    // Numbered texts let Stops() tell by their wording which entries of the list were shown.
    std::string choices;
    for (int k = 1; k <= 88; ++k) choices += "message " + std::to_string(k) + "\r\n";
    LoadChoiceListFrom(choices + "XXX\r\n");
  }
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the carriage returns and the trailer byte as given, and the temporary
    // stream closes at the end of the statement, so the file is complete before anything reads it.
    std::ofstream(Dir / name, std::ios::binary) << bytes;
  }
  void Library(const std::vector<TestScreen>& screens) {
    Write("UIATEST.QSL", LibraryFile(LibraryWords(screens)));
  }
  // Runs the code and reports whether it ended the program with the missing-files stop.
  template <typename F>
  bool Stops(F f) {
    try {
      f();
    } catch (const ProgramEnd& end) {
      // Searching backwards from position 0 is a test for a prefix, so whatever follows the
      // message on the row is ignored.
      return ScreenRowText(10).rfind("message 85", 0) == 0 &&
             ScreenRowText(12).rfind("message 86", 0) == 0 &&
             ScreenRowText(14).rfind("message 87", 0) == 0 && end.ExitCode != 0;
    }
    // Reached when the code returned normally; exceptions other than ProgramEnd pass through and
    // fail the test.
    return false;
  }
  // Takes its arguments by value because DisplayScreen writes to the name and the option; a case
  // that wants those results calls DisplayScreen itself.
  int Show(std::string name, int mode = 0, int option = 0) {
    // Starts at a value no case expects, so a 0 must have been set by the call.
    int error = -1;
    DisplayScreen(name, mode, option, error);
    return error;
  }
};

TEST_F(ScreenDisplayTest, RefusedLibrariesStopTheProgram) {
  std::vector<uint16_t> wrongMark = LibraryWords({Filled("MENU", 1, 1, 2, 2, 'a', 7)});
  wrongMark[1] = 25;
  std::vector<uint16_t> damaged = LibraryWords({Filled("MENU", 1, 1, 2, 2, 'a', 7)});
  // Forty entries would need 7 + 280 words, and this image has 18.
  damaged[0] = 40;  // a directory running past the image
  std::vector<uint16_t> outside = LibraryWords({Filled("MENU", 1, 1, 2, 2, 'a', 7)});
  // Word 7 is the first word of the first entry, the start of its block.
  outside[7] = 60000;  // the block lies outside the image
  // The 240 cells fit a single run, so the block ends with one marker and one cell word, and
  // dropping the last word leaves the marker alone.
  std::vector<uint16_t> shortCells = LibraryWords({Filled("MENU", 1, 1, 3, 80, 'a', 7)});
  shortCells.resize(shortCells.size() - 1);  // the last run's cell is missing
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
  } cases[] = {
      {"missing file", ""},
      {"word 1 is 25", LibraryFile(wrongMark)},
      {"nine bytes", std::string(9, '\0')},
      {"directory past the image", LibraryFile(damaged)},
      {"block outside the image", LibraryFile(outside)},
      {"cells running past the image", LibraryFile(shortCells)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a file that does not exist is no error, so this also works for the first case.
    std::filesystem::remove(Dir / "UIATEST.QSL");
    if (!c.bytes.empty()) Write("UIATEST.QSL", c.bytes);
    // Each case starts with no library recorded as loaded, whatever the case before it left
    // behind.
    LoadedLibraryName.clear();
    Ui.CurrentScreenName = "MENU";
    EXPECT_TRUE(Stops([] { ShowScreen(); }));
  }
}

TEST_F(ScreenDisplayTest, LibraryNameWithoutExtensionGetsQsl) {
  Library({Filled("MENU", 1, 1, 1, 1, 'a', 7)});
  Ui.ScreenLibraryName = "UIATEST";
  LoadScreenLibrary();
  // The name is recorded as it was asked for, without the added extension.
  EXPECT_EQ(LoadedLibraryName, "UIATEST");
  EXPECT_EQ(FindScreen("MENU"), 1);
}

// The result is the one-based place in the directory, with 0 for no match.
TEST_F(ScreenDisplayTest, FindScreenByName) {
  Library({Filled("MENU", 1, 1, 1, 1, 'a', 7), Filled("CHANNELX", 1, 1, 1, 1, 'b', 7),
           Filled("MISCMENU", 1, 1, 1, 1, 'c', 7)});
  LoadScreenLibrary();
  struct Case {
    const char* name;
    std::string asked;
    int entry;
  } cases[] = {
      {"exact", "MENU", 1},
      {"nine characters: only eight count", "CHANNELXY", 2},
      {"trailing blank against padding", "MENU ", 1},
      {"prefix only", "MEN", 0},
      {"unknown", "PARAMS1", 0},
      {"eight characters", "MISCMENU", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindScreen(c.asked), c.entry);
  }
  std::string name = "  miscmenu ";
  EXPECT_EQ(Show(name), 0);
  EXPECT_EQ(GetCell(1, 1).Ch, 'c');
  name = "  miscmenu ";
  int option = 0, error = 0;
  DisplayScreen(name, 0, option, error);
  EXPECT_EQ(name, "MISCMENU");  // the caller's name comes back trimmed and upper-cased
  EXPECT_EQ(option >> 8, 25);   // the entry's third word, design rows in the high byte
}

TEST_F(ScreenDisplayTest, RunOf256CellsContinuesAcrossRows) {
  TestScreen s{"RUNS", 25, 1, 1, 4, 80, {}};
  // The 256 cells of the first run fill three rows and 16 columns of the fourth (3 * 80 + 16). The
  // run of one then takes column 17, and 63 plain words fill the rest.
  s.Cells = {RunMarker(255), CellWord('R', 0x1E), RunMarker(0), CellWord('\x07', 0x1E)};
  for (int k = 0; k < 4 * 80 - 257; ++k) s.Cells.push_back(CellWord('.', 0x07));
  Library({s});
  LoadScreenLibrary();
  ASSERT_EQ(Show("RUNS"), 0);
  EXPECT_EQ(ScreenRowText(1), std::string(80, 'R'));
  EXPECT_EQ(ScreenRowText(3), std::string(80, 'R'));
  EXPECT_EQ(ScreenRowText(4).substr(0, 18), std::string(16, 'R') + "\x07.");
  EXPECT_EQ(GetCell(4, 16).Attr, 0x1E);
  EXPECT_EQ(GetCell(4, 17).Ch, 7);  // the character 7 itself, coded as a run of one
}

TEST_F(ScreenDisplayTest, DisplayModesChangeAttributes) {
  struct Case {
    const char* name;
    int mode;
    // Blink (0x80) and intensity (0x08) can outlive the change of colours: in mode 1, 0x9E keeps
    // 0x88 and gains 0x07, giving 0x8F.
    uint8_t stored, shown;
  } cases[] = {
      {"mode 0 as stored", 0, 0x1E, 0x1E},
      {"mode 1 white on black, blink and intensity kept", 1, 0x9E, 0x8F},
      {"mode 2 black on white", 2, 0x1E, 0x78},
      {"mode 3 black on cyan becomes black on white", 3, 0x30, 0x70},
      {"mode 3 yellow on blue becomes bright white on black", 3, 0x1E, 0x0F},
      {"mode 4 white text becomes white on black", 4, 0x17, 0x07},
      {"mode 4 other text becomes black on white", 4, 0x1A, 0x78},
      {"unknown mode as stored", 9, 0x1E, 0x1E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library({Filled("M", 2, 2, 3, 5, 'x', c.stored)});
    LoadScreenLibrary();
    ASSERT_EQ(Show("M", c.mode), 0);
    EXPECT_EQ(GetCell(2, 2).Attr, c.shown);
    EXPECT_EQ(GetCell(3, 5).Attr, c.shown);
  }
}

TEST_F(ScreenDisplayTest, Shadows) {
  struct Case {
    const char* name;
    int top, left, bottom, right, option;
    bool rightShadow, bottomShadow;
  } cases[] = {
      {"small screen gets both", 3, 5, 10, 40, 0, true, true},
      {"full width gets no right shadow", 3, 1, 10, 80, 0, false, true},
      {"bottom on the last row gets no bottom shadow", 3, 5, 25, 40, 0, true, false},
      {"option -2 suppresses the shadow", 3, 5, 10, 40, -2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library({Filled("S", c.top, c.left, c.bottom, c.right, 'x', 0x1F)});
    LoadScreenLibrary();
    ASSERT_EQ(Show("S", 0, c.option), 0);
    // Two columns to the right of the picture are inspected, so it has to end at column 78 or
    // before.
    if (c.right < 79) {
      EXPECT_EQ(GetCell(c.top + 1, c.right + 1).Attr == 0x08, c.rightShadow);
      EXPECT_EQ(GetCell(c.top + 1, c.right + 2).Attr == 0x08, c.rightShadow);
      // The cases share one screen, so this needs each picture to start from a blank one: the
      // full-width case puts 0x1F at row 3, column 41, where the next case expects 0x07.
      EXPECT_EQ(GetCell(c.top, c.right + 1).Attr, 0x07);  // the shadow starts one row down
    }
    if (c.bottom < 25) {
      EXPECT_EQ(GetCell(c.bottom + 1, c.left + 2).Attr == 0x08, c.bottomShadow);
      EXPECT_EQ(GetCell(c.bottom + 1, c.left + 1).Attr, 0x07);
    }
    EXPECT_EQ(GetCell(c.top, c.left).Attr, 0x1F);  // the picture keeps its colours
  }
}

// Both pictures have 50 design rows, so the different results on type 5 come from their bottom
// rows: 44 does not fit its 43 rows, 43 just does.
TEST_F(ScreenDisplayTest, DesignRowsAgainstTheMonitorClass) {
  TestScreen tall = Filled("TALL", 1, 1, 44, 10, 'x', 7);
  tall.DesignRows = 50;
  TestScreen fits = Filled("FITS", 1, 1, 43, 10, 'x', 7);
  fits.DesignRows = 50;
  Library({tall, fits});
  LoadScreenLibrary();
  Ui.MonitorType = 5;
  EXPECT_EQ(Show("TALL"), 2);
  EXPECT_EQ(Show("FITS"), 0);
  EXPECT_EQ(Video.Rows, 43);
  Ui.MonitorType = 7;
  EXPECT_EQ(Show("TALL"), 0);
  EXPECT_EQ(Video.Rows, 50);
  Ui.MonitorType = 3;
  EXPECT_EQ(Show("FITS"), 2);
}

TEST_F(ScreenDisplayTest, ShowScreenTooDeepForTheMonitorEndsTheProgram) {
  TestScreen tall = Filled("TALL", 1, 1, 30, 10, 'x', 7);
  tall.DesignRows = 43;
  Library({tall});
  Ui.MonitorType = 1;
  Ui.CurrentScreenName = "tall";
  // The message is looked for on row 1, so the cursor is put there first.
  Video.CursorRow = 1;
  bool ended = false;
  try {
    ShowScreen();
  } catch (const ProgramEnd&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(ScreenRowText(1).substr(0, 41), "TALL cannot be displayed on this monitor.");
}

// Builds 64-byte records: a header whose Position carries the number of fields, then one record
// per field. Two fields make 192 bytes.
std::string FormFile(const std::vector<FieldDef>& fields) {
  std::string bytes;
  FieldDef header;
  header.Position = static_cast<int16_t>(fields.size());
  unsigned char record[64];
  EncodeFieldDef(header, record);
  bytes.append(reinterpret_cast<char*>(record), 64);
  for (const FieldDef& f : fields) {
    EncodeFieldDef(f, record);
    bytes.append(reinterpret_cast<char*>(record), 64);
  }
  return bytes;
}

TEST_F(ScreenDisplayTest, ShowScreenLoadsTheFormOfTheSameName) {
  Library({Filled("MENU", 1, 1, 25, 80, ' ', 0x17)});
  FieldDef a;
  a.Row = 5, a.FirstColumn = 10, a.LastColumn = 14, a.Length = 5, a.Type = FieldType::Text;
  FieldDef b = a;
  b.Row = 6, b.Length = 3;
  // The letter H opens the help text, which has one line per field in field order.
  Write("MENU.Frm", FormFile({a, b}) + "H" + "help one\r\nhelp two\r\n");
  Ui.CurrentScreenName = "menu";
  ShowScreen();
  EXPECT_EQ(Ui.CurrentScreenName, "MENU");
  // Asserted, not just expected, because the lines below index up to 2. Fields count from 1, and
  // slot 0 is extra.
  ASSERT_EQ(FieldDefs.size(), 3u);
  EXPECT_EQ(FormValues.Value.size(), 3u);
  // The second field starts after the five characters of the first, 1 + 5 = 6.
  EXPECT_EQ(FieldDefs[2].Position, 6);
  EXPECT_EQ(FieldDefs[0].Row, 8);
  EXPECT_EQ(FormValues.Help[2], "help two");
}

TEST_F(ScreenDisplayTest, ShowScreenWithoutItsFormStops) {
  Library({Filled("MENU", 1, 1, 25, 80, ' ', 0x17)});
  Ui.CurrentScreenName = "MENU";
  EXPECT_TRUE(Stops([] { ShowScreen(); }));
  Write("MENU.Frm", FormFile({}));  // no fields
  EXPECT_TRUE(Stops([] { ShowScreen(); }));
  // Two fields need 192 bytes; cutting at 100 ends the file inside the first field's record.
  std::string truncated = FormFile({FieldDef{}, FieldDef{}}).substr(0, 100);
  Write("MENU.Frm", truncated);
  EXPECT_TRUE(Stops([] { ShowScreen(); }));
}

TEST_F(ScreenDisplayTest, OpeningScreenPreparesItsForm) {
  std::string choices;
  for (int k = 1; k <= 88; ++k)
    choices += (k == 18 ? "Portable" : "message " + std::to_string(k)) + "\r\n";
  LoadChoiceListFrom(
      choices +
      "HelloScr\r\n2\r\n0\r\nf\r\nnone\r\nx\r\nf\r\nModel One Long Name\r\nx\r\nf\r\n"
      "Model Two\r\ny\r\nXXX\r\n");
  Library({Filled("VXPHELLO", 1, 1, 25, 80, ' ', 0x17)});
  FieldDef f;
  f.Row = 5, f.FirstColumn = 10, f.LastColumn = 14, f.Length = 5, f.Type = FieldType::Text;
  Write("VXPHELLO.Frm", FormFile({f, f, f}));
  Program = ProgramState{};
  Program.ModelNumber = 1;
  Program.CommPort = "2";
  Program.VersionText = "V1.0";
  // This field number and the edit action below differ from the expected results, so the call has
  // to change both.
  FormState.CurrentField = 1;
  EditAction = EditActionCode::Started;
  ShowOpeningScreen();
  EXPECT_EQ(Ui.CurrentScreenName, "VXPHELLO");
  EXPECT_EQ(FormState.CurrentField, 3);
  EXPECT_EQ(EditAction, EditActionCode::StartAfresh);
  // substr counts from 0 and GetCell from 1, so both lines look at column 47.
  EXPECT_EQ(ScreenRowText(2).substr(46, 4), "V1.0");
  EXPECT_EQ(GetCell(2, 47).Attr, 0x17);
  // The model's name is cut to 13 characters.
  EXPECT_EQ(Program.ModelName, "Model One Lon");
  EXPECT_EQ(FormValues.Value[1], "2");
  EXPECT_EQ(FormValues.Value[2], "Portable");
  EXPECT_EQ(FormValues.Value[3], "");
}

}  // namespace
