// Channels through the CSV layout: export then import gives back the records of every mode and
// of the supplied images; refusals name their line and leave the image as it was; older,
// shorter headers still import.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
#include "support/images.h"
#include "support/model_choice.h"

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
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(model));
    UseModel(model);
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
  // Every channel in use empty: an import must write each record that has a row.
  static void ClearRecords() {
    for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c)
      SetChannelRecord(c, std::string(2 * ChannelRecordLength, 'F'));
  }
  // Imports without --strict; what the import tells goes to *told when given, the refused rows
  // to error, one a line.
  static bool Import(const std::string& csv, std::string& error,
                     std::vector<std::string>* told = nullptr, bool strict = false) {
    std::vector<std::string> notices, refused;
    const bool ok = ImportChannelsCsv(csv, strict, notices, refused);
    error.clear();
    for (const std::string& r : refused) error += (error.empty() ? "" : "\n") + r;
    if (told != nullptr) *told = notices;
    return ok;
  }
  // The row (or list line) of a channel in an export, without its line end.
  static std::string RowOf(const std::string& csv, int channel) {
    size_t at = csv.find("\r\n" + std::to_string(channel) + ",");
    if (at == std::string::npos)
      at = csv.find("\r\n# bex channel " + std::to_string(channel) + ":");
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
  SetChannelRecord(channel, c.Record);
  const std::string csv = ExportChannelsCsv();
  const std::string row = RowOf(csv, channel);
  const std::string prefix = std::to_string(channel) + ",CH" + std::to_string(channel) + ",";
  EXPECT_EQ(row, c.Row[0] == '#' ? c.Row : prefix + c.Row);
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
                    "# bex channel 0: list 82 Scan Ch. List w/Talkback: 0 1 2"},
        ChannelCase{"ReceivedOnModelSixteen", 16, "313625303225FFFFFFFFCA",
                    "151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,5.0W,,,,,"}),
    [](const ::testing::TestParamInfo<ChannelCase>& test) { return test.param.Name; });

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
    SetChannelRecord(channel, c.Record);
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
  const std::string image = WorkingImageHex();
  std::string error;
  EXPECT_FALSE(Import(csv, error));
  EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().Reason), std::string::npos) << error;
  EXPECT_EQ(WorkingImageHex(), image) << "the good row before it is not kept either";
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
        RefusedRow{"TransmitBelowZero", "1,B,151.625000,-,200.000000,,",
                   "transmit frequency -48.375000 is outside the band"},
        RefusedRow{"TransmitOneStepBelowZero", "1,B,151.625000,-,151.625100,,",
                   "transmit frequency -0.000100 is outside the band"},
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
    [](const ::testing::TestParamInfo<RefusedRow>& test) { return test.param.Name; });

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
// order, quoted cells, names, other channel steps, NFM and the user's own notes in Comment.
// The missing Power column keeps each channel's power; another channel step passes quietly.
TEST_F(CsvChannels, AFileWithAnOlderHeaderGivesTheRecords) {
  ClearRecords();
  SetChannelRecord(1, "146000146000FFFFFFFF8A");  // low power
  const std::string csv =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
      "Mode,TStep,Skip,Comment\r\n"
      "0,\"Fire, north\",151.625000,,0.000000,TSQL,88.5,100.0,023,NN,FM,5.00,,\"my note\"\r\n"
      "1,Ops,151.612500,+,0.600000,DTCS,88.5,88.5,754,NR,NFM,12.50,S,\r\n"
      "2,Base,151.625000,off,0.000000,Tone,97.4,88.5,023,NN,FM,5.00,,\r\n"
      "3,\"He said \"\"hi\"\"\",151.625000,,,,,,,,,,,\r\n";
  std::string error;
  std::vector<std::string> told;
  ASSERT_TRUE(Import(csv, error, &told)) << error;
  // What the records cannot keep is told, in the order first met.
  EXPECT_EQ(told,
            (std::vector<std::string>{"Name ignored on lines 2-5: the radio holds no channel names",
                                      "Comment text ignored on line 2: the radio holds no notes",
                                      "Mode NFM taken as FM on line 3"}));
  const std::vector<std::string> r = Records();
  EXPECT_EQ(r[0], "15162515162513FFFFFFCA") << "TSQL takes cToneFreq";
  EXPECT_EQ(r[1], "1516121522127541FFFF9A") << "low power kept";
  EXPECT_EQ(r[2],
            "15162511111112"
            "9FFFFFCA");
  EXPECT_EQ(r[3], "151625151625FFFFFFFFCA");
}

