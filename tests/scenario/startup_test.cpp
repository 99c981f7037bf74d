// Start-up of the whole program: the command line, the display set-up, the text viewer, the
// first-run help, the opening form and the end of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/config.h"
#include "core/program_main.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/model_state.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "scenario/core_session.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The command line.

struct CommandLineCase {
  // Becomes the last part of the test's name through the lambda at the end of the table, so it
  // must be unique and hold just letters, digits or underscores.
  const char* Name;
  std::vector<std::string> Args;
  // The expected result of the parse. When it is false the fields below are not compared, and the
  // table fills them with empty or zero values.
  bool Ok;
  std::string Tail;
  bool Simulate;
  // 0 stands for no model given, so a case with Simulate true and Model 0 is a simulation without
  // a model of its own.
  int Model;
  std::string Com1;
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, ParsesOptionsAndTail) {
  const CommandLineCase& c = GetParam();
  CommandLine line;
  std::string error;
  ASSERT_EQ(ParseCommandLine(c.Args, line, error), c.Ok) << error;
  // A refused command line must leave a text in error. What the parser had already put into line
  // by then is not checked.
  if (!c.Ok) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(line.CommandTail, c.Tail);
  EXPECT_EQ(line.Simulate, c.Simulate);
  EXPECT_EQ(line.SimulateModel, c.Model);
  EXPECT_EQ(line.Com1Path, c.Com1);
}

// The separate word and the "=" form treat a bad model differently. After "--simulate" the word
// "30" is no model, so it goes to the tail and simulation stays on with model 0. In "--simulate=0"
// the value belongs to the option, so the whole line is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"LowerCaseSwitchIsUpperCased", {"/b"}, true, "/B", false, 0, ""},
        CommandLineCase{
            "WordsJoinedByBlanks", {"/x", "abc", "/b"}, true, "/X ABC /B", false, 0, ""},
        CommandLineCase{"LeadingBlanksRemoved", {"  /b"}, true, "/B", false, 0, ""},
        CommandLineCase{"OnlyLettersAToZUpperCased", {"\xe9z9"}, true, "\xe9Z9", false, 0, ""},
        CommandLineCase{
            "SimulateTakesAModel", {"--simulate", "17", "/b"}, true, "/B", true, 17, ""},
        CommandLineCase{"SimulateWithoutModel", {"--simulate", "/b"}, true, "/B", true, 0, ""},
        CommandLineCase{"SimulateNextWordNotAModel", {"--simulate", "30"}, true, "30", true, 0, ""},
        CommandLineCase{"SimulateWithEquals", {"--simulate=22"}, true, "", true, 22, ""},
        CommandLineCase{"SimulateEqualsBadModel", {"--simulate=0"}, false, "", false, 0, ""},
        CommandLineCase{
            "PortPath", {"--com1", "/dev/ttyUSB0", "x"}, true, "X", false, 0, "/dev/ttyUSB0"},
        CommandLineCase{
            "PortPathWithEquals", {"--com1=/dev/ttyACM0"}, true, "", false, 0, "/dev/ttyACM0"},
        CommandLineCase{"PortPathMissing", {"--com1"}, false, "", false, 0, ""},
        CommandLineCase{"UnknownOption", {"--colour"}, false, "", false, 0, ""},
        CommandLineCase{"ValueOnFlagRefused", {"--no-bell=1"}, false, "", false, 0, ""},
        CommandLineCase{"DoubleDashEndsOptions", {"--", "--help"}, true, "--HELP", false, 0, ""},
        CommandLineCase{"SingleDashWordIsTail", {"-b"}, true, "-B", false, 0, ""}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(CommandLine, FlagsAreSeen) {
  CommandLine line;
  std::string error;
  // The options that take a value are mixed with plain flags, so a parser that took one word too
  // many or too few after "--share" or "--com2" would lose a neighbour.
  ASSERT_TRUE(ParseCommandLine({"--help", "--version", "--no-bell", "--list-ports", "--share",
                                "/opt/b", "--com2", "/dev/ttyS5"},
                               line, error));
  EXPECT_TRUE(line.Help);
  EXPECT_TRUE(line.Version);
  EXPECT_TRUE(line.NoBell);
  EXPECT_TRUE(line.ListPorts);
  EXPECT_EQ(line.ShareDirectory, "/opt/b");
  EXPECT_EQ(line.Com2Path, "/dev/ttyS5");
  // The letter's case matters: "-h" must set Help and leave Version alone, "-V" the reverse. Each
  // form gets a fresh CommandLine, so a flag left by the first cannot hide a failure of the
  // second.
  for (const char* shortForm : {"-h", "-V"}) {
    CommandLine shortLine;
    ASSERT_TRUE(ParseCommandLine({shortForm}, shortLine, error)) << shortForm;
    EXPECT_EQ(shortLine.Help, shortForm[1] == 'h') << shortForm;
    EXPECT_EQ(shortLine.Version, shortForm[1] == 'V') << shortForm;
    EXPECT_TRUE(shortLine.CommandTail.empty()) << shortForm;
  }
  // After "--" they are command tail text like any other.
  CommandLine ended;
  ASSERT_TRUE(ParseCommandLine({"--", "-h"}, ended, error));
  EXPECT_FALSE(ended.Help);
}

