// The radio service operations against the in-process simulated radio on the virtual clock:
// the initialization with factory reset, the restart, the channel pot calibration, terminal
// mode with a macro, and the timing test's RTS square wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "radio_link/initialize.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/service_tools.h"
#include "support/headless.h"
#include "support/model_choice.h"
#include "support/outcomes.h"

namespace {

constexpr int64_t Second = 1000000;

class Service : public HeadlessSession {
 protected:
  SimSerialDevice* Port = nullptr;

  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    Program.VersionNumber = 29;  // every model is recognised
  }
  // The program set to `model` as the opening form leaves it, with the port open on a radio of
  // that model holding `fill` in every byte.
  SimRadio& Radio(int model, uint8_t fill = 0x5A) {
    UseModel(model);
    Port = &InstallTestRadio(model);
    for (uint8_t& b : Port->Radio.Memory) b = fill;
    OpenRadioPort();
    EXPECT_TRUE(Platform.Serial->IsOpen());
    return Port->Radio;
  }
  // The current model `current` with a radio of model `attached` on the port.
  SimRadio& Attach(int current, int attached) {
    UseModel(current);
    Port = &InstallTestRadio(attached);
    OpenRadioPort();
    EXPECT_TRUE(Platform.Serial->IsOpen());
    return Port->Radio;
  }
  SimRadio& Sim() { return Port->Radio; }
  void HoldImage(const std::vector<uint8_t>& image) {
    std::copy(image.begin(), image.end(), Sim().Memory);
  }
  // Keys at whole seconds from now.
  void Script(const std::vector<std::pair<int, int>>& keys) {
    const int64_t t0 = Clock.Now;
    for (const auto& [second, key] : keys) KeyAt(t0 + second * Second, key);
  }
  std::vector<uint8_t> DefaultImage(int model) {
    char name[16];
    std::snprintf(name, sizeof name, "DEFLT%02d.EEP", model);
    std::string text;
    EXPECT_TRUE(ReadWholeFile(SuppliedFilePath(name), text)) << name;
    SimRadio parsed;
    EXPECT_TRUE(LoadSimRadioImage(parsed, text));
    return std::vector<uint8_t>(parsed.Memory, parsed.Memory + 256);
  }
  template <typename F>
  void RunScripted(F body) {
    try {
      body();
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the operation waited for a key the script does not hold";
    }
  }
};

// ---------------------------------------------------------------------------------------------

TEST_F(Service, FactoryResetLeavesTheDefaultImageAndItsChecksum) {
  Radio(1);
  HoldImage(DefaultImage(1));  // the radio is read before it is written: it is a model 1
  Program.UserLevel = 3;
  Script({{0, 'Y'},
          {0, 'Y'},     // initialize, with the factory reset
          {3, ' '},     // the radio turned off and on before the reset
          {25, ' '},    // and after it
          {45, 'N'},    // no tuning data (portable adaptor's question)
          {90, ' '}});  // the closing message
  RunScripted([] { InitializeRadio(); });

  ASSERT_TRUE(InitializationShownOk()) << RowText(18) << "\n" << RowText(20);
  EXPECT_EQ(RowText(20).substr(2, 18), "Initialization OK.");
  EXPECT_EQ(Program.UserLevel, 3);
  EXPECT_EQ(Sim().FactoryResets, 1);
  EXPECT_FALSE(Sim().ProgrammingMode);  // restarted with "X"

  const std::vector<uint8_t> image = DefaultImage(1);
  for (int a = 1; a < 0xFE; ++a) {
    if (a >= 40 && a <= 50) continue;    // tuning data left out
    if (a >= 239 && a <= 244) continue;  // not part of the full write
    if (a >= 245 && a <= 248) continue;  // identification and date stamp
    EXPECT_EQ(Sim().Memory[a], image[a]) << "address " << a;
  }
  EXPECT_EQ(Sim().Memory[0], 0xFF);  // address 0 is not written after the reset
  // Written with level-0 rules: the date stamp went in although the level was 3.
  std::string today = TodayText();
  StoreDateStamp(today, 247);
  EXPECT_EQ(Sim().Memory[247], HexValue(ImageByte(247)));
  EXPECT_EQ(Sim().Memory[248], HexValue(ImageByte(248)));
  // The checksum the radio reported went to 0xFE.
  EXPECT_EQ(Sim().Memory[0xFE], Sim().Checksum());
  EXPECT_EQ(Sim().StoreLog.back(), "SFE" + HexDigits(Sim().Checksum(), 2));
}

