// Terminal bytes to key codes and mouse events, for the byte strings xterm, tmux and the Linux
// console send.
#include "platform/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds terminal byte strings to a decoder and compares the events that come out: key codes, mouse
// reports and the terminal's own answers. Feed takes bytes with a time in microseconds and emits
// what is complete; Flush, given a later time, releases an unfinished sequence as separate keys.
// DecodeAll does both for the table tests, with the flush exactly at the deadline. The timing and
// report tests drive the decoder by hand, because they depend on what is held back between calls.
std::vector<InputEvent> DecodeAll(const std::string& bytes) {
  InputDecoder decoder;
  std::deque<InputEvent> out;
  decoder.Feed(bytes, 1000000, out);
  decoder.Flush(1000000 + EscapeDelayMicros, out);
  return {out.begin(), out.end()};
}

// Name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, so these names have no spaces, unlike the messages in other tables.
struct KeyCase {
  const char* Name;
  std::string Bytes;
  // Ordinary characters are positive codes; function, cursor and Alt keys are negative, such as
  // -72 for Up. An empty list means the bytes must produce no event.
  std::vector<int> Codes;
};

class KeyBytes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBytes, GiveTheProgramsCodes) {
  std::vector<int> codes;
  for (const InputEvent& e : DecodeAll(GetParam().Bytes)) {
    EXPECT_EQ(e.Type, InputEvent::KeyPress);
    codes.push_back(e.Code);
  }
  EXPECT_EQ(codes, GetParam().Codes);
}

// Kept apart from the text after it because a hex escape in a literal takes in every hex digit
// that follows: "\x1bf" would be one oversized escape, while E + "f" is Escape and then f.
const std::string E = "\x1b";

// Non-ASCII characters are turned into code page 437, so an accented e is 0x82, and one with no
// place there is dropped without harming the next key. The NUL case builds its string by length,
// since a literal would end at the zero. Some literals are split so that a following letter isn't
// read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(Plain, KeyBytes,
                         ::testing::Values(KeyCase{"Letters", "aZ", {'a', 'Z'}},
                                           KeyCase{"DeleteByteIsBackspace", "\x7f", {8}},
                                           KeyCase{"CtrlHIsBackspace", "\x08", {8}},
                                           KeyCase{"CarriageReturn", "\r", {13}},
                                           KeyCase{"LineFeedIsEnter", "\n", {13}},
                                           KeyCase{"Tab", "\t", {9}}, KeyCase{"CtrlA", "\x01", {1}},
                                           KeyCase{"NulIsNoKey", std::string(1, '\0'), {}},
                                           KeyCase{"Utf8Accent", "\xC3\xA9", {0x82}},
                                           KeyCase{"Utf8WithoutCp437FormDropped",
                                                   "\xE2\x82\xAC"
                                                   "a",
                                                   {'a'}},
                                           // A lead byte that nothing continues is
                                           // refused alone.
                                           KeyCase{"Utf8LeadWithoutItsRest",
                                                   "X\xE9"
                                                   "ABCD",
                                                   {'X', 'A', 'B', 'C', 'D'}},
                                           KeyCase{"Utf8LeadBeforeAnEscape", "\xC3\x1b[A", {-72}},
                                           KeyCase{"Utf8Overlong", "\xC0\xAFz", {'z'}},
                                           KeyCase{"StrayContinuation", "\x80q", {'q'}},
                                           KeyCase{"LoneEscape", E, {27}},
                                           KeyCase{"DoubleEscape", E + E, {27, 27}}),
                         [](const auto& test) { return std::string(test.param.Name); });

