// The second-family editor on a headless terminal against the in-process radio: a radio read
// from the main menu opens the editor, F8 and F7 tune field 33 on the radio and in the image,
// a refused letter leaves both alone, F3 brings back the received image, F10 leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/menu_actions.h"
#include "editors/second_family_editor.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

namespace {

constexpr int F3 = -61, F7 = -65, F8 = -66, F10 = -68;

class SecondFamilyEditorSession : public HeadlessSession {
 protected:
  SimSerialDevice* Port = nullptr;
  int64_t Next = 0;  // virtual time of the next scripted user action

  void SetUp() override {
    HeadlessSession::SetUp();
    GzkState = GzkStateType{};
    ASSERT_TRUE(LoadChoiceList());
    LoadScreenLibrary();
    Program.VersionNumber = 29;
    Program.Site.TuneUnlockCode = "KRAW";
    Program.Site.TuneMarker = "*";
    UseModel(17);
    Port = &InstallTestRadio(17);
    std::string text;
    if (!ReadWholeFile(SuppliedFilePath("DEFLT17.EEP"), text) ||
        !LoadSimRadioImage(Port->Radio, text))
      FillPlausibleImage(Port->Radio, 17);
    Port->Radio.Memory[2] = 0xC5;  // field 33 holds 5
    std::string error;
    ASSERT_TRUE(Port->Open("/dev/sim", error)) << error;
    Next = Clock.Now + 100000000;  // well after the dump, which drops keys typed during it
  }
  SimRadio& Sim() { return Port->Radio; }
  // One user action a virtual second after the one before.
  void Then(int key) {
    KeyAt(Next, key);
    Next += 1000000;
  }
  void ThenClick(int row, int column) {
    InputEvent e;
    e.Row = row;
    e.Column = column;
    e.Type = InputEvent::MouseDown;
    Terminal.Add(Next, e);
    e.Type = InputEvent::MouseUp;
    Terminal.Add(Next + 1000, e);
    Next += 1000000;
  }
  // Reads the radio and edits, as the main menu's read does; true when the image received is
  // what the radio held when the read began.
  bool ReadAndEdit() {
    const std::string held = RadioMemoryHex(Sim());
    try {
      MenuReadRadio();
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the editor did not leave on F10";
    }
    std::string received;
    for (int a = 0; a < 256; ++a) received += ImageStore[a][ReceivedImage];
    return received == held;
  }
  int ImageValue(int address) {
    std::string text = ImageByte(address);
    return HexValue(text);
  }
  std::string FieldCells(int row, int first, int last) {
    return RowText(row).substr(first - 1, last - first + 1);
  }
};

TEST_F(SecondFamilyEditorSession, ReadThenTuneField33UpAndDown) {
  Program.UserLevel = 1;
  ThenClick(19, 71);  // field 33
  Then(F8);
  Then(F8);
  Then(F7);
  Then(F10);
  ASSERT_TRUE(ReadAndEdit());
  EXPECT_EQ(ImageByte(2), "C6");
  EXPECT_EQ(Sim().Memory[2], 0xC6);
  EXPECT_EQ(ImageStore[2][ReceivedImage], "C5");  // the read image stays as read
  EXPECT_EQ(GzkState.LastCommand, "L");
  EXPECT_EQ(FieldCells(19, 70, 72), "  6");
  EXPECT_EQ(std::count(Tones().begin(), Tones().end(), 600), 0);  // no tuning warning
}

TEST_F(SecondFamilyEditorSession, RefusedTuningLeavesTheImage) {
  Program.UserLevel = 1;
  Sim().RefuseTuning = true;
  ThenClick(19, 71);
  Then(F8);
  Then(F10);
  ASSERT_TRUE(ReadAndEdit());
  EXPECT_EQ(ImageByte(2), "C5");
  EXPECT_EQ(Sim().Memory[2], 0xC5);
  EXPECT_EQ(GzkState.LastCommand, "O");
  EXPECT_EQ(FieldCells(19, 70, 72), "  5");
  // The read ends with its own tone; the warning follows it.
  ASSERT_GE(Tones().size(), 3u);
  EXPECT_EQ(std::vector<int>(Tones().end() - 3, Tones().end()), (std::vector<int>{800, 600, 800}));
}

TEST_F(SecondFamilyEditorSession, LockedAtLevelZeroTuningDoesNothing) {
  ThenClick(19, 71);  // a protected field: the click does not reach it
  Then(F8);
  Then(F7);
  Then(F10);
  ASSERT_TRUE(ReadAndEdit());
  EXPECT_EQ(ImageByte(2), "C5");
  EXPECT_EQ(Sim().Memory[2], 0xC5);
  EXPECT_EQ(GzkState.LastCommand, "");
}

TEST_F(SecondFamilyEditorSession, UnlockTextOpensTuningAndF3UndoesEdits) {
  ThenClick(17, 18);  // field 27
  for (char c : std::string("KRAW")) Then(static_cast<unsigned char>(c));
  Then(13);
  ThenClick(19, 71);
  Then(F8);
  Then(F3);
  Then(F10);
  ASSERT_TRUE(ReadAndEdit());
  // The tuning step reached the radio; F3 put the received byte back into the image.
  EXPECT_EQ(Sim().Memory[2], 0xC6);
  EXPECT_EQ(GzkState.LastCommand, "O");
  EXPECT_EQ(ImageByte(2), "C5");
}

// Undo before any read: the received image is still empty, so the working image (the default
// file) stays as it was instead of being wiped, and a beep says nothing was undone.
TEST_F(SecondFamilyEditorSession, UndoButtonBeforeAnyReadKeepsTheImage) {
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = HexDigits(Sim().Memory[a], 2);
  for (int a = 0; a < 256; ++a) ImageStore[a][ReceivedImage].clear();
  ThenClick(25, 35);
  Then(F10);
  try {
    GzkEditor();
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << "the editor did not leave on F10";
  }
  for (int a = 0; a < 256; ++a) EXPECT_EQ(ImageByte(a), HexDigits(Sim().Memory[a], 2)) << a;
  EXPECT_NE(std::find(Tones().begin(), Tones().end(), 1000), Tones().end());
}

TEST_F(SecondFamilyEditorSession, F5ButtonSendsTheStoreLetter) {
  Sim().RefuseTuning = true;  // not echoed by the radio: the warning sounds
  ThenClick(25, 42);
  Then(F10);
  ASSERT_TRUE(ReadAndEdit());
  EXPECT_EQ(GzkState.LastCommand, "W");
  ASSERT_GE(Tones().size(), 3u);
  EXPECT_EQ(std::vector<int>(Tones().end() - 3, Tones().end()), (std::vector<int>{800, 600, 800}));
}

TEST_F(SecondFamilyEditorSession, F10ButtonLeaves) {
  ThenClick(25, 70);
  EXPECT_TRUE(ReadAndEdit());
  EXPECT_EQ(Ui.CurrentScreenName, "GZKMAIN");
  // Numbers in number style keep their digit in the narrow fields.
  const std::string level = FieldCells(15, 72, 73);
  EXPECT_TRUE(level == " 1" || level == " 2" || level == " 3") << '"' << level << '"';
}

TEST_F(SecondFamilyEditorSession, CodeFieldsShowTheWholeCodeText) {
  Sim().Memory[2] = 0x05;  // field 6: a tone code, byte 8 "00" shows the no-tone item
  Sim().Memory[8] = 0x00;
  Sim().Memory[3] = 0xE0;  // field 10: digital code 754
  Sim().Memory[9] = 0xEC;
  Then(F10);
  ASSERT_TRUE(ReadAndEdit());
  EXPECT_EQ(FieldCells(5, 50, 59), "44 No tone");
  EXPECT_EQ(FieldCells(6, 50, 59), "754       ");
}

}  // namespace

