// The write-range table against the simulated radio: for every family, letter, user level,
// system type and adaptor, the stores the table lists are the stores the radio receives, in
// order, and the write plans as many as the table counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "model/write_ranges.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "radio_link/program_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"

namespace {

void LoadDefaultImage(int model, uint8_t* memory, int buffer) {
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

// A store command as the radio logged it: its address and byte count, or the whole command for
// a fixed one.
std::string Described(const std::string& command) {
  if (command.size() < 3) return command;
  const int address = std::stoi(command.substr(1, 2), nullptr, 16);
  const int count = static_cast<int>(command.size() - 3) / 2;
  return std::to_string(address) + "+" + std::to_string(count);
}

std::vector<std::string> Expected(const WriteCase& c, bool tuningYes) {
  std::vector<std::string> out;
  for (const WriteStep& s : WriteStepsFor(c)) {
    if (s.Kind == WriteStepKind::AskedStore && !tuningYes) continue;
    out.push_back(s.Kind == WriteStepKind::FixedCommand
                      ? s.Text
                      : std::to_string(s.Address) + "+" + std::to_string(s.Count));
  }
  return out;
}

struct RangeCase {
  int Model;
  int UserLevel;
  char Letter;
  bool TuningYes;
};

std::string CaseName(const RangeCase& c) {
  return "model" + std::to_string(c.Model) + "_level" + std::to_string(c.UserLevel) + "_" +
         c.Letter + (c.TuningYes ? "_tuning" : "");
}

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << CaseName(c);
}

// One model of each family, system type and adaptor the table tells apart.
constexpr int Representatives[] = {1, 3, 7, 9, 11, 17, 22, 25};

std::vector<RangeCase> AllCases() {
  std::vector<RangeCase> cases;
  for (int model : Representatives) {
    for (int level = 0; level <= 3; ++level) {
      for (char letter : WriteLettersOffered(FamilyOf(model), level)) {
        if (letter == 'Q') continue;
        cases.push_back({model, level, letter, false});
        if (letter == 'A' && FamilyOf(model) == 1 && UsesPortableAdaptor(model))
          cases.push_back({model, level, letter, true});
      }
    }
  }
  return cases;
}

class WriteRangesOnTheRadio : public HeadlessSession,
                              public ::testing::WithParamInterface<RangeCase> {};

TEST_P(WriteRangesOnTheRadio, AreTheStoresTheRadioReceives) {
  const RangeCase& c = GetParam();
  Program.VersionNumber = 29;
  ASSERT_TRUE(LoadChoiceList());
  SelectModel(c.Model);
  Program.UserLevel = c.UserLevel;
  SimSerialDevice& port = InstallTestRadio(c.Model);
  LoadDefaultImage(c.Model, port.Radio.Memory, -1);
  std::string error;
  ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
  LoadDefaultImage(c.Model, nullptr, WorkingImage);
  Keys(std::string(1, c.Letter));
  KeyAt(Clock.Now + 100000000, c.TuningYes ? 'Y' : 'N');
  for (int i = 2; i < 5; ++i) KeyAt(Clock.Now + 100000000 * i, ' ');
  // The full lists: the radio already holds the image and would get the stamps only.
  RadioLink.StoreOnlyDifferences = false;
  LinkOutcome outcome;
  try {
    outcome = ProgramRadio();
  } catch (const ScriptExhausted&) {
    FAIL() << "waited for a key the script does not hold";
  }
  ASSERT_TRUE(outcome.Ok()) << ScreenRowText(23);

  const WriteCase wc{Program.Family, c.Letter, Program.UserLevel, Program.SystemType,
                     Program.PortableAdaptor};
  std::vector<std::string> received;
  for (const std::string& command : port.Radio.StoreLog)
    received.push_back(command.rfind(WriteAllPreStore, 0) == 0 ? command : Described(command));
  EXPECT_EQ(received, Expected(wc, c.TuningYes));
  EXPECT_EQ(RadioLink.StoresPlanned, PlannedStoreCount(wc, c.TuningYes));
}

INSTANTIATE_TEST_SUITE_P(EveryCase, WriteRangesOnTheRadio, ::testing::ValuesIn(AllCases()),
                         [](const auto& test) { return CaseName(test.param); });

}  // namespace
