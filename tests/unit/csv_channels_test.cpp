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

#include "unit/csv_channels_fixture.h"

namespace {

// Puts channel records into a working image, exports them as CSV text, imports that or
// hand-written text, and compares the records, the notices or the whole image with what is
// expected. Round trips clear the records between export and import, so what comes back must have
// come from the text. Four tables of cases drive the parameterised tests: single records, refused
// rows, whole files and notices. The working image is shared global state, so a test that needs
// another model or other records sets them before it imports. Where a refusal must write nothing,
// the image's hex is compared before and after.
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
  // Models 17 to 22 and those above 24 are not in this list, though ModelPower knows numbers up to
  // 29.
  for (int model : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24}) {
    SCOPED_TRACE("model " + std::to_string(model));
    LoadDefault(model);
    const std::vector<std::string> before = Records();
    const std::string csv = ExportChannelsCsv();
    // The mark "bex:" introduces raw bytes in Comment, so finding none shows that the columns
    // alone held the records. Lines for list records start "# bex channel", with no colon straight
    // after bex, and do not trip this check.
    EXPECT_EQ(csv.find("bex:"), std::string::npos) << csv;
    // Without this an import that wrote nothing would pass, since the records would still be in
    // place.
    ClearRecords();
    std::string error;
    ASSERT_TRUE(Import(csv, error)) << error << "\n" << csv;
    EXPECT_EQ(Records(), before);
  }
}

struct ChannelCase {
  // Becomes the test's name through the lambda at the end of the table, so it must be unique there
  // and made of letters and digits.
  const char* Name;
  // The same bytes read differently from model to model: flag byte CA is exported as 25W on model
  // 3, 40W on model 11 and 5.0W on model 16.
  int Model;
  const char* Record;  // 22 hex digits
  const char* Row;     // the exported row from Frequency on
};

// SetUp loads model 3 before each case, and the test body then replaces it with the case's own
// model.
class CsvChannelModes : public CsvChannels, public ::testing::WithParamInterface<ChannelCase> {};

// Each record is exported as the row shown, through the columns alone, and imported back into
// cleared records as the same bytes.
TEST_P(CsvChannelModes, ExportAsTheRowAndImportBack) {
  const ChannelCase& c = GetParam();
  LoadDefault(c.Model);
  // The ScanList row spells out channel 0, so that case relies on this being 0 for model 3.
  const int channel = FirstChannelInUse();
  SetChannelRecord(channel, c.Record);
  const std::string csv = ExportChannelsCsv();
  const std::string row = RowOf(csv, channel);
  // The exported name is made from the channel number: channel 0 starts "0,CH0,".
  const std::string prefix = std::to_string(channel) + ",CH" + std::to_string(channel) + ",";
  // A list record is exported as a comment line, which the table gives whole. Other rows stand in
  // the table without their first two cells, and the prefix supplies them.
  EXPECT_EQ(row, c.Row[0] == '#' ? c.Row : prefix + c.Row);
  ClearRecords();
  std::string error;
  ASSERT_TRUE(Import(csv, error)) << error;
  // Each element of the store is one byte as two hex digits, so the pieces of one record join up
  // to the 22 digits of the table.
  std::string back;
  for (int k = 0; k < ChannelRecordLength; ++k)
    back += ImageStore[ChannelRecordAddress(channel) + k][WorkingImage];
  EXPECT_EQ(back, c.Record);
}

// The first six digits are the receive frequency and the next six the transmit one; 151612 stands
// for 151.6125 MHz. Their difference gives Duplex and Offset: 151625 with 152225 is + 0.600000,
// 451025 with 446025 is - 5.000000, while 20 MHz apart becomes split, with the transmit frequency
// itself in Offset. Transmit digits 111111 mean receive only. After a digital code such as 023, a
// 3 inverts both ways, a 1 receive, a 2 transmit, and a 9 means encode only. Flag byte 35 is CA
// with each bit turned over.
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
  // The frequencies in these records are ordinary and one later byte is not. Tone 45 is missing
  // from model 3's list. The low half of byte 9 is the channel digit, so A7 is exported as digit 7
  // and DC as digit 12, but the zero in F0 has to travel raw.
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
    // The raw form starts after the twelve digits of the two frequencies, which stay in their own
    // columns. Tone 45 therefore shows up as bex:45FFFFFFCA.
    EXPECT_NE(RowOf(csv, channel).find("bex:" + std::string(c.Record).substr(12)),
              std::string::npos)
        << csv;
    ClearRecords();
    std::string error;
    ASSERT_TRUE(Import(csv, error)) << error;
    // Records() begins at the first channel in use, so index 0 is the channel set above.
    EXPECT_EQ(Records()[0], c.Record);
  }
}

