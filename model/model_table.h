// The model table: one row per radio model, from which every question about a model is
// answered. The rows are C++ data the model module owns; a model of an existing family (same
// layout, another band) is one more row and a default file. Tests may append rows.
#pragma once

#include <string>
#include <vector>

// The families: each has its own image layout and editor.
constexpr int FirstFamily = 1;   // mobiles and portables, channel records 63..238
constexpr int SecondFamily = 2;  // single-screen two-frequency portables, bytes 0..16
constexpr int ThirdFamily = 3;   // single-screen base stations, bytes 0..127

// The bands of the first family's synthesizer (0 for a model of another family).
constexpr int NoBand = 0;
constexpr int Band150 = 1;  // 136..174 MHz
constexpr int Band450 = 2;  // 400..520 MHz
constexpr int Band50 = 3;   // low band, shown with the 150 MHz limits

// The second family's model bits: A byte 14 bit 4, B and C byte 15 bits 3 and 2, D byte 16
// bit 3.
struct ModelBitsRow {
  int A = 0, B = 0, C = 0, D = 0;
};

// One synthesizer setting of a third-family model: the choice of the synthesizer field it
// stands for (0 any), the grid bit (byte 116 bit 0) and the constants of bytes 6 to 9.
struct SynthesizerRow {
  int Choice = 0;
  int Grid = 0;
  int Bytes[4] = {0, 0, 0, 0};
};

struct ModelRow {
  int Number = 0;
  std::string Name;  // at most 13 characters, as the choice list's RadioModels names it
  // True when the choice list's RadioModels names the model (its item `Number`); the name
  // shown is then the list's. A model the list does not name is shown by Name.
  bool ListedInChoices = true;
  int Family = 0;
  int Band = NoBand;
  bool PortableAdaptor = false;  // programmed through the portable adaptor
  int SystemType = 0;            // 0..2
  // The recognition codes an image of this model gives (see IdentifyModel): first family
  // band digit, adaptor digit, sub-type digit of byte 4 ('0' for 0A, 'D' for 0B, '1' other),
  // system digit; second family the model-bit code; third family the bits 6..4 of byte 116.
  std::vector<std::string> IdentCodes;
  // True when no image is ever recognised as this model: a radio of it is matched by its
  // answer and its family's marks instead.
  bool MatchedByAnswer = false;
  ModelBitsRow ModelBits;  // second family only
  int ImageLength = 256;   // bytes of the image the radio holds and "all" writes
  int LowPowerTenths = 0;  // nominal output power, low and high setting, tenths of a watt
  int HighPowerTenths = 0;
  bool NarrowBand = false;         // first family: flags noise blanker / narrow band report
  bool DividerCorrection = false;  // first family: low-band divider correction of byte 56
  // First family: a write to the radio that did not finish leaves its marks in the image (bytes
  // 0x22 and 0x25 holding 81, 0xFE holding CB), and a read that finds them says so.
  bool MarksUnfinishedWrites = false;
  long FixedRasterStart = 0;       // second family UHF: table positions count 12.5 kHz from here
  bool SynthesizerChoice = false;  // third family: the synthesizer field may be chosen
  // Third family: the model code the editor writes into bits 6..4 of byte 116 (-1 none), and
  // the synthesizer settings it writes with it.
  int ThirdFamilyModelCode = -1;
  std::vector<SynthesizerRow> Synthesizers;
};

// The table, in model-number order.
const std::vector<ModelRow>& ModelTable();
// The row of a model, nullptr for a number that is no model.
const ModelRow* FindModelRow(int model);
// True for a model number the table holds.
bool IsKnownModel(int model);
// The highest model number of the table.
int LastModelNumber();

// Questions about one model; each is false / 0 for a number that is no model.
bool IsFirstFamily(int model);
bool IsSecondFamily(int model);
bool IsThirdFamily(int model);
// A third-family model whose image is the short one (128 bytes, channels 0..126).
bool IsShortThirdFamily(int model);
bool UsesPortableAdaptor(int model);
int SystemTypeOf(int model);
bool IsNarrowBand(int model);
bool HasDividerCorrection(int model);
// A model whose radio marks a write that did not finish (see ModelRow::MarksUnfinishedWrites).
bool MarksUnfinishedWrites(int model);
long FixedRasterStartOf(int model);
bool HasSynthesizerChoice(int model);
bool IsMatchedByAnswer(int model);
int ImageLengthOf(int model);
// A first-family model recognised by sub-type D (byte 4 holding 0B): the P3D radios.
bool IsSubTypeDModel(int model);
// The synthesizer settings of a third-family model (none for another).
std::vector<SynthesizerRow> ThirdFamilySynthesizers(int model);
// The third-family model code of a model, -1 when it has none.
int ThirdFamilyModelCodeOf(int model);
// The second family's model bits of a model (all 0 for another).
ModelBitsRow SecondFamilyModelBits(int model);

// The band a first-family image shows in its synthesizer bytes 57, 58 and 60 (their hex digits
// joined), NoBand when none.
int BandOfSynthesizerBytes(const std::string& joined);
// The model of `family` whose recognition code is `code`, 0 when none.
int ModelOfIdentCode(int family, const std::string& code);

// For tests: appends a row (a new model) and takes the appended rows away again.
void AppendModelRowForTest(const ModelRow& row);
void RemoveAppendedModelRows();
