// The simulated radio's side of the line (what bexsim reads from the PC), from arbitrary bytes:
// a --fault text, then the bytes the PC sends, each arriving one character time after the
// last. Whatever arrives, the radio's output stays within what the bytes it took could ask
// for, and its memory written out as a radio data file reads back as the same memory.
//
// Input: byte 0 the model, byte 1 the line (bit 0: a speed other than 1200 baud; bit 1: a
// fault given; bit 2: no pacing), then, with a fault, its text up to a newline; the rest is
// what the PC sends.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/sim_radio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > FuzzMaxInput) return 0;
  SimRadio radio;
  ConfigureSimRadio(radio, 1 + data[0] % 29);
  FillPlausibleImage(radio, radio.Model);
  const int baud = (data[1] & 1) != 0 ? 9600 : 1200;
  radio.Pace = (data[1] & 4) == 0;
  std::string sent = FuzzBytes(data + 2, size - 2);
  if ((data[1] & 2) != 0) {
    const size_t end = sent.find('\n');
    SimFault fault;
    std::string error;
    if (ParseSimFault(sent.substr(0, end), fault, error)) {
      radio.Faults.push_back(fault);
    } else if (error.empty()) {
      __builtin_trap();  // a refused fault is said why
    }
    sent = end == std::string::npos ? std::string() : sent.substr(end + 1);
  }

  const int64_t step = SimCharMicros(baud);
  int64_t now = 0;
  size_t emitted = 0;
  for (char c : sent) {
    now += step;
    radio.Receive(static_cast<uint8_t>(c), now, baud);
    // The PC takes what came.
    emitted += radio.Output.size();
    radio.Output.clear();
  }
  // A byte asks at most for a dump of the memory in hex with its line ends, and an echo.
  if (emitted > (sent.size() + 1) * 1024) __builtin_trap();

  SimRadio back;
  if (!LoadSimRadioImage(back, SimRadioImageText(radio))) __builtin_trap();
  if (std::memcmp(back.Memory, radio.Memory, sizeof radio.Memory) != 0) __builtin_trap();
  return 0;
}