// The second parameter is the modifier: 2 for Shift, 3 for Alt, 5 for Ctrl. Thus ESC [1;5P is
// Ctrl+F1, code -94, and each modifier has its own block of codes. Shift+Up has no code of its own
// and falls back to Up. An unknown sequence is swallowed whole, so ESC [99~ leaves no stray
// characters before the x.
INSTANTIATE_TEST_SUITE_P(
    Xterm, KeyBytes,
    ::testing::Values(
        KeyCase{"F1", E + "OP", {-59}}, KeyCase{"F4", E + "OS", {-62}},
        KeyCase{"F5", E + "[15~", {-63}}, KeyCase{"F10", E + "[21~", {-68}},
        KeyCase{"F11", E + "[23~", {-133}}, KeyCase{"F12", E + "[24~", {-134}},
        KeyCase{"ShiftF1", E + "[1;2P", {-84}}, KeyCase{"ShiftF10", E + "[21;2~", {-93}},
        KeyCase{"CtrlF1", E + "[1;5P", {-94}}, KeyCase{"CtrlF10", E + "[21;5~", {-103}},
        KeyCase{"AltF1", E + "[1;3P", {-104}}, KeyCase{"AltF10", E + "[21;3~", {-113}},
        KeyCase{"ShiftF11", E + "[23;2~", {-135}}, KeyCase{"CtrlF12", E + "[24;5~", {-138}},
        KeyCase{"AltF11", E + "[23;3~", {-139}}, KeyCase{"AltF12", E + "[24;3~", {-140}},
        KeyCase{"Up", E + "[A", {-72}}, KeyCase{"Down", E + "[B", {-80}},
        KeyCase{"Right", E + "[C", {-77}}, KeyCase{"Left", E + "[D", {-75}},
        KeyCase{"AppModeUp", E + "OA", {-72}}, KeyCase{"Home", E + "[H", {-71}},
        KeyCase{"End", E + "[F", {-79}}, KeyCase{"AppModeHome", E + "OH", {-71}},
        KeyCase{"Insert", E + "[2~", {-82}}, KeyCase{"Delete", E + "[3~", {-83}},
        KeyCase{"PageUp", E + "[5~", {-73}}, KeyCase{"PageDown", E + "[6~", {-81}},
        KeyCase{"ShiftTab", E + "[Z", {-15}}, KeyCase{"CtrlHome", E + "[1;5H", {-119}},
        KeyCase{"CtrlEnd", E + "[1;5F", {-117}}, KeyCase{"CtrlLeft", E + "[1;5D", {-115}},
        KeyCase{"CtrlRight", E + "[1;5C", {-116}}, KeyCase{"CtrlPageUp", E + "[5;5~", {-132}},
        KeyCase{"CtrlPageDown", E + "[6;5~", {-118}}, KeyCase{"ShiftUpIsUp", E + "[1;2A", {-72}},
        KeyCase{"AltQ", E + "q", {-16}}, KeyCase{"AltShiftQ", E + "Q", {-16}},
        KeyCase{"AltX", E + "x", {-45}}, KeyCase{"Alt1", E + "1", {-120}},
        KeyCase{"KeypadEnter", E + "OM", {13}},
        KeyCase{"UnknownSequenceDropped", E + "[99~x", {'x'}},
        KeyCase{"KeysBackToBack", E + "[A" + E + "OPq", {-72, -59, 'q'}}),
    [](const auto& test) { return std::string(test.param.Name); });

// The same key may arrive in several forms and must give one code: Home is ESC [1~ here, ESC [7~
// in the rxvt form and ESC [H in the xterm cases, with -71 for each.
INSTANTIATE_TEST_SUITE_P(
    Tmux, KeyBytes,
    ::testing::Values(KeyCase{"Home", E + "[1~", {-71}}, KeyCase{"End", E + "[4~", {-79}},
                      KeyCase{"F1", E + "OP", {-59}}, KeyCase{"CtrlLeft", E + "[1;5D", {-115}},
                      KeyCase{"ScreenCtrlLeft", E + "Od", {-115}},
                      KeyCase{"ScreenCtrlRight", E + "Oc", {-116}},
                      KeyCase{"RxvtHome", E + "[7~", {-71}}, KeyCase{"RxvtEnd", E + "[8~", {-79}},
                      KeyCase{"OldXtermF1", E + "[11~", {-59}}),
    [](const auto& test) { return std::string(test.param.Name); });

