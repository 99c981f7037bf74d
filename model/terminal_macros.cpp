/*
 * Maps key codes to macro numbers and macro text to sending steps.
 */
#include "model/terminal_macros.h"

#include "model/program_state.h"

void SetDefaultTerminalMacros() {
  Program.TerminalMacros.fill(DefaultTerminalMacro);
}

int MacroNumber(int keyCode) {
  if (keyCode >= 0) return 0;
  int code = -keyCode;
  if (code < 104 || code > 140) return 0;
  if (code >= 116 && code <= 138) return 0;
  // Codes 139 and 140 share numbers with 114 and 115: 139 becomes 114, macro 11, and 140 becomes
  // 115, macro 12.
  if (code >= 139) code -= 25;
  return code - 103 < 1 ? 1 : code - 103;
}

std::vector<MacroStep> DecodeMacro(const std::string& macro) {
  std::vector<MacroStep> steps;
  for (char c : macro) {
    MacroStep step;
    if (c == ' ')
      step.Pause = true;
    else
      step.Byte = c == '\\' ? '\r' : c;
    steps.push_back(step);
  }
  return steps;
}
