// What the rooms of the third family's editor share: the form's layout of the code groups,
// the code numbering and the helpers both the screen (third_family_editor.cpp) and the store
// of a change (third_family_store.cpp) use. Not for other code.
#pragma once

#include <string>
#include <vector>

#include "forms/hnw01_form.h"
#include "model/frequency.h"
#include "model/image_fields.h"

namespace third_family {

constexpr int HnwFields = hnw01_form::SynthesizerStep;  // the last field

// The three fields of squelch-code group g (1 to 4), one group after the other: its mode, its
// code and its listed flag.
constexpr int GroupStride = hnw01_form::Group2Mode - hnw01_form::Group1Mode;
static_assert(hnw01_form::Group4Listed == hnw01_form::Group1Listed + 3 * GroupStride &&
              hnw01_form::Group1Code == hnw01_form::Group1Mode + 1 &&
              hnw01_form::Group1Listed == hnw01_form::Group1Mode + 2);
constexpr int GroupModeField(int g) {
  return hnw01_form::Group1Mode + GroupStride * (g - 1);
}
constexpr int GroupCodeField(int g) {
  return hnw01_form::Group1Code + GroupStride * (g - 1);
}
constexpr int GroupListedField(int g) {
  return hnw01_form::Group1Listed + GroupStride * (g - 1);
}
// Whether a field is one of the groups' fields.
constexpr bool GroupField(int f) {
  return f >= hnw01_form::Group1Mode && f <= hnw01_form::Group4Listed;
}
constexpr int BitmapBytes = ThirdFamilyImage::EnabledCodes.Length;
constexpr int ToneCodes = 56;  // codes 1..56 are tones, 57..152 digital codes
constexpr int LastCode = 152;

// Image bytes: one byte held to 0..255; a 16-bit word (high byte first); bit `bit` (0 the
// lowest) of a byte.
void SetByte(int address, long long value);
int WordValue(int address);
void SetWord(int address, long long value);
bool Bit(int address, int bit);

// A number shown with `decimals` places, right-justified in `width` characters.
std::string Masked(double value, int width, int decimals);
// FractionShown (model/frequency.h): the fraction field's text of a stored frequency.
// The text of QCMODE position m.
std::string ModeItem(int m);
// The position of a text in a list section, 0 when it names none.
int ListPosition(const std::string& text, const char* list);
// A code field's text as the lists are searched.
std::string CodeKey(int i);
// The stored value of code c.
int CodeValue(int code);
// The six digits of the frequency stored from byte `first` on.
std::string StoredDigits(int first);
// The mode position of a mode field's text, 0 when it names none; whether mode m is a tone mode.
int ModeOf(int field);
bool ToneMode(int m);

// Fills the fields from the working image (no pick lists).
void DecodeHnwFields();
// Sets the pick lists to what the image can hold and show again.
void OfferStorableChoices();

}  // namespace third_family
