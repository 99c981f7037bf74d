// Channels through the CSV layout: export then import gives back the records of every mode and
// of the supplied images; refusals name their line and leave the image as it was; older,
// shorter headers still import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/channel_editor.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/headless.h"

namespace {

class CsvChannels : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    LoadDefault(3);
  }
  void TearDown() override {
    Program = ProgramState{};
    HeadlessSession::TearDown();
  }
  static void LoadDefault(int model) {
    char name[16];
    std::snprintf(name, sizeof name, "/DEFLT%02d.EEP", model);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(BEX_SHARE_DIR) + name, bytes));
    std::vector<std::string> cells;
    int stored = 0, bad = 0;
    ASSERT_TRUE(ParseImageFile(bytes, cells, stored, bad));
    ResetImageStore();
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
    Program.ModelNumber = model;
    MapFamily();
    MapAdaptor();
    RefreshImageSettings();
  }
  static std::vector<std::string> Records() {
    std::vector<std::string> records;
    for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c) {
      std::string r;
      for (int k = 0; k < ChannelRecordLength; ++k)
        r += ImageStore[ChannelRecordAddress(c) + k][WorkingImage];
      records.push_back(r);
    }
    return records;
  }
  static void SetRecord(int channel, const std::string& hex) {
    for (int k = 0; k < ChannelRecordLength; ++k)
      ImageStore[ChannelRecordAddress(channel) + k][WorkingImage] = hex.substr(2 * k, 2);
  }
  // Every channel in use empty: an import must write each record that has a row.
  static void ClearRecords() {
    for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c)
      SetRecord(c, std::string(2 * ChannelRecordLength, 'F'));
  }
  static std::string Image() {
    std::string all;
    for (int a = 0; a < 256; ++a) all += ImageStore[a][WorkingImage];
    return all;
  }
  // Imports without --strict; what the import tells goes to *told when given.
  static bool Import(const std::string& csv, std::string& error,
                     std::vector<std::string>* told = nullptr, bool strict = false) {
    std::vector<std::string> notices;
    const bool ok = ImportChannelsCsv(csv, strict, notices, error);
    if (told != nullptr) *told = notices;
    return ok;
  }
  // The row of a channel in an export, without its line end.
  static std::string RowOf(const std::string& csv, int channel) {
    const std::string start = "\r\n" + std::to_string(channel) + ",";
    const size_t at = csv.find(start);
    if (at == std::string::npos) return "";
    return csv.substr(at + 2, csv.find("\r\n", at + 2) - at - 2);
  }
};

TEST_F(CsvChannels, ExportThenImportGivesBackTheRecords) {
  const int first = ChannelRecordAddress(FirstChannelInUse());
  const std::string csv0 = ExportChannelsCsv();
  ASSERT_EQ(csv0.substr(0, csv0.find('\r')), CsvChannelColumns);
  std::string error;
  ASSERT_TRUE(Import(csv0, error)) << error;
  const std::vector<std::string> before = Records();
  const std::string csv = ExportChannelsCsv();
  ClearRecords();
  ASSERT_TRUE(Import(csv, error)) << error;
  EXPECT_EQ(Records(), before);
  EXPECT_NE(first, 0);
}

TEST_F(CsvChannels, EverySuppliedFirstFamilyImageComesBackThroughTheColumns) {
  for (int model : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24}) {
    SCOPED_TRACE("model " + std::to_string(model));
    LoadDefault(model);
    const std::vector<std::string> before = Records();
    const std::string csv = ExportChannelsCsv();
    EXPECT_EQ(csv.find("bex:"), std::string::npos) << csv;
    ClearRecords();
    std::string error;
    ASSERT_TRUE(Import(csv, error)) << error << "\n" << csv;
    EXPECT_EQ(Records(), before);
  }
}

struct ChannelCase {
  const char* Name;
  int Model;
  const char* Record;  // 22 hex digits
  const char* Row;     // the exported row from Frequency on
};

class CsvChannelModes : public CsvChannels, public ::testing::WithParamInterface<ChannelCase> {};

// Each record is exported as the row shown, through the columns alone, and imported back into
// cleared records as the same bytes.
TEST_P(CsvChannelModes, ExportAsTheRowAndImportBack) {
  const ChannelCase& c = GetParam();
  LoadDefault(c.Model);
  const int channel = FirstChannelInUse();
  SetRecord(channel, c.Record);
  const std::string csv = ExportChannelsCsv();
  const std::string row = RowOf(csv, channel);
  const std::string prefix = std::to_string(channel) + ",CH" + std::to_string(channel) + ",";
  EXPECT_EQ(row, prefix + c.Row);
  ClearRecords();
  std::string error;
  ASSERT_TRUE(Import(csv, error)) << error;
  std::string back;
  for (int k = 0; k < ChannelRecordLength; ++k)
    back += ImageStore[ChannelRecordAddress(channel) + k][WorkingImage];
  EXPECT_EQ(back, c.Record);
}