// Two crafted images exported as the exact bytes of the golden files: every signalling mode,
// receive-only, split, repeater offsets, low power, flags, list records, codes the radio does
// not take and empty channels. An empty channel has no row, a list record is a comment line
// of ours; Power is the model's watts.
TEST_F(CsvChannels, CraftedImagesExportAsTheGoldenFiles) {
  const struct {
    int Model;
    const char* Golden;
    std::vector<std::pair<int, const char*>> Records;
  } images[] = {
      {11,
       "model11.csv",
       {{0, "151625151625FFFFFFFFCA"},     // no signalling
        {1, "15501215501209FFFFFFCA"},     // QC
        {2, "155025155025099FFFFFCA"},     // QC encode only
        {3, "151625151625023FFFFFCA"},     // digital code
        {4, "1516251516257543FFFFCA"},     // inverted
        {5, "1516251516250231FFFFCA"},     // inverted receive
        {6, "1516251516250232FFFFCA"},     // inverted transmit
        {7, "1516251516251439FFFFCA"},     // digital encode only
        {8, "15162515162512111FFFCA"},     // QC with paging
        {9, "151625151625121119FFCA"},     // QC encode only with paging
        {10, "15162515162544443FFFCA"},    // paging only
        {11, "15162515162512348FFFCA"},    // decode one tone, send another
        {12, "162000111111FFFFFFFFCA"},    // receive-only
        {13, "FFFFFFFFFFFFFFFFFFFFFF"},    // empty
        {14, "82012FFFFFFFFFFFFFFFFF"},    // scan list
        {15, "151625171625FFFFFFFF8A"}}},  // split, low power
      {8,
       "model08.csv",
       {{1, "451025446025FFFFFFFF8A"},  // repeater down, low power
        {2, "451025456025FFFFFFA735"},  // repeater up, talkaround channel, every flag
        {3, "450000450000024FFFFFCA"},  // a digital code the list lacks: no tone, named
        {4, "8312FFFFFFFFFFFFFFFFFF"},  // list of another type
        {5, "46256246256209FFFFDCCA"},  // QC, third release, digit 12
        {6, "FFFFFFFFFFFFFFFFFFFFFF"},
        {7, "AB12CD451025FFFFFFFFCA"},    // bytes that are no frequency: the whole record raw
        {8, "4500004500004515FFFFCA"}}},  // a tone this radio does not take: raw bytes
  };
  for (const auto& image : images) {
    SCOPED_TRACE(image.Golden);
    LoadDefault(image.Model);
    ImageStore[62][WorkingImage] = image.Model == 8 ? "08" : "10";
    for (const auto& [channel, record] : image.Records) SetChannelRecord(channel, record);
    std::string golden;
    ASSERT_TRUE(ReadWholeFile(
        std::string(BEX_SOURCE_DIR) + "/tests/unit/csv_golden/" + image.Golden, golden));
    const std::string csv = ExportChannelsCsv();
    EXPECT_EQ(csv, golden);
    // Our own file imports without a word, even strictly, and gives every record back.
    const std::vector<std::string> before = Records();
    ClearRecords();
    std::string error;
    std::vector<std::string> told;
    ASSERT_TRUE(Import(csv, error, &told, true)) << error;
    EXPECT_TRUE(told.empty()) << told[0];
    EXPECT_EQ(Records(), before);
  }
}

// The full header of an export and a row of channel 0 at 151.625 MHz with the Power given.
const std::string FullHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
std::string PowerRow(const std::string& power) {
  return "0,,151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,," + power + ",,,,,";
}
const std::string High = "151625151625FFFFFFFFCA";
const std::string Low = "151625151625FFFFFFFF8A";
const std::string Kept = "150000150000FFFFFFFFCA";  // channels 0 and 1 before each import
const std::string Empty(22, 'F');

struct ImportCase {
  const char* Name;
  std::string Csv;
  std::string Record;        // channel 0 afterwards; empty when the file is refused
  const char* Refusal = "";  // the start of the reason: "line N: ..."
};