// ---------------------------------------------------------------------------------------------
// Display class, colours and display mode.

struct DisplayCase {
  const char* Name;
  const char* Tail;
  // Chooses which colour table, display mode (3 or 0) and Video flag the test expects.
  bool Monochrome;
};

class DisplayTable : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTable, SchemeAndModeFollowTheTail) {
  const DisplayCase& c = GetParam();
  // These are globals shared by the whole test program. Resetting them makes the result depend on
  // the tail alone and not on the case that ran before.
  Program = ProgramState{};
  Ui = UiState{};
  Video = TextScreen{};
  Program.CommandTail = c.Tail;
  SetUpDisplay();
  EXPECT_EQ(Ui.MonitorType, 7);
  // The two schemes share their first and last entries, 7 and 12; the seven between them all
  // differ, so a scheme that was set in part shows up in the comparison.
  const std::array<int, 9> colour{7, 0x30, 0x31, 0x30, 0x34, 0x1F, 0x40, 0x1E, 12};
  const std::array<int, 9> mono{7, 0x70, 0x70, 0x70, 0x70, 0x0F, 0x50, 0x07, 12};
  EXPECT_EQ(Ui.ColourScheme, c.Monochrome ? mono : colour);
  EXPECT_EQ(Ui.DisplayMode, c.Monochrome ? 3 : 0);
  EXPECT_EQ(Video.Monochrome, c.Monochrome);
}

// The switch counts wherever "/B" stands in the tail, even inside a word as in "X/BY". A change to
// matching whole words would break that case.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayTable,
                         ::testing::Values(DisplayCase{"NoTail", "", false},
                                           DisplayCase{"SwitchAlone", "/B", true},
                                           DisplayCase{"SwitchAfterOthers", "QZX /X /B", true},
                                           DisplayCase{"SwitchInsideAWord", "X/BY", true},
                                           DisplayCase{"OtherSwitch", "/C", false}),
                         [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// Whole-program runs.

class Startup : public core_session::Session {
 protected:
  void WriteConfigurationFor(int model) { Configure(model); }
  // Binary mode keeps the line ends exactly as the test gives them, so "\r\n" and "\n" files stay
  // different on every platform.
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
};

// The first run gets no keys and stops with -1 while the help waits on its first page. The second
// leaves the help with Q, confirms the opening form with Y and ends the program from the menu with
// *, which gives 0.
TEST_F(Startup, FirstRunShowsTheHelpAndRecordsThatItWasShown) {
  EXPECT_EQ(Run(), -1);
  EXPECT_NE(RowText(24).find("Page  1"), std::string::npos) << RowText(24);
  Keys("QY*");
  EXPECT_EQ(Run(), 0);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ConfigurationFileName, bytes));
  // Set to true first, so the false checked below can come just from the bytes of the file.
  Program.ShowHelpAtStart = true;
  ParseConfiguration(bytes);
  EXPECT_FALSE(Program.ShowHelpAtStart);
}

TEST_F(Startup, LaterRunGoesStraightToTheOpeningForm) {
  WriteConfigurationFor(1);
  // Answers the confirmation, where the cursor starts. With no further key the run stops at the
  // menu, whose rows are then checked. RowText counts rows from 1, while substr counts columns
  // from 0.
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Ui.CurrentScreenName, "MENU");
  EXPECT_EQ(RowText(19).substr(51, 15), "Current Model: ");
  EXPECT_EQ(RowText(20).substr(52, 21), "Default File: DEFLT01");
  EXPECT_EQ(RowText(21).substr(52, 20), "Adaptor Type: Mobile");
}