INSTANTIATE_TEST_SUITE_P(
    Records, CsvChannelModes,
    ::testing::Values(
        ChannelCase{"NoSignalling", 3, "151625151625FFFFFFFFCA",
                    "151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"QcBothWays", 3, "15162515162509FFFFFFCA",
                    "151.625000,,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"QcEncodeOnly", 3, "151625151625099FFFFFCA",
                    "151.625000,,0.000000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"DigitalNormal", 3, "151625151625023FFFFFCA",
                    "151.625000,,0.000000,DTCS,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"DigitalInverted", 3, "1516251516257543FFFFCA",
                    "151.625000,,0.000000,DTCS,88.5,88.5,754,RR,754,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"DigitalInvertedReceive", 3, "1516251516250231FFFFCA",
                    "151.625000,,0.000000,DTCS,88.5,88.5,023,NR,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"DigitalInvertedTransmit", 3, "1516251516250232FFFFCA",
                    "151.625000,,0.000000,DTCS,88.5,88.5,023,RN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"DigitalEncodeOnly", 3, "1516251516251439FFFFCA",
                    "151.625000,,0.000000,Cross,88.5,88.5,143,NN,143,DTCS->,FM,12.50,,25W,,,,,"},
        ChannelCase{"QcWithPaging", 3, "15162515162512111FFFCA",
                    "151.625000,,0.000000,TSQL,97.4,97.4,023,NN,023,Tone->Tone,FM,12.50,,25W,"
                    "PQC 111,,,,"},
        ChannelCase{"QcEncodeOnlyWithPaging", 3, "151625151625121119FFCA",
                    "151.625000,,0.000000,Tone,97.4,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,"
                    "PQC 111,,,,"},
        ChannelCase{"PagingOnly", 3, "15162515162544443FFFCA",
                    "151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,"
                    "PQC 443,,,,"},
        ChannelCase{"DecodeOneToneSendAnother", 3, "15162515162512348FFFCA",
                    "151.625000,,0.000000,Cross,179.9,97.4,023,NN,023,Tone->Tone,FM,12.50,,25W,"
                    ",,,,"},
        ChannelCase{"LaterRadiosTone", 11, "15162515162547FFFFFFCA",
                    "151.625000,,0.000000,TSQL,229.1,229.1,023,NN,023,Tone->Tone,FM,12.50,,40W,"
                    ",,,,"},
        ChannelCase{"NonStandardTone", 11, "15162515162552FFFFFFCA",
                    "151.625000,,0.000000,TSQL,150.0,150.0,023,NN,023,Tone->Tone,FM,12.50,,40W,"
                    ",,,,"},
        ChannelCase{"HalfStepFrequency", 3, "151612151612FFFFFFFFCA",
                    "151.612500,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"RepeaterUp", 3, "151625152225FFFFFFFFCA",
                    "151.625000,+,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"RepeaterDown", 4, "451025446025FFFFFFFFCA",
                    "451.025000,-,5.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"FarApartIsSplit", 3, "151625171625FFFFFFFFCA",
                    "151.625000,split,171.625000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,"
                    "25W,,,,,"},
        ChannelCase{"ReceiveOnly", 3, "151625111111FFFFFFFFCA",
                    "151.625000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,,,,,"},
        ChannelCase{"EveryFlagSet", 3, "151625151625FFFFFFFF35",
                    "151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,S,5.0W,"
                    "busy lockout; time-out timer off; compander; monitor; priority; talkaround "
                    "enabled,,,,"},
        ChannelCase{"TalkaroundTypeReleaseAndDigit", 3, "151625151625FFFFFFA7CA",
                    "151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,"
                    "talkaround channel; release 2; digit 7,,,,"},
        ChannelCase{"ThirdReleaseAndHighDigit", 3, "151625151625FFFFFFDCCA",
                    "151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,25W,"
                    "release 3; digit 12,,,,"},
        ChannelCase{"ScanList", 3, "82012FFFFFFFFFFFFFFFFF",
                    ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,,"
                    "list 82 Scan Ch. List w/Talkback: 0 1 2,,,,"},
        ChannelCase{"ReceivedOnModelSixteen", 16, "313625303225FFFFFFFFCA",
                    "151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,5.0W,,,,,"}),
    [](const ::testing::TestParamInfo<ChannelCase>& info) { return info.param.Name; });