class CsvImportForms : public CsvChannels, public ::testing::WithParamInterface<ImportCase> {};

// Files in the forms other tools write, on model 3 (5 W low, 25 W high, 12.5 kHz step): the
// record each gives, or the refusal with its line and an image left as it was. A channel
// without a row keeps its record.
TEST_P(CsvImportForms, GiveTheRecordOrTheRefusal) {
  const ImportCase& c = GetParam();
  SetChannelRecord(0, Kept);
  SetChannelRecord(1, Kept);
  const std::string image = WorkingImageHex();
  std::string error;
  const bool ok = Import(c.Csv, error);
  if (c.Record.empty()) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.rfind(c.Refusal, 0), 0u) << error;
    EXPECT_EQ(WorkingImageHex(), image);
    return;
  }
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(Records()[0], c.Record);
  EXPECT_EQ(Records()[1], Kept);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvImportForms,
    ::testing::Values(
        ImportCase{"PowerLowInWatts", FullHeader + "\r\n" + PowerRow("5.0W") + "\r\n", Low},
        ImportCase{"PowerHighInWatts", FullHeader + "\r\n" + PowerRow("25W") + "\r\n", High},
        ImportCase{"PowerBareNumberLow", FullHeader + "\r\n" + PowerRow("5") + "\r\n", Low},
        ImportCase{"PowerBareNumberHigh", FullHeader + "\r\n" + PowerRow("25") + "\r\n", High},
        ImportCase{"PowerBelowTheLowLevel", FullHeader + "\r\n" + PowerRow("0.5W") + "\r\n", Low},
        ImportCase{"PowerAboveTheHighLevel", FullHeader + "\r\n" + PowerRow("50W") + "\r\n", High},
        ImportCase{"PowerJustBelowTheMiddle", FullHeader + "\r\n" + PowerRow("14.9W") + "\r\n",
                   Low},
        ImportCase{"PowerJustBetweenIsHigh", FullHeader + "\r\n" + PowerRow("15W") + "\r\n", High},
        ImportCase{"PowerSpaceAndSmallW", FullHeader + "\r\n" + PowerRow(" 5.0 w ") + "\r\n", Low},
        ImportCase{"PowerLeadingPoint", FullHeader + "\r\n" + PowerRow(".5W") + "\r\n", Low},
        ImportCase{"PowerLowWord", FullHeader + "\r\n" + PowerRow("Low") + "\r\n", Low},
        ImportCase{"PowerLowWordCapitals", FullHeader + "\r\n" + PowerRow("LOW") + "\r\n", Low},
        ImportCase{"PowerHighWordSmall", FullHeader + "\r\n" + PowerRow("high") + "\r\n", High},
        ImportCase{"PowerEmptyIsHigh", FullHeader + "\r\n" + PowerRow("") + "\r\n", High},
        ImportCase{"PowerNoColumnKeepsTheChannels", "Location,Frequency\r\n0,151.625000\r\n", High},
        ImportCase{"PowerGarbage", FullHeader + "\r\n" + PowerRow("garbage") + "\r\n", "",
                   "line 2: power 'garbage'"},
        ImportCase{"PowerLetterL", FullHeader + "\r\n" + PowerRow("L") + "\r\n", "",
                   "line 2: power 'L'"},
        ImportCase{"PowerNegative", FullHeader + "\r\n" + PowerRow("-5W") + "\r\n", "",
                   "line 2: power"},
        ImportCase{"PowerOnlyW", FullHeader + "\r\n" + PowerRow("W") + "\r\n", "", "line 2: power"},
        ImportCase{"PowerTwoUnits", FullHeader + "\r\n" + PowerRow("5.0WW") + "\r\n", "",
                   "line 2: power"},
        ImportCase{"PowerDecimalComma", FullHeader + "\r\n" + PowerRow("\"5,0W\"") + "\r\n", "",
                   "line 2: power '5,0W'"},
        ImportCase{"PowerOnTheLineAfterComments",
                   "# first\r\n" + FullHeader + "\r\n# second\r\n" + PowerRow("5.0W") + "\r\n" +
                       PowerRow("x").replace(0, 1, "1") + "\r\n",
                   "", "line 5: power 'x'"},
        ImportCase{"CommentLinesBeforeBetweenAndAfter",
                   "# Location,Frequency\r\n#\r\n" + FullHeader + "\r\n# a note\r\n" +
                       PowerRow("Low") + "\r\n# 0,,146.000000\r\n#end",
                   Low},
        ImportCase{"CommentLineIndented",
                   FullHeader + "\r\n   # 0,,146.000000\r\n" + PowerRow("Low") + "\r\n", Low},
        ImportCase{"CommentLineWithAnOpenQuote",
                   FullHeader + "\r\n# it's \"odd\r\n" + PowerRow("Low") + "\r\n", Low},
        ImportCase{"CommentInAQuotedFirstCell",
                   FullHeader + "\r\n\"# 0\",,146.000000\r\n" + PowerRow("Low") + "\r\n", Low},
        ImportCase{"ByteOrderMark", "\xEF\xBB\xBF" + FullHeader + "\r\n" + PowerRow("Low") + "\r\n",
                   Low},
        ImportCase{"ByteOrderMarkBeforeAComment",
                   "\xEF\xBB\xBF# exported\r\n" + FullHeader + "\r\n" + PowerRow("Low") + "\r\n",
                   Low},
        ImportCase{"LineFeedsOnly", FullHeader + "\n" + PowerRow("Low") + "\n", Low},
        ImportCase{"CarriageReturnsOnly", FullHeader + "\r" + PowerRow("Low") + "\r", Low},
        ImportCase{"LineFeedsOnlyRefusalLine", FullHeader + "\n\n" + PowerRow("Low") + "\n1,,bad\n",
                   "", "line 4: "},
        ImportCase{"NoLineEndAtTheEnd", FullHeader + "\r\n" + PowerRow("Low"), Low},
        ImportCase{"QuotedCells",
                   "\"Location\",\"Frequency\",\"Power\",\"Comment\"\r\n"
                   "\"0\",\"151.625000\",\"5.0W\",\"busy lockout; compander\"\r\n",
                   "151625151625FFFFFFFFA2"},
        ImportCase{"QuotedCellOverTwoLines",
                   "Location,Frequency,Comment\r\n0,151.625000,\"my note,\r\nsecond line; "
                   "monitor\"\r\n1,bad\r\n",
                   "", "line 4: frequency 'bad'"},
        ImportCase{"QuotedCellNotClosed", "Location,Frequency\r\n0,\"151.625000\r\n1,146.0\r\n", "",
                   "line 2: a quoted cell is not closed"},
        ImportCase{"ExtraColumnInTheMiddle",
                   "Location,Bank,Frequency,Power\r\n0,3,151.625000,5W\r\n", Low},
        ImportCase{"CellsBeyondTheHeader", "Location,Frequency\r\n0,151.625000,x,y\r\n", High},
        ImportCase{"MissingCellsAtTheEnd", FullHeader + "\r\n0,,151.625000\r\n", High},
        ImportCase{"BlankAndCommaOnlyLines",
                   FullHeader + "\r\n\r\n,,,,\r\n" + PowerRow("Low") + "\r\n \r\n", Low},
        ImportCase{"EmptyFrequencyClears", FullHeader + "\r\n0,,,,,,,,,,,,,,,,,,,,\r\n", Empty},
        ImportCase{"OnlyALocationClears", "Location,Frequency\r\n0\r\n", Empty},
        ImportCase{"ZeroFrequencyClears", "Location,Frequency\r\n0,0.000000\r\n", Empty},
        ImportCase{"OnlyComments", "# a\r\n# b\r\n", "", "line 1: no header"},
        ImportCase{"HeaderAfterCommentsWithoutLocation", "# a\r\nName,Frequency\r\n", "",
                   "line 2: the header has no Location column"},
        ImportCase{"ColumnTwiceInTheHeader",
                   "Location,Frequency,Power,Power\r\n0,151.625,5W,25W\r\n", "",
                   "line 1: the header has two Power columns"}),
    [](const ::testing::TestParamInfo<ImportCase>& test) { return test.param.Name; });