// The console sends F1 to F5 with a doubled bracket, so the second "[" must not end the sequence.
// Shifted function keys have numbers of their own instead of a modifier parameter: ESC [25~ is
// Shift+F3.
INSTANTIATE_TEST_SUITE_P(
    LinuxConsole, KeyBytes,
    ::testing::Values(KeyCase{"F1", E + "[[A", {-59}}, KeyCase{"F5", E + "[[E", {-63}},
                      KeyCase{"F6", E + "[17~", {-64}}, KeyCase{"Home", E + "[1~", {-71}},
                      KeyCase{"End", E + "[4~", {-79}}, KeyCase{"ShiftF3", E + "[25~", {-86}},
                      KeyCase{"ShiftF10", E + "[34~", {-93}}, KeyCase{"AltF", E + "f", {-33}}),
    [](const auto& test) { return std::string(test.param.Name); });

struct MouseCase {
  const char* Name;
  std::string Bytes;
  std::vector<InputEvent> Events;
};

class MouseBytes : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseBytes, GiveButtonsAndCells) {
  const std::vector<InputEvent> got = DecodeAll(GetParam().Bytes);
  // Stops the test on a wrong count, since the loop below indexes the expected events by the
  // position of the received ones.
  ASSERT_EQ(got.size(), GetParam().Events.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // The key code is not compared, so an expected InputEvent{} stands for any key press at the
    // default position.
    const InputEvent& want = GetParam().Events[i];
    EXPECT_EQ(got[i].Type, want.Type) << i;
    EXPECT_EQ(got[i].Button, want.Button) << i;
    EXPECT_EQ(got[i].Row, want.Row) << i;
    EXPECT_EQ(got[i].Column, want.Column) << i;
  }
}

// Takes row before column, while the byte sequences carry column first: ESC [<0;12;5M is row 5,
// column 12.
InputEvent M(InputEvent::Kind kind, int button, int row, int column) {
  return InputEvent{kind, 0, button, row, column};
}

// X10 form: ESC [ M, then button + 32, column + 32, row + 32.
std::string X10(int b, int column, int row) {
  // The offset keeps values out of the control characters: column 80 is sent as byte 112. A column
  // of -1 gives byte 31, below the offset, which the decoder must reject.
  return E + "[M" + static_cast<char>(b + 32) + static_cast<char>(column + 32) +
         static_cast<char>(row + 32);
}

// In the button number, 4 marks Shift, 32 marks movement and 64 the wheel, so 32 is a drag with
// button 0. SGR reports end in M for a press and m for a release. An X10 release sends 3 whatever
// the button was, so the decoder must remember the press to report button 2. Cells count from 1,
// which makes row 0 invalid, and an overlong number is held at 99999 instead of overflowing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseBytes,
    ::testing::Values(
        MouseCase{"SgrLeftPressAndRelease",
                  E + "[<0;12;5M" + E + "[<0;12;5m",
                  {M(InputEvent::MouseDown, 0, 5, 12), M(InputEvent::MouseUp, 0, 5, 12)}},
        MouseCase{"SgrRightPress", E + "[<2;80;25M", {M(InputEvent::MouseDown, 2, 25, 80)}},
        MouseCase{"SgrDragWithLeftHeld", E + "[<32;3;4M", {M(InputEvent::MouseMove, 0, 4, 3)}},
        MouseCase{"SgrShiftClickIsAClick", E + "[<4;1;1M", {M(InputEvent::MouseDown, 0, 1, 1)}},
        MouseCase{"SgrWheelIgnored", E + "[<64;1;1M" + "a", {InputEvent{}}},
        MouseCase{"X10RightPressThenRelease",
                  X10(2, 7, 9) + X10(3, 7, 9),
                  {M(InputEvent::MouseDown, 2, 9, 7), M(InputEvent::MouseUp, 2, 9, 7)}},
        MouseCase{"X10LeftAtCorner", X10(0, 80, 25), {M(InputEvent::MouseDown, 0, 25, 80)}},
        // Reports without a cell are dropped; only the key after them is left.
        MouseCase{"SgrRowZeroDropped", E + "[<0;10;0m" + "a", {InputEvent{}}},
        MouseCase{"SgrColumnNotANumberDropped", E + "[<0;*;5M" + "a", {InputEvent{}}},
        MouseCase{"X10BelowOffsetDropped", X10(0, -1, 5) + "a", {InputEvent{}}},
        MouseCase{"SgrLongNumberHeld",
                  E + "[<0;99999999999999;3M",
                  {M(InputEvent::MouseDown, 0, 3, 99999)}}),
    [](const auto& test) { return std::string(test.param.Name); });

