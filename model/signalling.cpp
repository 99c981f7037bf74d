#include "model/signalling.h"

#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/numbers.h"

namespace {
constexpr int PqcLabelPosition = 63;  // the PQCS item of code 443

int FirstMatch(const std::string& code, const char* sectionName) {
  std::string key = code;
  std::string section = sectionName;
  int n = 3;
  return FindInSection(key, section, n);
}

// The QCCodes position held in two stored digits; 0 or a code the radio does not take gives 1.
int QcFromDigits(const std::string& digits, int systemType) {
  int t = RoundedValue(digits);
  if (t <= 0 || t > HighestQcCode(systemType)) t = 1;
  return t;
}

// The first two characters of a QC field go into the byte; a field that no QCCodes item
// matches by its first three characters becomes item 1 first.
std::string QcByteFromField(std::string& field) {
  // Two digits alone are a code the record held that the list does not offer: kept as they are.
  const std::string trimmed = TrimRight(field);
  if (trimmed.size() == 2 && trimmed.find_first_not_of("0123456789") == std::string::npos &&
      FirstMatch(field.substr(0, 3), "QCCodes") == 0)
    return trimmed;
  if (FirstMatch(field.substr(0, 3), "QCCodes") == 0) field = QcCodeText(1);
  std::string cell = field.substr(0, 2);
  while (cell.size() < 2) cell += 'F';
  return cell;
}

std::string CharOrF(const std::string& text, size_t i) {
  return i < text.size() ? std::string(1, text[i]) : std::string("F");
}
}  // namespace

int CodeLength(const std::string& digits) {
  int p = 0;
  while (p < 6 && p < static_cast<int>(digits.size()) && digits[p] != 'F') ++p;
  return p;
}

int HighestQcCode(int systemType) {
  return systemType == 2 ? 53 : 38;
}

SignallingCodes DecodeSignalling(const std::string& digits, int systemType) {
  std::string s = digits;
  while (s.size() < 8) s += 'F';
  const int p = CodeLength(s);
  SignallingCodes c;
  const std::string d12 = s.substr(0, 2), d123 = s.substr(0, 3);
  switch (p) {
    case 2:
      c.Mode = 2;
      c.Qc1 = QcFromDigits(d12, systemType);
      break;
    case 3:
      if (s[2] == '9') {
        c.Mode = 3;
        c.Qc1 = QcFromDigits(d12, systemType);
      } else {
        c.Mode = 4;
        c.Dpls = d123;
      }
      break;
    case 4: {
      switch (s[3]) {
        case '1':
          c.Mode = 6;
          break;
        case '2':
          c.Mode = 7;
          break;
        case '3':
          c.Mode = 5;
          break;
        case '9':
          c.Mode = 8;
          break;
        default:
          c.Mode = 1;
          break;
      }
      if (c.Mode != 1) c.Dpls = d123;
      break;
    }
    case 5:
    case 6:
      if (s[4] == '8') {
        c.Mode = 12;
        c.Qc1 = QcFromDigits(d12, systemType);
        c.Qc2 = QcFromDigits(s.substr(2, 2), systemType);
      } else {
        if (p == 5) {
          c.Mode = 9;
          c.Qc1 = QcFromDigits(d12, systemType);
        }
        if (s[5] == '9') {
          c.Mode = 10;
          c.Qc1 = QcFromDigits(d12, systemType);
        }
        if (d12 == "00" || d12 == "44") {
          c.Mode = 11;
          c.QcFieldSkipped = true;
        }
        c.Pqc = s.substr(2, 3);
      }
      break;
    default:
      c.Mode = 1;
      break;
  }
  return c;
}

SignallingWrite EncodeSignalling(int mode, SignallingFields& fields, int systemType,
                                 std::array<std::string, 3>& bytes) {
  if (mode == 0) mode = 1;
  if (mode < 0 || mode > 12) return SignallingWrite::UnknownMode;
  switch (mode) {
    case 1:
      break;
    case 2:
    case 3:
      bytes[0] = QcByteFromField(fields.Field9);
      if (mode == 3) bytes[1] = "9F";
      break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: {
      // A field that no DPLS item matches by its first three characters (a tone left there
      // when the mode was changed) becomes the first item, the one the channel shows for such
      // a code, so the record never holds blanks or a tone's digits as a digital code.
      if (DplsPosition(fields.Field9.substr(0, 3)) == 0) fields.Field9 = SectionItem("DPLS", 1);
      bytes[0] = CharOrF(fields.Field9, 0) + CharOrF(fields.Field9, 1);
      const char second[] = {'F', 'F', 'F', 'F', 'F', '3', '1', '2', '9'};
      bytes[1] = CharOrF(fields.Field9, 2) + std::string(1, second[mode]);
      break;
    }
    case 9:
    case 10:
    case 11: {
      bytes[0] = QcByteFromField(fields.Field9);
      std::string k = TrimLeft(fields.Field11).substr(0, 3);
      if (k.size() < 3 || FirstMatch(k, "PQCS") == 0) k = "111";
      bytes[1] = k.substr(0, 2);
      bytes[2] = k.substr(2, 1) + (mode == 10 ? "9" : "F");
      if (mode == 11)
        bytes[0] = "44";
      else if (bytes[0] == "44")
        bytes[0] = "01";  // QC code 44 would read back as a paging-only code
      break;
    }
    case 12:
      if (systemType == 0) return SignallingWrite::Refused;
      bytes[0] = QcByteFromField(fields.Field9);
      bytes[1] = QcByteFromField(fields.Field10);
      bytes[2] = "8F";
      break;
  }
  return SignallingWrite::Written;
}

SignallingCodes ReadSignallingCodes(int recordAddress, int systemType) {
  std::string digits;
  for (int i = 6; i <= 9; ++i) digits += ImageByte(recordAddress + i);
  return DecodeSignalling(digits, systemType);
}

SignallingWrite WriteSignallingCodes(int recordAddress, int mode, SignallingFields& fields,
                                     int systemType) {
  std::array<std::string, 3> bytes{"FF", "FF", "FF"};
  SignallingWrite result = EncodeSignalling(mode, fields, systemType, bytes);
  if (result != SignallingWrite::Written) return result;
  for (int i = 0; i < 3; ++i) ImageByte(recordAddress + 6 + i) = bytes[i];
  return result;
}

std::string QcCodeText(int position) {
  return SectionItem("QCCodes", position);
}

int DplsPosition(const std::string& code) {
  return FirstMatch(code, "DPLS");
}

int PqcPosition(const std::string& code) {
  return FirstMatch(code, "PQCS");
}

std::string DplsCodeText(const std::string& code) {
  int position = DplsPosition(code);
  return SectionItem("DPLS", position == 0 ? 1 : position);
}

std::string PqcCodeText(const std::string& code) {
  int position = PqcPosition(code);
  if (position == 0) position = 1;
  if (position == PqcLabelPosition)
    return "443 --- " + CodeToTone(FirstFamilyImage::AlertTones.At(0)) + " " +
           CodeToTone(FirstFamilyImage::AlertTones.At(1));
  return SectionItem("PQCS", position);
}
