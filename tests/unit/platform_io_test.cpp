// The screen procedures, the key and mouse buffer, the clock and the speaker, on the headless
// platform; the end-of-program screen text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "platform/sound.h"
#include "platform/terminal.h"
#include "radio_link/serial.h"
#include "support/headless.h"
#include "ui/console.h"

namespace {

class PlatformIo : public HeadlessSession {};

// ---------------------------------------------------------------------------------------------
// Screen cells.

TEST_F(PlatformIo, CellsOutsideTheScreenAreDroppedAndReadBlank) {
  PutCell(0, 1, Cell{'X', 0x1F});
  PutCell(26, 1, Cell{'X', 0x1F});
  PutCell(1, 81, Cell{'X', 0x1F});
  EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
  EXPECT_EQ(GetCell(26, 1), Cell{});
  SetTextRows(50);
  PutCell(50, 80, Cell{'Z', 0x4E});
  EXPECT_EQ(GetCell(50, 80), (Cell{'Z', 0x4E}));
  SetTextRows(25);
  EXPECT_EQ(GetCell(50, 80), Cell{});
}

TEST_F(PlatformIo, WriteTextKeepsAttributesAndRunsOnToTheNextRow) {
  for (int c = 1; c <= 80; ++c) PutCell(3, c, Cell{'.', 0x1E});
  MoveCursor(3, 78);
  WriteText("abcde");
  EXPECT_EQ(ScreenRowText(3).substr(77), "abc");
  EXPECT_EQ(GetCell(3, 79).Attr, 0x1E);
  EXPECT_EQ(ScreenRowText(4).substr(0, 2), "de");
  EXPECT_EQ(Video.CursorRow, 4);
  EXPECT_EQ(Video.CursorColumn, 3);
}

TEST_F(PlatformIo, WriteTextAtTheBottomDoesNotScroll) {
  PutCell(1, 1, Cell{'T', 0x07});
  MoveCursor(25, 79);
  WriteText("xyz");
  EXPECT_EQ(ScreenRowText(25).substr(78), "xy");
  EXPECT_EQ(GetCell(1, 1).Ch, 'T');
}

TEST_F(PlatformIo, WriteTextAttrLeavesTheCursor) {
  MoveCursor(5, 5);
  WriteTextAttr(10, 3, "Hi", 0x4F);
  EXPECT_EQ(GetCell(10, 3), (Cell{'H', 0x4F}));
  EXPECT_EQ(GetCell(10, 4), (Cell{'i', 0x4F}));
  EXPECT_EQ(Video.CursorRow, 5);
  EXPECT_EQ(Video.CursorColumn, 5);
}

// Scrolling a region: every row carries its letter at both ends, so a row moved whole shows
// its letter at column 1 and column 80; '.' marks the fill.
struct ScrollCase {
  int Top, Bottom, Count;
  const char* Rows;  // column 1 of rows 1..25 after the scroll
};

class PlatformScroll : public PlatformIo, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(PlatformScroll, MovesTheRegionWholeAndFillsWhatIsLeftFree) {
  const ScrollCase& c = GetParam();
  for (int r = 1; r <= 25; ++r) {
    const auto letter = static_cast<uint8_t>('A' + r - 1);
    PutCell(r, 1, Cell{letter, 0x07});
    PutCell(r, 80, Cell{letter, static_cast<uint8_t>(r)});
  }
  MoveCursor(7, 9);
  ScrollRows(c.Top, c.Bottom, c.Count, Cell{'.', 0x4E});
  std::string firsts, lasts;
  for (int r = 1; r <= 25; ++r) {
    firsts += static_cast<char>(GetCell(r, 1).Ch);
    lasts += static_cast<char>(GetCell(r, 80).Ch);
    if (GetCell(r, 1).Ch == '.') {
      EXPECT_EQ(GetCell(r, 40), (Cell{'.', 0x4E})) << "row " << r;
    } else {
      EXPECT_EQ(GetCell(r, 80).Attr, GetCell(r, 1).Ch - 'A' + 1) << "row " << r;
    }
  }
  EXPECT_EQ(firsts, c.Rows);
  EXPECT_EQ(lasts, c.Rows);
  EXPECT_EQ(Video.CursorRow, 7);
  EXPECT_EQ(Video.CursorColumn, 9);
}

INSTANTIATE_TEST_SUITE_P(Regions, PlatformScroll,
                         ::testing::Values(ScrollCase{1, 25, 1, "BCDEFGHIJKLMNOPQRSTUVWXY."},
                                           ScrollCase{1, 23, 1, "BCDEFGHIJKLMNOPQRSTUVW.XY"},
                                           ScrollCase{3, 6, 2, "ABEF..GHIJKLMNOPQRSTUVWXY"},
                                           ScrollCase{3, 6, -1, "AB.CDEGHIJKLMNOPQRSTUVWXY"},
                                           ScrollCase{3, 6, -3, "AB...CGHIJKLMNOPQRSTUVWXY"},
                                           ScrollCase{3, 6, 10, "AB....GHIJKLMNOPQRSTUVWXY"},
                                           ScrollCase{3, 6, -10, "AB....GHIJKLMNOPQRSTUVWXY"},
                                           ScrollCase{20, 40, 1, "ABCDEFGHIJKLMNOPQRSUVWXY."},
                                           ScrollCase{-5, 2, -1, ".ACDEFGHIJKLMNOPQRSTUVWXY"},
                                           ScrollCase{3, 6, 0, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
                                           ScrollCase{6, 3, 1, "ABCDEFGHIJKLMNOPQRSTUVWXY"}));

TEST_F(PlatformIo, ScrollingStopsAtTheBottomOfTheTextMode) {
  Video.Cells[25][0] = Cell{'Z', 0x07};  // below the 25 rows shown: not part of the screen
  ScrollRows(1, 50, -1, Cell{});
  EXPECT_EQ(Video.Cells[25][0], (Cell{'Z', 0x07}));
}

TEST_F(PlatformIo, FinalScreenTextDropsTrailingBlanksAndRows) {
  ClearScreen();
  WriteTextAttr(2, 1, "Program ended", 0x07);
  WriteTextAttr(4, 3, "\xC9\xCD\xBB", 0x07);
  EXPECT_EQ(FinalScreenText(Video), "\nProgram ended\n\n  \u2554\u2550\u2557\n");
  ClearScreen();
  EXPECT_EQ(FinalScreenText(Video), "");
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse.

TEST_F(PlatformIo, KeysComeInOrderAndPushKeyGoesFirst) {
  Keys("ab");
  Key(Key::F1);
  EXPECT_EQ(ReadKey(), 'a');
  PushKey('z');
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(ReadKey(), Key::F1);
  EXPECT_EQ(ReadKey(), 0);
}

// Which deadline each kind of wait sets: the loop does something, then asks for a key with
// nothing typed; the key wait must end exactly at the moment the loop's next answer could
// change (a key 10 virtual seconds away marks "no deadline").
TEST_F(PlatformIo, EachKindOfWaitEndsAtTheDeadlineItsLoopSet) {
  const int64_t tick0 = 1000000000;  // Clock.Start, inside tick 18206, which ends at 1000026779
  struct Case {
    const char* Name;
    int64_t StartAt;  // virtual time when the loop's pass begins
    std::function<void()> Pass;
    int64_t WakeAt;  // when the key wait ends
  };
  const int64_t keyAt = tick0 + 10000000;
  const Case cases[] = {
      {"keys only: no deadline, the wait lasts until the key", tick0, [] {}, keyAt},
      {"microsecond clock: the next microsecond", tick0 + 500, [] { NowMicros(); }, tick0 + 501},
      {"millisecond clock: the next millisecond", tick0 + 1500, [] { NowMs(); }, tick0 + 2000},
      {"tick clock: the first microsecond of the next tick", tick0 + 10, [] { ClockTicks(); },
       1000026779},
      {"explicit deadline", tick0, [] { WakeAt(1000250000); }, 1000250000},
      {"the earliest of several", tick0,
       [] {
         WakeAt(1000250000);
         WakeAt(1000100000);
         ClockTicks();
       },
       1000026779},
      {"a deadline passed during a sleep ends the next key wait at once", tick0,
       [] {
         NowMs();
         SleepMs(5);
       },
       tick0 + 5000},
      {"a deadline past the sleep's end still counts", tick0,
       [] {
         WakeAt(1000020000);
         SleepMs(5);
       },
       1000020000},
      {"a timed input wait leaves the deadline to the key wait after it", tick0,
       [] {
         WakeAt(1000001000);
         WaitForInput(1000003000);
       },
       1000003000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetInput();
    Terminal.Script.clear();
    Clock.Now = c.StartAt;
    Terminal.LastActivity = Clock.Now;
    KeyAt(keyAt, 'k');
    c.Pass();
    EXPECT_EQ(ReadKey(), c.WakeAt == keyAt ? 'k' : 0);
    EXPECT_EQ(Clock.Now, c.WakeAt);
  }
  // The tick boundary used above: the tick changes exactly there.
  Clock.Now = 1000026778;
  const int64_t before = ClockTicks();
  Clock.Now = 1000026779;
  EXPECT_EQ(ClockTicks(), before + 1);
}

// The waits of the radio link on the virtual clock: an echo wait ends when the byte comes or at
// its deadline, never on a key (the key stays for the next question); the paced pauses between
// wake-up characters last their milliseconds exactly.
TEST_F(PlatformIo, EachRadioWaitEndsAtItsOwnDeadline) {
  struct Case {
    const char* Name;
    bool RadioSends;  // the radio has a byte on its way when the wait starts
    std::function<bool(int64_t start)> Wait;
    bool Result;
    int64_t Lasts;  // -1: until the byte on its way arrives
  };
  const Case cases[] = {
      {"echo wait, silent radio: the deadline", false,
       [](int64_t start) { return WaitForBytes(1, start + 125000); }, false, 125000},
      {"echo wait: the byte", true, [](int64_t start) { return WaitForBytes(1, start + 2000000); },
       true, -1},
      {"echo wait for more than has come: the deadline", true,
       [](int64_t start) { return WaitForBytes(8, start + 300000); }, false, 300000},
      {"wake-up pause", false,
       [](int64_t) {
         Delay(40);
         return true;
       },
       true, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SimSerialDevice& port = InstallTestRadio(1);
    std::string error;
    ASSERT_TRUE(port.Open("sim", error));
    ResetInput();
    Terminal.Script.clear();
    const int64_t start = Clock.Now;
    Terminal.LastActivity = start;
    KeyAt(start + 1000, 'k');  // typed during the wait
    if (c.RadioSends) port.Write("??V");
    const int64_t arrival = c.RadioSends ? port.NextArrival() : -1;
    EXPECT_EQ(c.Wait(start), c.Result);
    EXPECT_EQ(Clock.Now - start, c.Lasts < 0 ? arrival - start : c.Lasts);
    EXPECT_EQ(PollKey(), 'k');
    FlushInput();
  }
}

TEST_F(PlatformIo, AWaitTakesTheDeadlineSoTheNextKeyWaitHasNone) {
  WakeAt(Clock.Now + 3000);
  KeyAt(Clock.Now + 7000000, 'x');
  const int64_t start = Clock.Now;
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(Clock.Now - start, 3000);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(Clock.Now - start, 7000000);
  EXPECT_GE(Terminal.Presents, 1);
}

// Bytes the radio sent and nobody has read yet must not wake a key wait at once: a prompt
// shown then would spin on them.
TEST_F(PlatformIo, ReadKeyStillSleepsWhileThePortHoldsUnreadBytes) {
  SimSerialDevice& port = InstallTestRadio(1);
  std::string error;
  ASSERT_TRUE(port.Open("sim", error));
  port.Write("??V");
  Clock.Advance(1000000);
  ASSERT_GT(port.Available(), 0);
  KeyAt(Clock.Now + 2000000, 'k');
  const int64_t start = Clock.Now;
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_EQ(Clock.Now - start, 2000000);
}

// A byte on its way from the in-process radio ends a key wait when it arrives.
TEST_F(PlatformIo, ABytePromisedByTheRadioEndsAKeyWait) {
  SimSerialDevice& port = InstallTestRadio(1);
  std::string error;
  ASSERT_TRUE(port.Open("sim", error));
  KeyAt(Clock.Now + 5000000, 'k');
  const int64_t start = Clock.Now;
  port.Write("??V");
  const int64_t arrival = port.NextArrival();
  ASSERT_GT(arrival, start);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(Clock.Now, arrival);
  EXPECT_GT(port.Available(), 0);
}

TEST_F(PlatformIo, KeyDueLaterArrivesAtItsTime) {
  KeyAt(Clock.Now + 35000, 'k');
  int code = 0;
  while ((code = ReadKey()) == 0) {
  }
  EXPECT_EQ(code, 'k');
  EXPECT_EQ(Clock.Now - Clock.Start, 35000);
}

TEST_F(PlatformIo, FlushKeysDropsWaitingKeysOnly) {
  Keys("abc");
  EXPECT_EQ(ReadKey(), 'a');
  PushKey('x');
  FlushKeys();
  EXPECT_EQ(ReadKey(), 'b');  // not yet taken from the terminal: typed after the flush
}

TEST_F(PlatformIo, WaitingWithAnEmptyScriptEndsTheScenario) {
  EXPECT_THROW(
      {
        for (;;) ReadKey();
      },
      ScriptExhausted);
  EXPECT_GT(Clock.Now - Clock.Start, HeadlessTerminal::ExhaustedAfterMicros);
  Keys("q");  // more script: the program can go on
  EXPECT_EQ(ReadKey(), 'q');
}

TEST_F(PlatformIo, MousePressesCountSinceTheLastQuery) {
  int row = 0, column = 0;
  EXPECT_TRUE(MousePresent());
  Click(5, 10);
  Click(7, 12);
  ReadKey();
  ReadKey();
  ReadKey();
  ReadKey();
  EXPECT_EQ(MousePresses(row, column), 2);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 12);
  EXPECT_EQ(MousePresses(row, column), 0);
}

TEST_F(PlatformIo, MouseButtonsFollowPressesReleasesAndMoves) {
  int row = 0, column = 0;
  MouseEvent(InputEvent::MouseDown, 3, 4, 2);
  EXPECT_EQ(MouseButtons(row, column), 2);
  MouseEvent(InputEvent::MouseDown, 3, 4, 0);
  EXPECT_EQ(MouseButtons(row, column), 3);
  MouseEvent(InputEvent::MouseMove, 9, 20, 0);
  EXPECT_EQ(MouseButtons(row, column), 3);
  EXPECT_EQ(row, 9);
  EXPECT_EQ(column, 20);
  MouseEvent(InputEvent::MouseUp, 9, 20, 2);
  EXPECT_EQ(MouseButtons(row, column), 1);
  MouseEvent(InputEvent::MouseUp, 9, 20, 0);
  EXPECT_EQ(MouseButtons(row, column), 0);
  EXPECT_EQ(MousePresses(row, column), 1);  // the right button is no left press
  EXPECT_EQ(row, 3);
}

TEST_F(PlatformIo, NoMouseMeansNoPresses) {
  Terminal.Mouse = false;
  EXPECT_FALSE(MousePresent());
  Platform.Terminal = nullptr;
  int row = 0, column = 0;
  EXPECT_EQ(MousePresses(row, column), 0);
  EXPECT_EQ(ReadKey(), 0);
}

// ---------------------------------------------------------------------------------------------
// Clock and speaker.

TEST_F(PlatformIo, SleepNeverReturnsEarlyAndTicksFollowTheClock) {
  const int64_t start = NowMicros();
  const int64_t ticks = ClockTicks();
  SleepMs(1000);
  EXPECT_EQ(NowMicros() - start, 1000000);
  EXPECT_EQ(ClockTicks() - ticks, 18);  // 18.2 ticks per second
  SleepMs(0);
  SleepMs(-5);
  EXPECT_EQ(NowMicros() - start, 1000000);
}

TEST_F(PlatformIo, TodayFollowsTheVirtualClock) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  Clock.Hour = 23;
  Clock.Minute = 59;
  Clock.Second = 59;
  Platform.Clock->Today(y, mo, d, h, mi, s);
  EXPECT_EQ(d, 15);
  SleepMs(2000);
  Platform.Clock->Today(y, mo, d, h, mi, s);
  EXPECT_EQ(d, 16);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 1);
}

TEST_F(PlatformIo, SoundRingsOnceAndLastsItsTicks) {
  const int64_t start = NowMicros();
  Sound(880, 4);
  EXPECT_EQ(Tones(), std::vector<int>{880});
  EXPECT_GE(NowMicros() - start, 4 * 54900);
  EXPECT_LE(NowMicros() - start, 4 * 55000);
  SoundEnabled = false;
  Sound(440, 2);
  EXPECT_EQ(Tones(), std::vector<int>{880});  // silent, but the time still passes
  EXPECT_GE(NowMicros() - start, 6 * 54900);
}

TEST_F(PlatformIo, WaitForInputEndsOnAKeyOrTheDeadline) {
  const int64_t start = NowMicros();
  WaitForInput(start + 300000);
  EXPECT_EQ(NowMicros() - start, 300000);
  KeyAt(NowMicros() + 50000, 'w');
  const int64_t before = NowMicros();
  WaitForInput(before + 5000000);
  EXPECT_EQ(NowMicros() - before, 50000);
  EXPECT_EQ(ReadKey(), 'w');
}

}  // namespace
