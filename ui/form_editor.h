// Form definitions, field formatting and the step-wise form editor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One 64-byte field record of a form file (little-endian on disk, same fields in memory).
// In a header record (type 0) Position holds the field count and, in record 0, Row the total
// length of the data record.
struct FieldDef {
  int16_t Position = 0;
  int16_t Row = 0;
  int16_t FirstColumn = 0;
  int16_t LastColumn = 0;
  int16_t Length = 0;
  int16_t Type = 0;
  std::array<char, 8> ChoicePair{};  // type 14: characters 1 and 3 are the two values
  std::array<char, 12> Unused1{};
  int16_t Decimals = 0;  // negative: free format
  int16_t Unused2 = 0;
  int16_t Protected = 0;  // 0 enterable; non-zero skipped; -1 also hidden from clicks and moves
  int16_t LastRowOrSubtype = 0;  // type 17: last row of the box; type 11: the type used
  double Minimum = 0;
  double Maximum = 0;
  std::array<char, 8> Currency{};  // type 10
};
constexpr size_t FieldDefSize = 64;
// Packs and unpacks the on-disk form of a record.
void EncodeFieldDef(const FieldDef& def, unsigned char out[64]);
FieldDef DecodeFieldDef(const unsigned char in[64]);

// The value table of the loaded forms: Value[i] is field i as shown (Value[0] the data record),
// Help[i] its help text, Formula[i] its formula text.
struct FormValuesType {
  std::vector<std::string> Value;
  std::vector<std::string> Help;
  std::vector<std::string> Formula;
  void Resize(int n) {
    Value.assign(n + 1, "");
    Help.assign(n + 1, "");
    Formula.assign(n + 1, "");
  }
};
extern FormValuesType FormValues;
extern std::vector<FieldDef> FieldDefs;

// Field i's value text, for the editors that address fields by number; the value table grows
// to hold a field the form lacks (a negative number names a scratch text).
std::string& FieldValue(int i);
// Field i's value without blanks at either end.
std::string FieldValueTrimmed(int i);
// Sets the protected word of field i, when the form has it.
void SetFieldProtected(int i, int word);

struct FormStateType {
  int FormStart = 0;
  int CurrentField = 1;
  int LastKey = 0;
  int InsertMode = 0;
  int MouseClicked = 0;
  int MouseRow = 0;
  int MouseColumn = 0;
  int FormChanged = 0;
};
extern FormStateType FormState;
// Below 2: start afresh; the editor sets 3, and 1 after paging to another chained form.
extern int EditAction;
// -1 while a list field's pick list is open.
extern int ListOpen;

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
// EditAction was set to 1, so that a box the caller shows next stays on the screen; the next
// step then enters CurrentField afresh.
void ShowFormNow();
// Clears the editor's own state between calls (tests; a new screen).
void ResetFormEditor();
