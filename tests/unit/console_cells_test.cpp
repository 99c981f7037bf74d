// The screen's cells in the Windows console's terms: the characters a screen draws with, and
// its colours in colour and monochrome.
#include "platform/console_cells.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct GlyphCase {
  uint8_t Ch;
  char16_t Shown;
};

TEST(ConsoleGlyph, BoxLinesShadesAndLettersAsTheirCharacters) {
  const GlyphCase cases[] = {
      {'A', u'A'},       {' ', u' '},       {0x00, u' '},      {0xFF, u' '},      {0xC9, u'\u2554'},
      {0xCD, u'\u2550'}, {0xBB, u'\u2557'}, {0xBA, u'\u2551'}, {0xDA, u'\u250c'}, {0xC4, u'\u2500'},
      {0xB3, u'\u2502'}, {0xC5, u'\u253c'}, {0xB0, u'\u2591'}, {0xDB, u'\u2588'}, {0x10, u'\u25ba'},
      {0x82, u'\u00e9'}, {0x18, u'\u2191'}, {0xFA, u'\u00b7'},
  };
  for (const GlyphCase& c : cases) EXPECT_EQ(ConsoleGlyph(c.Ch), c.Shown) << int(c.Ch);
}

struct AttributeCase {
  uint8_t Pc;
  uint16_t Colour, Mono;
};

TEST(ConsoleAttribute, ColoursCarryOverAndMonochromeShowsBrightReverseAndUnderline) {
  using ConsoleCodes::Underscore;
  const AttributeCase cases[] = {
      {0x07, 0x07, 0x07},               // grey on black
      {0x1F, 0x1F, 0x78},               // bright white on blue: light background, bright
      {0x4E, 0x4E, 0x78},               // yellow on red
      {0x70, 0x70, 0x70},               // black on grey
      {0x01, 0x01, 0x07 | Underscore},  // blue on black
      {0x09, 0x09, 0x0F | Underscore},  // bright blue on black
      {0x0F, 0x0F, 0x0F},               // bright white on black
      {0x8F, 0x0F, 0x0F},               // blinking: the bit is dropped, not a bright background
      {0xF1, 0x71, 0x70},               // blinking blue on grey
  };
  for (const AttributeCase& c : cases) {
    EXPECT_EQ(ConsoleAttribute(c.Pc, false), c.Colour) << std::hex << int(c.Pc);
    EXPECT_EQ(ConsoleAttribute(c.Pc, true), c.Mono) << std::hex << int(c.Pc);
  }
}

}  // namespace
