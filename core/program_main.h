// The program's spine: start-up, the opening form, the main menu and the orderly end.
#pragma once

#include <cstdint>

#include "files_reports/radio_files.h"

// Values of the delay calibration. A millisecond clock times every delay, so the calibration
// keeps its place in the start-up and menu flow but measures nothing.
struct CoreState {
  int32_t DelayLoopCount = 0;
  int DelayRepeat = 1;
};
extern CoreState Core;

// The program entry: the start-up sequence, the opening form, then the main menu. Ends only by
// throwing ProgramEnd.
[[noreturn]] void ProgramMain();
// Display class, colour scheme and display mode from the command tail ("/B" anywhere in it
// gives the monochrome attributes and display mode 3). A terminal counts as a colour VGA.
void SetUpDisplay();
void CalibrateDelay();
// Model and port selection; returns when the user confirmed with "Y", ends the program on "N".
void RunOpeningForm();
// Draws the main menu and its status texts.
void ShowMainMenu();
// The main menu loop; the program ends inside it.
[[noreturn]] void RunMainMenu();
// Clears the screen, shows the closing lines and ends the program.
[[noreturn]] void QuitProgram();
// Loads the current model's default radio data file into the working image; when that fails
// the user is told and the program ends.
void LoadDefaultFile(LoadChoice choice);
