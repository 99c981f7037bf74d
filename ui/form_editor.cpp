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
#include "ui/form_editor_internal.h"
#include "ui/text_editor.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"

namespace form_editing {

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

// The first and last days a date field shows and reads back as themselves: 01-01-1900 and
// 11-17-2065. A form's limit beyond them is never reached by a typed date.
constexpr double FirstShownDay = -29218, LastShownDay = 31368;

std::string LimitText(const FieldDef& def, double limit) {
  const FieldType type = EffectiveType(def);
  if (HoldsHexNumber(def)) return HexDigits(std::llround(limit), def.Length);
  if (type != FieldType::DateMonthFirst && type != FieldType::DateDayFirst)
    return PlainNumberText(limit);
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

}  // namespace form_editing

using namespace form_editing;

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

namespace form_editing {

// What one step read: the key, and whether it leaves the field or the text box.
struct StepInput {
  int Key = 0;
  bool Exit = false;
  bool BoxLeft = false;  // a key that leaves the text box
};

// Reads the input of this step: from the open pick list, the text box or the field. False when
// no field can be entered: the key read then goes back to the caller alone.
bool ReadStepInput(const FieldDef& def, StepInput& in) {
  FormStateType& s = FormState;
  if (ListOpen == ListOpenCode::Open) {
    s.MouseClicked = 0;
    in.Key = ListStep();
  } else if (Editor.BoxOn) {
    const int key = in.Key = ReadKey();
    in.BoxLeft =
        key == Key::Tab || key == Key::ShiftTab || key == Key::CtrlEnd || key == Key::CtrlHome ||
        (key == Key::Up && Editor.Box.Line == 1) ||
        (key == Key::Down && Editor.Box.Line >= static_cast<int>(Editor.BoxLines.size()) - 1);
    if (in.BoxLeft) {
      // The text box would move its cursor or insert blanks: the key goes to the form.
      Editor.Box.MousePresses = 0;
    } else {
      EditTextKey(Editor.BoxLines, in.Key, Editor.Box);
      if (in.Key != Key::F1 && Editor.Box.Unhandled == -1) in.Exit = true;
    }
    s.MouseClicked = Editor.Box.MousePresses;
    s.MouseRow = Editor.Box.MouseRow;
    s.MouseColumn = Editor.Box.MouseColumn;
  } else if (def.Protected != 0) {
    // No field of the form can be entered: keys only go back to the caller.
    s.LastKey = ReadKey();
    return false;
  } else {
    MoveCursor(def.Row, Editor.FirstColumn + Editor.Position - 1);
    Video.CursorVisible = true;
    in.Key = ReadKey();
    int row = 0, column = 0;
    s.MouseClicked = MousePresses(row, column);
    if (s.MouseClicked != 0) {
      s.MouseRow = row;
      s.MouseColumn = column;
    }
  }
  return true;
}

// A click of this step: on the field itself it stands for the field's key (Enter opens a list,
// Space toggles) or places the cursor; elsewhere it moves to the field clicked or leaves the
// field. True when it moved away.
bool TakeClick(int field, const FieldDef& def, StepInput& in) {
  FormStateType& s = FormState;
  if (s.MouseClicked == 0) return false;
  const int clicked = FieldAt(s.MouseRow, s.MouseColumn);
  if (clicked == field) {
    const FieldType type = EffectiveType(def);
    if (type == FieldType::List) {
      in.Key = Key::Enter;
    } else if (type == FieldType::Toggle) {
      in.Key = ' ';
    } else if (def.Type != FieldType::TextBox) {
      Editor.Position = s.MouseColumn - Editor.FirstColumn + 1;
      Editor.FirstKey = false;
      Editor.YearByTyping = false;
    }
    return false;
  }
  if (clicked != 0) {
    s.CurrentField = clicked;
    Editor.BoxOn = false;
  } else {
    in.Exit = true;
  }
  return true;
}

// A key of the open pick list: Enter takes the entry highlighted, Escape closes the list.
void TakeListKey(int field, const FieldDef& def, int key) {
  FormStateType& s = FormState;
  if (Editor.ListSelection != Editor.ListOpenedOn ||
      (key != 0 && key != Key::Enter && key != Key::Escape))
    Editor.ListMoved = true;
  if (key != Key::Enter && key != Key::Escape) return;
  CloseList();
  if (key != Key::Enter) {
    s.LastKey = 0;
    return;
  }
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
}

// A key while the text box is on: F1 shows the field's help; a key that left the box goes to
// the form.
void TakeBoxKey(int field, const StepInput& in) {
  if (in.Key != 0 && HelpBoxShown()) ShowHelpBox("");
  if (in.BoxLeft) Editor.BoxOn = false;
  if (in.Key == Key::F1 && !HelpBoxShown() && field < static_cast<int>(FormValues.Help.size()) &&
      !FormValues.Help[field].empty())
    ShowHelpBox(FormValues.Help[field]);
  if (!Editor.BoxOn) {
    HandleKey(in.Key);
    Editor.FirstKey = false;
  }
}

}  // namespace form_editing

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

  StepInput in;
  if (!ReadStepInput(def, in)) return;
  const bool clickMoved = TakeClick(field, def, in);
  const int key = in.Key;
  s.LastKey = key;

  if (ListOpen == ListOpenCode::Open) {
    TakeListKey(field, def, key);
  } else if (Editor.BoxOn && !clickMoved) {
    TakeBoxKey(field, in);
  } else if (key != 0 && !clickMoved && !Editor.BoxOn) {
    // A box (the range message, help) goes with the next key.
    if (HelpBoxShown()) ShowHelpBox("");
    switch (HandleKey(key)) {
      case KeyResult::Handled:
        Editor.FirstKey = false;
        break;
      case KeyResult::Exit:
        in.Exit = true;
        Editor.FirstKey = false;
        break;
      case KeyResult::Refused:
        break;
    }
  }

  SettlePosition();
  if (s.CurrentField != Editor.EnteredField || in.Exit) {
    if (!LeaveField()) return;
  }
  if (s.CurrentField > CurrentLast() || s.CurrentField <= s.FormStart) Page();
}