TEST_F(Startup, OpeningFormShowsVersionAndDetectEntry) {
  WriteConfigurationFor(17);
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(Ui.CurrentScreenName, "VXPHELLO");
  ASSERT_GE(FormValues.Value.size(), 4u);
  EXPECT_EQ(RowText(2).substr(46, Program.VersionText.size()), Program.VersionText);
  // Values are indexed by field number: 1 the port, 2 the model, 3 the confirmation. The model
  // field offers detection although model 17 is configured; the configured name is kept in
  // Program.ModelName, cut to 13 characters.
  EXPECT_EQ(FormValues.Value[2].substr(0, 4), "DETE");
  EXPECT_EQ(FormState.CurrentField, 3);
  EXPECT_EQ(Program.ModelName, std::string(SectionItem("RadioModels", 17)).substr(0, 13));
}

TEST_F(Startup, DetectKeepsTheConfiguredModelAndItsMappings) {
  WriteConfigurationFor(17);
  // The model field is left on its detect entry. Confirming that must not replace the configured
  // 17, and the family, adaptor and system type must still be worked out from it.
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Program.ModelNumber, 17);
  EXPECT_EQ(Program.Family, 2);
  EXPECT_TRUE(Program.PortableAdaptor);
  EXPECT_EQ(Program.SystemType, 0);
  EXPECT_EQ(RowText(21).substr(52, 22), "Adaptor Type: Portable");
}

TEST_F(Startup, ModelPickedFromTheListIsTakenAndWritten) {
  WriteConfigurationFor(1);
  // From the confirmation back to the model field, open its list (which starts on the detect
  // entry after the 29 models), go up to the 17th entry and take it.
  Key(Key::ShiftTab);
  Key(Key::Enter);
  // The detect entry is the 30th, so 13 steps up give 30 - 13 = 17. Adding a model to the list
  // changes this count, here and in the test that reaches the field with Up.
  for (int i = 0; i < 13; ++i) Key(Key::Up);
  Key(Key::Enter);
  // Taking the entry moves the cursor on to the confirmation, so Y answers it without another Tab.
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Program.ModelNumber, 17);
  EXPECT_EQ(Program.Family, 2);
  EXPECT_TRUE(Program.PortableAdaptor);
  EXPECT_EQ(Program.ModelName, SectionItem("RadioModels", 17).substr(0, 13));
  EXPECT_EQ(RowText(20).substr(52, 21), "Default File: DEFLT17");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ConfigurationFileName, bytes));
  // Cleared so that the 17 below must have been read back from the file and is not left over from
  // the run.
  Program.ModelNumber = 0;
  ParseConfiguration(bytes);
  EXPECT_EQ(Program.ModelNumber, 17);
}

// At user level 3 the programmer identification is the last field of the opening form: Tab,
// Enter and the digit that fills it go on round to the first field (the port), as every other
// field goes on to the next one.
TEST_F(Startup, TheIdentificationAtLevelThreeGoesOnRoundToThePort) {
  const struct {
    const char* Name;
    // The four digits fill the field, which moves the cursor on with no Tab or Enter; the last
    // case leaves it part filled.
    std::vector<int> Leave;  // typed on the identification
  } cases[] = {
      {"Tab", {Key::Tab}},
      {"Enter", {Key::Enter}},
      {"the digit that fills it", {'4', '7', '1', '1'}},
      {"Enter after a digit", {'4', Key::Enter}},
  };
  WriteConfigurationFor(1);
  // The run reaches user level 3 because the command tail matches this code. Below that level the
  // identification cannot be entered and the Tab in the loop would lead elsewhere.
  Program.Site.LevelThreeCode = "WKV";
  Program.CommandTail = "WKV";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Key(Key::Tab);  // from the confirmation to the identification
    for (int key : c.Leave) Key(key);
    Keys("2");  // typed on the port, which it fills: the cursor goes on to the model
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(Ui.CurrentScreenName, "VXPHELLO");
    // The 2 shows up as the port just when the cursor really went round to field 1. The current
    // field is then 2, since one digit fills the port.
    EXPECT_EQ(ChoiceNumber(FormValues.Value[1]), 2);
    EXPECT_EQ(FormState.CurrentField, 2);
  }
}

