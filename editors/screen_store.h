// Storing one edit of a single-screen editor (second and third family) so that only what the
// user changed reaches the image, and only when it reads back as typed.
//
// The editors encode their whole form at once. An edit is stored by encoding the form as it was
// (decoded from the image) and the form as edited: only the image bits of the units (the bits
// one setting owns) whose encoding the edit changed are taken over; every other bit keeps what
// the image held, even when the form could not represent it.
#pragma once

#include <string>
#include <vector>

// Bits of one image byte.
struct UnitBits {
  int Address;
  int Mask;
};
// The image bits of one setting and the form fields that show it.
struct StoreUnit {
  std::vector<int> Fields;
  std::vector<UnitBits> Bits;
};

using ImageSnapshot = std::vector<std::string>;  // working-image cells as they stand
// The working image's bytes 0..last.
ImageSnapshot SnapshotImage(int last);
void RestoreImage(const ImageSnapshot& image);

// The working image becomes `before` with the bits of every unit whose bits differ between
// `asWas` and `edited` taken from `edited`, and those of the unit of the field edited
// (`editedUnit`, -1 for none) whenever `edited` holds other bits there than `before`: a value
// typed over one the form could not show exactly is stored even when the form would have
// stored the shown one the same way.
void MergeChangedUnits(const ImageSnapshot& before, const ImageSnapshot& asWas,
                       const ImageSnapshot& edited, const std::vector<StoreUnit>& units,
                       int editedUnit);
// The unit that holds a field, -1 when none.
int UnitOfField(const std::vector<StoreUnit>& units, int field);

// Whether a field shows the same as typed: numbers by value, other texts upper-cased without
// blanks at either end.
bool SameFieldValue(int field, const std::string& typed, const std::string& shown);
// A text of digits only (blanks at either end allowed); empty is not.
bool PlainDigits(const std::string& text);

// Refuses an edit: the form values are put back (already decoded from the unchanged image),
// every field is shown again, the message box appears under the field with a beep, and the
// cursor goes back to the field's first position.
void RefuseEdit(int field, const std::string& message);
// The range message of the form editor for a value and its limits.
std::string RangeMessage(const std::string& typed, const std::string& low, const std::string& high);
