// What the CSV export and import of the first family's channel records share: the column
// and comment vocabulary, the reading of CSV text and numbers, the notices of an import, and
// the procedures each room of the CSV offers the others (csv_cells, csv_store_row,
// csv_export, csv_import).
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "model/frequency.h"
#include "model/image_fields.h"
#include "model/numbers.h"

namespace csv_channels {

constexpr long SplitDistance = 150000;  // 15 MHz in 100 Hz units: farther apart is "split"

// The flags of the record's flag byte that have no column of their own, with their bit
// positions and whether "Y" is stored as 0. Scan is Skip, low power is Power.
struct FlagWord {
  const char* Word;
  int Position;
  bool Inverted;
};
// The word a file carries for a flag: the file's own vocabulary, not the description's name.
constexpr FlagWord CommentFlag(const char* word, const RecordField& f) {
  return {word, f.FlagPosition(), f.Inverted};
}
namespace Rec = FirstFamilyImage::Record;
constexpr std::array<FlagWord, 6> CommentFlags = {{
    CommentFlag("busy lockout", Rec::BusyLockout),
    CommentFlag("time-out timer off", Rec::TimeOutTimerOff),
    CommentFlag("compander", Rec::Compander),
    CommentFlag("monitor", Rec::Monitor),
    CommentFlag("priority", Rec::Priority),
    CommentFlag("talkaround enabled", Rec::TalkaroundEnabled),
}};
constexpr int ScanPosition = Rec::Scan.FlagPosition();
constexpr int LowPowerPosition = Rec::LowPower.FlagPosition();
// The record's flag byte and code flag byte, from the record's first byte.
constexpr int FlagsOffset = Rec::Flags.Offset;
constexpr int CodeFlagsOffset = Rec::CodeFlags.Offset;
constexpr int CodeOffset = Rec::SquelchCode.Offset;
constexpr int TransmitOffset = Rec::TransmitFrequency.Offset;
constexpr std::array<const char*, 6> ListMarkers = {"81", "82", "83", "86", "87", "88"};

// The start of the comment line that carries a list record: "# bex channel 5: list 82 ...".
constexpr const char* ListLinePrefix = "# bex channel ";

// One record of a CSV text: its cells and the line it begins on.
struct CsvRecord {
  int Line = 0;
  std::vector<std::string> Cells;
};

std::string TrimCell(const std::string& text);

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

// What Comment says about a record.
struct CommentValues {
  std::string Pqc, Kept, ListMarker;
  std::vector<std::string> Members;
  bool Listed = false, TalkaroundType = false, OwnNotes = false, ChannelWords = false, Code = false;
  int Digit = 0, Release = 1;
  std::map<std::string, bool> Flags;
};

// The columns of a row by position.
enum { Frequency = 2, Duplex, Offset, Tone, RTone, CTone, Dtcs, Polarity, RxDtcs, Cross };

enum { TStep = 13, Skip, Power, Comment };

// csv_cells.cpp: record cells, CSV text, numbers, tones, powers and notices.

std::string& Cell(int address);

bool IsListMarker(const std::string& byte);

// Whether a record whose first byte is `first` holds a channel (neither empty nor a list).
bool HoldsChannel(const std::string& first);

// A frequency of a record in 100 Hz units; -1 when the bytes are not digits.
long RecordFrequency(int address, FrequencyKind which);

// A frequency in 100 Hz units as MHz with six decimals; a negative one (a transmit frequency
// below zero that Duplex and Offset give) with its sign before the whole megahertz.
std::string MhzText(long units);

void WriteFrequency(int address, FrequencyKind which, long units);

// A cell without the blanks, tabs and line ends around it.
std::string TrimCell(const std::string& text);

bool AllDigits(const std::string& text);

bool IsHex(const std::string& text);

// Splits a CSV text into records. Lines end in LF, CR LF or CR. A cell that begins with a quote
// runs to the closing quote and may hold commas, doubled quotes and line ends (kept as LF); a
// quote inside an unquoted cell is an ordinary character. A line whose first character other
// than blanks is "#" is a comment and is passed over whole, whatever it holds. A UTF-8 byte
// order mark at the start is dropped. The comment lines go to *comments, each as one cell
// without its line end. False, with the line, when a quoted cell is not closed.
bool ReadCsvRecords(const std::string& text, std::vector<CsvRecord>& records, int& badLine,
                    std::vector<CsvRecord>* comments = nullptr);

// A cell as written: quoted when it holds a comma or a quote.
std::string CsvCell(const std::string& text);

// "145.500000" in 100 Hz units; false when it is not a number or finer than 100 Hz.
bool ParseMhz(const std::string& text, long& units);

// A tone in tenths of a hertz from "88.5", "88.50" or "100"; -1 when it is not one.
int ToneTenths(const std::string& text);

// The tone of QCCodes item t ("09  88.5", "52 150.0 NS") in tenths; -1 for "No tone".
int QcTenths(int position);

std::string ToneText(int tenths);

// The QCCodes position of a tone among the codes the radio takes; 0 when it has none.
int QcPositionOfTone(const std::string& text);

std::vector<std::string> SplitComment(const std::string& comment);

// Tells that a value of `line` is dropped or changed. False when strict, with why saying so.
// Without a notice list (the export's own check of its rows) nothing is told.
bool Tell(Notices* notices, int line, const std::string& subject, const std::string& change,
          const std::string& reason, std::string& why);

// "line 7", "lines 2-14", "lines 2, 4, 6-9".
std::string RangesText(const std::vector<int>& lines);

std::string LinesText(const std::vector<int>& lines);

// A power in tenths of a watt as the Power column writes it: "1.0W", "5.0W" below 10 W, whole
// watts ("25W") from there on.
std::string PowerText(int tenths);

// The power setting a Power cell asks for: "Low" or "High" in any case, or a power in watts
// with or without "W" ("5.0W", "0.5 w", "25"), which takes the nearer of the model's two levels
// (high when it lies just between). An empty cell is high power. False when the text is none of
// these. heldAs is the level's power when the watts given are not exactly it, else empty.
bool ReadPower(const std::string& cell, bool& low, std::string& heldAs);

bool IsFlagWord(const std::string& lowerItem);

// Whether a Comment item (in lower case) is one of the words export writes, not a note.
bool KnownCommentItem(const std::string& lowerItem);

// The Comment items that go into record bytes 6 to 9 (signalling and byte 9).
bool SignallingItem(const std::string& lowerItem);

// csv_store_row.cpp: one row into its channel record.

// Reads the items of a Comment cell. False with the reason when a word of ours is malformed.
bool ReadComment(const std::string& comment, CommentValues& c, std::string& why);

// Writes the signalling of the tone columns and Comment's paging code, and byte 9 (channel
// type, transmit release, channel digit), into record bytes 6 to 9.
bool StoreSignalling(const Row& row, const CommentValues& c, int a, std::string& why);

// What a cell means, for telling an edit from the same value written otherwise: a spreadsheet
// saves "67.0" as "67", "023" as "23" and "0.600000" as "0.6". Tones in tenths, digital codes
// and frequencies as numbers, words in lower case.
std::string CellValue(const char* column, const std::string& text);

// Writes channel `channel`'s record from the row on `line`. False with the reason when the
// radio cannot hold the row; the record may then be half written (the caller puts the image
// back). Values the record cannot keep are told to `notices`.
bool StoreRow(const Row& row, int channel, int line, Notices* notices, std::string& why);

// csv_export.cpp: the cells of a channel's row as the export writes them.

// The row of a channel before its record is looked at: the values of a plain channel without
// signalling, the step of the radio's raster.
std::vector<std::string> PlainRowCells(int channel);

// The cells of a channel's row in column order. An empty channel has only its Location, so an
// import empties it again.
void RowCells(int channel, std::vector<std::string>& cells);

// The header's columns by name in lower case (other tools write "location,frequency"); false
// with the name of a column that is there twice.
bool ColumnsOf(const std::vector<std::string>& header, std::map<std::string, size_t>& columns,
               std::string& twice);

const std::map<std::string, size_t>& ExportColumns();

// The cells of a channel's row as the export writes them. The columns give back most records
// exactly. One they do not (codes the radio does not take, bits the editor would not write) also
// carries the raw bytes of its settings in Comment, and one whose frequency bytes do not come
// back either carries its whole record.
void ExportedRowCells(int channel, std::vector<std::string>& cells);

}  // namespace csv_channels
