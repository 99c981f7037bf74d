// The Windows console's input records turned into the program's key codes and mouse events,
// the same ones the terminal decoder gives for the same keys and clicks. A pure function of the
// records (and of the buttons held, for the mouse), so tests feed it tables of records on any
// system; the Windows console terminal copies each KEY_EVENT_RECORD and MOUSE_EVENT_RECORD
// into these field for field.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/keys.h"

// The fields of a KEY_EVENT_RECORD.
struct ConsoleKeyRecord {
  bool KeyDown = true;
  uint16_t RepeatCount = 1;
  uint16_t VirtualKeyCode = 0;
  uint16_t VirtualScanCode = 0;
  char16_t UnicodeChar = 0;  // a UTF-16 unit: half of a character beyond the first plane
  uint32_t ControlKeyState = 0;
};

// The fields of a MOUSE_EVENT_RECORD, the position already made window-relative (0-based).
struct ConsoleMouseRecord {
  int X = 0, Y = 0;
  uint32_t ButtonState = 0;
  uint32_t ControlKeyState = 0;
  uint32_t EventFlags = 0;
};

// The console's own numbers for what the records carry (the values of <windows.h>).
namespace ConsoleCodes {
// dwControlKeyState
constexpr uint32_t RightAlt = 0x0001, LeftAlt = 0x0002, RightCtrl = 0x0004, LeftCtrl = 0x0008,
                   Shift = 0x0010, NumLock = 0x0020, ScrollLock = 0x0040, CapsLock = 0x0080,
                   Enhanced = 0x0100;
// dwButtonState
constexpr uint32_t LeftButton = 0x0001, RightButton = 0x0002, MiddleButton = 0x0004;
// dwEventFlags
constexpr uint32_t MouseMoved = 0x0001, DoubleClick = 0x0002, Wheeled = 0x0004,
                   HorizontalWheeled = 0x0008;
// Virtual-key codes
constexpr uint16_t VkBack = 0x08, VkTab = 0x09, VkClear = 0x0C, VkReturn = 0x0D, VkShift = 0x10,
                   VkControl = 0x11, VkMenu = 0x12, VkPause = 0x13, VkCapital = 0x14,
                   VkEscape = 0x1B, VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23, VkHome = 0x24,
                   VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkInsert = 0x2D,
                   VkDelete = 0x2E, VkLWin = 0x5B, VkRWin = 0x5C, VkApps = 0x5D, VkNumpad0 = 0x60,
                   VkNumpad9 = 0x69, VkF1 = 0x70, VkF12 = 0x7B, VkNumLock = 0x90, VkScroll = 0x91,
                   VkProcessKey = 0xE5;
}  // namespace ConsoleCodes

class ConsoleInputTranslator {
 public:
  // A key record: the keys it stands for (its repeat count of them) go to `out`. Key releases
  // give nothing, but for the release of Alt that ends a character typed as Alt and its code on
  // the number pad. A typed character without a CP437 form gives nothing, as from a terminal.
  void Key(const ConsoleKeyRecord& record, std::deque<InputEvent>& out);
  // A mouse record: presses and releases of the left, middle and right buttons, and moves while
  // one is held (as a terminal reports button presses and drags); the wheel gives nothing.
  void Mouse(const ConsoleMouseRecord& record, std::deque<InputEvent>& out);
  // Forgets the buttons held (after the console was handed to another program).
  void Reset();

 private:
  int HeldButtons = 0;  // bit n: button n (0 left, 1 middle, 2 right) is down
  int LastRow = 0, LastColumn = 0;
};