// Bytes the editor would not write come back through the raw bytes kept in Comment.
TEST_F(CsvChannels, BytesTheColumnsCannotHoldTravelRaw) {
  const struct {
    const char* Name;
    const char* Record;
  } cases[] = {
      {"ToneAboveTheRadiosList", "15162515162545FFFFFFCA"},
      {"TypeBitsZero", "151625151625FFFFFF00CA"},
      {"DigitNibbleZero", "151625151625FFFFFFF0CA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int channel = FirstChannelInUse();
    SetRecord(channel, c.Record);
    const std::string csv = ExportChannelsCsv();
    EXPECT_NE(RowOf(csv, channel).find("bex:" + std::string(c.Record).substr(12)),
              std::string::npos)
        << csv;
    ClearRecords();
    std::string error;
    ASSERT_TRUE(Import(csv, error)) << error;
    EXPECT_EQ(Records()[0], c.Record);
  }
}

struct RefusedRow {
  const char* Name;
  const char* Row;
  const char* Reason;
};

class CsvRefusals : public CsvChannels, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(CsvRefusals, NameTheLineAndWriteNothing) {
  const std::string header =
      "Location,Name,Frequency,Duplex,Offset,Tone,Comment,rToneFreq,cToneFreq,DtcsCode,"
      "DtcsPolarity,CrossMode,Mode,Skip\r\n";
  const std::string good = std::to_string(FirstChannelInUse()) + ",A,150.000000,,0.000000,,\r\n";
  const std::string csv = header + good + GetParam().Row + "\r\n";
  const std::string image = Image();
  std::string error;
  EXPECT_FALSE(Import(csv, error));
  EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().Reason), std::string::npos) << error;
  EXPECT_EQ(Image(), image) << "the good row before it is not kept either";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CsvRefusals,
    ::testing::Values(
        RefusedRow{"FinerThanTheRaster", "1,B,150.000050,,,,", "is not one"},
        RefusedRow{"NotANumber", "1,B,one fifty,,,,", "is not one"},
        RefusedRow{"UnknownDuplex", "1,B,150.000000,split,,,", "duplex"},
        RefusedRow{"DuplexNotHeld", "1,B,150.000000,both,,,", "duplex 'both'"},
        RefusedRow{"NoSuchChannel", "99,B,150.000000,,,,", "channel 99"},
        RefusedRow{"ChannelBeyondTheRadios", "16,B,150.000000,,,,", "channel 16"},
        RefusedRow{"SameChannelTwice", "0,B,151.000000,,,,", "already on line 2"},
        RefusedRow{"ToneWithoutCode", "1,B,150.000000,,,Tone,", "tone mode"},
        RefusedRow{"BadKeptBytes", "1,B,150.000000,,,,bex:XYZ", "bex:"},
        RefusedRow{"OffTheRaster", "1,B,150.005000,,,,", "off the radio's 12.5 kHz raster"},
        RefusedRow{"BelowTheBand", "1,B,50.000000,,,,", "outside the band"},
        RefusedRow{"UhfOnAVhfRadio", "1,B,450.000000,,,,", "outside the band"},
        RefusedRow{"TransmitOutsideTheBand", "1,B,150.000000,+,30.000000,,", "transmit"},
        RefusedRow{"SplitTransmitOffRaster", "1,B,150.000000,split,151.001000,,", "raster"},
        RefusedRow{"ToneNotInTheList", "1,B,150.000000,,,TSQL,,88.5,88.6", "QC list"},
        RefusedRow{"LaterRadiosToneOnThisOne", "1,B,150.000000,,,Tone,,229.1", "QC list"},
        RefusedRow{"NoToneIsNotATone", "1,B,150.000000,,,Tone,,No tone", "QC list"},
        RefusedRow{"DigitalCodeNotInTheList", "1,B,150.000000,,,DTCS,,,,024", "DPLS list"},
        RefusedRow{"DigitalWithoutCode", "1,B,150.000000,,,DTCS,,,,,", "needs DtcsCode"},
        RefusedRow{"UnknownPolarity", "1,B,150.000000,,,DTCS,,,,023,XN", "polarity"},
        RefusedRow{"InvertedEncodeOnly", "1,B,150.000000,,,Cross,,,,023,RN,DTCS->", "inverted"},
        RefusedRow{"CrossModeNotHeld", "1,B,150.000000,,,Cross,,88.5,88.5,023,NN,Tone->DTCS",
                   "cross mode"},
        RefusedRow{"UnknownToneMode", "1,B,150.000000,,,DTCS-R,", "tone mode 'DTCS-R'"},
        RefusedRow{"PagingCodeNotInTheList", "1,B,150.000000,,,,PQC 999", "PQC list"},
        RefusedRow{"PagingWithADigitalCode", "1,B,150.000000,,,DTCS,PQC 111,,,023",
                   "paging code goes only"},
        RefusedRow{"AmplitudeModulation", "1,B,150.000000,,,,,,,,,,AM", "FM only"},
        RefusedRow{"SkipNotHeld", "1,B,150.000000,,,,,,,,,,,P", "skip"},
        RefusedRow{"DigitTooHigh", "1,B,150.000000,,,,digit 16", "channel digit"},
        RefusedRow{"ReleaseNotInTheList", "1,B,150.000000,,,,release 4", "transmit release"},
        RefusedRow{"ListMemberNotAChannel", "1,B,,,,,list 82 Scan: 1 F", "list member"},
        RefusedRow{"ListWithAFrequency", "1,B,150.000000,,,,list 82 Scan: 1 2", "no frequency"},
        RefusedRow{"UnknownListMarker", "1,B,,,,,list 84 Scan: 1 2", "list '"}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return info.param.Name; });

