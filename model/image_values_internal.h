// What the rooms of the value table share: one entry per value, with how it is read, stored and
// which bits of the image it holds, and the builders of the common kinds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/image_values.h"

namespace ImageValues {

// Bits of one image byte a value holds.
struct Bits {
  int Address;
  int Mask;
};

struct ValueEntry {
  ValueSpec Spec;
  // The text of record `index`; false when the value is not shown for it.
  std::function<bool(int index, std::string& text)> Read;
  // Stores a text already checked against its kind, range and list; "" or why refused.
  std::function<std::string(int index, const std::string& text)> Store;
  std::function<std::vector<Bits>(int index)> Covers;
  // Sets the value's range or list for one model (the band of its frequencies); may be empty.
  std::function<void(int model, ValueSpec& spec)> Limits;
  // Whether the model's screens offer the value at all; always when empty.
  std::function<bool(int model)> Offered;
};

struct SectionEntries {
  ValueSection Section;  // its Values are taken from the entries
  std::vector<ValueEntry> Entries;
  std::function<bool(int model)> Offered;  // whether the model has the screen; always when empty
};

const std::vector<SectionEntries>& EntriesOf(int family);
int ModelFamily(const ValueSection& section);
std::vector<SectionEntries> FirstFamilyEntries();
std::vector<SectionEntries> SecondFamilyEntries();
std::vector<SectionEntries> ThirdFamilyEntries();

// Byte helpers over the working image.
int ByteAt(int address);
void SetBits(int address, int mask, int value);
int FieldBits(int address, int mask);  // the masked bits shifted down
void SetFieldBits(int address, int mask, int value);
// A number with at most six decimals and no trailing zeros.
std::string NumberText(double value);
// A plain decimal number (sign, digits, one point), nothing else.
bool ParseDecimal(const std::string& text, double& value);

// The first address of record `index` of a section; 0 for a section of no records.
using RecordBase = int (*)(int index);
int NoRecord(int index);

// Builders. Addresses are offsets from the record's start (from 0 for no record).
ValueEntry FlagValue(const char* key, RecordBase base, int address, int mask, bool inverted);
// The masked bits as a whole number low..high.
ValueEntry BitsNumber(const char* key, RecordBase base, int address, int mask, const char* unit,
                      int low, int high);
// One or two bytes (high first) under a mask, shown as raw × scale in unit; stored as the
// value / scale rounded; a value that does not show back as given is refused.
ValueEntry ScaledNumber(const char* key, int address, int length, int mask, double scale,
                        const char* unit, double low, double high, double step);
// The masked bits as item[bits].
ValueEntry BitsChoice(const char* key, RecordBase base, int address, int mask,
                      std::vector<std::string> items);
// length bytes shown as their 2 × length hex digits.
ValueEntry HexBytes(const char* key, RecordBase base, int address, int length);
// length bytes of characters, blank-padded.
ValueEntry TextBytes(const char* key, int address, int length);

// A QCCodes item ("01  67.0") by its tone text ("67.0", "No tone"); the position of the first
// of positions 1..last whose tone text is `tone`, 0 when none is.
std::string QcTone(int position);
int QcPositionOfTone(const std::string& tone, int last);
// The items of a choice-list section, at most `most`.
std::vector<std::string> SectionTexts(const char* section, int most = 1000);
// A frequency in MHz from its screen texts: three digits of MHz and four of the fraction; false
// when either holds anything else.
bool MhzText(const std::string& mhz, const std::string& fraction, std::string& text);
// A frequency's 100 Hz units from a checked MHz text.
long long MhzUnits(const std::string& text);

}  // namespace ImageValues