namespace {

// The editor on a model's default image, without a radio.
class SecondFamilyFrequencyEntry : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    GzkState = GzkStateType{};
    ASSERT_TRUE(LoadChoiceList());
    LoadScreenLibrary();
    Program.VersionNumber = 29;
  }
  void UseModel(int model) {
    ::UseModel(model);
    ASSERT_TRUE(LoadSuppliedDefault(model));
  }
  // Runs the editor until the script runs out (a refusal keeps it open) or it leaves.
  void Run() {
    try {
      GzkEditor();
    } catch (const ScriptExhausted&) {
    }
  }
};

struct FrequencyEntryCase {
  const char* Name;
  int Model;
  int Column;         // 28: the MHz field of the first frequency, 32: its fraction
  const char* Keys;   // typed over the field's whole width, which leaves it
  const char* Bytes;  // image bytes 4-7 afterwards
  const char* Shown;  // on the screen afterwards
};

class SecondFamilyFrequencyTyped : public SecondFamilyFrequencyEntry,
                                   public ::testing::WithParamInterface<FrequencyEntryCase> {};

TEST_P(SecondFamilyFrequencyTyped, StoredAsTypedOrRefusedWithTheImageKept) {
  const FrequencyEntryCase& c = GetParam();
  UseModel(c.Model);
  Click(5, c.Column);
  Keys(c.Keys);
  Run();
  EXPECT_EQ(WorkingBytesFromTo(4, 7), c.Bytes);
  EXPECT_TRUE(ScreenHas(c.Shown)) << c.Shown;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFamilyFrequencyTyped,
    ::testing::Values(
        // 999 MHz would wrap past FFFF as 38 30 and show as 179.8000.
        FrequencyEntryCase{"OutsideTheBandRefused", 21, 28, "999", "00010002", "(999.5500)"},
        FrequencyEntryCase{"RangeNamed", 21, 28, "999", "00010002", "400.0000 .. 520.0000"},
        FrequencyEntryCase{"VhfOutsideTheBandRefused", 17, 28, "450", "00010002",
                           "136.0000 .. 174.0000"},
        FrequencyEntryCase{"OffTheRasterRefusedWithItsNeighbours", 17, 32, "5037", "00010002",
                           "nearest 151.5000 or 151.5050"},
        FrequencyEntryCase{"OnTheRasterStoredAsACount", 17, 32, "5000", "765C0002", "151.5000"},
        FrequencyEntryCase{"Model21TableFrequency", 21, 32, "5625", "00020002", "462.5625"},
        FrequencyEntryCase{"Model21DirectFrequency", 21, 28, "470", "930C0002", "470.5500"}),
    [](const auto& test) { return std::string(test.param.Name); });

