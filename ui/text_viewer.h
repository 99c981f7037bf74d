// The text viewer: help and reset texts page by page, whole files without pausing, and the
// printout of the text screen.
#pragma once

#include <string>

// Shows a text file. lineCount 0 (or more) pages the file: a page ends at a marker line
// (characters 76 to 78 "  -", never shown itself), when the screen is full, or at the file's
// last line; the user answers the page prompt with a key, "P" printing the page and "Q"
// ending the viewer. lineCount -1 writes the whole file without stopping and leaves the
// screen as it is; an empty name with lineCount -1 prints the text screen instead.
void ShowTextFile(const std::string& name, int& lineCount);
// The help text helpx.txt (a supplied file), page by page.
void ShowHelp();
// Sends the text screen to printer port `port` (1 or 2), every row across the full width
// followed by CR LF. A printer that is not ready, or does not take the job, is said so.
void PrintScreen(int port);
// After the printer service failed: " Printing needs <what is missing>." when the machine lacks
// the software to print at all, else empty (the printer itself is to be checked).
std::string PrintingNeedsText();
// Writes one line as a console prints it: from the cursor on, then the start of the next row,
// the screen moving up one row when the bottom row is passed.
void ConsolePrintLine(const std::string& text);
