// The names Windows gives its serial ports (COM1 .. COM256), as plain text rules built on every
// system (so that they are tested everywhere).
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
