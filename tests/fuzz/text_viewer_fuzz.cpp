// A text file the viewer shows (help, reset texts, any file the program pages), from
// arbitrary bytes: paged with the user's keys, or written whole without stopping.
//
// Input: byte 0 bit 0 picks the whole-file mode, bits 1-3 how many keys follow (0-7); the keys
// (a byte below 0xF0 is that character's key, 0 Escape; 0xF0 and up Page Down, Page Up, Down,
// Up, Home, End, Enter, F10 in turn); the rest is the file.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "model/choices.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "ui/text_viewer.h"

namespace {
const int Extended[] = {Key::PgDn, Key::PgUp, Key::Down,  Key::Up,
                        Key::Home, Key::End,  Key::Enter, Key::F10};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  if (!LoadChoiceList()) return 0;
  const bool whole = (data[0] & 1) != 0;
  const size_t keys = std::min<size_t>((data[0] >> 1) & 7, size - 1);
  int64_t at = Fuzz.Clock.Now;
  for (size_t i = 1; i <= keys; ++i) {
    InputEvent e;
    e.Code = data[i] >= 0xF0 ? Extended[data[i] % 8] : data[i] == 0 ? Key::Escape : data[i];
    Fuzz.Terminal.Add(at, e);
    at += 100000;
  }
  WriteScratchFile("FUZZ.TXT", FuzzBytes(data + 1 + keys, size - 1 - keys));
  int lineCount = whole ? -1 : 0;
  try {
    ShowTextFile("FUZZ.TXT", lineCount);
  } catch (const ProgramEnd&) {
  } catch (const ScriptExhausted&) {
  }
  return 0;
}
