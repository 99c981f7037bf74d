// Programming an awake radio: the answer to the identification decides whether the radio is
// read and compared with the current model before anything is written. Programming a sleeping
// radio: the check read compares the radio's own sub-type and, for model 29 (which no image is
// recognised as), the answer and the image of a third-family radio.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "radio_link/program_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"

namespace {

struct AwakeCase {
  const char* Name;
  int CurrentModel;
  int RadioModel;
  bool Written;
};

class AwakeRadio : public HeadlessSession, public ::testing::WithParamInterface<AwakeCase> {};

TEST_P(AwakeRadio, ChannelsReachOnlyARadioThatFitsTheCurrentModel) {
  const AwakeCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  Program.ModelNumber = c.CurrentModel;
  MapFamily();
  MapAdaptor();
  Program.ModelName = ModelNameOf(c.CurrentModel);
  SimSerialDevice& port = InstallTestRadio(c.RadioModel);
  std::string text;
  char name[16];
  std::snprintf(name, sizeof name, "DEFLT%02d.EEP", c.RadioModel);
  ASSERT_TRUE(ReadWholeFile(SuppliedFilePath(name), text));
  ASSERT_TRUE(LoadSimRadioImage(port.Radio, text));
  port.Radio.ProgrammingMode = true;  // awake: answers the identification at once
  std::string error;
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  for (int a = 63; a <= 238; ++a) ImageStore[a][WorkingImage] = "12";
  Keys("C");
  // The answers to the messages after a check read come after its dump, which drops keys
  // typed before its end.
  for (int i = 0; i < 3; ++i) KeyAt(Clock.Now + 100000000 * (i + 1), ' ');
  ProgramRadio();
  EXPECT_EQ(Program.RadioStatus, c.Written);
  EXPECT_EQ(port.Radio.Memory[63] == 0x12, c.Written);
}

INSTANTIATE_TEST_SUITE_P(Cases, AwakeRadio,
                         ::testing::Values(AwakeCase{"SameModel", 3, 3, true},
                                           AwakeCase{"PortableRadioForAMobileModel", 3, 7, false},
                                           AwakeCase{"MobileRadioForAPortableModel", 7, 3, false},
                                           AwakeCase{"OtherSystemType", 3, 1, false},
                                           AwakeCase{"SecondSystemTypeRadioForAFirst", 7, 9, false},
                                           AwakeCase{"FirstFamilyRadioForASecondFamilyModel", 17, 5,
                                                     false}),
                         [](const auto& test) { return std::string(test.param.Name); });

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
  const SleepingCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  Program.ModelNumber = c.CurrentModel;
  MapFamily();
  MapAdaptor();
  Program.ModelName = ModelNameOf(c.CurrentModel);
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
  EXPECT_EQ(Program.RadioStatus, c.Written);
  EXPECT_EQ(!port.Radio.StoreLog.empty(), c.Written);
  bool refused = false;
  for (int row = 23; row <= 24; ++row) {
    const std::string text = ScreenRowText(row);
    if (text.find(Choice(41)) != std::string::npos || text.find(Choice(75)) != std::string::npos)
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

}  // namespace
