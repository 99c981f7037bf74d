// The terminal's key and mouse byte decoder on arbitrary bytes arriving in pieces at arbitrary
// times. Every event must be sane (a mouse cell on a screen-sized grid, a key code in the
// program's range), and after the final flush nothing may stay pending.
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "fuzz_support.h"
#include "platform/input_decoder.h"

namespace {
[[noreturn]] void Fail(const char* what, const InputEvent& e) {
  std::fprintf(stderr, "%s: type %d code %d row %d column %d\n", what, e.Type, e.Code, e.Row,
               e.Column);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxEvents) return 0;
  InputDecoder decoder;
  std::deque<InputEvent> out;
  int64_t now = 1000000;
  // Each piece starts with a byte: its length (low 4 bits) and the wait before it (high 4
  // bits, in steps of 10 ms, so both sides of the Escape delay are reached).
  size_t i = 0;
  while (i < size) {
    const uint8_t head = data[i++];
    const size_t length = head & 0x0F;
    now += int64_t{head >> 4} * 10000;
    if (decoder.Deadline() >= 0 && decoder.Deadline() <= now) decoder.Flush(now, out);
    const size_t take = std::min(length, size - i);
    decoder.Feed(FuzzBytes(data + i, take), now, out);
    i += take;
  }
  now += EscapeDelayMicros;
  decoder.Flush(now, out);
  if (decoder.Deadline() != -1) Fail("bytes still pending after the flush", InputEvent{});
  for (const InputEvent& e : out) {
    if (e.Type == InputEvent::KeyPress) {
      if (e.Code < -255 || e.Code > 255) Fail("key code out of range", e);
    } else if (e.Type != InputEvent::Resize) {
      if (e.Row < 1 || e.Column < 1 || e.Button < 0 || e.Button > 2) Fail("bad mouse event", e);
    }
  }
  return 0;
}
