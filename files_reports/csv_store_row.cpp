// The CSV import of one row: its Comment words, frequencies, signalling and flags into the
// channel's record, and the raw record bytes a row may carry.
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
    for (int k = 0; k < 4; ++k) rawBytes[k] = Cell(a + CodeOffset + k);
    CommentValues c;
    if (!ReadComment(row.Get("Comment"), c, why) || !StoreSignalling(row, c, a, why)) return false;
    for (int k = 0; k < 4; ++k) fromRow[k] = Cell(a + CodeOffset + k);
    std::string ignored;
    CommentValues e;
    const bool exportedStores = ReadComment(exported.Get("Comment"), e, ignored) &&
                                StoreSignalling(exported, e, a, ignored);
    for (int k = 0; k < 4; ++k) fromExported[k] = exportedStores ? Cell(a + CodeOffset + k) : "";
    bool codeTaken = false;
    for (int k = 0; k < 3; ++k) codeTaken = codeTaken || fromRow[k] != fromExported[k];
    const bool byteNineTaken = fromRow[3] != fromExported[3];
    for (int k = 0; k < 3; ++k) Cell(a + CodeOffset + k) = codeTaken ? fromRow[k] : rawBytes[k];
    Cell(a + CodeFlagsOffset) = byteNineTaken ? fromRow[3] : rawBytes[3];
    if (codeTaken) changed.insert(changed.end(), toneChanged.begin(), toneChanged.end());
    commentTaken = commentChanged && (codeTaken || byteNineTaken);
  }

  // The flags of byte 10, each on its own: a flag the columns give otherwise than the raw
  // bytes export it is set as the columns say.
  bool exportedLow = false;
  std::string heldAs, flag;
  ReadPower(exported.Get("Power"), exportedLow, heldAs);
  if (skip != (LowerCased(exported.Get("Skip")) == "s")) {
    SetFlagField(skip ? "N" : "Y", a + FlagsOffset, ScanPosition, true);
    changed.push_back("Skip");
  }
  if (lowPower != exportedLow) {
    SetFlagField(lowPower ? "Y" : "N", a + FlagsOffset, LowPowerPosition, true);
    changed.push_back("Power");
  }
  const std::vector<std::string> rowFlags = CommentItems(row, IsFlagWord);
  for (const FlagWord& f : CommentFlags) {
    const bool wanted = std::count(rowFlags.begin(), rowFlags.end(), f.Word) != 0;
    GetFlagField(flag, a + FlagsOffset, f.Position, f.Inverted);
    if (wanted == (flag == "Y")) continue;
    SetFlagField(wanted ? "Y" : "N", a + FlagsOffset, f.Position, f.Inverted);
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
  const bool rawOff = Cell(a + TransmitOffset) == "11" && Cell(a + TransmitOffset + 1) == "11" &&
                      Cell(a + TransmitOffset + 2) == "11";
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

}  // namespace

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
  Cell(a + CodeFlagsOffset) =
      HexDigits(((c.TalkaroundType ? 2 : 3) << 6) | (releaseBits << 4) | nibble, 2);
  return true;
}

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
    const RecordField& members = Rec::ListMembers;
    digits.resize(static_cast<size_t>(2 * members.Length), 'F');
    Cell(a + Rec::Kind.Offset) = c.ListMarker;
    for (int k = 0; k < members.Length; ++k)
      Cell(a + members.Offset + k) = digits.substr(static_cast<size_t>(2 * k), 2);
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
  SetFlagField(skip ? "N" : "Y", a + FlagsOffset, ScanPosition, true);
  SetFlagField(lowPower ? "Y" : "N", a + FlagsOffset, LowPowerPosition, true);
  for (const FlagWord& f : CommentFlags)
    SetFlagField(c.Flags.count(f.Word) ? "Y" : "N", a + FlagsOffset, f.Position, f.Inverted);

  const std::string& kept = c.Kept;
  if (kept.empty()) return true;
  for (int k = 0; k < 5; ++k) Cell(a + CodeOffset + k) = kept.substr(2 * k, 2);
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

}  // namespace csv_channels
