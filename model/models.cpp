#include "model/models.h"

#include "model/choices.h"
#include "model/image.h"
#include "model/program_state.h"

namespace {
struct CodeEntry {
  const char* Code;
  int Model;
};

// Family 1: band, adaptor ("1" portable), sub-type from working-image byte 4, system type.
const CodeEntry FamilyOneCodes[] = {
    {"1000", 1},  {"2000", 2},  {"1001", 3},  {"2001", 4},  {"1011", 5},  {"2011", 6},
    {"1111", 7},  {"1101", 7},  {"2111", 8},  {"2101", 8},  {"1112", 9},  {"2112", 10},
    {"1002", 11}, {"1012", 11}, {"2002", 12}, {"2012", 13}, {"3011", 14}, {"3012", 15},
    {"3112", 16}, {"11D2", 23}, {"21D2", 24},
};

const CodeEntry FamilyTwoCodes[] = {
    {"0010", 17}, {"0000", 17}, {"0110", 18}, {"0100", 18}, {"0011", 19},
    {"0001", 19}, {"0111", 20}, {"0101", 20}, {"1100", 21}, {"1110", 21},
};

// Nominal output power of each model, low and high setting, in tenths of a watt, by model
// number. These are the class figures of the radios (rated power into 50 ohms), not a
// measurement of one set; the CSV writes them in its Power column and maps a power read back
// to the nearer of the two.
struct PowerEntry {
  int Model;
  int LowTenths;
  int HighTenths;
};
const PowerEntry ModelPowers[] = {
    {1, 50, 250},    // M10 150 MOB
    {2, 50, 250},    // M10 450 MOB
    {3, 50, 250},    // M20 150 MOB
    {4, 50, 250},    // M20 450 MOB
    {5, 50, 250},    // M21 150 MOB
    {6, 50, 250},    // M21 450 MOB
    {7, 10, 50},     // P20 150 PORT
    {8, 10, 40},     // P20 450 PORT
    {9, 10, 50},     // P30 150 PORT
    {10, 10, 40},    // P30 450 PORT
    {11, 100, 400},  // LMV 150 M30
    {12, 100, 400},  // LMW 450 M30
    {13, 100, 400},  // LMW 450 M31
    {14, 50, 250},   // LMV 050 M20
    {15, 100, 400},  // LMV 050 M30
    {16, 10, 50},    // P30 050 PORT
    {17, 10, 50},    // GZ-2V STD
    {18, 10, 40},    // GZ-2U STD
    {19, 10, 50},    // GZ-2V PLUS
    {20, 10, 40},    // GZ-2U PLUS
    {21, 5, 20},     // GZ-2G 462
    {22, 50, 250},   // HNW-1 BASE
    {23, 10, 50},    // LMV 150 P3D
    {24, 10, 40},    // LMW 450 P3D
    {25, 50, 250},   // HNW-2 BASE
    {26, 50, 250},   // HNW-3 BASE
    {27, 50, 250},   // HNW-4 BASE
    {28, 50, 250},   // HNW-5 BASE
    {29, 50, 250},   // HNW-6 BASE
};

int LookUp(const CodeEntry* table, size_t count, const std::string& code) {
  for (size_t i = 0; i < count; ++i)
    if (code == table[i].Code) return table[i].Model;
  return 0;
}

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
  return joined == std::string(20, '0');
}
}  // namespace

int FamilyOf(int model) {
  if ((model >= 1 && model <= 16) || model == 23 || model == 24) return 1;
  if (model >= 17 && model <= 21) return 2;
  if (model == 22 || (model >= 25 && model <= 29)) return 3;
  return 0;
}

int BandOf(int model) {
  switch (model) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 11:
    case 23:
      return 1;
    case 2:
    case 4:
    case 6:
    case 8:
    case 10:
    case 12:
    case 13:
    case 24:
      return 2;
    case 14:
    case 15:
    case 16:
      return 3;
    default:
      return 0;
  }
}

void MapFamily() {
  Program.Family = FamilyOf(Program.ModelNumber);
}

void MapAdaptor() {
  int m = Program.ModelNumber;
  Program.PortableAdaptor = !((m >= 1 && m <= 6) || (m >= 11 && m <= 15));
  MapSystemType();
}

void MapSystemType() {
  int m = Program.ModelNumber;
  if ((m >= 3 && m <= 8) || m == 14)
    Program.SystemType = 1;
  else if ((m >= 9 && m <= 13) || m == 15 || m == 16 || m == 23 || m == 24)
    Program.SystemType = 2;
  else
    Program.SystemType = 0;
}

std::string ModelNameOf(int model) {
  if (model < 1 || model > 29) return "";  // the list may carry more entries (the detect item)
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
  for (const PowerEntry& p : ModelPowers) {
    if (p.Model != model) continue;
    lowTenths = p.LowTenths;
    highTenths = p.HighTenths;
    return true;
  }
  return false;
}

int IdentifyModel(int buffer, std::string& name) {
  if (buffer < 0 || buffer > 2) buffer = WorkingImage;
  int model = 0;
  if (AllZero(18, 27, buffer)) {
    std::string code;
    code += BitOf(16, buffer, 5);
    code += BitOf(15, buffer, 6);
    code += Cell(4, buffer) == "00" ? '0' : '1';
    code += BitOf(14, buffer, 4);
    model = LookUp(FamilyTwoCodes, std::size(FamilyTwoCodes), code);
  } else if (AllZero(130, 139, buffer)) {
    std::string bits = HexToBits(Cell(116, buffer)).substr(1, 3);
    if (bits == "000") {
      const std::string b67 = Cell(6, buffer) + Cell(7, buffer);
      const std::string b89 = Cell(8, buffer) + Cell(9, buffer);
      if (b67 == "085C" || b67 == "0358")
        model = 27;
      else if (b89 == "0901")
        model = 25;
      else
        model = 22;
    } else if (bits == "001") {
      model = 22;
    } else if (bits == "010") {
      model = 26;
    } else if (bits == "011") {
      model = 27;
    } else if (bits == "100") {
      model = 25;
    } else if (bits == "101") {
      model = 28;
    } else {
      model = 99;  // above every supported model: not recognised
    }
  } else {
    const std::string band = Cell(57, buffer) + Cell(58, buffer) + Cell(60, buffer);
    char c1 = '0';
    if (band == "085C19" || band == "03580A")
      c1 = '1';
    else if (band == "06B00A" || band == "0E100A")
      c1 = '2';
    else if (band == "F7A419" || band == "FCA80A" || band == "FCA88A")
      c1 = '3';
    if (c1 == '0') return 0;
    std::string code(1, c1);
    code += Program.PortableAdaptor ? '1' : '0';
    // The sub-type always comes from the working image, whichever buffer is identified.
    const std::string& subType = ImageStore[4][WorkingImage];
    code += subType == "0A" ? '0' : (subType == "0B" ? 'D' : '1');
    code += static_cast<char>('0' + (Program.SystemType % 10));
    model = LookUp(FamilyOneCodes, std::size(FamilyOneCodes), code);
  }
  if (model > 29 || model > Program.VersionNumber) model = 0;
  if (model > 0) name = ModelNameOf(model);
  return model;
}
