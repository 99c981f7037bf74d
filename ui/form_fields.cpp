// Form definitions: loading form files, showing fields, checking and formatting their values,
// storing them in the packed data record, and the pop-up help box.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/image.h"
#include "model/numbers.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "ui/form_calc.h"
#include "ui/form_editor.h"
#include "ui/ui_state.h"

// Loads form files into two tables that share one field number, FieldDefs for the definitions and
// FormValues for the texts, then paints, checks and formats those texts. The caller sizes the
// tables first; LoadForm then fills them and gives the fields consecutive places in one packed
// record. That record is the string in FormValues.Value[0], and its length is kept in
// FieldDefs[0].Row, so entry 0 is not an ordinary field. FormatField turns a typed text into its
// display form and writes the binary or fixed-width form to the record. The help box stands apart:
// it keeps the screen cells it covers and puts them back when it is replaced or removed.
FormValuesType FormValues;
std::vector<FieldDef> FieldDefs;
FormStateType FormState;
EditActionCode EditAction = EditActionCode::StartAfresh;
ListOpenCode ListOpen = ListOpenCode::Closed;

namespace {
std::string ScratchField;  // what a field number below 0 names
}  // namespace

// Do not hold the returned reference across another call: a higher number can resize the table,
// and a negative number clears the one shared scratch text again.
std::string& FieldValue(int i) {
  if (i < 0) {
    ScratchField.clear();
    return ScratchField;
  }
  if (i >= static_cast<int>(FormValues.Value.size())) {
    FormValues.Value.resize(i + 1);
    FormValues.Help.resize(i + 1);
    FormValues.Formula.resize(i + 1);
  }
  return FormValues.Value[i];
}

std::string FieldValueTrimmed(int i) {
  const std::string& text = FieldValue(i);
  // For "  ab " the first non-blank is at 2 and the last at 3, so two characters are taken from 2.
  // An all-blank text must leave early, because there is no first position to cut from.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ShownFieldText(int i, const std::string& text) {
  std::string t = text;
  if (i >= 0 && i < static_cast<int>(FieldDefs.size()) && FieldDefs[i].FirstColumn >= 1) {
    const int width = FieldDefs[i].LastColumn - FieldDefs[i].FirstColumn + 1;
    if (width > 0 && static_cast<int>(t.size()) > width) t.resize(static_cast<size_t>(width));
  }
  return TrimRight(TrimLeft(t));
}

void SetFieldProtected(int i, int word) {
  // Unlike FieldValue this does not grow its table. Entry 0 is refused because it holds form-wide
  // data.
  if (i >= 1 && i < static_cast<int>(FieldDefs.size())) FieldDefs[i].Protected = word;
}

namespace {

constexpr size_t FormLineLength = 194;
constexpr int HelpWidth = 64;
// Help text beyond this many lines is dropped by SplitHelpText.
constexpr int HelpLines = 4;

// The help box on the screen and the screen area saved under it.
struct HelpBoxState {
  // The bounds are inclusive and cover the shadow as well as the frame. Saved holds the cells row
  // by row, in the order RestoreArea reads them back.
  bool Shown = false;
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  std::vector<Cell> Saved;
};
HelpBoxState HelpBox;

std::string FormFileName(const std::string& name) {
  // A dot anywhere in the name counts as an extension, so "Tone" becomes "Tone.Frm" while "Tone.X"
  // stays as it is.
  return name.find('.') == std::string::npos ? name + ".Frm" : name;
}

bool ReadForm(const std::string& name, std::string& bytes) {
  std::string path = SuppliedFilePath(FormFileName(name));
  return FileExists(path) && ReadWholeFile(path, bytes);
}

int16_t FieldCount(const std::string& bytes) {
  if (bytes.size() < 2) return 0;
  // The low byte comes first. The casts to unsigned keep a byte of 0x80 or more from spreading its
  // sign over the other byte. The word itself is signed, so callers must deal with a negative
  // count.
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[0]) |
                              (static_cast<uint8_t>(bytes[1]) << 8));
}

