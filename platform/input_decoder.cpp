#include "platform/input_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace {

constexpr char kEsc = 0x1B;

using Mods = KeyModifiers;

// The modifiers of a CSI parameter: 1 + (1 shift, 2 alt, 4 ctrl).
Mods ModsFromParam(int param) {
  Mods m;
  if (param >= 2) {
    const int bits = param - 1;
    m.Shift = (bits & 1) != 0;
    m.Alt = (bits & 2) != 0;
    m.Ctrl = (bits & 4) != 0;
  }
  return m;
}

// Function key n (1..12) with modifiers, as the PC's extended codes.
int FunctionKey(int n, Mods m) {
  if (n <= 10) {
    if (m.Alt) return -(103 + n);   // Alt+F1 -104
    if (m.Ctrl) return -(93 + n);   // Ctrl+F1 -94
    if (m.Shift) return -(83 + n);  // Shift+F1 -84
    return -(58 + n);               // F1 -59
  }
  const int k = n - 11;  // 0 F11, 1 F12
  if (m.Alt) return -(139 + k);
  if (m.Ctrl) return -(137 + k);
  if (m.Shift) return -(135 + k);
  return -(133 + k);
}

using Nav = NavigationKey;

int NavKey(Nav key, Mods m) {
  struct Codes {
    int Plain, Ctrl, Alt;
  };
  static constexpr Codes kCodes[] = {
      {Key::Up, -141, -152},
      {Key::Down, -145, -160},
      {Key::Left, Key::CtrlLeft, -155},
      {Key::Right, Key::CtrlRight, -157},
      {Key::Home, Key::CtrlHome, -151},
      {Key::End, Key::CtrlEnd, -159},
      {Key::PgUp, Key::CtrlPgUp, -153},
      {Key::PgDn, Key::CtrlPgDn, -161},
      {Key::Ins, -146, -162},
      {Key::Del, -147, -163},
  };
  const Codes& c = kCodes[static_cast<int>(key)];
  if (m.Ctrl) return c.Ctrl;
  if (m.Alt) return c.Alt;
  return c.Plain;  // Shift with these keys gives the plain code, as on the PC
}

// The PC scan codes of the letters, for Alt+letter.
int LetterScanCode(char letter) {
  static constexpr int kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  return kScan[letter - 'a'];
}

// Alt with a plain character: letters, digits, '-' and '='; 0 when the PC has no code for it.
int AltKey(unsigned char ch) {
  if (ch >= 'a' && ch <= 'z') return -LetterScanCode(static_cast<char>(ch));
  if (ch >= 'A' && ch <= 'Z') return -LetterScanCode(static_cast<char>(ch - 'A' + 'a'));
  if (ch >= '1' && ch <= '9') return -(120 + ch - '1');
  if (ch == '0') return -129;
  if (ch == '-') return -130;
  if (ch == '=') return -131;
  return 0;
}

InputEvent KeyEvent(int code) {
  InputEvent e;
  e.Type = InputEvent::KeyPress;
  e.Code = code;
  return e;
}

// A plain byte as a key: Backspace and DEL give 8, CR and LF give Enter; 0 gives nothing.
int ByteKey(unsigned char ch) {
  if (ch == 0x7F || ch == 0x08) return Key::Backspace;
  if (ch == '\r' || ch == '\n') return Key::Enter;
  return ch;
}

// A parameter's leading digits as a number, held at 99999 so a long run of digits cannot
// overflow; no digits give 0.
int ParamValue(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min(value * 10 + (c - '0'), 99999);
  }
  return value;
}

std::vector<int> SplitParams(const std::string& text) {
  std::vector<int> params;
  std::string current;
  for (char c : text) {
    if (c == ';' || c == ':') {
      params.push_back(ParamValue(current));
      current.clear();
    } else {
      current += c;
    }
  }
  params.push_back(ParamValue(current));
  return params;
}

