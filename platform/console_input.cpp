#include "platform/console_input.h"

#include "platform/cp437.h"
#include "platform/input_decoder.h"

using namespace ConsoleCodes;

namespace {

InputEvent KeyEvent(int code) {
  InputEvent e;
  e.Type = InputEvent::KeyPress;
  e.Code = code;
  return e;
}

// The key a virtual-key code names whatever the layout, or 0: the function keys, the cursor
// block, and the keys that send the same control byte from every keyboard.
int NamedKey(uint16_t vk, KeyModifiers m) {
  if (vk >= VkF1 && vk <= VkF12) return FunctionKeyCode(vk - VkF1 + 1, m);
  switch (vk) {
    case VkUp:
      return NavigationKeyCode(NavigationKey::Up, m);
    case VkDown:
      return NavigationKeyCode(NavigationKey::Down, m);
    case VkLeft:
      return NavigationKeyCode(NavigationKey::Left, m);
    case VkRight:
      return NavigationKeyCode(NavigationKey::Right, m);
    case VkHome:
      return NavigationKeyCode(NavigationKey::Home, m);
    case VkEnd:
      return NavigationKeyCode(NavigationKey::End, m);
    case VkPrior:
      return NavigationKeyCode(NavigationKey::PgUp, m);
    case VkNext:
      return NavigationKeyCode(NavigationKey::PgDn, m);
    case VkInsert:
      return NavigationKeyCode(NavigationKey::Ins, m);
    case VkDelete:
      return NavigationKeyCode(NavigationKey::Del, m);
    case VkTab:
      return m.Shift ? Key::ShiftTab : Key::Tab;
    case VkEscape:
      return Key::Escape;
    case VkReturn:
      return Key::Enter;
    case VkBack:
      return Key::Backspace;
    default:
      return 0;
  }
}

// The number pad's keys, which with Alt held type a character by its code: its digits, and
// with Num Lock off its cursor keys (those without the enhanced flag).
bool NumberPadKey(const ConsoleKeyRecord& r) {
  if (r.VirtualKeyCode >= VkNumpad0 && r.VirtualKeyCode <= VkNumpad9) return true;
  if ((r.ControlKeyState & Enhanced) != 0) return false;
  switch (r.VirtualKeyCode) {
    case VkInsert:
    case VkEnd:
    case VkDown:
    case VkNext:
    case VkLeft:
    case VkClear:
    case VkRight:
    case VkHome:
    case VkUp:
    case VkPrior:
      return true;
    default:
      return false;
  }
}

// A typed character as the key it gives: ASCII by its byte (control bytes as the terminal's
// keys: DEL Backspace, LF Enter), the rest by its CP437 form; 0 when it has none.
int CharacterKey(char16_t ch) {
  if (ch < 0x80) return ByteKeyCode(static_cast<unsigned char>(ch));
  // Half of a character beyond the first plane: CP437 has none of those.
  if (ch >= 0xD800 && ch <= 0xDFFF) return 0;
  const int cp437 = UnicodeToCp437(ch);
  return cp437 > 0 ? cp437 : 0;
}

// The unshifted character of a letter or digit key, for Alt and Ctrl with it; 0 for others.
char16_t KeyCharacter(uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char16_t>(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return vk;
  return 0;
}

}  // namespace

void ConsoleInputTranslator::Key(const ConsoleKeyRecord& r, std::deque<InputEvent>& out) {
  const uint32_t state = r.ControlKeyState;
  if (!r.KeyDown) {
    // Alt released after its code was typed on the number pad: the character it made.
    if (r.VirtualKeyCode == VkMenu && r.UnicodeChar != 0) {
      const int code = CharacterKey(r.UnicodeChar);
      if (code != 0) out.push_back(KeyEvent(code));
    }
    return;
  }
  switch (r.VirtualKeyCode) {
    case VkShift:
    case VkControl:
    case VkMenu:
    case VkCapital:
    case VkNumLock:
    case VkScroll:
    case VkLWin:
    case VkRWin:
    case VkApps:
    case VkPause:
    case VkProcessKey:
      return;  // a modifier or lock alone, or a key the system keeps (Ctrl+Break is a signal)
    default:
      break;
  }
  // AltGr is reported as right Alt with left Ctrl; a character it types is only a character.
  const bool altGr = (state & RightAlt) != 0 && (state & LeftCtrl) != 0;
  KeyModifiers m;
  m.Shift = (state & Shift) != 0;
  m.Alt = (state & (LeftAlt | RightAlt)) != 0;
  m.Ctrl = (state & (LeftCtrl | RightCtrl)) != 0;
  if (altGr && r.UnicodeChar >= 0x20) m.Alt = m.Ctrl = false;
  if (m.Alt && NumberPadKey(r)) return;  // part of a character typed by its code

  std::deque<InputEvent> one;
  const int named = NamedKey(r.VirtualKeyCode, m);
  const char16_t base = KeyCharacter(r.VirtualKeyCode);
  if (named < 0) {
    one.push_back(KeyEvent(named));
  } else if (named > 0) {
    // Tab, Escape, Enter and Backspace; with Alt a terminal sends Escape before them.
    if (m.Alt && named != Key::Escape) one.push_back(KeyEvent(Key::Escape));
    one.push_back(KeyEvent(named));
  } else if (m.Alt) {
    // Alt with a letter, digit, '-' or '=' has a code of its own (by the character typed, else
    // by the key's own letter or digit); with any other character it is Escape and then the
    // character, as a terminal sends it.
    const char16_t ch = r.UnicodeChar;
    int alt = ch > 0 && ch < 0x80 ? AltCharacterCode(static_cast<unsigned char>(ch)) : 0;
    if (alt == 0 && base != 0) alt = AltCharacterCode(static_cast<unsigned char>(base));
    const int key = CharacterKey(ch);
    if (alt != 0) {
      one.push_back(KeyEvent(alt));
    } else if (key != 0) {
      one.push_back(KeyEvent(Key::Escape));
      one.push_back(KeyEvent(key));
    }
  } else {
    // The character the layout typed; Ctrl with a letter the layout types nothing for is the
    // letter's control byte.
    char16_t ch = r.UnicodeChar;
    if (ch == 0 && m.Ctrl && base >= 'a' && base <= 'z') ch = static_cast<char16_t>(base - 'a' + 1);
    const int key = CharacterKey(ch);
    if (key != 0) one.push_back(KeyEvent(key));
  }
  const int repeat = r.RepeatCount > 0 ? r.RepeatCount : 1;
  for (int i = 0; i < repeat; ++i) out.insert(out.end(), one.begin(), one.end());
}

void ConsoleInputTranslator::Mouse(const ConsoleMouseRecord& r, std::deque<InputEvent>& out) {
  if ((r.EventFlags & (Wheeled | HorizontalWheeled)) != 0) return;
  const int row = r.Y + 1, column = r.X + 1;
  if (row < 1 || column < 1) return;
  // The console's buttons in the terminal's numbers: 0 left, 1 middle, 2 right.
  int held = 0;
  if ((r.ButtonState & LeftButton) != 0) held |= 1;
  if ((r.ButtonState & MiddleButton) != 0) held |= 2;
  if ((r.ButtonState & RightButton) != 0) held |= 4;
  InputEvent e;
  e.Row = row;
  e.Column = column;
  const bool moved = row != LastRow || column != LastColumn;
  for (int button = 0; button < 3; ++button) {
    const int bit = 1 << button;
    if ((held & bit) == (HeldButtons & bit)) continue;
    e.Type = (held & bit) != 0 ? InputEvent::MouseDown : InputEvent::MouseUp;
    e.Button = button;
    out.push_back(e);
  }
  if (held == HeldButtons && held != 0 && moved && (r.EventFlags & MouseMoved) != 0) {
    // A drag: reported with the button held first, as a terminal does.
    e.Type = InputEvent::MouseMove;
    e.Button = (held & 1) != 0 ? 0 : (held & 2) != 0 ? 1 : 2;
    out.push_back(e);
  }
  HeldButtons = held;
  LastRow = row;
  LastColumn = column;
}

void ConsoleInputTranslator::Reset() {
  HeldButtons = 0;
  LastRow = LastColumn = 0;
}
