// The twelve macros of terminal mode (Program.TerminalMacros): their default, the key that
// sends each and the steps a macro's text stands for. Terminal mode sends them.
#pragma once

#include <string>
#include <vector>

// What every macro holds until the configuration gives it another text.
constexpr const char* DefaultTerminalMacro = "?????????";
// Sets all twelve macros to the default.
void SetDefaultTerminalMacros();
// A macro key's number 1..12, or 0 for any other key code (keys 116..138 of
// the macro range name no macro and are ignored).
int MacroNumber(int keyCode);
// One step of a macro: a byte to send, or a pause of 500 ms.
struct MacroStep {
  bool Pause = false;
  char Byte = 0;
  bool operator==(const MacroStep&) const = default;
};
// "\" becomes CR, a blank a pause, every other character is sent as it is.
std::vector<MacroStep> DecodeMacro(const std::string& macro);
