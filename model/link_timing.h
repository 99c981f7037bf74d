// The figures of the exchange with the radio: the line's character time and the fixed pauses
// of an echo-checked command. The serial exchange waits them out; the store plan prices a
// store with them, so that what the plan saves is what the line saves.
#pragma once

#include <cstdint>

namespace LinkTiming {

constexpr int Baud = 1200;
constexpr int BitsPerCharacter = 11;  // start bit, 8 data bits, 2 stop bits
// One character on the line, in microseconds (9167 at 1200 baud).
constexpr int64_t CharacterMicros = 1000000LL * BitsPerCharacter / Baud;
constexpr int FlushPauseMs = 100;    // the pause before a command, flushing the line
constexpr int FlushRepeatMs = 10;    // the pause between two reads of a flush
constexpr int CharacterPauseMs = 4;  // the pause after each echoed character
constexpr int CarriagePauseMs = 12;  // the pause before the closing CR
constexpr int EchoWaitMs = 500;      // an echo must come within this

// The least time an echo-checked command of n characters takes: the flush pause, each
// character sent and echoed with the pause after it, the pause before the CR, the CR sent and
// echoed.
constexpr int64_t CommandMicros(int characters) {
  return FlushPauseMs * 1000LL + characters * (2 * CharacterMicros + CharacterPauseMs * 1000LL) +
         CarriagePauseMs * 1000LL + 2 * CharacterMicros;
}

// A store of n bytes is "S", two digits of the address, two digits a byte, then the CR.
constexpr int StoreCharacters(int bytes) {
  return 3 + 2 * bytes;
}
constexpr int64_t StoreMicros(int bytes) {
  return CommandMicros(StoreCharacters(bytes));
}
// What one more byte adds to a store, and what a store costs before its first byte.
constexpr int64_t StoreByteMicros = StoreMicros(1) - StoreMicros(0);
constexpr int64_t StoreOverheadMicros = StoreMicros(0);

}  // namespace LinkTiming