// The finals that CSI and SS3 sequences share: arrows, Home, End and F1-F4; 0 for others.
int SharedFinalKey(char final, const Mods& m) {
  switch (final) {
    case 'A':
      return NavKey(Nav::Up, m);
    case 'B':
      return NavKey(Nav::Down, m);
    case 'C':
      return NavKey(Nav::Right, m);
    case 'D':
      return NavKey(Nav::Left, m);
    case 'H':
      return NavKey(Nav::Home, m);
    case 'F':
      return NavKey(Nav::End, m);
    case 'P':
      return FunctionKey(1, m);
    case 'Q':
      return FunctionKey(2, m);
    case 'R':
      return FunctionKey(3, m);
    case 'S':
      return FunctionKey(4, m);
  }
  return 0;
}

// Key of a CSI sequence "ESC [ params final"; 0 when unknown.
int CsiKey(const std::string& params, char final) {
  std::vector<int> p = SplitParams(params);
  const Mods m = ModsFromParam(p.size() >= 2 ? p[1] : 0);
  if (const int key = SharedFinalKey(final, m)) return key;
  switch (final) {
    case 'Z':
      return Key::ShiftTab;
    case 'a':
      return NavKey(Nav::Up, Mods{true});  // rxvt Shift+arrows
    case 'b':
      return NavKey(Nav::Down, Mods{true});
    case 'c':
      return NavKey(Nav::Right, Mods{true});
    case 'd':
      return NavKey(Nav::Left, Mods{true});
    case '~':
      break;
    default:
      return 0;
  }
  switch (p[0]) {
    case 1:
    case 7:
      return NavKey(Nav::Home, m);
    case 2:
      return NavKey(Nav::Ins, m);
    case 3:
      return NavKey(Nav::Del, m);
    case 4:
    case 8:
      return NavKey(Nav::End, m);
    case 5:
      return NavKey(Nav::PgUp, m);
    case 6:
      return NavKey(Nav::PgDn, m);
    case 11:
      return FunctionKey(1, m);
    case 12:
      return FunctionKey(2, m);
    case 13:
      return FunctionKey(3, m);
    case 14:
      return FunctionKey(4, m);
    case 15:
      return FunctionKey(5, m);
    case 17:
      return FunctionKey(6, m);
    case 18:
      return FunctionKey(7, m);
    case 19:
      return FunctionKey(8, m);
    case 20:
      return FunctionKey(9, m);
    case 21:
      return FunctionKey(10, m);
    case 23:
      return FunctionKey(11, m);
    case 24:
      return FunctionKey(12, m);
    // The Linux console and rxvt send Shift+F3..F10 as the keys after F12.
    case 25:
      return FunctionKey(3, Mods{true});
    case 26:
      return FunctionKey(4, Mods{true});
    case 28:
      return FunctionKey(5, Mods{true});
    case 29:
      return FunctionKey(6, Mods{true});
    case 31:
      return FunctionKey(7, Mods{true});
    case 32:
      return FunctionKey(8, Mods{true});
    case 33:
      return FunctionKey(9, Mods{true});
    case 34:
      return FunctionKey(10, Mods{true});
    default:
      return 0;
  }
}

// Key of an SS3 sequence "ESC O [modifier] final"; 0 when unknown.
int Ss3Key(const std::string& params, char final) {
  const Mods m = ModsFromParam(params.empty() ? 0 : SplitParams(params).back());
  if (const int key = SharedFinalKey(final, m)) return key;
  switch (final) {
    case 'M':
      return Key::Enter;  // keypad Enter
    case 'a':
      return NavKey(Nav::Up, Mods{false, false, true});  // rxvt and screen Ctrl+arrows
    case 'b':
      return NavKey(Nav::Down, Mods{false, false, true});
    case 'c':
      return NavKey(Nav::Right, Mods{false, false, true});
    case 'd':
      return NavKey(Nav::Left, Mods{false, false, true});
    default:
      return 0;
  }
}

