// The third-family screen run headless: a radio data file loaded from the main menu's load
// dialog opens the screen, a group's code changed from its pick list lands in the bitmaps, "="
// sets the transmit frequency, F3 restores the loaded image, F9 prints the screen, F10 and its
// button leave, and the pick lists of every list field are there.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/menu_actions.h"
#include "core_session.h"
#include "editors/third_family_editor.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/model_choice.h"
#include "support/outcomes.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

namespace {

class ThirdFamilyScreen : public core_session::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    LoadScreenLibrary();
    UseModel(22);
    Program.VersionNumber = 29;
  }
  // Writes the supplied image of model 22 as ./NAME.EEP with image bytes changed.
  void WriteSiteFile(const std::string& name, const std::map<int, std::string>& bytes) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(SuppliedFilePath("DEFLT22.EEP"), text));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    for (const auto& [a, v] : bytes) lines[a] = v;
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically("./" + name + ".EEP", out, error)) << error;
  }
  // Loads ./NAME.EEP whole, as the load dialog does.
  void Load(const std::string& name) {
    int model = 0;
    ASSERT_TRUE(LoadShownOk("./" + name, LoadChoice::All, model));
    Program.ImageOrigin = 2;
  }
  // Runs the editor until it returns (true) or the script runs out (false).
  bool RunEditor() {
    try {
      HnwEditor();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  void Tabs(int n) {
    for (int k = 0; k < n; ++k) Key(Key::Tab);
  }
  static std::string Bitmap(int first) {
    std::string out;
    for (int a = first; a < first + 19; ++a) out += ImageByte(a);
    return out;
  }
};

TEST_F(ThirdFamilyScreen, LoadedFileGroupCodeChangedFromItsPickList) {
  // Group 1 holds tone 1 (bitmap A bit 0); the load dialog picks the only file, parameters.
  WriteSiteFile("SITE3", {{96, "01"}});
  Program.ImageOrigin = 2;
  Key(Key::Enter);  // the file
  Keys("P");
  Tabs(5);  // to field 6, the code of group 1
  Key(Key::Enter);
  for (int k = 0; k < 4; ++k) Key(Key::Down);
  Key(Key::Enter);  // tone 5
  Key(Key::F10);
  try {
    MenuLoadFile();
  } catch (const ScriptExhausted&) {
    FAIL() << "the editor did not leave on F10";
  }
  EXPECT_EQ(Bitmap(HnwEnabledCodes), "10" + std::string(36, '0'));
  EXPECT_EQ(Bitmap(HnwRxOnlyCodes), std::string(38, '0'));
  EXPECT_TRUE(ScreenHas("05  77.0"));
  EXPECT_TRUE(ScreenHas("Firmware Version: "));
  EXPECT_TRUE(Program.ImageModified);
}

TEST_F(ThirdFamilyScreen, ModeChangedToDigitalThenAToneInGroupTwoIsDropped) {
  WriteSiteFile("SITE3", {});
  Load("SITE3");
  Tabs(4);  // field 5: group 1 mode, "Carrier"
  Key(Key::Enter);
  Key(Key::Down);
  Key(Key::Down);  // "DCS"
  Key(Key::Enter);
  Tabs(3);  // field 8: group 2 mode
  Key(Key::Enter);
  Key(Key::Down);
  Key(Key::Down);  // "Tone"
  Key(Key::Enter);
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  // Group 1: an unknown digital code becomes DPLS item 83, code 139 (byte 17 bit 2).
  std::string expected(38, '0');
  expected.replace(2 * 17, 2, "04");
  EXPECT_EQ(Bitmap(HnwEnabledCodes), expected);
  EXPECT_EQ(ImageByte(115), "00");
}

TEST_F(ThirdFamilyScreen, EqualsOnTheTransmitFieldSetsItFromTheReceiveFrequency) {
  WriteSiteFile("SITE3", {{0, "45"}, {1, "81"}, {2, "25"}, {3, "00"}, {4, "00"}, {5, "00"}});
  Load("SITE3");
  Tabs(2);
  Keys("=");
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  EXPECT_EQ(ImageByte(3) + ImageByte(4) + ImageByte(5), "453125");
}

TEST_F(ThirdFamilyScreen, EqualsElsewhereDoesNothing) {
  WriteSiteFile("SITE3", {{3, "00"}, {4, "00"}, {5, "00"}});
  Load("SITE3");
  Tabs(20);  // field 21, the identification
  Keys("=");
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  EXPECT_EQ(ImageByte(3) + ImageByte(4) + ImageByte(5), "000000");
}

TEST_F(ThirdFamilyScreen, F3RestoresTheLoadedImage) {
  WriteSiteFile("SITE3", {});
  Load("SITE3");
  ImageByte(0) = "46";
  ImageByte(96) = "FF";
  Key(Key::F3);
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  EXPECT_EQ(ImageByte(0), "45");
  EXPECT_EQ(ImageByte(96), "00");
}

// F3 on an image that came neither from a read nor from a file (the default file at start-up
// is origin 0): the received image is empty, so the image stays as it is.
TEST_F(ThirdFamilyScreen, F3BeforeAnyReadKeepsTheImage) {
  WriteSiteFile("SITE3", {});
  Load("SITE3");
  Program.ImageOrigin = 0;
  for (int a = 0; a < 256; ++a) ImageStore[a][ReceivedImage].clear();
  ImageByte(0) = "46";
  Key(Key::F3);
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  EXPECT_EQ(ImageByte(0), "46");
  for (int a = 0; a < 128; ++a) EXPECT_EQ(ImageByte(a).size(), 2u) << a;
}

TEST_F(ThirdFamilyScreen, F9PrintsTheScreenWithItsStamp) {
  WriteSiteFile("SITE3", {});
  Load("SITE3");
  Program.PrinterPort = 2;
  Key(Key::F9);
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  std::string printed;
  ASSERT_TRUE(ReadWholeFile(FilePrinter::FileName(2), printed));
  EXPECT_NE(printed.find("PRINTED: 03-15-2024 12:"), std::string::npos);
  EXPECT_NE(printed.find("HNW Radio"), std::string::npos);
  EXPECT_NE(printed.find("Firmware Version: "), std::string::npos);
}

TEST_F(ThirdFamilyScreen, LeavingWithoutAnEditKeepsEveryByte) {
  // 111.111 MHz on the 5 kHz grid shows as 111.1100, the model constants are missing and the
  // alert code is one the screen cannot list: none of it is rewritten by moving and leaving.
  WriteSiteFile("SITE3", {{0, "11"},
                          {1, "11"},
                          {2, "11"},
                          {116, "10"},
                          {6, "00"},
                          {7, "00"},
                          {8, "00"},
                          {9, "00"},
                          {126, "F0"}});
  Load("SITE3");
  const std::string image = [] {
    std::string out;
    for (int a = 0; a < 256; ++a) out += ImageByte(a);
    return out;
  }();
  Tabs(40);
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  std::string after;
  for (int a = 0; a < 256; ++a) after += ImageByte(a);
  EXPECT_EQ(after, image);
}

TEST_F(ThirdFamilyScreen, AnEditStoresOnlyItsOwnSetting) {
  WriteSiteFile("SITE3", {{0, "11"}, {1, "11"}, {2, "11"}, {116, "10"}});
  Load("SITE3");
  Click(15, 29);  // field 30, the free text
  Keys("X");
  Key(Key::Tab);
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  EXPECT_EQ(ImageByte(0) + ImageByte(1) + ImageByte(2), "111111");
  EXPECT_EQ(ImageByte(75), "58");
}

TEST_F(ThirdFamilyScreen, AnOffGridFractionIsRefusedWithItsNeighbours) {
  WriteSiteFile("SITE3", {{116, "11"}});  // 12.5 kHz steps shown
  Load("SITE3");
  Key(Key::Tab);  // field 2
  Keys("1240");
  ASSERT_FALSE(RunEditor());
  EXPECT_TRUE(ScreenHas("(451.1240)"));
  EXPECT_TRUE(ScreenHas("nearest 451.1125 or 451.1250"));
  EXPECT_EQ(ImageByte(0) + ImageByte(1) + ImageByte(2), "451025");
}

TEST_F(ThirdFamilyScreen, EveryListFieldHasItsPickList) {
  WriteSiteFile("SITE3", {});
  Load("SITE3");
  ShowHnwScreen();
  auto entries = [](int field) {
    for (int row = 0; row < ScreenTable.Rows(); ++row) {
      if (ChoiceNumber(ScreenTable.At(row, 0)) != field) continue;
      int n = 0;
      while (!ScreenTable.At(row, n + 1).empty()) ++n;
      return n;
    }
    return 0;
  };
  // Group 1 carrier, the others unused: group 1 and 2 offer every kind, 3 and 4 tones only;
  // no group without a mode offers a code. Field 17 takes every code but tone 52.
  EXPECT_EQ(entries(5), 8);
  EXPECT_EQ(entries(8), 8);
  EXPECT_EQ(entries(11), 3);
  EXPECT_EQ(entries(14), 3);
  for (int field : {6, 9, 12, 15}) EXPECT_EQ(entries(field), 0) << field;
  EXPECT_EQ(entries(17), 55 + 104);
  EXPECT_EQ(entries(27), 2);
  EXPECT_EQ(entries(32), 2);
  EXPECT_EQ(ScreenTable.At(0, 2), SectionItem("QCMODE", 3));
}

TEST_F(ThirdFamilyScreen, DigitalGroupsOfferOnlyTheCodesTheBitmapsHold) {
  // Group 1 holds digital code 57 (DPLS item 1): its list is the 96 codes of the bitmaps, not
  // the 104 of the list; field 17, a byte of its own, takes all of them.
  WriteSiteFile("SITE3", {{103, "01"}});
  Load("SITE3");
  ShowHnwScreen();
  auto entries = [](int field) {
    std::vector<std::string> items;
    for (int row = 0; row < ScreenTable.Rows(); ++row) {
      if (ChoiceNumber(ScreenTable.At(row, 0)) != field) continue;
      for (int n = 1; !ScreenTable.At(row, n).empty(); ++n) items.push_back(ScreenTable.At(row, n));
    }
    return items;
  };
  const std::vector<std::string> codes = entries(6);
  ASSERT_EQ(codes.size(), 96u);
  EXPECT_EQ(codes.front(), SectionItem("DPLS", 1));
  EXPECT_EQ(codes.back(), SectionItem("DPLS", 96));
  // Group 2 may take a digital code too, less the one group 1 holds.
  EXPECT_EQ(entries(8).size(), 6u);  // "Not Used" and the five digital modes
  EXPECT_EQ(entries(17).size(), 55u + 104u);
}

TEST_F(ThirdFamilyScreen, ACodeTheBitmapsCannotHoldIsRefusedAndTheGroupKept) {
  // Tone 1 listed in group 1. A code past the 96 of the bitmaps (placed in the field as if the
  // list offered it) would have made the group "Carrier" and dropped its flag.
  WriteSiteFile("SITE3", {{96, "01"}, {32, "01"}});
  Load("SITE3");
  ShowHnwScreen();
  const std::string before = Bitmap(HnwEnabledCodes) + ImageByte(32);
  FieldValue(5) = SectionItem("QCMODE", 4);
  FieldValue(6) = SectionItem("DPLS", 104);
  EXPECT_FALSE(StoreHnwEdit(6));
  EXPECT_EQ(Bitmap(HnwEnabledCodes) + ImageByte(32), before);
  EXPECT_EQ(FieldValueTrimmed(6), TrimRight(SectionItem("QCCodes", 1)));
  EXPECT_EQ(FieldValueTrimmed(7), "Y");
}

TEST_F(ThirdFamilyScreen, ACallToneTheTimerCannotHoldNamesTheNearestItCan) {
  WriteSiteFile("SITE3", {});
  Load("SITE3");
  Click(14, 66);  // field 18
  Keys("150.0");
  Key(Key::Tab);
  ASSERT_FALSE(RunEditor());
  EXPECT_TRUE(ScreenHas("(150.0)"));
  EXPECT_TRUE(ScreenHas("nearest 149.9 or 151.0"));
  EXPECT_EQ(ImageByte(19) + ImageByte(20), "022C");
}

TEST_F(ThirdFamilyScreen, MainMenuEntriesOpenTheScreenForTheThirdFamily) {
  WriteSiteFile("SITE3", {});
  Load("SITE3");
  for (void (*entry)() : {MenuEditChannels, MenuEditParameters, MenuFamilyView}) {
    Ui.CurrentScreenName.clear();
    Key(Key::F10);
    try {
      entry();
    } catch (const ScriptExhausted&) {
      FAIL() << "the entry did not return";
    }
    EXPECT_EQ(Ui.CurrentScreenName, "HNW01");
  }
}

}  // namespace

namespace {

TEST_F(ThirdFamilyScreen, ShownOnlyFieldsKeepTheirText) {
  WriteSiteFile("SITE3", {});
  Load("SITE3");
  Key(Key::F10);
  ASSERT_TRUE(RunEditor());
  EXPECT_EQ(RowText(18).substr(28, 5), "* n/a");
  EXPECT_EQ(RowText(19).substr(28, 5), "* n/a");
}

}  // namespace
