// What the rooms of the form editor share: its state between steps and the helpers that the
// step (form_editor.cpp) and the keys of a field (form_keys.cpp) both use. Not for other code.
#pragma once

#include <string>
#include <vector>

#include "ui/form_types.h"
#include "ui/text_editor.h"
#include "ui/vertical_menu.h"

namespace form_editing {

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
extern FormEditorState Editor;

extern const std::string NoHelpText;

// The last field of the form on display.
int CurrentLast();
// Whether the class accepts the character; whether the mask fixes a position; one past the last
// position of the stretch of entry positions that starts at `position`.
bool Accepted(int editClass, int ch);
bool IsFixed(int position);
int StretchEnd(int position, int length);
// The cursor's shape for the insert mode; a field shown again.
void SetCursorShape();
void Redisplay(int field);
// The range message of a refused value.
void ShowOutOfRange(int field, const std::string& typed);
// Opens the pick list of the current field; false when the field has none.
bool OpenList();
// Up and Down between rows (direction -1 up, 1 down): the field they move to.
int FieldOnNearestRow(int field, int direction);

enum class KeyResult { Handled, Refused, Exit };

// The keys of a plain field (and the keys that left a text box).
KeyResult HandleKey(int key);

}  // namespace form_editing
