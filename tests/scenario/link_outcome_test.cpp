// The record a radio operation returns says what happened to the radio: how the operation
// ended, how far the stores got, the first difference a read-back found and the model the
// radio named. A table of operations and radio faults over the simulated radio.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/sim_radio.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"
#include "support/outcomes.h"

namespace {

struct OutcomeCase {
  const char* Name;
  char Operation;     // 'C' or 'B': a write of that letter; 'R': the fetch of a read
  int RadioModel;     // the radio on the line; the working image is model 3's default
  const char* Fault;  // a fault of the simulated radio, "" none
  bool EscapeFirst;   // Escape typed before the operation starts
  LinkResult Kind;
  bool AllStoresConfirmed;
  int FirstAddress;  // -1 none
};

class LinkOutcomes : public HeadlessSession, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(LinkOutcomes, TellWhatHappenedToTheRadio) {
  // Every store of the list goes out, as --full-write sends them: the case counts them.
  RadioLink.StoreOnlyDifferences = false;
  const OutcomeCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  SelectModel(3);
  SimSerialDevice& port = InstallTestRadio(c.RadioModel);
  auto image = [](int model) {
    char name[16];
    std::snprintf(name, sizeof name, "DEFLT%02d.EEP", model);
    std::string text;
    EXPECT_TRUE(ReadWholeFile(SuppliedFilePath(name), text)) << name;
    return text;
  };
  ASSERT_TRUE(LoadSimRadioImage(port.Radio, image(c.RadioModel)));
  std::vector<std::string> cells;
  int fileModel = 0, badLine = 0;
  ASSERT_TRUE(ParseImageFile(image(3), cells, fileModel, badLine));
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
  std::string error;
  if (*c.Fault != '\0') {
    SimFault fault;
    ASSERT_TRUE(ParseSimFault(c.Fault, fault, error)) << error;
    port.Radio.Faults.push_back(fault);
  }
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  if (c.EscapeFirst) Key(Key::Escape);
  for (int i = 1; i < 5; ++i) KeyAt(Clock.Now + 100000000 * i, ' ');

  LinkOutcome outcome;
  try {
    if (c.Operation == 'R') {
      BeginRadioOperation();
      outcome = FetchRadioImage();
    } else {
      outcome = ProgramRadioWith(std::string(1, c.Operation));
    }
  } catch (const ScriptExhausted&) {
    FAIL() << "waited for a key the script does not hold";
  }
  EXPECT_EQ(LinkResultName(outcome.Kind), std::string(LinkResultName(c.Kind)));
  EXPECT_EQ(outcome.Ok(), c.Kind == LinkResult::Done);
  if (c.Operation != 'R') {
    // The full screen's words and the record agree.
    EXPECT_EQ(outcome.Ok(), ScreenHas(ProgrammedOkText)) << ScreenRowText(23);
    // Once stores went out, the record plans what the table counts.
    if (outcome.StoresBegun > 0) {
      EXPECT_EQ(outcome.StoresPlanned, PlannedStores(std::string(1, c.Operation)));
    }
    EXPECT_EQ(outcome.StoresPlanned > 0 && outcome.StoresConfirmed >= outcome.StoresPlanned,
              c.AllStoresConfirmed)
        << outcome.StoresConfirmed << " of " << outcome.StoresPlanned;
    // The store commands the radio carried out are the ones the record counts as confirmed
    // (a store whose echo failed is tried again: begun counts every try).
    EXPECT_LE(outcome.StoresConfirmed, outcome.StoresBegun);
  }
  EXPECT_EQ(outcome.FirstAddress, c.FirstAddress);
  if (c.FirstAddress >= 0) {
    EXPECT_EQ(outcome.Written, cells[static_cast<size_t>(c.FirstAddress)]);
    EXPECT_NE(outcome.Held, outcome.Written);
    EXPECT_EQ(outcome.Differing, 1);
  }
  // The check read names the radio's model whenever it got the radio's image.
  if (c.Operation != 'R' && (c.Kind == LinkResult::Done || c.Kind == LinkResult::WrongModel)) {
    EXPECT_EQ(outcome.RadioModel, c.RadioModel);
  }
}

using K = LinkResult;
const OutcomeCase Cases[] = {
    {"WriteDone", 'C', 3, "", false, K::Done, true, -1},
    {"WriteBothDone", 'B', 3, "", false, K::Done, true, -1},
    {"WriteOtherModel", 'C', 4, "", false, K::WrongModel, false, -1},
    {"WriteSilentRadio", 'C', 3, "drop-echo:1:all", false, K::NoAnswer, false, -1},
    {"WriteStoppedByEscape", 'C', 3, "", true, K::Stopped, false, -1},
    {"WriteEchoWrong", 'B', 3, "corrupt-echo:200:all", false, K::StoreGaveUp, false, -1},
    {"WriteUnplugged", 'B', 3, "disconnect:200", false, K::PortLost, false, -1},
    {"WriteNotHeld", 'C', 3, "keep-wrong:0x50", false, K::ReadBackDiffers, true, 0x50},
    {"FetchDone", 'R', 3, "", false, K::Done, false, -1},
    {"FetchSilentRadio", 'R', 3, "drop-echo:1:all", false, K::NoAnswer, false, -1},
    {"FetchUnplugged", 'R', 3, "hangup:100", false, K::PortLost, false, -1},
    {"FetchStoppedByEscape", 'R', 3, "", true, K::Stopped, false, -1},
};

INSTANTIATE_TEST_SUITE_P(OperationsAndFaults, LinkOutcomes, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
