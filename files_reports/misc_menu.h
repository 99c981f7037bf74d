// The miscellaneous menu: printer port, data directory, command shell, memory figures, and the
// way into the radio tools (initialization, chip label, terminal mode, pot calibration).
#pragma once

#include <string>
#include <vector>

#include "platform/memory_use.h"

// Runs the menu on the screen "miscmenu" until Q, R or Escape.
void MiscMenu();
// Shows the four memory figures and waits for a key.
void ShowMemoryUse();
// Asks for a new data directory until Q or an empty answer; "D" goes back to the current
// directory. A new directory is kept and the configuration saved only when it exists and can
// be written.
void DataDirectoryDialog();
// Asks for the printer port until Enter; "2" selects LPT2, any other key LPT1, each saved.
void SelectPrinter();

// The data directory as typed: "\" taken as "/", a "/" added at the end when missing.
std::string DirectoryFromAnswer(std::string answer);
// Why a directory cannot hold radio data files, or "" when it can.
std::string DirectoryRefusal(const std::string& directory);
// The four lines of the memory display below its title, each the label of a kind of free memory
// and the figure in bytes in number style; a figure that could not be read is "not known", an
// unlimited data or stack "unlimited".
std::vector<std::string> MemoryUseLines(const MemoryFigures& figures);
