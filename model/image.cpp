/*
 * Keeps three image buffers of 256 cells, each cell holding a byte as two upper-case hex
 * characters, and converts cells to and from numbers, flags and dates. WorkingImage selects the
 * buffer ImageByte reaches, and nearly every accessor here goes through ImageByte. HexValue and
 * HexDigits do the conversions between text and numbers. Dates are held as day numbers in two
 * cells, high byte first. An empty cell reads as the value 0.
 */
#include "model/image.h"

#include <cstdint>

#include "model/image_fields.h"
#include "model/program_state.h"
#include "platform/clock_device.h"
#include "platform/services.h"

std::string ImageStore[256][3];

namespace {
// Stands in for a cell outside 0..255 so that a stray address never writes into the store.
std::string OutsideCell;
const char HexChars[] = "0123456789ABCDEF";

// Lower-case letters give -1: HexValue folds case before calling this, while CheckHex does not and
// rejects them.
int HexDigitValue(char c) {
  for (int d = 0; d < 16; ++d)
    if (HexChars[d] == c) return d;
  return -1;
}

// Days from 1 January of year 1 (proleptic Gregorian) to 1 January of `year`.
long long DaysBeforeYear(long long year) {
  long long y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

bool IsLeapYear(long long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Indexed by month 1 to 12, with entry 0 unused. The counts are for common years; users add the
// leap day from March on.
const int DaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

long long DayOrdinal(long long year, int month, int day) {
  long long days = DaysBeforeYear(year) + DaysBeforeMonth[month] + day;
  if (month > 2 && IsLeapYear(year)) ++days;
  return days;
}

// Day 0 is 12-31-1979, so 01-01-1980 is day 1.
const long long DayZeroOrdinal = DayOrdinal(1979, 12, 31);

std::string TwoDigits(int v) {
  std::string s;
  s += static_cast<char>('0' + (v / 10) % 10);
  s += static_cast<char>('0' + v % 10);
  return s;
}
}  // namespace

// Reads ImageStore directly, so a buffer can be checked without being the working one. A cell that
// was never filled makes the result false.
bool ImageRangeHoldsBytes(int buffer, int first, int last) {
  if (buffer < 0 || buffer > 2 || first < 0 || last > 255) return false;
  for (int a = first; a <= last; ++a) {
    const std::string& cell = ImageStore[a][buffer];
    if (cell.size() != 2) return false;
    for (char c : cell)
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

void ResetImageStore() {
  for (auto& cell : ImageStore)
    for (auto& buffer : cell) buffer.clear();
  for (int b = 0; b < 3; ++b) ImageStore[0][b] = "00";
  OutsideCell.clear();
}

std::string& ImageByte(int address) {
  if (address < 0 || address > 255) {
    // Cleared on each stray access, so text written to one stray address is not read back at
    // another.
    OutsideCell.clear();
    return OutsideCell;
  }
  return ImageStore[address][WorkingImage];
}

int ImageByteValue(int address) {
  // HexValue upper-cases its argument in place; the copy keeps a read from altering the cell.
  std::string text = ImageByte(address);
  return HexValue(text);
}

void SetImageByteValue(int address, long long value) {
  ImageByte(address) = HexDigits(value & 0xFF, 2);
}

// Characters that are not hex count as 0 but keep their place: "12G" gives 288. Eight digits with
// the top bit set come out negative, so "FFFFFFFF" is -1.
int HexValue(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  uint32_t sum = 0;  // wraps like a 32-bit register on texts longer than 8 digits
  for (char c : text) {
    int d = HexDigitValue(c);
    sum = sum * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
  }
  return static_cast<int32_t>(sum);
}

// Repairs as well as reports: "1G" becomes "10" with ok false, so the text can be used even after
// a failure.
void CheckHex(std::string& text, bool& ok) {
  if (text.empty()) {
    ok = false;
    return;
  }
  ok = true;
  for (char& c : text) {
    if (HexDigitValue(c) < 0) {
      ok = false;
      c = '0';
    }
  }
}

// The leftmost character is the highest bit: "41" gives "01000001". Flag positions count from 1 at
// that end, so position p is bits[p - 1].
std::string HexToBits(std::string text) {
  unsigned v = static_cast<unsigned>(HexValue(text)) & 0xFF;
  std::string bits(8, '0');
  for (int i = 0; i < 8; ++i)
    if (v & (0x80u >> i)) bits[i] = '1';
  return bits;
}

unsigned BitsValue(const std::string& bits) {
  if (bits.empty() || bits.size() > 16) return 0;
  unsigned v = 0;
  for (char c : bits) v = v * 2 + (c == '1' ? 1 : 0);
  return v;
}

// Keeps the lowest `width` digits; negative values come out in two's complement, so -1 in four
// digits is "FFFF".
std::string HexDigits(long long value, int width) {
  if (width < 1 || width > 8) return "";
  std::string out(width, '0');
  unsigned long long v = static_cast<unsigned long long>(value);
  for (int i = width - 1; i >= 0; --i) {
    out[i] = HexChars[v & 0xF];
    v >>= 4;
  }
  return out;
}

void GetFlagField(std::string& field, int address, int position, bool inverted) {
  std::string bits = HexToBits(ImageByte(address));
  // A position outside 1 to 8 counts as a clear bit, which reads "Y" when inverted.
  bool set = position >= 1 && position <= 8 && bits[position - 1] == '1';
  field = (set != inverted) ? "Y" : "N";
}

void SetFlagField(const std::string& field, int address, int position, bool inverted) {
  if (address < 0 || address > 255 || position < 1 || position > 8) return;
  std::string bits = HexToBits(ImageByte(address));
  bool yes = field == "Y";
  // Setting "Y" at position 4 of a "00" cell, not inverted, gives "10". Text other than "Y" counts
  // as no.
  bits[position - 1] = (yes != inverted) ? '1' : '0';
  ImageByte(address) = HexDigits(BitsValue(bits), 2);
}

// The caller's date text is replaced by the four hex digits stored: "01-01-1980" becomes "0001".
// An invalid date becomes "8000".
void StoreDateStamp(std::string& date, int address) {
  int n = DateToDayNumber(date);
  std::string t = HexDigits(n, 4);
  date = t;
  ImageByte(address) = t.substr(0, 2);
  ImageByte(address + 1) = t.substr(2, 2);
}

void ShowDateStamp(std::string& field, int address) {
  std::string digits = ImageByte(address) + ImageByte(address + 1);
  int n = HexValue(digits);
  // Negative day numbers, the invalid mark "8000" included, read back as 32768 or more and are
  // shown as day 0, 12-31-1979.
  if (n > 32567) n = 0;
  field = DayNumberToDate(n).substr(0, 10);
}

void StoreProgrammerId() {
  std::string id = Program.ProgrammerId;
  bool ok = false;
  // Characters that are not hex become 0 rather than stopping the store; a short id is then padded
  // in front, so "7B" is stored as "00" and "7B".
  CheckHex(id, ok);
  while (id.size() < 4) id = "0" + id;
  const int at = FirstFamilyImage::ProgrammerId.Address;
  ImageByte(at) = id.substr(0, 2);
  ImageByte(at + 1) = id.substr(2, 2);
}

// Takes month, day and year, the year in two digits (meaning 19xx) or four. Separators are
// optional: "010180" and "01-01-1980" both give 1.
int DateToDayNumber(const std::string& text) {
  constexpr int Invalid = -32768;
  size_t pos = 0;
  // Reads one digit; a single separator may stand before it and is passed over.
  auto digit = [&](int& d) {
    if (pos < text.size() && (text[pos] == '/' || text[pos] == '-' || text[pos] == '.')) ++pos;
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
    d = text[pos++] - '0';
    return true;
  };
  int m1, m2, d1, d2, y1, y2;
  if (!digit(m1) || !digit(m2) || !digit(d1) || !digit(d2) || !digit(y1) || !digit(y2))
    return Invalid;
  int month = m1 * 10 + m2, day = d1 * 10 + d2;
  int year = y1 * 10 + y2;
  int y3, y4;
  size_t afterTwo = pos;
  if (digit(y3)) {
    if (!digit(y4)) return Invalid;  // three year digits: the text runs out early
    year = year * 100 + y3 * 10 + y4;
    if (year < 1900 || year > 2065) return Invalid;
  } else {
    pos = afterTwo;
    year += 1900;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return Invalid;
  return static_cast<int>(DayOrdinal(year, month, day) - DayZeroOrdinal);
}

std::string DayNumberToDate(int n) {
  // The range runs from 12-31-1899 to 11-17-2065, which is why the year search below can start at
  // 1899.
  if (n < -29219 || n > 31368) return std::string(10, '%');
  long long ordinal = DayZeroOrdinal + n;
  long long year = 1899;
  while (DaysBeforeYear(year + 1) < ordinal) ++year;
  int dayOfYear = static_cast<int>(ordinal - DaysBeforeYear(year));
  int month = 12;
  // Walks back from December to the first month that starts before the day. Day 60 of 1980 is not
  // past the 60 days before March, so February takes it as the 29th.
  while (month > 1) {
    int before = DaysBeforeMonth[month] + ((month > 2 && IsLeapYear(year)) ? 1 : 0);
    if (dayOfYear > before) {
      dayOfYear -= before;
      break;
    }
    --month;
  }
  return TwoDigits(month) + "-" + TwoDigits(dayOfYear) + "-" +
         std::to_string(static_cast<int>(year));
}

std::string TodayText() {
  // These values remain when there is no clock, giving "01-01-1980".
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  if (Platform.Clock) Platform.Clock->Today(year, month, day, hour, minute, second);
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + std::to_string(year);
}
