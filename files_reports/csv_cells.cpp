// The CSV of channel records: the record cells it reads and writes, CSV text split into
// records, numbers, tones and powers as the columns write them, and the notices of an import.
#include "files_reports/csv_channels.h"
#include "files_reports/csv_internal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "files_reports/reports.h"
#include "model/channel_record.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/files.h"

namespace csv_channels {
namespace {

// A number of up to four whole digits and `places` decimals ("88.50" with 1 place gives 885);
// trailing zeros past the places are allowed; -1 when it is not a number of that form.
long FixedPointUnits(const std::string& text, size_t places) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  // An empty whole part is refused, so ".5" gives -1, while "88." passes and counts as 88. The
  // limit of four digits keeps std::stol in range.
  if (!AllDigits(whole) || whole.size() > 4 ||
      part.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  while (part.size() > places && part.back() == '0') part.pop_back();
  // A digit finer than the places is refused, not rounded: "88.55" with 1 place gives -1.
  if (part.size() > places) return -1;
  // Padding makes "100" with 1 place 100 * 10 + 0 = 1000. places must be at least 1, as std::stol
  // throws on an empty part.
  part.resize(places, '0');
  long scale = 1;
  for (size_t i = 0; i < places; ++i) scale *= 10;
  return std::stol(whole) * scale + std::stol(part);
}

}  // namespace

// The reference leads straight into the working image, so an assignment through it edits the
// record at once. Code that only tries a row has to save the bytes and put them back.
std::string& Cell(int address) {
  return ImageStore[address][WorkingImage];
}

bool IsListMarker(const std::string& byte) {
  return std::find(ListMarkers.begin(), ListMarkers.end(), byte) != ListMarkers.end();
}

bool HoldsChannel(const std::string& first) {
  return first != "FF" && !IsListMarker(first);
}

// The digit check must come before std::stol, which would read "1F" as 1 and throw on an empty
// text. "145" and "5000" give 1455000.
long RecordFrequency(int address, FrequencyKind which) {
  std::string mhz, fraction;
  ReadChannelFrequency(address, which, mhz, fraction);
  if (mhz.find_first_not_of("0123456789") != std::string::npos ||
      fraction.find_first_not_of("0123456789") != std::string::npos || mhz.empty() ||
      fraction.empty())
    return -1;
  return std::stol(mhz) * 10000 + std::stol(fraction);
}

// The sign is written apart because the division loses it below 1 MHz: -5000 / 10000 is 0, yet the
// text must be "-0.500000".
std::string MhzText(long units) {
  const long magnitude = units < 0 ? -units : units;
  char text[32];
  std::snprintf(text, sizeof text, "%s%ld.%04ld00", units < 0 ? "-" : "", magnitude / 10000,
                magnitude % 10000);
  return text;
}

// Leading zeros keep the widths fixed: 885000 is passed on as "088" and "5000". The -1 that stands
// for receive only must not come here; StoreFrequencies writes "11" bytes for it instead.
void WriteFrequency(int address, FrequencyKind which, long units) {
  char mhz[24], fraction[24];
  std::snprintf(mhz, sizeof mhz, "%03ld", units / 10000);
  std::snprintf(fraction, sizeof fraction, "%04ld", units % 10000);
  WriteChannelFrequency(address, which, mhz, fraction);
}

std::string TrimCell(const std::string& text) {
  return TrimOf(text, " \t\r\n");
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Takes upper case only, and unlike AllDigits it is true for an empty text, so callers check the
// length themselves.
bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// Each pass of the outer loop takes one comment line or one record. An empty line comes back as a
// record with a single empty cell, which the import skips as blank. badLine is set only on
// failure, and records then still holds what was read before.
bool ReadCsvRecords(const std::string& text, std::vector<CsvRecord>& records, int& badLine,
                    std::vector<CsvRecord>* comments) {
  records.clear();
  if (comments != nullptr) comments->clear();
  size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  int line = 1;
  // Gives the length of the line end at a position, 0 for none. CR LF counts as one end of length
  // 2, so line numbers do not run ahead.
  auto lineEnd = [&](size_t at) {
    if (text[at] == '\n') return 1;
    if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return 0;
  };
  while (i < text.size()) {
    size_t first = i;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
    // Tested only where a record begins, so a "#" after a line end inside a quoted cell stays
    // data.
    if (first < text.size() && text[first] == '#') {
      while (i < text.size() && lineEnd(i) == 0) ++i;
      if (comments != nullptr) comments->push_back({line, {text.substr(first, i - first)}});
      if (i < text.size()) i += static_cast<size_t>(lineEnd(i));
      ++line;
      continue;
    }
    CsvRecord record;
    record.Line = line;
    record.Cells.emplace_back();
    bool quoted = false, cellStarted = false;
    while (i < text.size()) {
      const char c = text[i];
      const int end = lineEnd(i);
      if (quoted) {
        // The doubled quote has to be tested before the closing one, or the cell would end at the
        // first quote of the pair.
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          record.Cells.back() += '"';
          i += 2;
        } else if (c == '"') {
          quoted = false;
          ++i;
        } else if (end != 0) {
          record.Cells.back() += '\n';
          i += static_cast<size_t>(end);
          // Counting line ends inside the cell keeps the numbers of later records true to the
          // file.
          ++line;
        } else {
          record.Cells.back() += c;
          ++i;
        }
        continue;
      }
      if (end != 0) {
        i += static_cast<size_t>(end);
        break;
      }
      if (c == ',') {
        record.Cells.emplace_back();
        cellStarted = false;
      } else if (c == '"' && !cellStarted) {
        // Blanks before the quote are already in the cell and stay there; text after the closing
        // quote is appended too, so "a"b reads as ab.
        quoted = true;
        cellStarted = true;
      } else {
        record.Cells.back() += c;
        if (c != ' ' && c != '\t') cellStarted = true;
      }
      ++i;
    }
    if (quoted) {
      badLine = record.Line;
      return false;
    }
    ++line;
    records.push_back(record);
  }
  return true;
}

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// "145.5" gives 145 * 10000 + 5000 = 1455000; "145.00625" is refused for its fifth decimal. units
// is left alone on failure.
bool ParseMhz(const std::string& text, long& units) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 4 || !AllDigits(whole) ||
      part.find_first_not_of("0123456789") != std::string::npos)
    return false;
  while (part.size() > 4 && part.back() == '0') part.pop_back();
  if (part.size() > 4) return false;
  part.resize(4, '0');
  units = std::stol(whole) * 10000 + std::stol(part);
  return true;
}