// One text line of a form section from `pos`: up to the line end (CR LF or LF), at most 194
// characters; a longer line leaves the rest for the next read. The end-of-file byte is dropped.
std::string ReadFormLine(const std::string& bytes, size_t& pos) {
  std::string line;
  while (pos < bytes.size() && line.size() < FormLineLength) {
    char c = bytes[pos];
    if (c == '\n') break;
    // A carriage return inside the text, not followed by a line feed, stays part of the line
    // unless it is the last byte of the data.
    if (c == '\r' && (pos + 1 >= bytes.size() || bytes[pos + 1] == '\n')) break;
    line.push_back(c);
    ++pos;
  }
  // The line end is skipped even when the loop stopped at the length limit, so a line of exactly
  // 194 characters does not produce an extra empty line after it.
  if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
  if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  if (pos >= bytes.size() && !line.empty() && line.back() == 26) line.pop_back();
  return line;
}

int FieldWidth(const FieldDef& def) {
  // Both columns belong to the field: 10 to 15 is a width of 6. Reversed columns give 0 rather
  // than a negative width.
  return std::max(0, def.LastColumn - def.FirstColumn + 1);
}

// Writes `bytes` into the data record at the field's position, never past its length or the
// record's end.
void StoreInRecord(const FieldDef& def, const std::string& bytes) {
  std::string& record = FormValues.Value[0];
  const size_t total = FieldDefs.empty() ? 0 : std::max<int>(FieldDefs[0].Row, 0);
  // The record is filled up with blanks to its full length before the first write; it is not
  // shortened if it is already longer.
  if (record.size() < total) record.resize(total, ' ');
  if (def.Position < 1) return;
  // Position counts from 1, so Position 5 with Length 2 fills record[4] and record[5]. Fewer bytes
  // than Length leave the rest of the field as it was, which is why text callers pad first.
  const size_t start = static_cast<size_t>(def.Position) - 1;
  const size_t count = std::min<size_t>(bytes.size(), std::max<int>(def.Length, 0));
  for (size_t k = 0; k < count && start + k < record.size(); ++k) record[start + k] = bytes[k];
}

template <typename T>
std::string LittleEndian(T value) {
  // The value is copied into a zeroed 64-bit word and taken out low byte first: the 16-bit -32767
  // is 0x8001 and becomes the bytes 01 80. The copy relies on a little-endian machine and on a T
  // of at most eight bytes.
  std::string bytes(sizeof(T), '\0');
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  for (size_t k = 0; k < sizeof(T); ++k) bytes[k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
  return bytes;
}

template <typename T>
T FromBits(uint64_t bits) {
  // Copies the bit pattern instead of converting the number, since the blank markers for Single
  // and Double are defined by their exact bits.
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

// Rounds half to even and keeps the result inside the integer type.
template <typename T>
T RoundToInteger(double x) {
  double r = std::nearbyint(x);
  // NaN has to be caught before the cast, because clamp does not remove it and converting it to an
  // integer is undefined. An ordinary value only needs the clamp: 40000 becomes 32767 in a 16-bit
  // field.
  if (std::isnan(r)) return 0;
  r = std::clamp(r, static_cast<double>(std::numeric_limits<T>::min()),
                 static_cast<double>(std::numeric_limits<T>::max()));
  return static_cast<T>(r);
}

// Characters of the value at the given 1-based positions (blanks past its end).
std::string Pick(const std::string& value, std::initializer_list<std::pair<int, int>> ranges) {
  std::string out;
  for (auto [from, to] : ranges)
    for (int p = from; p <= to; ++p)
      out.push_back(p <= static_cast<int>(value.size()) ? value[p - 1] : ' ');
  return out;
}

// Day-first date text <-> month-first: the first two parts trade places.
std::string SwapDayMonth(const std::string& text) {
  // "25-12-1990" becomes "12-25-1990", and a second call restores it, so FormatField uses it in
  // both directions. A text too short to hold both parts comes back unchanged.
  if (text.size() < 5) return text;
  return text.substr(3, 2) + text.substr(2, 1) + text.substr(0, 2) + text.substr(5);
}

std::string GroupThousands(const std::string& digits) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) {
    // A comma goes before a digit when the number of digits left is a multiple of three. For
    // 1234567 that is at k = 1 and k = 4, giving 1,234,567; k > 0 avoids a comma in front of 123.
    if (k > 0 && (n - k) % 3 == 0) out.push_back(',');
    out.push_back(digits[k]);
  }
  return out;
}