// The programmer identification below the model is out of reach below user level 3, so Up
// from the confirmation must land on the model, not stay stuck on the confirmation.
TEST_F(Startup, UpFromTheConfirmationReachesTheModel) {
  WriteConfigurationFor(1);
  // The same path as picking a model from the list, but entered with Up in place of Shift-Tab.
  // Were the cursor to stay on the confirmation, the keys after it would not pick model 17.
  Key(Key::Up);
  Key(Key::Enter);
  for (int i = 0; i < 13; ++i) Key(Key::Up);
  Key(Key::Enter);
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Program.ModelNumber, 17);
}

TEST_F(Startup, FamilyOneClearsTheChannelAreaOfBothImages) {
  WriteConfigurationFor(14);
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Program.Family, 1);
  EXPECT_FALSE(Program.PortableAdaptor);
  EXPECT_EQ(Program.SystemType, 1);
  // Sample addresses from the channel area. Both the received and the working column are checked,
  // since clearing one of them would leave old channel data in the other.
  for (int address : {0x55, 0x80, 0xEE}) {
    EXPECT_EQ(ImageStore[address][ReceivedImage], "FF") << address;
    EXPECT_EQ(ImageStore[address][WorkingImage], "FF") << address;
  }
}

TEST_F(Startup, AnsweringNoEndsTheProgram) {
  WriteConfigurationFor(1);
  Keys("N");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(RowText(10).substr(0, 30), "Program ended by user request.");
}

TEST_F(Startup, AnEmptyPortIsPutBackWhenTheFieldIsLeft) {
  WriteConfigurationFor(1);
  // Two steps back from the confirmation, field 3 to 2 to 1, reach the port. Del empties it and
  // Tab leaves it, which is when the value 1 must come back.
  Key(Key::ShiftTab);
  Key(Key::ShiftTab);
  Key(Key::Del);
  Key(Key::Tab);
  EXPECT_EQ(Run(), -1);
  EXPECT_NE(FormState.CurrentField, 1);
  ASSERT_GE(FormValues.Value.size(), 2u);
  EXPECT_EQ(ChoiceNumber(FormValues.Value[1]), 1);
}

TEST_F(Startup, UnreadableDefaultFileEndsTheProgramWithItsMessages) {
  WriteConfigurationFor(1);
  // Model 1 loads DEFLT01.EEP, so this file is the one the run tries to read after the
  // confirmation.
  WriteFile("DEFLT01.EEP", "not a radio data file\r\n");
  // The load says what is wrong with the file first.
  Keys("Y ");
  EXPECT_EQ(Run(), -1);
  EXPECT_NE(RowText(23).find(Choice(36)), std::string::npos) << RowText(23);
  EXPECT_NE(RowText(24).find(Choice(17)), std::string::npos) << RowText(24);
  // The same run again with one key more: the blank passes the first message and x the second,
  // after which the program ends with 1 and the message is still on the screen.
  Keys("Y x");
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(ScreenHas(Choice(36)));
}