int ToneTenths(const std::string& text) {
  return static_cast<int>(FixedPointUnits(text, 1));
}

// Skips the two characters of the item number and reads up to the next blank: "52 150.0 NS" leaves
// "150.0", which gives 1500.
int QcTenths(int position) {
  const std::string item = QcCodeText(position);
  if (item.size() < 3) return -1;
  const std::string rest = TrimCell(item.substr(2));
  return ToneTenths(rest.substr(0, rest.find(' ')));
}

std::string ToneText(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Compares in tenths, not as text, so "67" finds the item written "67.0". Positions start at 1,
// which leaves 0 free for "none"; the lowest match wins.
int QcPositionOfTone(const std::string& text) {
  const int tenths = ToneTenths(TrimCell(text));
  if (tenths < 0) return 0;
  for (int t = 1; t <= HighestQcCode(Program.SystemType); ++t)
    if (QcTenths(t) == tenths) return t;
  return 0;
}

std::vector<std::string> SplitComment(const std::string& comment) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= comment.size()) {
    const size_t end = comment.find(';', start);
    const std::string item = TrimCell(comment.substr(start, end - start));
    if (!item.empty()) items.push_back(item);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

// False means the caller must refuse the row; a strict refusal records no notice. Otherwise
// notices with the same subject, change and reason share one entry that gathers their lines.
bool Tell(Notices* notices, int line, const std::string& subject, const std::string& change,
          const std::string& reason, std::string& why) {
  if (notices == nullptr) return true;
  if (notices->Strict) {
    why = subject + " would be " + change + (reason.empty() ? "" : ": " + reason) +
          " (refused by --strict)";
    return false;
  }
  for (NoticeKind& kind : notices->Kinds) {
    if (kind.Subject != subject || kind.Change != change || kind.Reason != reason) continue;
    // A kind is created with its first line, so back() is valid. The test stops a line being
    // listed twice when one row tells the same thing again.
    if (kind.Lines.back() != line) kind.Lines.push_back(line);
    return true;
  }
  notices->Kinds.push_back({subject, change, reason, {line}});
  return true;
}

// Joins only neighbours that rise by one: 2, 4, 6, 7, 8, 9 becomes "2, 4, 6-9".
std::string RangesText(const std::vector<int>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size();) {
    size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    text += (i ? ", " : "") + std::to_string(lines[i]);
    if (j > i) text += "-" + std::to_string(lines[j]);
    i = j + 1;
  }
  return text;
}

