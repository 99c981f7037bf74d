// The screen library file and the display of its screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The loaded library image, in 16-bit words.
extern std::vector<uint16_t> ScreenLibrary;
extern std::string LoadedLibraryName;

// Loads Ui.ScreenLibraryName; a missing or damaged library ends the program with the
// missing-files stop.
void LoadScreenLibrary();
// Returns the entry number 1..N of the named screen, or 0.
int FindScreen(const std::string& name);
// Draws one screen. option in: -1 force the text mode, -3 force and no shadow, -2 no shadow,
// 0 ordinary; out: the entry's third word. error out: 0 shown, 1 not found, 2 too many rows.
void DisplayScreen(std::string& name, int mode, int& option, int& error);
// Shows Ui.CurrentScreenName and loads its form; stops the program when either is missing.
void ShowScreen();
// Shows the named screen with its form (as ShowScreen) and readies the form editor to start
// afresh on `field` of it: the first form, overwrite mode, nothing changed, no click pending.
void StartForm(const std::string& screen, int field);
// The missing-files stop: the three lines of choices items 85-87, then the end of the program.
[[noreturn]] void MissingFilesStop();
// The same with a line that names the file and what it lacks ("VXPROG.QSL has no screen MENU").
[[noreturn]] void MissingFilesStop(const std::string& detail);
// Shows the opening screen "VXPHELLO" with its form ready to run: the form state set to
// field 3, the "HelloScr" table loaded, the version text shown, the model name taken from the
// table row of the model, and fields 1-3 filled (port, choices item 18, empty).
void ShowOpeningScreen();