// The wheel case's one event is the 'a' after it.
TEST(MouseBytesExtra, WheelLeavesTheNextKey) {
  const auto got = DecodeAll(E + "[<64;1;1Ma");
  // An ASSERT, because reading the first event of an empty result would be undefined.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Code, 'a');
}

// Timing: a lone Escape waits for the rest of a sequence, and only becomes the Escape key once
// the delay has passed; a sequence split over two reads is still one key.
TEST(EscapeTiming, LoneEscapeWaitsForTheDelay) {
  InputDecoder decoder;
  std::deque<InputEvent> out;
  decoder.Feed(E, 1000000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.Deadline(), 1000000 + EscapeDelayMicros);
  // One microsecond before the deadline nothing may come out; the flush below, exactly on it, must
  // release the key. This fixes the boundary as inclusive.
  decoder.Flush(1000000 + EscapeDelayMicros - 1, out);
  EXPECT_TRUE(out.empty());
  decoder.Flush(1000000 + EscapeDelayMicros, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Code, 27);
  // With nothing pending the deadline is -1, which a caller must not take for a time.
  EXPECT_EQ(decoder.Deadline(), -1);
}

TEST(EscapeTiming, SplitSequenceIsOneKey) {
  InputDecoder decoder;
  std::deque<InputEvent> out;
  decoder.Feed(E + "[", 1000000, out);
  // A flush before the deadline must leave the partial sequence in place. If it released the
  // Escape here, the rest would arrive as plain characters.
  decoder.Flush(1000000 + EscapeDelayMicros / 2, out);
  decoder.Feed("1;5", 1000000 + EscapeDelayMicros / 2, out);
  // The final byte completes the sequence inside Feed, so the key appears without another Flush.
  decoder.Feed("C", 1000000 + EscapeDelayMicros, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Code, Key::CtrlRight);
}

// Characters that never became a sequence are handed back in order instead of being lost, so ESC
// [1 ends as Escape, '[' and '1'.
TEST(EscapeTiming, SequenceCutShortGivesEscapeAndItsCharacters) {
  InputDecoder decoder;
  std::deque<InputEvent> out;
  decoder.Feed(E + "[1", 1000000, out);
  decoder.Flush(1000000 + EscapeDelayMicros, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].Code, 27);
  EXPECT_EQ(out[1].Code, '[');
  EXPECT_EQ(out[2].Code, '1');
}

// A single-byte character set of the locale, as the terminal's reader gives it: Latin-1.
int ReadLatin1(const std::string& bytes, char32_t& cp) {
  // The cast matters where char is signed: E9 would otherwise be negative and turn into a huge
  // code point instead of 233.
  cp = static_cast<unsigned char>(bytes[0]);
  return 1;
}

