// The Windows console's key and mouse records give the program the same keys and clicks as the
// bytes a terminal sends for them: each row names the record and the terminal's bytes, and both
// must decode to the codes given.
#include "platform/console_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input_decoder.h"

namespace {

using namespace ConsoleCodes;

// Decodes the bytes as they would come from a terminal. An escape byte at the end may be the
// Escape key or the start of a longer sequence; the flush, timed EscapeDelayMicros after the
// bytes, settles it as the key, code 27.
std::vector<int> TerminalCodes(const std::string& bytes) {
  InputDecoder decoder;
  std::deque<InputEvent> out;
  decoder.Feed(bytes, 1000000, out);
  decoder.Flush(1000000 + EscapeDelayMicros, out);
  std::vector<int> codes;
  for (const InputEvent& e : out) codes.push_back(e.Code);
  return codes;
}

// Runs all records through one translator, because some keys need what came before: the two halves
// of a character, or Alt held over several digits. Any event that is not a key press fails the
// test.
std::vector<int> ConsoleCodesOf(const std::vector<ConsoleKeyRecord>& records) {
  ConsoleInputTranslator translator;
  std::deque<InputEvent> out;
  for (const ConsoleKeyRecord& r : records) translator.Key(r, out);
  std::vector<int> codes;
  for (const InputEvent& e : out) {
    EXPECT_EQ(e.Type, InputEvent::KeyPress);
    codes.push_back(e.Code);
  }
  return codes;
}

// Leaves `KeyDown` and `RepeatCount` at the record's own defaults, so the rows below depend on
// those meaning a single press.
ConsoleKeyRecord Down(uint16_t vk, char16_t ch, uint32_t state = 0) {
  ConsoleKeyRecord r;
  r.VirtualKeyCode = vk;
  r.UnicodeChar = ch;
  r.ControlKeyState = state;
  return r;
}

ConsoleKeyRecord Up(uint16_t vk, char16_t ch, uint32_t state = 0) {
  ConsoleKeyRecord r = Down(vk, ch, state);
  r.KeyDown = false;
  return r;
}

// Works on its own copy of the record, so it can be wrapped round a call to `Down` inside a table
// row.
ConsoleKeyRecord Repeated(ConsoleKeyRecord r, uint16_t count) {
  r.RepeatCount = count;
  return r;
}

constexpr uint32_t kArrow = Enhanced;  // the cursor block's own keys, not the number pad's
constexpr uint16_t VkOemMinus = 0xBD, VkOemPlus = 0xBB, VkOemPeriod = 0xBE, VkOem4 = 0xDB;

struct KeyCase {
  // Becomes part of the test's name through `CaseName`, so it may hold only letters, digits and
  // underscores and must differ from the others in its suite.
  const char* Name;
  std::vector<ConsoleKeyRecord> Records;
  std::string TerminalBytes;  // what xterm sends for the same keys; "" where it sends nothing
  std::vector<int> Codes;
};

class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

// Both sides are compared with the listed codes and not merely with each other, so a mistake
// shared by the two decoders cannot pass.
TEST_P(ConsoleKeys, GiveTheCodesATerminalGivesForTheSameKeys) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(ConsoleCodesOf(c.Records), c.Codes);
  EXPECT_EQ(TerminalCodes(c.TerminalBytes), c.Codes);
}

// A separate string, because a letter such as "a" written straight after the hex escape would be
// read as one more digit of it.
const std::string E = "\x1b";

// Serves the key and the mouse tables alike; all it needs is a `Name` member in the case type.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.Name;
}