// Supplied files that are missing end the program with a message that says so, before any
// screen is shown.
TEST_F(Startup, MissingSuppliedFilesEndTheProgramWithAMessage) {
  struct Case {
    const char* Name;
    std::vector<std::string> Files;  // copied into the share folder
    // Empty means that the text of Choice(85) is expected instead. That works just when the choice
    // list itself was supplied; without it the message has to name the file in fixed words.
    std::string Expected;            // on row 10
  };
  const std::vector<Case> cases = {
      {"NoChoiceList", {}, "choices.dat"},
      {"NoScreenLibrary", {"choices.dat", "KVQVERS.DAT"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The closing slash is needed because file names are appended to this text directly.
    const std::string share = std::string("share-") + c.Name + "/";
    std::filesystem::create_directory(share);
    for (const std::string& file : c.Files)
      std::filesystem::copy_file(std::string(BEX_SHARE_DIR) + "/" + file, share + file);
    SetShareDirectory(share);
    Program = ProgramState{};
    // The loaded library is kept in globals that outlive a run. If they were not emptied, a
    // library loaded earlier could stand in for the missing one and the case would not test
    // anything.
    LoadedLibraryName.clear();
    ScreenLibrary.clear();
    EXPECT_EQ(Run(), 1);
    if (c.Expected.empty()) {
      EXPECT_EQ(RowText(10).substr(0, Choice(85).size()), Choice(85));
    } else {
      EXPECT_NE(RowText(10).find(c.Expected), std::string::npos) << RowText(10);
    }
  }
}

// A supplied file that is there but damaged, or lacks what the program asks of it, is the
// same stop, with the file named: the run never reaches a screen that shows empty prompts.
TEST_F(Startup, DamagedSuppliedFilesEndTheProgramNamingTheFile) {
  std::string choices;
  ASSERT_TRUE(ReadWholeFile(std::string(BEX_SHARE_DIR) + "/choices.dat", choices));
  std::string library;
  ASSERT_TRUE(ReadWholeFile(std::string(BEX_SHARE_DIR) + "/VXPROG.QSL", library));
  // The library's directory entry of the main menu, renamed.
  std::string noMenu = library;
  const size_t menu = noMenu.find(std::string("MENU\0", 5));
  ASSERT_NE(menu, std::string::npos);
  noMenu[menu + 3] = 'X';
  struct Case {
    const char* Name;
    std::string File;      // replaced in the share folder ("" none)
    std::string Contents;  // its damaged contents
    std::string Removed;   // a file left out of the share folder
    std::string Expected;  // on the screen
  };
  const std::vector<Case> cases = {
      {"EmptyChoiceList", "choices.dat", "", "", "choices.dat is damaged: it holds no items"},
      {"TruncatedChoiceList", "choices.dat", choices.substr(0, choices.size() / 3), "",
       "choices.dat is damaged:"},
      {"ChoiceListWithNulBytes", "choices.dat",
       choices.substr(0, choices.find("\nEnd the") + 1) + std::string(28, '\0') +
           choices.substr(choices.find("\nEnd the") + 29),
       "", "choices.dat is damaged: item 2 holds control bytes"},
      {"ChoiceListWithAHugeLine", "choices.dat",
       choices.substr(0, choices.find("\nEnd the") + 1) + std::string(200000, 'A') + "\r\n" +
           choices.substr(choices.find("\nEnd the") + 1),
       "", "choices.dat is damaged: item 2 is 200000 characters long"},
      {"LibraryWithoutTheMenu", "VXPROG.QSL", noMenu, "", "VXPROG.QSL has no usable screen MENU"},
      {"MenuFormMissing", "", "", "MENU.Frm", "The form MENU.Frm is missing"},
      // Text files of one long line, whose first bytes read as a large field count.
      {"MenuFormOneLongLine", "MENU.Frm", std::string(1100000, 'A') + "\r\n", "",
       "The form MENU.Frm is damaged"},
      {"OpeningFormOneLongLine", "VXPHELLO.Frm", std::string(600000, ' ') + "x\r\n", "",
       "The form VXPHELLO.Frm is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string share = std::string("damaged-") + c.Name + "/";
    std::filesystem::create_directory(share);
    for (const auto& entry : std::filesystem::directory_iterator(BEX_SHARE_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name != c.Removed) std::filesystem::copy_file(entry.path(), share + name);
    }
    std::string error;
    if (!c.File.empty()) {
      ASSERT_TRUE(WriteFileAtomically(share + c.File, c.Contents, error)) << error;
    }
    SetShareDirectory(share);
    Program = ProgramState{};
    LoadedLibraryName.clear();
    ScreenLibrary.clear();
    WriteConfigurationFor(1);
    Keys("Y");
    EXPECT_EQ(Run(), 1);
    // The message may run on over the next row.
    std::string shown;
    for (int row = 10; row <= 17; ++row) shown += RowText(row) + " ";
    std::string squeezed;
    for (char ch : shown)
      if (ch != ' ' || (squeezed.size() > 0 && squeezed.back() != ' ')) squeezed += ch;
    EXPECT_NE(squeezed.find(c.Expected), std::string::npos) << squeezed;
  }
}

TEST_F(Startup, QuitLeavesOnlyTheClosingLines) {
  WriteConfigurationFor(1);
  Keys("Y*");
  EXPECT_EQ(Run(), 0);
  for (int row = 1; row <= 25; ++row) {
    std::string text = RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and compares equal to "".
    text.erase(text.find_last_not_of(' ') + 1);
    if (row == 10)
      EXPECT_EQ(text, "Program ended by user request.");
    else if (row == 12)
      EXPECT_EQ(text, "Thanks for using Bexlan products.");
    else
      EXPECT_EQ(text, "") << "row " << row;
  }
  EXPECT_EQ(Video.CursorRow, 20);
  EXPECT_EQ(Video.CursorColumn, 1);
}

// ---------------------------------------------------------------------------------------------
// The text viewer on small files.

class TextViewer : public Startup {
 protected:
  void SetUp() override {
    Startup::SetUp();
    // These tests call ShowTextFile directly and not through Run, so the choice list has to be
    // loaded here.
    LoadChoiceList();
  }
  // A line of the given text that ends a page.
  static std::string Marker() { return std::string(75, ' ') + "  -"; }
  // ShowTextFile changes count, and the value it leaves is returned. A start of 0 stops at each
  // page and -1 runs through without stopping. The result -99 means that the keys ran out while
  // the viewer was still waiting for one, so the screen can be checked as it stood then.
  int View(const std::string& name, int count) {
    try {
      ShowTextFile(name, count);
    } catch (const ScriptExhausted&) {
      return -99;
    }
    return count;
  }
};

// The viewer takes the last line as the end of a page whatever it holds, so "third" is lost. A
// text meant to be shown in full needs a marker line at its end.
TEST_F(TextViewer, LastLineOfTheFileEndsThePageUnshown) {
  WriteFile("three.txt", "first\r\nsecond\r\nthird\r\n");
  EXPECT_EQ(View("three.txt", 0), -99);
  EXPECT_EQ(RowText(1).substr(0, 5), "first");
  EXPECT_EQ(RowText(2).substr(0, 6), "second");
  EXPECT_FALSE(ScreenHas("third"));
  EXPECT_NE(RowText(24).find("-  Page  1     Press spacebar to continue or P)rint page, or Q)uit"),
            std::string::npos)
      << RowText(24);
}

TEST_F(TextViewer, MarkerLineEndsThePageAndIsNeverShown) {
  WriteFile("paged.txt", "one\n" + Marker() + "\ntwo\n" + Marker() + "\n");
  Keys(" ");
  EXPECT_EQ(View("paged.txt", 0), -99);
  EXPECT_EQ(RowText(1).substr(0, 3), "two");
  EXPECT_FALSE(ScreenHas("one"));
  // Row 24 is left out because the prompt there has a dash of its own.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(RowText(row).find("  -"), std::string::npos);
  EXPECT_NE(RowText(24).find("Page  2 "), std::string::npos) << RowText(24);
  // One blank for each of the two pages. The viewer then returns with count 1 and the first row
  // blank.
  Keys("  ");
  EXPECT_EQ(View("paged.txt", 0), 1);
  EXPECT_EQ(RowText(1).substr(0, 3), "   ");
}

TEST_F(TextViewer, QuitEndsTheViewerAtOnce) {
  WriteFile("paged.txt", "one\n" + Marker() + "\ntwo\n" + Marker() + "\n");
  // The lower-case letter works like the Q offered in the prompt. The count is 1, as after reading
  // to the end, so a caller cannot tell the two apart by it.
  Keys("q");
  EXPECT_EQ(View("paged.txt", 0), 1);
  EXPECT_FALSE(ScreenHas("two"));
}

TEST_F(TextViewer, FullPageKeepsTheLineThatDidNotFitForTheNextPage) {
  std::string text;
  for (int n = 1; n <= 30; ++n) text += "line " + std::to_string(n) + "\n";
  text += Marker() + "\n";
  WriteFile("long.txt", text);
  EXPECT_EQ(View("long.txt", 0), -99);
  EXPECT_EQ(RowText(23).substr(0, 8), "line 23 ");
  EXPECT_FALSE(ScreenHas("line 24"));
  Keys(" ");
  EXPECT_EQ(View("long.txt", 0), -99);
  EXPECT_EQ(RowText(1).substr(0, 8), "line 24 ");
  EXPECT_EQ(RowText(7).substr(0, 8), "line 30 ");
  EXPECT_NE(RowText(24).find("Page  2 "), std::string::npos) << RowText(24);
}

TEST_F(TextViewer, WholeFileWithoutStoppingLeavesTheScreen) {
  std::string text;
  for (int n = 1; n <= 30; ++n) text += "row " + std::to_string(n) + "\n";
  WriteFile("all.txt", text);
  EXPECT_EQ(View("all.txt", -1), -1);
  // Thirty lines scrolled through 25 rows: the last line written is on the bottom row but one
  // (the cursor waits on the next row).
  EXPECT_EQ(RowText(24).substr(0, 6), "row 30");
  // Rows 1 to 24 hold the last 24 of the 30 lines, so the top one is 30 - 24 + 1 = 7. The last
  // line is shown here, unlike when the viewer stops at pages.
  EXPECT_EQ(RowText(1).substr(0, 5), "row 7");
}

TEST_F(TextViewer, MissingFileIsSaidAndNothingElseHappens) {
  EXPECT_EQ(View("absent.txt", 0), -99);
  EXPECT_NE(RowText(23).find("absent.txt"), std::string::npos) << RowText(23);
  // The message waits for a key. Once it is answered the viewer returns with the count still 0,
  // where a file that was shown gives 1.
  Keys(" ");
  EXPECT_EQ(View("absent.txt", 0), 0);
}

}  // namespace

// At user level 3 the identification field is open: it takes one to four hex digits, fewer
// filled with 0 in front when stamped; any other key is refused alone, and a field left without
// a digit is refused with the range message and the form cannot be confirmed with it.
TEST_F(Startup, ProgrammerIdTakesOnlyHexDigits) {
  const struct {
    const char* Typed;
    const char* Stamp;  // "" refused
  } cases[] = {
      {"12", "0012"},  {"ab12", "AB12"}, {"F", "000F"},   {"FFFF", "FFFF"},
      {"Y12", "0012"}, {"12ZZ", "0012"}, {"1 2", "0012"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    const bool refused = *c.Stamp == 0;
    Configure(1, 3);
    Key(Key::Tab);  // from the confirmation to the identification
    for (int i = 0; i < 4; ++i) Key(Key::Del);
    Keys(c.Typed);
    Click(14, 40);  // the confirmation
    // A refused value keeps the cursor on the identification: the Y lands there, not on the
    // confirmation, and going to the confirmation again is refused again.
    Keys("Y");
    if (refused) Click(14, 40);
    EXPECT_EQ(Run(), -1);
    if (refused) {
      EXPECT_EQ(Ui.CurrentScreenName, "VXPHELLO");
      EXPECT_TRUE(ScreenHas("Value out of range!"));
      EXPECT_TRUE(ScreenHas("0000 .. FFFF"));
      EXPECT_EQ(Program.ProgrammerId, "0000");
    } else {
      EXPECT_EQ(Ui.CurrentScreenName, "MENU");
      StoreProgrammerId();
      EXPECT_EQ(ImageStore[245][WorkingImage] + ImageStore[246][WorkingImage], c.Stamp);
    }
    ResetProgramState();
  }
}

// A key that is not a hex digit is refused at once with the field's range message; the digits
// typed after it go on into the field.
TEST_F(Startup, ProgrammerIdNamesARefusedKey) {
  Configure(1, 3);
  Key(Key::Tab);
  for (int i = 0; i < 4; ++i) Key(Key::Del);
  Keys("Z");
  Run();
  EXPECT_EQ(Ui.CurrentScreenName, "VXPHELLO");
  EXPECT_TRUE(ScreenHas("Value out of range!"));
  EXPECT_TRUE(ScreenHas("(Z)"));
  EXPECT_TRUE(ScreenHas("0000 .. FFFF"));
}

// Typed over the identification the form shows, the first digit starts the field afresh: "Y12"
// over "0000" is 12 (the Y refused alone), stamped 00 12.
TEST_F(Startup, ProgrammerIdTypedOverTheShownOneStartsAfresh) {
  for (const char* typed : {"Y12", "12"}) {
    SCOPED_TRACE(typed);
    Configure(1, 3);
    Key(Key::Tab);  // from the confirmation to the identification, which shows 0000
    Keys(typed);
    Click(14, 40);
    Keys("Y");
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Ui.CurrentScreenName, "MENU");
    StoreProgrammerId();
    EXPECT_EQ(ImageStore[245][WorkingImage] + ImageStore[246][WorkingImage], "0012");
    ResetProgramState();
  }
}