struct NoticeCase {
  const char* Name;
  std::string Rows;               // after the full header on line 1
  std::vector<std::string> Told;  // without --strict
  const char* StrictRefusal;      // with --strict
};

class CsvNotices : public CsvChannels, public ::testing::WithParamInterface<NoticeCase> {};

// Every value the records cannot keep is told once per kind with its lines; --strict refuses
// the first one and writes nothing.
TEST_P(CsvNotices, AreToldOrRefusedWhenStrict) {
  const NoticeCase& c = GetParam();
  const std::string csv = FullHeader + "\r\n" + c.Rows;
  ClearRecords();
  const std::string image = WorkingImageHex();
  std::string error;
  std::vector<std::string> told;
  ASSERT_TRUE(Import(csv, error, &told)) << error;
  EXPECT_EQ(told, c.Told);
  const std::string imported = WorkingImageHex();
  ASSERT_NE(imported, image);
  LoadDefault(3);
  ClearRecords();
  EXPECT_FALSE(Import(csv, error, &told, true));
  EXPECT_EQ(error, c.StrictRefusal);
  EXPECT_EQ(WorkingImageHex(), image);
}

std::string Row(const char* location, const char* name, const char* mode, const char* step,
                const char* power, const char* comment = "", const char* calls = "") {
  return std::string(location) + "," + name +
         ",151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone," + mode + "," + step + ",," +
         power + "," + comment + "," + calls + ",,,\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CsvNotices,
    ::testing::Values(
        NoticeCase{"Names",
                   Row("0", "Fire", "FM", "12.50", "25W") + Row("1", "CH1", "FM", "12.50", "25W") +
                       Row("2", "Ops", "FM", "12.50", "25W") + Row("3", "Base", "FM", "", "25W"),
                   {"Name ignored on lines 2, 4-5: the radio holds no channel names"},
                   "line 2: Name would be ignored: the radio holds no channel names (refused by "
                   "--strict)\nline 4: Name would be ignored: the radio holds no channel names "
                   "(refused by --strict)\nline 5: Name would be ignored: the radio holds no "
                   "channel names (refused by --strict)"},
        NoticeCase{"NarrowFm",
                   Row("0", "", "FM", "", "25W") + Row("1", "", "NFM", "", "25W"),
                   {"Mode NFM taken as FM on line 3"},
                   "line 3: Mode NFM would be taken as FM (refused by --strict)"},
        NoticeCase{"WattsBetweenOrBeyondTheLevels",
                   Row("0", "", "FM", "", "0.5W") + Row("1", "", "FM", "", "50W") +
                       Row("2", "", "FM", "", "5.0W") + Row("3", "", "FM", "", "0.5W"),
                   {"Power 0.5W taken as 5.0W (low) on lines 2, 5",
                    "Power 50W taken as 25W (high) on line 3"},
                   "line 2: Power 0.5W would be taken as 5.0W (low) (refused by --strict)\n"
                   "line 3: Power 50W would be taken as 25W (high) (refused by --strict)\n"
                   "line 5: Power 0.5W would be taken as 5.0W (low) (refused by --strict)"},
        NoticeCase{"OwnNotesInComment",
                   Row("0", "", "FM", "", "25W", "busy lockout; call the base first"),
                   {"Comment text ignored on line 2: the radio holds no notes"},
                   "line 2: Comment text would be ignored: the radio holds no notes (refused by "
                   "--strict)"},
        NoticeCase{"DigitalVoiceCalls",
                   Row("0", "", "FM", "", "25W", "", "CQCQCQ"),
                   {"Column URCALL ignored on line 2: the radio has no such setting"},
                   "line 2: Column URCALL would be ignored: the radio has no such setting "
                   "(refused by --strict)"},
        NoticeCase{"CellsBeyondTheHeader",
                   "0,,151.625000,,,,,,,,,,,,,25W,,,,,,extra\r\n",
                   {"Cells beyond the header ignored on line 2: they have no column"},
                   "line 2: Cells beyond the header would be ignored: they have no column "
                   "(refused by --strict)"},
        NoticeCase{"SettingsOnAList",
                   "0,,,,,,,,,,,,,,,,list 82 Scan: 1 2; busy lockout\r\n",
                   {"Channel settings in Comment ignored on line 2: a list record holds only its "
                    "members"},
                   "line 2: Channel settings in Comment would be ignored: a list record holds "
                   "only its members (refused by --strict)"}),
    [](const ::testing::TestParamInfo<NoticeCase>& test) { return test.param.Name; });

