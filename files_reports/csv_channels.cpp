// CSV export and import of first-family channel records.
#include "files_reports/csv_channels.h"

#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "editors/channel_editor.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/models.h"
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

std::string& Cell(int address) {
  return ImageStore[address][WorkingImage];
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

std::string MhzText(long units) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld.%04ld00", units / 10000, units % 10000);
  return text;
}

void WriteFrequency(int address, FrequencyKind which, long units) {
  char mhz[24], fraction[24];
  std::snprintf(mhz, sizeof mhz, "%03ld", units / 10000);
  std::snprintf(fraction, sizeof fraction, "%04ld", units % 10000);
  WriteChannelFrequency(address, which, mhz, fraction);
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

std::vector<std::string> SplitCsvRow(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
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

// A tone in tenths of a hertz from "88.5", "88.50" or "100"; -1 when it is not one.
int ToneTenths(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (!AllDigits(whole) || whole.size() > 4 ||
      part.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  while (part.size() > 1 && part.back() == '0') part.pop_back();
  if (part.size() > 1) return -1;
  return std::stoi(whole) * 10 + (part.empty() ? 0 : part[0] - '0');
}

// The tone of QCCodes item t ("09  88.5", "52 150.0 NS") in tenths; -1 for "No tone".
int QcTenths(int position) {
  const std::string item = QcCodeText(position);
  if (item.size() < 3) return -1;
  const std::string rest = Trim(item.substr(2));
  return ToneTenths(rest.substr(0, rest.find(' ')));
}

std::string ToneText(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The QCCodes position of a tone among the codes the radio takes; 0 when it has none.
int QcPositionOfTone(const std::string& text) {
  const int tenths = ToneTenths(Trim(text));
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
    const std::string item = Trim(comment.substr(start, end - start));
    if (!item.empty()) items.push_back(item);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

// The cells of one row by column name; a column the header lacks reads as its default.
struct Row {
  const std::map<std::string, size_t>* Columns = nullptr;
  std::vector<std::string> Cells;
  bool Has(const char* name) const { return Columns->count(name) != 0; }
  std::string Get(const char* name) const {
    const auto it = Columns->find(name);
    if (it == Columns->end() || it->second >= Cells.size()) return "";
    return Trim(Cells[it->second]);
  }
};

// Writes channel `channel`'s record from a row. False with the reason when the radio cannot
// hold the row; the record may then be half written (the caller puts the image back).
bool StoreRow(const Row& row, int channel, std::string& why) {
  const int a = ChannelRecordAddress(channel);
  for (int k = 0; k < ChannelRecordLength; ++k) Cell(a + k) = "FF";

  // What Comment says.
  std::string pqc, kept, listMarker;
  std::vector<std::string> members;
  bool listed = false, talkaroundType = false;
  int digit = 0, release = 1;
  std::map<std::string, bool> flags;
  for (const std::string& item : SplitComment(row.Get("Comment"))) {
    const std::string word = Lower(item);
    if (word.rfind("pqc ", 0) == 0) {
      pqc = Trim(item.substr(4));
      if (pqc.size() != 3 || !AllDigits(pqc) || PqcPosition(pqc) == 0) {
        why = "paging code '" + pqc + "' is not in the radio's PQC list";
        return false;
      }
    } else if (word.rfind("digit ", 0) == 0) {
      const std::string n = Trim(item.substr(6));
      if (!AllDigits(n) || n.size() > 2 || std::stoi(n) > 15) {
        why = "channel digit '" + n + "' is not 0 to 15";
        return false;
      }
      digit = std::stoi(n);
    } else if (word.rfind("release ", 0) == 0) {
      const std::string n = Trim(item.substr(8));
      if (n != "1" && n != "2" && n != "3") {
        why = "transmit release '" + n + "' is not 1, 2 or 3";
        return false;
      }
      release = n[0] - '0';
    } else if (word == "talkaround channel") {
      talkaroundType = true;
    } else if (word.rfind("list ", 0) == 0) {
      listed = true;
      listMarker = item.size() >= 7 ? item.substr(5, 2) : "";
      bool known = false;
      for (const char* m : ListMarkers) known = known || listMarker == m;
      const size_t colon = item.find(':');
      if (!known || colon == std::string::npos) {
        why = "list '" + item + "' is not a marker, its type and ':' with the members";
        return false;
      }
      std::string rest = item.substr(colon + 1);
      for (char& c : rest)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
      size_t at = 0;
      while ((at = rest.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = rest.find(' ', at);
        members.push_back(rest.substr(at, end - at));
        at = end;
      }
      for (const std::string& m : members) {
        if (m.size() != 1 || !IsHex(m) || m == "F") {
          why = "list member '" + m + "' is not a channel 0 to E";
          return false;
        }
      }
      if (members.size() > 15) {
        why = "a list holds at most 15 channels";
        return false;
      }
    } else if (word.rfind("bex:", 0) == 0) {
      kept = item.substr(4);
      if (kept.size() != 10 || !IsHex(kept)) {
        why = "the comment's bex: record bytes are not ten hex digits";
        return false;
      }
    } else {
      for (const FlagWord& f : CommentFlags)
        if (word == f.Word) flags[f.Word] = true;
      // Anything else is the user's own note; the radio has no place for it.
    }
  }

  const std::string frequency = row.Get("Frequency");
  long rx = 0;
  if (!frequency.empty() && !ParseMhz(frequency, rx))
    return why = "frequency '" + frequency + "' is not one the radio can hold", false;

  if (listed) {
    if (rx != 0) return why = "a list record has no frequency", false;
    std::string digits;
    for (const std::string& m : members) digits += m;
    digits.resize(16, 'F');
    Cell(a) = listMarker;
    for (int k = 1; k <= 8; ++k) Cell(a + k) = digits.substr(2 * (k - 1), 2);
    return true;
  }
  if (rx == 0) return true;  // an empty channel

  long low = 0, high = 0;
  const bool banded = BandLimits(low, high);
  auto check = [&](long units, const char* what) {
    if (banded && (units < low || units > high)) {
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
  };
  if (!check(rx, "receive")) return false;

  const std::string duplex = Lower(row.Get("Duplex"));
  const std::string offsetText = row.Get("Offset");
  long offset = 0;
  if (!offsetText.empty() && !ParseMhz(offsetText, offset))
    return why = "offset '" + offsetText + "' is not a frequency", false;
  long tx = rx;
  if (duplex == "+") {
    tx = rx + offset;
  } else if (duplex == "-") {
    tx = rx - offset;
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
  if (tx != -1 && !check(tx, "transmit")) return false;

  const std::string mode = Lower(row.Get("Mode"));
  if (!mode.empty() && mode != "fm" && mode != "nfm")
    return why = "mode '" + row.Get("Mode") + "' cannot be held (the radio is FM only)", false;
  const std::string skip = Lower(row.Get("Skip"));
  if (!skip.empty() && skip != "s")
    return why = "skip '" + row.Get("Skip") + "' cannot be held (only S or empty)", false;

  WriteFrequency(a, FrequencyKind::Receive, rx);
  if (tx == -1) {
    for (int k = 3; k <= 5; ++k) Cell(a + k) = "11";
  } else {
    WriteFrequency(a, FrequencyKind::Transmit, tx);
  }
  // A frequency that does not come back (a model with regrouped divider digits) is not held.
  if (RecordFrequency(a, FrequencyKind::Receive) != rx ||
      (tx != -1 && RecordFrequency(a, FrequencyKind::Transmit) != tx))
    return why = "frequency " + frequency + " cannot be stored on this radio", false;

  // Signalling mode and codes.
  const std::string tone = row.Get("Tone");
  const std::string toneWord = Lower(tone);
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
  const int releaseBits = release == 2 ? 2 : release == 3 ? 1 : 3;
  const int nibble = digit == 0 ? 15 : digit;
  Cell(a + 9) = HexDigits(((talkaroundType ? 2 : 3) << 6) | (releaseBits << 4) | nibble, 2);

  // Byte 10: the flags.
  SetFlagField(skip == "s" ? "N" : "Y", a + 10, ScanPosition, true);
  SetFlagField(Lower(row.Get("Power")).rfind("low", 0) == 0 ? "Y" : "N", a + 10, LowPowerPosition,
               true);
  for (const FlagWord& f : CommentFlags)
    SetFlagField(flags.count(f.Word) ? "Y" : "N", a + 10, f.Position, f.Inverted);

  if (!kept.empty())
    for (int k = 0; k < 5; ++k) Cell(a + 6 + k) = kept.substr(2 * k, 2);
  return true;
}

// The cells of a channel's row in column order. An empty channel has only its Location, so an
// import empties it again.
void RowCells(int channel, std::vector<std::string>& cells) {
  const int a = ChannelRecordAddress(channel);
  cells = {std::to_string(channel),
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
  enum { Frequency = 2, Duplex, Offset, Tone, RTone, CTone, Dtcs, Polarity, RxDtcs, Cross };
  enum { TStep = 13, Skip, Power, Comment };
  const std::string step = StepText();
  cells[TStep] = step == "5.0" ? "5.00" : step == "25.0" ? "25.00" : "12.50";
  std::vector<std::string> notes;
  if (Cell(a) == "FF") {
    cells.assign(cells.size(), "");
    cells[0] = std::to_string(channel);
    return;
  }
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
    std::string note = std::string("list ") + m + " " + Trim(SectionItem("ChanType", type)) + ":";
    for (char d : digits) note += std::string(" ") + d;
    cells[Comment] = note;
    cells[Power] = "";
    return;
  }
  const long rx = RecordFrequency(a, FrequencyKind::Receive);
  const long tx = RecordFrequency(a, FrequencyKind::Transmit);
  cells[Frequency] = MhzText(rx < 0 ? 0 : rx);
  if (Cell(a + 3) == "11") {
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
  if (!c.Pqc.empty()) notes.push_back("PQC " + c.Pqc);

  const std::string bits9 = HexToBits(Cell(a + 9));
  if (bits9.substr(0, 2) == "10") notes.push_back("talkaround channel");
  const std::string releaseBits = bits9.substr(2, 2);
  if (releaseBits == "10") notes.push_back("release 2");
  if (releaseBits == "01") notes.push_back("release 3");
  const int nibble = static_cast<int>(BitsValue(bits9.substr(4, 4)));
  if (nibble != 15 && nibble != 0) notes.push_back("digit " + std::to_string(nibble));

  std::string flag;
  GetFlagField(flag, a + 10, ScanPosition, true);
  cells[Skip] = flag == "Y" ? "" : "S";
  GetFlagField(flag, a + 10, LowPowerPosition, true);
  cells[Power] = flag == "Y" ? "Low" : "High";
  for (const FlagWord& f : CommentFlags) {
    GetFlagField(flag, a + 10, f.Position, f.Inverted);
    if (flag == "Y") notes.push_back(f.Word);
  }
  for (size_t k = 0; k < notes.size(); ++k) cells[Comment] += (k ? "; " : "") + notes[k];
}

std::map<std::string, size_t> ColumnsOf(const std::vector<std::string>& header) {
  std::map<std::string, size_t> column;
  for (size_t i = 0; i < header.size(); ++i) {
    std::string name = Trim(header[i]);
    if (i == 0 && name.rfind("\xEF\xBB\xBF", 0) == 0) name = name.substr(3);  // a UTF-8 mark
    column.emplace(name, i);
  }
  return column;
}

}  // namespace

std::string ExportChannelsCsv() {
  std::string csv = std::string(CsvChannelColumns) + "\r\n";
  const std::map<std::string, size_t> columns = ColumnsOf(SplitCsvRow(CsvChannelColumns));
  for (int channel = FirstChannelInUse(); channel <= LastChannelInUse(); ++channel) {
    Row row;
    row.Columns = &columns;
    RowCells(channel, row.Cells);
    // The columns give back most records exactly; one they do not (codes the radio does not
    // take, bits the editor would not write) also carries its raw bytes, so nothing is lost.
    const int a = ChannelRecordAddress(channel);
    std::string record[ChannelRecordLength];
    for (int k = 0; k < ChannelRecordLength; ++k) record[k] = Cell(a + k);
    std::string why;
    bool same = StoreRow(row, channel, why);
    for (int k = 0; k < ChannelRecordLength; ++k) {
      same = same && Cell(a + k) == record[k];
      Cell(a + k) = record[k];
    }
    if (!same && record[0] != "FF") {
      std::string& comment = row.Cells[16];
      std::string raw = "bex:";
      for (int k = 6; k <= 10; ++k) raw += record[k];
      comment += (comment.empty() ? "" : "; ") + raw;
    }
    for (size_t i = 0; i < row.Cells.size(); ++i) csv += (i ? "," : "") + CsvCell(row.Cells[i]);
    csv += "\r\n";
  }
  return csv;
}

bool ImportChannelsCsv(const std::string& csv, std::string& error) {
  error.clear();
  const std::vector<std::string> lines = SplitLines(csv);
  if (lines.empty()) {
    error = "line 1: no header";
    return false;
  }
  const std::map<std::string, size_t> column = ColumnsOf(SplitCsvRow(lines[0]));
  for (const char* needed : {"Location", "Frequency"}) {
    if (column.count(needed) == 0) {
      error = std::string("line 1: the header has no ") + needed + " column";
      return false;
    }
  }
  std::string saved[256];
  for (int a = 0; a < 256; ++a) saved[a] = Cell(a);
  auto refuse = [&](size_t line, const std::string& why) {
    for (int a = 0; a < 256; ++a) Cell(a) = saved[a];
    error = "line " + std::to_string(line + 1) + ": " + why;
    return false;
  };
  std::map<int, size_t> lineOfChannel;
  for (size_t n = 1; n < lines.size(); ++n) {
    if (lines[n].find_first_not_of(" \t") == std::string::npos) continue;
    Row row;
    row.Columns = &column;
    row.Cells = SplitCsvRow(lines[n]);
    const std::string location = row.Get("Location");
    if (!AllDigits(location) || location.size() > 2)
      return refuse(n, "location '" + location + "' is not a channel number");
    const int channel = std::stoi(location);
    if (channel < FirstChannelInUse() || channel > LastChannelInUse())
      return refuse(n, "channel " + location + " is not one of this radio's channels");
    if (lineOfChannel.count(channel) != 0)
      return refuse(n, "channel " + location + " is already on line " +
                           std::to_string(lineOfChannel[channel] + 1));
    lineOfChannel[channel] = n;
    std::string why;
    if (!StoreRow(row, channel, why)) return refuse(n, why);
  }
  return true;
}