// A mouse report: button code b (X10 / SGR layout), 1-based cell, press or release.
void MouseReport(int b, int column, int row, bool release, int& held, std::deque<InputEvent>& out) {
  if (b & 64) return;  // wheel
  // A report without a cell (a zero or a byte below the X10 offset) points nowhere.
  if (row < 1 || column < 1) return;
  InputEvent e;
  e.Row = row;
  e.Column = column;
  const int button = b & 3;
  if (b & 32) {
    e.Type = InputEvent::MouseMove;
    e.Button = button == 3 ? held : button;
  } else if (release || button == 3) {
    e.Type = InputEvent::MouseUp;
    e.Button = button == 3 ? held : button;
  } else {
    e.Type = InputEvent::MouseDown;
    e.Button = button;
    held = button;
  }
  out.push_back(e);
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot lead.
int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The longest report of the terminal taken: a longer one is not a report.
constexpr size_t MaxReportLength = 64;

}  // namespace

int FunctionKeyCode(int n, KeyModifiers m) {
  return FunctionKey(n, m);
}

int NavigationKeyCode(NavigationKey key, KeyModifiers m) {
  return NavKey(key, m);
}

int AltCharacterCode(unsigned char ch) {
  return AltKey(ch);
}

int ByteKeyCode(unsigned char ch) {
  return ByteKey(ch);
}

int ReadUtf8Character(const std::string& bytes, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const int length = Utf8Length(lead);
  if (length == 0) return -1;
  cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (static_cast<size_t>(i) >= bytes.size()) return 0;
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return length;
}

void InputDecoder::Reset() {
  Pending.clear();
  LastByteTime = 0;
  HeldButton = 0;
  CursorStyle = -1;
  AttributesSeen = false;
}

int InputDecoder::TakeStatusReport(bool final) {
  // "ESC P", digits, "$r", the setting, "ESC \": the answer to a status request. Anything
  // else after "ESC P" is Alt+P and its keys.
  const std::string& p = Pending;
  size_t at = 2;
  while (at < p.size() && p[at] >= '0' && p[at] <= '9') ++at;
  const char* const marker = "$r";
  for (int k = 0; k < 2; ++k, ++at) {
    if (at >= p.size()) return final ? -1 : 0;
    if (p[at] != marker[k]) return -1;
  }
  const size_t end = p.find("\033\\", at);
  if (end == std::string::npos) {
    if (final || p.size() > MaxReportLength) return -1;
    return 0;
  }
  if (end > MaxReportLength) return -1;
  const std::string valid = p.substr(2, p.find('$') - 2);
  const std::string setting = p.substr(at, end - at);
  // The cursor style: "<n> q".
  if (valid == "1" && setting.size() >= 3 && setting.compare(setting.size() - 2, 2, " q") == 0) {
    const std::string number = setting.substr(0, setting.size() - 2);
    if (!number.empty() && number.size() <= 2 &&
        number.find_first_not_of("0123456789") == std::string::npos)
      CursorStyle = std::stoi(number);
  }
  Pending.erase(0, end + 2);
  return 1;
}

int64_t InputDecoder::Deadline() const {
  return Pending.empty() ? -1 : LastByteTime + EscapeDelayMicros;
}

void InputDecoder::Feed(const std::string& bytes, int64_t nowMicros, std::deque<InputEvent>& out) {
  if (!bytes.empty()) LastByteTime = nowMicros;
  Pending += bytes;
  while (!Pending.empty() && DecodeOne(out, false)) {
  }
}

void InputDecoder::Flush(int64_t nowMicros, std::deque<InputEvent>& out) {
  if (Pending.empty() || nowMicros < LastByteTime + EscapeDelayMicros) return;
  while (!Pending.empty()) DecodeOne(out, true);
}

bool InputDecoder::DecodeCharacter(std::deque<InputEvent>& out, bool final) {
  const auto first = static_cast<unsigned char>(Pending[0]);
  if (first < 0x80) {
    if (ByteKey(first) != 0) out.push_back(KeyEvent(ByteKey(first)));
    Pending.erase(0, 1);
    return true;
  }
  // A character of the terminal's character set. A byte that starts none, a character cut
  // short and one without a CP437 form are each refused alone: the bytes after them are
  // read afresh.
  char32_t cp = 0;
  const int length = Reader(Pending, cp);
  if (length == 0 && !final) return false;
  if (length <= 0) {
    Pending.erase(0, 1);
    return true;
  }
  const int ch = UnicodeToCp437(cp);
  if (ch > 0) out.push_back(KeyEvent(ch));
  Pending.erase(0, static_cast<size_t>(length));
  return true;
}

