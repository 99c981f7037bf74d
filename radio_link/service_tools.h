// Service tools for technicians: the expert menu and its debug-menu screen, the channel pot
// calibration of the selector-switch radios, terminal mode, the timing test and the chip label.
#pragma once

#include <string>
#include <vector>

#include "radio_link/outcome.h"

// The debug-menu loop; returns on "Q", "R" or Escape. Pick "1" runs `bufferUtility` (the PC
// buffer utility, which lives above the radio link), or beeps without one.
void RunExpertMenu(void (*bufferUtility)() = nullptr);
// Draws the debug menu and reads the pick into Program.Pick (filtered by the user level).
void ShowDebugMenu();
// Measures the eleven selector positions and stores the ten midpoints at 0x29..0x32. The
// record tells whether they were stored; a failure is shown on row 23.
LinkOutcome CalibrateChannelPot();
// Talks to the radio by hand until Alt+Q; the twelve macros go out on Alt+F1..Alt+F12.
void RunTerminal();
// Times a 5-second delay, then drives RTS as a 5 Hz square wave until a key.
void RunTimingTest();
// Which firmware chip the radio needs.
void ShowChipLabel();

// The lines of the debug menu at a user level, in order, without the empty lines between.
std::vector<std::string> DebugMenuLines(int userLevel);
// The pick as the expert menu acts on it: upper-cased; below level 3 only one of "12TR8~".
std::string FilterDebugPick(const std::string& answer, int userLevel);
// Models with the channel selector: names beginning "LMV" or "LMW".
bool HasChannelSelector(const std::string& modelName);

// The set-up store of the pot calibration from the radio's "N" and "V" codes: a choice-list
// store text, "Q" for a radio that needs none, or "" when no set-up is known.
std::string PotSetupCommand(const std::string& nCode, const std::string& vCode);
// The midpoint between two neighbouring readings, rounded half to even.
int PotMidpoint(int previous, int reading);
// The store text "S2800" followed by the ten midpoints of eleven two-digit hex readings
// (a reading that is not hex counts as 0).
std::string PotStoreText(const std::vector<std::string>& readings);
// The store that clears the bytes a set-up command wrote: "SC3" and one "F" per data digit.
std::string PotClearCommand(const std::string& setup);

// A byte from the radio as terminal mode shows it: backspace becomes cursor-left (29), a line
// feed is dropped (empty result).
std::string FilterTerminalByte(const std::string& byte);