TEST_F(CsvChannels, AColumnTheRadioHasNoSettingForIsTold) {
  std::string error;
  std::vector<std::string> told;
  ASSERT_TRUE(
      Import("Location,Bank,Frequency\r\n0,3,151.625000\r\n1,,151.625000\r\n", error, &told))
      << error;
  EXPECT_EQ(told, std::vector<std::string>{
                      "Column Bank ignored on line 2: the radio has no such setting"});
}

// Header names are matched in any case, as other tools write them; a column read nothing from
// is told by the name the header gives it.
TEST_F(CsvChannels, HeaderNamesMatchInAnyCase) {
  std::string error;
  std::vector<std::string> told;
  ClearRecords();
  ASSERT_TRUE(
      Import("location,frequency,POWER,skip,bank\r\n0,151.625000,low,s,3\r\n", error, &told))
      << error;
  EXPECT_EQ(Records()[0], "151625151625FFFFFFFF9A");
  EXPECT_EQ(told, std::vector<std::string>{
                      "Column bank ignored on line 2: the radio has no such setting"});
  EXPECT_FALSE(Import("Location,Frequency,power,Power\r\n0,151.625000,,\r\n", error));
  EXPECT_EQ(error, "line 1: the header has two Power columns");
}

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

// A channel-0 record built from random pieces: an empty channel, a list, a normal channel of
// random frequency, signalling, byte 9 and flags, or eleven random bytes.
std::string RandomRecord(std::mt19937& random, long low, long high) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto hex = [&](int bytes) {
    std::string text;
    for (int k = 0; k < bytes; ++k) text += HexDigits(pick(256), 2);
    return text;
  };
  auto frequency = [&]() {
    const long steps = (high - low) / 125;
    const long units = low + 125 * pick(static_cast<int>(steps + 1));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07ld", units);
    return std::string(digits).substr(0, 6);
  };
  const char* signalling[] = {"FFFFFF", "09FFFF", "099FFF", "023FFF", "7543FF", "0231FF", "0232FF",
                              "1439FF", "12111F", "121119", "44443F", "12348F", "45FFFF", "3FFFFF"};
  switch (pick(5)) {
    case 0:
      return std::string(22, 'F');
    case 1: {
      const char* markers[] = {"81", "82", "83", "86", "87", "88"};
      std::string members;
      for (int k = pick(16); k > 0; --k) members += "0123456789ABCDE"[pick(15)];
      members.resize(16, 'F');
      return markers[pick(6)] + members + "FFFF";
    }
    case 2:
      return hex(11);
    default: {
      const std::string rx = frequency();
      const std::string tx = pick(4) == 0 ? "111111" : frequency();
      return rx + tx + signalling[pick(14)] + hex(2);
    }
  }
}

