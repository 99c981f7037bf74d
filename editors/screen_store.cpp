// Unit-wise storing of single-screen edits and the refusal of an edit that would not read back.
#include "editors/screen_store.h"

#include <algorithm>

#include "model/image.h"
#include "model/numbers.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"

namespace {

int Value(const ImageSnapshot& image, int address) {
  std::string text = image[address];
  return HexValue(text);
}

}  // namespace

ImageSnapshot SnapshotImage(int last) {
  ImageSnapshot image;
  for (int a = 0; a <= last; ++a) image.push_back(ImageByte(a));
  return image;
}

void RestoreImage(const ImageSnapshot& image) {
  for (int a = 0; a < static_cast<int>(image.size()); ++a) ImageByte(a) = image[a];
}

void MergeChangedUnits(const ImageSnapshot& before, const ImageSnapshot& asWas,
                       const ImageSnapshot& edited, const std::vector<StoreUnit>& units,
                       int editedUnit) {
  RestoreImage(before);
  for (int u = 0; u < static_cast<int>(units.size()); ++u) {
    const ImageSnapshot& base = u == editedUnit ? before : asWas;
    bool changed = false;
    for (const UnitBits& b : units[u].Bits)
      changed = changed || ((Value(base, b.Address) ^ Value(edited, b.Address)) & b.Mask) != 0;
    if (!changed) continue;
    for (const UnitBits& b : units[u].Bits) {
      const int now = ImageByteValue(b.Address);
      SetImageByteValue(b.Address, (now & ~b.Mask) | (Value(edited, b.Address) & b.Mask));
    }
  }
}

int UnitOfField(const std::vector<StoreUnit>& units, int field) {
  for (int u = 0; u < static_cast<int>(units.size()); ++u)
    if (std::find(units[u].Fields.begin(), units[u].Fields.end(), field) != units[u].Fields.end())
      return u;
  return -1;
}

namespace {

// A value as compared: without its blanks, in upper case.
std::string Compared(const std::string& text) {
  return UpperCased(Trim(text));
}

bool NumericType(int field) {
  if (field < 1 || field >= static_cast<int>(FieldDefs.size())) return false;
  const FieldType type = FieldDefs[field].Type;
  return type == FieldType::Integer || type == FieldType::Single || type == FieldType::Double ||
         type == FieldType::Digits || type == FieldType::LongInteger;
}

}  // namespace

bool SameFieldValue(int field, const std::string& typed, const std::string& shown) {
  if (NumericType(field)) {
    const int decimals = std::max<int>(0, FieldDefs[field].Decimals);
    double scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    return RoundHalfEven(NumericValue(typed) * scale) == RoundHalfEven(NumericValue(shown) * scale);
  }
  // Texts as the screen shows them: no wider than the field.
  size_t width = std::string::npos;
  if (field >= 1 && field < static_cast<int>(FieldDefs.size()))
    width = static_cast<size_t>(
        std::max(0, FieldDefs[field].LastColumn - FieldDefs[field].FirstColumn + 1));
  return Compared(typed.substr(0, std::min(width, typed.size()))) ==
         Compared(shown.substr(0, std::min(width, shown.size())));
}

bool PlainDigits(const std::string& text) {
  const std::string t = TrimLeft(TrimRight(text));
  if (t.empty()) return false;
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string RangeMessage(const std::string& typed, const std::string& low,
                         const std::string& high) {
  std::string text = "Value out of range!  ";
  text += std::string{static_cast<char>(196), static_cast<char>(196), static_cast<char>(196),
                      static_cast<char>(16)};
  return text + "(" + TrimLeft(TrimRight(typed)) + ")\r" + low + " .. " + high;
}

void RefuseEdit(int field, const std::string& message) {
  // The fields as the form editor shows them when it starts afresh: as wide as on the screen
  // and formatted, drawn before the box so that they do not cover it.
  const int last = static_cast<int>(FieldDefs.size()) - 1;
  for (int i = 1; i <= last && i < static_cast<int>(FormValues.Value.size()); ++i) {
    const FieldDef& def = FieldDefs[i];
    if (def.Type == FieldType::Header || def.Type == FieldType::TextBox) continue;
    FormValues.Value[i].resize(std::max(0, def.LastColumn - def.FirstColumn + 1), ' ');
    FormatField(i);
  }
  if (HelpBoxShown()) ShowHelpBox("");
  DisplayFields(1, 0);
  if (field >= 1 && field <= last) MoveCursor(FieldDefs[field].Row, FieldDefs[field].FirstColumn);
  ShowHelpBox(message);
  Sound(1000, 2);
  FormState.CurrentField = field;
  // Enter the field again at its first position, without redrawing the screen under the box.
  EditAction = EditActionCode::Shown;
}
