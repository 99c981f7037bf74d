#include "model/models.h"

#include "model/choices.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_table.h"
#include "model/numbers.h"
#include "model/program_state.h"

namespace {
// Third-family images written before the model bits (bits 6..4 of byte 116 all 0): the
// synthesizer bytes 6..9 tell the model; any other such image is the family's first model.
struct OldImageMark {
  int Address;  // two bytes from here, joined
  const char* Joined;
  int Model;
};
constexpr OldImageMark OldThirdFamilyMarks[] = {
    {6, "085C", 27},
    {6, "0358", 27},
    {8, "0901", 25},
};
constexpr const char* OldThirdFamilyCode = "000";

std::string& Cell(int address, int buffer) {
  return ImageStore[address][buffer];
}

// Bit position p (1 = bit 7) of a byte of buffer b, as "0" or "1".
char BitOf(int address, int buffer, int position) {
  return HexToBits(Cell(address, buffer))[position - 1];
}

bool AllZero(int from, int to, int buffer) {
  std::string joined;
  for (int a = from; a <= to; ++a) joined += Cell(a, buffer);
  return joined == std::string(static_cast<size_t>(2 * (to - from + 1)), '0');
}
}  // namespace

int FamilyOf(int model) {
  const ModelRow* row = FindModelRow(model);
  return row ? row->Family : 0;
}

int BandOf(int model) {
  const ModelRow* row = FindModelRow(model);
  return row && row->Family == FirstFamily ? row->Band : NoBand;
}

void MapFamily() {
  Program.Family = FamilyOf(Program.ModelNumber);
}

void MapAdaptor() {
  // A number that is no model is taken as a portable radio's.
  const ModelRow* row = FindModelRow(Program.ModelNumber);
  Program.PortableAdaptor = row ? row->PortableAdaptor : true;
  MapSystemType();
}

void MapSystemType() {
  Program.SystemType = SystemTypeOf(Program.ModelNumber);
}

std::string ModelNameOf(int model) {
  const ModelRow* row = FindModelRow(model);
  if (!row) return "";  // the list may carry more entries (the detect item)
  if (!row->ListedInChoices) return row->Name.substr(0, 13);
  std::string section = "RadioModels";
  int index = 0, number = 0;
  bool found = false;
  FindSection(section, index, number, found);
  if (!found) return "";
  // The list ends at its end item; a model beyond it has no name.
  for (int i = index + 1, k = 1; i <= ChoiceCount; ++i, ++k) {
    const std::string& item = Choice(i);
    if (item == "x" || item == "Y") break;
    if (k == model) return item.substr(0, 13);
  }
  return "";
}

int ModelNamed(const std::string& name) {
  // The list lookup compares whole items, case ignored: the key goes in trimmed and in upper
  // case.
  std::string key = LocaleUpperCased(Trim(name));
  std::string section = "RadioModels";
  int prefix = 0;
  const int listed = FindInSection(key, section, prefix);
  if (listed != 0) return listed;
  for (const ModelRow& r : ModelTable())
    if (!r.ListedInChoices && LocaleUpperCased(Trim(r.Name)) == LocaleUpperCased(Trim(name)))
      return r.Number;
  return 0;
}

void SelectModel(int model, LinkSettings settings) {
  Program.ModelNumber = model;
  MapFamily();
  if (settings == LinkSettings::FromModel) MapAdaptor();
  NameModel(ModelNameOf(model));
}

void NameModel(const std::string& name) {
  Program.ModelName = name.substr(0, 13);
}

bool ModelPower(int model, int& lowTenths, int& highTenths) {
  const ModelRow* row = FindModelRow(model);
  if (!row) return false;
  lowTenths = row->LowPowerTenths;
  highTenths = row->HighPowerTenths;
  return true;
}

namespace {
bool FieldAllZero(const ImageField& f, int buffer) {
  return AllZero(f.Address, f.LastAddress(), buffer);
}

std::string Joined(const ImageField& f, int buffer) {
  std::string text;
  for (int a = f.Address; a <= f.LastAddress(); ++a) text += Cell(a, buffer);
  return text;
}

char FlagBit(const ImageField& f, int buffer) {
  return BitOf(f.Address, buffer, f.FlagPosition());
}

int SecondFamilyModel(int buffer) {
  namespace F = SecondFamilyImage;
  std::string code;
  code += FlagBit(F::ModelBitD, buffer);
  code += FlagBit(F::ModelBitC, buffer);
  code += Cell(F::Frequencies.Address, buffer) == "00" ? '0' : '1';
  code += FlagBit(F::ModelBitA, buffer);
  return ModelOfIdentCode(SecondFamily, code);
}

int ThirdFamilyModel(int buffer) {
  namespace F = ThirdFamilyImage;
  const std::string bits = HexToBits(Cell(F::ModelCode.Address, buffer)).substr(1, 3);
  if (bits == OldThirdFamilyCode) {
    for (const OldImageMark& m : OldThirdFamilyMarks)
      if (Cell(m.Address, buffer) + Cell(m.Address + 1, buffer) == m.Joined) return m.Model;
  }
  return ModelOfIdentCode(ThirdFamily, bits);
}

int FirstFamilyModel(int buffer) {
  namespace F = FirstFamilyImage;
  const int band =
      BandOfSynthesizerBytes(Joined(F::BandMarkHigh, buffer) + Joined(F::BandMarkLow, buffer));
  if (band == NoBand) return 0;
  std::string code(1, static_cast<char>('0' + band));
  code += Program.PortableAdaptor ? '1' : '0';
  // The sub-type always comes from the working image, whichever buffer is identified.
  const std::string& subType = ImageStore[F::SubType.Address][WorkingImage];
  code += subType == "0A" ? '0' : (subType == "0B" ? 'D' : '1');
  code += static_cast<char>('0' + (Program.SystemType % 10));
  return ModelOfIdentCode(FirstFamily, code);
}
}  // namespace

int IdentifyModel(int buffer, std::string& name) {
  if (buffer < 0 || buffer > 2) buffer = WorkingImage;
  int model = 0;
  if (FieldAllZero(SecondFamilyImage::FamilyMark, buffer))
    model = SecondFamilyModel(buffer);
  else if (FieldAllZero(ThirdFamilyImage::FamilyMark, buffer))
    model = ThirdFamilyModel(buffer);
  else
    model = FirstFamilyModel(buffer);
  if (!IsKnownModel(model) || model > Program.VersionNumber) model = 0;
  if (model > 0) name = ModelNameOf(model);
  return model;
}