TEST(LocaleCharset, EachByteIsOneCharacterAndAnUntranslatableOneIsRefusedAlone) {
  // The first case uses the same bytes as Utf8LeadWithoutItsRest, where E9 is refused as a broken
  // UTF-8 lead. Here it is a whole character and gives 0x82. Characters with no code page 437
  // form, such as A4, are dropped singly and the letters after them survive.
  const KeyCase cases[] = {
      {"AccentBetweenLetters",
       "X\xE9"
       "ABCD",
       {'X', 0x82, 'A', 'B', 'C', 'D'}},
      {"UmlautAndSharpS", "\xFC\xDF", {0x81, 0xE1}},
      {"CurrencySignHasNoPcForm",
       "\xA4"
       "AB",
       {'A', 'B'}},
      {"C1ControlRefused",
       "\x85"
       "a",
       {'a'}},
      {"EscapeSequencesStillKeys", "\xE9\x1b[A", {0x82, -72}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    InputDecoder decoder;
    // Set before the first Feed, so that the bytes are read in this character set from the start.
    decoder.SetCharset(ReadLatin1);
    std::deque<InputEvent> out;
    decoder.Feed(c.Bytes, 1000000, out);
    decoder.Flush(1000000 + EscapeDelayMicros, out);
    std::vector<int> codes;
    for (const InputEvent& e : out) codes.push_back(e.Code);
    EXPECT_EQ(codes, c.Codes);
  }
}

// The terminal's answers to the queries sent at start are reports, not keys: the cursor style
// it has, and its device attributes. "ESC P" without the shape of a report is still Alt+P.
TEST(TerminalReports, AreTakenApartFromTheKeys) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<int> Codes;
    // The number in front of " q" in the report, or -1 when no style was reported.
    int Style;
    bool Attributes;
  };
  // A cursor style report starts with ESC P1$r and ends with ESC and a backslash; P0$r is a
  // refusal and leaves the style at -1. Attributes count when the reply starts with ESC [?, while
  // the ESC [> form is swallowed without setting the flag. A report whose end doesn't arrive is
  // released by the flush as Alt+P, code -25, and its remaining characters.
  const Case cases[] = {
      {"CursorStyle", E + "P1$r4 q" + E + "\\", {}, 4, false},
      {"RequestRefused", E + "P0$r" + E + "\\", {}, -1, false},
      {"StyleThenAttributes", E + "P1$r2 q" + E + "\\" + E + "[?62;22c", {}, 2, true},
      {"AttributesAmongKeys", "a" + E + "[?1;2cb", {'a', 'b'}, -1, true},
      {"SecondaryAttributes", E + "[>41;351;0cx", {'x'}, -1, false},
      {"AltPAndALetter", E + "Pa", {-25, 'a'}, -1, false},
      {"AltPAlone", E + "P", {-25}, -1, false},
      {"ReportWithoutItsEnd", E + "P1$r2 q", {-25, '1', '$', 'r', '2', ' ', 'q'}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    InputDecoder decoder;
    std::deque<InputEvent> out;
    decoder.Feed(c.Bytes, 1000000, out);
    // Needed for the cases with an unfinished report, whose bytes are held until the delay is
    // over.
    decoder.Flush(1000000 + EscapeDelayMicros, out);
    std::vector<int> codes;
    for (const InputEvent& e : out) codes.push_back(e.Code);
    EXPECT_EQ(codes, c.Codes);
    EXPECT_EQ(decoder.ReportedCursorStyle(), c.Style);
    EXPECT_EQ(decoder.DeviceAttributesReported(), c.Attributes);
  }
}

TEST(TerminalReports, SplitOverTwoReadsIsOneReport) {
  InputDecoder decoder;
  std::deque<InputEvent> out;
  decoder.Feed(E + "P1$r", 1000000, out);
  EXPECT_TRUE(out.empty());
  // In this literal "\\x" is a backslash, which ends the report, and then the letter x as an
  // ordinary key. The x shows that decoding resumes right after the report.
  decoder.Feed("3 q" + E + "\\x", 1000100, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Code, 'x');
  EXPECT_EQ(decoder.ReportedCursorStyle(), 3);
}

TEST(EscapeTiming, Utf8SplitOverTwoReads) {
  InputDecoder decoder;
  std::deque<InputEvent> out;
  decoder.Feed("\xC3", 1000000, out);
  // The lead byte alone must be held and not refused, since its continuation may come with the
  // next read.
  EXPECT_TRUE(out.empty());
  decoder.Feed("\xBC", 1000100, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Code, 0x81);  // u with diaeresis
}

}  // namespace