std::string RightJustify(const std::string& text, int width) {
  // A text that is too long is returned uncut; FormatNumber deals with the excess itself.
  if (static_cast<int>(text.size()) >= width) return text;
  return std::string(width - text.size(), ' ') + text;
}

void SaveArea(int top, int left, int bottom, int right, std::vector<Cell>& saved) {
  saved.clear();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) saved.push_back(GetCell(r, c));
}

void RestoreArea(int top, int left, int bottom, int right, const std::vector<Cell>& saved) {
  size_t k = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right && k < saved.size(); ++c) PutCell(r, c, saved[k++]);
}

// Splits a help text into lines of at most `width` characters: a carriage return ends a line,
// otherwise a line ends at the last blank within the width, or at the width.
std::vector<std::string> SplitHelpText(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (!rest.empty() && lines.size() < HelpLines) {
    size_t cr = rest.find('\r');
    // A line of exactly `width` characters still fits, since the carriage return after it is not
    // shown.
    if (cr != std::string::npos && cr <= width) {
      lines.push_back(rest.substr(0, cr));
      rest.erase(0, cr + 1);
      if (!rest.empty() && rest[0] == '\n') rest.erase(0, 1);
      continue;
    }
    if (rest.size() <= width) {
      lines.push_back(rest);
      break;
    }
    // The search includes the position just past the width, so a word that ends exactly at the
    // edge stays whole. A blank at position 0 is not used, as it would give an empty line.
    size_t blank = rest.rfind(' ', width);
    if (blank != std::string::npos && blank > 0) {
      lines.push_back(rest.substr(0, blank));
      rest.erase(0, blank + 1);
    } else {
      lines.push_back(rest.substr(0, width));
      rest.erase(0, width);
    }
  }
  return lines;
}

// Whether a decoded field record is one the editor can work with: a field type (not a header),
// starting on the screen, at least one column wide, with a length the data record can hold.
// Anything else is not a form (a text file, a damaged one) and would leave the editor nothing
// to stand on.
bool UsableField(const FieldDef& def) {
  const int type = static_cast<int>(def.Type);
  return type >= 1 && type <= 23 && def.Row >= 1 && def.Row <= MaxScreenRows &&
         def.FirstColumn >= 1 && def.FirstColumn <= ScreenColumns &&
         def.LastColumn >= def.FirstColumn && def.Length >= 0;
}

}  // namespace

int CountFormFields(const std::string& name) {
  std::string bytes;
  if (!ReadForm(name, bytes)) return 0;
  // Callers can size the tables from this: LoadForm at `start` needs indexes up to start + count.
  return std::max<int>(FieldCount(bytes), 0);
}

