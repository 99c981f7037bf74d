/*
 * Copies the console's key and mouse input records into ConsoleKeyRecord and ConsoleMouseRecord,
 * keeping no state between calls. Key codes and flag bits pass through untranslated; only the
 * mouse position is recalculated. The compile-time checks at the end therefore stop the build if a
 * listed ConsoleCodes number differs from the Windows one.
 */
#include "platform/windows/console_records.h"

#include "platform/console_cells.h"

ConsoleKeyRecord ConsoleKeyOf(const KEY_EVENT_RECORD& key) {
  ConsoleKeyRecord r;
  r.KeyDown = key.bKeyDown != FALSE;
  // One record can stand for several presses of a held key; the count is passed on, not expanded
  // here.
  r.RepeatCount = key.wRepeatCount;
  r.VirtualKeyCode = key.wVirtualKeyCode;
  r.VirtualScanCode = key.wVirtualScanCode;
  // One UTF-16 unit, 0 for a key that makes no character; a surrogate pair is not joined here.
  r.UnicodeChar = static_cast<char16_t>(key.uChar.UnicodeChar);
  r.ControlKeyState = key.dwControlKeyState;
  return r;
}

ConsoleMouseRecord ConsoleMouseOf(const MOUSE_EVENT_RECORD& mouse, const SMALL_RECT& window) {
  ConsoleMouseRecord r;
  // The console reports buffer cells, so the window's origin is subtracted to get 0-based window
  // cells: buffer row 120 with window.Top 100 gives Y 20. Nothing is clamped, so a position
  // outside the window stays outside.
  r.X = mouse.dwMousePosition.X - window.Left;
  r.Y = mouse.dwMousePosition.Y - window.Top;
  // Kept whole, because for wheel events the high word holds the signed turn.
  r.ButtonState = mouse.dwButtonState;
  r.ControlKeyState = mouse.dwControlKeyState;
  r.EventFlags = mouse.dwEventFlags;
  return r;
}

// The translator's own numbers are the console's.
static_assert(ConsoleCodes::Underscore == COMMON_LVB_UNDERSCORE);
static_assert(ConsoleCodes::RightAlt == RIGHT_ALT_PRESSED &&
              ConsoleCodes::LeftAlt == LEFT_ALT_PRESSED &&
              ConsoleCodes::RightCtrl == RIGHT_CTRL_PRESSED &&
              ConsoleCodes::LeftCtrl == LEFT_CTRL_PRESSED && ConsoleCodes::Shift == SHIFT_PRESSED &&
              ConsoleCodes::NumLock == NUMLOCK_ON && ConsoleCodes::Enhanced == ENHANCED_KEY);
static_assert(ConsoleCodes::LeftButton == FROM_LEFT_1ST_BUTTON_PRESSED &&
              ConsoleCodes::RightButton == RIGHTMOST_BUTTON_PRESSED &&
              ConsoleCodes::MiddleButton == FROM_LEFT_2ND_BUTTON_PRESSED);
// EventFlags of 0 means a button was pressed or released.
static_assert(ConsoleCodes::MouseMoved == MOUSE_MOVED &&
              ConsoleCodes::DoubleClick == DOUBLE_CLICK && ConsoleCodes::Wheeled == MOUSE_WHEELED &&
              ConsoleCodes::HorizontalWheeled == MOUSE_HWHEELED);
// For the digits and function keys only the ends are checked; Windows numbers those between
// consecutively, so F5 is VkF1 + 4.
static_assert(ConsoleCodes::VkBack == VK_BACK && ConsoleCodes::VkTab == VK_TAB &&
              ConsoleCodes::VkClear == VK_CLEAR && ConsoleCodes::VkReturn == VK_RETURN &&
              ConsoleCodes::VkShift == VK_SHIFT && ConsoleCodes::VkControl == VK_CONTROL &&
              ConsoleCodes::VkMenu == VK_MENU && ConsoleCodes::VkPause == VK_PAUSE &&
              ConsoleCodes::VkCapital == VK_CAPITAL && ConsoleCodes::VkEscape == VK_ESCAPE &&
              ConsoleCodes::VkPrior == VK_PRIOR && ConsoleCodes::VkNext == VK_NEXT &&
              ConsoleCodes::VkEnd == VK_END && ConsoleCodes::VkHome == VK_HOME &&
              ConsoleCodes::VkLeft == VK_LEFT && ConsoleCodes::VkUp == VK_UP &&
              ConsoleCodes::VkRight == VK_RIGHT && ConsoleCodes::VkDown == VK_DOWN &&
              ConsoleCodes::VkInsert == VK_INSERT && ConsoleCodes::VkDelete == VK_DELETE &&
              ConsoleCodes::VkLWin == VK_LWIN && ConsoleCodes::VkRWin == VK_RWIN &&
              ConsoleCodes::VkApps == VK_APPS && ConsoleCodes::VkNumpad0 == VK_NUMPAD0 &&
              ConsoleCodes::VkNumpad9 == VK_NUMPAD9 && ConsoleCodes::VkF1 == VK_F1 &&
              ConsoleCodes::VkF12 == VK_F12 && ConsoleCodes::VkNumLock == VK_NUMLOCK &&
              ConsoleCodes::VkScroll == VK_SCROLL && ConsoleCodes::VkProcessKey == VK_PROCESSKEY);