struct RefusedRow {
  const char* Name;
  // Written for the header in the test below, where Comment comes straight after Tone so that
  // short rows can reach it. Cells left off the end count as missing, not as an error.
  const char* Row;
  // A piece of the message, looked for anywhere in the error text, so the rest of the wording can
  // change without touching the table.
  const char* Reason;
};

// Runs on model 3 as SetUp loads it, so the limits met in the table are that model's: channel 16
// does not exist there and 450 MHz is outside its band.
class CsvRefusals : public CsvChannels, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(CsvRefusals, NameTheLineAndWriteNothing) {
  const std::string header =
      "Location,Name,Frequency,Duplex,Offset,Tone,Comment,rToneFreq,cToneFreq,DtcsCode,"
      "DtcsPolarity,CrossMode,Mode,Skip\r\n";
  // Takes the first channel in use. The SameChannelTwice row names channel 0 and relies on meeting
  // this row.
  const std::string good = std::to_string(FirstChannelInUse()) + ",A,150.000000,,0.000000,,\r\n";
  const std::string csv = header + good + GetParam().Row + "\r\n";
  // The whole working image is kept, not just the channel records, so a stray write anywhere in it
  // would show.
  const std::string image = WorkingImageHex();
  std::string error;
  EXPECT_FALSE(Import(csv, error));
  EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().Reason), std::string::npos) << error;
  EXPECT_EQ(WorkingImageHex(), image) << "the good row before it is not kept either";
}

// The transmit frequency is worked out before it is judged: 151.625 - 200 gives -48.375 and
// 151.625 - 151.6251 gives -0.0001, and both messages must show the negative number. 150.005 is a
// proper frequency that misses the 12.5 kHz raster, while 150.00005 is not accepted as a frequency
// at all. Tone 229.1 is refused here although model 11 takes it, so the tone list has to be the
// loaded model's. Each name doubles as the test's name and must stay unique.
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
  // Written straight into the image with no RefreshImageSettings after it, so this test needs
  // import and export to follow the byte itself.
  ImageStore[56][WorkingImage] = "00";  // 5 kHz
  const int channel = FirstChannelInUse();
  std::string error;
  // 150.005 MHz is 30001 steps of 5 kHz. The same frequency is refused on the 12.5 kHz raster by
  // the OffTheRaster case.
  ASSERT_TRUE(Import("Location,Frequency\r\n" + std::to_string(channel) + ",150.005000\r\n", error))
      << error;
  const std::string row = RowOf(ExportChannelsCsv(), channel);
  EXPECT_EQ(
      row.rfind(std::to_string(channel) + ",CH" + std::to_string(channel) + ",150.005000,,", 0), 0u)
      << row;
  // TStep in the export is the image's step as well, 5.00 here where the other cases show 12.50.
  EXPECT_NE(row.find(",FM,5.00,"), std::string::npos) << row;
  // 150.0125 MHz is 30002.5 steps of 5 kHz, so a frequency that fits the 12.5 kHz raster is now
  // refused.
  EXPECT_FALSE(
      Import("Location,Frequency\r\n" + std::to_string(channel) + ",150.012500\r\n", error));
  EXPECT_NE(error.find("5 kHz raster"), std::string::npos) << error;
}

TEST_F(CsvChannels, AnOlderShorterHeaderImports) {
  const int channel = FirstChannelInUse();
  // The transmit frequency is 151.25 + 1 = 152.25 MHz, and the export has to turn it back into the
  // same Duplex and Offset.
  const std::string csv = "Location,Name,Frequency,Duplex,Offset\r\n" + std::to_string(channel) +
                          ",A,151.250000,+,1.000000\r\n";
  std::string error;
  ASSERT_TRUE(Import(csv, error)) << error;
  // The name A is not kept, so the row comes back as CH and the number. The text searched for
  // stops after Offset, which leaves the cells the old header lacked unchecked.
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
  // Cleared first, so that the power of channels 0, 2 and 3 comes from an empty record: all bits
  // set, which reads as high.
  ClearRecords();
  // 8A differs from CA only in the bit 0x40, which is set for high power. This channel shows that
  // a file without a Power column does not push the level to high.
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
  // The first channel in use is 0 here, so the index is also the channel number.
  const std::vector<std::string> r = Records();
  // Code 13 is 100.0, the cToneFreq cell. Had rToneFreq's 88.5 been taken, the code would be 09.
  EXPECT_EQ(r[0], "15162515162513FFFFFFCA") << "TSQL takes cToneFreq";
  // 7541 is code 754 followed by the 1 for inverted receive, from polarity NR. 9A is the low-power
  // byte 8A with the bit 0x10 that Skip's S sets.
  EXPECT_EQ(r[1], "1516121522127541FFFF9A") << "low power kept";
  // Duplex off gives the transmit digits 111111. Tone takes rToneFreq, so 97.4 becomes 12, and the
  // 9 after it marks encode only.
  EXPECT_EQ(r[2],
            "15162511111112"
            "9FFFFFCA");
  // A row with nothing but a frequency transmits where it receives and has no signalling.
  EXPECT_EQ(r[3], "151625151625FFFFFFFFCA");
}