bool LoadForm(const std::string& name, int start) {
  std::string bytes;
  if (start < 0 || !ReadForm(name, bytes)) return false;
  const int n = FieldCount(bytes);
  const size_t recordBytes = (static_cast<size_t>(std::max(n, 0)) + 1) * FieldDefSize;
  // A short or damaged file, or one that does not fit the tables the caller sized, loads nothing.
  if (n < 0 || bytes.size() < recordBytes || static_cast<size_t>(start + n) >= FieldDefs.size() ||
      static_cast<size_t>(start + n) >= FormValues.Value.size() ||
      static_cast<size_t>(start + n) >= FormValues.Help.size() ||
      static_cast<size_t>(start + n) >= FormValues.Formula.size())
    return false;
  // Checked before anything is stored: a file that is no form leaves the tables as they were.
  std::vector<FieldDef> records;
  long total = 0;
  for (int k = 0; k <= n; ++k) {
    records.push_back(
        DecodeFieldDef(reinterpret_cast<const unsigned char*>(bytes.data()) + k * FieldDefSize));
    if (k == 0 ? records[0].Type != FieldType::Header : !UsableField(records[k])) return false;
    if (k > 0) total += records[k].Length;
  }
  // The positions in the data record are 16-bit.
  if (start > 0) total += FieldDefs[start - 1].Position + FieldDefs[start - 1].Length;
  if (total > 32767) return false;
  for (int k = 0; k <= n; ++k) FieldDefs[start + k] = records[k];
  size_t pos = recordBytes;
  while (pos < bytes.size()) {
    const char tag = bytes[pos++];
    for (int k = 1; k <= n && pos < bytes.size(); ++k) {
      std::string line = ReadFormLine(bytes, pos);
      if (tag == 'H') {
        FormValues.Help[start + k] = line;
      } else {
        FormValues.Formula[start + k] = line;
        if (!line.empty()) CompileFormula(line, FieldDefs);
      }
    }
  }
  if (n > 0) {
    int position = 1;
    if (start > 0) {
      const FieldDef& previous = FieldDefs[start - 1];
      position = previous.Position + previous.Length;
    }
    for (int k = 1; k <= n; ++k) {
      FieldDefs[start + k].Position = static_cast<int16_t>(position);
      position += FieldDefs[start + k].Length;
    }
    const FieldDef& last = FieldDefs[start + n];
    FieldDefs[0].Row = static_cast<int16_t>(last.Position + last.Length - 1);
  }
  return true;
}

void DisplayFields(int from, int to) {
  Video.CursorVisible = false;
  if (from < 1) from = 1;
  // A `to` of 0 means up to the field number held in entry 0's Position.
  if (to == 0 && !FieldDefs.empty()) to = FieldDefs[0].Position;
  const int last = std::min<int>(
      {to, static_cast<int>(FieldDefs.size()) - 1, static_cast<int>(FormValues.Value.size()) - 1});
  for (int i = from; i <= last; ++i) {
    const FieldDef& def = FieldDefs[i];
    if (def.Type == FieldType::Header) continue;  // the header of a chained form
    MoveCursor(def.Row, def.FirstColumn);
    const std::string& value = FormValues.Value[i];
    if (def.Type == FieldType::TextBox) {
      // The text box: its lines are separated by character 20, one screen row each.
      const int width = FieldWidth(def);
      // Rows past the bottom and columns past the right edge show nothing, so a damaged form
      // with a huge box costs no more than the screen.
      const int lastRow = std::min<int>(def.LastRowOrSubtype, Video.Rows);
      const int shownWidth = std::min(width, ScreenColumns - def.FirstColumn + 1);
      size_t begin = 0;
      for (int row = def.Row; row <= lastRow; ++row) {
        std::string line;
        // When no separator is left, begin moves to size + 1 and the remaining rows are painted
        // blank, which clears older text. A begin equal to the size still stands for an empty last
        // line after a final separator.
        if (begin <= value.size()) {
          size_t end = value.find('\x14', begin);
          if (end == std::string::npos) end = value.size();
          line = value.substr(begin, end - begin);
          begin = end + 1;
        }
        // Tested only after the line was taken from the text, so rows above the screen use up
        // their lines and the visible rows show the right ones.
        if (row < 1) continue;
        line.resize(width, ' ');
        for (int c = 0; c < shownWidth; ++c) {
          Cell cell = GetCell(row, def.FirstColumn + c);
          cell.Ch = static_cast<uint8_t>(line[c]);
          PutCell(row, def.FirstColumn + c, cell);
        }
      }
      continue;
    }
    // Straight into the screen, keeping the picture's attributes; a long value runs on.
    int row = def.Row, column = def.FirstColumn;
    // Only the value's own characters are written; cells after a shorter value keep what they
    // showed before.
    for (char ch : value) {
      if (column > ScreenColumns) {
        column = 1;
        ++row;
      }
      Cell cell = GetCell(row, column);
      cell.Ch = static_cast<uint8_t>(ch);
      PutCell(row, column, cell);
      ++column;
    }
  }
}

