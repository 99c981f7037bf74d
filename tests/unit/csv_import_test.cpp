// Channels through a CSV file as hands and other tools make it: raw bytes beside columns changed
// since the export, columns left out, empty cells, another tool's rows for every memory, a
// spreadsheet's number format, list lines kept or dropped, codes the radio does not take, and
// channels without a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/images.h"
#include "unit/csv_channels_fixture.h"

namespace {

// Raw bytes stand for the columns as exported; a tone changed in another tool wins over them.
TEST_F(CsvChannels, RawBytesGiveWayToColumnsChangedSinceTheExport) {
  SetChannelRecord(0, "15162515162545FFFFFFCA");  // a tone above this radio's list: raw bytes
  const std::string csv = ExportChannelsCsv();
  const std::string row = RowOf(csv, 0);
  ASSERT_NE(row.find("bex:45FFFFFFCA"), std::string::npos) << row;
  std::string error;
  std::vector<std::string> told;
  ClearRecords();
  ASSERT_TRUE(Import(csv, error, &told, true)) << error;
  EXPECT_EQ(Records()[0], "15162515162545FFFFFFCA");
  std::string edited = csv;
  const size_t at = edited.find(row);
  edited.replace(at, row.size(),
                 "0,CH0,151.625000,,0.000000,TSQL,97.4,97.4,023,NN,023,Tone->Tone,FM,12.50,,25W,"
                 "bex:45FFFFFFCA,,,,");
  ClearRecords();
  ASSERT_TRUE(Import(edited, error, &told)) << error;
  EXPECT_EQ(Records()[0], "15162515162512FFFFFFCA");
  EXPECT_EQ(told, std::vector<std::string>{"Raw bytes (bex:) in Comment ignored for Tone, "
                                           "rToneFreq and cToneFreq on line 2: the columns were "
                                           "changed since the export"});
}

// A row carrying the whole record raw: a column changed since the export wins over the raw
// bytes for what it stands for, and the import says so; the rest of the record stays as it was.
// A row whose columns all agree with its raw bytes (written otherwise or not) keeps them
// exactly. --strict refuses any change.
struct RawRecordEdit {
  const char* Name;
  const char* Record;                              // channel 5 before the export
  std::vector<std::pair<int, std::string>> Cells;  // column index, new text
  const char* After;                               // channel 5 after the import
  const char* Told;  // the columns named, "" for the whole raw bytes, nullptr when the raw
                     // bytes do not speak for what was changed and nothing is told
};

class CsvRawEdits : public CsvChannels {
 protected:
  // Exports the default image with `channel` holding edit.Record, makes the edit in that row and
  // imports: --strict refuses a change, a plain import gives edit.After and tells edit.Told.
  void ImportEdited(int channel, const RawRecordEdit& edit) {
    const std::string by = "Raw bytes (bex:) in Comment ignored for ";
    LoadDefault(3);
    SetChannelRecord(channel, edit.Record);
    const std::string csv = ExportChannelsCsv();
    const std::string row = RowOf(csv, channel);
    // The whole record raw, or its settings (bytes 6 to 10) when its frequencies come back.
    const std::string record = edit.Record;
    ASSERT_TRUE(row.find("bex:" + record) != std::string::npos ||
                row.find("bex:" + record.substr(12) + ",") != std::string::npos)
        << row;
    std::vector<std::string> cells;
    for (size_t at = 0;;) {
      const size_t comma = row.find(',', at);
      cells.push_back(row.substr(at, comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    for (const auto& [column, text] : edit.Cells) cells[static_cast<size_t>(column)] = text;
    std::string edited;
    for (size_t k = 0; k < cells.size(); ++k) edited += (k ? "," : "") + cells[k];
    std::string file = csv;
    file.replace(file.find(row), row.size(), edited);
    const std::string line =
        "line " +
        std::to_string(1 + std::count(file.begin(),
                                      file.begin() + static_cast<long>(file.find(edited)), '\n'));
    const std::string since = " on " + line + ": the columns were changed since the export";

    std::string error;
    std::vector<std::string> told;
    const std::string before = WorkingImageHex();
    const bool changes = std::string(edit.After) != edit.Record && edit.Told != nullptr;
    EXPECT_EQ(Import(file, error, &told, true), !changes) << error;
    if (changes) {
      EXPECT_EQ(WorkingImageHex(), before);
      EXPECT_NE(error.find(line + ": Raw bytes (bex:) in Comment would be ignored"),
                std::string::npos)
          << error;
    }
    ASSERT_TRUE(Import(file, error, &told)) << error;
    EXPECT_EQ(Records()[static_cast<size_t>(channel - FirstChannelInUse())], edit.After);
    std::vector<std::string> expected;
    if (changes)
      expected.push_back(std::string(edit.Told).empty()
                             ? "Raw bytes (bex:) in Comment ignored" + since
                             : by + edit.Told + since);
    EXPECT_EQ(told, expected);
  }
};

TEST_F(CsvRawEdits, WholeRecordRawBytesGiveWayToChangedColumns) {
  const char* TxNoFrequency = "150050AB12CDFFFFFFFFCA";  // 150.05 MHz, transmit bytes no frequency
  const char* RxNoFrequency = "AB12CD150050FFFFFFFFCA";  // receive bytes no frequency
  enum { Frequency = 2, Duplex, Offset, Tone, RTone, CTone, Mode = 12, Skip = 14, Power };
  enum { Comment = 16 };
  const std::vector<RawRecordEdit> edits = {
      {"Unchanged", TxNoFrequency, {}, TxNoFrequency, ""},
      {"WrittenOtherwise",
       TxNoFrequency,
       {{Frequency, "150.05"}, {Offset, "0"}, {Power, "high"}, {Mode, "fm"}, {RTone, "88.50"}},
       TxNoFrequency,
       ""},
      {"Frequency", TxNoFrequency, {{Frequency, "150.1"}}, "150100AB12CDFFFFFFFFCA", "Frequency"},
      {"DuplexAndOffset",
       TxNoFrequency,
       {{Duplex, "+"}, {Offset, "5.0"}},
       "150050155050FFFFFFFFCA",
       "Duplex and Offset"},
      {"ReceiveOnly", TxNoFrequency, {{Duplex, "off"}}, "150050111111FFFFFFFFCA", "Duplex"},
      {"Tone",
       TxNoFrequency,
       {{Tone, "TSQL"}, {RTone, "100.0"}, {CTone, "100.0"}},
       "150050AB12CD13FFFFFFCA",
       "Tone, rToneFreq and cToneFreq"},
      {"Power", TxNoFrequency, {{Power, "5.0W"}}, "150050AB12CDFFFFFFFF8A", "Power"},
      {"ToneAndPower",
       TxNoFrequency,
       {{Tone, "TSQL"}, {RTone, "100.0"}, {CTone, "100.0"}, {Power, "5.0W"}},
       "150050AB12CD13FFFFFF8A",
       "Tone, rToneFreq, cToneFreq and Power"},
      {"SkipAndFlag",
       TxNoFrequency,
       {{Skip, "S"}, {Comment, "compander; bex:150050AB12CDFFFFFFFFCA"}},
       "150050AB12CDFFFFFFFFFA",
       "Skip and Comment"},
      {"FrequencyFilledIn",
       RxNoFrequency,
       {{Frequency, "150.100000"}},
       "150100150050FFFFFFFFCA",
       "Frequency"},
      {"FrequencyEmptied", TxNoFrequency, {{Frequency, ""}}, "FFFFFFFFFFFFFFFFFFFFFF", ""},
  };
  for (const RawRecordEdit& edit : edits) {
    SCOPED_TRACE(edit.Name);
    ImportEdited(5, edit);
  }
}

// A row carrying the settings bytes raw beside a digital code the radio's list lacks (the tone
// columns empty, Comment naming the code): a changed column takes only the bytes of its own
// setting, and the code and the other settings stay as the raw bytes hold them. These raw bytes
// do not carry the frequencies: the columns give those, and nothing is told.
TEST_F(CsvRawEdits, SettingsRawBytesGiveWayOnlyForTheChangedColumns) {
  const char* Record = "151625151625024FFFF100";  // DQC 024, low power
  enum { Frequency = 2, Duplex, Offset, Tone, RTone, CTone, Skip = 14, Power, Comment };
  const std::vector<RawRecordEdit> edits = {
      {"Unchanged", Record, {}, Record, ""},
      {"Power", Record, {{Power, "25W"}}, "151625151625024FFFF140", "Power"},
      {"Skip", Record, {{Skip, "S"}}, "151625151625024FFFF110", "Skip"},
      {"DuplexAndOffset",
       Record,
       {{Duplex, "+"}, {Offset, "0.600000"}},
       "151625152225024FFFF100",
       nullptr},
      {"Frequency", Record, {{Frequency, "151.650000"}}, "151650151650024FFFF100", nullptr},
      {"Tone",
       Record,
       {{Tone, "TSQL"}, {RTone, "88.5"}, {CTone, "88.5"}},
       "15162515162509FFFFF100",
       "Tone"},
      {"FlagWord",
       Record,
       {{Comment,
         "code DQC 024; digit 1; busy lockout; time-out timer off; priority; compander; "
         "bex:024FFFF100"}},
       "151625151625024FFFF120",
       "Comment"},
  };
  for (const RawRecordEdit& edit : edits) {
    SCOPED_TRACE(edit.Name);
    ImportEdited(1, edit);
  }
}

// A file without some columns (a spreadsheet with a column deleted, a hand-made file): each
// missing column keeps what channel 0 held for it, bytes no column gives back among them; an
// empty channel or a list given a frequency takes a plain channel's defaults. Nothing is told,
// and --strict takes the file as well.
struct MissingColumnCase {
  const char* Name;
  const char* Before;  // channel 0 (model 3)
  const char* Csv;
  const char* After;
};

TEST_F(CsvChannels, AMissingColumnKeepsWhatTheChannelHolds) {
  const MissingColumnCase cases[] = {
      {"LowPowerDigitAndFlags", "151625151625FFFFFFA782", "Location,Frequency\r\n0,151.650000\r\n",
       "151650151650FFFFFFA782"},
      {"RepeaterShiftToneAndPaging", "15162515222512111FA78A",
       "Location,Frequency\r\n0,151.650000\r\n", "15165015225012111FA78A"},
      {"PagingKeptBesideANewTone", "15162515162512111FA7CA",
       "Location,Frequency,Tone,rToneFreq,cToneFreq,Power\r\n0,151.625000,TSQL,100.0,100.0,5."
       "0W\r\n",
       "15162515162513111FA78A"},
      {"PagingDroppedForADigitalCode", "15162515162512111FA7CA",
       "Location,Frequency,Tone,DtcsCode\r\n0,151.625000,DTCS,023\r\n", "151625151625023FFFA7CA"},
      {"ScanListWithoutAFrequency", "82012FFFFFFFFFFFFFFFFF", "Location,Frequency\r\n0,\r\n",
       "82012FFFFFFFFFFFFFFFFF"},
      {"ScanListGivenAFrequency", "82012FFFFFFFFFFFFFFFFF",
       "Location,Frequency\r\n0,151.625000\r\n", "151625151625FFFFFFFFCA"},
      {"TypeBitsTheEditorWouldNotWrite", "151625151625FFFFFF00CA",
       "Location,Frequency,Power\r\n0,151.650000,Low\r\n", "151650151650FFFFFF008A"},
      {"ACodeTheRadioDoesNotTake", "15162515162545FFFFFFCA",
       "Location,Frequency\r\n0,151.650000\r\n", "15165015165045FFFFFFCA"},
      {"TransmitBytesThatAreNoFrequency", "151625AB12CDFFFFFFFFCA",
       "Location,Frequency\r\n0,151.650000\r\n", "151650AB12CDFFFFFFFFCA"},
      {"NotScanned", "151625151625FFFFFFFFDA", "Location,Frequency,Power\r\n0,151.650000,25W\r\n",
       "151650151650FFFFFFFFDA"},
      {"AnEmptyChannelTakesTheDefaults", "FFFFFFFFFFFFFFFFFFFFFF",
       "Location,Frequency\r\n0,151.625000\r\n", "151625151625FFFFFFFFCA"},
  };
  for (const MissingColumnCase& c : cases) {
    for (bool strict : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (strict ? " strict" : ""));
      ClearRecords();
      SetChannelRecord(0, c.Before);
      std::string error;
      std::vector<std::string> told;
      ASSERT_TRUE(Import(c.Csv, error, &told, strict)) << error;
      EXPECT_EQ(Records()[0], c.After);
      EXPECT_TRUE(told.empty()) << told[0];
    }
  }
}

// An empty cell of a column the file has takes its default and is told once per kind with its
// lines; --strict refuses the row only when the default changes what the channel holds.
struct EmptyCellCase {
  const char* Name;
  const char* Before;         // channel 0 (model 3)
  std::string Row;            // under the full header
  const char* After;          // without --strict
  const char* Told;           // without --strict
  const char* StrictRefusal;  // "" when --strict takes it
  std::string Header = FullHeader;
};

TEST_F(CsvChannels, AnEmptyCellTakesItsDefaultAndIsTold) {
  const EmptyCellCase cases[] = {
      {"PowerOnALowChannel", "151625151625FFFFFFFF8A", PowerRow(""), "151625151625FFFFFFFFCA",
       "Empty Power taken as 25W (high) on line 2",
       "line 2: Empty Power would be taken as 25W (high): the channel holds 5.0W (refused by "
       "--strict)"},
      {"PowerOnAHighChannel", "151625151625FFFFFFFFCA", PowerRow(""), "151625151625FFFFFFFFCA",
       "Empty Power taken as 25W (high) on line 2", ""},
      {"PowerOnAnEmptyChannel", "FFFFFFFFFFFFFFFFFFFFFF", PowerRow(""), "151625151625FFFFFFFFCA",
       "Empty Power taken as 25W (high) on line 2", ""},
      {"PolarityOfAnInvertedCode", "1516251516257543FFFFCA",
       "0,,151.625000,,0.000000,DTCS,88.5,88.5,754,,754,Tone->Tone,FM,12.50,,25W,,,,,",
       "151625151625754FFFFFCA", "Empty DtcsPolarity taken as NN on line 2",
       "line 2: Empty DtcsPolarity would be taken as NN: the channel holds RR (refused by "
       "--strict)"},
      {"OffsetBesideAPlus", "151625152225FFFFFFFFCA",
       "0,,151.625000,+,,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,",
       "151625151625FFFFFFFFCA",
       "Empty Offset taken as 0.000000 (transmit on the receive frequency) on line 2",
       "line 2: Empty Offset would be taken as 0.000000 (transmit on the receive frequency): the "
       "channel holds 0.600000 (refused by --strict)"},
      {"CommentOnAChannelWithDigitAndFlags", "151625151625FFFFFFF100", "0,151.625000,",
       "151625151625FFFFFFFF8A",
       "Empty Comment taken as no digit, flags, paging or stored code on line 2",
       "line 2: Empty Comment would be taken as no digit, flags, paging or stored code: the "
       "channel holds "
       "digit 1; busy lockout; time-out timer off; priority (refused by --strict)",
       "Location,Frequency,Comment"},
      {"CommentOnAChannelWithAStoredCode", "151625151625024FFFFFCA", "0,151.625000,",
       "151625151625FFFFFFFFCA",
       "Empty Comment taken as no digit, flags, paging or stored code on line 2",
       "line 2: Empty Comment would be taken as no digit, flags, paging or stored code: the "
       "channel holds "
       "code DQC 024 (refused by --strict)",
       "Location,Frequency,Comment"},
      {"CommentOnAPagingChannel", "15162515162544443FFFCA", "0,151.625000,",
       "151625151625FFFFFFFFCA",
       "Empty Comment taken as no digit, flags, paging or stored code on line 2",
       "line 2: Empty Comment would be taken as no digit, flags, paging or stored code: the "
       "channel holds "
       "PQC 443 (refused by --strict)",
       "Location,Frequency,Comment"},
      {"CommentOnAPlainChannel", "151625151625FFFFFFFFCA", "0,151.625000,",
       "151625151625FFFFFFFFCA", "", "", "Location,Frequency,Comment"},
      {"CommentOfAFullRowOnATalkaroundChannel", "151625151625FFFFFFAFCA", PowerRow("25W"),
       "151625151625FFFFFFFFCA",
       "Empty Comment taken as no digit, flags, paging or stored code on line 2",
       "line 2: Empty Comment would be taken as no digit, flags, paging or stored code: the "
       "channel holds "
       "talkaround channel; release 2 (refused by --strict)"},
  };
  for (const EmptyCellCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string csv = c.Header + "\r\n" + c.Row + "\r\n";
    ClearRecords();
    SetChannelRecord(0, c.Before);
    const std::string image = WorkingImageHex();
    std::string error;
    std::vector<std::string> told;
    ASSERT_TRUE(Import(csv, error, &told)) << error;
    EXPECT_EQ(Records()[0], c.After);
    EXPECT_EQ(told, std::string(c.Told).empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.Told});
    ClearRecords();
    SetChannelRecord(0, c.Before);
    const bool strictOk = Import(csv, error, &told, true);
    if (std::string(c.StrictRefusal).empty()) {
      EXPECT_TRUE(strictOk) << error;
      EXPECT_EQ(Records()[0], c.After);
      EXPECT_TRUE(told.empty());
    } else {
      EXPECT_FALSE(strictOk);
      EXPECT_EQ(error, c.StrictRefusal);
      EXPECT_EQ(WorkingImageHex(), image);
    }
  }
}

// The rows another tool writes for every memory: an Offset beside an empty Duplex (or "off") and
// a channel step the image does not hold per channel lose nothing the radio holds; both modes
// take them without a word.
TEST_F(CsvChannels, AnOffsetBesideNoDuplexAndAnyTStepPassQuietly) {
  const std::string csv =
      FullHeader + "\r\n" +
      "0,,151.625000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,25W,,,,,\r\n"
      "1,,151.650000,off,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,,25W,,,,,\r\n"
      "2,,151.675000,+,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,5.0W,,,,,\r\n";
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "lenient");
    ClearRecords();
    std::string error;
    std::vector<std::string> told;
    ASSERT_TRUE(Import(csv, error, &told, strict)) << error;
    EXPECT_TRUE(told.empty()) << told[0];
    const std::vector<std::string> r = Records();
    EXPECT_EQ(r[0], "151625151625FFFFFFFFCA");
    EXPECT_EQ(r[1], "151650111111FFFFFFFFCA");
    EXPECT_EQ(r[2], "151675152275FFFFFFFF8A");
  }
}