// Characters come out as CP437 codes: U+00E9 is 0x82. One without such a code is dropped, and the
// letter after it shows that reading goes on. Windows reports AltGr as right Alt with left Ctrl,
// and that pair must type '@' instead of acting as Alt or Ctrl. Digits typed with Alt held give
// nothing themselves; for 0196 the release of Alt brings U+00C4, which is 0x8E.
INSTANTIATE_TEST_SUITE_P(
    Characters, ConsoleKeys,
    ::testing::Values(
        KeyCase{"Letters", {Down('A', 'a'), Down('Z', 'Z', Shift)}, "aZ", {'a', 'Z'}},
        KeyCase{"AccentInCp437", {Down(0xDE, u'\u00e9')}, "\xC3\xA9", {0x82}},
        KeyCase{"BoxCharacterInCp437", {Down(0, u'\u2550')}, "\xE2\x95\x90", {0xCD}},
        KeyCase{"CharacterWithoutCp437FormRefused",
                {Down('E', u'\u20ac', RightAlt | LeftCtrl), Down('A', 'a')},
                "\xE2\x82\xAC"
                "a",
                {'a'}},
        // Beyond the first plane a character comes as two halves; CP437 has none of them.
        KeyCase{"CharacterBeyondTheFirstPlaneRefused",
                {Down(0, 0xD83D), Down(0, 0xDE00), Down('B', 'b')},
                "\xF0\x9F\x98\x80"
                "b",
                {'b'}},
        KeyCase{"AltGrTypesItsCharacter", {Down('Q', '@', RightAlt | LeftCtrl)}, "@", {'@'}},
        KeyCase{"RepeatCountGivesEachKey", {Repeated(Down('X', 'x'), 3)}, "xxx", {'x', 'x', 'x'}},
        KeyCase{"ModifiersAloneGiveNothing",
                {Down(VkShift, 0, Shift), Down(VkControl, 0, LeftCtrl), Down(VkMenu, 0, LeftAlt),
                 Down(VkCapital, 0)},
                "",
                {}},
        KeyCase{"ReleasesGiveNothing", {Up('A', 'a'), Up(VkReturn, '\r')}, "", {}},
        // Alt held and 0196 typed on the number pad: the character comes with Alt's release.
        KeyCase{"AltAndItsCodeOnTheNumberPad",
                {Down(VkMenu, 0, LeftAlt), Down(VkNumpad0, 0, LeftAlt | NumLock),
                 Down(VkNumpad0 + 1, 0, LeftAlt | NumLock), Down(VkNumpad9, 0, LeftAlt | NumLock),
                 Down(VkNumpad0 + 6, 0, LeftAlt | NumLock), Up(VkMenu, u'\u00c4')},
                "\xC3\x84",
                {0x8E}},
        KeyCase{"AltAndItsCodeWithNumLockOff",
                {Down(VkInsert, 0, LeftAlt), Down(VkEnd, 0, LeftAlt), Down(VkNext, 0, LeftAlt),
                 Up(VkMenu, '8')},
                "8",
                {'8'}}),
    CaseName<KeyCase>);

// Where the layout gives no character, the code comes from the key: Ctrl with D gives 4, the
// letter's place in the alphabet, and right Alt with A gives -30 like any Alt letter. Alt with a
// key that has no Alt code, such as the full stop or Enter, gives two keys, 27 and then the key.
// Ctrl+J joins Enter as 13, and byte 0x7F joins Backspace as 8.
INSTANTIATE_TEST_SUITE_P(
    ControlKeys, ConsoleKeys,
    ::testing::Values(
        KeyCase{"EnterEscapeTabBackspace",
                {Down(VkReturn, '\r'), Down(VkEscape, 0x1B), Down(VkTab, '\t'), Down(VkBack, '\b')},
                "\r" + E + "\t\x7f",
                {13, 27, 9, 8}},
        KeyCase{"ShiftTab", {Down(VkTab, 0, Shift)}, E + "[Z", {Key::ShiftTab}},
        KeyCase{"CtrlLetters",
                {Down('A', 0x01, LeftCtrl), Down('C', 0x03, RightCtrl), Down('Z', 0x1A, LeftCtrl)},
                "\x01\x03\x1a",
                {1, 3, 26}},
        KeyCase{"CtrlLetterTheLayoutTypesNothingFor", {Down('D', 0, LeftCtrl)}, "\x04", {4}},
        KeyCase{"CtrlJIsEnterAsItsLineFeed", {Down('J', '\n', LeftCtrl)}, "\n", {13}},
        KeyCase{"CtrlBracketIsEscape", {Down(VkOem4, 0x1B, LeftCtrl)}, E, {27}},
        KeyCase{"CtrlBackspaceDeleteByte", {Down(VkBack, 0x7F, LeftCtrl)}, "\x7f", {8}},
        KeyCase{"AltLetters",
                {Down('Q', 'q', LeftAlt), Down('X', 'X', LeftAlt | Shift), Down('A', 0, RightAlt)},
                E + "q" + E + "X" + E + "a",
                {-16, -45, -30}},
        KeyCase{"AltDigitsMinusEquals",
                {Down('1', '1', LeftAlt), Down('0', '0', LeftAlt), Down(VkOemMinus, '-', LeftAlt),
                 Down(VkOemPlus, '=', LeftAlt)},
                E + "1" + E + "0" + E + "-" + E + "=",
                {-120, -129, -130, -131}},
        KeyCase{"AltWithACharacterWithoutCodeIsEscapeThenIt",
                {Down(VkOemPeriod, '.', LeftAlt)},
                E + ".",
                {27, '.'}},
        KeyCase{"AltEnterIsEscapeThenEnter", {Down(VkReturn, '\r', LeftAlt)}, E + "\r", {27, 13}}),
    CaseName<KeyCase>);

