// EditForm on each of the program's own screens and forms, driven by an arbitrary stream of
// keys and clicks. The first byte picks the screen; the rest is read as events: a byte below
// 0xF0 is that character's key, 0xF0-0xF7 an extended key from the table, 0xF8 a left click and
// 0xF9 a right click at the cell of the next two bytes, 0xFA a pause of a second.
#include <string>

#include "fuzz_support.h"
#include "model/choices.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

namespace {
const char* const Screens[] = {"VXPHELLO", "MENU",    "CHANNEL", "GZKMAIN",
                               "HNW01",    "PARAMS1", "PARAMS2"};
const int ExtendedKeys[][8] = {
    {Key::F1, Key::F2, Key::F3, Key::F4, Key::F5, Key::F6, Key::F7, Key::F8},
    {Key::F9, Key::F10, Key::Up, Key::Down, Key::Left, Key::Right, Key::Home, Key::End},
    {Key::PgUp, Key::PgDn, Key::Ins, Key::Del, Key::ShiftTab, Key::CtrlHome, Key::CtrlEnd,
     Key::CtrlLeft},
    {Key::CtrlRight, Key::CtrlPgUp, Key::CtrlPgDn, Key::F11, Key::F12, Key::AltF1, -16, -1},
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  Fuzz.Begin();
  if (!LoadChoiceList()) return 0;
  Ui.CurrentScreenName = Screens[data[0] % (sizeof Screens / sizeof Screens[0])];
  int64_t at = Fuzz.Clock.Now;
  for (size_t i = 1; i < size; ++i) {
    const uint8_t b = data[i];
    InputEvent e;
    if (b < 0xF0) {
      e.Code = b == 0 ? Key::Escape : b;
    } else if (b < 0xF8) {
      const uint8_t pick = i + 1 < size ? data[++i] : 0;
      e.Code = ExtendedKeys[(b - 0xF0) % 4][pick % 8];
    } else if (b == 0xF8 || b == 0xF9) {
      e.Type = InputEvent::MouseDown;
      e.Button = b == 0xF8 ? 0 : 2;
      e.Row = i + 1 < size ? data[++i] % 27 : 1;
      e.Column = i + 1 < size ? data[++i] % 82 : 1;
      Fuzz.Terminal.Add(at, e);
      e.Type = InputEvent::MouseUp;
    } else if (b == 0xFA) {
      at += 1000000;
      continue;
    } else {
      e.Code = b;
    }
    Fuzz.Terminal.Add(at, e);
  }
  try {
    ShowScreen();
    EditAction = EditActionCode::NotStarted;
    // Each step handles at most one event; a bound well past the script keeps a run finite.
    for (size_t step = 0; step < 4 * size + 100 && !Fuzz.Terminal.Script.empty(); ++step)
      EditForm();
  } catch (const ProgramEnd&) {
  } catch (const ScriptExhausted&) {
  }
  return 0;
}
