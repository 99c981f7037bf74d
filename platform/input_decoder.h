// Terminal input decoding: bytes from xterm-compatible terminals, tmux and the Linux console
// turned into the program's key codes and mouse events. A pure function of the bytes and the
// time they arrived, so tests feed it byte strings and times.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/keys.h"

// How long an Escape byte waits for the rest of a sequence before it counts as the Escape key.
constexpr int64_t EscapeDelayMicros = 50000;

// The PC's codes of keys with modifiers, which every source of keys gives alike.
struct KeyModifiers {
  bool Shift = false, Alt = false, Ctrl = false;
};
enum class NavigationKey { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del };
// Function key n (1..12): F1 -59, Shift+F1 -84, Ctrl+F1 -94, Alt+F1 -104, F11 -133 ...
int FunctionKeyCode(int n, KeyModifiers m);
// Ctrl wins over Alt; Shift gives the plain code, as on the PC.
int NavigationKeyCode(NavigationKey key, KeyModifiers m);
// Alt with a letter, a digit, '-' or '='; 0 when the PC has no code for it.
int AltCharacterCode(unsigned char ch);
// A plain byte as a key: Backspace and DEL give 8, CR and LF give Enter; 0 gives nothing.
int ByteKeyCode(unsigned char ch);

// Reads one character of the terminal's character set from the front of `bytes` (its first
// byte 128 or above): the character's Unicode code point and the number of bytes it took; 0 when
// the bytes so far are only the start of a character; -1 when the first byte starts none.
using CharsetReader = int (*)(const std::string& bytes, char32_t& cp);
// UTF-8: a lead byte whose following bytes do not continue it starts no character, so it is
// refused alone and the bytes after it are keys of their own.
int ReadUtf8Character(const std::string& bytes, char32_t& cp);

class InputDecoder {
 public:
  // The character set typed characters come in (UTF-8 unless told otherwise); a character
  // with no CP437 form, or a byte that starts none, is refused alone.
  void SetCharset(CharsetReader reader) { Reader = reader != nullptr ? reader : ReadUtf8Character; }
  // What the terminal reported about itself in answer to the queries sent at start: the cursor
  // style it has (DECSCUSR number, -1 not reported), and whether its device attributes came
  // (the answer every terminal gives, which comes after the others).
  int ReportedCursorStyle() const { return CursorStyle; }
  bool DeviceAttributesReported() const { return AttributesSeen; }
  // Decodes the bytes that arrived at `nowMicros`; complete keys and mouse events go to `out`.
  // An incomplete sequence is kept for the next call.
  void Feed(const std::string& bytes, int64_t nowMicros, std::deque<InputEvent>& out);
  // Gives up on an incomplete sequence that has waited EscapeDelayMicros: a lone Escape becomes
  // the Escape key, the rest of a broken sequence its characters.
  void Flush(int64_t nowMicros, std::deque<InputEvent>& out);
  // When the kept bytes time out, or -1 when nothing is kept.
  int64_t Deadline() const;
  void Reset();

 private:
  // Decodes from the front of Pending; returns false when the front is incomplete.
  bool DecodeOne(std::deque<InputEvent>& out, bool final);
  // Decodes the character that starts Pending (no Escape); false when it is cut short and more
  // bytes may come.
  bool DecodeCharacter(std::deque<InputEvent>& out, bool final);
  // A report of the terminal that starts Pending (DCS "ESC P 1 $ r ... ESC \\"): 1 complete and
  // taken, 0 to be waited for, -1 none.
  int TakeStatusReport(bool final);
  std::string Pending;
  int64_t LastByteTime = 0;
  int HeldButton = 0;  // the button an X10 release report refers to
  CharsetReader Reader = ReadUtf8Character;
  int CursorStyle = -1;
  bool AttributesSeen = false;
};
