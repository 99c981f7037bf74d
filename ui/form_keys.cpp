// The keys of a field in the form editor: typing, deleting and inserting within the field's
// mask, and the keys that move between fields, pages and the pick list.
#include <string>

#include "model/numbers.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "ui/form_calc.h"
#include "ui/form_editor.h"
#include "ui/form_editor_internal.h"

namespace form_editing {

namespace {

// Deletes the character at the position, closing up the stretch up to the next fixed position.
void DeleteAt(std::string& value, int position) {
  const int length = static_cast<int>(value.size());
  if (position < 1 || position > length || IsFixed(position)) return;
  const int end = StretchEnd(position, length);  // one past the stretch
  for (int p = position; p < end - 1; ++p) value[p - 1] = value[p];
  value[end - 2] = ' ';
}

void InsertAt(std::string& value, int position, char ch) {
  const int length = static_cast<int>(value.size());
  if (position < 1 || position > length) return;
  const int end = StretchEnd(position, length);
  for (int p = end - 1; p > position; --p) value[p - 1] = value[p - 2];
  value[position - 1] = ch;
}

// Printable characters (32-254) typed into a plain field.
KeyResult TypeCharacter(int key) {
  FormStateType& s = FormState;
  const int field = s.CurrentField;
  const FieldDef& def = FieldDefs[field];
  const FieldType type = EffectiveType(def);
  std::string& value = FormValues.Value[field];
  char ch = static_cast<char>(key);
  auto upper = [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  switch (Editor.Class) {
    case EditClass::Text:
      break;
    case EditClass::Capital:
      if (Editor.Position == 1 ||
          (Editor.Position >= 2 && Editor.Position - 2 < static_cast<int>(value.size()) &&
           value[Editor.Position - 2] == ' '))
        ch = upper(ch);
      break;
    case EditClass::Upper:
      ch = upper(ch);
      // A field holding a hex number takes only hex digits: any other key is refused alone
      // with the range message, so "Y12" typed into it leaves "12".
      if (HoldsHexNumber(def) && !std::isxdigit(static_cast<unsigned char>(ch))) {
        ShowOutOfRange(field, std::string(1, ch));
        return KeyResult::Refused;
      }
      break;
    case EditClass::Integer:
    case EditClass::Real:
    case EditClass::Money:
      if (!Accepted(Editor.Class, key)) return KeyResult::Refused;
      break;
    case EditClass::Toggle:
      ch = upper(ch);
      if (ch == ' ') {
        const char current = value.empty() ? ' ' : upper(value[0]);
        const char other = current == Editor.ChoiceA ? Editor.ChoiceB : Editor.ChoiceA;
        if (!value.empty()) value[0] = other;
        Redisplay(field);
        Editor.FieldChanged = true;
        CalcFields(FormState, field, FormValues, FieldDefs);
        return KeyResult::Handled;
      }
      if (ch != Editor.ChoiceA && ch != Editor.ChoiceB) return KeyResult::Refused;
      break;
    case EditClass::List:
      // The list takes the key as its first one.
      if (OpenList()) PushKey(key);
      s.LastKey = 0;
      return KeyResult::Refused;
    default:
      return KeyResult::Refused;
  }
  // The first key typed into a number field (a hex number too) starts it afresh, so "12" typed
  // over "0000" is 12, not 1200.
  if (Editor.FirstKey &&
      (type == FieldType::Integer || type == FieldType::LongInteger || type == FieldType::Single ||
       type == FieldType::Double || type == FieldType::Money || HoldsHexNumber(def))) {
    value.assign(value.size(), ' ');
    Editor.Position = 1;
  }
  // A year typed right after the day starts afresh at its first position.
  const bool year = (type == FieldType::DateMonthFirst || type == FieldType::DateDayFirst) &&
                    Editor.YearByTyping && value.size() >= 10;
  if (year && Editor.Position == 7) value.replace(6, 4, 4, ' ');
  if (s.InsertMode != 0)
    InsertAt(value, Editor.Position, ch);
  else if (Editor.Position >= 1 && Editor.Position <= static_cast<int>(value.size()))
    value[Editor.Position - 1] = ch;
  if (type != FieldType::List) ++Editor.Position;
  Editor.YearByTyping = false;
  if (type == FieldType::DateMonthFirst || type == FieldType::DateDayFirst) {
    if (Editor.Position == 6 && value.size() >= 10) {
      Editor.YearByTyping = true;  // the day is typed: the year comes next, at position 7
    } else if (year && Editor.Position == 8) {
      Editor.YearByTyping = true;
    } else if (year && Editor.Position == 9) {
      // Two digits other than a century are a year of the 1900s, as the date is read: the
      // date is complete and the cursor goes on past it.
      const std::string two = value.substr(6, 2);
      const bool digits = std::isdigit(static_cast<unsigned char>(two[0])) &&
                          std::isdigit(static_cast<unsigned char>(two[1]));
      if (digits && two != "19" && two != "20") {
        value.replace(6, 4, "19" + two);
        Editor.Position = static_cast<int>(value.size()) + 1;
      }
    }
  }
  Redisplay(field);
  Editor.FieldChanged = true;
  if (Editor.Class == EditClass::Toggle) CalcFields(FormState, field, FormValues, FieldDefs);
  return KeyResult::Handled;
}

}  // namespace

KeyResult HandleKey(int key) {
  FormStateType& s = FormState;
  const int field = s.CurrentField;
  const int first = s.FormStart + 1;
  const int last = CurrentLast();
  const FieldDef& def = FieldDefs[field];
  std::string& value = FormValues.Value[field];
  Editor.GoRound = false;
  if (key >= 32 && key <= 254) return TypeCharacter(key);
  Editor.YearByTyping = false;
  switch (key) {
    case Key::Backspace:
      --Editor.Position;
      if (Editor.Position >= 1 && Editor.Position <= static_cast<int>(value.size()) &&
          !IsFixed(Editor.Position)) {
        if (s.InsertMode != 0)
          DeleteAt(value, Editor.Position);
        else
          value[Editor.Position - 1] = ' ';
        Redisplay(field);
      }
      Editor.FieldChanged = true;
      break;
    case Key::Left:
      --Editor.Position;
      break;
    case Key::Right:
      ++Editor.Position;
      break;
    case Key::Home:
      Editor.Position = 1;
      break;
    case Key::End:
      Editor.Position =
          std::min(static_cast<int>(TrimRight(value).size()) + 1, static_cast<int>(value.size()));
      break;
    case Key::Ins:
      s.InsertMode = s.InsertMode != 0 ? 0 : -1;
      SetCursorShape();
      break;
    case Key::Del:
      DeleteAt(value, Editor.Position);
      Redisplay(field);
      Editor.FieldChanged = true;
      break;
    case Key::Up:
      if (field == first) {
        s.CurrentField = s.FormStart;  // pages back
      } else {
        const int above = FieldOnNearestRow(field, -1);
        s.CurrentField = above != 0 ? above : first;
      }
      break;
    case Key::Down:
      if (field == last) {
        s.CurrentField = last + 1;  // pages forward
      } else {
        const int below = FieldOnNearestRow(field, 1);
        s.CurrentField = below != 0 ? below : last;
      }
      break;
    case Key::Enter:
      if (EffectiveType(def) == FieldType::List && OpenList()) {
        s.LastKey = 0;
      } else {
        s.CurrentField = field + 1;
        Editor.GoRound = true;
      }
      break;
    case Key::Tab:
      s.CurrentField = field + 1;
      Editor.GoRound = true;
      break;
    case Key::ShiftTab:
      s.CurrentField = field - 1;
      break;
    case Key::CtrlHome:
      s.CurrentField = first;
      break;
    case Key::CtrlEnd:
      s.CurrentField = last;
      break;
    case Key::PgUp:
      s.CurrentField = s.FormStart;
      break;
    case Key::PgDn:
      s.CurrentField = last + 1;
      break;
    case Key::F1:
      if (!HelpBoxShown()) {
        const std::string& help = FormValues.Help.size() > static_cast<size_t>(field)
                                      ? FormValues.Help[field]
                                      : NoHelpText;
        ShowHelpBox(help.empty() ? NoHelpText : help);
      }
      break;
    default:
      return KeyResult::Exit;
  }
  return KeyResult::Handled;
}

}  // namespace form_editing