// Every default image and seeded random ones: export, import into an image whose records with a
// row were emptied, and every byte of the image comes back. Our own export imports strictly,
// without a word.
TEST_F(CsvChannels, ImagesComeBackWholeThroughExportAndImport) {
  std::mt19937 random(20261224);
  for (int model : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24}) {
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE("model " + std::to_string(model) + " round " + std::to_string(round));
      LoadDefault(model);
      const bool vhf = BandOf(model) != 2;
      if (round > 0) {
        for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c)
          SetChannelRecord(c,
                           RandomRecord(random, vhf ? 1360000 : 4000000, vhf ? 1740000 : 5200000));
      }
      const std::string before = WorkingImageHex();
      const std::string csv = ExportChannelsCsv();
      for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c)
        if (ImageStore[ChannelRecordAddress(c)][WorkingImage] != "FF")
          SetChannelRecord(c, std::string(22, 'F'));
      std::string error;
      std::vector<std::string> told;
      ASSERT_TRUE(Import(csv, error, &told, true)) << error << "\n" << csv;
      EXPECT_TRUE(told.empty()) << told[0];
      EXPECT_EQ(WorkingImageHex(), before) << csv;
    }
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

// Every model has its two power levels, the low one below the high one; no other number has.
TEST(ModelPowers, EveryModelHasALowerLowLevel) {
  for (int model = 0; model <= 30; ++model) {
    int low = -1, high = -1;
    const bool known = ModelPower(model, low, high);
    EXPECT_EQ(known, model >= 1 && model <= 29) << model;
    if (!known) continue;
    EXPECT_LT(0, low) << model;
    EXPECT_LT(low, high) << model;
  }
}

}  // namespace
