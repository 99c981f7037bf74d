/*
 * Builds the table of radio models once, on first use, and answers questions about a model by a
 * linear search through it. The row builders fill in what a family shares, With changes one member
 * of a finished row, and most accessors read a single member through Ask. Recognition runs the
 * other way, from synthesizer bytes to a band and from a recognition code to a model number. The
 * lookups share the one vector behind Rows(), which only the test hooks change, so a pointer or
 * iterator into it must not be kept across them.
 */
#include "model/model_table.h"

#include <algorithm>

namespace {

// The codes must agree with the other arguments, because FirstFamilyModel composes a code from
// band, adaptor, sub-type and system type: "2111" on model 8 is Band450, portable adaptor,
// sub-type 1, system type 1. ImageLength stays at its default of 256.
ModelRow FirstFamilyRow(int number, const char* name, int band, bool portable, int system,
                        std::vector<std::string> codes, int low, int high) {
  ModelRow r;
  r.Number = number;
  r.Name = name;
  r.Family = FirstFamily;
  r.Band = band;
  r.PortableAdaptor = portable;
  r.SystemType = system;
  r.IdentCodes = std::move(codes);
  r.LowPowerTenths = low;
  r.HighPowerTenths = high;
  // Every first-family radio but the sub-type D ones marks an unfinished write.
  r.MarksUnfinishedWrites = true;
  return r;
}

// The second family is programmed through the portable adaptor with no system type; its image
// is bytes 0..16.
ModelRow SecondFamilyRow(int number, const char* name, std::vector<std::string> codes,
                         ModelBitsRow bits, int low, int high) {
  ModelRow r;
  r.Number = number;
  r.Name = name;
  r.Family = SecondFamily;
  r.PortableAdaptor = true;
  r.IdentCodes = std::move(codes);
  r.ModelBits = bits;
  r.ImageLength = 17;
  r.LowPowerTenths = low;
  r.HighPowerTenths = high;
  return r;
}

// The third family: base stations through the portable adaptor, the short 128-byte image.
ModelRow ThirdFamilyRow(int number, const char* name, std::vector<std::string> codes,
                        int modelCode = -1, std::vector<SynthesizerRow> synthesizers = {}) {
  ModelRow r;
  r.Number = number;
  r.Name = name;
  r.Family = ThirdFamily;
  r.PortableAdaptor = true;
  r.IdentCodes = std::move(codes);
  // Model 29 passes neither a code nor settings, so it keeps -1 and an empty list.
  r.ThirdFamilyModelCode = modelCode;
  r.Synthesizers = std::move(synthesizers);
  r.ImageLength = 128;
  r.LowPowerTenths = 50;
  r.HighPowerTenths = 250;
  return r;
}

// One setting more on a row.
template <typename T>
ModelRow With(ModelRow row, T ModelRow::*member, T value) {
  // The row came in by value, so only this copy changes. T is deduced from the member and the
  // value alike, so both must have exactly the same type: FixedRasterStart is a long, hence the L
  // on 4625500L.
  row.*member = value;
  return row;
}

// The output powers are the class figures of the radios (rated power into 50 ohms), not a
// measurement of one set; the CSV writes them in its Power column and maps a power read back
// to the nearer of the two.
std::vector<ModelRow> BuiltInRows() {
  // A code may stand only once within a family, since ModelOfIdentCode takes the first row that
  // holds it.
  std::vector<ModelRow> rows = {
      FirstFamilyRow(1, "M10 150 MOB", Band150, false, 0, {"1000"}, 50, 250),
      FirstFamilyRow(2, "M10 450 MOB", Band450, false, 0, {"2000"}, 50, 250),
      FirstFamilyRow(3, "M20 150 MOB", Band150, false, 1, {"1001"}, 50, 250),
      FirstFamilyRow(4, "M20 450 MOB", Band450, false, 1, {"2001"}, 50, 250),
      FirstFamilyRow(5, "M21 150 MOB", Band150, false, 1, {"1011"}, 50, 250),
      FirstFamilyRow(6, "M21 450 MOB", Band450, false, 1, {"2011"}, 50, 250),
      FirstFamilyRow(7, "P20 150 PORT", Band150, true, 1, {"1111", "1101"}, 10, 50),
      FirstFamilyRow(8, "P20 450 PORT", Band450, true, 1, {"2111", "2101"}, 10, 40),
      FirstFamilyRow(9, "P30 150 PORT", Band150, true, 2, {"1112"}, 10, 50),
      FirstFamilyRow(10, "P30 450 PORT", Band450, true, 2, {"2112"}, 10, 40),
      FirstFamilyRow(11, "LMV 150 M30", Band150, false, 2, {"1002", "1012"}, 100, 400),
      FirstFamilyRow(12, "LMW 450 M30", Band450, false, 2, {"2002"}, 100, 400),
      FirstFamilyRow(13, "LMW 450 M31", Band450, false, 2, {"2012"}, 100, 400),
      With(FirstFamilyRow(14, "LMV 050 M20", Band50, false, 1, {"3011"}, 50, 250),
           &ModelRow::NarrowBand, true),
      With(FirstFamilyRow(15, "LMV 050 M30", Band50, false, 2, {"3012"}, 100, 400),
           &ModelRow::NarrowBand, true),
      With(FirstFamilyRow(16, "P30 050 PORT", Band50, true, 2, {"3112"}, 10, 50),
           &ModelRow::DividerCorrection, true),
      SecondFamilyRow(17, "GZ-2V STD", {"0010", "0000"}, {0, 1, 0, 0}, 10, 50),
      SecondFamilyRow(18, "GZ-2U STD", {"0110", "0100"}, {0, 0, 1, 0}, 10, 40),
      SecondFamilyRow(19, "GZ-2V PLUS", {"0011", "0001"}, {1, 1, 0, 0}, 10, 50),
      SecondFamilyRow(20, "GZ-2U PLUS", {"0111", "0101"}, {1, 0, 1, 0}, 10, 40),
      With(SecondFamilyRow(21, "GZ-2G 462", {"1100", "1110"}, {0, 0, 1, 1}, 5, 20),
           &ModelRow::FixedRasterStart, 4625500L),
      // "000" is an image written before the model bits: 22 unless its synthesizer bytes tell
      // another model (OldThirdFamilyMarks in models.cpp).
      ThirdFamilyRow(22, "HNW-1 BASE", {"000", "001"}, 1, {{0, 1, {0x06, 0xB0, 0x0A, 0x03}}}),
      With(FirstFamilyRow(23, "LMV 150 P3D", Band150, true, 2, {"11D2"}, 10, 50),
           &ModelRow::MarksUnfinishedWrites, false),
      With(FirstFamilyRow(24, "LMW 450 P3D", Band450, true, 2, {"21D2"}, 10, 40),
           &ModelRow::MarksUnfinishedWrites, false),
      ThirdFamilyRow(25, "HNW-2 BASE", {"100"}, 4, {{0, 1, {0x06, 0xB0, 0x09, 0x01}}}),
      ThirdFamilyRow(26, "HNW-3 BASE", {"010"}, 2, {{0, 1, {0x06, 0xB0, 0x09, 0x01}}}),
      With(ThirdFamilyRow(27, "HNW-4 BASE", {"011"}, 3,
                          {{1, 0, {0x08, 0x5C, 0x19, 0x01}}, {2, 1, {0x03, 0x58, 0x0A, 0x01}}}),
           &ModelRow::SynthesizerChoice, true),
      ThirdFamilyRow(28, "HNW-5 BASE", {"101"}, 5, {{0, 1, {0x06, 0xB0, 0x09, 0x01}}}),
      // No image is recognised as model 29: its radio is told by its answer.
      With(ThirdFamilyRow(29, "HNW-6 BASE", {}), &ModelRow::MatchedByAnswer, true),
  };
  return rows;
}

// Counted on a separately built table, so rows appended to the live one cannot change it.
const size_t BuiltInCount = BuiltInRows().size();

// The static is built on the first call, so the table is ready even for a caller that runs during
// static initialisation.
std::vector<ModelRow>& Rows() {
  static std::vector<ModelRow> rows = BuiltInRows();
  return rows;
}

// The synthesizer bytes 57, 58 and 60 each band's default images and radios hold.
struct BandMark {
  const char* Joined;
  int Band;
};
// Several marks may share a band: "085C19" and "03580A" both give Band150. The digits are compared
// exactly, so they stand in upper case.
constexpr BandMark BandMarks[] = {
    {"085C19", Band150}, {"03580A", Band150}, {"06B00A", Band450}, {"0E100A", Band450},
    {"F7A419", Band50},  {"FCA80A", Band50},  {"FCA88A", Band50},
};

}  // namespace