TEST_F(Service, WithoutResetRewritesAndStaysInProgrammingMode) {
  Radio(2);
  std::vector<uint8_t> held = DefaultImage(2);
  held[0] = 0x5A;
  held[240] = 0x5A;
  for (int a = 63; a < 100; ++a) held[a] = 0x5A;  // channels that differ from the defaults
  HoldImage(held);
  Script({{0, 'Y'}, {0, 'N'}, {3, ' '}, {40, ' '}});
  RunScripted([] { InitializeRadio(); });

  EXPECT_TRUE(InitializationShownOk());
  EXPECT_EQ(RowText(20).substr(2, 18), "Initialization OK.");
  EXPECT_EQ(Sim().FactoryResets, 0);
  EXPECT_TRUE(Sim().ProgrammingMode);
  const std::vector<uint8_t> image = DefaultImage(2);
  for (int a : {2, 20, 33, 51, 62, 63, 80, 99, 150, 238, 249, 253})
    EXPECT_EQ(Sim().Memory[a], image[a]) << a;
  EXPECT_EQ(Sim().Memory[0], 0x5A);    // not part of channels, parameters, date or id
  EXPECT_EQ(Sim().Memory[240], 0x5A);  // 239..244 only at level 3
}

struct RefusalCase {
  const char* Name;
  int Model;
  const char* Keys;
};

