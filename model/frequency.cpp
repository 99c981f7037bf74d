/*
 * Converts channel frequencies, step settings and tones between display text and the hex text
 * cells of the image. Frequencies are handled as whole numbers of 100 Hz, so 151.6125 MHz is
 * 1516125. The first family stores six decimal digits and, for some radios, regroups them through
 * Regroup; the second stores a table position or a step count; the third stores six plain digits.
 * Each family's reader rebuilds what its writer left out, so a change to one side has to be
 * matched in the other.
 */
#include "model/frequency.h"

#include <cstdio>

#include "model/choices.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"

namespace {
constexpr long long StepUnits = 125;              // 12.5 kHz in units of 100 Hz
constexpr long long ReceiveOffsetUnits = 107000;  // 10.7 MHz in units of 100 Hz

// The model is tested first, so the flag bit has no effect on models without the correction.
bool DividerCorrection() {
  if (!HasDividerCorrection(Program.ModelNumber)) return false;
  const ImageField& f = FirstFamilyImage::DividerCorrection;
  return HexToBits(ImageByte(f.Address))[f.FlagPosition() - 1] == '1';
}

// Regroups the divide number N = x / 125: reading splits it by 64 and joins by 32, writing
// splits by 32 and joins by 64.
std::string Regroup(const std::string& digits, bool receive, long long splitBy, long long joinBy) {
  // Writing a transmit 1516125: N = 12129, split by 32 into 379 and 1, joined by 64 to 24257,
  // giving 3032125. Reading splits 24257 by 64 into the same 379 and 1 and returns 1516125.
  // Receive values go through the same steps with 10.7 MHz added before and taken off after.
  long long x = RoundHalfEven(NumericValue(digits));
  if (receive) x += ReceiveOffsetUnits;
  long long n = RoundHalfEven(static_cast<double>(x) / StepUnits);
  long long q = n / splitBy, r = n % splitBy;
  // C++ division rounds toward zero: -1 split by 32 gives 0 and -1, which becomes -1 and 31 here.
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
  // Text that ends before `from` gives "FF"; the test also avoids substr throwing on a start past
  // the end.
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
  // With step code 1, "151612" gets a 5 (151.6125) and "151625" a 0 (151.6250). This has to
  // precede Regroup, which needs the full seven digits.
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
  // Regrouping uses all seven digits, so it comes before the loop below drops the last one.
  if (DividerCorrection()) f = Regroup(f, receive, 32, 64);
  const int o = receive ? 0 : 3;
  for (int i = 0; i < 3; ++i) ImageByte(recordAddress + o + i) = CellText(f, 2 * i);
}

void WriteSynthSettings(int stepPosition, int model) {
  int band = BandOf(model);
  // A model without a band uses the band 2 row; band - 1 would otherwise index before the table.
  if (band == 0) band = 2;
  const bool fine = stepPosition == 1;
  namespace F = FirstFamilyImage;
  const int step = F::ChannelStep.Address;
  std::string byte56 = ImageByte(step);
  // Clears just the step bits, so the other bits of the byte survive the write.
  int v = HexValue(byte56) & ~F::ChannelStep.Mask & 0xFF;
  ImageByte(step) = HexDigits(v | (fine ? 0 : 1), 2);
  const SynthRow& row = SynthRows[band - 1][fine ? 0 : 1];
  const int synth = F::Synthesizer.Address;
  if (row.B57) ImageByte(synth) = row.B57;
  if (row.B58) ImageByte(synth + 1) = row.B58;
  ImageByte(synth + 2) = "00";
  ImageByte(synth + 3) = row.B60;
  ImageByte(synth + 4) = row.B61;
}

std::string StepText() {
  const ImageField& f = FirstFamilyImage::ChannelStep;
  switch (HexValue(ImageByte(f.Address)) & f.Mask) {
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
  // Written as a negated range test so that a NaN also falls back to 457.9.
  if (!(f >= 200.0f && f <= 3000.0f)) f = 457.9f;
  float quotient = 500000.0f / f;
  // 1000 Hz gives 500, stored as "01" and "F4". The accepted range yields codes 167 to 2500, so
  // neither 0 nor FFFF, which CodeToTone treats as no tone, is ever stored.
  long long v = RoundHalfEven(quotient) & 0xFFFF;
  const std::string t = HexDigits(v, 4);
  ImageByte(address) = t.substr(0, 2);
  ImageByte(address + 1) = t.substr(2, 2);
}

std::string CodeToTone(int address) {
  std::string digits = ImageByte(address) + ImageByte(address + 1);
  const int v = HexValue(digits);
  // The test for 0 also keeps the division below from dividing by zero.
  if (v == 0 || v == 0xFFFF) return " 457.9";
  const float tone = 500000.0f / static_cast<float>(v);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%6.1f", static_cast<double>(tone));
  return buffer;
}

// On false, low and high are left untouched, so callers have to test the result before using them.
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
  // Adding raster and taking the remainder again keeps it non-negative for negative units. With
  // raster 125, 1516130 leaves 5, giving 1516125 below and 1516250 above.
  below = units - ((units % raster) + raster) % raster;
  above = below == units ? units : below + raster;
}

std::string FrequencyText(long units) {
  char text[32];
  std::snprintf(text, sizeof text, "%03ld.%04ld", units / 10000, units % 10000);
  return text;
}

bool SecondFamilyUhf() {
  return (ImageByteValue(SecondFamilyImage::UhfBand.Address) & SecondFamilyImage::UhfBand.Mask) !=
         0;
}

int SecondFamilyTablePosition(long long units, bool uhf) {
  // The table is searched for the exact decimal text, so 4500000 matches only an item reading
  // "4500000". Key and section are local variables because FindInSection modifies both.
  std::string key = std::to_string(units);
  std::string section = uhf ? "UHFTable" : "VHFTable";
  int prefix = 0;
  return FindInSection(key, section, prefix);
}

std::string SecondFamilyFrequencyDigits(int i) {
  const std::string c = ImageByte(SecondFamilyImage::Frequencies.At(i)) +
                        ImageByte(SecondFamilyImage::Frequencies.At(i) + 1);
  const bool uhf = SecondFamilyUhf();
  auto digitValue = [](char ch) {
    std::string digit(1, ch);
    bool ok = false;
    CheckHex(digit, ok);
    return ok ? HexValue(digit) : 0;
  };
  // A high byte of "00" marks a table position, whose two digits are read as decimal to match the
  // "%04d" used when storing: "0012" is position 12, not 18.
  if (c.size() == 4 && c.compare(0, 2, "00") == 0) {
    const int n = 10 * digitValue(c[2]) + digitValue(c[3]);
    const long fixedStart = FixedRasterStartOf(Program.ModelNumber);
    if (fixedStart != 0) {
      // Positions count from 1, so position 1 is the raster start itself.
      const long long x = static_cast<long long>(n - 1) * 125 + fixedStart;
      char text[48];
      std::snprintf(text, sizeof text, "%3lld.%04lld", x / 10000, x % 10000);
      return text;
    }
    return SectionItem(uhf ? "UHFTABLE" : "VHFTABLE", n);
  }
  std::string digits = c;
  const long long count = HexValue(digits);
  // In UHF "8CA0" is 36000 steps of 125, or 4500000; in VHF "7670" is 30320 steps of 50, or
  // 1516000.
  std::string text = std::to_string(count * (uhf ? 125 : 50));
  if (text.size() < 7) text.insert(0, 7 - text.size(), '0');
  return text;
}

void StoreSecondFamilyFrequency(int i, long long x) {
  const bool uhf = SecondFamilyUhf();
  int position = 0;
  const long fixedStart = FixedRasterStartOf(Program.ModelNumber);
  if (uhf && fixedStart != 0) {
    // The inverse of the reading formula: a frequency 250 units above the start gives position 3.
    // Results outside 1 to 15 leave position at 0 and are stored as a count.
    const long long n = RoundHalfEven(static_cast<double>(x - fixedStart) / 125.0 + 1.0);
    if (n >= 1 && n <= 15) position = static_cast<int>(n);
  } else {
    position = SecondFamilyTablePosition(x, uhf);
  }
  std::string digits;
  if (position > 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", position);
    digits = text;
  } else {
    long long count = RoundHalfEven(static_cast<double>(x) / (uhf ? 125.0 : 50.0));
    if (count < 0) count = 0;
    digits = HexDigits(count & 0xFFFF, 4);
  }
  ImageByte(SecondFamilyImage::Frequencies.At(i)) = digits.substr(0, 2);
  ImageByte(SecondFamilyImage::Frequencies.At(i) + 1) = digits.substr(2, 2);
}

// Takes the three stored fraction digits. Fine: "612" gives "6125", "625" gives "6250", and "613",
// whose ending is not listed, gives "0000". Coarse: the value is rounded down to a multiple of 50,
// so "617" gives "6150".
std::string FractionShown(const std::string& d, bool fine) {
  std::string fraction;
  if (fine) {
    // The 100 Hz digit follows from the two digits above it.
    const std::string last = d.substr(1, 2);
    if (last == "00" || last == "25" || last == "50" || last == "75")
      fraction = d + "0";
    else if (last == "12" || last == "37" || last == "62" || last == "87")
      fraction = d + "5";
    else
      fraction = "0000";
  } else {
    const long long value = static_cast<long long>(NumericValue(d + "0"));
    fraction = std::to_string(value / 50 * 50);
  }
  // std::to_string drops leading zeros: "012" on the coarse grid yields "100" and needs padding to
  // "0100".
  if (fraction.size() < 4) fraction.insert(0, 4 - fraction.size(), '0');
  return fraction;
}

void ReadThirdFamilyFrequency(int first, std::string& mhz, std::string& fraction) {
  const std::string digits = ImageByte(first) + ImageByte(first + 1) + ImageByte(first + 2);
  const ImageField& fine = ThirdFamilyImage::FineStep;
  mhz = digits.substr(0, 3);
  fraction = FractionShown(digits.substr(3, 3), (ImageByteValue(fine.Address) & fine.Mask) != 0);
}

// "151" and "6125" are stored as "15", "16", "12"; the fourth fraction digit is dropped and
// FractionShown supplies it on reading. Nothing is validated here, and an mhz shorter than two
// characters or an empty fraction makes substr throw.
void WriteThirdFamilyFrequency(int first, const std::string& mhz, const std::string& fraction) {
  ImageByte(first) = mhz.substr(0, 2);
  ImageByte(first + 1) = mhz.substr(2, 1) + fraction.substr(0, 1);
  ImageByte(first + 2) = fraction.substr(1, 2);
}
