// A form file from arbitrary bytes: loaded into tables of the size its first word asks for
// (bounded), its fields shown, formatted, and edited by a fixed run of keys and clicks that
// visits every field, types into it, opens lists and leaves.
#include <string>

#include "fuzz_support.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "ui/form_editor.h"
#include "ui/ui_state.h"

namespace {
void Press(int code) {
  InputEvent e;
  e.Code = code;
  Fuzz.Terminal.Add(Fuzz.Clock.Now, e);
}
void ClickAt(int row, int column) {
  InputEvent e;
  e.Type = InputEvent::MouseDown;
  e.Row = row;
  e.Column = column;
  Fuzz.Terminal.Add(Fuzz.Clock.Now, e);
  e.Type = InputEvent::MouseUp;
  Fuzz.Terminal.Add(Fuzz.Clock.Now, e);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  WriteScratchFile("FUZZFORM.Frm", FuzzBytes(data, size));
  const int fields = CountFormFields("FUZZFORM");
  if (fields <= 0 || fields > 400) return 0;
  FormValues.Resize(fields);
  FieldDefs.assign(fields + 1, FieldDef{});
  if (!LoadForm("FUZZFORM", 0)) return 0;
  DisplayFields(1, fields);
  for (int i = 1; i <= fields; ++i) {
    FormValues.Value[i] = "12.5";
    FormatField(i);
  }
  DisplayFields(1, fields);
  const int keys[] = {Key::Tab, '7',        Key::Backspace, 'A',         Key::Ins,
                      '3',      Key::Enter, Key::F2,        Key::Escape, Key::Down,
                      ' ',      Key::Enter, Key::End,       Key::Home,   Key::Del};
  for (int round = 0; round < 3 && round < fields + 1; ++round) {
    for (int code : keys) Press(code);
    ClickAt(1 + round * 7 % 25, 1 + round * 13 % 80);
  }
  EditAction = EditActionCode::NotStarted;
  try {
    for (int step = 0; step < 400 && !Fuzz.Terminal.Script.empty(); ++step) EditForm();
  } catch (const ProgramEnd&) {
  } catch (const ScriptExhausted&) {
  }
  return 0;
}
