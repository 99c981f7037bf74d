#include "core/challenge.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {
std::string HexNoLeadingZeros(unsigned v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", v);
  return buffer;
}
}  // namespace

std::string ChallengeResponse(unsigned challenge, unsigned constant) {
  return HexNoLeadingZeros((challenge ^ constant) & 0xFFFF);
}

bool RunChallenge() {
  // Wait for the next tick of the time-of-day clock (a few sleeps at most, never a spin).
  const int64_t start = ClockTicks();
  for (int i = 0; i < 20 && ClockTicks() == start; ++i) SleepMs(10);
  std::mt19937 generator(static_cast<uint32_t>(NowMicros()));
  const unsigned challenge = generator() & 0xFFFF;
  // The question goes away with the answer and row 23 shows again what it held (the main
  // menu's key legend).
  const std::vector<Cell> row = KeepRow(23);
  std::string answer;
  const bool answered = PromptLineOrEscape(
      23, "Challenge: " + HexNoLeadingZeros(challenge) + ",   Enter Response", answer);
  // Blanks around the typed response do not count, as for every typed line.
  answer = Trim(answer);
  Program.Pick = answered ? answer : std::string();
  if (!answered) {
    // Escape leaves the challenge unanswered: the level stays, and no wrong answer is told.
    PutRowBack(23, row);
    return false;
  }
  bool result = false;
  if (Program.Site.ChallengeSet)
    result = UpperCased(answer) == ChallengeResponse(challenge, Program.Site.ChallengeConstant);
  if (result && Program.UserLevel < 1) Program.UserLevel = 1;
  PutRowBack(23, row);
  if (!result) {
    ShowMessage(
        24, "Wrong response: the user level stays at " + std::to_string(Program.UserLevel) + ".");
    Sound(800, 4);
    // What asks next after the challenge (the expert menu's result) still goes on its row.
    Ui.LastMessageRow = 23;
  }
  return result;
}
