/*
 * Translates one screen cell at a time, glyph and attribute separately, without keeping state.
 */
#include "platform/console_cells.h"

#include "platform/cp437.h"

char16_t ConsoleGlyph(uint8_t ch) {
  if (ch == 0 || ch == 0xFF) return u' ';
  return static_cast<char16_t>(Cp437ToUnicode(ch));
}

uint16_t ConsoleAttribute(uint8_t attr, bool monochrome) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (!monochrome) return static_cast<uint16_t>(fg | (bg << 4));
  // Any nonzero background counts as light: 0x1F gives 0x78, 0x09 gives 0x800F.
  uint16_t out = bg != 0 ? 0x70 : 0x07;
  if ((fg & 8) != 0) out |= 0x08;
  if ((fg & 7) == 1 && bg == 0) out |= ConsoleCodes::Underscore;
  return out;
}
