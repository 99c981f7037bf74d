// The devices of batch work: the clocks, and the headless terminal that waits on the line or the
// clock unless its hook has an answer.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/batch_clock.h"
#include "platform/batch_terminal.h"
#include "platform/serial_device.h"
#include "platform/services.h"

namespace {

// A line that holds what was written for the reader, as a byte from the radio would wait.
class WaitingLine : public SerialDevice {
 public:
  std::string Queue;
  bool Open(const std::string&, std::string&) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool SetSpeed(int) override { return true; }
  int Speed() const override { return 1200; }
  bool Write(const std::string& bytes) override {
    Queue += bytes;
    return true;
  }
  int Available() override { return static_cast<int>(Queue.size()); }
  std::string Read(size_t max) override {
    const std::string out = Queue.substr(0, max);
    Queue.erase(0, out.size());
    return out;
  }
  bool WaitReadable(int64_t) override { return !Queue.empty(); }
  bool SetRts(bool) override { return false; }
  bool Lost() const override { return false; }
};

class BatchDevices : public ::testing::Test {
 protected:
  JumpClock Clock;
  void SetUp() override {
    Platform = PlatformServices{};
    Platform.Clock = &Clock;
  }
  void TearDown() override { Platform = PlatformServices{}; }
};

TEST_F(BatchDevices, TheJumpClockOnlyMovesForward) {
  Clock.SleepUntil(300);
  Clock.SleepUntil(100);
  EXPECT_EQ(Clock.NowMicros(), 300);
}

TEST_F(BatchDevices, TheBatchClockLetsGoOfOneWaitOnly) {
  BatchClock clock;
  clock.SkipNextWait = true;
  const int64_t start = clock.NowMicros();
  clock.SleepUntil(start + 60LL * 1000000);  // let go at once
  EXPECT_FALSE(clock.SkipNextWait);
  clock.SleepUntil(clock.NowMicros() + 20000);
  EXPECT_GE(clock.NowMicros() - start, 20000);
  EXPECT_LT(clock.NowMicros() - start, 30LL * 1000000);
}

bool Answered = false;
int Shown = 0;
bool AnswerSpace(std::deque<InputEvent>& events) {
  if (!Answered) return false;
  InputEvent e;
  e.Code = ' ';
  events.push_back(e);
  return true;
}

TEST_F(BatchDevices, TheBatchTerminalWaitsUnlessItsHookAnswers) {
  BatchTerminal terminal;
  Shown = 0;
  terminal.OnPresent = [] { ++Shown; };
  terminal.OnPoll = AnswerSpace;
  static const TextScreen screen;
  terminal.Present(screen);
  EXPECT_EQ(Shown, 1);
  std::deque<InputEvent> events;
  Answered = false;
  terminal.Poll(events, 40);  // no line: the wait is on the clock
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Clock.Now, 40000);
  WaitingLine line;
  Platform.Serial = &line;
  line.Write("x");
  terminal.Poll(events, 40);  // a byte is waiting on the line: no time passes
  EXPECT_EQ(Clock.Now, 40000);
  Answered = true;
  terminal.Poll(events, 40);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Code, ' ');
  EXPECT_EQ(Clock.Now, 40000);
}

}  // namespace
