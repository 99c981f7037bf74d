// The serial line to the radio and the character exchange with it.
#pragma once

#include <string>

// The device path of COM1 or COM2 (from --com1/--com2 or the site settings).
std::string ComDevicePath(const std::string& commPort);
// Closes the port if open and opens Program.CommPort; a failure is shown on the message rows
// and leaves Program.RadioStatus false.
void OpenRadioPort();
std::string ReadByte();
std::string ReadAll();
void FlushInput();
void SendRaw(const std::string& text);
void ProbeAdaptor();
void SetLineSpeed(int baud);
void SendChecked(const std::string& command, bool& status);
void SendStore(int address, int count, bool& status);
void SendSlowly(const std::string& text);