// A file with several rows the radio cannot hold names each of them with its line and reason,
// in the order of the file, list lines among them; nothing is written.
TEST_F(CsvChannels, EveryRefusedRowIsNamedInOneRun) {
  // Channel 0 as the default image holds it, its Comment words given: a good row.
  const std::string csv = FullHeader + "\r\n" +
                          "0,,151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,Low,"
                          "digit 1; busy lockout; time-out timer off; priority,,,,\r\n" +
                          "1,,151.630000,,,,,,,,,,,,,25W,,,,,\r\n" +  // off the raster
                          "# bex channel 9: list 82 Scan: 1 F\r\n" +  // not a member
                          "2,,151.625000,,,,,,,,,,,,,25W,,,,,\r\n" +  // good
                          "3,,151.625000,,,,,,,,,,,,,garbage,,,,,\r\n" +
                          "0,,151.625000,,,,,,,,,,,,,25W,,,,,\r\n";  // twice
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "lenient");
    LoadDefault(3);
    const std::string image = WorkingImageHex();
    std::string error;
    EXPECT_FALSE(Import(csv, error, nullptr, strict));
    EXPECT_EQ(error,
              "line 3: receive frequency 151.630000 is off the radio's 12.5 kHz raster\n"
              "line 4: list member 'F' is not a channel 0 to E\n"
              "line 6: power 'garbage' is not Low, High or a power in watts\n"
              "line 7: channel 0 is already on line 2");
    EXPECT_EQ(WorkingImageHex(), image);
  }
}