// Two crafted images exported as the exact bytes of the golden files: every signalling mode,
// receive-only, split, repeater offsets, low power, flags, list records, codes the radio does
// not take and empty channels. An empty channel has no row, a list record is a comment line
// of ours; Power is the model's watts.
TEST_F(CsvChannels, CraftedImagesExportAsTheGoldenFiles) {
  const struct {
    int Model;
    // Compared byte for byte, line ends included. The export ends its lines in CR LF, so a golden
    // file saved with other line ends fails.
    const char* Golden;
    // Channel number and record. The numbers run from 0 to 15 for model 11 and from 1 to 8 for
    // model 8.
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
    // Must come before the byte and the records set below, because it puts a fresh default in the
    // working image and would overwrite them.
    LoadDefault(image.Model);
    // Set before the channels are written and read. Model 8 gets 08 and records for eight
    // channels, model 11 gets hex 10 and records for sixteen; the two have to be changed together.
    ImageStore[62][WorkingImage] = image.Model == 8 ? "08" : "10";
    for (const auto& [channel, record] : image.Records) SetChannelRecord(channel, record);
    std::string golden;
    // BEX_SOURCE_DIR is fixed when the tests are built, so the golden files are found whatever
    // directory the tests run from.
    ASSERT_TRUE(ReadWholeFile(
        std::string(BEX_SOURCE_DIR) + "/tests/unit/csv_golden/" + image.Golden, golden));
    const std::string csv = ExportChannelsCsv();
    EXPECT_EQ(csv, golden);
    // Our own file imports without a word, even strictly, and gives every record back.
    const std::vector<std::string> before = Records();
    // Channels that were empty have no row in the file; they match afterwards because clearing
    // leaves them at all F.
    ClearRecords();
    std::string error;
    std::vector<std::string> told;
    // Strict turns anything that would be lost into a refusal, so the generated names such as CH1
    // must not count as names the radio cannot keep.
    ASSERT_TRUE(Import(csv, error, &told, true)) << error;
    // The text after << is evaluated only when the check fails, and then there is a first entry.
    // On success told[0] is not touched, so the empty list does no harm.
    EXPECT_TRUE(told.empty()) << told[0];
    EXPECT_EQ(Records(), before);
  }
}

struct ImportCase {
  const char* Name;
  // The whole file, header included, so that a case can vary the byte order mark, the line ends
  // and the comment lines as well as the cells.
  std::string Csv;
  std::string Record;        // channel 0 afterwards; empty when the file is refused
  const char* Refusal = "";  // the start of the reason: "line N: ..."
};

// Channel 0 is the one the files write; channel 1 stands by to show that a channel without a row
// is not touched.
class CsvImportForms : public CsvChannels, public ::testing::WithParamInterface<ImportCase> {};

// Files in the forms other tools write, on model 3 (5 W low, 25 W high, 12.5 kHz step): the
// record each gives, or the refusal with its line and an image left as it was. A channel
// without a row keeps its record.
TEST_P(CsvImportForms, GiveTheRecordOrTheRefusal) {
  const ImportCase& c = GetParam();
  // 150.000 MHz is in none of the expected records, so a file that changed nothing cannot pass.
  // Its high power is what PowerNoColumnKeepsTheChannels expects to find again.
  SetChannelRecord(0, Kept);
  SetChannelRecord(1, Kept);
  // Taken after both records are set, so a refusal has to leave them in place too.
  const std::string image = WorkingImageHex();
  std::string error;
  const bool ok = Import(c.Csv, error);
  // An empty string marks a refusal. A channel the file clears is expected as Empty, which is 22 F
  // digits and so takes the other path.
  if (c.Record.empty()) {
    EXPECT_FALSE(ok);
    // Only the start is compared, so a table entry may stop at the line number or at the part of
    // the reason it cares about.
    EXPECT_EQ(error.rfind(c.Refusal, 0), 0u) << error;
    EXPECT_EQ(WorkingImageHex(), image);
    return;
  }
  // Stops here on failure, with the refusals in the message, since the records below would then
  // still be the old ones.
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(Records()[0], c.Record);
  EXPECT_EQ(Records()[1], Kept);
}