bool InputDecoder::DecodeOne(std::deque<InputEvent>& out, bool final) {
  if (static_cast<unsigned char>(Pending[0]) != kEsc) return DecodeCharacter(out, final);

  // An Escape: alone, Alt with a character, or the start of a sequence.
  if (Pending.size() == 1) {
    if (!final) return false;
    out.push_back(KeyEvent(Key::Escape));
    Pending.clear();
    return true;
  }
  const char second = Pending[1];
  if (second == 'P') {
    const int report = TakeStatusReport(final);
    if (report == 0) return false;
    if (report == 1) return true;
  }
  if (second == '[' || second == 'O') {
    // Parameters, then the final byte. "ESC [ [ letter" is the Linux console's F1..F5,
    // "ESC [ M" an X10 mouse report of three more bytes, "ESC [ <" an SGR mouse report.
    size_t pos = 2;
    if (second == '[' && Pending.size() > 2 && Pending[2] == '[') {
      if (Pending.size() < 4) {
        if (final) goto broken;
        return false;
      }
      const char letter = Pending[3];
      if (letter >= 'A' && letter <= 'E')
        out.push_back(KeyEvent(FunctionKey(letter - 'A' + 1, Mods{})));
      Pending.erase(0, 4);
      return true;
    }
    if (second == '[' && Pending.size() > 2 && Pending[2] == 'M') {
      if (Pending.size() < 6) {
        if (final) goto broken;
        return false;
      }
      const int b = static_cast<unsigned char>(Pending[3]) - 32;
      const int column = static_cast<unsigned char>(Pending[4]) - 32;
      const int row = static_cast<unsigned char>(Pending[5]) - 32;
      MouseReport(b, column, row, false, HeldButton, out);
      Pending.erase(0, 6);
      return true;
    }
    const bool sgrMouse = second == '[' && Pending.size() > 2 && Pending[2] == '<';
    if (sgrMouse) pos = 3;
    while (pos < Pending.size()) {
      const auto c = static_cast<unsigned char>(Pending[pos]);
      if (c >= 0x40 && c <= 0x7E) break;
      if (c < 0x20 || c > 0x3F) {
        // Not a sequence after all (a control byte or Escape inside): the Escape stands alone.
        out.push_back(KeyEvent(Key::Escape));
        Pending.erase(0, 1);
        return true;
      }
      ++pos;
    }
    if (pos >= Pending.size()) {
      if (final) goto broken;
      return false;
    }
    const char last = Pending[pos];
    const std::string params = Pending.substr(sgrMouse ? 3 : 2, pos - (sgrMouse ? 3 : 2));
    Pending.erase(0, pos + 1);
    if (sgrMouse) {
      if (last == 'M' || last == 'm') {
        std::vector<int> p = SplitParams(params);
        if (p.size() >= 3) MouseReport(p[0], p[1], p[2], last == 'm', HeldButton, out);
      }
      return true;
    }
    // "ESC [ ?" and "ESC [ >" start reports of the terminal, never keys: the device
    // attributes ("ESC [ ? 6 2 ; c") among them.
    if (second == '[' && !params.empty() && (params[0] == '?' || params[0] == '>')) {
      if (params[0] == '?' && last == 'c') AttributesSeen = true;
      return true;
    }
    const int code = second == '[' ? CsiKey(params, last) : Ss3Key(params, last);
    if (code != 0) out.push_back(KeyEvent(code));
    return true;
  }
  if (second == kEsc) {
    out.push_back(KeyEvent(Key::Escape));
    Pending.erase(0, 1);
    return true;
  }
  {
    const int alt = AltKey(static_cast<unsigned char>(second));
    if (alt != 0) {
      out.push_back(KeyEvent(alt));
      Pending.erase(0, 2);
      return true;
    }
    // Escape followed by a character without an Alt code: both keys.
    out.push_back(KeyEvent(Key::Escape));
    Pending.erase(0, 1);
    return true;
  }

broken:
  // A sequence cut short: the Escape and then the bytes as characters.
  out.push_back(KeyEvent(Key::Escape));
  Pending.erase(0, 1);
  return true;
}
