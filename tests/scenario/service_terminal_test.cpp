// The service tools of a port against the in-process simulated radio on the virtual clock:
// terminal mode with a macro, its keys and window, and the timing test's RTS square wave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/service_fixture.h"

namespace {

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
