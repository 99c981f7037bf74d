// What the batch commands expect a write to store, taken from the write-range table, is what the
// simulated radio receives from the write: every address with its byte, and as many store
// commands, for every family, letter, user level, system type and adaptor (one model of each).
// A verify compares the radio with these bytes and a program counts its stores by them.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "core/batch_commands.h"
#include "core/batch_radio.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/program_state.h"
#include "model/write_ranges.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "radio_link/program_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"

namespace {

struct StoresCase {
  int Model;
  int UserLevel;
  char Letter;
  bool TuningYes;
};

std::string CaseName(const StoresCase& c) {
  return "model" + std::to_string(c.Model) + "_level" + std::to_string(c.UserLevel) + "_" +
         c.Letter + (c.TuningYes ? "_tuning" : "");
}

void PrintTo(const StoresCase& c, std::ostream* os) {
  *os << CaseName(c);
}

// One model of each family, system type and adaptor the table tells apart.
constexpr int Representatives[] = {1, 3, 7, 9, 11, 17, 22, 25};

std::vector<StoresCase> AllCases() {
  std::vector<StoresCase> cases;
  for (int model : Representatives)
    for (int level = 0; level <= 3; ++level)
      for (char letter : WriteLettersOffered(FamilyOf(model), level)) {
        if (letter == 'Q') continue;
        cases.push_back({model, level, letter, false});
        if (letter == 'A' && IsFirstFamily(model) && UsesPortableAdaptor(model))
          cases.push_back({model, level, letter, true});
      }
  return cases;
}

class BatchExpectedStores : public HeadlessSession,
                            public ::testing::WithParamInterface<StoresCase> {};

TEST_P(BatchExpectedStores, AreWhatTheRadioReceives) {
  const StoresCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  SelectModel(c.Model);
  Program.UserLevel = c.UserLevel;
  Program.ProgrammerId = "4A1";
  SimSerialDevice& port = InstallTestRadio(c.Model);
  char name[16];
  std::snprintf(name, sizeof name, "DEFLT%02d.EEP", c.Model);
  std::string text, error;
  ASSERT_TRUE(ReadWholeFile(SuppliedFilePath(name), text)) << name;
  ASSERT_TRUE(LoadSimRadioImage(port.Radio, text));
  std::vector<std::string> cells;
  int fileModel = 0, badLine = 0;
  ASSERT_TRUE(ParseImageFile(text, cells, fileModel, badLine));
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  RadioLink.TuningAnswer = c.TuningYes ? "Y" : " ";

  std::string expected[256];
  int stores = 0;
  BatchRun::StoresOfLetter(std::string(1, c.Letter), expected, stores);
  // Making the list changes nothing of the working image.
  for (int a = 0; a < 256; ++a)
    ASSERT_EQ(ImageStore[a][WorkingImage], cells[static_cast<size_t>(a)]) << a;

  for (int i = 1; i < 5; ++i) KeyAt(Clock.Now + 100000000 * i, ' ');
  // The list is the full one: the radio already holds the image, and would get the stamps only.
  RadioLink.StoreOnlyDifferences = false;
  LinkOutcome outcome;
  try {
    outcome = ProgramRadioWith(std::string(1, c.Letter));
  } catch (const ScriptExhausted&) {
    FAIL() << "waited for a key the script does not hold";
  }
  ASSERT_TRUE(outcome.Ok()) << ScreenRowText(23);

  std::string sent;
  for (const std::string& command : port.Radio.StoreLog) sent += command + "\r";
  std::string received[256];
  StoresInSentBytes(sent, received);
  for (int a = 0; a < 256; ++a) EXPECT_EQ(expected[a], received[a]) << "address " << a;
  EXPECT_EQ(stores, static_cast<int>(port.Radio.StoreLog.size()));
}

INSTANTIATE_TEST_SUITE_P(EveryCase, BatchExpectedStores, ::testing::ValuesIn(AllCases()),
                         [](const auto& test) { return CaseName(test.param); });

}  // namespace
