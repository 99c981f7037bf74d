// The radio service operations against the in-process simulated radio on the virtual clock:
// the initialization with factory reset, the restart, the channel pot calibration, terminal
// mode with a macro, and the timing test's RTS square wave.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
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

namespace {

constexpr int64_t Second = 1000000;

class Service : public HeadlessSession {
 protected:
  SimSerialDevice* Port = nullptr;

  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
  }
  // The program set to `model` as the opening form leaves it, with the port open on a radio of
  // that model holding `fill` in every byte.
  SimRadio& Radio(int model, uint8_t fill = 0x5A) {
    Program.ModelNumber = model;
    MapFamily();
    MapAdaptor();
    NameModel(ModelNameOf(model));
    Port = &InstallTestRadio(model);
    for (uint8_t& b : Port->Radio.Memory) b = fill;
    OpenRadioPort();
    EXPECT_TRUE(Program.RadioStatus);
    return Port->Radio;
  }
  SimRadio& Sim() { return Port->Radio; }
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
  Program.UserLevel = 3;
  const int64_t t0 = Clock.Now;
  Keys("YY");                    // initialize, with the factory reset
  KeyAt(t0 + 3 * Second, ' ');   // the radio turned off and on before the reset
  KeyAt(t0 + 10 * Second, ' ');  // and after it
  KeyAt(t0 + 20 * Second, 'N');  // no tuning data (portable adaptor's question)
  KeyAt(t0 + 40 * Second, ' ');  // the closing message
  RunScripted([] { InitializeRadio(); });

  EXPECT_TRUE(Program.RadioStatus);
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
  const int64_t t0 = Clock.Now;
  Keys("YN");
  KeyAt(t0 + 3 * Second, ' ');
  KeyAt(t0 + 30 * Second, ' ');
  RunScripted([] { InitializeRadio(); });

  EXPECT_TRUE(Program.RadioStatus);
  EXPECT_EQ(RowText(20).substr(2, 18), "Initialization OK.");
  EXPECT_EQ(Sim().FactoryResets, 0);
  EXPECT_TRUE(Sim().ProgrammingMode);
  const std::vector<uint8_t> image = DefaultImage(2);
  for (int a : {2, 20, 33, 51, 62, 63, 150, 238, 249, 253}) EXPECT_EQ(Sim().Memory[a], image[a]);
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
                                           RefusalCase{"FamilyThreeWithoutReset", 22, "YN"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(Service, FamilyThreeWritesTheDefaultImageWithoutThreeBytes) {
  Radio(22);
  Program.UserLevel = 1;
  Keys("yy ");
  SendSlowly("??");  // the radio awake, as after a read
  RunScripted([] { InitializeRadio(); });
  EXPECT_TRUE(Program.RadioStatus);
  const std::vector<uint8_t> image = DefaultImage(22);
  for (int a = 0; a <= 126; ++a) {
    if (a >= 72 && a <= 74)
      EXPECT_EQ(Sim().Memory[a], 0x5A) << "address " << a;
    else
      EXPECT_EQ(Sim().Memory[a], image[a]) << "address " << a;
  }
  EXPECT_EQ(Program.UserLevel, 1);
}

// ---------------------------------------------------------------------------------------------

TEST_F(Service, RestartedRadioStopsAnsweringUntilWoken) {
  Radio(1);
  bool status = WakeRadio();
  ASSERT_TRUE(status);
  Keys(" ");
  RunScripted([] { RestartRadio(); });
  EXPECT_EQ(RowText(23).substr(2, 62),
            "Radio Restarted in Operating Mode.  Press spacebar to continue");
  EXPECT_FALSE(Sim().ProgrammingMode);
  status = IdentifyRadio();
  EXPECT_FALSE(status);
  status = WakeRadio();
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
  EXPECT_EQ(Sim().StoreLog.front(), Choice(6));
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
  EXPECT_EQ(RowText(8).substr(2, Choice(33).size()), Choice(33));
}

// ---------------------------------------------------------------------------------------------

// Keeps the top rows of the screen as they stand whenever Alt+Q is the next event, so the test
// sees terminal mode's window before leaving it clears the screen.
class ProbeTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  std::vector<std::string> RowsBeforeQuit;
  void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) override {
    if (!Script.empty() && Script.front().Event.Code == -16) {
      RowsBeforeQuit.clear();
      for (int row = 1; row <= 25; ++row) RowsBeforeQuit.push_back(ScreenRowText(row));
    }
    HeadlessTerminal::PollUntil(events, deadlineMicros);
  }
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