std::string LinesText(const std::vector<int>& lines) {
  return (lines.size() == 1 ? "line " : "lines ") + RangesText(lines);
}

// 50 gives "5.0W", 250 gives "25W", and 125 keeps its decimal as "12.5W".
std::string PowerText(int tenths) {
  char text[32];
  if (tenths < 100 || tenths % 10 != 0)
    std::snprintf(text, sizeof text, "%d.%dW", tenths / 10, tenths % 10);
  else
    std::snprintf(text, sizeof text, "%dW", tenths / 10);
  return text;
}

bool ReadPower(const std::string& cell, bool& low, std::string& heldAs) {
  low = false;
  heldAs.clear();
  std::string text = LowerCased(TrimCell(cell));
  if (text.empty() || text == "high") return true;
  if (text == "low") return low = true;
  // Trimmed again for the blank in "0.5 w". A lone "w" leaves nothing and is refused below.
  if (text.back() == 'w') text = TrimCell(text.substr(0, text.size() - 1));
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  if ((whole.empty() && part.empty()) || whole.size() > 6 ||
      whole.find_first_not_of("0123456789") != std::string::npos ||
      part.find_first_not_of("0123456789") != std::string::npos)
    return false;
  int lowTenths = 0, highTenths = 0;
  // Watts need the model's two levels to choose from; "Low", "High" and an empty cell are settled
  // above without them.
  if (!ModelPower(Program.ModelNumber, lowTenths, highTenths)) return false;
  // In ten-thousandths of a watt; digits beyond the fourth decimal do not change the choice.
  part.resize(4, '0');
  const long long given = (whole.empty() ? 0 : std::stoll(whole)) * 10000 + std::stoll(part);
  // Doubling avoids halving the sum. With levels of 1.0 W and 5.0 W the right side is 60000: 2.9 W
  // gives 58000 and is low, 3 W gives 60000 and is high.
  low = 2 * given < 1000LL * (lowTenths + highTenths);
  const int level = low ? lowTenths : highTenths;
  // One tenth of a watt is 1000 units here, so 2.9 W held as the 1.0 W level sets heldAs to
  // "1.0W".
  if (given != 1000LL * level) heldAs = PowerText(level);
  return true;
}

bool IsFlagWord(const std::string& lowerItem) {
  for (const FlagWord& f : CommentFlags)
    if (lowerItem == f.Word) return true;
  return false;
}

bool KnownCommentItem(const std::string& lowerItem) {
  // The blank that ends most prefixes keeps a note such as "listen only" from passing as a list.
  for (const char* prefix : {"pqc ", "digit ", "release ", "list ", "bex:", "code "})
    if (lowerItem.rfind(prefix, 0) == 0) return true;
  return lowerItem == "talkaround channel" || IsFlagWord(lowerItem);
}

// TakeChangedSettings compares just these items between a row and its export, so an edited flag or
// note does not count as a signalling change.
bool SignallingItem(const std::string& lowerItem) {
  for (const char* prefix : {"pqc ", "digit ", "release "})
    if (lowerItem.rfind(prefix, 0) == 0) return true;
  return lowerItem == "talkaround channel";
}

}  // namespace csv_channels