class InitializationRefused : public Service, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(InitializationRefused, LeavesTheRadioUntouched) {
  Radio(GetParam().Model);
  Program.UserLevel = 2;
  Keys(GetParam().Keys);
  RunScripted([] { InitializeRadio(); });
  EXPECT_TRUE(Sim().StoreLog.empty());
  EXPECT_EQ(Sim().ReceivedCount, 0);
  EXPECT_EQ(Program.UserLevel, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitializationRefused,
                         ::testing::Values(RefusalCase{"FirstQuestionNo", 1, "N"},
                                           RefusalCase{"FirstQuestionOtherKey", 1, "x"},
                                           RefusalCase{"FirstQuestionEscape", 1, "\x1b "},
                                           RefusalCase{"ResetQuestionEscape", 1, "Y\x1b "},
                                           RefusalCase{"FamilyThreeWithoutReset", 22, "YN"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(Service, FamilyThreeWritesTheDefaultImageWithoutThreeBytes) {
  Radio(22);
  std::vector<uint8_t> held = DefaultImage(22);
  for (int a : {3, 50, 72, 73, 74, 100}) held[a] = 0x5A;
  HoldImage(held);
  Program.UserLevel = 1;
  Script({{0, 'y'}, {0, 'y'}, {40, ' '}});
  SendSlowly("??");  // the radio awake, as after a read
  RunScripted([] { InitializeRadio(); });
  EXPECT_TRUE(InitializationShownOk());
  const std::vector<uint8_t> image = DefaultImage(22);
  for (int a = 0; a <= 126; ++a) {
    if (a >= 72 && a <= 74)
      EXPECT_EQ(Sim().Memory[a], 0x5A) << "address " << a;
    else
      EXPECT_EQ(Sim().Memory[a], image[a]) << "address " << a;
  }
  EXPECT_EQ(Program.UserLevel, 1);
}

// A radio of another known model than the current one is refused before anything is stored,
// whatever the initialization would have written.
struct WrongRadioCase {
  const char* Name;
  int Current;
  int Attached;
  std::vector<std::pair<int, int>> Keys;  // (second, key)
};

class InitializationOfAnotherModel : public Service,
                                     public ::testing::WithParamInterface<WrongRadioCase> {};

TEST_P(InitializationOfAnotherModel, IsRefusedWithNothingStored) {
  const WrongRadioCase& c = GetParam();
  Attach(c.Current, c.Attached);
  const std::vector<uint8_t> before = DefaultImage(c.Attached);
  HoldImage(before);
  Program.UserLevel = 1;
  Script(c.Keys);
  RunScripted([] { InitializeRadio(); });
  EXPECT_TRUE(Sim().StoreLog.empty());
  EXPECT_EQ(Sim().FactoryResets, 0);
  EXPECT_EQ(std::vector<uint8_t>(Sim().Memory, Sim().Memory + 256), before);
  EXPECT_FALSE(InitializationShownOk());
  EXPECT_NE(RowText(18).find("The radio is " + TrimRight(ModelNameOf(c.Attached))),
            std::string::npos)
      << RowText(18);
  EXPECT_EQ(RowText(19).substr(2, 33), "Nothing was written to the radio.");
  EXPECT_EQ(RowText(20).substr(2, 50), "Initialization refused. Press spacebar to continue");
  EXPECT_EQ(Program.UserLevel, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitializationOfAnotherModel,
    ::testing::Values(
        // A first-family portable radio under a third-family model: the layout and restart.
        WrongRadioCase{"FirstFamilyRadioAsModel26", 26, 1, {{0, 'Y'}, {0, 'Y'}, {30, ' '}}},
        // A sibling: reset and defaults of model 3 on a model-12 radio.
        WrongRadioCase{"Model12RadioAsModel3", 3, 12, {{0, 'Y'}, {0, 'Y'}, {3, ' '}, {30, ' '}}},
        WrongRadioCase{
            "Model12RadioAsModel3NoReset", 3, 12, {{0, 'Y'}, {0, 'N'}, {3, ' '}, {30, ' '}}}),
    [](const auto& test) { return std::string(test.param.Name); });

// A radio whose memory names no model becomes the current model only on the user's word; the
// question names that model.
struct BlankRadioCase {
  const char* Name;
  int Model;
  std::vector<std::pair<int, int>> Keys;  // up to the question
  int Answer;
  bool Written;
};

class InitializationOfABlankRadio : public Service,
                                    public ::testing::WithParamInterface<BlankRadioCase> {};

TEST_P(InitializationOfABlankRadio, AsksWhichModelItBecomes) {
  const BlankRadioCase& c = GetParam();
  Radio(c.Model, 0xFF);
  std::vector<std::pair<int, int>> keys = c.Keys;
  const int asked = keys.back().first + 25;
  keys.push_back({asked, c.Answer});
  keys.push_back({asked + 5, 'N'});  // no tuning data, should it be asked
  keys.push_back({asked + 60, ' '});
  keys.push_back({asked + 61, ' '});
  Script(keys);
  RunScripted([] { InitializeRadio(); });
  const bool wroteAny = !Sim().StoreLog.empty();
  EXPECT_EQ(wroteAny, c.Written);
  if (c.Written) {
    EXPECT_TRUE(InitializationShownOk());
    EXPECT_EQ(RowText(20).substr(2, 18), "Initialization OK.");
  } else {
    EXPECT_EQ(std::vector<uint8_t>(Sim().Memory, Sim().Memory + 256),
              std::vector<uint8_t>(256, 0xFF));
    EXPECT_EQ(RowText(19).substr(2, 33), "Nothing was written to the radio.");
    EXPECT_EQ(RowText(20).substr(2, 25), "Initialization cancelled.");
  }
  EXPECT_EQ(Sim().FactoryResets, 0);
  EXPECT_NE(RowText(18).find("names no model"), std::string::npos) << RowText(18);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitializationOfABlankRadio,
    ::testing::Values(
        BlankRadioCase{"FamilyThreeYes", 22, {{0, 'Y'}, {0, 'Y'}}, 'Y', true},
        BlankRadioCase{"FamilyThreeNo", 22, {{0, 'Y'}, {0, 'Y'}}, 'N', false},
        BlankRadioCase{"FamilyThreeEscape", 22, {{0, 'Y'}, {0, 'Y'}}, 27, false},
        BlankRadioCase{"FirstFamilyNoResetYes", 2, {{0, 'Y'}, {0, 'N'}, {3, ' '}}, 'Y', true},
        BlankRadioCase{"FirstFamilyNoResetEscape", 2, {{0, 'Y'}, {0, 'N'}, {3, ' '}}, 27, false}),
    [](const auto& test) { return std::string(test.param.Name); });

// Keeps every text row 20 showed while the program waited for input.
class RowTwentyWatcher : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  std::vector<std::string> Seen;
  void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) override {
    const std::string row = ScreenRowText(20);
    if (Seen.empty() || Seen.back() != row) Seen.push_back(row);
    HeadlessTerminal::PollUntil(events, deadlineMicros);
  }
};

TEST_F(Service, BlankRadioQuestionNamesTheModel) {
  RowTwentyWatcher watcher(Clock);
  Platform.Terminal = &watcher;
  Radio(22, 0xFF);
  const int64_t t0 = Clock.Now;
  for (const auto& [second, key] :
       std::vector<std::pair<int, int>>{{0, 'Y'}, {0, 'Y'}, {30, 'N'}, {31, ' '}}) {
    InputEvent e;
    e.Code = key;
    watcher.Add(t0 + second * Second, e);
  }
  RunScripted([] { InitializeRadio(); });
  const std::string name = TrimRight(ModelNameOf(22));
  bool named = false;
  for (const std::string& row : watcher.Seen)
    if (row.find("Make it " + name + " with " + name + "'s defaults") != std::string::npos)
      named = true;
  EXPECT_TRUE(named);
  EXPECT_TRUE(Sim().StoreLog.empty());
}

// Escape at every question and in every wait ends the initialization; before the factory reset
// nothing at all is stored, after it the radio is left as the reset made it and the user is
// told so.
struct EscapeCase {
  const char* Name;
  int Model;
  uint8_t Fill;  // 0: the model's default image
  std::vector<std::pair<int, int>> Keys;
  bool ResetSent;
};

class InitializationEscape : public Service, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(InitializationEscape, CancelsWithNothingStored) {
  const EscapeCase& c = GetParam();
  Radio(c.Model, c.Fill == 0 ? 0x5A : c.Fill);
  if (c.Fill == 0) HoldImage(DefaultImage(c.Model));
  const std::vector<uint8_t> before(Sim().Memory, Sim().Memory + 256);
  Program.UserLevel = 2;
  std::vector<std::pair<int, int>> keys = c.Keys;
  keys.push_back({keys.back().first + 1, ' '});  // the closing message
  Script(keys);
  RunScripted([] { InitializeRadio(); });
  EXPECT_FALSE(InitializationShownOk());
  EXPECT_EQ(Program.UserLevel, 2);
  if (c.ResetSent) {
    EXPECT_EQ(Sim().StoreLog, std::vector<std::string>{"S00FF"});
    EXPECT_EQ(Sim().FactoryResets, 1);
    EXPECT_EQ(std::vector<uint8_t>(Sim().Memory, Sim().Memory + 256),
              std::vector<uint8_t>(256, 0xFF));
    EXPECT_EQ(RowText(19).substr(2, 78),
              "The factory reset was sent: the radio keeps its factory memory, not rewritten.");
  } else {
    EXPECT_TRUE(Sim().StoreLog.empty());
    EXPECT_EQ(Sim().FactoryResets, 0);
    EXPECT_EQ(std::vector<uint8_t>(Sim().Memory, Sim().Memory + 256), before);
    EXPECT_EQ(RowText(19).substr(2, 33), "Nothing was written to the radio.");
  }
  EXPECT_EQ(RowText(20).substr(2, 52), "Initialization cancelled. Press spacebar to continue");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitializationEscape,
    ::testing::Values(
        EscapeCase{"FirstQuestion", 1, 0, {{0, 27}}, false},
        EscapeCase{"ResetQuestion", 1, 0, {{0, 'Y'}, {0, 27}}, false},
        EscapeCase{"ResetQuestionAfterOtherKey", 1, 0, {{0, 'Y'}, {0, 'x'}, {0, 27}}, false},
        EscapeCase{"FirstPowerCycleWait", 1, 0, {{0, 'Y'}, {0, 'Y'}, {3, 27}}, false},
        // A key the wait does not name is no answer: the Escape after it still cancels.
        EscapeCase{"FirstWaitAfterOtherKey", 1, 0, {{0, 'Y'}, {0, 'Y'}, {3, 'x'}, {6, 27}}, false},
        EscapeCase{
            "FirstWaitAfterTheSpacebar", 1, 0, {{0, 'Y'}, {0, 'Y'}, {3, ' '}, {4, 27}}, false},
        EscapeCase{"BlankRadioQuestion", 1, 0xFF, {{0, 'Y'}, {0, 'Y'}, {3, ' '}, {30, 27}}, false},
        EscapeCase{"WaitWithoutReset", 2, 0, {{0, 'Y'}, {0, 'N'}, {3, 27}}, false},
        EscapeCase{"SecondPowerCycleWait", 1, 0, {{0, 'Y'}, {0, 'Y'}, {3, ' '}, {30, 27}}, true},
        EscapeCase{"FamilyThreeBlankQuestion", 22, 0xFF, {{0, 'Y'}, {0, 'Y'}, {30, 27}}, false}),
    [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------

// The restart tells what the radio answered: a radio in programming mode echoes the "X" as it
// leaves it; a radio already running (or gone) answers nothing, and the adaptor's own copy of
// the "X" is no answer.
struct RestartCase {
  const char* Name;
  int Model;
  bool Awake;
  const char* Told;
};

class Restart : public Service, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, SaysOnlyWhatTheRadioAnswered) {
  const RestartCase& c = GetParam();
  Radio(c.Model);
  if (c.Awake) {
    ASSERT_TRUE(WakeRadio() == LinkResult::Done);
  }
  Keys(" ");
  RunScripted([] { RestartRadio(); });
  EXPECT_EQ(RowText(23).substr(2, std::string(c.Told).size()), c.Told);
  EXPECT_FALSE(Sim().ProgrammingMode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Restart,
    ::testing::Values(
        RestartCase{"PortableAwake", 1, true, "Radio Restarted in Operating Mode."},
        RestartCase{"MobileAwake", 2, true, "Radio Restarted in Operating Mode."},
        RestartCase{"PortableSilent", 1, false, "Restart sent; the radio did not answer it."},
        RestartCase{"MobileSilent", 2, false, "Restart sent; the radio did not answer it."}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(Service, RestartedRadioStopsAnsweringUntilWoken) {
  Radio(1);
  bool status = WakeRadio() == LinkResult::Done;
  ASSERT_TRUE(status);
  Keys(" ");
  RunScripted([] { RestartRadio(); });
  EXPECT_EQ(RowText(23).substr(2, 62),
            "Radio Restarted in Operating Mode.  Press spacebar to continue");
  EXPECT_FALSE(Sim().ProgrammingMode);
  status = IdentifyRadio() == LinkResult::Done;
  EXPECT_FALSE(status);
  status = WakeRadio() == LinkResult::Done;
  EXPECT_TRUE(status);
}

// ---------------------------------------------------------------------------------------------

TEST_F(Service, PotCalibrationStoresTheTenMidpoints) {
  Radio(12, 0x00);  // a channel-selector radio on the mobile adaptor
  Sim().Memory[0x22] = 0x81;
  Sim().NCode = "11";
  Sim().QReadings = {"10", "21", "32", "43", "54", "65", "76", "87", "98", "A9", "BA"};
  Keys("Y");
  Keys(std::string(11, ' '));
  Keys(" ");
  RunScripted([] { CalibrateChannelPot(); });

  const std::vector<int> expected = {0x00, 0x18, 0x2A, 0x3A, 0x4C, 0x5C,
                                     0x6E, 0x7E, 0x90, 0xA0, 0xB2};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(Sim().Memory[0x28 + k], expected[k]) << k;
  EXPECT_EQ(Sim().Memory[0x33], 0x00);
  // The set-up record went in, then was cleared, and the calibration flag is back.
  ASSERT_FALSE(Sim().StoreLog.empty());
  EXPECT_EQ(Sim().StoreLog.front(), "SC3151625151625FFFFFFCFFF");
  for (int a = 0xC3; a < 0xC3 + 11; ++a) EXPECT_EQ(Sim().Memory[a], 0xFF) << a;
  EXPECT_EQ(Sim().Memory[0x22], 0x81);
  EXPECT_EQ(Sim().StoreLog.back(), "S2800182A3A4C5C6E7E90A0B2");
  // The table of readings: channel 2 with its reading, value, midpoint and the store so far.
  EXPECT_EQ(RowText(12).substr(0, 30), " 2   21     33   18    S280018");
  EXPECT_EQ(RowText(21).substr(0, 48), " 11  BA     186  B2    S2800182A3A4C5C6E7E90A0B2");
}

TEST_F(Service, PotCalibrationOfAnUnknownRadioStoresNothing) {
  Radio(12, 0x00);
  Sim().NCode = "12";
  Keys("Y ");
  RunScripted([] { CalibrateChannelPot(); });
  EXPECT_TRUE(Sim().StoreLog.empty());
  EXPECT_EQ(RowText(8).substr(2, 64),
            "No selector set-up is known for this radio.  Nothing was stored.");
}

// Escape at any "Select Channel" step: after the set-up store the radio is given back the bytes
// the set-up replaced, read back, and left in operating mode; without a set-up nothing was
// stored at all.
struct PotEscapeCase {
  const char* Name;
  const char* NCode;
  int EscapeAt;  // the channel whose prompt is answered with Escape
};

class PotCalibrationEscape : public Service, public ::testing::WithParamInterface<PotEscapeCase> {};

TEST_P(PotCalibrationEscape, LeavesTheRadioAsItWas) {
  const PotEscapeCase& c = GetParam();
  Radio(12, 0x00);
  for (int a = 0; a < 256; ++a) Sim().Memory[a] = static_cast<uint8_t>(a * 7 + 3);
  Sim().Memory[0x22] = 0x81;
  const std::vector<uint8_t> before(Sim().Memory, Sim().Memory + 256);
  Sim().NCode = c.NCode;
  Sim().QReadings = {"10", "21", "32", "43", "54", "65", "76", "87", "98", "A9", "BA"};
  // The channels come up once the set-up is in, some seconds after the start.
  std::vector<std::pair<int, int>> keys = {{0, 'Y'}};
  for (int k = 1; k < c.EscapeAt; ++k) keys.push_back({30 + k, ' '});
  keys.push_back({30 + c.EscapeAt, 27});
  keys.push_back({60, ' '});
  Script(keys);
  RunScripted([] { CalibrateChannelPot(); });

  EXPECT_TRUE(ScreenHas(PotCalibrationStoppedText));
  EXPECT_EQ(std::vector<uint8_t>(Sim().Memory, Sim().Memory + 256), before);
  EXPECT_FALSE(Sim().SelectorTest);
  if (std::string(c.NCode) == "20") {
    EXPECT_TRUE(Sim().StoreLog.empty());
    EXPECT_EQ(RowText(23).substr(2, 67),
              "Pot calibration stopped by Escape. Nothing was stored in the radio.");
  } else {
    EXPECT_FALSE(Sim().ProgrammingMode);  // back in operating mode
    EXPECT_EQ(RowText(23).substr(2, 73),
              "Pot calibration stopped by Escape. The radio's set-up bytes are restored.");
  }
  // No reading after the Escape was taken.
  EXPECT_EQ(Sim().QReadings.size(), static_cast<size_t>(11 - (c.EscapeAt - 1)));
}

std::vector<PotEscapeCase> PotEscapeCases() {
  static const char* const names[] = {"One",   "Two",   "Three", "Four", "Five",  "Six",
                                      "Seven", "Eight", "Nine",  "Ten",  "Eleven"};
  std::vector<PotEscapeCase> cases;
  for (int k = 1; k <= 11; ++k) cases.push_back({names[k - 1], "11", k});
  cases.push_back({"NoSetupAtOne", "20", 1});
  cases.push_back({"NoSetupAtSix", "20", 6});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Channel, PotCalibrationEscape, ::testing::ValuesIn(PotEscapeCases()),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(Service, PotCalibrationEscapeWithARestoreThatDoesNotHoldSaysSo) {
  Radio(12, 0x00);
  Sim().Memory[0x22] = 0x81;
  Sim().NCode = "11";
  Sim().Faults.push_back({SimFault::KeepWrong, 0xC5, 1});  // a worn cell in the set-up range
  Script({{0, 'Y'}, {30, ' '}, {31, ' '}, {32, 27}, {60, ' '}});
  RunScripted([] { CalibrateChannelPot(); });
  EXPECT_TRUE(ScreenHas(PotCalibrationStoppedText));
  EXPECT_EQ(RowText(22).substr(2, 65),
            "Pot calibration stopped by Escape. The restore was NOT confirmed:");
  EXPECT_EQ(RowText(23).substr(2, 47), "the radio may still hold the set-up at C3..CD. ");
  EXPECT_EQ(Sim().Memory[0x22], 0x81);  // the flag went back
}

// A closing store that fails leaves the radio holding what that store should have taken away;
// the failure names those addresses.
struct PotFailureCase {
  const char* Name;
  int Store;  // the closing store whose first echo is lost: 0 flag, 1 clear, 2 the midpoints
  const char* Named;
};

class PotCalibrationFailure : public Service,
                              public ::testing::WithParamInterface<PotFailureCase> {};

TEST_P(PotCalibrationFailure, NamesTheAddressesLeftChanged) {
  const PotFailureCase& c = GetParam();
  const std::vector<std::string> readings = {"10", "21", "32", "43", "54", "65",
                                             "76", "87", "98", "A9", "BA"};
  // A first, sound run counts the bytes the radio receives; the closing stores are its last:
  // "S2281", the clear and the midpoints, each with its CR.
  auto run = [&](const std::vector<SimFault>& faults) {
    Radio(12, 0x00);
    Sim().Memory[0x22] = 0x81;
    Sim().NCode = "11";
    Sim().QReadings.assign(readings.begin(), readings.end());
    Sim().Faults = faults;
    Keys("Y");
    Keys(std::string(11, ' '));
    Keys(" ");
    RunScripted([] { CalibrateChannelPot(); });
  };
  run({});
  ASSERT_FALSE(ScreenHas(PotCalibrationFailedText) || ScreenHas(PotCalibrationStoppedText));
  const long total = Sim().ReceivedCount;
  const long midpoints = static_cast<long>(PotStoreText(readings).size()) + 1;
  const long clear = static_cast<long>(PotClearCommand(Choice(6)).size()) + 1;
  const long starts[] = {total - midpoints - clear - 6 + 1, total - midpoints - clear + 1,
                         total - midpoints + 1};
  run({{SimFault::DropEcho, starts[c.Store], 1}});
  EXPECT_TRUE(ScreenHas(PotCalibrationFailedText));
  EXPECT_EQ(RowText(22).substr(2, 63),
            "Pot calibration FAILED. The radio did not answer every command.");
  const std::string told = "The radio was left holding changed bytes at " + std::string(c.Named);
  EXPECT_EQ(RowText(23).substr(2, told.size()), told);
  // What the failed store was to take away is still there.
  const int held = c.Store == 0 ? Sim().Memory[0x22] : c.Store == 1 ? Sim().Memory[0xC3] : -1;
  if (c.Store < 2) {
    EXPECT_NE(held, c.Store == 0 ? 0x81 : 0xFF);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PotCalibrationFailure,
                         ::testing::Values(PotFailureCase{"Flag", 0, "22..24."},
                                           PotFailureCase{"Clear", 1, "C3..CD."},
                                           PotFailureCase{"Midpoints", 2, "28..32."}),
                         [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------

// Keeps the top rows of the screen as they stand whenever Alt+Q is the next event, so the test
// sees terminal mode's window before leaving it clears the screen.
// It also keeps whether the signal keys were handed over as bytes then, and now.
class ProbeTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  std::vector<std::string> RowsBeforeQuit;
  bool SignalKeysAsBytes = false;
  bool SignalKeysAsBytesBeforeQuit = false;
  void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) override {
    if (!Script.empty() && Script.front().Event.Code == -16) {
      RowsBeforeQuit.clear();
      for (int row = 1; row <= 25; ++row) RowsBeforeQuit.push_back(ScreenRowText(row));
      SignalKeysAsBytesBeforeQuit = SignalKeysAsBytes;
    }
    HeadlessTerminal::PollUntil(events, deadlineMicros);
  }
  void SetSignalKeysAsBytes(bool on) override { SignalKeysAsBytes = on; }
};

TEST_F(Service, TerminalShowsTheRadioAndSendsAMacro) {
  ProbeTerminal probe(Clock);
  Platform.Terminal = &probe;
  Radio(1);  // portable adaptor: its own echo of a typed key is dropped
  // The radio's answer to "V" holds a backspace and a screen-clearing control sequence.
  Sim().FirmwareCode = "X\bY\x1b[2J";
  Program.TerminalMacros[1] = "AB\\";
  SendSlowly("??");
  FlushInput();
  const int64_t t0 = Clock.Now;
  auto key = [&](int64_t at, int code) {
    InputEvent e;
    e.Code = code;
    probe.Add(at, e);
  };
  key(t0, 'v');
  key(t0 + 1 * Second, Key::AltF1 - 1);  // Alt+F2
  key(t0 + 2 * Second, -120);            // in the macro range, but no macro: ignored
  key(t0 + 3 * Second, -16);             // Alt+Q
  const long received = Sim().ReceivedCount;
  RunScripted([] { RunTerminal(); });

  ASSERT_EQ(probe.RowsBeforeQuit.size(), 25u);
  EXPECT_EQ(probe.RowsBeforeQuit[0].substr(0, 8), std::string("VY\x1b[2J  "));
  EXPECT_EQ(probe.RowsBeforeQuit[1].substr(0, 4), "AB  ");
  EXPECT_EQ(probe.RowsBeforeQuit[23], std::string(80, '_'));
  EXPECT_EQ(probe.RowsBeforeQuit[24].substr(17, 46),
            "Programmer Terminal Mode.  Press ALT+q to quit");
  EXPECT_EQ(Sim().ReceivedCount - received, 4);  // V, A, B, CR
  // Left with the screen cleared and the port open again at 1200 baud.
  EXPECT_EQ(RowText(1), std::string(80, ' '));
  EXPECT_TRUE(Port->IsOpen());
  EXPECT_EQ(Port->Speed(), 1200);
}

// Ctrl+C and the other control keys of a service port are keys for the radio in terminal mode:
// they go out as their bytes, and the terminal hands them over as bytes only while terminal mode
// runs.
TEST_F(Service, TerminalSendsControlKeysAsTheirBytes) {
  ProbeTerminal probe(Clock);
  Platform.Terminal = &probe;
  Radio(2);  // mobile adaptor: the radio's echo of each byte is shown
  SendSlowly("??");
  FlushInput();
  const int64_t t0 = Clock.Now;
  const std::string controls = {'\x03', '\x1c', '\x1a', '\x11', '\x13', '\x1b'};
  int64_t at = t0;
  for (char c : controls) {
    InputEvent e;
    e.Code = static_cast<unsigned char>(c);
    probe.Add(at += Second, e);
  }
  InputEvent quit;
  quit.Code = -16;
  probe.Add(at + Second, quit);
  const long received = Sim().ReceivedCount;
  RunScripted([] { RunTerminal(); });
  EXPECT_EQ(Sim().ReceivedCount - received, static_cast<long>(controls.size()));
  ASSERT_EQ(probe.RowsBeforeQuit.size(), 25u);
  EXPECT_EQ(probe.RowsBeforeQuit[0].substr(0, controls.size()), controls);  // the echoes
  EXPECT_TRUE(probe.SignalKeysAsBytesBeforeQuit);
  EXPECT_FALSE(probe.SignalKeysAsBytes);
}

// Through the portable adaptor every character typed comes back twice, the adaptor's copy
// first: each copy is dropped, however quickly the keys follow each other.
TEST_F(Service, TerminalDropsTheAdaptorsCopyOfEveryKey) {
  ProbeTerminal probe(Clock);
  Platform.Terminal = &probe;
  Radio(1);
  SendSlowly("??");
  FlushInput();
  const int64_t t0 = Clock.Now;
  for (int code : {'k', 'l', 'm'}) {
    InputEvent e;
    e.Code = code;
    probe.Add(t0, e);  // typed in one burst
  }
  InputEvent quit;
  quit.Code = -16;
  probe.Add(t0 + Second, quit);
  RunScripted([] { RunTerminal(); });
  ASSERT_EQ(probe.RowsBeforeQuit.size(), 25u);
  EXPECT_EQ(probe.RowsBeforeQuit[0].substr(0, 4), "KLM ");
}

TEST_F(Service, TerminalScrollsItsWindowAndKeepsTheRule) {
  ProbeTerminal probe(Clock);
  Platform.Terminal = &probe;
  Radio(2);  // mobile adaptor: every byte shown
  SendSlowly("??");
  FlushInput();
  Program.TerminalMacros[0] = std::string(30, '\\');
  const int64_t t0 = Clock.Now;
  InputEvent e;
  e.Code = Key::AltF1;
  probe.Add(t0, e);
  e.Code = 'k';
  probe.Add(t0 + 5 * Second, e);
  e.Code = -16;
  probe.Add(t0 + 6 * Second, e);
  RunScripted([] { RunTerminal(); });
  ASSERT_EQ(probe.RowsBeforeQuit.size(), 25u);
  EXPECT_EQ(probe.RowsBeforeQuit[22].substr(0, 2), "K ");  // the last window row
  EXPECT_EQ(probe.RowsBeforeQuit[23], std::string(80, '_'));
}

// ---------------------------------------------------------------------------------------------

TEST_F(Service, TimingTestDrivesRtsAtFiveHertzUntilAKey) {
  Radio(1);
  KeyAt(Clock.Now + 8 * Second, ' ');
  RunScripted([] { RunTimingTest(); });
  // "Results" with the seconds and their fifth, seen before the row was cleared.
  const std::vector<SimSerialDevice::RtsEdge>& log = Port->RtsLog;
  ASSERT_GE(log.size(), 10u);
  for (size_t i = 1; i + 1 < log.size(); ++i) {
    EXPECT_NE(log[i].On, log[i - 1].On);
    const int64_t gap = log[i].Time - log[i - 1].Time;
    EXPECT_GE(gap, 100000) << i;
    EXPECT_LT(gap, 115000) << i;
  }
  EXPECT_TRUE(log.back().On);  // RTS left asserted
  EXPECT_EQ(RowText(24), std::string(80, ' '));
}

TEST_F(Service, TimingTestWithoutModemLinesSaysSoAndWaitsForTheKey) {
  Radio(1);
  Port->NoModemLines = true;
  KeyAt(Clock.Now + 8 * Second, ' ');
  RunScripted([] { RunTimingTest(); });
  EXPECT_TRUE(Port->RtsLog.empty());
  EXPECT_GE(NowVirtualMs(), 8000);  // waited for the key
}

// ---------------------------------------------------------------------------------------------

int BufferUtilityCalls = 0;
void CountBufferUtility() {
  ++BufferUtilityCalls;
}

struct ExpertCase {
  const char* Name;
  int Level;
  const char* Keys;  // ends with the key that leaves
  int Beeps;
  int BufferCalls;
};

class ExpertMenu : public Service, public ::testing::WithParamInterface<ExpertCase> {};

TEST_P(ExpertMenu, ActsOnThePicksItsLevelAccepts) {
  const ExpertCase& c = GetParam();
  Program.UserLevel = c.Level;
  NameModel("BX150");  // no channel selector: "2" beeps
  BufferUtilityCalls = 0;
  Keys(c.Keys);
  RunScripted([] { RunExpertMenu(CountBufferUtility); });
  int beeps = 0;
  for (int hz : Tones()) beeps += hz == 800;
  EXPECT_EQ(beeps, c.Beeps);
  EXPECT_EQ(BufferUtilityCalls, c.BufferCalls);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpertMenu,
                         ::testing::Values(ExpertCase{"LevelOneOnlyRLeaves", 1,
                                                      "sq\x1b"
                                                      "8r",
                                                      4, 0},
                                           ExpertCase{"LevelThreeQLeaves", 3, "q", 0, 0},
                                           ExpertCase{"LevelThreeEscapeLeaves", 3, "\x1b", 0, 0},
                                           ExpertCase{"LevelThreeUnknownBeeps", 3, "4R", 1, 0},
                                           ExpertCase{"BufferUtility", 1, "1R", 0, 1},
                                           ExpertCase{"NoSelectorBeeps", 2, "2R", 1, 0}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(Service, DebugMenuScreenAtLevelOne) {
  Program.UserLevel = 1;
  Keys("r");
  RunScripted([] { ShowDebugMenu(); });
  EXPECT_EQ(Program.Pick, "R");
  EXPECT_EQ(RowText(1).substr(0, 47), ">> BEXLAN TRANSCEIVER PROGRAMMER, DEBUG MENU <<");
  EXPECT_EQ(RowText(3).substr(0, 20), "1. Display PC Buffer");
  EXPECT_EQ(RowText(7).substr(0, 16), "T. Terminal Mode");
  EXPECT_EQ(RowText(9).substr(0, 9), "R. Return");
  EXPECT_EQ(RowText(12).substr(2, 8), "Pick One");
}

}  // namespace