// Each cell that is a number as a spreadsheet saves it: without leading zeros, and without the
// zeros after the point.
std::string AsASpreadsheetSavesIt(const std::string& csv) {
  std::string out, cell;
  auto flush = [&]() {
    const bool number = !cell.empty() &&
                        cell.find_first_not_of("0123456789.") == std::string::npos &&
                        std::count(cell.begin(), cell.end(), '.') <= 1 && cell[0] != '.';
    if (number && cell.find('.') != std::string::npos) {
      while (cell.back() == '0') cell.pop_back();
      if (cell.back() == '.') cell.pop_back();
    }
    while (number && cell.size() > 1 && cell[0] == '0' && cell[1] != '.') cell.erase(0, 1);
    out += cell;
    cell.clear();
  };
  for (char ch : csv) {
    if (ch == ',' || ch == '\r' || ch == '\n') {
      flush();
      out += ch;
    } else {
      cell += ch;
    }
  }
  flush();
  return out;
}

// Rows that carry raw bytes are weighed by value against their export: "023" saved as "23",
// "100.0" as "100", "12.50" as "12.5" is no edit, so the record comes back whole, strictly and
// without a word.
TEST_F(CsvChannels, ASpreadsheetsNumberFormatIsNoEdit) {
  const struct {
    int Model;
    const char* Record;
  } cases[] = {
      {3, "151625151625023FFF00CA"},  // digital code, type bits the editor would not write
      {3, "15162515162513FFFF00CA"},  // tone 100.0
      {3, "AB12CD151625023FFFFFCA"},  // whole record: receive bytes no frequency
      {3, "151625AB12CD13FFFFFFCA"},  // whole record: transmit bytes no frequency
      {3, "1516251516250233FF00CA"},  // inverted digital code
      {1, "15162515162513348FFFCA"},  // two tones where the radio cannot pair them
      {1, "151625AB12CD12348FFFCA"}, {11, "15162515162513348F00CA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Model) + " " + c.Record);
    LoadDefault(c.Model);
    SetChannelRecord(FirstChannelInUse(), c.Record);
    const std::string image = WorkingImageHex();
    const std::string csv = AsASpreadsheetSavesIt(ExportChannelsCsv());
    ASSERT_NE(csv.find("bex:"), std::string::npos) << csv;
    ClearRecords();
    std::string error;
    std::vector<std::string> told;
    ASSERT_TRUE(Import(csv, error, &told, true)) << error << "\n" << csv;
    EXPECT_TRUE(told.empty()) << told[0];
    EXPECT_EQ(WorkingImageHex(), image);
  }
}

// A list record is a comment line of ours, which other tools keep while they drop a row without
// a frequency: an image of every kind of list comes back through a file whose rows without a
// frequency were dropped.
TEST_F(CsvChannels, ListsComeBackThroughAToolThatDropsRowsWithoutAFrequency) {
  SetChannelRecord(0, "82012FFFFFFFFFFFFFFFFF");
  SetChannelRecord(1, "8112FFFFFFFFFFFFFFFFFF");
  SetChannelRecord(2, "83EDCBA9876543210FFFFF");  // fifteen members
  SetChannelRecord(3, "86FFFFFFFFFFFFFFFFFFFF");  // no member
  SetChannelRecord(4, "82012FFFFFFFFFFFFFFF12");  // bytes after the members: raw
  SetChannelRecord(5, "151625151625FFFFFFFFCA");
  const std::string image = WorkingImageHex();
  const std::string csv = ExportChannelsCsv();
  std::string kept;
  for (size_t at = 0; at < csv.size();) {
    const size_t end = csv.find("\r\n", at) + 2;
    const std::string line = csv.substr(at, end - at);
    const size_t third = line.find(',', line.find(',') + 1);
    if (line[0] == '#' || (third != std::string::npos && line[third - 1] != ',')) kept += line;
    at = end;
  }
  EXPECT_NE(kept.find("\r\n# bex channel 2: list 83 Group List: E D C B A 9 8 7 6 5 4 3 2 1 0\r\n"),
            std::string::npos)
      << kept;
  ClearRecords();
  std::string error;
  std::vector<std::string> told;
  ASSERT_TRUE(Import(kept, error, &told, true)) << error << "\n" << kept;
  EXPECT_TRUE(told.empty()) << told[0];
  EXPECT_EQ(WorkingImageHex(), image);
}

// A list line next to a row of the same channel (a memory made there in another tool): the row
// is taken and the list line told, or refused by --strict. A list line of ours that names no
// channel of the radio, holds no list or repeats a channel is refused with its line.
TEST_F(CsvChannels, ListLinesAreWeighedWithTheRows) {
  const std::string both =
      FullHeader + "\r\n# bex channel 0: list 82 Scan: 1 2\r\n" + PowerRow("25W") + "\r\n";
  std::string error;
  std::vector<std::string> told;
  ClearRecords();
  ASSERT_TRUE(Import(both, error, &told)) << error;
  EXPECT_EQ(Records()[0], High);
  EXPECT_EQ(told,
            std::vector<std::string>{"List line ignored on line 2: channel 0 has a row on line 3"});
  EXPECT_FALSE(Import(both, error, &told, true));
  EXPECT_EQ(error,
            "line 2: List line would be ignored: channel 0 has a row on line 3 (refused by "
            "--strict)");

  const struct {
    const char* Line;
    const char* Refusal;
  } refused[] = {
      {"# bex channel 99: list 82 Scan: 1",
       "line 2: channel 99 is not one of this radio's channels"},
      {"# bex channel x: list 82 Scan: 1",
       "line 2: list line 'bex channel x: list 82 Scan: 1' "
       "names no channel before ':'"},
      {"# bex channel 3: busy lockout", "line 2: the list line of channel 3 holds no list"},
      {"# BEX CHANNEL 3: list 82 Scan: 1\r\n# bex channel 3: list 81 Prio: 2",
       "line 3: channel 3 already has a list line on line 2"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Line);
    LoadDefault(3);
    const std::string image = WorkingImageHex();
    EXPECT_FALSE(Import(FullHeader + "\r\n" + r.Line + "\r\n", error));
    EXPECT_EQ(error, r.Refusal);
    EXPECT_EQ(WorkingImageHex(), image);
  }
  // Another comment line, or one that only begins like ours, is passed over.
  ClearRecords();
  ASSERT_TRUE(Import(FullHeader + "\r\n# bexlan radios\r\n# bex channels: 3\r\n", error, &told))
      << error;
  EXPECT_EQ(Records()[0], Empty);
}

// The members of a list line that carries its raw record were changed in another tool: the
// members win and the import says so.
TEST_F(CsvChannels, AListLinesChangedMembersWinOverItsRawBytes) {
  SetChannelRecord(5, "82012FFFFFFFFFFFFFFF12");
  const std::string csv = ExportChannelsCsv();
  const std::string line =
      "# bex channel 5: list 82 Scan Ch. List w/Talkback: 0 1 2; "
      "bex:82012FFFFFFFFFFFFFFF12";
  const size_t at = csv.find(line);
  ASSERT_NE(at, std::string::npos) << csv;
  std::string edited = csv;
  edited.replace(at, line.size(),
                 "# bex channel 5: list 82 Scan Ch. List w/Talkback: 0 1 2 3; "
                 "bex:82012FFFFFFFFFFFFFFF12");
  const int lineNumber =
      1 + static_cast<int>(std::count(csv.begin(), csv.begin() + static_cast<long>(at), '\n'));
  std::string error;
  std::vector<std::string> told;
  ASSERT_TRUE(Import(edited, error, &told)) << error;
  EXPECT_EQ(Records()[static_cast<size_t>(5 - FirstChannelInUse())], "820123FFFFFFFFFFFFFFFF");
  EXPECT_EQ(told, std::vector<std::string>{"Raw bytes (bex:) in Comment ignored on line " +
                                           std::to_string(lineNumber) +
                                           ": the columns were changed since the export"});
}

// A stored code the radio does not take is not claimed as a tone: the tone columns are empty
// and Comment names the code as the report does; the raw bytes bring the record back. Without
// them the named code is told as not stored, and --strict refuses the row.
TEST_F(CsvChannels, ACodeTheRadioDoesNotTakeIsNamedNotClaimed) {
  const struct {
    const char* Name;
    int Model;
    const char* Record;
    const char* Code;
  } cases[] = {
      {"QcBeyondTheList", 3, "15162515162545FFFFFFCA", "code QC 45"},
      {"QcEncodeOnlyBeyondTheList", 3, "151625151625459FFFFFCA", "code QC/EO 45"},
      {"QcNoTone", 11, "15162515162544FFFFFFCA", "code QC 44"},
      {"DigitalCodeNotInTheList", 3, "151625151625024FFFFFCA", "code DQC 024"},
      {"InvertedDigitalCodeNotInTheList", 3, "1516251516250243FFFFCA", "code DQC INVERT 024"},
      {"TwoTonesWhereTheRadioCannotPairThem", 1, "15162515162512348FFFCA", "code QC/DE/EN 12/34"},
      {"PagingCodeNotInTheList", 3, "15162515162544999FFFCA", "code QC/PQC 44/999"},
      {"QcWithPagingBeyondTheList", 3, "15162515162545111FFFCA", "code QC/PQC 45/111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LoadDefault(c.Model);
    const int channel = FirstChannelInUse();
    SetChannelRecord(channel, c.Record);
    const std::string image = WorkingImageHex();
    const std::string csv = ExportChannelsCsv();
    const std::string row = RowOf(csv, channel);
    const std::string prefix = std::to_string(channel) + ",CH" + std::to_string(channel) +
                               ",151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,";
    EXPECT_EQ(row.rfind(prefix, 0), 0u) << row;
    EXPECT_NE(row.find(std::string(",") + c.Code + "; bex:"), std::string::npos) << row;
    ClearRecords();
    std::string error;
    std::vector<std::string> told;
    ASSERT_TRUE(Import(csv, error, &told, true)) << error;
    EXPECT_EQ(WorkingImageHex(), image);

    std::string bare = csv;
    bare.erase(bare.find("; bex:"), bare.find(',', bare.find("; bex:")) - bare.find("; bex:"));
    const std::string line = std::to_string(
        1 + std::count(bare.begin(), bare.begin() + static_cast<long>(bare.find(c.Code)), '\n'));
    ASSERT_TRUE(Import(bare, error, &told)) << error;
    EXPECT_EQ(told, std::vector<std::string>{"Signalling code in Comment ignored on line " + line +
                                             ": a code the radio does not take travels only in "
                                             "the raw bytes (bex:)"});
    EXPECT_FALSE(Import(bare, error, &told, true));
    EXPECT_EQ(error.rfind("line " + line + ": Signalling code in Comment would be ignored", 0), 0u)
        << error;
  }
}

// Channels that hold a record and have no row (deleted in another tool) keep their records, and
// the import names them once, strictly too.
TEST_F(CsvChannels, ChannelsWithoutARowAreNamedAndKept) {
  ClearRecords();
  for (int c : {0, 1, 2, 3, 5}) SetChannelRecord(c, High);
  SetChannelRecord(4, "82012FFFFFFFFFFFFFFFFF");
  const std::string image = WorkingImageHex();
  std::string csv = ExportChannelsCsv();
  const struct {
    std::vector<int> Dropped;
    const char* Told;
  } cases[] = {
      {{1, 3, 4, 5},
       "Channels 1, 3-5 have no row and were kept (a row with an empty Frequency "
       "empties a channel)"},
      {{2}, "Channel 2 has no row and was kept (a row with an empty Frequency empties a channel)"},
  };
  for (const auto& c : cases) {
    std::string file = csv;
    for (int channel : c.Dropped) {
      const std::string row = RowOf(file, channel);
      file.erase(file.find(row), row.size() + 2);
    }
    for (bool strict : {false, true}) {
      SCOPED_TRACE(c.Told + std::string(strict ? " strict" : ""));
      std::string error;
      std::vector<std::string> told;
      ASSERT_TRUE(Import(file, error, &told, strict)) << error;
      EXPECT_EQ(told, std::vector<std::string>{c.Told});
      EXPECT_EQ(WorkingImageHex(), image);
    }
  }
}

}  // namespace