namespace {

// Whether a text is one to (the field's length) hex digits of a value within its limits.
bool HexNumberInLimits(const std::string& text, const FieldDef& def) {
  if (text.empty() || static_cast<int>(text.size()) > def.Length ||
      text.find_first_not_of("0123456789ABCDEF") != std::string::npos)
    return false;
  // Read digit by digit: a field longer than a machine word cannot overflow, it just
  // leaves its limits.
  double value = 0;
  for (char ch : text) {
    value = value * 16 + static_cast<double>(ch <= '9' ? ch - '0' : ch - 'A' + 10);
    if (value > def.Maximum) return false;
  }
  return value >= def.Minimum;
}

}  // namespace

bool FormatField(int index) {
  if (index < 1 || index >= static_cast<int>(FieldDefs.size()) ||
      index >= static_cast<int>(FormValues.Value.size()))
    return true;
  const FieldDef& def = FieldDefs[index];
  std::string& value = FormValues.Value[index];
  const FieldType type = EffectiveType(def);
  switch (type) {
    case FieldType::Integer:
    case FieldType::LongInteger:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Money: {
      if (Trim(value).empty()) {
        if (type == FieldType::Integer) StoreInRecord(def, LittleEndian<int16_t>(BlankInt16));
        if (type == FieldType::LongInteger) StoreInRecord(def, LittleEndian<int32_t>(BlankInt32));
        if (type == FieldType::Single)
          StoreInRecord(def, LittleEndian(FromBits<float>(BlankSingleBits)));
        if (type == FieldType::Double || type == FieldType::Money)
          StoreInRecord(def, LittleEndian(FromBits<double>(BlankDoubleBits)));
        return true;
      }
      int error = 0;
      const double x = ParseNumber(value, error);  // a refused number counts as 0
      if (x > def.Maximum || x < def.Minimum) return false;
      FormatNumber(x, def, value);
      if (type == FieldType::Integer) StoreInRecord(def, LittleEndian(RoundToInteger<int16_t>(x)));
      if (type == FieldType::LongInteger)
        StoreInRecord(def, LittleEndian(RoundToInteger<int32_t>(x)));
      if (type == FieldType::Single) StoreInRecord(def, LittleEndian(static_cast<float>(x)));
      if (type == FieldType::Double || type == FieldType::Money)
        StoreInRecord(def, LittleEndian(x));
      return true;
    }
    case FieldType::DateMonthFirst:
    case FieldType::DateDayFirst: {
      NormalizeDate(value);
      const std::string text = TrimRight(value);
      const int day = DateToDayNumber(type == FieldType::DateDayFirst ? SwapDayMonth(text) : text);
      if (day != -32767) {
        std::string back = DayNumberToDate(day);
        if (type == FieldType::DateDayFirst) back = SwapDayMonth(back);
        if (back != text) return false;
      }
      if (day < def.Minimum || day > def.Maximum) return false;
      StoreInRecord(def, LittleEndian(static_cast<int16_t>(day)));
      return true;
    }
    case FieldType::Telephone:
      StoreInRecord(def, Pick(value, {{2, 4}, {7, 9}, {11, 14}}));
      return true;
    case FieldType::IdNumber:
      StoreInRecord(def, Pick(value, {{1, 3}, {5, 6}, {8, 11}}));
      return true;
    case FieldType::PostalCode:
      StoreInRecord(def, Pick(value, {{1, 5}, {7, 10}}));
      return true;
    case FieldType::TextBox:
      return true;
    case FieldType::UpperText:
      value = LocaleUpperCased(value);
      if (HoldsHexNumber(def)) {
        // Shown as it is stamped: its digits filled with 0 in front to the field's length.
        const std::string digits = Trim(value);
        if (!HexNumberInLimits(digits, def)) return false;
        value = std::string(static_cast<size_t>(def.Length) - digits.size(), '0') + digits;
      }
      break;
    case FieldType::Capitalised:
      for (size_t k = 0; k < value.size(); ++k)
        if (k == 0 || value[k - 1] == ' ')
          value[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(value[k])));
      break;
    default:
      break;
  }
  std::string text = value;
  if (static_cast<int>(text.size()) < def.Length) text.resize(def.Length, ' ');
  StoreInRecord(def, text);
  return true;
}

