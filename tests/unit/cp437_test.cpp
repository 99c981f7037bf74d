// The CP437 table: complete, one-to-one, and the UTF-8 conversions both ways.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp437.h"

namespace {

// Each of the 256 codes goes to Unicode and straight back. The set makes the table one-to-one:
// insert() reports false in second when an earlier code already gave the same character.
TEST(Cp437, EveryCodeHasItsOwnCharacterAndComesBack) {
  std::set<uint32_t> seen;
  for (int ch = 0; ch < 256; ++ch) {
    const uint32_t cp = Cp437ToUnicode(static_cast<uint8_t>(ch));
    // Code 0 alone may give U+0000. From 1 up, a zero would mean a hole in the table.
    if (ch != 0) {
      EXPECT_NE(cp, 0u) << "code " << ch << " has no character";
    }
    EXPECT_TRUE(seen.insert(cp).second) << "code " << ch << " shares U+" << std::hex << cp;
    EXPECT_EQ(UnicodeToCp437(cp), ch) << "code " << ch;
  }
}

// Codes 1 to 31 must come out as printable glyphs at U+0080 or above, so that 0x0A is not turned
// into a line feed by this function. Code 127 gives U+2302, not the DEL control.
TEST(Cp437, GlyphCodesAreNotControlCharacters) {
  for (int ch = 1; ch < 32; ++ch)
    EXPECT_GE(uint32_t{Cp437ToUnicode(static_cast<uint8_t>(ch))}, 0x80u) << ch;
  EXPECT_EQ(uint32_t{Cp437ToUnicode(127)}, 0x2302u);
}

struct Cp437Case {
  const char* Name;
  uint8_t Ch;
  char32_t Cp;
};

class Cp437Known : public ::testing::TestWithParam<Cp437Case> {};

TEST_P(Cp437Known, MapsToTheUsualCharacter) {
  EXPECT_EQ(uint32_t{Cp437ToUnicode(GetParam().Ch)}, uint32_t{GetParam().Cp});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp437Known,
    ::testing::Values(
        Cp437Case{"Smiley", 0x01, U'\u263A'}, Cp437Case{"RightPointer", 0x10, U'\u25BA'},
        Cp437Case{"UpArrow", 0x18, U'\u2191'}, Cp437Case{"CCedilla", 0x80, U'\u00C7'},
        Cp437Case{"Peseta", 0x9E, U'\u20A7'}, Cp437Case{"LightShade", 0xB0, U'\u2591'},
        Cp437Case{"SingleVertical", 0xB3, U'\u2502'}, Cp437Case{"DoubleTopLeft", 0xC9, U'\u2554'},
        Cp437Case{"FullBlock", 0xDB, U'\u2588'}, Cp437Case{"SharpS", 0xE1, U'\u00DF'},
        Cp437Case{"Mu", 0xE6, U'\u00B5'}, Cp437Case{"PlusMinus", 0xF1, U'\u00B1'},
        Cp437Case{"Degree", 0xF8, U'\u00B0'}, Cp437Case{"NoBreakSpace", 0xFF, U'\u00A0'}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(Cp437, Utf8RoundTripsEveryCode) {
  std::string all;
  // The string starts with a zero byte. std::string keeps its length, so that byte is converted
  // and compared too.
  for (int ch = 0; ch < 256; ++ch) all += static_cast<char>(ch);
  std::string back;
  ASSERT_TRUE(Utf8ToCp437(Cp437ToUtf8(all), back));
  EXPECT_EQ(back, all);
}

struct Utf8Case {
  const char* Name;
  std::string Utf8;
  bool Ok;
  std::string Cp437;
};

class Utf8In : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8In, ConvertsOrRefuses) {
  std::string out;
  EXPECT_EQ(Utf8ToCp437(GetParam().Utf8, out), GetParam().Ok);
  // After a refusal the output is left unchecked, so the empty Cp437 text in those cases is only a
  // filler.
  if (GetParam().Ok) {
    EXPECT_EQ(out, GetParam().Cp437);
  }
}

// BoxDrawing starts with E2 95 94, which is U+2554 and so code C9. Greek beta gives E1, which
// converts back as U+00DF, so that input does not survive a round trip. C0 AF is a two-byte
// spelling of '/', and ED A0 80 encodes U+D800; both are refused as malformed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8In,
    ::testing::Values(Utf8Case{"Ascii", "Radio 1", true, "Radio 1"},
                      Utf8Case{"ControlsPassThrough", "a\tb\r\n", true, "a\tb\r\n"},
                      Utf8Case{"BoxDrawing", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", true,
                               "\xC9\xCD\xBB"},
                      Utf8Case{"Accented", "caf\xC3\xA9", true, "caf\x82"},
                      Utf8Case{"GreekBetaReadsAsSharpS", "\xCE\xB2", true, "\xE1"},
                      Utf8Case{"NoCp437Form", "\xE2\x82\xAC", false, ""},
                      Utf8Case{"CutShort", "\xE2\x95", false, ""},
                      Utf8Case{"Overlong", "\xC0\xAF", false, ""},
                      Utf8Case{"StrayContinuation", "\x80", false, ""},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", false, ""}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
