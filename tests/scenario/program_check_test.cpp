// Programming an awake radio: the answer to the identification decides whether the radio is
// read and compared with the current model before anything is written.
#include <gtest/gtest.h>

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
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