// In xterm's sequences the number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for
// Ctrl, so "1;5D" is Ctrl with Left. The cursor block and the number pad without Num Lock must
// give the same codes, although only the first sets the enhanced flag. Shift changes nothing on
// the cursor keys but gives F1 a code of its own, -84.
INSTANTIATE_TEST_SUITE_P(
    ExtendedKeys, ConsoleKeys,
    ::testing::Values(
        KeyCase{"Arrows",
                {Down(VkUp, 0, kArrow), Down(VkDown, 0, kArrow), Down(VkLeft, 0, kArrow),
                 Down(VkRight, 0, kArrow)},
                E + "[A" + E + "[B" + E + "[D" + E + "[C",
                {Key::Up, Key::Down, Key::Left, Key::Right}},
        KeyCase{"NumberPadCursorKeysWithNumLockOff",
                {Down(VkUp, 0), Down(VkHome, 0), Down(VkNext, 0)},
                E + "[A" + E + "[H" + E + "[6~",
                {Key::Up, Key::Home, Key::PgDn}},
        KeyCase{"NumberPadDigitsWithNumLockOn", {Down(VkNumpad0 + 7, '7', NumLock)}, "7", {'7'}},
        KeyCase{"CursorBlock",
                {Down(VkHome, 0, kArrow), Down(VkEnd, 0, kArrow), Down(VkPrior, 0, kArrow),
                 Down(VkNext, 0, kArrow), Down(VkInsert, 0, kArrow), Down(VkDelete, 0, kArrow)},
                E + "[H" + E + "[F" + E + "[5~" + E + "[6~" + E + "[2~" + E + "[3~",
                {Key::Home, Key::End, Key::PgUp, Key::PgDn, Key::Ins, Key::Del}},
        KeyCase{"CtrlWithTheCursorBlock",
                {Down(VkLeft, 0, kArrow | LeftCtrl), Down(VkRight, 0, kArrow | RightCtrl),
                 Down(VkHome, 0, kArrow | LeftCtrl), Down(VkEnd, 0, kArrow | LeftCtrl),
                 Down(VkPrior, 0, kArrow | LeftCtrl), Down(VkNext, 0, kArrow | LeftCtrl)},
                E + "[1;5D" + E + "[1;5C" + E + "[1;5H" + E + "[1;5F" + E + "[5;5~" + E + "[6;5~",
                {Key::CtrlLeft, Key::CtrlRight, Key::CtrlHome, Key::CtrlEnd, Key::CtrlPgUp,
                 Key::CtrlPgDn}},
        KeyCase{"ShiftWithTheCursorBlockIsThePlainKey",
                {Down(VkUp, 0, kArrow | Shift), Down(VkDelete, 0, kArrow | Shift)},
                E + "[1;2A" + E + "[3;2~",
                {Key::Up, Key::Del}},
        KeyCase{"AltWithTheArrows",
                {Down(VkUp, 0, kArrow | LeftAlt), Down(VkDown, 0, kArrow | LeftAlt)},
                E + "[1;3A" + E + "[1;3B",
                {-152, -160}},
        KeyCase{"FunctionKeys",
                {Down(VkF1, 0), Down(VkF1 + 9, 0), Down(VkF1 + 10, 0), Down(VkF12, 0)},
                E + "OP" + E + "[21~" + E + "[23~" + E + "[24~",
                {Key::F1, Key::F10, Key::F11, Key::F12}},
        KeyCase{"FunctionKeysWithModifiers",
                {Down(VkF1, 0, Shift), Down(VkF1 + 9, 0, LeftCtrl), Down(VkF1, 0, LeftAlt),
                 Down(VkF12, 0, LeftAlt)},
                E + "[1;2P" + E + "[21;5~" + E + "[1;3P" + E + "[24;3~",
                {-84, -103, Key::AltF1, -140}}),
    CaseName<KeyCase>);

