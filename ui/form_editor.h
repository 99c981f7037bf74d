// Form definitions, field formatting and the step-wise form editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/form_types.h"

extern FormValuesType FormValues;
extern std::vector<FieldDef> FieldDefs;

// Field i's value text, for the editors that address fields by number; the value table grows
// to hold a field the form lacks (a negative number names a scratch text).
std::string& FieldValue(int i);
// Field i's value without blanks at either end.
std::string FieldValueTrimmed(int i);
// A text of field i as the form shows it: cut to the field's screen width, without blanks at
// either end.
std::string ShownFieldText(int i, const std::string& text);
// Sets the protected word of field i, when the form has it.
void SetFieldProtected(int i, int word);

extern FormStateType FormState;
// What the next EditForm step does first. Below Shown it starts afresh; the editor sets
// Started, and StartAfresh after paging to another chained form.
enum class EditActionCode {
  NotStarted = 0,   // nothing shown yet
  StartAfresh = 1,  // show the whole form afresh
  Shown = 2,        // the fields are shown; the next step enters the current field afresh
  Started = 3,      // editing goes on where it stands
};
extern EditActionCode EditAction;
// Whether a list field's pick list is open.
enum class ListOpenCode {
  Closed = 0,
  Open = -1,
};
extern ListOpenCode ListOpen;

// Number of fields of a form file (its first word), 0 when it cannot be opened.
int CountFormFields(const std::string& name);
// Loads a form into FieldDefs/FormValues from record `start` on (tables sized by the caller).
bool LoadForm(const std::string& name, int start);
void DisplayFields(int from, int to);
// Checks, formats and stores field i; returns false when the value is out of its limits.
bool FormatField(int index);
void FormatNumber(double value, const FieldDef& def, std::string& text);
double ParseNumber(const std::string& text, int& error);
void NormalizeDate(std::string& text);
// Shows a help box with the text; an empty text removes the box shown.
void ShowHelpBox(const std::string& text);
// Whether a help box is on the screen.
bool HelpBoxShown();
// Forgets a help box without restoring the screen under it (a new screen was drawn; tests).
void ForgetHelpBox();
// The blank markers stored in the data record for a numeric field left blank.
constexpr int16_t BlankInt16 = -32767;
constexpr int32_t BlankInt32 = -2147483647;
constexpr uint32_t BlankSingleBits = 0xFF7FFFFDu;
constexpr uint64_t BlankDoubleBits = 0xFFEFFFFFFFFFFFE2ull;

// One step of the form editor: handles at most one key or click and returns at once.
void EditForm();
// Formats and shows every field of the current form now, as the next step would after
// EditAction was set to StartAfresh, so that a box the caller shows next stays on the screen; the
// next step then enters CurrentField afresh.
void ShowFormNow();
// Clears the editor's own state between calls (tests; a new screen).
void ResetFormEditor();
