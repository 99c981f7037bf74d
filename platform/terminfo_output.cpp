// Terminfo strings as they go to the terminal. Kept apart from the terminal's drawing: term.h
// defines every capability's name (lines, columns, bell, ...) as a macro.
#include "platform/terminal.h"

// After every other header, whose names these macros would change.
#include <curses.h>
#include <term.h>

namespace {

std::string* Into = nullptr;

int Append(int ch) {
  Into->push_back(static_cast<char>(ch));
  return ch;
}

}  // namespace

void AddTerminfoOutput(std::string& into, const char* text) {
  if (text == nullptr || text == reinterpret_cast<const char*>(-1) || text[0] == 0) return;
  Into = &into;
  tputs(text, 1, Append);
  Into = nullptr;
}
