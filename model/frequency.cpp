#include "model/frequency.h"

#include <cstdio>

#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"

namespace {
constexpr long long StepUnits = 125;              // 12.5 kHz in units of 100 Hz
constexpr long long ReceiveOffsetUnits = 107000;  // 10.7 MHz in units of 100 Hz

bool DividerCorrection() {
  if (!HasDividerCorrection(Program.ModelNumber)) return false;
  return HexToBits(ImageByte(56))[7] == '1';
}

// Regroups the divide number N = x / 125: reading splits it by 64 and joins by 32, writing
// splits by 32 and joins by 64.
std::string Regroup(const std::string& digits, bool receive, long long splitBy, long long joinBy) {
  long long x = RoundHalfEven(NumericValue(digits));
  if (receive) x += ReceiveOffsetUnits;
  long long n = RoundHalfEven(static_cast<double>(x) / StepUnits);
  long long q = n / splitBy, r = n % splitBy;
  if (n < 0 && r != 0) {  // rounded down, remainder kept non-negative
    q -= 1;
    r += splitBy;
  }
  x = (joinBy * q + r) * StepUnits;
  if (receive) x -= ReceiveOffsetUnits;
  char buffer[32];
  if (x >= 0)
    std::snprintf(buffer, sizeof buffer, "%07lld", x);
  else
    std::snprintf(buffer, sizeof buffer, "%7lld", x);
  return buffer;
}

// Two characters for an image cell: missing characters and non-hex ones become "F", the
// no-digit mark, so a cell never holds text the radio cannot take.
std::string CellText(const std::string& text, size_t from) {
  std::string cell = from < text.size() ? text.substr(from, 2) : "";
  while (cell.size() < 2) cell += 'F';
  for (char& c : cell)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) c = 'F';
  return cell;
}
// Bytes 57, 58, 60 and 61 by [band - 1][5 kHz step ? 0 : 1]; a null pointer keeps the byte.
struct SynthRow {
  const char *B57, *B58, *B60, *B61;
};
constexpr SynthRow SynthRows[3][2] = {
    {{"08", "5C", "19", "01"}, {"03", "58", "0A", "01"}},
    {{nullptr, nullptr, "19", "01"}, {"06", "B0", "0A", "03"}},
    {{"F7", "A4", "19", "01"}, {"FC", "A8", "8A", "01"}},
};
}  // namespace

void ReadChannelFrequency(int recordAddress, FrequencyKind which, std::string& mhz,
                          std::string& fraction) {
  const bool receive = which == FrequencyKind::Receive;
  const int o = receive ? 0 : 3;
  std::string f = ImageByte(recordAddress + o) + ImageByte(recordAddress + o + 1) +
                  ImageByte(recordAddress + o + 2);
  const char sixth = f.size() >= 6 ? f[5] : '0';
  f += (Program.ChannelStepCode == 1 && sixth != '0' && sixth != '5') ? '5' : '0';
  if (DividerCorrection()) f = Regroup(f, receive, 64, 32);
  while (f.size() < 7) f += '0';
  mhz = f.substr(0, 3);
  fraction = f.substr(3, 4);
}

void WriteChannelFrequency(int recordAddress, FrequencyKind which, const std::string& mhz,
                           const std::string& fraction) {
  const bool receive = which == FrequencyKind::Receive;
  std::string f = mhz + fraction;
  if (DividerCorrection()) f = Regroup(f, receive, 32, 64);
  const int o = receive ? 0 : 3;
  for (int i = 0; i < 3; ++i) ImageByte(recordAddress + o + i) = CellText(f, 2 * i);
}

void WriteSynthSettings(int stepPosition, int model) {
  int band = BandOf(model);
  if (band == 0) band = 2;
  const bool fine = stepPosition == 1;
  std::string byte56 = ImageByte(56);
  int v = HexValue(byte56) & 0xFC;
  ImageByte(56) = HexDigits(v | (fine ? 0 : 1), 2);
  const SynthRow& row = SynthRows[band - 1][fine ? 0 : 1];
  if (row.B57) ImageByte(57) = row.B57;
  if (row.B58) ImageByte(58) = row.B58;
  ImageByte(59) = "00";
  ImageByte(60) = row.B60;
  ImageByte(61) = row.B61;
}

std::string StepText() {
  switch (HexValue(ImageByte(56)) & 3) {
    case 0:
      return "5.0";
    case 2:
      return "25.0";
    default:
      return "12.5";
  }
}

void ToneToCode(const std::string& tone, int address) {
  float f = static_cast<float>(NumericValue(tone));
  if (!(f >= 200.0f && f <= 3000.0f)) f = 457.9f;
  float quotient = 500000.0f / f;
  long long v = RoundHalfEven(quotient) & 0xFFFF;
  const std::string t = HexDigits(v, 4);
  ImageByte(address) = t.substr(0, 2);
  ImageByte(address + 1) = t.substr(2, 2);
}

std::string CodeToTone(int address) {
  std::string digits = ImageByte(address) + ImageByte(address + 1);
  const int v = HexValue(digits);
  if (v == 0 || v == 0xFFFF) return " 457.9";
  const float tone = 500000.0f / static_cast<float>(v);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%6.1f", static_cast<double>(tone));
  return buffer;
}

bool BandLimits(long& low, long& high) {
  switch (BandOf(Program.ModelNumber)) {
    case 1:
    case 3:
      low = 1360000;
      high = 1740000;
      return true;
    case 2:
      low = 4000000;
      high = 5200000;
      return true;
    default:
      return false;
  }
}

long RasterUnits() {
  const std::string step = StepText();
  if (step == "5.0") return 50;
  if (step == "25.0") return 250;
  return 125;
}

std::string RasterText() {
  const std::string step = StepText();
  return step == "5.0" ? "5 kHz" : step == "25.0" ? "25 kHz" : "12.5 kHz";
}

void NearestOnRaster(long units, long& below, long& above) {
  const long raster = RasterUnits();
  below = units - ((units % raster) + raster) % raster;
  above = below == units ? units : below + raster;
}

std::string FrequencyText(long units) {
  char text[32];
  std::snprintf(text, sizeof text, "%03ld.%04ld", units / 10000, units % 10000);
  return text;
}