void FormatNumber(double value, const FieldDef& def, std::string& text) {
  const int width = FieldWidth(def);
  const int decimals = def.Decimals;
  const FieldType type = EffectiveType(def);
  std::string result;
  bool fits = true;
  if (decimals < 0) {
    result = PlainNumberText(value);
    fits = static_cast<int>(result.size()) <= width;
  } else {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
    std::string digits = buffer;
    std::string fraction;
    size_t point = digits.find('.');
    if (point != std::string::npos) {
      fraction = digits.substr(point);
      digits.erase(point);
    }
    const bool negative =
        value < 0 && (digits + fraction).find_first_not_of("0.") != std::string::npos;
    auto build = [&](const std::string& whole) {
      std::string n = whole + fraction;
      if (type == FieldType::Money) n = "$" + n;  // the floating currency sign of a "$$" pattern
      if (negative) n = "-" + n;
      return n;
    };
    // Thousands are grouped when the grouped number fits the field; a number that fits only
    // without the commas (1000.0 in a six-wide tone field) is shown without them.
    std::string number = build(GroupThousands(digits));
    if (static_cast<int>(number.size()) > width) number = build(digits);
    fits = static_cast<int>(number.size()) <= width;
    result = number;
    if (type == FieldType::Money) {
      std::string currency(def.Currency.begin(), def.Currency.end());
      currency = Trim(currency.substr(0, currency.find('\0')));
      if (!currency.empty() && currency.find('$') == std::string::npos) {
        if (currency.size() > 1) currency = " " + currency;
        result.replace(result.find('$'), 1, currency);
      }
    }
  }
  if (!fits) {
    // Too wide for the field: a leading "%" marks the overflow, as printed numbers do.
    result = ("%" + result).substr(0, std::max(width, 1));
  }
  text = RightJustify(result, width);
  if (static_cast<int>(text.size()) > width) {
    // A currency text that made it longer: drop leading blanks first.
    size_t excess = text.size() - width;
    size_t blanks = text.find_first_not_of(' ');
    text.erase(0, std::min(excess, blanks));
  }
}

double ParseNumber(const std::string& text, int& error) {
  std::string kept;
  // Currency signs, commas and blanks are skipped, so "$1,234.50" reads as 1234.5. D is accepted
  // as an exponent letter: 1D3 is 1000. The zero byte is tested separately because strchr also
  // finds the end of its string.
  for (char c : text)
    if (std::strchr("+-.1234567890EeDd", c) != nullptr && c != '\0')
      kept.push_back(c == 'D' || c == 'd' ? 'E' : c);
  error = 0;
  if (kept.empty()) return 0;
  // strtod stops at the first character that does not fit, so "12-5" reads as 12 without an error.
  // Only an overflow sets the error.
  double value = std::strtod(kept.c_str(), nullptr);
  if (std::isinf(value)) {
    error = -1;
    return 0;
  }
  return value;
}

void NormalizeDate(std::string& text) {
  // Ensures that both separator positions, 2 and 5, exist before they are written.
  if (text.size() < 6) text.resize(6, ' ');
  auto part = [&](size_t at) {
    std::string two = text.substr(at, 2);
    std::string trimmed = Trim(two);
    // A single digit beside a blank gets a leading zero, whichever side the blank is on: "5 " and
    // " 5" both become "05".
    if (trimmed.size() == 1 && std::isdigit(static_cast<unsigned char>(trimmed[0])))
      text.replace(at, 2, "0" + trimmed);
  };
  part(0);
  part(3);
  text[2] = '-';
  text[5] = '-';
  const size_t length = text.size();
  std::string year = Trim(text.substr(6));
  // A short year gets "19" in front: "01-05-87  " becomes "01-05-1987". A bare "19" or "20" is
  // left alone; otherwise the "19" that a blank year receives would grow to "1919" at the next
  // formatting.
  if (year.size() < 4 && year != "19" && year != "20") {
    std::string rebuilt = text.substr(0, 6) + "19" + year;
    if (rebuilt.size() < length) rebuilt.resize(length, ' ');
    text = rebuilt;
  }
}

