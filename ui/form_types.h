// The records the form editor and the form calculation hooks share: the field record of a form
// file, the value table of the loaded forms and the editor's state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Field types of a form file, by the number stored in the file's type word.
enum class FieldType : int16_t {
  Header = 0,          // a form's header record, not a field
  Text = 1,            // any character
  UpperText = 2,       // upper-cased as typed and stored
  Integer = 3,         // 16-bit integer
  Single = 4,          // single-precision real
  Double = 5,          // double-precision real
  DateMonthFirst = 6,  // mm-dd-yyyy
  Telephone = 7,       // (###) ###-####
  IdNumber = 8,        // nine digits, ###-##-####
  PostalCode = 9,      // nine digits, #####-####
  Money = 10,          // a real shown with a currency sign
  Subtyped = 11,       // behaves as the type in its last-row/subtype word
  Toggle = 14,         // one of the two characters of its choice pair
  Digits = 16,         // digits kept as text
  TextBox = 17,        // a multi-line text box, not stored in the data record
  LongInteger = 18,    // 32-bit integer
  DateDayFirst = 19,   // dd-mm-yyyy
  List = 22,           // picked from a list
  Capitalised = 23,    // upper-cased at the first position and after a blank
};

// One 64-byte field record of a form file (little-endian on disk, same fields in memory).
// In a header record (type 0) Position holds the field count and, in record 0, Row the total
// length of the data record.
struct FieldDef {
  int16_t Position = 0;
  int16_t Row = 0;
  int16_t FirstColumn = 0;
  int16_t LastColumn = 0;
  int16_t Length = 0;
  FieldType Type = FieldType::Header;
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
// The type a field behaves as: a subtyped field's subtype word, else its own type.
inline FieldType EffectiveType(const FieldDef& def) {
  return def.Type == FieldType::Subtyped ? static_cast<FieldType>(def.LastRowOrSubtype) : def.Type;
}
// An upper-case text field with a maximum above its minimum holds a hexadecimal number: one to
// (its length) hex digits, blanks around them aside, whose value lies within the limits.
inline bool HoldsHexNumber(const FieldDef& def) {
  return EffectiveType(def) == FieldType::UpperText && def.Maximum > def.Minimum;
}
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

// The form editor's position and mode.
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
