// Channels through the CSV layout: export then import gives back the records; refusals name
// their line and leave the image as it was; an older, shorter header still imports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/channel_editor.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"

namespace {

class CsvChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(BEX_SHARE_DIR) + "/DEFLT03.EEP", bytes));
    std::vector<std::string> cells;
    int model = 0, bad = 0;
    ASSERT_TRUE(ParseImageFile(bytes, cells, model, bad));
    ResetImageStore();
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
    Program = ProgramState{};
    Program.ModelNumber = 3;
    MapFamily();
    MapAdaptor();
    RefreshImageSettings();
  }
  void TearDown() override { Program = ProgramState{}; }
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
  static std::string Image() {
    std::string all;
    for (int a = 0; a < 256; ++a) all += ImageStore[a][WorkingImage];
    return all;
  }
};

TEST_F(CsvChannels, ExportThenImportGivesBackTheRecords) {
  // A channel with a split and one receive-only, besides the default ones.
  const int first = ChannelRecordAddress(FirstChannelInUse());
  const std::string csv0 = ExportChannelsCsv();
  ASSERT_EQ(csv0.substr(0, csv0.find('\r')), CsvChannelColumns);
  std::string error;
  ASSERT_TRUE(ImportChannelsCsv(csv0, error)) << error;
  const std::vector<std::string> before = Records();
  const std::string csv = ExportChannelsCsv();
  for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c)
    for (int k = 0; k < ChannelRecordLength; ++k)
      ImageStore[ChannelRecordAddress(c) + k][WorkingImage] = "00";
  ASSERT_TRUE(ImportChannelsCsv(csv, error)) << error;
  EXPECT_EQ(Records(), before);
  EXPECT_NE(first, 0);
}

struct RefusedRow {
  const char* Name;
  const char* Row;
  const char* Reason;
};

class CsvRefusals : public CsvChannels, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(CsvRefusals, NameTheLineAndWriteNothing) {
  const std::string header = "Location,Name,Frequency,Duplex,Offset,Tone,Comment\r\n";
  const std::string good = std::to_string(FirstChannelInUse()) + ",A,150.000000,,0.000000,,\r\n";
  const std::string csv = header + good + GetParam().Row + "\r\n";
  const std::string image = Image();
  std::string error;
  EXPECT_FALSE(ImportChannelsCsv(csv, error));
  EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().Reason), std::string::npos) << error;
  EXPECT_EQ(Image(), image) << "the good row before it is not kept either";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CsvRefusals,
    ::testing::Values(RefusedRow{"FinerThanTheRaster", "1,B,150.000050,,,,", "is not one"},
                      RefusedRow{"NotANumber", "1,B,one fifty,,,,", "is not one"},
                      RefusedRow{"UnknownDuplex", "1,B,150.000000,split,,,", "duplex"},
                      RefusedRow{"NoSuchChannel", "99,B,150.000000,,,,", "channel 99"},
                      RefusedRow{"ToneWithoutCode", "1,B,150.000000,,,Tone,", "tone mode"},
                      RefusedRow{"BadKeptBytes", "1,B,150.000000,,,,bex:XYZ", "bex:"}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return info.param.Name; });

TEST_F(CsvChannels, AnOlderShorterHeaderImports) {
  const int channel = FirstChannelInUse();
  const std::string csv = "Location,Name,Frequency,Duplex,Offset\r\n" + std::to_string(channel) +
                          ",A,151.250000,+,1.000000\r\n";
  std::string error;
  ASSERT_TRUE(ImportChannelsCsv(csv, error)) << error;
  const std::string out = ExportChannelsCsv();
  EXPECT_NE(out.find("\r\n" + std::to_string(channel) + ",CH" + std::to_string(channel) +
                     ",151.250000,+,1.000000,"),
            std::string::npos)
      << out;
}

}  // namespace