// This is the live vector, not a copy, so rows appended for a test show up through it.
const std::vector<ModelRow>& ModelTable() {
  return Rows();
}

// The first row with the number wins, so an appended row that reuses a built-in number is not
// found here. The pointer goes stale when the vector reallocates or its row is removed.
const ModelRow* FindModelRow(int model) {
  for (const ModelRow& r : Rows())
    if (r.Number == model) return &r;
  return nullptr;
}

bool IsKnownModel(int model) {
  return FindModelRow(model) != nullptr;
}

int LastModelNumber() {
  int last = 0;
  // Takes the maximum rather than the last row's number, as an appended row may carry a lower one.
  for (const ModelRow& r : Rows()) last = std::max(last, r.Number);
  return last;
}

namespace {
// Returns a copy of one member. An unknown model gives T{}, which is 0, false, an empty list or
// all-zero bits, and not the member's default in ModelRow.
template <typename T>
T Ask(int model, T ModelRow::*member) {
  const ModelRow* r = FindModelRow(model);
  return r ? r->*member : T{};
}
}  // namespace

bool IsFirstFamily(int model) {
  // An unknown model has family 0 here, which equals none of the three family constants.
  return Ask(model, &ModelRow::Family) == FirstFamily;
}
bool IsSecondFamily(int model) {
  return Ask(model, &ModelRow::Family) == SecondFamily;
}
bool IsThirdFamily(int model) {
  return Ask(model, &ModelRow::Family) == ThirdFamily;
}
bool IsShortThirdFamily(int model) {
  return IsThirdFamily(model) && Ask(model, &ModelRow::ImageLength) == 128;
}
bool UsesPortableAdaptor(int model) {
  return Ask(model, &ModelRow::PortableAdaptor);
}
int SystemTypeOf(int model) {
  // 0 is also a real system type (models 1 and 2), so it does not show that a model is unknown.
  return Ask(model, &ModelRow::SystemType);
}
bool IsNarrowBand(int model) {
  return Ask(model, &ModelRow::NarrowBand);
}
bool HasDividerCorrection(int model) {
  return Ask(model, &ModelRow::DividerCorrection);
}
bool MarksUnfinishedWrites(int model) {
  return Ask(model, &ModelRow::MarksUnfinishedWrites);
}
long FixedRasterStartOf(int model) {
  return Ask(model, &ModelRow::FixedRasterStart);
}
bool HasSynthesizerChoice(int model) {
  return Ask(model, &ModelRow::SynthesizerChoice);
}
bool IsMatchedByAnswer(int model) {
  return Ask(model, &ModelRow::MatchedByAnswer);
}
int ImageLengthOf(int model) {
  // An unknown model gives 0, not the default length of 256.
  return Ask(model, &ModelRow::ImageLength);
}
bool IsSubTypeDModel(int model) {
  const ModelRow* r = FindModelRow(model);
  if (!r || r->Family != FirstFamily) return false;
  // The sub-type is the third character of a first-family code, as in "11D2" of model 23; the size
  // test guards the index.
  for (const std::string& code : r->IdentCodes)
    if (code.size() > 2 && code[2] == 'D') return true;
  return false;
}
std::vector<SynthesizerRow> ThirdFamilySynthesizers(int model) {
  return Ask(model, &ModelRow::Synthesizers);
}
int ThirdFamilyModelCodeOf(int model) {
  // Looked up without Ask, whose fallback of 0 would differ from the -1 that stands for no code.
  const ModelRow* r = FindModelRow(model);
  return r ? r->ThirdFamilyModelCode : -1;
}
ModelBitsRow SecondFamilyModelBits(int model) {
  return Ask(model, &ModelRow::ModelBits);
}

// Expects six upper-case hex digits in the order of bytes 57, 58, 60: "06B00A" gives Band450.
int BandOfSynthesizerBytes(const std::string& joined) {
  for (const BandMark& m : BandMarks)
    if (joined == m.Joined) return m.Band;
  return NoBand;
}

int ModelOfIdentCode(int family, const std::string& code) {
  for (const ModelRow& r : Rows()) {
    // Codes are compared within one family only, as the first and second families both use four
    // characters.
    if (r.Family != family) continue;
    if (std::find(r.IdentCodes.begin(), r.IdentCodes.end(), code) != r.IdentCodes.end())
      return r.Number;
  }
  return 0;
}

void AppendModelRowForTest(const ModelRow& row) {
  // Growing the vector may move its rows, which invalidates pointers from FindModelRow.
  Rows().push_back(row);
}

void RemoveAppendedModelRows() {
  // Appended rows stand behind the built-in ones, so cutting back to the count drops just those;
  // with none appended nothing changes.
  Rows().resize(BuiltInCount);
}
