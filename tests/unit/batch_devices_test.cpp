// The devices of batch work: the echoing line a write is rehearsed on, the clocks, and the
// headless terminal that waits on the line or the clock unless its hook has an answer.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/batch_clock.h"
#include "platform/batch_terminal.h"
#include "platform/echo_line.h"
#include "platform/services.h"

namespace {

class BatchDevices : public ::testing::Test {
 protected:
  JumpClock Clock;
  void SetUp() override {
    Platform = PlatformServices{};
    Platform.Clock = &Clock;
  }
  void TearDown() override { Platform = PlatformServices{}; }
};

TEST_F(BatchDevices, TheEchoLineGivesBackEveryByteAsOftenAsItEchoesAndInOrder) {
  EchoLine line;
  line.Echoes = 2;
  ASSERT_TRUE(line.Write("S1\r"));
  EXPECT_EQ(line.Available(), 6);
  EXPECT_EQ(line.Read(3), "SS1");
  EXPECT_TRUE(line.WaitReadable(1000));
  EXPECT_EQ(Clock.Now, 0);  // something is waiting: no time passes
  EXPECT_EQ(line.Read(10), "1\r\r");
  EXPECT_EQ(line.Read(10), "");
  // Nothing will come: the wait runs out on the clock.
  EXPECT_FALSE(line.WaitReadable(5000));
  EXPECT_EQ(Clock.Now, 5000);
}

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
  EchoLine line;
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
