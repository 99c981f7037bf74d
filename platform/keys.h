// Key codes and the input events a terminal decodes.
#pragma once

// Keys use the program's codes: 0 no key, 1-255 a character, an extended key is minus its scan
// code (F1 -59 ... F10 -68, Up -72, Down -80, Left -75, Right -77, Home -71, End -79, PgUp -73,
// PgDn -81, Ins -82, Del -83, Shift+Tab -15, Alt+Q -16, Ctrl+Home -119, Ctrl+End -117, ...).
namespace Key {
constexpr int None = 0, Backspace = 8, Tab = 9, Enter = 13, Escape = 27;
constexpr int F1 = -59, F2 = -60, F3 = -61, F4 = -62, F5 = -63, F6 = -64, F7 = -65, F8 = -66,
              F9 = -67, F10 = -68, F11 = -133, F12 = -134;
constexpr int Home = -71, Up = -72, PgUp = -73, Left = -75, Right = -77, End = -79, Down = -80,
              PgDn = -81, Ins = -82, Del = -83, ShiftTab = -15;
constexpr int NumLock = -69;  // the PC's Num Lock scan code; no terminal sends it
constexpr int CtrlLeft = -115, CtrlRight = -116, CtrlEnd = -117, CtrlPgDn = -118, CtrlHome = -119,
              CtrlPgUp = -132;
constexpr int AltF1 = -104;  // Alt+F1..F10 are -104..-113, Alt+F11/F12 -139/-140
}  // namespace Key

// One decoded input event from a terminal.
struct InputEvent {
  enum Kind { KeyPress, MouseDown, MouseUp, MouseMove, Resize } Type = KeyPress;
  int Code = 0;             // key code for KeyPress
  int Button = 0;           // 0 left, 1 middle, 2 right for mouse events
  int Row = 0, Column = 0;  // 1-based text cell for mouse events
};