bool HelpBoxShown() {
  return HelpBox.Shown;
}

void ForgetHelpBox() {
  HelpBox = HelpBoxState{};
}

void ShowHelpBox(const std::string& text) {
  // The old box must go first, or its cells would be saved as the background of the new one.
  if (HelpBox.Shown) {
    RestoreArea(HelpBox.Top, HelpBox.Left, HelpBox.Bottom, HelpBox.Right, HelpBox.Saved);
    HelpBox = HelpBoxState{};
  }
  if (text.empty()) return;
  const bool monochrome = Ui.DisplayMode == 3 || Ui.MonitorType == 1 || Ui.MonitorType == 2;
  const uint8_t frame = monochrome ? 0x70 : 0x31;
  const uint8_t inside = monochrome ? 0x70 : 0x30;
  const size_t width = std::min<size_t>(HelpWidth, text.size());
  std::vector<std::string> lines = SplitHelpText(text, width);
  size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  const int boxWidth = static_cast<int>(longest) + 2;
  const int count = static_cast<int>(lines.size());
  // Centres the box on column 40: a longest line of 20 gives a width of 22, from column 29 to 50.
  const int left = 40 - boxWidth / 2;
  const int right = left + boxWidth - 1;
  int top = Video.CursorRow + 1;
  // A box that would reach the last row moves above the cursor. With 25 rows, the cursor on 22 and
  // two lines, top goes from 23 to 17, the frame ends at 20 and the shadow at 21, so the cursor
  // row stays visible.
  if (top + count + 1 >= Video.Rows) top -= count + 4;
  if (top < 1) top = 1;
  const int bottom = top + count + 1;
  HelpBox.Top = top;
  HelpBox.Left = left;
  // The saved area takes in the shadow, one row below and two columns to the right of the frame.
  HelpBox.Bottom = bottom + 1;
  HelpBox.Right = right + 2;
  // Has to run before anything is painted, since these cells are what the next call puts back.
  SaveArea(HelpBox.Top, HelpBox.Left, HelpBox.Bottom, HelpBox.Right, HelpBox.Saved);
  HelpBox.Shown = true;
  auto put = [](int row, int column, uint8_t ch, uint8_t attr) {
    PutCell(row, column, Cell{ch, attr});
  };
  put(top, left, 218, frame);
  put(top, right, 191, frame);
  put(bottom, left, 192, frame);
  put(bottom, right, 217, frame);
  for (int c = left + 1; c < right; ++c) {
    put(top, c, 196, frame);
    put(bottom, c, 196, frame);
  }
  for (int k = 0; k < count; ++k) {
    const int row = top + 1 + k;
    put(row, left, 179, frame);
    put(row, right, 179, frame);
    std::string line = lines[k];
    // Shorter lines are filled with blanks so that the whole inside of the box is covered.
    line.resize(longest, ' ');
    for (size_t c = 0; c < longest; ++c)
      put(row, left + 1 + static_cast<int>(c), static_cast<uint8_t>(line[c]), inside);
  }
  auto shade = [](int row, int column) {
    Cell cell = GetCell(row, column);
    // The shadow changes only the attribute, so the characters under it can still be read.
    cell.Attr = 0x08;
    PutCell(row, column, cell);
  };
  // The shadow starts one row below the top and, along the bottom, two columns in from the left,
  // which makes the box look raised.
  for (int row = top + 1; row <= bottom; ++row) {
    shade(row, right + 1);
    shade(row, right + 2);
  }
  for (int column = left + 2; column <= right + 2; ++column) shade(bottom + 1, column);
}
