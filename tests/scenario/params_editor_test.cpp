// The parameters editor run headless on the screens and forms PARAMS1 and PARAMS2 compiled from
// their sources: the step picked from its list ends up in bytes 56 to 61, the second page's
// rate in bytes 37 to 39 (a zero rate refused), the restore key, and the screen texts and
// closed fields of radios without a second page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/params_editor.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "scenario/core_session.h"
#include "support/compiled_data.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/ui_state.h"

namespace {

class ParamsEditorRun : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    ASSERT_NO_FATAL_FAILURE(CompileScreenSources({"PARAMS1", "PARAMS2"}));
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 3; ++b) ImageStore[a][b] = "FF";
    // The step list comes from the table the opening form loads.
    int row = 0, column = 0, item = 0;
    std::string section = "HelloScr";
    LoadScreenTable(1, row, column, item, section);
  }
  void Radio(int model, int level = 0) {
    UseModel(model);
    Program.UserLevel = level;
  }
  // Runs the editor over the scripted input; false when it did not end by itself.
  bool Edit() {
    try {
      EditParameters();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
};

struct StepCase {
  const char* Name;
  int Model;
  int Level;
  const char* Before;  // bytes 56-61
  int Downs;           // entries below the first one of the list; -1: PgDn, then Down
  const char* After;
  const char* Shown;
};

class StepRun : public ParamsEditorRun, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepRun, PickedStepWritesTheSynthesizerBytes) {
  const StepCase& c = GetParam();
  Radio(c.Model, c.Level);
  const std::string before = c.Before;
  for (int k = 0; k < 6; ++k) ImageByte(56 + k) = before.substr(2 * k, 2);
  Click(13, 68);  // the step field
  Key(Key::Enter);
  if (c.Downs < 0) {
    Key(Key::PgDn);  // moves in the list; the second page stays closed
    Key(Key::Down);
  } else {
    Key(Key::Home);
    for (int k = 0; k < c.Downs; ++k) Key(Key::Down);
  }
  Key(Key::Enter);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(WorkingBytes(56, 6), c.After);
  EXPECT_EQ(RowText(13).substr(67, 4), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepRun,
                         ::testing::Values(StepCase{"VhfPortableToFiveAtLevel0", 9, 0,
                                                    "0103580A0A01", 0, "00085C001901", "5.0 "},
                                           StepCase{"VhfPortableBackToTwelveAndAHalf", 9, 0,
                                                    "00085C001901", 1, "010358000A01", "12.5"},
                                           StepCase{"PageDownStaysInTheList", 9, 0, "00085C001901",
                                                    -1, "010358000A01", "12.5"},
                                           StepCase{"UhfMobileAtLevel1KeepsBit4", 2, 1,
                                                    "1000001901FF", 1, "1106B0000A03", "12.5"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(ParamsEditorRun, StepFieldClosedAtLevel0OnUhf) {
  Radio(2, 0);  // "M10 450 MOB"
  ImageByte(56) = "01";
  Click(13, 68);
  Key(Key::Enter);
  Key(Key::Home);
  Key(Key::Enter);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(ImageByte(56), "01");
  EXPECT_EQ(FieldDefs[22].Protected, -1);
}

TEST_F(ParamsEditorRun, SecondPageRate) {
  Radio(9);
  Key(Key::PgDn);
  Keys("100");
  Key(Key::Tab);
  Key(Key::F10);  // back to the first page
  Key(Key::F10);  // and out
  ASSERT_TRUE(Edit());
  EXPECT_EQ(WorkingBytes(37, 3), "03410A");
  EXPECT_EQ(Ui.CurrentScreenName, "PARAMS1");
}

TEST_F(ParamsEditorRun, SecondPageRefusesAZeroRate) {
  Radio(9);
  ImageByte(37) = "03";
  ImageByte(38) = "41";
  ImageByte(39) = "0A";
  Key(Key::PgDn);
  Keys("0");
  Key(Key::Tab);
  EXPECT_FALSE(Edit());  // still on the second page when the script ends
  EXPECT_EQ(Ui.CurrentScreenName, "PARAMS2");
  EXPECT_TRUE(ScreenHas("Value out of range!")) << RowText(6);
  EXPECT_EQ(WorkingBytes(37, 3), "03410A");
}

// Rates whose divider would not fit bytes 37-38 (or whose byte 39 would wrap) are refused with
// the range message, and the bytes stay as they were.
TEST_F(ParamsEditorRun, SecondPageRefusesARateItsBytesCannotHold) {
  for (const char* rate : {"1", "2555", "99999"}) {
    SCOPED_TRACE(rate);
    Radio(9);
    ImageByte(37) = "03";
    ImageByte(38) = "41";
    ImageByte(39) = "0A";
    Key(Key::PgDn);
    Keys(rate);
    Key(Key::Tab);
    EXPECT_FALSE(Edit());
    EXPECT_TRUE(ScreenHas("Value out of range!"));
    EXPECT_TRUE(ScreenHas("2 .. 2554"));
    EXPECT_EQ(WorkingBytes(37, 3), "03410A");
    ResetFormEditor();
    ForgetHelpBox();
  }
}

// A three-column time-out shows every byte value whole, and a change of another field stores
// it back as it was.
TEST_F(ParamsEditorRun, TimeOutShowsThreeDigitsAndKeepsThem) {
  Radio(3);
  ImageByte(23) = "C8";  // 200
  ImageByte(62) = "08";
  Key(Key::Tab);  // from field 3 to the time-out
  Key(Key::Tab);
  Keys("300");  // the key-up delay
  Key(Key::Tab);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(RowText(9).substr(28, 3), "200");
  EXPECT_EQ(ImageByte(23), "C8");
}

// The option board type is one hex digit of byte 6: a number past 15 is refused with the range
// message and the byte keeps its digit; 0 to 15 is stored and shows again as typed.
TEST_F(ParamsEditorRun, OptionBoardTypeTakesOnlyWhatItsDigitHolds) {
  const struct {
    const char* Typed;
    bool Stored;
    const char* Byte6;  // after the edit
  } cases[] = {
      {"16", false, "37"}, {"99", false, "37"}, {"-1", false, "37"},
      {"15", true, "3F"},  {"0", true, "30"},   {"9", true, "39"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    Radio(3, 3);          // system type 1; the option fields are open at user level 3
    ImageByte(2) = "01";  // an option board is fitted
    ImageByte(6) = "37";
    Click(16, 68);  // the option board type
    Key(Key::Del);
    Key(Key::Del);
    Keys(c.Typed);
    Key(Key::Tab);
    if (c.Stored) Key(Key::F10);
    EXPECT_EQ(Edit(), c.Stored);
    EXPECT_EQ(ScreenHas("Value out of range!"), !c.Stored);
    if (!c.Stored) {
      EXPECT_TRUE(ScreenHas("0 .. 15"));
    } else {
      EXPECT_EQ(Trim(RowText(16).substr(67, 2)), c.Typed);
    }
    EXPECT_EQ(ImageByte(6), c.Byte6);
    ResetFormEditor();
    ForgetHelpBox();
  }
}

// The programmer identification the radio holds takes one to four hex digits, filled with 0 in
// front as the programming stamp fills them; any other key is refused alone, and a field left
// without a digit is refused with the range message and the bytes stay.
TEST_F(ParamsEditorRun, ProgrammerIdentificationTakesOnlyHexDigits) {
  const struct {
    const char* Typed;
    const char* Bytes;  // 245-246 after the edit
    const char* Shown;  // "" refused
  } cases[] = {
      {"12", "0012", "0012"},   {"ab12", "AB12", "AB12"}, {"F", "000F", "000F"},
      {"12ZZ", "0012", "0012"}, {"Y12", "0012", "0012"},  {"1 2", "0012", "0012"},
      {"", "4711", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    Radio(9, 3);
    ImageByte(245) = "47";
    ImageByte(246) = "11";
    Click(9, 68);  // the programmer identification
    for (int i = 0; i < 4; ++i) Key(Key::Del);
    Keys(c.Typed);
    Key(Key::Tab);
    const bool stored = *c.Shown != 0;
    if (stored) Key(Key::F10);
    EXPECT_EQ(Edit(), stored);
    EXPECT_EQ(ScreenHas("Value out of range!"), !stored);
    if (!stored) {
      EXPECT_TRUE(ScreenHas("0000 .. FFFF"));
    } else {
      EXPECT_EQ(RowText(9).substr(67, 4), c.Shown);
    }
    EXPECT_EQ(WorkingBytes(245, 2), c.Bytes);
    ResetFormEditor();
    ForgetHelpBox();
  }
}

// A closed option board type shows its mark, not a number.
TEST_F(ParamsEditorRun, ClosedOptionBoardTypeShowsAStar) {
  Radio(3);  // a mobile radio below user level 3
  ImageByte(2) = "01";
  ImageByte(6) = "35";
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowText(16).substr(67, 2), "* ");
}

TEST_F(ParamsEditorRun, ZeroDividerShowsABlankRate) {
  Radio(9);
  ImageByte(37) = "00";
  ImageByte(38) = "00";
  Key(Key::PgDn);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(Ui.CurrentScreenName, "PARAMS2");
  EXPECT_EQ(RowText(5).substr(28, 9), std::string(9, ' '));
}

struct PageCase {
  const char* Name;
  int Model;
  bool SecondPage;
};

class PageRun : public ParamsEditorRun, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageRun, PageDownOpensTheSecondPageOnlyOnSystemType2) {
  const PageCase& c = GetParam();
  Radio(c.Model);
  Key(Key::PgDn);
  EXPECT_FALSE(Edit());
  if (c.SecondPage) {
    EXPECT_EQ(Ui.CurrentScreenName, "PARAMS2");
  } else {
    EXPECT_EQ(Ui.CurrentScreenName, "PARAMS1");
    EXPECT_EQ(RowText(23).substr(63, 14), std::string(14, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageRun,
                         ::testing::Values(PageCase{"SystemType2", 9, true},
                                           PageCase{"SystemType0", 1, false},
                                           PageCase{"SystemType1", 3, false}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(ParamsEditorRun, SystemType2Labels) {
  Radio(9);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowText(19).substr(41, 25), "FASTER QC DECODE ON TX/RX");
  EXPECT_EQ(RowText(20).substr(39, 27), "SCAN REVERT SET PER CHANNEL");
  EXPECT_NE(RowText(23).substr(63, 14), std::string(14, ' '));
}

TEST_F(ParamsEditorRun, SystemType0FieldsShowAStar) {
  Radio(1);  // system type 0
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowText(14).substr(28, 1), "*");  // field 8
  EXPECT_EQ(RowText(15).substr(28, 1), "*");  // field 9
  EXPECT_EQ(RowText(19).substr(67, 1), "*");  // field 25
  EXPECT_EQ(RowText(15).substr(67, 1), "*");  // field 23
}

struct RestoreCase {
  const char* Name;
  int Origin;
  int Source;
};

class RestoreRun : public ParamsEditorRun, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreRun, RestoreKeyTakesTheParameterBytesBack) {
  const RestoreCase& c = GetParam();
  Radio(3);
  Program.ImageOrigin = c.Origin;
  ImageStore[23][c.Source] = "2D";
  ImageStore[62][c.Source] = "08";
  ImageStore[23][WorkingImage] = "10";
  ImageStore[100][WorkingImage] = "12";  // a channel byte: not a parameter
  Keys("\t99\t");                        // field 4
  Key(Key::F3);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(ImageByte(23), "2D");
  EXPECT_EQ(ImageByte(62), "08");
  EXPECT_EQ(ImageByte(100), "12");
  EXPECT_EQ(RowText(9).substr(28, 3), " 45");
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreRun,
                         ::testing::Values(RestoreCase{"ReadFromARadio", 1, ReceivedImage},
                                           RestoreCase{"LoadedFromAFile", 2, FileImage}),
                         [](const auto& test) { return std::string(test.param.Name); });

// F3 before any read: the received image holds nothing for the parameters, so they stay as
// edited instead of being blanked, and a beep says nothing was restored.
TEST_F(ParamsEditorRun, RestoreKeyBeforeAnyReadKeepsTheParameters) {
  Radio(3);
  Program.ImageOrigin = 0;
  for (int a = 0; a < 256; ++a) ImageStore[a][ReceivedImage].clear();
  for (int a = 85; a <= 238; ++a) ImageStore[a][ReceivedImage] = "FF";  // as at start-up
  ImageStore[23][WorkingImage] = "10";
  Key(Key::F3);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(ImageByte(23), "10");
  EXPECT_EQ(ImageByte(1), "FF");
  EXPECT_EQ(ImageByte(250), "FF");
  EXPECT_EQ(Tones().empty() ? 0 : Tones().back(), 1000);
}

// Home draws the screen again; the typing after it still goes into the field it was on, not
// into the serial number of field 3.
TEST_F(ParamsEditorRun, HomeKeepsTheFieldItWasOn) {
  Radio(3);
  const std::string serial = ImageByte(3) + ImageByte(4);
  Key(Key::Tab);  // field 4
  Key(Key::Home);
  Keys("120\t");
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ImageByte(23), "78");
  EXPECT_EQ(ImageByte(3) + ImageByte(4), serial);
}

TEST_F(ParamsEditorRun, AcceptedChangeGoesIntoTheImageAtOnce) {
  Radio(3);
  Keys("\t120\t");  // field 4 (the editor starts on field 3)
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ImageByte(23), "78");
  EXPECT_EQ(Ui.CurrentScreenName, "PARAMS1");
}

}  // namespace

namespace {

// Keys that leave the first page for a moment and come back to it, then F10.
struct SideTripCase {
  const char* Name;
  std::vector<int> Keys;
};

class SideTripRun : public ParamsEditorRun, public ::testing::WithParamInterface<SideTripCase> {};

TEST_P(SideTripRun, ComesBackToTheFirstPage) {
  Radio(9);
  for (int key : GetParam().Keys) Key(key);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(Ui.CurrentScreenName, "PARAMS1");
  EXPECT_EQ(RowText(2).find("RADIO PARAMETERS - PAGE 2"), std::string::npos);
  EXPECT_NE(RowText(2).find("RADIO PARAMETERS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SideTripRun,
    ::testing::Values(SideTripCase{"ReportAnsweredWithNoKind", {Key::F9, 'X'}},
                      SideTripCase{"HelpEndedWithQ", {Key::F2, 'Q'}},
                      SideTripCase{"SecondPageLeftWithPgUp", {Key::PgDn, Key::PgUp}},
                      SideTripCase{"SecondPageLeftWithF10", {Key::PgDn, Key::F10}},
                      SideTripCase{"StoreKey", {Key::F4}}, SideTripCase{"RedrawKey", {Key::Home}}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(ParamsEditorRun, ClicksOnTheButtons) {
  Radio(9);
  Click(23, 70);  // PgDn: the second page
  Click(23, 55);  // its PgUp button: back
  Click(23, 58);  // F10 Exit
  ASSERT_TRUE(Edit());
  EXPECT_EQ(Ui.CurrentScreenName, "PARAMS1");
}

}  // namespace

namespace {

// The whole program: main-menu entry 4 of a first-family radio opens the editor, F10 returns.
class ParamsFromTheMenu : public core_session::Session {};

TEST_F(ParamsFromTheMenu, Entry4OpensTheEditorAndF10Returns) {
  Configure(9);
  Keys("Y4");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Ui.CurrentScreenName, "PARAMS1");
  EXPECT_NE(RowText(2).find("RADIO PARAMETERS"), std::string::npos);
}

TEST_F(ParamsFromTheMenu, ChangeMadeInTheEditorStaysAfterF10) {
  Configure(9);
  Keys("Y4\t120\t");  // field 4
  Key(Key::F10);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Ui.CurrentScreenName, "MENU");
  EXPECT_EQ(ImageByte(23), "78");
}

}  // namespace
