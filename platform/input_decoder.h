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

class InputDecoder {
 public:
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
  std::string Pending;
  int64_t LastByteTime = 0;
  int HeldButton = 0;  // the button an X10 release report refers to
};
