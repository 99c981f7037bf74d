// CSV export and import of first-family channel records.
#include "files_reports/csv_channels.h"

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

const char* const CsvChannelColumns =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

namespace {

constexpr long SplitDistance = 150000;  // 15 MHz in 100 Hz units: farther apart is "split"

// The flags of record byte 10 that have no column of their own, with their bit positions and
// whether "Y" is stored as 0. Scan (position 4, inverted) is Skip, low power (2, inverted) is
// Power.
struct FlagWord {
  const char* Word;
  int Position;
  bool Inverted;
};
constexpr std::array<FlagWord, 6> CommentFlags = {{{"busy lockout", 5, true},
                                                   {"time-out timer off", 7, true},
                                                   {"compander", 3, false},
                                                   {"monitor", 6, false},
                                                   {"priority", 1, true},
                                                   {"talkaround enabled", 8, false}}};
constexpr int ScanPosition = 4;
constexpr int LowPowerPosition = 2;
constexpr std::array<const char*, 6> ListMarkers = {"81", "82", "83", "86", "87", "88"};

// The start of the comment line that carries a list record: "# bex channel 5: list 82 ...".
constexpr const char* ListLinePrefix = "# bex channel ";

std::string& Cell(int address) {
  return ImageStore[address][WorkingImage];
}

bool IsListMarker(const std::string& byte) {
  return std::find(ListMarkers.begin(), ListMarkers.end(), byte) != ListMarkers.end();
}

// Whether a record whose first byte is `first` holds a channel (neither empty nor a list).
bool HoldsChannel(const std::string& first) {
  return first != "FF" && !IsListMarker(first);
}

// A frequency of a record in 100 Hz units; -1 when the bytes are not digits.
long RecordFrequency(int address, FrequencyKind which) {
  std::string mhz, fraction;
  ReadChannelFrequency(address, which, mhz, fraction);
  if (mhz.find_first_not_of("0123456789") != std::string::npos ||
      fraction.find_first_not_of("0123456789") != std::string::npos || mhz.empty() ||
      fraction.empty())
    return -1;
  return std::stol(mhz) * 10000 + std::stol(fraction);
}

// A frequency in 100 Hz units as MHz with six decimals; a negative one (a transmit frequency
// below zero that Duplex and Offset give) with its sign before the whole megahertz.
std::string MhzText(long units) {
  const long magnitude = units < 0 ? -units : units;
  char text[32];
  std::snprintf(text, sizeof text, "%s%ld.%04ld00", units < 0 ? "-" : "", magnitude / 10000,
                magnitude % 10000);
  return text;
}

void WriteFrequency(int address, FrequencyKind which, long units) {
  char mhz[24], fraction[24];
  std::snprintf(mhz, sizeof mhz, "%03ld", units / 10000);
  std::snprintf(fraction, sizeof fraction, "%04ld", units % 10000);
  WriteChannelFrequency(address, which, mhz, fraction);
}

// A cell without the blanks, tabs and line ends around it.
std::string TrimCell(const std::string& text) {
  return TrimOf(text, " \t\r\n");
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// One record of a CSV text: its cells and the line it begins on.
struct CsvRecord {
  int Line = 0;
  std::vector<std::string> Cells;
};

// Splits a CSV text into records. Lines end in LF, CR LF or CR. A cell that begins with a quote
// runs to the closing quote and may hold commas, doubled quotes and line ends (kept as LF); a
// quote inside an unquoted cell is an ordinary character. A line whose first character other
// than blanks is "#" is a comment and is passed over whole, whatever it holds. A UTF-8 byte
// order mark at the start is dropped. The comment lines go to *comments, each as one cell
// without its line end. False, with the line, when a quoted cell is not closed.
bool ReadCsvRecords(const std::string& text, std::vector<CsvRecord>& records, int& badLine,
                    std::vector<CsvRecord>* comments = nullptr) {
  records.clear();
  if (comments != nullptr) comments->clear();
  size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  int line = 1;
  auto lineEnd = [&](size_t at) {
    if (text[at] == '\n') return 1;
    if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return 0;
  };
  while (i < text.size()) {
    size_t first = i;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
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
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          record.Cells.back() += '"';
          i += 2;
        } else if (c == '"') {
          quoted = false;
          ++i;
        } else if (end != 0) {
          record.Cells.back() += '\n';
          i += static_cast<size_t>(end);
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

// A cell as written: quoted when it holds a comma or a quote.
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// "145.500000" in 100 Hz units; false when it is not a number or finer than 100 Hz.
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

// A number of up to four whole digits and `places` decimals ("88.50" with 1 place gives 885);
// trailing zeros past the places are allowed; -1 when it is not a number of that form.
long FixedPointUnits(const std::string& text, size_t places) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (!AllDigits(whole) || whole.size() > 4 ||
      part.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  while (part.size() > places && part.back() == '0') part.pop_back();
  if (part.size() > places) return -1;
  part.resize(places, '0');
  long scale = 1;
  for (size_t i = 0; i < places; ++i) scale *= 10;
  return std::stol(whole) * scale + std::stol(part);
}

// A tone in tenths of a hertz from "88.5", "88.50" or "100"; -1 when it is not one.
int ToneTenths(const std::string& text) {
  return static_cast<int>(FixedPointUnits(text, 1));
}

// The tone of QCCodes item t ("09  88.5", "52 150.0 NS") in tenths; -1 for "No tone".
int QcTenths(int position) {
  const std::string item = QcCodeText(position);
  if (item.size() < 3) return -1;
  const std::string rest = TrimCell(item.substr(2));
  return ToneTenths(rest.substr(0, rest.find(' ')));
}

std::string ToneText(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The QCCodes position of a tone among the codes the radio takes; 0 when it has none.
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

// The cells of one row by column name, in any case; a column the header lacks reads as its
// default.
struct Row {
  const std::map<std::string, size_t>* Columns = nullptr;  // by the name in lower case
  std::vector<std::string> Cells;
  bool Has(const std::string& name) const { return Columns->count(LowerCased(name)) != 0; }
  std::string Get(const std::string& name) const {
    const auto it = Columns->find(LowerCased(name));
    if (it == Columns->end() || it->second >= Cells.size()) return "";
    return TrimCell(Cells[it->second]);
  }
};

// What an import drops or changes, one kind ("Name ignored", "Mode NFM taken as FM") with the
// lines it happened on. Strict, the first such value refuses its line instead.
struct NoticeKind {
  std::string Subject;
  std::string Change;
  std::string Reason;
  std::vector<int> Lines;
};
struct Notices {
  bool Strict = false;
  std::vector<NoticeKind> Kinds;
};

// Tells that a value of `line` is dropped or changed. False when strict, with why saying so.
// Without a notice list (the export's own check of its rows) nothing is told.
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
    if (kind.Lines.back() != line) kind.Lines.push_back(line);
    return true;
  }
  notices->Kinds.push_back({subject, change, reason, {line}});
  return true;
}

// "line 7", "lines 2-14", "lines 2, 4, 6-9".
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

// A power in tenths of a watt as the Power column writes it: "1.0W", "5.0W" below 10 W, whole
// watts ("25W") from there on.
std::string PowerText(int tenths) {
  char text[32];
  if (tenths < 100 || tenths % 10 != 0)
    std::snprintf(text, sizeof text, "%d.%dW", tenths / 10, tenths % 10);
  else
    std::snprintf(text, sizeof text, "%dW", tenths / 10);
  return text;
}

// The power setting a Power cell asks for: "Low" or "High" in any case, or a power in watts
// with or without "W" ("5.0W", "0.5 w", "25"), which takes the nearer of the model's two levels
// (high when it lies just between). An empty cell is high power. False when the text is none of
// these. heldAs is the level's power when the watts given are not exactly it, else empty.
bool ReadPower(const std::string& cell, bool& low, std::string& heldAs) {
  low = false;
  heldAs.clear();
  std::string text = LowerCased(TrimCell(cell));
  if (text.empty() || text == "high") return true;
  if (text == "low") return low = true;
  if (text.back() == 'w') text = TrimCell(text.substr(0, text.size() - 1));
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  if ((whole.empty() && part.empty()) || whole.size() > 6 ||
      whole.find_first_not_of("0123456789") != std::string::npos ||
      part.find_first_not_of("0123456789") != std::string::npos)
    return false;
  int lowTenths = 0, highTenths = 0;
  if (!ModelPower(Program.ModelNumber, lowTenths, highTenths)) return false;
  // In ten-thousandths of a watt; digits beyond the fourth decimal do not change the choice.
  part.resize(4, '0');
  const long long given = (whole.empty() ? 0 : std::stoll(whole)) * 10000 + std::stoll(part);
  low = 2 * given < 1000LL * (lowTenths + highTenths);
  const int level = low ? lowTenths : highTenths;
  if (given != 1000LL * level) heldAs = PowerText(level);
  return true;
}

const std::map<std::string, size_t>& ExportColumns();
void RowCells(int channel, std::vector<std::string>& cells);
std::vector<std::string> PlainRowCells(int channel);

// What Comment says about a record.
struct CommentValues {
  std::string Pqc, Kept, ListMarker;
  std::vector<std::string> Members;
  bool Listed = false, TalkaroundType = false, OwnNotes = false, ChannelWords = false, Code = false;
  int Digit = 0, Release = 1;
  std::map<std::string, bool> Flags;
};

bool IsFlagWord(const std::string& lowerItem) {
  for (const FlagWord& f : CommentFlags)
    if (lowerItem == f.Word) return true;
  return false;
}

// Whether a Comment item (in lower case) is one of the words export writes, not a note.
bool KnownCommentItem(const std::string& lowerItem) {
  for (const char* prefix : {"pqc ", "digit ", "release ", "list ", "bex:", "code "})
    if (lowerItem.rfind(prefix, 0) == 0) return true;
  return lowerItem == "talkaround channel" || IsFlagWord(lowerItem);
}

// The Comment items that go into record bytes 6 to 9 (signalling and byte 9).
bool SignallingItem(const std::string& lowerItem) {
  for (const char* prefix : {"pqc ", "digit ", "release "})
    if (lowerItem.rfind(prefix, 0) == 0) return true;
  return lowerItem == "talkaround channel";
}

// Reads the items of a Comment cell. False with the reason when a word of ours is malformed.
bool ReadComment(const std::string& comment, CommentValues& c, std::string& why) {
  c = CommentValues{};
  for (const std::string& item : SplitComment(comment)) {
    const std::string word = LowerCased(item);
    if (word.rfind("pqc ", 0) == 0) {
      c.Pqc = TrimCell(item.substr(4));
      if (c.Pqc.size() != 3 || !AllDigits(c.Pqc) || PqcPosition(c.Pqc) == 0) {
        why = "paging code '" + c.Pqc + "' is not in the radio's PQC list";
        return false;
      }
    } else if (word.rfind("digit ", 0) == 0) {
      const std::string n = TrimCell(item.substr(6));
      if (!AllDigits(n) || n.size() > 2 || std::stoi(n) > 15) {
        why = "channel digit '" + n + "' is not 0 to 15";
        return false;
      }
      c.Digit = std::stoi(n);
      c.ChannelWords = true;
    } else if (word.rfind("release ", 0) == 0) {
      const std::string n = TrimCell(item.substr(8));
      if (n != "1" && n != "2" && n != "3") {
        why = "transmit release '" + n + "' is not 1, 2 or 3";
        return false;
      }
      c.Release = n[0] - '0';
      c.ChannelWords = true;
    } else if (word == "talkaround channel") {
      c.TalkaroundType = true;
      c.ChannelWords = true;
    } else if (word.rfind("list ", 0) == 0) {
      c.Listed = true;
      c.ListMarker = item.size() >= 7 ? item.substr(5, 2) : "";
      bool known = false;
      for (const char* m : ListMarkers) known = known || c.ListMarker == m;
      const size_t colon = item.find(':');
      if (!known || colon == std::string::npos) {
        why = "list '" + item + "' is not a marker, its type and ':' with the members";
        return false;
      }
      std::string rest = item.substr(colon + 1);
      for (char& ch : rest)
        if (ch >= 'a' && ch <= 'f') ch = static_cast<char>(ch - 'a' + 'A');
      size_t at = 0;
      while ((at = rest.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = rest.find(' ', at);
        c.Members.push_back(rest.substr(at, end - at));
        at = end;
      }
      for (const std::string& m : c.Members) {
        if (m.size() != 1 || !IsHex(m) || m == "F") {
          why = "list member '" + m + "' is not a channel 0 to E";
          return false;
        }
      }
      if (c.Members.size() > 15) {
        why = "a list holds at most 15 channels";
        return false;
      }
    } else if (word.rfind("bex:", 0) == 0) {
      c.Kept = TrimCell(item.substr(4));
      if ((c.Kept.size() != 10 && c.Kept.size() != 22) || !IsHex(c.Kept)) {
        why = "the comment's bex: record bytes are not 10 or 22 hex digits";
        return false;
      }
    } else if (word.rfind("code ", 0) == 0) {
      // The stored code the tone columns do not claim: the raw bytes carry it.
      c.Code = c.ChannelWords = true;
    } else if (IsFlagWord(word)) {
      c.Flags[word] = c.ChannelWords = true;
    } else {
      // Anything else is the user's own note; the radio has no place for it.
      c.OwnNotes = true;
    }
  }
  if (!c.Pqc.empty()) c.ChannelWords = true;
  return true;
}

// Whether a frequency lies in the model's band and on the raster of the image's channel step.
bool CheckFrequency(long units, const char* what, std::string& why) {
  long low = 0, high = 0;
  if (BandLimits(low, high) && (units < low || units > high)) {
    why = std::string(what) + " frequency " + MhzText(units) + " is outside the band of " +
          "model " + std::to_string(Program.ModelNumber) + " (" + MhzText(low) + " to " +
          MhzText(high) + " MHz)";
    return false;
  }
  if (units % RasterUnits() != 0) {
    why = std::string(what) + " frequency " + MhzText(units) + " is off the radio's " +
          RasterText() + " raster";
    return false;
  }
  return true;
}

// The transmit frequency Duplex and Offset give beside the receive frequency rx; -1 for a
// channel that does not transmit. An Offset the Duplex does not use (other tools write one into
// every simplex row) stands for nothing the radio holds and is passed over.
bool ReadTransmit(const Row& row, long rx, long& tx, std::string& why) {
  const std::string duplex = LowerCased(row.Get("Duplex"));
  const std::string offsetText = row.Get("Offset");
  long offset = 0;
  if (!offsetText.empty() && !ParseMhz(offsetText, offset))
    return why = "offset '" + offsetText + "' is not a frequency", false;
  tx = rx;
  if (duplex == "+") {
    tx = rx + offset;
  } else if (duplex == "-") {
    tx = rx - offset;
    // Below zero is no frequency; -1 in particular must not read as receive only.
    if (tx < 0) {
      if (CheckFrequency(tx, "transmit", why))
        why = "transmit frequency " + MhzText(tx) + " is below 0 MHz";
      return false;
    }
  } else if (duplex == "split") {
    if (offsetText.empty())
      return why = "duplex 'split' needs the transmit frequency in Offset", false;
    tx = offset;
  } else if (duplex == "off") {
    tx = -1;
  } else if (!duplex.empty()) {
    return why = "duplex '" + row.Get("Duplex") + "' cannot be held (only +, -, split or off)",
           false;
  }
  return tx == -1 || CheckFrequency(tx, "transmit", why);
}

// Mode, Skip and Power: what the record keeps of them (the scan and power flags), with what it
// drops told. TStep is not read: the image holds one channel step for every channel, and a
// frequency off its raster is refused on its own.
bool ReadLevels(const Row& row, int line, Notices* notices, bool& skip, bool& lowPower,
                std::string& why) {
  const std::string mode = LowerCased(row.Get("Mode"));
  if (!mode.empty() && mode != "fm" && mode != "nfm")
    return why = "mode '" + row.Get("Mode") + "' cannot be held (the radio is FM only)", false;
  if (mode == "nfm" && !Tell(notices, line, "Mode " + row.Get("Mode"), "taken as FM", "", why))
    return false;
  const std::string skipText = LowerCased(row.Get("Skip"));
  if (!skipText.empty() && skipText != "s")
    return why = "skip '" + row.Get("Skip") + "' cannot be held (only S or empty)", false;
  skip = skipText == "s";
  std::string heldAs;
  if (!ReadPower(row.Get("Power"), lowPower, heldAs))
    return why = "power '" + row.Get("Power") + "' is not Low, High or a power in watts", false;
  if (!heldAs.empty() && !Tell(notices, line, "Power " + row.Get("Power"),
                               "taken as " + heldAs + (lowPower ? " (low)" : " (high)"), "", why))
    return false;
  return true;
}

// Writes the receive and transmit frequencies (tx -1: receive only) into record bytes 0 to 5.
bool StoreFrequencies(int a, long rx, long tx, std::string& why) {
  WriteFrequency(a, FrequencyKind::Receive, rx);
  if (tx == -1) {
    for (int k = 3; k <= 5; ++k) Cell(a + k) = "11";
  } else {
    WriteFrequency(a, FrequencyKind::Transmit, tx);
  }
  // A frequency that does not come back (a model with regrouped divider digits) is not held.
  if (RecordFrequency(a, FrequencyKind::Receive) != rx ||
      (tx != -1 && RecordFrequency(a, FrequencyKind::Transmit) != tx))
    return why = "frequency " +
                 MhzText(RecordFrequency(a, FrequencyKind::Receive) != rx ? rx : tx) +
                 " cannot be stored on this radio",
           false;
  return true;
}

// Writes the signalling of the tone columns and Comment's paging code, and byte 9 (channel
// type, transmit release, channel digit), into record bytes 6 to 9.
bool StoreSignalling(const Row& row, const CommentValues& c, int a, std::string& why) {
  const std::string tone = row.Get("Tone");
  const std::string toneWord = LowerCased(tone);
  SignallingFields fields;
  int sigMode = 1;
  auto qcField = [&](const char* column, std::string& field) {
    const std::string text = row.Get(column);
    if (!row.Has(column) || text.empty()) {
      why = "tone mode '" + tone + "' needs " + column;
      return false;
    }
    const int t = QcPositionOfTone(text);
    if (t == 0) {
      why = "tone " + text + " Hz is not in the radio's QC list";
      return false;
    }
    field = QcCodeText(t);
    return true;
  };
  auto dplsField = [&]() {
    std::string code = row.Get("DtcsCode");
    if (!row.Has("DtcsCode") || code.empty()) {
      why = "tone mode '" + tone + "' needs DtcsCode";
      return false;
    }
    while (code.size() < 3) code = "0" + code;
    if (code.size() != 3 || !AllDigits(code) || DplsPosition(code) == 0) {
      why = "digital code '" + row.Get("DtcsCode") + "' is not in the radio's DPLS list";
      return false;
    }
    fields.Field9 = DplsCodeText(code);
    return true;
  };
  std::string polarity = row.Get("DtcsPolarity");
  if (polarity.empty()) polarity = "NN";
  const std::string& pqc = c.Pqc;
  if (toneWord.empty()) {
    sigMode = pqc.empty() ? 1 : 11;
  } else if (toneWord == "tsql") {
    if (!qcField(row.Has("cToneFreq") ? "cToneFreq" : "rToneFreq", fields.Field9)) return false;
    sigMode = pqc.empty() ? 2 : 9;
  } else if (toneWord == "tone") {
    if (!qcField("rToneFreq", fields.Field9)) return false;
    sigMode = pqc.empty() ? 3 : 10;
  } else if (toneWord == "dtcs") {
    if (!dplsField()) return false;
    const std::map<std::string, int> byPolarity = {{"NN", 4}, {"RR", 5}, {"NR", 6}, {"RN", 7}};
    const auto it = byPolarity.find(polarity);
    if (it == byPolarity.end())
      return why = "polarity '" + polarity + "' is not NN, NR, RN or RR", false;
    sigMode = it->second;
  } else if (toneWord == "cross") {
    const std::string cross = row.Get("CrossMode");
    if (cross == "DTCS->") {
      if (!dplsField()) return false;
      if (polarity[0] != 'N')
        return why = "an inverted transmitted digital code without decoding cannot be held", false;
      sigMode = 8;
    } else if (cross == "Tone->Tone") {
      if (Program.SystemType == 0)
        return why = "this radio cannot decode one tone and send another", false;
      if (!qcField("cToneFreq", fields.Field9) || !qcField("rToneFreq", fields.Field10))
        return false;
      sigMode = 12;
    } else {
      return why = "cross mode '" + cross + "' cannot be held (only Tone->Tone or DTCS->)", false;
    }
  } else {
    return why = "tone mode '" + tone + "' cannot be held", false;
  }
  if (!pqc.empty() && sigMode != 9 && sigMode != 10 && sigMode != 11)
    return why = "a paging code goes only with tone mode TSQL, Tone or none", false;
  fields.Field11 = pqc.empty() ? "" : PqcCodeText(pqc);
  if (WriteSignallingCodes(a, sigMode, fields, Program.SystemType) != SignallingWrite::Written)
    return why = "the signalling cannot be held by this radio", false;

  // Byte 9: channel type, transmit release, channel digit (0 is stored as F).
  const int releaseBits = c.Release == 2 ? 2 : c.Release == 3 ? 1 : 3;
  const int nibble = c.Digit == 0 ? 15 : c.Digit;
  Cell(a + 9) = HexDigits(((c.TalkaroundType ? 2 : 3) << 6) | (releaseBits << 4) | nibble, 2);
  return true;
}

// "Frequency", "Frequency and Power", "Frequency, Duplex and Power".
std::string NamesText(const std::vector<std::string>& names) {
  std::string text;
  for (size_t k = 0; k < names.size(); ++k)
    text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return text;
}

// The items of a Comment cell in lower case, sorted, without the raw bytes; only those `keep`
// takes.
std::vector<std::string> CommentItems(const Row& row, bool (*keep)(const std::string&)) {
  std::vector<std::string> items;
  for (const std::string& item : SplitComment(row.Get("Comment"))) {
    const std::string word = LowerCased(item);
    if (word.rfind("bex:", 0) != 0 && keep(word)) items.push_back(word);
  }
  std::sort(items.begin(), items.end());
  return items;
}

bool StoreRow(const Row& row, int channel, int line, Notices* notices, std::string& why);

// What a cell means, for telling an edit from the same value written otherwise: a spreadsheet
// saves "67.0" as "67", "023" as "23" and "0.600000" as "0.6". Tones in tenths, digital codes
// and frequencies as numbers, words in lower case.
std::string CellValue(const char* column, const std::string& text) {
  const std::string name = LowerCased(column);
  const std::string cell = LowerCased(TrimCell(text));
  if (name == "rtonefreq" || name == "ctonefreq") {
    const int tenths = ToneTenths(cell);
    if (tenths >= 0) return "tone " + std::to_string(tenths);
  } else if (name == "dtcscode" || name == "rxdtcscode") {
    if (AllDigits(cell) && cell.size() <= 3) return "code " + std::to_string(std::stoi(cell));
  } else if (name == "frequency" || name == "offset") {
    long units = 0;
    if (ParseMhz(cell, units)) return "units " + std::to_string(units);
  }
  return cell;
}

// Bytes 6 to 10 of a record that holds the raw bytes of a row: where a column was changed since
// the export (its value differs from the raw bytes' own export), what it stands for is taken
// from the columns; everything else stays as the raw bytes give it. The signalling code (bytes
// 6 to 8) and byte 9 (channel type, transmit release, digit) are each taken when what the row
// stores for them differs from what the exported columns store (or those cannot be stored at
// all); each flag of byte 10 is weighed on its own. The changed columns are added to `changed`.
bool TakeChangedSettings(const Row& row, const Row& exported, int a, bool skip, bool lowPower,
                         std::vector<std::string>& changed, std::string& why) {
  auto differs = [&](const char* column) {
    return CellValue(column, row.Get(column)) != CellValue(column, exported.Get(column));
  };
  std::vector<std::string> toneChanged;
  for (const char* column :
       {"Tone", "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity", "CrossMode"})
    if (differs(column)) toneChanged.push_back(column);
  const bool commentChanged =
      CommentItems(row, SignallingItem) != CommentItems(exported, SignallingItem);
  bool commentTaken = false;
  if (!toneChanged.empty() || commentChanged) {
    std::string rawBytes[4], fromRow[4], fromExported[4];
    for (int k = 0; k < 4; ++k) rawBytes[k] = Cell(a + 6 + k);
    CommentValues c;
    if (!ReadComment(row.Get("Comment"), c, why) || !StoreSignalling(row, c, a, why)) return false;
    for (int k = 0; k < 4; ++k) fromRow[k] = Cell(a + 6 + k);
    std::string ignored;
    CommentValues e;
    const bool exportedStores = ReadComment(exported.Get("Comment"), e, ignored) &&
                                StoreSignalling(exported, e, a, ignored);
    for (int k = 0; k < 4; ++k) fromExported[k] = exportedStores ? Cell(a + 6 + k) : "";
    bool codeTaken = false;
    for (int k = 0; k < 3; ++k) codeTaken = codeTaken || fromRow[k] != fromExported[k];
    const bool byteNineTaken = fromRow[3] != fromExported[3];
    for (int k = 0; k < 3; ++k) Cell(a + 6 + k) = codeTaken ? fromRow[k] : rawBytes[k];
    Cell(a + 9) = byteNineTaken ? fromRow[3] : rawBytes[3];
    if (codeTaken) changed.insert(changed.end(), toneChanged.begin(), toneChanged.end());
    commentTaken = commentChanged && (codeTaken || byteNineTaken);
  }

  // The flags of byte 10, each on its own: a flag the columns give otherwise than the raw
  // bytes export it is set as the columns say.
  bool exportedLow = false;
  std::string heldAs, flag;
  ReadPower(exported.Get("Power"), exportedLow, heldAs);
  if (skip != (LowerCased(exported.Get("Skip")) == "s")) {
    SetFlagField(skip ? "N" : "Y", a + 10, ScanPosition, true);
    changed.push_back("Skip");
  }
  if (lowPower != exportedLow) {
    SetFlagField(lowPower ? "Y" : "N", a + 10, LowPowerPosition, true);
    changed.push_back("Power");
  }
  const std::vector<std::string> rowFlags = CommentItems(row, IsFlagWord);
  for (const FlagWord& f : CommentFlags) {
    const bool wanted = std::count(rowFlags.begin(), rowFlags.end(), f.Word) != 0;
    GetFlagField(flag, a + 10, f.Position, f.Inverted);
    if (wanted == (flag == "Y")) continue;
    SetFlagField(wanted ? "Y" : "N", a + 10, f.Position, f.Inverted);
    commentTaken = true;
  }
  if (commentTaken) changed.push_back("Comment");
  return true;
}

// A row whose Comment carries the whole record raw (bytes no column gives back, not even the
// frequency). The raw bytes stand for the columns as exported: where a column was changed
// since (in another tool) it wins over them, and what it changes is told; bytes no changed
// column speaks for stay as they were. Receive frequency, transmit frequency, signalling with
// byte 9, and each flag of byte 10 are weighed on their own.
bool StoreRawRecord(const Row& row, int channel, int line, Notices* notices, const std::string& raw,
                    std::string& why) {
  const int a = ChannelRecordAddress(channel);
  for (int k = 0; k < ChannelRecordLength; ++k) Cell(a + k) = raw.substr(2 * k, 2);
  if (notices == nullptr) return true;  // the export's own check: the raw bytes are the record

  // The columns as the raw bytes export them.
  Row exported;
  exported.Columns = &ExportColumns();
  RowCells(channel, exported.Cells);
  auto differs = [&](const char* column) {
    return CellValue(column, row.Get(column)) != CellValue(column, exported.Get(column));
  };
  auto all = [](const std::string&) { return true; };
  const std::string subject = "Raw bytes (bex:) in Comment";
  const std::string reason = "the columns were changed since the export";

  CommentValues own;
  for (const std::string& item : CommentItems(row, all))
    own.OwnNotes = own.OwnNotes || !KnownCommentItem(item);
  if (own.OwnNotes &&
      !Tell(notices, line, "Comment text", "ignored", "the radio holds no notes", why))
    return false;

  // A list record, or a row made one: the columns hold all of it or nothing.
  auto listItem = [](const std::string& word) { return word.rfind("list ", 0) == 0; };
  if (!CommentItems(row, listItem).empty() || !CommentItems(exported, listItem).empty()) {
    if (!differs("Frequency") && CommentItems(row, all) == CommentItems(exported, all)) return true;
    Row columns = row;
    std::string comment;
    for (const std::string& item : SplitComment(row.Get("Comment")))
      if (LowerCased(item).rfind("bex:", 0) != 0) comment += (comment.empty() ? "" : "; ") + item;
    columns.Cells[row.Columns->at("comment")] = comment;
    if (!StoreRow(columns, channel, line, notices, why)) return false;
    return Tell(notices, line, subject, "ignored", reason, why);
  }

  std::vector<std::string> changed;
  // Receive frequency, bytes 0 to 2.
  const std::string frequency = row.Get("Frequency");
  long rowRx = 0, exportedRx = 0;
  if (!frequency.empty() && !ParseMhz(frequency, rowRx))
    return why = "frequency '" + frequency + "' is not one the radio can hold", false;
  if (!exported.Get("Frequency").empty()) ParseMhz(exported.Get("Frequency"), exportedRx);
  const bool rxChanged = rowRx != exportedRx;
  if (rxChanged && rowRx == 0) {  // Frequency emptied: so is the channel
    for (int k = 0; k < ChannelRecordLength; ++k) Cell(a + k) = "FF";
    return Tell(notices, line, subject, "ignored", reason, why);
  }
  if (rxChanged) {
    if (!CheckFrequency(rowRx, "receive", why)) return false;
    changed.push_back("Frequency");
  }
  const long rx = rxChanged ? rowRx : exportedRx;  // 0: the raw bytes are no frequency

  // Transmit frequency, bytes 3 to 5. The columns tell it only beside a receive frequency and
  // when its bytes are a frequency (or receive only); else Duplex and Offset stand in for it.
  const bool rawOff = Cell(a + 3) == "11" && Cell(a + 4) == "11" && Cell(a + 5) == "11";
  const long rawTx = RecordFrequency(a, FrequencyKind::Transmit);
  const bool txShown = exportedRx > 0 && (rawOff || rawTx >= 0);
  long rowOffset = 0, exportedOffset = 0;
  const bool offsetRead = row.Get("Offset").empty() || ParseMhz(row.Get("Offset"), rowOffset);
  if (!exported.Get("Offset").empty()) ParseMhz(exported.Get("Offset"), exportedOffset);
  const bool txCellsChanged = differs("Duplex") || !offsetRead || rowOffset != exportedOffset;
  long tx = 0;
  bool txWrite = false;
  if (txCellsChanged || (rxChanged && txShown)) {
    const std::string duplex = LowerCased(row.Get("Duplex"));
    if (rx == 0 && duplex != "split" && duplex != "off")
      return why = "duplex '" + row.Get("Duplex") + "' needs the receive frequency in Frequency",
             false;
    if (!ReadTransmit(row, rx, tx, why)) return false;
    txWrite = !txShown || (tx == -1 ? !rawOff : rawOff || tx != rawTx);
    if (txWrite && differs("Duplex")) changed.push_back("Duplex");
    if (txWrite && rowOffset != exportedOffset) changed.push_back("Offset");
  }
  if (rxChanged) WriteFrequency(a, FrequencyKind::Receive, rx);
  if (txWrite) {
    if (tx == -1)
      for (int k = 3; k <= 5; ++k) Cell(a + k) = "11";
    else
      WriteFrequency(a, FrequencyKind::Transmit, tx);
  }
  if ((rxChanged && RecordFrequency(a, FrequencyKind::Receive) != rx) ||
      (txWrite && tx != -1 && RecordFrequency(a, FrequencyKind::Transmit) != tx))
    return why = "frequency " + frequency + " cannot be stored on this radio", false;

  bool skip = false, lowPower = false;
  if (!ReadLevels(row, line, notices, skip, lowPower, why)) return false;

  if (!TakeChangedSettings(row, exported, a, skip, lowPower, changed, why)) return false;

  if (changed.empty()) return true;
  return Tell(notices, line, subject, "ignored for " + NamesText(changed), reason, why);
}

// Writes channel `channel`'s record from the row on `line`. False with the reason when the
// radio cannot hold the row; the record may then be half written (the caller puts the image
// back). Values the record cannot keep are told to `notices`.
bool StoreRow(const Row& row, int channel, int line, Notices* notices, std::string& why) {
  const int a = ChannelRecordAddress(channel);
  for (int k = 0; k < ChannelRecordLength; ++k) Cell(a + k) = "FF";

  // The whole record raw: a record whose bytes no column gives back, not even its frequency.
  for (const std::string& item : SplitComment(row.Get("Comment"))) {
    const std::string raw = LowerCased(item).rfind("bex:", 0) == 0 ? TrimCell(item.substr(4)) : "";
    if (raw.size() == 2 * ChannelRecordLength && IsHex(raw))
      return StoreRawRecord(row, channel, line, notices, raw, why);
  }

  CommentValues c;
  if (!ReadComment(row.Get("Comment"), c, why)) return false;
  if (c.OwnNotes &&
      !Tell(notices, line, "Comment text", "ignored", "the radio holds no notes", why))
    return false;
  if (c.Code && c.Kept.empty() && !c.Listed &&
      !Tell(notices, line, "Signalling code in Comment", "ignored",
            "a code the radio does not take travels only in the raw bytes (bex:)", why))
    return false;

  const std::string frequency = row.Get("Frequency");
  long rx = 0;
  if (!frequency.empty() && !ParseMhz(frequency, rx))
    return why = "frequency '" + frequency + "' is not one the radio can hold", false;

  if (c.Listed) {
    if (rx != 0) return why = "a list record has no frequency", false;
    if (c.ChannelWords && !Tell(notices, line, "Channel settings in Comment", "ignored",
                                "a list record holds only its members", why))
      return false;
    std::string digits;
    for (const std::string& m : c.Members) digits += m;
    digits.resize(16, 'F');
    Cell(a) = c.ListMarker;
    for (int k = 1; k <= 8; ++k) Cell(a + k) = digits.substr(2 * (k - 1), 2);
    return true;
  }
  if (rx == 0) return true;  // an empty channel

  if (!CheckFrequency(rx, "receive", why)) return false;
  long tx = rx;
  if (!ReadTransmit(row, rx, tx, why)) return false;
  bool skip = false, lowPower = false;
  if (!ReadLevels(row, line, notices, skip, lowPower, why)) return false;
  if (!StoreFrequencies(a, rx, tx, why)) return false;
  if (!StoreSignalling(row, c, a, why)) return false;

  // Byte 10: the flags.
  SetFlagField(skip ? "N" : "Y", a + 10, ScanPosition, true);
  SetFlagField(lowPower ? "Y" : "N", a + 10, LowPowerPosition, true);
  for (const FlagWord& f : CommentFlags)
    SetFlagField(c.Flags.count(f.Word) ? "Y" : "N", a + 10, f.Position, f.Inverted);

  const std::string& kept = c.Kept;
  if (kept.empty()) return true;
  for (int k = 0; k < 5; ++k) Cell(a + 6 + k) = kept.substr(2 * k, 2);
  if (notices == nullptr) return true;  // the export's own check: the raw bytes are the record
  // The raw bytes stand for the columns as they were exported. Where a column was changed since
  // (in another tool), it wins for what it stands for; the raw bytes keep the rest.
  Row exported;
  exported.Columns = &ExportColumns();
  RowCells(channel, exported.Cells);
  std::vector<std::string> changed;
  if (!TakeChangedSettings(row, exported, a, skip, lowPower, changed, why)) return false;
  if (changed.empty()) return true;
  return Tell(notices, line, "Raw bytes (bex:) in Comment", "ignored for " + NamesText(changed),
              "the columns were changed since the export", why);
}

// The columns of a row by position.
enum { Frequency = 2, Duplex, Offset, Tone, RTone, CTone, Dtcs, Polarity, RxDtcs, Cross };
enum { TStep = 13, Skip, Power, Comment };

// The row of a channel before its record is looked at: the values of a plain channel without
// signalling, the step of the radio's raster.
std::vector<std::string> PlainRowCells(int channel) {
  std::vector<std::string> cells = {std::to_string(channel),
                                    "CH" + std::to_string(channel),
                                    "",
                                    "",
                                    "0.000000",
                                    "",
                                    "88.5",
                                    "88.5",
                                    "023",
                                    "NN",
                                    "023",
                                    "Tone->Tone",
                                    "FM",
                                    "",
                                    "",
                                    "High",
                                    "",
                                    "",
                                    "",
                                    "",
                                    ""};
  const std::string step = StepText();
  cells[TStep] = step == "5.0" ? "5.00" : step == "25.0" ? "25.00" : "12.50";
  return cells;
}

// A list record (a scan or group list) has its members in Comment and no Power; false for a
// record that is no list.
bool ListCells(int a, std::vector<std::string>& cells) {
  for (const char* m : ListMarkers) {
    if (Cell(a) != m) continue;
    std::string digits;
    for (int k = 1; k <= 8; ++k) digits += Cell(a + k);
    digits = digits.substr(0, 15);
    digits = digits.substr(0, digits.find('F'));
    const int type = Cell(a) == "81"   ? 4
                     : Cell(a) == "83" ? 6
                     : Cell(a) == "87" ? 8
                     : Cell(a) == "88" ? 9
                                       : 3;
    std::string note =
        std::string("list ") + m + " " + TrimCell(SectionItem("ChanType", type)) + ":";
    for (char d : digits) note += std::string(" ") + d;
    cells[Comment] = note;
    cells[Power] = "";
    return true;
  }
  return false;
}

// Frequency, Duplex and Offset from the receive and transmit frequencies.
void FrequencyCells(int a, std::vector<std::string>& cells) {
  const long rx = RecordFrequency(a, FrequencyKind::Receive);
  const long tx = RecordFrequency(a, FrequencyKind::Transmit);
  // Bytes that are no frequency leave Frequency empty (the raw record carries them), so that
  // other tools pass the row over instead of reading a channel at 0 MHz.
  if (rx >= 0) cells[Frequency] = MhzText(rx);
  if (rx < 0) {
    // neither Duplex nor Offset
  } else if (Cell(a + 3) == "11") {
    cells[Duplex] = "off";
  } else if (tx > rx + SplitDistance || tx < rx - SplitDistance || tx < 0) {
    cells[Duplex] = "split";
    cells[Offset] = MhzText(tx < 0 ? 0 : tx);
  } else if (tx > rx) {
    cells[Duplex] = "+";
    cells[Offset] = MhzText(tx - rx);
  } else if (tx < rx) {
    cells[Duplex] = "-";
    cells[Offset] = MhzText(rx - tx);
  }
}

// The tone and DTCS columns from the squelch signalling; a PQC code goes to the notes.
void SignallingCells(int a, std::vector<std::string>& cells, std::vector<std::string>& notes) {
  const SignallingCodes c = ReadSignallingCodes(a, Program.SystemType);
  auto tone = [](int position) {
    const int tenths = QcTenths(position);
    return tenths < 0 ? std::string("") : ToneText(tenths);
  };
  switch (c.Mode) {
    case 2:
    case 9:
      cells[Tone] = "TSQL";
      cells[RTone] = cells[CTone] = tone(c.Qc1);
      break;
    case 3:
    case 10:
      cells[Tone] = "Tone";
      cells[RTone] = tone(c.Qc1);
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      cells[Tone] = "DTCS";
      cells[Dtcs] = cells[RxDtcs] = c.Dpls;
      cells[Polarity] = c.Mode == 4 ? "NN" : c.Mode == 5 ? "RR" : c.Mode == 6 ? "NR" : "RN";
      break;
    case 8:
      cells[Tone] = "Cross";
      cells[Cross] = "DTCS->";
      cells[Dtcs] = cells[RxDtcs] = c.Dpls;
      break;
    case 12:
      cells[Tone] = "Cross";
      cells[RTone] = tone(c.Qc2);
      cells[CTone] = tone(c.Qc1);
      break;
    default:
      break;
  }
  // The columns claim only a signalling that stores back as the digits the record holds. A code
  // the radio does not take (a QC code beyond its list, a digital or paging code the lists lack)
  // or digits of no mode leave the tone columns empty; Comment names the stored code as the
  // report does, and the raw bytes carry it.
  const std::vector<std::string> plain = PlainRowCells(0);
  std::string held[4];
  for (int k = 0; k < 4; ++k) held[k] = Cell(a + 6 + k);
  Row columns;
  columns.Columns = &ExportColumns();
  columns.Cells = cells;
  CommentValues values;
  values.Pqc = c.Pqc;
  std::string why;
  bool same = StoreSignalling(columns, values, a, why);
  for (int k = 0; k < 3; ++k) same = same && Cell(a + 6 + k) == held[k];
  for (int k = 0; k < 4; ++k) Cell(a + 6 + k) = held[k];
  if (same) {
    if (!c.Pqc.empty()) notes.push_back("PQC " + c.Pqc);
    return;
  }
  for (int k = Tone; k <= Cross; ++k) cells[static_cast<size_t>(k)] = plain[static_cast<size_t>(k)];
  const std::string digits = held[0] + held[1] + held[2];
  std::string label, text;
  ChannelCodeText(digits, label, text);
  if (label == "QC") text = digits.substr(0, 2);       // the digits, not the tone of a list item
  std::replace(label.begin(), label.end(), ',', ' ');  // "DQC ??????": a cell without a quote
  notes.push_back(label.empty() ? "code " + digits : "code " + label + " " + text);
}

// What byte 9 of the record says beyond the signalling: talkaround, release time, digit.
void ByteNineNotes(int a, std::vector<std::string>& notes) {
  const std::string bits9 = HexToBits(Cell(a + 9));
  if (bits9.substr(0, 2) == "10") notes.push_back("talkaround channel");
  const std::string releaseBits = bits9.substr(2, 2);
  if (releaseBits == "10") notes.push_back("release 2");
  if (releaseBits == "01") notes.push_back("release 3");
  const int nibble = static_cast<int>(BitsValue(bits9.substr(4, 4)));
  if (nibble != 15 && nibble != 0) notes.push_back("digit " + std::to_string(nibble));
}

// Skip and Power from the flags of byte 10, and the flags that have a word in Comment.
void FlagCells(int a, std::vector<std::string>& cells, std::vector<std::string>& notes) {
  std::string flag;
  GetFlagField(flag, a + 10, ScanPosition, true);
  cells[Skip] = flag == "Y" ? "" : "S";
  GetFlagField(flag, a + 10, LowPowerPosition, true);
  int lowTenths = 0, highTenths = 0;
  if (ModelPower(Program.ModelNumber, lowTenths, highTenths))
    cells[Power] = PowerText(flag == "Y" ? lowTenths : highTenths);
  else
    cells[Power] = flag == "Y" ? "Low" : "High";
  for (const FlagWord& f : CommentFlags) {
    GetFlagField(flag, a + 10, f.Position, f.Inverted);
    if (flag == "Y") notes.push_back(f.Word);
  }
}

// The cells of a channel's row in column order. An empty channel has only its Location, so an
// import empties it again.
void RowCells(int channel, std::vector<std::string>& cells) {
  const int a = ChannelRecordAddress(channel);
  cells = PlainRowCells(channel);
  if (Cell(a) == "FF") {
    cells.assign(cells.size(), "");
    cells[0] = std::to_string(channel);
    return;
  }
  if (ListCells(a, cells)) return;
  FrequencyCells(a, cells);
  std::vector<std::string> notes;
  SignallingCells(a, cells, notes);
  ByteNineNotes(a, notes);
  FlagCells(a, cells, notes);
  for (size_t k = 0; k < notes.size(); ++k) cells[Comment] += (k ? "; " : "") + notes[k];
}

// The header's columns by name in lower case (other tools write "location,frequency"); false
// with the name of a column that is there twice.
bool ColumnsOf(const std::vector<std::string>& header, std::map<std::string, size_t>& columns,
               std::string& twice) {
  columns.clear();
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string name = TrimCell(header[i]);
    if (name.empty()) continue;
    if (!columns.emplace(LowerCased(name), i).second) {
      twice = name;
      return false;
    }
  }
  return true;
}

// The columns of an export by name (a constant table, built once from the column names).
std::map<std::string, size_t> BuildExportColumns() {
  std::vector<CsvRecord> records;
  int bad = 0;
  ReadCsvRecords(CsvChannelColumns, records, bad);
  std::map<std::string, size_t> byName;
  std::string twice;
  ColumnsOf(records[0].Cells, byName, twice);
  return byName;
}
const std::map<std::string, size_t> ExportColumnMap = BuildExportColumns();

const std::map<std::string, size_t>& ExportColumns() {
  return ExportColumnMap;
}

// The columns an import reads; any other column (the digital-voice calls among them) holds
// nothing the radio keeps.
bool ReadColumn(const std::string& name) {
  for (const char* c : {"Location", "Name", "Frequency", "Duplex", "Offset", "Tone", "rToneFreq",
                        "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",
                        "TStep", "Skip", "Power", "Comment"})
    if (LowerCased(name) == LowerCased(c)) return true;
  return false;
}

bool FirstCellIsComment(const CsvRecord& record) {
  return !record.Cells.empty() && TrimCell(record.Cells[0]).rfind('#', 0) == 0;
}

bool Blank(const CsvRecord& record) {
  for (const std::string& cell : record.Cells)
    if (!TrimCell(cell).empty()) return false;
  return true;
}

// The channel a Location or a list line names; false with why when the radio has no such
// channel.
bool ChannelOfLocation(const std::string& location, int& channel, std::string& why) {
  if (!AllDigits(location) || location.size() > 2)
    return why = "location '" + location + "' is not a channel number", false;
  channel = std::stoi(location);
  if (channel < FirstChannelInUse() || channel > LastChannelInUse())
    return why = "channel " + location + " is not one of this radio's channels", false;
  return true;
}

// A list record as a comment line of ours: its line, channel and the list in Comment's words.
struct ListLine {
  int Line = 0;
  int Channel = 0;
  std::string Comment;
};

// Reads a comment line. 0 when it is not one of ours (any other comment is passed over), 1 with
// the list line, -1 with why when it is ours but names no channel of this radio.
int ReadListLine(const CsvRecord& comment, ListLine& list, std::string& why) {
  const std::string text = TrimCell(TrimCell(comment.Cells[0]).substr(1));
  const std::string start = std::string(ListLinePrefix).substr(2);  // "bex channel "
  if (LowerCased(text).rfind(start, 0) != 0) return 0;
  const size_t colon = text.find(':');
  const std::string number = TrimCell(text.substr(
      start.size(), colon == std::string::npos ? std::string::npos : colon - start.size()));
  if (colon == std::string::npos || !AllDigits(number))
    return why = "list line '" + text + "' names no channel before ':'", -1;
  if (!ChannelOfLocation(number, list.Channel, why)) return -1;
  list.Line = comment.Line;
  list.Comment = TrimCell(text.substr(colon + 1));
  return 1;
}

// What a file's header gives: its columns by name, the columns read nothing from, its width.
struct FileColumns {
  std::map<std::string, size_t> Columns;
  std::vector<std::pair<std::string, size_t>> Unread;
  size_t Width = 0;
};

// Whether a Comment cell holds a list or the whole record raw: the row then says all of its
// record and no column of a channel's settings applies.
bool ListOrWholeRecord(const std::string& comment) {
  for (const std::string& item : SplitComment(comment)) {
    const std::string word = LowerCased(item);
    if (word.rfind("list ", 0) == 0) return true;
    if (word.rfind("bex:", 0) == 0 && TrimCell(item.substr(4)).size() == 2 * ChannelRecordLength)
      return true;
  }
  return false;
}

// Whether the columns of a channel's record do not give its transmit bytes: the receive or the
// transmit bytes are no frequency (and the channel not receive-only).
bool TransmitNotShown(int a) {
  const bool off = Cell(a + 3) == "11" && Cell(a + 4) == "11" && Cell(a + 5) == "11";
  return RecordFrequency(a, FrequencyKind::Receive) < 0 ||
         (!off && RecordFrequency(a, FrequencyKind::Transmit) < 0);
}

// The row a file's row stands for, in the export's columns. A column the file does not have
// keeps what the channel holds for it (the record's own export), as a channel without a row
// keeps its record; for a channel that is empty, or a list given a frequency, it takes the
// default of a plain channel.
Row FilledRow(const Row& row, int channel) {
  const int a = ChannelRecordAddress(channel);
  std::vector<std::string> current;
  RowCells(channel, current);
  const bool held = HoldsChannel(Cell(a));
  Row full;
  full.Columns = &ExportColumns();
  full.Cells = PlainRowCells(channel);
  for (const auto& [name, index] : ExportColumns()) {
    if (row.Has(name))
      full.Cells[index] = row.Get(name);
    else if (held)
      full.Cells[index] = current[index];
  }
  // An older header without cToneFreq: TSQL takes its tone from rToneFreq.
  if (row.Has("rToneFreq") && !row.Has("cToneFreq")) full.Cells[CTone] = row.Get("rToneFreq");
  // Transmit bytes that are no frequency stay as they are (the caller puts them back).
  if (held && !row.Has("Duplex") && !row.Has("Offset") && TransmitNotShown(a)) {
    full.Cells[Duplex] = "";
    full.Cells[Offset] = "0.000000";
  }
  if (!row.Has("Comment")) {
    std::string comment;
    if (held) {
      // The channel's words, less a paging code the row's tone mode has no place for and the
      // name of a stored code (its bytes are put back when no tone column is given either).
      const std::string tone = LowerCased(full.Cells[Tone]);
      for (const std::string& item : SplitComment(current[Comment])) {
        const std::string word = LowerCased(item);
        if (word.rfind("code ", 0) == 0) continue;
        if (word.rfind("pqc ", 0) == 0 && tone != "" && tone != "tsql" && tone != "tone") continue;
        comment += (comment.empty() ? "" : "; ") + item;
      }
    } else if (IsListMarker(Cell(a))) {
      long rx = 0;
      const std::string frequency = full.Cells[Frequency];
      if (frequency.empty() || (ParseMhz(frequency, rx) && rx == 0)) comment = current[Comment];
    }
    full.Cells[Comment] = comment;
  }
  return full;
}

// The bytes no column of the file speaks for, put back as the record held them (before):
// byte 9 (channel type, transmit release, digit) without Comment, the signalling without Comment
// and the tone columns, transmit bytes that are no frequency without Duplex and Offset.
void KeepUnstatedBytes(const Row& row, int a, const std::string (&before)[ChannelRecordLength],
                       bool transmitNotShown) {
  if (!HoldsChannel(before[0]) || !HoldsChannel(Cell(a))) return;
  if (!row.Has("Comment")) {
    Cell(a + 9) = before[9];
    bool toneColumn = false;
    for (const char* column :
         {"Tone", "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode"})
      toneColumn = toneColumn || row.Has(column);
    if (!toneColumn)
      for (int k = 6; k <= 8; ++k) Cell(a + k) = before[k];
  }
  if (!row.Has("Duplex") && !row.Has("Offset") && transmitNotShown) {
    Cell(a + 3) = before[3];
    Cell(a + 4) = before[4];
    Cell(a + 5) = before[5];
  }
}

// The cells of a channel's row as the export writes them. The columns give back most records
// exactly. One they do not (codes the radio does not take, bits the editor would not write) also
// carries the raw bytes of its settings in Comment, and one whose frequency bytes do not come
// back either carries its whole record.
void ExportedRowCells(int channel, std::vector<std::string>& cells) {
  const int a = ChannelRecordAddress(channel);
  Row row;
  row.Columns = &ExportColumns();
  RowCells(channel, row.Cells);
  std::string record[ChannelRecordLength];
  for (int k = 0; k < ChannelRecordLength; ++k) record[k] = Cell(a + k);
  std::string& comment = row.Cells[Comment];
  const std::string notes = comment;
  // From: -1 the columns alone, 6 with the settings bytes 6 to 10, 0 with the whole record.
  for (int from : {-1, 6, 0}) {
    if (from >= 0) {
      std::string bytes = "bex:";
      for (int k = from; k < ChannelRecordLength; ++k) bytes += record[k];
      comment = notes + (notes.empty() ? "" : "; ") + bytes;
    }
    std::string why;
    bool same = StoreRow(row, channel, 0, nullptr, why);
    for (int k = 0; k < ChannelRecordLength; ++k) {
      same = same && Cell(a + k) == record[k];
      Cell(a + k) = record[k];
    }
    if (same) break;
  }
  cells = row.Cells;
}

// Whether an empty Comment cell changes what channel `channel` holds: the record the row stores
// with it differs from the one it stores with the channel's own Comment as the export writes it
// (its digit, release, talkaround, flags, paging or stored code, and their raw bytes). The image
// is left as it was.
bool EmptyCommentChanges(const Row& row, const Row& full, int channel) {
  const int a = ChannelRecordAddress(channel);
  std::string before[ChannelRecordLength];
  for (int k = 0; k < ChannelRecordLength; ++k) before[k] = Cell(a + k);
  const bool transmitNotShown = TransmitNotShown(a);
  std::vector<std::string> held;
  ExportedRowCells(channel, held);
  auto store = [&](const std::string& comment, std::string(&record)[ChannelRecordLength]) {
    Row withComment = full;
    withComment.Cells[Comment] = comment;
    Notices discarded;
    std::string why;
    const bool stored = StoreRow(withComment, channel, 0, &discarded, why);
    if (stored) KeepUnstatedBytes(row, a, before, transmitNotShown);
    for (int k = 0; k < ChannelRecordLength; ++k) {
      record[k] = Cell(a + k);
      Cell(a + k) = before[k];
    }
    return stored;
  };
  std::string asEmpty[ChannelRecordLength], asHeld[ChannelRecordLength];
  if (!store("", asEmpty)) return false;  // the row is refused on its own
  // The channel's words do not go with the row's other columns (a paging code beside a digital
  // code): any of them is lost.
  if (!store(held[Comment], asHeld)) return !SplitComment(held[Comment]).empty();
  for (int k = 0; k < ChannelRecordLength; ++k)
    if (asEmpty[k] != asHeld[k]) return true;
  return false;
}

// An empty cell of a column the file has takes the default of that column, and is told; with
// --strict, a default that changes what the channel holds refuses the row. Only the cells whose
// emptiness is no value of their own: Power (high), DtcsPolarity beside a digital code (NN),
// Offset beside + or - (none).
bool TellEmptyCells(const Row& row, const Row& full, int channel, int line, Notices& notices,
                    std::string& why) {
  long rx = 0;
  if (!ParseMhz(full.Get("Frequency"), rx) || rx == 0 || ListOrWholeRecord(full.Get("Comment")))
    return true;  // no channel's settings: a list, an empty channel or a raw record
  const int a = ChannelRecordAddress(channel);
  const bool held = HoldsChannel(Cell(a));
  std::vector<std::string> current;
  if (held) RowCells(channel, current);
  auto empty = [&](const char* column, const std::string& change, size_t index,
                   const std::string& defaultValue) {
    if (!row.Has(column) || !row.Get(column).empty()) return true;
    const bool changes =
        held && CellValue(column, current[index]) != CellValue(column, defaultValue);
    if (notices.Strict && !changes) return true;
    return Tell(&notices, line, std::string("Empty ") + column, change,
                notices.Strict ? "the channel holds " + current[index] : "", why);
  };
  int lowTenths = 0, highTenths = 0;
  const bool watts = ModelPower(Program.ModelNumber, lowTenths, highTenths);
  if (row.Has("Power") && row.Get("Power").empty()) {
    bool currentLow = false;
    std::string heldAs;
    ReadPower(held ? current[Power] : "", currentLow, heldAs);
    const bool changes = held && currentLow;  // an empty Power is high power
    if (!notices.Strict || changes)
      if (!Tell(&notices, line, "Empty Power",
                "taken as " + (watts ? PowerText(highTenths) + " (high)" : std::string("High")),
                notices.Strict ? "the channel holds " + current[Power] : "", why))
        return false;
  }
  // An empty Comment holds none of the settings Comment carries; told only where the channel
  // holds some.
  if (held && row.Has("Comment") && row.Get("Comment").empty() &&
      EmptyCommentChanges(row, full, channel) &&
      !Tell(&notices, line, "Empty Comment", "taken as no digit, flags, paging or stored code",
            notices.Strict ? "the channel holds " + current[Comment] : "", why))
    return false;
  const std::string tone = LowerCased(full.Get("Tone"));
  if ((tone == "dtcs" || (tone == "cross" && full.Get("CrossMode") == "DTCS->")) &&
      !empty("DtcsPolarity", "taken as NN", Polarity, "NN"))
    return false;
  const std::string duplex = full.Get("Duplex");
  if ((duplex == "+" || duplex == "-") &&
      !empty("Offset", "taken as 0.000000 (transmit on the receive frequency)", Offset, "0"))
    return false;
  return true;
}

// Stores the row of one record of the file. False with why when the radio cannot hold it;
// touched is then the channel whose record may be half written (-1 for none).
bool ImportRow(const CsvRecord& record, const FileColumns& file, Notices& notices,
               std::map<int, int>& lineOfChannel, int& touched, std::string& why) {
  touched = -1;
  const int line = record.Line;
  Row row;
  row.Columns = &file.Columns;
  row.Cells = record.Cells;
  const std::string location = row.Get("Location");
  int channel = 0;
  if (!ChannelOfLocation(location, channel, why)) return false;
  if (lineOfChannel.count(channel) != 0)
    return why = "channel " + location + " is already on line " +
                 std::to_string(lineOfChannel[channel]),
           false;
  lineOfChannel[channel] = line;
  // The name export writes ("CH" and the location) is no name of the user's.
  const std::string name = row.Get("Name");
  if (!name.empty() && name != "CH" + location &&
      !Tell(&notices, line, "Name", "ignored", "the radio holds no channel names", why))
    return false;
  for (const auto& [unreadName, index] : file.Unread)
    if (index < row.Cells.size() && !TrimCell(row.Cells[index]).empty() &&
        !Tell(&notices, line, "Column " + unreadName, "ignored", "the radio has no such setting",
              why))
      return false;
  for (size_t i = file.Width; i < row.Cells.size(); ++i)
    if (!TrimCell(row.Cells[i]).empty() &&
        !Tell(&notices, line, "Cells beyond the header", "ignored", "they have no column", why))
      return false;
  const Row full = FilledRow(row, channel);
  if (!TellEmptyCells(row, full, channel, line, notices, why)) return false;
  const int a = ChannelRecordAddress(channel);
  std::string before[ChannelRecordLength];
  for (int k = 0; k < ChannelRecordLength; ++k) before[k] = Cell(a + k);
  const bool transmitNotShown = HoldsChannel(before[0]) && TransmitNotShown(a);
  touched = channel;
  if (!StoreRow(full, channel, line, &notices, why)) return false;
  KeepUnstatedBytes(row, a, before, transmitNotShown);
  return true;
}

}  // namespace

std::string ExportChannelsCsv() {
  std::string csv = std::string(CsvChannelColumns) + "\r\n";
  for (int channel = FirstChannelInUse(); channel <= LastChannelInUse(); ++channel) {
    const int a = ChannelRecordAddress(channel);
    if (Cell(a) == "FF") continue;  // an empty channel has no row
    Row row;
    row.Columns = &ExportColumns();
    ExportedRowCells(channel, row.Cells);
    const std::string& comment = row.Cells[Comment];
    // A list record is a comment line of ours where its row would stand: other tools drop a row
    // without a frequency, but keep and write back the lines that begin with "#".
    if (IsListMarker(Cell(a))) {
      csv += ListLinePrefix + std::to_string(channel) + ": " + comment + "\r\n";
      continue;
    }
    for (size_t i = 0; i < row.Cells.size(); ++i) csv += (i ? "," : "") + CsvCell(row.Cells[i]);
    csv += "\r\n";
  }
  return csv;
}

bool ImportChannelsCsv(const std::string& csv, bool strict, std::vector<std::string>& told,
                       std::vector<std::string>& refused) {
  told.clear();
  refused.clear();
  std::vector<CsvRecord> records, comments;
  int badLine = 0;
  if (!ReadCsvRecords(csv, records, badLine, &comments)) {
    refused.push_back("line " + std::to_string(badLine) + ": a quoted cell is not closed");
    return false;
  }
  // A record whose first cell begins with "#" (a spreadsheet quotes a comment line it keeps)
  // is a comment line too.
  for (const CsvRecord& record : records) {
    if (!FirstCellIsComment(record)) continue;
    std::string text;
    for (size_t k = 0; k < record.Cells.size(); ++k) text += (k ? "," : "") + record.Cells[k];
    comments.push_back({record.Line, {TrimCell(text)}});
  }
  std::sort(comments.begin(), comments.end(),
            [](const CsvRecord& x, const CsvRecord& y) { return x.Line < y.Line; });
  size_t header = 0;
  while (header < records.size() && (Blank(records[header]) || FirstCellIsComment(records[header])))
    ++header;
  if (header == records.size()) {
    refused.push_back("line 1: no header");
    return false;
  }
  const int headerLine = records[header].Line;
  FileColumns file;
  std::string twice;
  if (!ColumnsOf(records[header].Cells, file.Columns, twice)) {
    refused.push_back("line " + std::to_string(headerLine) + ": the header has two " + twice +
                      " columns");
    return false;
  }
  for (const char* needed : {"Location", "Frequency"}) {
    if (file.Columns.count(LowerCased(needed)) == 0) {
      refused.push_back("line " + std::to_string(headerLine) + ": the header has no " + needed +
                        " column");
      return false;
    }
  }
  // The columns read nothing from, by the name the header gives them.
  for (const auto& [name, index] : file.Columns)
    if (!ReadColumn(name)) file.Unread.emplace_back(TrimCell(records[header].Cells[index]), index);
  file.Width = records[header].Cells.size();

  std::string saved[256];
  for (int a = 0; a < 256; ++a) saved[a] = Cell(a);
  // Every row the radio cannot hold is named, each with its line; then nothing is written.
  std::vector<std::pair<int, std::string>> refusals;
  auto putBack = [&](int channel) {
    const int a = ChannelRecordAddress(channel);
    for (int k = 0; k < ChannelRecordLength; ++k) Cell(a + k) = saved[a + k];
  };
  Notices notices;
  notices.Strict = strict;

  std::map<int, ListLine> lists;
  for (const CsvRecord& comment : comments) {
    ListLine list;
    std::string why;
    const int read = ReadListLine(comment, list, why);
    if (read == 0) continue;
    if (read < 0) {
      refusals.emplace_back(comment.Line, why);
    } else if (lists.count(list.Channel) != 0) {
      refusals.emplace_back(comment.Line, "channel " + std::to_string(list.Channel) +
                                              " already has a list line on line " +
                                              std::to_string(lists[list.Channel].Line));
    } else {
      lists[list.Channel] = list;
    }
  }

  std::map<int, int> lineOfChannel;
  for (size_t n = header + 1; n < records.size(); ++n) {
    const CsvRecord& record = records[n];
    if (Blank(record) || FirstCellIsComment(record)) continue;
    std::string why;
    int touched = -1;
    if (ImportRow(record, file, notices, lineOfChannel, touched, why)) continue;
    refusals.emplace_back(record.Line, why);
    if (touched >= 0) putBack(touched);  // the rows after it are weighed on a sound image
  }
  for (const auto& [channel, list] : lists) {
    std::string why;
    if (lineOfChannel.count(channel) != 0) {
      // A channel given a row (in another tool) over its list: the row is the newer word.
      if (!Tell(&notices, list.Line, "List line", "ignored",
                "channel " + std::to_string(channel) + " has a row on line " +
                    std::to_string(lineOfChannel[channel]),
                why))
        refusals.emplace_back(list.Line, why);
      continue;
    }
    Row row;
    row.Columns = &ExportColumns();
    row.Cells = PlainRowCells(channel);
    row.Cells[Power] = "";
    row.Cells[Comment] = list.Comment;
    CommentValues values;
    if (!ReadComment(list.Comment, values, why) || !values.Listed) {
      refusals.emplace_back(list.Line, why.empty() ? "the list line of channel " +
                                                         std::to_string(channel) + " holds no list"
                                                   : why);
    } else if (!StoreRow(row, channel, list.Line, &notices, why)) {
      refusals.emplace_back(list.Line, why);
      putBack(channel);
    }
  }
  if (!refusals.empty()) {
    for (int a = 0; a < 256; ++a) Cell(a) = saved[a];
    std::stable_sort(refusals.begin(), refusals.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [line, why] : refusals)
      refused.push_back("line " + std::to_string(line) + ": " + why);
    return false;
  }
  for (const NoticeKind& kind : notices.Kinds)
    told.push_back(kind.Subject + " " + kind.Change + " on " + LinesText(kind.Lines) +
                   (kind.Reason.empty() ? "" : ": " + kind.Reason));
  // A channel without a row keeps its record; one deleted in another tool is kept too, so say
  // which.
  std::vector<int> kept;
  for (int channel = FirstChannelInUse(); channel <= LastChannelInUse(); ++channel)
    if (saved[ChannelRecordAddress(channel)] != "FF" && lineOfChannel.count(channel) == 0 &&
        lists.count(channel) == 0)
      kept.push_back(channel);
  if (!kept.empty())
    told.push_back((kept.size() == 1 ? "Channel " : "Channels ") + RangesText(kept) +
                   (kept.size() == 1 ? " has no row and was kept" : " have no row and were kept") +
                   " (a row with an empty Frequency empties a channel)");
  return true;
}
