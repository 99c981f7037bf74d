// The form editor: one step of editing the fields of the loaded forms per call.
//
// Each call handles at most one key or one mouse click and returns at once with the key in
// FormState.LastKey (0 when nothing was waiting), so every screen runs its own loop around it.
//
// Pick lists: a list field (type 22) takes its pick list from ScreenTable. The pick list of
// field number f (counted within its form) is the first ScreenTable row whose cell 0 reads as
// the number f (leading blanks, rounded, as ChoiceNumber reads it); its entries are cells 1, 2,
// ... up to the first empty cell. The choice list lays each ordinary list section inside a
// screen table so that the section's number item (the field that shows the list) lands in cell
// 0 of a row, and the editors write the field number into cell 0 of the rows they build. The
// selection starts on the entry that, cut to the field's width, equals the field's value
// (trailing blanks ignored), else on entry 1. Enter stores nothing when it takes the entry the
// field shows already, or when the list lacks the field's value and the highlight has not moved
// since the list opened (no choice was made); Escape never does. A list field without a row
// offers no list.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "model/choices.h"
#include "model/image.h"
#include "model/numbers.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/form_calc.h"
#include "ui/form_editor.h"
#include "ui/text_editor.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"

namespace {

// Editing classes: which keys a field accepts.
namespace EditClass {
constexpr int Text = 0, Upper = 1, Integer = 2, Real = 3, Money = 4, List = 5, Capital = 6,
              Toggle = 14;
}  // namespace EditClass

// What the editor keeps between steps; one form is edited at a time.
struct FormEditorState {
  int EnteredField = 0;  // the field entered last, 0 for none
  int FirstColumn = 1;
  int Position = 1;  // cursor position inside the field, from 1
  int PreviousPosition = 1;
  bool FirstKey = true;
  int Class = EditClass::Text;
  std::string Mask;  // one letter a position: E entry, F fixed; empty for none
  char ChoiceA = ' ', ChoiceB = ' ';
  bool FieldChanged = false;
  // A date's day (or the year's first digit) was just typed: the cursor goes on to the year's
  // first position instead of jumping past the century, and the year is typed afresh, as two
  // digits or four.
  bool YearByTyping = false;
  // Tab, Enter or a filled field asked for the next field: past the last enterable field of
  // the last chained form that goes round to the first, where Down and PgDn stay on the last.
  bool GoRound = false;
  int LowestRow = 60, HighestRow = 0;
  // The pick list.
  std::vector<std::string> ListEntries;
  int ListSelection = 1;
  int ListCount = 0;
  bool ListToPlace = false;
  // Whether the list offers the field's value (the highlight starts on it), and whether the
  // highlight has moved since the list opened: Enter on the first entry of a list that lacks
  // the value, the highlight not moved, is no choice and keeps the value.
  bool ListValueOffered = true;
  int ListOpenedOn = 1;
  bool ListMoved = false;
  bool MenuShown = false;
  int MenuAction = MenuAction::Open;
  // The text box.
  std::vector<std::string> BoxLines;
  TextEditorBlock Box;
  bool BoxOn = false;
  uint8_t BoxAttribute = 0x07;
};
FormEditorState Editor;

const std::string NoHelpText = "No help for this field.";
const std::string OutOfRangeText = "Value out of range!  ";

int FieldWidth(const FieldDef& def) {
  return std::max(0, def.LastColumn - def.FirstColumn + 1);
}

int LastFieldRow(const FieldDef& def) {
  return def.Type == FieldType::TextBox ? std::max<int>(def.Row, def.LastRowOrSubtype) : def.Row;
}

// Records 0..Records()-1 exist in both the definitions and the values.
int Records() {
  return static_cast<int>(std::min(FieldDefs.size(), FormValues.Value.size()));
}

// The last field of the form whose header is at `start`.
int FormLast(int start) {
  return std::min(start + std::max<int>(FieldDefs[start].Position, 0), Records() - 1);
}

int CurrentLast() {
  return FormLast(FormState.FormStart);
}

int FirstEnterable(int start) {
  const int last = FormLast(start);
  for (int i = start + 1; i <= last; ++i)
    if (FieldDefs[i].Protected == 0) return i;
  return std::min(start + 1, last);
}

int LastEnterable(int start) {
  const int last = FormLast(start);
  for (int i = last; i > start; --i)
    if (FieldDefs[i].Protected == 0) return i;
  return last;
}

// Whether a further chained form follows the current one.
bool NextFormFollows() {
  const int next = CurrentLast() + 1;
  return next < Records() && FieldDefs[next].Type == FieldType::Header &&
         FieldDefs[next].Position > 0 && next + 1 < Records();
}

// The editing class of a type; a type without one keeps the class of the field before.
int ClassOf(FieldType type, int previous) {
  switch (type) {
    case FieldType::Text:
      return EditClass::Text;
    case FieldType::UpperText:
      return EditClass::Upper;
    case FieldType::Integer:
    case FieldType::DateMonthFirst:
    case FieldType::Telephone:
    case FieldType::IdNumber:
    case FieldType::PostalCode:
    case FieldType::Digits:
    case FieldType::LongInteger:
    case FieldType::DateDayFirst:
      return EditClass::Integer;
    case FieldType::Single:
    case FieldType::Double:
      return EditClass::Real;
    case FieldType::Money:
      return EditClass::Money;
    case FieldType::Toggle:
      return EditClass::Toggle;
    case FieldType::List:
      return EditClass::List;
    case FieldType::Capitalised:
      return EditClass::Capital;
    default:
      return previous;
  }
}

std::string MaskOf(FieldType type) {
  switch (type) {
    case FieldType::DateMonthFirst:
    case FieldType::DateDayFirst:
      return "EEFEEFEEEE";
    case FieldType::Telephone:
      return "FEEEFFEEEFEEEE";
    case FieldType::IdNumber:
      return "EEEFEEFEEEE";
    case FieldType::PostalCode:
      return "EEEEEFEEEE";
    default:
      return "";
  }
}

// Characters each numeric class accepts.
bool Accepted(int editClass, int ch) {
  const char* set = nullptr;
  if (editClass == EditClass::Integer) set = " +-1234567890";
  if (editClass == EditClass::Real) set = " +-.1234567890EeDd";
  if (editClass == EditClass::Money) set = " $+-,.1234567890";
  if (set == nullptr) return true;
  for (const char* p = set; *p != '\0'; ++p)
    if (*p == ch) return true;
  return false;
}

bool IsFixed(int position) {
  return position >= 1 && position <= static_cast<int>(Editor.Mask.size()) &&
         Editor.Mask[position - 1] == 'F';
}

// One past the last position of the stretch of entry positions that starts at `position`.
int StretchEnd(int position, int length) {
  int end = position;
  while (end <= length && !IsFixed(end)) ++end;
  return end;
}

// Writes the fixed characters of a template type into a value.
void WriteTemplate(FieldType type, std::string& value) {
  auto put = [&](int position, char ch) {
    if (position <= static_cast<int>(value.size())) value[position - 1] = ch;
  };
  switch (type) {
    case FieldType::DateMonthFirst:
    case FieldType::DateDayFirst:
      put(3, '-');
      put(6, '-');
      if (value.size() >= 8 && value[6] == ' ' && value[7] == ' ') {
        put(7, '1');
        put(8, '9');
      }
      break;
    case FieldType::Telephone:
      put(1, '(');
      put(5, ')');
      put(10, '-');
      break;
    case FieldType::IdNumber:
      put(4, '-');
      put(7, '-');
      break;
    case FieldType::PostalCode:
      put(6, '-');
      break;
    default:
      break;
  }
}

int CursorBase() {
  // A monochrome adapter has the taller character cell.
  return (Ui.MonitorType == 1 || Ui.MonitorType == 2) ? 12 : 7;
}

void SetCursorShape() {
  const int base = CursorBase();
  Video.CursorStart = FormState.InsertMode != 0 ? base / 2 : base - 1;
  Video.CursorEnd = base;
}

void Redisplay(int field) {
  DisplayFields(field, field);
}

// Plain decimal text of a limit.
std::string PlainNumber(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", x);
  std::string text = buffer;
  if (text.find('E') == std::string::npos && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// The first and last days a date field shows and reads back as themselves: 01-01-1900 and
// 11-17-2065. A form's limit beyond them is never reached by a typed date.
constexpr double FirstShownDay = -29218, LastShownDay = 31368;

std::string LimitText(const FieldDef& def, double limit) {
  const FieldType type = EffectiveType(def);
  if (HoldsHexNumber(def)) return HexDigits(std::llround(limit), def.Length);
  if (type != FieldType::DateMonthFirst && type != FieldType::DateDayFirst)
    return PlainNumber(limit);
  limit = std::clamp(limit, FirstShownDay, LastShownDay);
  std::string date = DayNumberToDate(static_cast<int>(std::lround(limit)));
  if (type == FieldType::DateDayFirst && date.size() >= 5)
    date = date.substr(3, 2) + date.substr(2, 1) + date.substr(0, 2) + date.substr(5);
  return date;
}

void ShowOutOfRange(int field, const std::string& typed) {
  const FieldDef& def = FieldDefs[field];
  std::string text = OutOfRangeText;
  text += std::string{static_cast<char>(196), static_cast<char>(196), static_cast<char>(196),
                      static_cast<char>(16)};
  text += "(" + Trim(typed) + ")\r" + LimitText(def, def.Minimum) + " .. " +
          LimitText(def, def.Maximum);
  MoveCursor(def.Row, def.FirstColumn);
  ShowHelpBox(text);
  Sound(1000, 2);
}

void CloseList() {
  if (Editor.MenuShown) {
    int key = 0;
    int action = MenuAction::Remove;
    VertMenu(Editor.ListEntries, Editor.ListSelection, 0, 0, key, action, Ui.ColourScheme);
  }
  Editor.MenuShown = false;
  Editor.ListToPlace = false;
  ListOpen = ListOpenCode::Closed;
}

// Opens the pick list of the current field; false when the field has none.
bool OpenList() {
  const int field = FormState.CurrentField;
  const int number = field - FormState.FormStart;
  const FieldDef& def = FieldDefs[field];
  Editor.ListEntries.assign(1, "");
  for (int row = 0; row < ScreenTable.Rows(); ++row) {
    const std::string& head = ScreenTable.At(row, 0);
    if (head.empty() || ChoiceNumber(head) != number) continue;
    for (int column = 1; !ScreenTable.At(row, column).empty(); ++column)
      Editor.ListEntries.push_back(ScreenTable.At(row, column));
    break;
  }
  Editor.ListCount = static_cast<int>(Editor.ListEntries.size()) - 1;
  if (Editor.ListCount == 0) return false;
  const int width = std::max<int>(def.Length, 0);
  const std::string value = TrimRight(FormValues.Value[field]);
  Editor.ListSelection = 1;
  Editor.ListValueOffered = false;
  for (int k = 1; k <= Editor.ListCount; ++k)
    if (TrimRight(Editor.ListEntries[k].substr(0, width)) == value) {
      Editor.ListSelection = k;
      Editor.ListValueOffered = true;
      break;
    }
  Editor.ListOpenedOn = Editor.ListSelection;
  Editor.ListMoved = false;
  Editor.ListToPlace = true;
  Editor.MenuAction = MenuAction::Open;
  ListOpen = ListOpenCode::Open;
  return true;
}

// One step of the open pick list; returns the key the menu read.
int ListStep() {
  const FieldDef& def = FieldDefs[FormState.CurrentField];
  const int length = std::max<int>(def.Length, 0);
  if (Editor.ListToPlace) {
    int column = def.LastColumn + 1;
    int row = def.Row;
    if (column > 75 - length) {
      column = 75 - length;
      row = def.Row + 1;
    }
    if (row > Video.Rows - 4) row = std::min(row, std::max(1, Video.Rows - Editor.ListCount - 2));
    MoveCursor(row, std::max(1, column));
    Editor.MenuAction = MenuAction::Open;
    Editor.ListToPlace = false;
    Editor.MenuShown = true;
  }
  int key = 0;
  VertMenu(Editor.ListEntries, Editor.ListSelection, length, 0, key, Editor.MenuAction,
           Ui.ColourScheme);
  return key;
}

void PrepareTextBox(int field) {
  const FieldDef& def = FieldDefs[field];
  const int height = std::max(1, def.LastRowOrSubtype - def.Row + 1);
  const int width = std::max(1, FieldWidth(def));
  const std::string& value = FormValues.Value[field];
  const int wrap = TextBoxWrapColumn(width);
  // Room for every line of the value, and never fewer lines than the box has rows.
  const int needed = static_cast<int>(SplitTextValue(value, wrap).size());
  Editor.BoxLines.assign(static_cast<size_t>(std::max(height, needed)) + 1, "");
  Editor.BoxLines[1] = value;
  Editor.BoxAttribute = GetCell(def.Row, def.FirstColumn).Attr;
  Editor.Box = TextEditorBlock{};
  Editor.Box.Height = height;
  Editor.Box.Width = width;
  Editor.Box.WrapColumn = wrap;
  Editor.Box.TabSize = 8;
  Editor.Box.Attribute = Editor.BoxAttribute;
  Editor.Box.Reserved = 0;
  Editor.Box.InsertFlag = FormState.InsertMode != 0 ? -1 : 1;
  MoveCursor(def.Row, def.FirstColumn);
  StartText(Editor.BoxLines, Editor.Box);
  Editor.BoxOn = true;
}

// Moves to another chained form when CurrentField left the current one. Returns true when the
// page changed (the next call starts afresh on it); otherwise CurrentField is put back on the
// first or last enterable field of the form.
bool Page() {
  FormStateType& s = FormState;
  const int last = CurrentLast();
  if (s.CurrentField > last) {
    const int next = last + 1;
    if (NextFormFollows()) {
      s.FormStart = next;
      s.CurrentField = FirstEnterable(next);
      EditAction = EditActionCode::StartAfresh;
      return true;
    }
    s.CurrentField = Editor.GoRound ? FirstEnterable(s.FormStart) : LastEnterable(s.FormStart);
  } else if (s.CurrentField <= s.FormStart) {
    for (int k = s.FormStart - 1; k >= 0; --k) {
      if (FieldDefs[k].Type != FieldType::Header) continue;
      s.FormStart = k;
      s.CurrentField = LastEnterable(k);
      EditAction = EditActionCode::StartAfresh;
      return true;
    }
    s.CurrentField = FirstEnterable(s.FormStart);
  }
  return false;
}

void StartAfresh() {
  FormStateType& s = FormState;
  s.FormChanged = 0;
  CloseList();  // before the fields are shown again over the screen it saved
  Editor.EnteredField = 0;
  if (s.CurrentField <= s.FormStart) s.CurrentField = s.FormStart + 1;
  std::string& record = FormValues.Value[0];
  if (record.empty()) record.assign(static_cast<size_t>(std::max<int>(FieldDefs[0].Row, 0)), ' ');
  Editor.LowestRow = 60;
  Editor.HighestRow = 0;
  for (int i = 1; i < Records(); ++i) {
    const FieldDef& def = FieldDefs[i];
    if (def.Type == FieldType::Header) continue;  // the header of a chained form
    Editor.LowestRow = std::min<int>(Editor.LowestRow, def.Row);
    Editor.HighestRow = std::max(Editor.HighestRow, LastFieldRow(def));
    if (def.Type == FieldType::TextBox) continue;
    std::string& value = FormValues.Value[i];
    value.resize(static_cast<size_t>(FieldWidth(def)), ' ');
    WriteTemplate(EffectiveType(def), value);
    FormatField(i);
  }
  DisplayFields(s.FormStart + 1, CurrentLast());
}

// Enters CurrentField, passing over protected fields. False when that paged to another form
// (the step ends).
bool EnterField() {
  FormStateType& s = FormState;
  const int last = CurrentLast();
  const bool forward = s.CurrentField > Editor.EnteredField;
  int field = s.CurrentField;
  while (field > s.FormStart && field <= last && FieldDefs[field].Protected != 0)
    field += forward ? 1 : -1;
  s.CurrentField = field;
  if ((field > last || field <= s.FormStart) && Page()) return false;
  field = s.CurrentField;
  CloseList();
  Editor.BoxOn = false;
  Editor.FieldChanged = false;
  const FieldDef& def = FieldDefs[field];
  const FieldType type = EffectiveType(def);
  Editor.FirstColumn = def.FirstColumn;
  if (def.Type == FieldType::TextBox) PrepareTextBox(field);
  Editor.Mask.clear();
  Editor.Position = Editor.PreviousPosition = 1;
  Editor.FirstKey = true;
  Editor.Class = ClassOf(type, Editor.Class);
  Editor.Mask = MaskOf(type);
  if (type == FieldType::Telephone) Editor.Position = Editor.PreviousPosition = 2;
  if (type == FieldType::Toggle) {
    Editor.ChoiceA = static_cast<char>(std::toupper(static_cast<unsigned char>(def.ChoicePair[0])));
    Editor.ChoiceB = static_cast<char>(std::toupper(static_cast<unsigned char>(def.ChoicePair[2])));
  }
  Editor.EnteredField = field;
  Editor.GoRound = false;
  Editor.YearByTyping = false;
  return true;
}

// The field under a click, 0 for none: rows and columns contain it and the field is not hidden
// from the mouse.
int FieldAt(int row, int column) {
  const FormStateType& s = FormState;
  for (int i = s.FormStart + 1; i <= CurrentLast(); ++i) {
    const FieldDef& def = FieldDefs[i];
    if (def.Protected == -1) continue;
    if (row >= def.Row && row <= LastFieldRow(def) && column >= def.FirstColumn &&
        column <= def.LastColumn)
      return i;
  }
  return 0;
}

// Up and Down between rows: the last field on the nearest row above (below) whose first column
// is not right of the cursor, or the first field of that row.
int FieldOnNearestRow(int field, int direction) {
  const FormStateType& s = FormState;
  const FieldDef& def = FieldDefs[field];
  const int from = direction < 0 ? def.Row : LastFieldRow(def);
  const int cursorColumn = Editor.FirstColumn + Editor.Position - 1;
  int nearest = 0;
  for (int i = s.FormStart + 1; i <= CurrentLast(); ++i) {
    const FieldDef& other = FieldDefs[i];
    if (other.Protected == -1) continue;
    const int row = other.Row;
    if (direction < 0 ? row < from && (nearest == 0 || row > nearest)
                      : row > from && (nearest == 0 || row < nearest))
      nearest = row;
  }
  if (nearest == 0) return 0;
  int first = 0, best = 0;
  for (int i = s.FormStart + 1; i <= CurrentLast(); ++i) {
    const FieldDef& other = FieldDefs[i];
    if (other.Protected == -1 || other.Row != nearest) continue;
    if (first == 0) first = i;
    if (other.FirstColumn <= cursorColumn) best = i;
  }
  return best != 0 ? best : first;
}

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

enum class KeyResult { Handled, Refused, Exit };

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

// The keys of a plain field (and the keys that left a text box).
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

// Leaves the field entered last: checks and stores its value. False when the value is out of
// range (the cursor stays on the field and the step ends).
bool LeaveField() {
  FormStateType& s = FormState;
  const int field = Editor.EnteredField;
  if (field < 1 || field >= Records()) return true;
  const FieldDef& def = FieldDefs[field];
  if (HelpBoxShown()) ShowHelpBox("");
  std::string& value = FormValues.Value[field];
  if (def.Type == FieldType::TextBox) {
    const int right = def.FirstColumn + std::max(1, FieldWidth(def)) - 1;
    const int bottom = std::max<int>(def.Row, def.LastRowOrSubtype);
    // Only the part of the box on the screen is repainted: a damaged form may give any size.
    for (int row = std::max<int>(def.Row, 1); row <= std::min(bottom, Video.Rows); ++row)
      for (int column = std::max<int>(def.FirstColumn, 1); column <= std::min(right, 80);
           ++column) {
        Cell cell = GetCell(row, column);
        cell.Attr = Editor.BoxAttribute;
        PutCell(row, column, cell);
      }
    if (Editor.Box.Changed != 0) {
      value = JoinTextLines(Editor.BoxLines, Editor.Box.LastUsedLine);
      Editor.Box.Changed = 0;
      Editor.FieldChanged = true;
    }
    s.InsertMode = Editor.Box.InsertFlag == -1 ? -1 : 0;
    DrawTextBox(value, def.Row, def.FirstColumn, bottom, right);
  }
  if (!Editor.FieldChanged) return true;
  const std::string typed = value;
  const bool inRange = FormatField(field);
  if (def.Type != FieldType::TextBox) Redisplay(field);
  if (!inRange) {
    // Only an accepted value counts as a change of the form.
    ShowOutOfRange(field, typed);
    Editor.GoRound = false;
    Editor.Position = Editor.PreviousPosition = 1;
    Editor.FirstKey = true;
    s.CurrentField = field;
    return false;
  }
  s.FormChanged = -1;
  Editor.FieldChanged = false;
  CalcFields(FormState, field, FormValues, FieldDefs);
  return true;
}

// Keeps the cursor on entry positions; past either end it moves to the next or previous field.
void SettlePosition() {
  FormStateType& s = FormState;
  const int field = s.CurrentField;
  if (Editor.Position != Editor.PreviousPosition && field == Editor.EnteredField) {
    const int length = static_cast<int>(FormValues.Value[field].size());
    const FieldType type = EffectiveType(FieldDefs[field]);
    const int direction = Editor.Position > Editor.PreviousPosition ? 1 : -1;
    for (;;) {
      if (Editor.Position > length) {
        s.CurrentField = field + 1;
        Editor.GoRound = true;
        Editor.Position = 1;
      } else if (Editor.Position < 1) {
        s.CurrentField = field - 1;
        Editor.Position = 1;
      } else if (IsFixed(Editor.Position)) {
        Editor.Position += direction;
        continue;
      } else if ((type == FieldType::DateMonthFirst || type == FieldType::DateDayFirst) &&
                 Editor.Position == 7 && direction > 0 && !Editor.YearByTyping) {
        Editor.Position = 9;  // a move passes over the century the template holds
        continue;
      }
      break;
    }
  }
  Editor.PreviousPosition = Editor.Position;
}

}  // namespace

void ResetFormEditor() {
  Editor = FormEditorState{};
  ResetTextEditor();
  ListOpen = ListOpenCode::Closed;
}

void ShowFormNow() {
  if (Records() < 2 || FormState.FormStart < 0 || FormState.FormStart >= Records() - 1 ||
      FieldDefs[FormState.FormStart].Type != FieldType::Header)
    return;
  StartAfresh();
  EditAction = EditActionCode::Shown;
}

void EditForm() {
  FormStateType& s = FormState;
  s.LastKey = 0;
  if (Records() < 2 || s.FormStart < 0 || s.FormStart >= Records() - 1 ||
      FieldDefs[s.FormStart].Type != FieldType::Header) {
    // Nothing to edit: the step still waits for a key, which goes back to the caller, so that
    // a loop around it waits as over any form (and sees an end request or a lost terminal).
    s.LastKey = ReadKey();
    return;
  }
  if (EditAction < EditActionCode::Shown) StartAfresh();
  if (EditAction < EditActionCode::Started) {
    Editor.EnteredField = 0;
    EditAction = EditActionCode::Started;
    SetCursorShape();
  }
  if (s.CurrentField != Editor.EnteredField && !EnterField()) return;
  const int field = s.CurrentField;
  const FieldDef& def = FieldDefs[field];

  // Read the input of this step.
  int key = 0;
  bool exit = false;
  bool boxLeft = false;  // a key that leaves the text box
  if (ListOpen == ListOpenCode::Open) {
    s.MouseClicked = 0;
    key = ListStep();
  } else if (Editor.BoxOn) {
    key = ReadKey();
    boxLeft = key == Key::Tab || key == Key::ShiftTab || key == Key::CtrlEnd ||
              key == Key::CtrlHome || (key == Key::Up && Editor.Box.Line == 1) ||
              (key == Key::Down && Editor.Box.Line >= static_cast<int>(Editor.BoxLines.size()) - 1);
    if (boxLeft) {
      // The text box would move its cursor or insert blanks: the key goes to the form.
      Editor.Box.MousePresses = 0;
    } else {
      EditTextKey(Editor.BoxLines, key, Editor.Box);
      if (key != Key::F1 && Editor.Box.Unhandled == -1) exit = true;
    }
    s.MouseClicked = Editor.Box.MousePresses;
    s.MouseRow = Editor.Box.MouseRow;
    s.MouseColumn = Editor.Box.MouseColumn;
  } else if (def.Protected != 0) {
    // No field of the form can be entered: keys only go back to the caller.
    s.LastKey = ReadKey();
    return;
  } else {
    MoveCursor(def.Row, Editor.FirstColumn + Editor.Position - 1);
    Video.CursorVisible = true;
    key = ReadKey();
    int row = 0, column = 0;
    s.MouseClicked = MousePresses(row, column);
    if (s.MouseClicked != 0) {
      s.MouseRow = row;
      s.MouseColumn = column;
    }
  }

  // The mouse.
  bool clickMoved = false;
  if (s.MouseClicked != 0) {
    const int clicked = FieldAt(s.MouseRow, s.MouseColumn);
    if (clicked == field) {
      const FieldType type = EffectiveType(def);
      if (type == FieldType::List) {
        key = Key::Enter;
      } else if (type == FieldType::Toggle) {
        key = ' ';
      } else if (def.Type != FieldType::TextBox) {
        Editor.Position = s.MouseColumn - Editor.FirstColumn + 1;
        Editor.FirstKey = false;
        Editor.YearByTyping = false;
      }
    } else if (clicked != 0) {
      s.CurrentField = clicked;
      Editor.BoxOn = false;
      clickMoved = true;
    } else {
      exit = true;
      clickMoved = true;
    }
  }
  s.LastKey = key;

  if (ListOpen == ListOpenCode::Open) {
    if (Editor.ListSelection != Editor.ListOpenedOn ||
        (key != 0 && key != Key::Enter && key != Key::Escape))
      Editor.ListMoved = true;
    if (key == Key::Enter || key == Key::Escape) {
      CloseList();
      if (key == Key::Enter) {
        std::string entry = Editor.ListEntries[Editor.ListSelection];
        entry.resize(static_cast<size_t>(FieldWidth(def)), ' ');
        // The entry the field shows already, or no choice made, leaves the value as it is.
        const bool chosen = Editor.ListValueOffered || Editor.ListMoved;
        if (chosen && TrimRight(entry) != TrimRight(FormValues.Value[field])) {
          FormValues.Value[field] = entry;
          Editor.FieldChanged = true;
        }
        Editor.Class = EditClass::Text;
        Redisplay(field);
        s.CurrentField = field + 1;
        Editor.GoRound = true;
      } else {
        s.LastKey = 0;
      }
    }
  } else if (Editor.BoxOn && !clickMoved) {
    if (key != 0 && HelpBoxShown()) ShowHelpBox("");
    if (boxLeft) Editor.BoxOn = false;
    if (key == Key::F1 && !HelpBoxShown() && field < static_cast<int>(FormValues.Help.size()) &&
        !FormValues.Help[field].empty())
      ShowHelpBox(FormValues.Help[field]);
    if (!Editor.BoxOn) {
      HandleKey(key);
      Editor.FirstKey = false;
    }
  } else if (key != 0 && !clickMoved && !Editor.BoxOn) {
    // A box (the range message, help) goes with the next key.
    if (HelpBoxShown()) ShowHelpBox("");
    switch (HandleKey(key)) {
      case KeyResult::Handled:
        Editor.FirstKey = false;
        break;
      case KeyResult::Exit:
        exit = true;
        Editor.FirstKey = false;
        break;
      case KeyResult::Refused:
        break;
    }
  }

  SettlePosition();
  if (s.CurrentField != Editor.EnteredField || exit) {
    if (!LeaveField()) return;
  }
  if (s.CurrentField > CurrentLast() || s.CurrentField <= s.FormStart) Page();
}