TEST_F(CsvChannels, TwoTonesAreRefusedWhereTheRadioCannotPairThem) {
  LoadDefault(1);  // system type 0
  const std::string csv =
      "Location,Frequency,Tone,rToneFreq,cToneFreq,CrossMode\r\n"
      "0,151.625000,TSQL,88.5,88.5,\r\n"
      "1,151.625000,Cross,88.5,97.4,Tone->Tone\r\n";
  std::string error;
  EXPECT_FALSE(Import(csv, error));
  EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
}

TEST_F(CsvChannels, TheRasterFollowsTheImagesChannelStep) {
  ImageStore[56][WorkingImage] = "00";  // 5 kHz
  const int channel = FirstChannelInUse();
  std::string error;
  ASSERT_TRUE(Import("Location,Frequency\r\n" + std::to_string(channel) + ",150.005000\r\n", error))
      << error;
  const std::string row = RowOf(ExportChannelsCsv(), channel);
  EXPECT_EQ(
      row.rfind(std::to_string(channel) + ",CH" + std::to_string(channel) + ",150.005000,,", 0), 0u)
      << row;
  EXPECT_NE(row.find(",FM,5.00,"), std::string::npos) << row;
  EXPECT_FALSE(
      Import("Location,Frequency\r\n" + std::to_string(channel) + ",150.012500\r\n", error));
  EXPECT_NE(error.find("5 kHz raster"), std::string::npos) << error;
}

TEST_F(CsvChannels, AnOlderShorterHeaderImports) {
  const int channel = FirstChannelInUse();
  const std::string csv = "Location,Name,Frequency,Duplex,Offset\r\n" + std::to_string(channel) +
                          ",A,151.250000,+,1.000000\r\n";
  std::string error;
  ASSERT_TRUE(Import(csv, error)) << error;
  const std::string out = ExportChannelsCsv();
  EXPECT_NE(out.find("\r\n" + std::to_string(channel) + ",CH" + std::to_string(channel) +
                     ",151.250000,+,1.000000,"),
            std::string::npos)
      << out;
}

// A file of an older tool version: no RxDtcsCode, CrossMode or Power, columns in another
// order, quoted cells and the user's own notes in Comment. Missing columns take their
// defaults: high power, channel digit 0, first transmit release.
TEST_F(CsvChannels, AFileWithAnOlderHeaderGivesTheRecords) {
  const std::string csv =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
      "Mode,TStep,Skip,Comment\r\n"
      "0,\"Fire, north\",151.625000,,0.000000,TSQL,88.5,100.0,023,NN,FM,5.00,,\"my note\"\r\n"
      "1,Ops,151.612500,+,0.600000,DTCS,88.5,88.5,754,NR,NFM,12.50,S,\r\n"
      "2,Base,151.625000,off,0.000000,Tone,97.4,88.5,023,NN,FM,5.00,,\r\n"
      "3,\"He said \"\"hi\"\"\",151.625000,,,,,,,,,,,\r\n";
  std::string error;
  ASSERT_TRUE(Import(csv, error)) << error;
  const std::vector<std::string> r = Records();
  EXPECT_EQ(r[0], "15162515162513FFFFFFCA") << "TSQL takes cToneFreq";
  EXPECT_EQ(r[1], "1516121522127541FFFFDA");
  EXPECT_EQ(r[2],
            "15162511111112"
            "9FFFFFCA");
  EXPECT_EQ(r[3], "151625151625FFFFFFFFCA");
}

}  // namespace
