// The program's spine: start-up, the opening form, the main menu and the orderly end.
#pragma once

#include <string>

#include "core/discard_question.h"

// The program entry: the start-up sequence, the opening form, then the main menu. Ends only by
// throwing ProgramEnd.
[[noreturn]] void ProgramMain();
// Display class, colour scheme and display mode from the command tail ("/B" anywhere in it
// gives the monochrome attributes and display mode 3). A terminal counts as a colour VGA.
void SetUpDisplay();
void CalibrateDelay();
// Model and port selection; returns when the user confirmed with "Y" (the default file loaded
// over the working image), ends the program on "N". The caller asks about unsaved changes
// before (DiscardAllowed): neither answer asks again.
void RunOpeningForm();
// Draws the main menu and its status texts.
void ShowMainMenu();
// The main menu loop; the program ends inside it.
[[noreturn]] void RunMainMenu();
// Clears the screen, shows the closing lines and ends the program.
[[noreturn]] void QuitProgram();
// What to say on standard error once the terminal is given back: after an end inside a write
// (an end request), what became of the radio ("interrupted after 2 of 5 stores: the radio is
// partly written"); "" otherwise.
std::string EndOfRunNotice();
// Ctrl+C (SIGINT) in full screen: true when the program may end at once, which is after the
// discard question over unsaved changes.
bool InterruptMayEnd();
