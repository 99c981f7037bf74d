// The Windows console's own input records as the console terminal reads them: keys with the
// modifiers held, characters beyond ASCII, releases, and clicks in a window that shows a part
// of its buffer. Built on Windows only.
#ifdef _WIN32

#include "platform/windows/console_records.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/keys.h"

namespace {

// Builds Windows console input records by hand and checks the events the translator makes of them,
// without reading a console. Each key or mouse record goes through ConsoleKeyOf or ConsoleMouseOf,
// and the result is fed to a ConsoleInputTranslator, which appends to a deque of events. For keys
// the codes of a whole sequence are compared; for the mouse the type, button and cell. Translators
// are made fresh for each sequence, so nothing one leaves behind can reach the next.
KEY_EVENT_RECORD KeyRecord(WORD vk, WCHAR ch, DWORD state = 0, BOOL down = TRUE, WORD repeat = 1) {
  KEY_EVENT_RECORD k{};
  k.bKeyDown = down;
  k.wRepeatCount = repeat;
  k.wVirtualKeyCode = vk;
  // The scan code depends on the keyboard layout in use. On a US layout Q has scan code 16, and
  // the Alt+letter case expects -16 for it.
  k.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  k.uChar.UnicodeChar = ch;
  k.dwControlKeyState = state;
  return k;
}

struct RecordCase {
  const char* Name;
  // Fed in order through one translator, because several records can make one key: Alt held, 1, 9,
  // 6 on the number pad, then the release of Alt carrying U+00C4, give the single code 0x8E.
  std::vector<KEY_EVENT_RECORD> Records;
  // Empty where the records must give no event, as for a release or a character CP437 lacks.
  std::vector<int> Codes;
};

TEST(ConsoleRecords, KeyEventRecordsGiveTheProgramsKeys) {
  const RecordCase cases[] = {
      {"letter", {KeyRecord('A', L'a')}, {'a'}},
      {"shifted letter", {KeyRecord('A', L'A', SHIFT_PRESSED)}, {'A'}},
      {"accent", {KeyRecord(VK_OEM_7, L'\u00e9')}, {0x82}},
      {"box line", {KeyRecord(0, L'\u2550')}, {0xCD}},
      {"no CP437 form", {KeyRecord('E', L'\u20ac', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED)}, {}},
      {"AltGr character", {KeyRecord('Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED)}, {'@'}},
      {"Escape at once", {KeyRecord(VK_ESCAPE, 0x1B)}, {Key::Escape}},
      {"Enter and Tab", {KeyRecord(VK_RETURN, L'\r'), KeyRecord(VK_TAB, L'\t')}, {13, 9}},
      {"Shift+Tab", {KeyRecord(VK_TAB, 0, SHIFT_PRESSED)}, {Key::ShiftTab}},
      {"F1 F10 F11 F12",
       {KeyRecord(VK_F1, 0), KeyRecord(VK_F10, 0), KeyRecord(VK_F11, 0), KeyRecord(VK_F12, 0)},
       {Key::F1, Key::F10, Key::F11, Key::F12}},
      {"Alt+F1", {KeyRecord(VK_F1, 0, LEFT_ALT_PRESSED)}, {Key::AltF1}},
      {"arrows",
       {KeyRecord(VK_UP, 0, ENHANCED_KEY), KeyRecord(VK_LEFT, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED)},
       {Key::Up, Key::CtrlLeft}},
      {"cursor block",
       {KeyRecord(VK_HOME, 0, ENHANCED_KEY), KeyRecord(VK_END, 0, ENHANCED_KEY),
        KeyRecord(VK_PRIOR, 0, ENHANCED_KEY), KeyRecord(VK_NEXT, 0, ENHANCED_KEY),
        KeyRecord(VK_INSERT, 0, ENHANCED_KEY), KeyRecord(VK_DELETE, 0, ENHANCED_KEY)},
       {Key::Home, Key::End, Key::PgUp, Key::PgDn, Key::Ins, Key::Del}},
      {"Alt+letter", {KeyRecord('Q', L'q', LEFT_ALT_PRESSED)}, {-16}},
      {"Ctrl+C as a key", {KeyRecord('C', 0x03, LEFT_CTRL_PRESSED)}, {3}},
      {"repeat count", {KeyRecord('X', L'x', 0, TRUE, 2)}, {'x', 'x'}},
      {"release", {KeyRecord('A', L'a', 0, FALSE)}, {}},
      {"Alt and a code on the number pad",
       {KeyRecord(VK_MENU, 0, LEFT_ALT_PRESSED), KeyRecord(VK_NUMPAD1, 0, LEFT_ALT_PRESSED),
        KeyRecord(VK_NUMPAD9, 0, LEFT_ALT_PRESSED), KeyRecord(VK_NUMPAD6, 0, LEFT_ALT_PRESSED),
        KeyRecord(VK_MENU, L'\u00c4', 0, FALSE)},
       {0x8E}},
  };
  for (const RecordCase& c : cases) {
    ConsoleInputTranslator translator;
    std::deque<InputEvent> events;
    for (const KEY_EVENT_RECORD& k : c.Records) translator.Key(ConsoleKeyOf(k), events);
    std::vector<int> codes;
    for (const InputEvent& e : events) codes.push_back(e.Code);
    EXPECT_EQ(codes, c.Codes) << c.Name;
  }
}

TEST(ConsoleRecords, ClicksCountFromTheWindowsTopLeftCell) {
  // A window showing rows 100.. and columns 10.. of its buffer.
  const SMALL_RECT window{10, 100, 89, 124};
  MOUSE_EVENT_RECORD press{};
  // COORD is column, then row. Cells count from 1, so the column is 14 - 10 + 1 = 5 and the row
  // 102 - 100 + 1 = 3.
  press.dwMousePosition = COORD{14, 102};
  press.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
  MOUSE_EVENT_RECORD release = press;
  release.dwButtonState = 0;
  MOUSE_EVENT_RECORD wheel = press;
  // The high word is the wheel's turn, 0x78; the low word, with the buttons, is zero. Judged by
  // its buttons alone this record would look like a release, and a third event would fail the
  // count below.
  wheel.dwButtonState = 0x00780000;
  wheel.dwEventFlags = MOUSE_WHEELED;
  ConsoleInputTranslator translator;
  std::deque<InputEvent> events;
  for (const MOUSE_EVENT_RECORD& m : {press, wheel, release})
    translator.Mouse(ConsoleMouseOf(m, window), events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Type, InputEvent::MouseDown);
  EXPECT_EQ(events[1].Type, InputEvent::MouseUp);
  for (const InputEvent& e : events) {
    EXPECT_EQ(e.Button, 0);
    EXPECT_EQ(e.Row, 3);
    EXPECT_EQ(e.Column, 5);
  }
}

}  // namespace

#endif  // _WIN32