// Watts go to the nearer level. Model 3 has 5 and 25, so the middle is 15: 14.9W becomes low, 15W
// itself high, and 0.5W and 50W fall to the level at their end. An empty Power cell means high,
// unlike a missing column, which keeps the channel's level. In PowerOnTheLineAfterComments the
// replace turns the location 0 of the second row into 1, so that it is refused for its power and
// not as a repeated channel.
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
  // The complete error text, with one refusal per affected line joined by line feeds, where the
  // notices gather lines into one entry.
  const char* StrictRefusal;      // with --strict
};

// Uses model 3 for both runs of a case, so the levels named in the power notices are 5.0W and 25W.
class CsvNotices : public CsvChannels, public ::testing::WithParamInterface<NoticeCase> {};

// Every value the records cannot keep is told once per kind with its lines; --strict refuses
// the first one and writes nothing.
TEST_P(CsvNotices, AreToldOrRefusedWhenStrict) {
  const NoticeCase& c = GetParam();
  const std::string csv = FullHeader + "\r\n" + c.Rows;
  // Gives both runs the same starting point; the strict run below builds it again.
  ClearRecords();
  const std::string image = WorkingImageHex();
  std::string error;
  std::vector<std::string> told;
  ASSERT_TRUE(Import(csv, error, &told)) << error;
  EXPECT_EQ(told, c.Told);
  const std::string imported = WorkingImageHex();
  // Guards the last check: if the file changed nothing even without strict, an unchanged image
  // after the strict run would prove nothing.
  ASSERT_NE(imported, image);
  // The first run has written its rows, so the default is loaded and cleared again to get back to
  // the state held in image.
  LoadDefault(3);
  ClearRecords();
  // The same text that has just been accepted; strict is the only difference between the two
  // calls.
  EXPECT_FALSE(Import(csv, error, &told, true));
  EXPECT_EQ(error, c.StrictRefusal);
  EXPECT_EQ(WorkingImageHex(), image);
}

// Makes a row with a cell for each of the 21 columns of FullHeader. Skip is left empty, and calls
// lands in URCALL with the three columns after it empty. Cells are joined without quoting, so a
// comma in an argument would shift those after it.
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
  // 9A is low power with the Skip bit set, so POWER and skip were both found under their changed
  // spelling, and the values low and s were taken in small letters too.
  EXPECT_EQ(Records()[0], "151625151625FFFFFFFF9A");
  EXPECT_EQ(told, std::vector<std::string>{
                      "Column bank ignored on line 2: the radio has no such setting"});
  // Two spellings of one column count as the same column twice, although both cells are empty. The
  // message uses the tool's own spelling, Power.
  EXPECT_FALSE(Import("Location,Frequency,power,Power\r\n0,151.625000,,\r\n", error));
  EXPECT_EQ(error, "line 1: the header has two Power columns");
}

