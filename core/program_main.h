// The program's spine: start-up, the opening form, the main menu and the orderly end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files_reports/radio_files.h"

// Values of the delay calibration. A millisecond clock times every delay, so the calibration
// keeps its place in the start-up and menu flow but measures nothing.
struct CoreState {
  int32_t DelayLoopCount = 0;
  int DelayRepeat = 1;
  // The working image as far as it is kept somewhere (a file, the radio), address by address:
  // taken when an image is loaded, read or saved, and for the addresses a write stored.
  // Nothing is at stake before the first opening form has loaded an image.
  bool SafeImageKept = false;
  std::array<std::string, 256> SafeImage;
};
extern CoreState Core;

// The program entry: the start-up sequence, the opening form, then the main menu. Ends only by
// throwing ProgramEnd.
[[noreturn]] void ProgramMain();
// Display class, colour scheme and display mode from the command tail ("/B" anywhere in it
// gives the monochrome attributes and display mode 3). A terminal counts as a colour VGA.
void SetUpDisplay();
void CalibrateDelay();
// Model and port selection; returns true when the user confirmed with "Y", ends the program on
// "N". Over unsaved changes both first ask whether to discard them; kept, the opening form
// returns false (its choices not applied) or stays on the form.
bool RunOpeningForm();
// Draws the main menu and its status texts.
void ShowMainMenu();
// The main menu loop; the program ends inside it.
[[noreturn]] void RunMainMenu();
// Clears the screen, shows the closing lines and ends the program.
[[noreturn]] void QuitProgram();
// The whole working image is kept somewhere now (loaded, read or saved).
void KeepWorkingImageSafe();
// The addresses where the working image holds what buffer `buffer` holds are kept (the file
// image after a load: those bytes are in the file).
void KeepSafeWhereBufferMatches(int buffer);
// The addresses the last write stored are kept in the radio.
void KeepWrittenAddressesSafe();
// True when the working image holds changes that were neither saved nor programmed.
bool UnsavedChanges();
// Over unsaved changes asks "The radio data in the PC has changes that are not saved. Discard
// them (Y/N)?" on row 23 (default N, the screen put back as it was when they are kept); true
// when they may go (nothing to lose, or Y).
bool DiscardAllowed();
// Ctrl+C (SIGINT) in full screen: true when the program may end at once, which is after the
// discard question over unsaved changes.
bool InterruptMayEnd();
// Loads the current model's default radio data file into the working image; when that fails
// the user is told and the program ends.
void LoadDefaultFile(LoadChoice choice);
