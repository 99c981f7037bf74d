// The CSV import: the header, the list lines and the rows of a file into the working image,
// all or nothing.
#include "files_reports/csv_channels.h"
#include "files_reports/csv_internal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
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
  const bool off = Cell(a + TransmitOffset) == "11" && Cell(a + TransmitOffset + 1) == "11" &&
                   Cell(a + TransmitOffset + 2) == "11";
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
    Cell(a + CodeFlagsOffset) = before[CodeFlagsOffset];
    bool toneColumn = false;
    for (const char* column :
         {"Tone", "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode"})
      toneColumn = toneColumn || row.Has(column);
    if (!toneColumn)
      for (int k = 6; k <= 8; ++k) Cell(a + k) = before[k];
  }
  if (!row.Has("Duplex") && !row.Has("Offset") && transmitNotShown) {
    Cell(a + TransmitOffset) = before[TransmitOffset];
    Cell(a + TransmitOffset + 1) = before[TransmitOffset + 1];
    Cell(a + TransmitOffset + 2) = before[TransmitOffset + 2];
  }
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

}  // namespace csv_channels

using namespace csv_channels;

namespace {

// The comment lines of a file, with the records whose first cell begins with "#" (a
// spreadsheet quotes a comment line it keeps), in line order.
void GatherComments(const std::vector<CsvRecord>& records, std::vector<CsvRecord>& comments) {
  for (const CsvRecord& record : records) {
    if (!FirstCellIsComment(record)) continue;
    std::string text;
    for (size_t k = 0; k < record.Cells.size(); ++k) text += (k ? "," : "") + record.Cells[k];
    comments.push_back({record.Line, {TrimCell(text)}});
  }
  std::sort(comments.begin(), comments.end(),
            [](const CsvRecord& x, const CsvRecord& y) { return x.Line < y.Line; });
}

// Finds the header among the records and reads its columns; false with the refusal.
bool ReadHeader(const std::vector<CsvRecord>& records, size_t& header, FileColumns& file,
                std::vector<std::string>& refused) {
  header = 0;
  while (header < records.size() && (Blank(records[header]) || FirstCellIsComment(records[header])))
    ++header;
  if (header == records.size()) {
    refused.push_back("line 1: no header");
    return false;
  }
  const int headerLine = records[header].Line;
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
  return true;
}

using Refusals = std::vector<std::pair<int, std::string>>;

// The list lines of ours among the comments, by channel; a malformed one or a second one for a
// channel is refused.
std::map<int, ListLine> ReadListLines(const std::vector<CsvRecord>& comments, Refusals& refusals) {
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
  return lists;
}

// Stores the list lines of the channels no row was given for.
void StoreListLines(const std::map<int, ListLine>& lists, std::map<int, int>& lineOfChannel,
                    Notices& notices, Refusals& refusals, const std::function<void(int)>& putBack) {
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
}

// What an accepted import tells: each kind of notice with its lines, then the channels kept
// because the file has no row for them.
void TellKept(const Notices& notices, const std::string (&saved)[256],
              const std::map<int, int>& lineOfChannel, const std::map<int, ListLine>& lists,
              std::vector<std::string>& told) {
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
}

}  // namespace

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
  GatherComments(records, comments);
  size_t header = 0;
  FileColumns file;
  if (!ReadHeader(records, header, file, refused)) return false;

  std::string saved[256];
  for (int a = 0; a < 256; ++a) saved[a] = Cell(a);
  // Every row the radio cannot hold is named, each with its line; then nothing is written.
  Refusals refusals;
  auto putBack = [&](int channel) {
    const int a = ChannelRecordAddress(channel);
    for (int k = 0; k < ChannelRecordLength; ++k) Cell(a + k) = saved[a + k];
  };
  Notices notices;
  notices.Strict = strict;
  const std::map<int, ListLine> lists = ReadListLines(comments, refusals);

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
  StoreListLines(lists, lineOfChannel, notices, refusals, putBack);
  if (!refusals.empty()) {
    for (int a = 0; a < 256; ++a) Cell(a) = saved[a];
    std::stable_sort(refusals.begin(), refusals.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [line, why] : refusals)
      refused.push_back("line " + std::to_string(line) + ": " + why);
    return false;
  }
  TellKept(notices, saved, lineOfChannel, lists, told);
  return true;
}