// A channel-0 record built from random pieces: an empty channel, a list, a normal channel of
// random frequency, signalling, byte 9 and flags, or eleven random bytes.
std::string RandomRecord(std::mt19937& random, long low, long high) {
  // Gives 0 to n - 1, so n must be above zero. The draws come straight from the generator by
  // remainder; the slight unevenness does not matter here.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto hex = [&](int bytes) {
    std::string text;
    for (int k = 0; k < bytes; ++k) text += HexDigits(pick(256), 2);
    return text;
  };
  auto frequency = [&]() {
    // Frequencies are counted in units of 100 Hz, and 125 of them make 12.5 kHz. From 1360000 to
    // 1740000 there are 3040 steps; picking from one more lets the upper end itself come up.
    const long steps = (high - low) / 125;
    const long units = low + 125 * pick(static_cast<int>(steps + 1));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07ld", units);
    // A record keeps six of the seven digits: 1516125 becomes 151612. The digit dropped is 0 or 5,
    // and the six that stay still tell neighbouring 12.5 kHz steps apart.
    return std::string(digits).substr(0, 6);
  };
  // The six digits that follow the two frequencies. The number of entries must match the pick(14)
  // below. Codes such as 45 are not in model 3's tone list, so they also try the raw form.
  const char* signalling[] = {"FFFFFF", "09FFFF", "099FFF", "023FFF", "7543FF", "0231FF", "0232FF",
                              "1439FF", "12111F", "121119", "44443F", "12348F", "45FFFF", "3FFFFF"};
  // Each of the first three kinds comes up about once in five; the remaining two values both fall
  // to the normal channel.
  switch (pick(5)) {
    case 0:
      return std::string(22, 'F');
    case 1: {
      const char* markers[] = {"81", "82", "83", "86", "87", "88"};
      std::string members;
      // Draws 0 to 15 members. F is left out of the digits because it marks the unused places
      // after the last member.
      for (int k = pick(16); k > 0; --k) members += "0123456789ABCDE"[pick(15)];
      // Pads to 16 digits, so marker, members and the closing FFFF make 22: members 012 after
      // marker 82 give 82012 followed by F to the end. With 15 members at the most, at least one F
      // closes the list.
      members.resize(16, 'F');
      return markers[pick(6)] + members + "FFFF";
    }
    case 2:
      // Can give anything, including bytes that are no frequency and a first byte of FF with other
      // bytes after it.
      return hex(11);
    default: {
      const std::string rx = frequency();
      // One channel in four is receive only. Otherwise transmit is drawn apart from receive, so
      // pairs far from each other, which need split, are common.
      const std::string tx = pick(4) == 0 ? "111111" : frequency();
      // 6 + 6 + 6 digits and two random bytes for byte 9 and the flags make the 22 of a record.
      return rx + tx + signalling[pick(14)] + hex(2);
    }
  }
}

// Every default image and seeded random ones: export, import into an image whose records with a
// row were emptied, and every byte of the image comes back. Our own export imports strictly,
// without a word.
TEST_F(CsvChannels, ImagesComeBackWholeThroughExportAndImport) {
  // One generator with a fixed seed serves the whole loop, so a failure can be repeated. The
  // records of a round depend on the draws before it: leaving out a model or a round changes those
  // that follow.
  std::mt19937 random(20261224);
  for (int model : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24}) {
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE("model " + std::to_string(model) + " round " + std::to_string(round));
      LoadDefault(model);
      const bool vhf = BandOf(model) != 2;
      // Round 0 tests the default image as supplied; the seven after it replace the channels in
      // use with random records.
      if (round > 0) {
        for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c)
          SetChannelRecord(c,
                           RandomRecord(random, vhf ? 1360000 : 4000000, vhf ? 1740000 : 5200000));
      }
      // Covers the whole image, so an import that disturbs bytes outside the channel records fails
      // too.
      const std::string before = WorkingImageHex();
      const std::string csv = ExportChannelsCsv();
      // Only records whose first byte is not FF are emptied, as those are the ones with a row to
      // bring them back. A random record can start with FF and hold other bytes after it; clearing
      // that one would lose bytes the file does not carry.
      for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c)
        if (ImageStore[ChannelRecordAddress(c)][WorkingImage] != "FF")
          SetChannelRecord(c, std::string(22, 'F'));
      std::string error;
      std::vector<std::string> told;
      // The seed alone does not show what went wrong, so a failure prints the refusals and the
      // whole exported text.
      ASSERT_TRUE(Import(csv, error, &told, true)) << error << "\n" << csv;
      EXPECT_TRUE(told.empty()) << told[0];
      EXPECT_EQ(WorkingImageHex(), before) << csv;
    }
  }
}

// Every model has its two power levels, the low one below the high one; no other number has.
TEST(ModelPowers, EveryModelHasALowerLowLevel) {
  // 0 and 30 lie just outside the known numbers 1 to 29, so both edges are tried.
  for (int model = 0; model <= 30; ++model) {
    int low = -1, high = -1;
    const bool known = ModelPower(model, low, high);
    EXPECT_EQ(known, model >= 1 && model <= 29) << model;
    // For an unknown number the two levels are not looked at, so nothing is required of what the
    // call leaves in them.
    if (!known) continue;
    // Together with the next line this asks for 0 < low < high. The import chooses between the
    // levels by their middle, which needs two different ones.
    EXPECT_LT(0, low) << model;
    EXPECT_LT(low, high) << model;
  }
}

}  // namespace