// A frequency is one value of two fields. Its fraction refused after a new MHz stores neither:
// the image keeps the frequency it held before the MHz was typed, the screen keeps both fields
// as typed with the cursor on the fraction, and F10 does not leave with them; the fraction
// typed again on the raster stores the frequency typed.
TEST_F(SecondFamilyFrequencyEntry, ARefusedFractionTakesBackTheMhzTypedBeforeIt) {
  struct Case {
    const char* Name;
    const char* Keys;   // from the first frequency's MHz on
    bool Left;          // F10 left the editor
    const char* Bytes;  // image bytes 4-7 afterwards
    const char* Shown;
    int Field;  // the cursor's field afterwards (when the editor did not leave)
  };
  const Case cases[] = {
      {"refused", "1505025", false, "00010002", "150.5025", 5},
      {"refused, Tab again", "1505025\t", false, "00010002", "150.5025", 5},
      {"refused, F10", "1505025\x01", false, "00010002", "150.5025", 5},
      {"corrected", "15050255100\x01", true, "75960002", "150.5100", 0},
      {"MHz refused stays as typed", "450", false, "00010002", "450.5050", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GzkState = GzkStateType{};
    ResetFormEditor();
    ForgetHelpBox();
    UseModel(17);
    Click(5, 28);
    for (const char* k = c.Keys; *k != '\0'; ++k)
      Key(*k == '\t' ? Key::Tab : *k == '\x01' ? Key::F10 : static_cast<unsigned char>(*k));
    bool left = false;
    try {
      GzkEditor();
      left = true;
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(left, c.Left);
    EXPECT_EQ(WorkingBytesFromTo(4, 7), c.Bytes);
    EXPECT_TRUE(ScreenHas(c.Shown)) << c.Shown;
    if (!c.Left) {
      EXPECT_EQ(FormState.CurrentField, c.Field);
      EXPECT_TRUE(HelpBoxShown());
      EXPECT_FALSE(Program.ImageModified);
      const std::string shown = c.Shown;  // both fields as typed, not only in the box
      EXPECT_EQ(TrimLeft(TrimRight(FormValues.Value[4])), shown.substr(0, 3));
      EXPECT_EQ(TrimLeft(TrimRight(FormValues.Value[5])), shown.substr(4, 4));
    }
    Terminal.Script.clear();
  }
}

// Picking the code the field shows already changes no byte, though "44 No tone" stands for the
// stored code 00.
TEST_F(SecondFamilyFrequencyEntry, PickingTheCodeShownChangesNoByte) {
  UseModel(17);
  ImageByte(2) = "05";
  ImageByte(8) = "00";
  const std::string before = WorkingBytesFromTo(0, 16);
  Click(5, 28);  // the first frequency's MHz
  Key(Key::Tab);
  Key(Key::Tab);    // its code field
  Key(Key::Enter);  // opens the list on "44 No tone"
  Key(Key::Enter);  // and takes it
  Key(Key::F10);
  bool left = false;
  try {
    GzkEditor();
    left = true;
  } catch (const ScriptExhausted&) {
  }
  EXPECT_TRUE(left);
  EXPECT_EQ(RowText(5).substr(49, 10), "44 No tone");
  EXPECT_EQ(WorkingBytesFromTo(0, 16), before);
  EXPECT_FALSE(Program.ImageModified);
}

struct ModelChangeCase {
  const char* Name;
  int From, To;
  const char* Answer;  // to the question; "" when none is asked
  const char* Bytes;   // image bytes 4-7 afterwards
  int Model;           // decoded from the image afterwards
};

class SecondFamilyModelChange : public SecondFamilyFrequencyEntry,
                                public ::testing::WithParamInterface<ModelChangeCase> {};

TEST_P(SecondFamilyModelChange, AFrequencyTheNewBandCannotHoldIsNotReencoded) {
  const ModelChangeCase& c = GetParam();
  UseModel(c.From);
  Program.UserLevel = 3;
  const std::string before = WorkingBytesFromTo(4, 7);
  Click(3, 18);  // field 1, the model name
  std::string name = ModelNameOf(c.To);
  name.resize(13, ' ');  // the whole field, which leaves it
  Keys(name);
  Keys(c.Answer);
  Run();
  EXPECT_EQ(WorkingBytesFromTo(4, 7), c.Bytes);
  EXPECT_EQ(IdentifyModel(WorkingImage, name), c.Model);
  EXPECT_EQ(Program.ModelNumber, c.Model);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFamilyModelChange,
    ::testing::Values(
        // 462.5500 and 462.5625 fit no VHF model: asked, refused, the image stays.
        ModelChangeCase{"UhfToVhfRefused", 21, 17, "N", "00010002", 21},
        // Accepted: both start at the band's lowest, 136 MHz (count 27200 = 6A40).
        ModelChangeCase{"UhfToVhfAccepted", 21, 17, "Y", "6A406A40", 17},
        // Within the band nothing is asked: the table numbers of model 18 become counts on
        // model 21, which has no table, the frequencies kept.
        ModelChangeCase{"WithinTheBandKeepsTheFrequencies", 18, 21, "", "8CF28CF4", 21}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
