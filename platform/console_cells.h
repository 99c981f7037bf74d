// The screen buffer's cells as the Windows console shows them: the character as UTF-16 and the
// PC attribute as the console's own. Pure functions, so they are tested on any system.
#pragma once

#include <cstdint>

// The console's attribute bits beyond the colours (the values of <windows.h>).
namespace ConsoleCodes {
constexpr uint16_t Underscore = 0x8000;
}

// The UTF-16 character a CP437 cell shows (a blank for 0 and 255, as on a terminal).
char16_t ConsoleGlyph(uint8_t ch);
// The console attribute of a PC attribute. In colour the PC's foreground (with its intensity)
// and background colours carry over bit for bit, the blink bit is dropped (the console has no
// blinking cells; its bit would be a bright background). Monochrome as on a terminal without
// colours: bright as intense, a light background as reverse (dark on light), blue on black
// underlined.
uint16_t ConsoleAttribute(uint8_t attr, bool monochrome);
