// The protocol trace on the virtual clock: paced sends and the 600-baud probe can be seen in it,
// and the power-cycle wait's "?" go out every 50 ms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/choices.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "radio_link/initialize.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"
#include "support/file_size_limit.h"
#include "support/headless.h"
#include "ui/console.h"

namespace {

class LinkTrace : public HeadlessSession {
 protected:
  SimSerialDevice* Port = nullptr;
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    Port = &InstallTestRadio(3);  // a mobile adaptor: the probe goes on at 600 baud
    OpenRadioPort();
    ASSERT_TRUE(Platform.Serial->IsOpen());
    std::string error;
    ASSERT_TRUE(StartLinkTrace("trace.txt", error)) << error;
  }
  std::vector<std::string> TraceLines() {
    StopLinkTrace();
    std::string text;
    EXPECT_TRUE(ReadWholeFile("trace.txt", text));
    return SplitLines(text);
  }
  // The times of the lines that send exactly `hex` (one byte), in milliseconds.
  static std::vector<long> SendTimes(const std::vector<std::string>& lines,
                                     const std::string& hex) {
    std::vector<long> times;
    for (const std::string& line : lines) {
      const size_t arrow = line.find("> ");
      if (arrow == std::string::npos || line.compare(arrow + 2, 3, hex + " ") != 0) continue;
      if (line.compare(arrow + 5, 2, "  ") != 0) continue;  // more bytes on the line
      times.push_back(std::strtol(line.c_str(), nullptr, 10));
    }
    return times;
  }
};

TEST_F(LinkTrace, ThePausedSendsAndTheLineSpeedChangesHaveLinesOfTheirOwn) {
  ProbeAdaptor();
  SendSlowly("???");
  const std::vector<std::string> lines = TraceLines();
  std::vector<std::string> speeds;
  for (const std::string& line : lines)
    if (line.find("= line speed") != std::string::npos) speeds.push_back(line.substr(11));
  EXPECT_EQ(speeds, (std::vector<std::string>{"= line speed 600 baud", "= line speed 1200 baud"}));
  // Each "?" of the paced send has its own line and time, 40 ms apart.
  const std::vector<long> times = SendTimes(lines, "3F");
  ASSERT_EQ(times.size(), 3u);
  EXPECT_EQ(times[1] - times[0], 40);
  EXPECT_EQ(times[2] - times[1], 40);
  // The two probes: one "&" before the change of speed, one after it.
  const std::vector<long> probes = SendTimes(lines, "26");
  EXPECT_EQ(probes.size(), 2u);
}

TEST_F(LinkTrace, PowerCycleWaitSendsAQuestionMarkEvery50Ms) {
  Keys("");
  KeyAt(Clock.Now + 1000000, ' ');  // the radio turned off and on
  EXPECT_NE(WaitForPowerCycle(), PowerCycle::Cancelled);
  const std::vector<long> times = SendTimes(TraceLines(), "3F");
  ASSERT_GT(times.size(), 50u);  // a second before the key and two after it
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_EQ(times[i] - times[i - 1], 50) << "after " << times[i - 1] << " ms";
}

// Each line goes into the file as soon as its bytes are there, not when the exchange ends, so
// the trace of a hang is complete; the file still reads as the exchange's own text.
TEST_F(LinkTrace, EachFullLineIsInTheFileAsSoonAsItsBytesAre) {
  const auto fileLines = [] {
    std::string text;
    EXPECT_TRUE(ReadWholeFile("trace.txt", text));
    return SplitLines(text);
  };
  const std::string sent(20, 'A');
  const std::string received = std::string(17, 'B') + "\r";
  TraceSent(sent);
  EXPECT_EQ(fileLines().size(), 1u);  // the first 16 bytes; the other 4 may yet grow the line
  TraceReceived(received.substr(0, 5));
  EXPECT_EQ(fileLines().size(), 2u);  // something came back: the sent bytes are all out
  TraceReceived(received.substr(5));
  EXPECT_EQ(fileLines().size(), 3u);
  StopLinkTrace();
  std::string text;
  ASSERT_TRUE(ReadWholeFile("trace.txt", text));
  EXPECT_EQ(text, TraceExchangeText(std::strtol(text.c_str(), nullptr, 10), sent, received));
}

}  // namespace

namespace {

// A trace that cannot be written (here: past a file-size limit, as on a full disk) is said on
// message row 22; the exchange goes on and the trace stops.
TEST_F(LinkTrace, ATraceThatCannotBeWrittenIsToldAndTheWorkGoesOn) {
  {
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.Applied);
    ProbeAdaptor();
    SendSlowly("???");
    FlushLinkTrace();
  }
  EXPECT_TRUE(::LinkTrace.Failed);
  const std::string row = ScreenRowText(22);
  EXPECT_NE(row.find("The trace trace.txt cannot be written ("), std::string::npos) << row;
  EXPECT_NE(row.find("it stops here"), std::string::npos) << row;
  // The next exchange still goes out; the trace adds nothing more.
  std::string before;
  ASSERT_TRUE(ReadWholeFile("trace.txt", before));
  SendSlowly("?");
  FlushLinkTrace();
  std::string after;
  ASSERT_TRUE(ReadWholeFile("trace.txt", after));
  EXPECT_EQ(after, before);
}

}  // namespace
