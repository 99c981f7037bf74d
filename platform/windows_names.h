// The names Windows gives things the program works with, as plain text rules that hold on any
// machine: serial ports (COM1 .. COM256) and the command line a started program parses.
#pragma once

#include <string>
#include <vector>

// The highest port number a COM port name may carry.
constexpr int HighestComPort = 256;

// The number of a COM port written as "COM7", "com7", "COM7:" or "\\.\COM7"; 0 when the text
// names no port from COM1 to COM256.
int ComPortNumber(const std::string& name);
// The device path CreateFile opens for port `number` ("\\.\COM7": the form that reaches every
// port, also those above COM9).
std::string ComPortDevicePath(int number);
// The short name of port `number` ("COM7"), as the user writes it and the messages show it.
std::string ComPortName(int number);

// One command line from the program's path and arguments, quoted so that the started
// program's runtime splits it back into exactly these words: a word with a blank, a tab or a
// quote (or an empty one) is put in quotes, a quote inside is escaped with a backslash, and
// backslashes are doubled where they come before a quote (an inner one or the closing one).
std::string WindowsCommandLine(const std::vector<std::string>& argv);
