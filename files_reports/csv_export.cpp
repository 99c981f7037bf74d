// The CSV export: the cells of each channel's row, and the export as a whole.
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

const char* const CsvChannelColumns =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

namespace csv_channels {
namespace {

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
  } else if (Cell(a + TransmitOffset) == "11") {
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
  for (int k = 0; k < 4; ++k) held[k] = Cell(a + CodeOffset + k);
  Row columns;
  columns.Columns = &ExportColumns();
  columns.Cells = cells;
  CommentValues values;
  values.Pqc = c.Pqc;
  std::string why;
  bool same = StoreSignalling(columns, values, a, why);
  for (int k = 0; k < 3; ++k) same = same && Cell(a + CodeOffset + k) == held[k];
  for (int k = 0; k < 4; ++k) Cell(a + CodeOffset + k) = held[k];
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
  const std::string bits9 = HexToBits(Cell(a + CodeFlagsOffset));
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
  GetFlagField(flag, a + FlagsOffset, ScanPosition, true);
  cells[Skip] = flag == "Y" ? "" : "S";
  GetFlagField(flag, a + FlagsOffset, LowPowerPosition, true);
  int lowTenths = 0, highTenths = 0;
  if (ModelPower(Program.ModelNumber, lowTenths, highTenths))
    cells[Power] = PowerText(flag == "Y" ? lowTenths : highTenths);
  else
    cells[Power] = flag == "Y" ? "Low" : "High";
  for (const FlagWord& f : CommentFlags) {
    GetFlagField(flag, a + FlagsOffset, f.Position, f.Inverted);
    if (flag == "Y") notes.push_back(f.Word);
  }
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

}  // namespace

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

const std::map<std::string, size_t>& ExportColumns() {
  return ExportColumnMap;
}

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
  for (int from : {-1, CodeOffset, 0}) {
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

}  // namespace csv_channels

using namespace csv_channels;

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
