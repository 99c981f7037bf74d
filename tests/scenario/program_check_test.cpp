// Programming a radio, awake or asleep: it is always read and compared with the current model
// before anything is written. The check read compares the radio's own sub-type and, for model
// 29 (which no image is recognised as), the answer and the image of a third-family radio.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "core/program_main.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "platform/terminal_device.h"
#include "radio_link/program_radio.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"
#include "support/headless.h"
#include "support/model_choice.h"
#include "support/outcomes.h"

namespace {

// The supplied default image of `model`.
void LoadDefaultInto(int model, uint8_t* memory, int buffer = -1) {
  std::string text;
  char name[16];
  std::snprintf(name, sizeof name, "DEFLT%02d.EEP", model);
  ASSERT_TRUE(ReadWholeFile(SuppliedFilePath(name), text)) << name;
  SimRadio parsed;
  ASSERT_TRUE(LoadSimRadioImage(parsed, text)) << name;
  const char* digits = "0123456789ABCDEF";
  for (int a = 0; a < 256; ++a) {
    if (memory != nullptr) memory[a] = parsed.Memory[a];
    if (buffer >= 0)
      ImageStore[a][buffer] =
          std::string{digits[parsed.Memory[a] >> 4], digits[parsed.Memory[a] & 15]};
  }
}

struct AwakeCase {
  const char* Name;
  int CurrentModel;  // the model of the working image (the file, in a batch run)
  int RadioModel;
  const char* Letter;
  int UserLevel;
  bool Written;
};

class AwakeRadio : public HeadlessSession, public ::testing::WithParamInterface<AwakeCase> {};

// A radio still answering the identification (after a read, or after a refused write) is read
// and compared like a sleeping one before every letter; it is dumped at once, never woken again.
TEST_P(AwakeRadio, IsWrittenOnlyWhenItIsOfTheCurrentModel) {
  // Every store of the list goes out, as --full-write sends them: the case counts them.
  RadioLink.StoreOnlyDifferences = false;
  const AwakeCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  UseModel(c.CurrentModel);
  Program.UserLevel = c.UserLevel;
  SimSerialDevice& port = InstallTestRadio(c.RadioModel);
  LoadDefaultInto(c.RadioModel, port.Radio.Memory);
  port.Radio.ProgrammingMode = true;  // awake: answers the identification at once
  std::string error;
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  LoadDefaultInto(c.CurrentModel, nullptr, WorkingImage);
  SentBytes = SentBytesState{};
  SentBytes.On = true;
  Keys(c.Letter);
  // The answers to the messages after a check read come after its dump, which drops keys
  // typed before its end.
  for (int i = 0; i < 4; ++i) KeyAt(Clock.Now + 100000000 * (i + 1), ' ');
  try {
    ProgramRadio();
  } catch (const ScriptExhausted&) {
    FAIL() << "waited for a key the script does not hold";
  }
  SentBytes.On = false;
  EXPECT_EQ(ScreenHas(ProgrammedOkText), c.Written);
  EXPECT_EQ(!port.Radio.StoreLog.empty(), c.Written);
  EXPECT_EQ(SentBytes.Bytes.find('?'), std::string::npos) << "an awake radio was woken again";
  EXPECT_NE(SentBytes.Bytes.find('G'), std::string::npos) << "the radio was not read first";
  bool refused = false;
  for (int row = 23; row <= 24; ++row) {
    const std::string text = ScreenRowText(row);
    if (text.find(Choice(42)) != std::string::npos || text.find(Choice(75)) != std::string::npos)
      refused = true;
  }
  EXPECT_EQ(refused, !c.Written) << ScreenRowText(23);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwakeRadio,
    ::testing::Values(AwakeCase{"SameModelChannels", 3, 3, "C", 0, true},
                      AwakeCase{"SameModelAll", 3, 3, "A", 2, true},
                      AwakeCase{"SameSecondFamilyModel", 17, 17, "C", 0, true},
                      AwakeCase{"PortableRadioForAMobileModel", 3, 7, "C", 0, false},
                      AwakeCase{"MobileRadioForAPortableModel", 7, 3, "C", 0, false},
                      AwakeCase{"OtherSystemType", 3, 1, "C", 0, false},
                      AwakeCase{"SecondSystemTypeRadioForAFirst", 7, 9, "C", 0, false},
                      AwakeCase{"FirstFamilyRadioForASecondFamilyModel", 17, 5, "C", 0, false},
                      AwakeCase{"OtherSecondFamilyModel", 17, 19, "C", 0, false},
                      // Sub-type siblings: the same identification answer, another sub-type byte.
                      AwakeCase{"FiveForThreeChannels", 3, 5, "C", 0, false},
                      AwakeCase{"ThreeForFiveParameters", 5, 3, "P", 0, false},
                      AwakeCase{"SixForFourBoth", 4, 6, "B", 0, false},
                      AwakeCase{"TwelveForThirteenAll", 13, 12, "A", 2, false},
                      AwakeCase{"TwentyThreeForNineTuning", 9, 23, "T", 1, false},
                      AwakeCase{"TenForTwentyFourChannels", 24, 10, "C", 0, false},
                      // Bands: the same answer, another band.
                      AwakeCase{"OneFiftyRadioForAFourFiftyModel", 8, 7, "C", 0, false},
                      AwakeCase{"OneFiftyRadioForAFourFiftyModelAll", 8, 7, "A", 2, false},
                      AwakeCase{"FirstFamilyRadioForTwentyNineAll", 29, 7, "A", 3, false},
                      AwakeCase{"OtherThirdFamilyModelChannels", 22, 26, "C", 0, false}),
    [](const auto& test) { return std::string(test.param.Name); });

struct SleepingCase {
  const char* Name;
  int CurrentModel;
  int RadioModel;
  // A change to the radio after it was set up as its model: none, a first-family image of no
  // known band, a third-family radio answering with the first family's firmware code.
  enum Tweak { None, UnknownBand, FirstFamilyAnswer } Change;
  bool Written;
};

class SleepingRadio : public HeadlessSession, public ::testing::WithParamInterface<SleepingCase> {};

TEST_P(SleepingRadio, IsWrittenOnlyWhenItIsOfTheCurrentModel) {
  // Every store of the list goes out, as --full-write sends them: the case counts them.
  RadioLink.StoreOnlyDifferences = false;
  const SleepingCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  UseModel(c.CurrentModel);
  Program.UserLevel = 1;
  SimSerialDevice& port = InstallTestRadio(c.RadioModel);
  LoadDefaultInto(c.RadioModel, port.Radio.Memory);
  if (c.Change == SleepingCase::UnknownBand) {
    port.Radio.Memory[57] = 0x12;
    port.Radio.Memory[58] = 0x34;
    port.Radio.Memory[60] = 0x56;
  }
  if (c.Change == SleepingCase::FirstFamilyAnswer) port.Radio.FirmwareCode = "CB";
  std::string error;
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  // The working image is the current model's default image, so its sub-type byte is the
  // current model's.
  LoadDefaultInto(c.CurrentModel, nullptr, WorkingImage);
  Keys("C");
  for (int i = 0; i < 4; ++i) KeyAt(Clock.Now + 100000000 * (i + 1), ' ');
  try {
    ProgramRadio();
  } catch (const ScriptExhausted&) {
    FAIL() << "waited for a key the script does not hold";
  }
  EXPECT_EQ(ScreenHas(ProgrammedOkText), c.Written);
  EXPECT_EQ(!port.Radio.StoreLog.empty(), c.Written);
  bool refused = false;
  for (int row = 23; row <= 24; ++row) {
    const std::string text = ScreenRowText(row);
    if (text.find(Choice(42)) != std::string::npos || text.find(Choice(75)) != std::string::npos)
      refused = true;
  }
  EXPECT_EQ(refused, !c.Written) << ScreenRowText(23);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SleepingRadio,
    ::testing::Values(
        SleepingCase{"SameSubType", 3, 3, SleepingCase::None, true},
        SleepingCase{"FiveForThree", 3, 5, SleepingCase::None, false},
        SleepingCase{"SixForFour", 4, 6, SleepingCase::None, false},
        SleepingCase{"ThirteenForTwelve", 12, 13, SleepingCase::None, false},
        SleepingCase{"TwentyThreeForNine", 9, 23, SleepingCase::None, false},
        SleepingCase{"TwentyFourForTen", 10, 24, SleepingCase::None, false},
        SleepingCase{"ThreeForFive", 5, 3, SleepingCase::None, false},
        SleepingCase{"ModelTwentyNineRadio", 29, 29, SleepingCase::None, true},
        SleepingCase{"FirstFamilyRadioOfNoKnownModelForTwentyNine", 29, 3,
                     SleepingCase::UnknownBand, false},
        SleepingCase{"FirstFamilyRadioForTwentyNine", 29, 3, SleepingCase::None, false},
        SleepingCase{"ThirdFamilyImageWithAFirstFamilyAnswerForTwentyNine", 29, 29,
                     SleepingCase::FirstFamilyAnswer, false},
        SleepingCase{"SecondFamilyRadioForTwentyNine", 29, 17, SleepingCase::None, false}),
    [](const auto& test) { return std::string(test.param.Name); });

// A sound write sends exactly the stores it plans, and its record counts each one confirmed;
// the count is what an interrupted write's "K of N stores" is told against.
struct PlanCase {
  const char* Name;
  int Model;
  int UserLevel;
  const char* Letter;
  char TuningAnswer;  // the answer to the tuning question of a write of all through a portable
};

class PlannedStoresOfAWrite : public HeadlessSession,
                              public ::testing::WithParamInterface<PlanCase> {};

TEST_P(PlannedStoresOfAWrite, AreTheStoresASoundWriteSends) {
  // Every store of the list goes out, as --full-write sends them: the case counts them.
  RadioLink.StoreOnlyDifferences = false;
  const PlanCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  UseModel(c.Model);
  Program.UserLevel = c.UserLevel;
  SimSerialDevice& port = InstallTestRadio(c.Model);
  LoadDefaultInto(c.Model, port.Radio.Memory);
  std::string error;
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  LoadDefaultInto(c.Model, nullptr, WorkingImage);
  Keys(c.Letter);
  KeyAt(Clock.Now + 100000000, c.TuningAnswer);
  for (int i = 2; i < 5; ++i) KeyAt(Clock.Now + 100000000 * i, ' ');
  try {
    ProgramRadio();
  } catch (const ScriptExhausted&) {
    FAIL() << "waited for a key the script does not hold";
  }
  ASSERT_TRUE(ScreenHas(ProgrammedOkText)) << ScreenRowText(23);
  EXPECT_GT(RadioLink.StoresPlanned, 0);
  EXPECT_EQ(static_cast<int>(port.Radio.StoreLog.size()), RadioLink.StoresPlanned);
  EXPECT_EQ(RadioLink.StoresConfirmed, RadioLink.StoresPlanned);
  EXPECT_FALSE(RadioLink.WriteUnderWay);
  EXPECT_EQ(EndOfRunNotice(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlannedStoresOfAWrite,
                         ::testing::Values(PlanCase{"MobileChannels", 3, 0, "C", ' '},
                                           PlanCase{"MobileParameters", 3, 0, "P", ' '},
                                           PlanCase{"SystemTwoBothAtLevelThree", 11, 3, "B", ' '},
                                           PlanCase{"SystemZeroParameters", 1, 0, "P", ' '},
                                           PlanCase{"Tuning", 9, 1, "T", ' '},
                                           PlanCase{"AllMobileLevelTwo", 11, 2, "A", ' '},
                                           PlanCase{"AllMobileLevelThree", 3, 3, "A", ' '},
                                           PlanCase{"AllPortableWithoutTuning", 9, 1, "A", 'N'},
                                           PlanCase{"AllPortableWithTuning", 9, 1, "A", 'Y'},
                                           PlanCase{"SecondFamilyChannels", 17, 0, "C", ' '},
                                           PlanCase{"SecondFamilyAll", 18, 2, "A", ' '},
                                           PlanCase{"ThirdFamilyChannels", 22, 1, "C", ' '},
                                           PlanCase{"ThirdFamilyAll", 25, 2, "A", ' '}),
                         [](const auto& test) { return std::string(test.param.Name); });

// A terminal that ends the program (as SIGTERM does) the first time it is looked at once
// `EndWhen` holds, and otherwise is the session's own.
class EndingTerminal : public TerminalDevice {
 public:
  explicit EndingTerminal(HeadlessTerminal& inner) : Inner(inner) {}
  std::function<bool()> EndWhen;
  std::string Seen;  // every text rows 23 and 24 showed, one line each time they changed
  void Present(const TextScreen& screen) override {
    End();
    const std::string rows = ScreenRowText(23) + "|" + ScreenRowText(24) + "\n";
    if (Seen.size() < rows.size() ||
        Seen.compare(Seen.size() - rows.size(), rows.size(), rows) != 0)
      Seen += rows;
    Inner.Present(screen);
  }
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override {
    End();
    Inner.Poll(events, timeoutMs);
  }
  void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) override {
    End();
    Inner.PollUntil(events, deadlineMicros);
  }

 private:
  HeadlessTerminal& Inner;
  void End() {
    if (EndWhen && EndWhen()) {
      EndWhen = nullptr;
      throw ProgramEnd{143};
    }
  }
};

struct EndCase {
  const char* Name;
  // When the end comes, by the stores the radio has carried out and the write's record.
  std::function<bool(const SimRadio&)> When;
  const char* Notice;
};

class EndedWrite : public HeadlessSession, public ::testing::WithParamInterface<EndCase> {};

// The program ended inside a write tells, once the terminal is given back, what became of the
// radio, in the batch commands' words.
TEST_P(EndedWrite, TellsWhatBecameOfTheRadio) {
  // Every store of the list goes out, as --full-write sends them: the case counts them.
  RadioLink.StoreOnlyDifferences = false;
  const EndCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  UseModel(3);
  SimSerialDevice& port = InstallTestRadio(3);
  LoadDefaultInto(3, port.Radio.Memory);
  std::string error;
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  LoadDefaultInto(3, nullptr, WorkingImage);
  EndingTerminal ending(Terminal);
  ending.EndWhen = [&] { return c.When(port.Radio); };
  Platform.Terminal = &ending;
  Keys("B");
  int exitCode = 0;
  try {
    ProgramRadio();
  } catch (const ProgramEnd& end) {
    exitCode = end.ExitCode;
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(exitCode, 143);
  EXPECT_EQ(EndOfRunNotice(), c.Notice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndedWrite,
    ::testing::Values(
        EndCase{"DuringTheCheckRead",
                [](const SimRadio& r) { return r.ProgrammingMode && r.StoreLog.empty(); },
                "interrupted before the first store: the radio is untouched"},
        EndCase{"AfterTwoStores", [](const SimRadio& r) { return r.StoreLog.size() == 2; },
                "interrupted after 2 of 5 stores: the radio is partly written"},
        EndCase{"DuringTheReadBack",
                [](const SimRadio& r) { return r.StoreLog.size() == 5 && RadioLink.StoresAllSent; },
                "interrupted after all 5 stores: the radio was written but not checked"}),
    [](const auto& test) { return std::string(test.param.Name); });

// A port that goes away: before any store the radio is as it was; once stores went out the
// message says the radio may be partly written, or, during the read-back, that it was written
// and not read back.
class ProgramCheck : public HeadlessSession {};

TEST_F(ProgramCheck, AnUnpluggedPortTellsWhatTheRadioMayHold) {
  struct Case {
    const char* Name;
    long HangupAt;     // output bytes of the radio: some 520 for the dump, 480 for the echoes
    int Stored;        // 0 nothing carried out, 1 some store carried out, -1 either
    const char* Told;  // nullptr: neither of the texts below
  };
  const char* const partly = "radio may be partly written";
  const char* const unchecked = "written, not read back";
  for (const Case& c :
       {Case{"DuringTheCheckRead", 100, 0, nullptr}, Case{"MidWrite", 800, -1, partly},
        Case{"DuringTheReadBack", 1200, 1, unchecked}}) {
    SCOPED_TRACE(c.Name);
    ResetProgramState();
    // Every store of the list goes out, as --full-write sends them: the case counts them.
    RadioLink.StoreOnlyDifferences = false;
    Program.VersionNumber = 29;
    ASSERT_TRUE(LoadChoiceList());
    UseModel(3);
    SimSerialDevice& port = InstallTestRadio(3);
    LoadDefaultInto(3, port.Radio.Memory);
    port.Radio.ProgrammingMode = true;
    port.Radio.Faults = {{SimFault::Hangup, c.HangupAt, 1}};
    std::string error;
    ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
    LoadDefaultInto(3, nullptr, WorkingImage);
    EndingTerminal watching(Terminal);
    Platform.Terminal = &watching;
    Keys("B");
    for (int i = 1; i < 4; ++i) KeyAt(Clock.Now + 100000000 * i, ' ');
    try {
      ProgramRadio();
    } catch (const ScriptExhausted&) {
    }
    EXPECT_FALSE(ScreenHas(ProgrammedOkText));
    if (c.Stored >= 0) {
      EXPECT_EQ(!port.Radio.StoreLog.empty(), c.Stored == 1);
    }
    EXPECT_NE(watching.Seen.find("stopped answering"), std::string::npos) << watching.Seen;
    for (const char* text : {partly, unchecked})
      EXPECT_EQ(watching.Seen.find(text) != std::string::npos, c.Told == text) << watching.Seen;
    if (c.Told == nullptr) {
      EXPECT_NE(watching.Seen.find("Nothing more was sent to the radio."), std::string::npos);
    }
  }
}

// A working image loaded from a file of another model is never written, whatever the letter:
// the radio is not even read. The same letters write an image of the current model.
struct ImageModelCase {
  const char* Name;
  const char* Letter;
  int FileModel;  // the model of the default file loaded whole into the working image
  bool Written;
};

class WorkingImageModel : public HeadlessSession,
                          public ::testing::WithParamInterface<ImageModelCase> {};

TEST_P(WorkingImageModel, OfAnotherModelIsNeverWritten) {
  // Every store of the list goes out, as --full-write sends them: the case counts them.
  RadioLink.StoreOnlyDifferences = false;
  const ImageModelCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  UseModel(12);
  Program.UserLevel = 3;
  SimSerialDevice& port = InstallTestRadio(12);
  LoadDefaultInto(12, port.Radio.Memory);
  std::string error;
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  char name[16];
  std::snprintf(name, sizeof name, "DEFLT%02d.EEP", c.FileModel);
  int fileModel = 0;
  ASSERT_TRUE(LoadShownOk(SuppliedFilePath(name), LoadChoice::All, fileModel));
  ASSERT_EQ(fileModel, c.FileModel);
  SentBytes = SentBytesState{};
  SentBytes.On = true;
  Keys(c.Letter);
  for (int i = 0; i < 4; ++i)
    KeyAt(Clock.Now + 100000000 * (i + 1), c.Letter[0] == 'A' ? 'N' : ' ');
  try {
    ProgramRadio();
  } catch (const ScriptExhausted&) {
    FAIL() << "waited for a key the script does not hold";
  }
  SentBytes.On = false;
  EXPECT_EQ(ScreenHas(ProgrammedOkText), c.Written)
      << ScreenRowText(23) << "|" << ScreenRowText(24);
  EXPECT_EQ(!port.Radio.StoreLog.empty(), c.Written);
  const std::string refusal =
      "The radio data in the PC is for the GZ-2V STD, not the current model!";
  EXPECT_EQ(ScreenRowText(23).find(refusal) != std::string::npos, !c.Written) << ScreenRowText(23);
  if (!c.Written) {
    EXPECT_EQ(SentBytes.Bytes, "") << "the radio was touched";
    EXPECT_NE(ScreenRowText(24).find("Nothing written."), std::string::npos);
    EXPECT_LE(ScreenRowText(23).find_last_not_of(' '), 78u) << "beyond column 79";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkingImageModel,
                         ::testing::Values(ImageModelCase{"OtherModelChannels", "C", 17, false},
                                           ImageModelCase{"OtherModelParameters", "P", 17, false},
                                           ImageModelCase{"OtherModelBoth", "B", 17, false},
                                           ImageModelCase{"OtherModelTuning", "T", 17, false},
                                           ImageModelCase{"OtherModelAll", "A", 17, false},
                                           ImageModelCase{"OwnModelChannels", "C", 12, true},
                                           ImageModelCase{"OwnModelParameters", "P", 12, true},
                                           ImageModelCase{"OwnModelBoth", "B", 12, true},
                                           ImageModelCase{"OwnModelTuning", "T", 12, true},
                                           ImageModelCase{"OwnModelAll", "A", 12, true}),
                         [](const auto& test) { return std::string(test.param.Name); });

// A radio of another model is refused by its own model's name; one of no known model by the
// plain refusal. Both keep within the message row.
TEST_F(ProgramCheck, TheRefusalNamesTheRadiosModel) {
  struct Case {
    int Current, Radio;
    bool UnknownBand;
    const char* Told;
  };
  for (const Case& c : {Case{3, 7, false, "The radio is a P20 150 PORT, not the current model!"},
                        Case{12, 13, false, "The radio is an LMW 450 M31, not the current model!"},
                        Case{12, 17, false, "The radio is a GZ-2V STD, not the current model!"},
                        Case{3, 3, true, "The radio is not of the current model!"}}) {
    SCOPED_TRACE(c.Told);
    ResetProgramState();
    Program.VersionNumber = 29;
    ASSERT_TRUE(LoadChoiceList());
    UseModel(c.Current);
    SimSerialDevice& port = InstallTestRadio(c.Radio);
    LoadDefaultInto(c.Radio, port.Radio.Memory);
    if (c.UnknownBand) port.Radio.Memory[57] = 0x12;
    std::string error;
    ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
    LoadDefaultInto(c.Current, nullptr, WorkingImage);
    Keys("C");
    for (int i = 1; i < 4; ++i) KeyAt(Clock.Now + 100000000 * i, ' ');
    try {
      ProgramRadio();
    } catch (const ScriptExhausted&) {
    }
    EXPECT_FALSE(ScreenHas(ProgrammedOkText));
    EXPECT_TRUE(port.Radio.StoreLog.empty());
    EXPECT_EQ(ScreenRowText(23).find(c.Told), 2u) << ScreenRowText(23);
    EXPECT_NE(ScreenRowText(24).find("Nothing written.  Pick the right model (F3)."),
              std::string::npos)
        << ScreenRowText(24);
  }
}

}  // namespace