struct MouseCase {
  const char* Name;
  std::vector<ConsoleMouseRecord> Records;
  std::string TerminalBytes;  // the SGR reports of a terminal in button-event mode
};

// Columns and rows count from 0 here and from 1 in a terminal's reports, so At(4, 2, LeftButton)
// stands beside "<0;5;3M". `buttons` holds the buttons down at that moment, and 0 therefore means
// that they have been let go.
ConsoleMouseRecord At(int x, int y, uint32_t buttons, uint32_t flags = 0) {
  ConsoleMouseRecord r;
  r.X = x;
  r.Y = y;
  r.ButtonState = buttons;
  r.EventFlags = flags;
  return r;
}

class ConsoleMouse : public ::testing::TestWithParam<MouseCase> {};

// Here the terminal's events are themselves the expected result. One translator takes all records
// of a case, since a record tells which buttons are down and not which one changed: a press or
// release only shows against the record before.
TEST_P(ConsoleMouse, GivesTheEventsOfATerminalsReports) {
  const MouseCase& c = GetParam();
  ConsoleInputTranslator translator;
  std::deque<InputEvent> console;
  for (const ConsoleMouseRecord& r : c.Records) translator.Mouse(r, console);
  InputDecoder decoder;
  std::deque<InputEvent> terminal;
  decoder.Feed(c.TerminalBytes, 0, terminal);
  // The loop uses one index for both queues, so unequal lengths have to stop the test first.
  ASSERT_EQ(console.size(), terminal.size());
  for (size_t i = 0; i < console.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(console[i].Type, terminal[i].Type);
    EXPECT_EQ(console[i].Button, terminal[i].Button);
    EXPECT_EQ(console[i].Row, terminal[i].Row);
    EXPECT_EQ(console[i].Column, terminal[i].Column);
  }
}

// In the reports a final M is a press and m a release; 0, 1 and 2 are the left, middle and right
// buttons, and 32 is added while moving, so "<32;3;2M" is a drag with the left button. Windows
// marks the second press of a double click with a flag, and it must still count as a press. For
// the wheel the upper half of the button state is the distance, 0x0078 being 120 and 0xFF88 minus
// 120, and must not be taken for buttons.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ConsoleMouse,
    ::testing::Values(
        MouseCase{"LeftClick", {At(4, 2, LeftButton), At(4, 2, 0)}, "\x1b[<0;5;3M\x1b[<0;5;3m"},
        MouseCase{"RightAndMiddleClicks",
                  {At(0, 0, RightButton), At(0, 0, 0), At(79, 24, MiddleButton), At(79, 24, 0)},
                  "\x1b[<2;1;1M\x1b[<2;1;1m\x1b[<1;80;25M\x1b[<1;80;25m"},
        MouseCase{
            "DoubleClickIsTwoClicks",
            {At(9, 9, LeftButton), At(9, 9, 0), At(9, 9, LeftButton, DoubleClick), At(9, 9, 0)},
            "\x1b[<0;10;10M\x1b[<0;10;10m\x1b[<0;10;10M\x1b[<0;10;10m"},
        MouseCase{"DragReportsTheMovesWhileHeld",
                  {At(1, 1, LeftButton), At(2, 1, LeftButton, MouseMoved),
                   At(3, 1, LeftButton, MouseMoved), At(3, 1, 0)},
                  "\x1b[<0;2;2M\x1b[<32;3;2M\x1b[<32;4;2M\x1b[<0;4;2m"},
        MouseCase{"MovesWithoutAButtonGiveNothing",
                  {At(1, 1, 0, MouseMoved), At(5, 5, 0, MouseMoved)},
                  ""},
        MouseCase{"TheWheelGivesNothing",
                  {At(1, 1, 0x00780000, Wheeled), At(1, 1, 0xFF880000, Wheeled)},
                  "\x1b[<64;2;2M\x1b[<65;2;2M"}),
    CaseName<MouseCase>);

}  // namespace
