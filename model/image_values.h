// The values of a radio's configuration as a text document shows them: for every model, the
// sections of its screens in screen order, and in each the values by key (snake_case), with
// their kind, unit, range or list, and how each is read from and stored into the working image.
//
// A value is read as text in the units the editors show (MHz, seconds, milliseconds, Y/N, list
// items by their text) and stored back from such text. Reading gives false where the bytes hold
// a pattern the text cannot give back exactly (digits that are no frequency, a code of no
// list): the document then carries those bytes raw under their address. What no value holds
// (odd bits and bytes, calibration) is always carried raw; RawBytesOf gives the bytes a
// document must carry raw for the working image to come back byte for byte.
//
// Every function works on the working image with the model selected (SelectModel) and its
// settings refreshed, as the editors do.
#pragma once

#include <string>
#include <vector>

enum class ValueKind {
  Number,     // a decimal number in Unit, Low..High, a multiple of Step
  Flag,       // "Y" or "N"
  Choice,     // one of Items, by its text
  Frequency,  // MHz with up to four decimals, Low..High MHz; Items: words also taken ("none")
  Code,       // a tone in Hz or a code's text, one of Items when Items is not empty
  Text,       // at most Length characters of printable ASCII
  Hex,  // at most Length hex digits, exactly Length when ExactLength (upper case when written)
};

struct ValueSpec {
  std::string Key;
  ValueKind Kind = ValueKind::Number;
  std::string Unit;  // "s", "ms", "Hz", "MHz", "%", "" for none
  double Low = 0, High = 0, Step = 1;
  std::vector<std::string> Items;
  int Length = 0;
  bool ExactLength = false;  // a Hex value of exactly Length digits
  // The record kinds ("channel", "list") whose records show the value; empty for every record
  // (and for a section of no records).
  std::vector<std::string> RecordKinds;
};

// A section is a mapping of values (Count 0) or a sequence of Count items, item i being
// record i (the channels), each a mapping that names its record by IndexKey.
struct ValueSection {
  std::string Key;     // "parameters", "channels", ...
  std::string Screen;  // the screen it comes from, for the document's comment
  int Family = 0;      // the family whose image it describes
  int Count = 0;
  std::string IndexKey;  // "channel" for the channels
  std::vector<ValueSpec> Values;
};

// The sections of a document of `model`, in the order of the screens; empty for a number that
// is no model. Choice items come from the choice list, which must be loaded.
const std::vector<ValueSection>& ValueSectionsOf(int model);

// Why a section (key empty) or a value of the model's family is not in the model's document:
// its screens do not offer it. "" when the model offers it or the family has no such key.
std::string NotOfferedReason(int model, const std::string& section, const std::string& key);

// The value `key` of a section (item `index` of a sequence, else 0) of the working image.
// False, with text empty, when the value is not shown for this record (a list record's
// frequency) or its bytes hold what the text cannot give back exactly.
bool ReadImageValue(const ValueSection& section, int index, const ValueSpec& value,
                    std::string& text);
// Stores text as the value: "" when stored, else why it was refused (the range or the list),
// the image then unchanged. A stored value reads back as the value given.
std::string StoreImageValue(const ValueSection& section, int index, const ValueSpec& value,
                            const std::string& text);

// A run of image bytes carried raw: the first address and the bytes' values.
struct RawBytes {
  int Address = 0;
  std::vector<int> Bytes;
};
// The bytes of the working image (0..255) that hold a bit no exactly shown value holds, as runs
// of consecutive addresses in address order.
std::vector<RawBytes> RawBytesOf(int model);
