// Radio data files: what a load choice carries into the working image for each family, the
// exact file a save writes, the refusal of damaged files, the name rules and safe saving.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/headless.h"

namespace {

std::string ImageFileText(const std::string& cell, int model, const std::string& eol = "\r\n") {
  std::string text;
  for (int i = 0; i < 256; ++i) text += cell + eol;
  if (model >= 0) text += " " + std::to_string(model) + " " + eol + eol;
  return text;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RadioFiles : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    Program.VersionNumber = 29;
    FillWorking("FF");
  }
  void FillWorking(const std::string& cell) {
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cell;
  }
  void UseModel(int model) {
    Program.ModelNumber = model;
    MapFamily();
    MapAdaptor();
  }
};

struct LoadCase {
  const char* Name;
  int Model;
  LoadChoice Choice;
  int Address;
  const char* Expected;  // working-image byte after loading a file of "00" over "FF"
};

class LoadTable : public RadioFiles, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTable, ReachesOnlyTheBytesOfTheChoice) {
  const LoadCase& c = GetParam();
  UseModel(c.Model);
  WriteFile("IN.EEP", ImageFileText("00", c.Model));
  int fileModel = -1;
  LoadImageFile("IN", c.Choice, fileModel);
  ASSERT_TRUE(Program.RadioStatus);
  EXPECT_EQ(fileModel, c.Model);
  EXPECT_EQ(ImageStore[c.Address][WorkingImage], c.Expected);
  EXPECT_EQ(Program.ImageOrigin, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Families, LoadTable,
    ::testing::Values(LoadCase{"F1AllFirst", 1, LoadChoice::All, 0, "00"},
                      LoadCase{"F1AllLast", 1, LoadChoice::All, 255, "00"},
                      LoadCase{"F1ChannelsKeepsByte62", 1, LoadChoice::Channels, 62, "FF"},
                      LoadCase{"F1ChannelsFirstRecord", 1, LoadChoice::Channels, 63, "00"},
                      LoadCase{"F1ChannelsLastRecord", 1, LoadChoice::Channels, 238, "00"},
                      LoadCase{"F1ChannelsKeeps239", 1, LoadChoice::Channels, 239, "FF"},
                      LoadCase{"F1ParamsKeepsByte0", 1, LoadChoice::Parameters, 0, "FF"},
                      LoadCase{"F1ParamsByte1", 1, LoadChoice::Parameters, 1, "00"},
                      LoadCase{"F1ParamsKeeps239", 1, LoadChoice::Parameters, 239, "FF"},
                      LoadCase{"F1ParamsSystem0Keeps255", 1, LoadChoice::Parameters, 255, "FF"},
                      LoadCase{"F1ParamsSystem2Takes255", 9, LoadChoice::Parameters, 255, "00"},
                      LoadCase{"F1ReloadTouchesNothing", 1, LoadChoice::DefaultReload, 100, "FF"},
                      LoadCase{"F2Byte0TopBits", 17, LoadChoice::Channels, 0, "3F"},
                      LoadCase{"F2Byte1Never", 17, LoadChoice::Parameters, 1, "FF"},
                      LoadCase{"F2Byte4Whole", 17, LoadChoice::Channels, 4, "00"},
                      LoadCase{"F2Byte10ChannelsKept", 17, LoadChoice::Channels, 10, "FF"},
                      LoadCase{"F2Byte10Params", 17, LoadChoice::Parameters, 10, "0F"},
                      LoadCase{"F2Byte11Never", 17, LoadChoice::Parameters, 11, "FF"},
                      LoadCase{"F2Byte14Params", 17, LoadChoice::Parameters, 14, "10"},
                      LoadCase{"F2Byte15Channels", 17, LoadChoice::Channels, 15, "FC"},
                      LoadCase{"F2Byte15Params", 17, LoadChoice::Parameters, 15, "A4"},
                      LoadCase{"F2Byte16Channels", 17, LoadChoice::Channels, 16, "78"},
                      LoadCase{"F2Byte16Params", 17, LoadChoice::Parameters, 16, "18"},
                      LoadCase{"F2Byte17Never", 17, LoadChoice::Parameters, 17, "FF"},
                      LoadCase{"F3ChannelsByte5", 22, LoadChoice::Channels, 5, "00"},
                      LoadCase{"F3ChannelsKeeps6", 22, LoadChoice::Channels, 6, "FF"},
                      LoadCase{"F3ParamsKeeps73", 22, LoadChoice::Parameters, 73, "FF"},
                      LoadCase{"F3ParamsByte74", 22, LoadChoice::Parameters, 74, "00"},
                      LoadCase{"F3ParamsByte255", 22, LoadChoice::Parameters, 255, "00"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.Name); });

TEST_F(RadioFiles, FamilyTwoMergeKeepsTheRadiosLowBits) {
  UseModel(17);
  ImageStore[0][WorkingImage] = "C5";
  std::string text = ImageFileText("3A", 17);
  WriteFile("IN.EEP", text);
  int fileModel = 0;
  LoadImageFile("IN.EEP", LoadChoice::Channels, fileModel);
  EXPECT_EQ(ImageStore[0][WorkingImage], "05");
}

TEST_F(RadioFiles, WrittenFileHasEveryByteTheModelAndAnEmptyTrailer) {
  UseModel(12);
  ImageStore[0][WorkingImage] = "0A";
  ImageStore[255][WorkingImage] = "C3";
  std::string name = "SAVED";
  std::string error;
  ASSERT_TRUE(WriteImageFile(name, "", error)) << error;
  EXPECT_EQ(name, "SAVED.EEP");
  std::string text = ReadFile("./SAVED.EEP");
  std::vector<std::string> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 258u);
  EXPECT_EQ(lines[0], "0A");
  EXPECT_EQ(lines[255], "C3");
  EXPECT_EQ(lines[256], " 12 ");
  EXPECT_EQ(lines[257], "");
  EXPECT_EQ(text.substr(0, 4), "0A\r\n");
  EXPECT_EQ(text.substr(text.size() - 10), "\r\n 12 \r\n\r\n");
}

TEST_F(RadioFiles, FilesWithoutModelLineOrWithLinuxLineEndsLoad) {
  UseModel(1);
  WriteFile("BARE.EEP", ImageFileText("12", -1));
  int fileModel = -1;
  LoadImageFile("BARE", LoadChoice::All, fileModel);
  EXPECT_TRUE(Program.RadioStatus);
  EXPECT_EQ(fileModel, 0);
  WriteFile("UNIX.EEP", ImageFileText("ab", 1, "\n"));
  LoadImageFile("UNIX", LoadChoice::All, fileModel);
  EXPECT_TRUE(Program.RadioStatus);
  EXPECT_EQ(fileModel, 1);
  EXPECT_EQ(ImageStore[200][WorkingImage], "AB");
}

TEST_F(RadioFiles, ShortFileLoadsTheLinesItHas) {
  UseModel(1);
  WriteFile("SHORT.EEP", "01\r\n02\r\n");
  int fileModel = 0;
  LoadImageFile("SHORT", LoadChoice::All, fileModel);
  EXPECT_TRUE(Program.RadioStatus);
  EXPECT_EQ(ImageStore[1][WorkingImage], "02");
  EXPECT_EQ(ImageStore[2][WorkingImage], "FF");
}

TEST_F(RadioFiles, DamagedFileIsRefusedWithItsLineAndChangesNothing) {
  UseModel(1);
  std::string text = ImageFileText("00", 1);
  text.replace(4 * 41, 2, "G7");  // line 42
  WriteFile("BAD.EEP", text);
  Keys(" ");
  int fileModel = 0;
  LoadImageFile("BAD", LoadChoice::All, fileModel);
  EXPECT_FALSE(Program.RadioStatus);
  EXPECT_EQ(ImageStore[0][WorkingImage], "FF");
  EXPECT_EQ(ImageStore[41][FileImage], "");
  EXPECT_NE(RowText(24).find("line 42"), std::string::npos) << RowText(24);
}

TEST_F(RadioFiles, MissingFileIsReportedAndChangesNothing) {
  UseModel(1);
  Keys(" ");
  int fileModel = 0;
  LoadImageFile("NOSUCH", LoadChoice::All, fileModel);
  EXPECT_FALSE(Program.RadioStatus);
  EXPECT_EQ(ImageStore[0][WorkingImage], "FF");
}

TEST(RadioFileNames, OnlyLettersDigitsUnderscoreAndDash) {
  struct {
    const char* Name;
    bool Valid;
  } cases[] = {{"RADIO1", true}, {"a_b-c", true}, {"", false},     {"../X", false},
               {"A/B", false},   {"A\\B", false}, {"A.B", false},  {"A B", false},
               {"..", false},    {"A\tB", false}, {"\x7f", false}, {"\xc3\xa9", false}};
  for (const auto& c : cases) EXPECT_EQ(ValidBaseName(c.Name), c.Valid) << c.Name;
}

TEST_F(RadioFiles, SaveCutsTheTypedNameAndUpperCasesIt) {
  UseModel(3);
  Keys("abcdefghij\r");
  SaveFileDialog();
  EXPECT_TRUE(FileExists("./ABCDEFGH.EEP"));
}

TEST_F(RadioFiles, SaveRefusesANameThatCouldLeaveTheDataDirectory) {
  UseModel(3);
  Keys("../EVIL\r ");
  SaveFileDialog();
  EXPECT_FALSE(FileExists("../EVIL.EEP"));
  EXPECT_FALSE(FileExists("./EVIL.EEP"));
}

TEST_F(RadioFiles, DefaultNameGoesToTheWorkingDirectoryAfterTheQuestion) {
  UseModel(7);
  Program.DataDirectory = "data/";
  Keys("DEFLT07\rY");
  SaveFileDialog();
  EXPECT_TRUE(FileExists("DEFLT07.EEP"));
  EXPECT_FALSE(FileExists("data/DEFLT07.EEP"));
}

TEST_F(RadioFiles, OverwriteAnsweredNoKeepsTheOldFile) {
  UseModel(3);
  WriteFile("OLD.EEP", "old");
  Keys("OLD\rN");
  SaveFileDialog();
  EXPECT_EQ(ReadFile("OLD.EEP"), "old");
  EXPECT_NE(RowText(24).find(Choice(70).substr(0, 10)), std::string::npos) << RowText(24);
}

// A file system that takes no more bytes (a file-size limit stands in for a full disk).
TEST_F(RadioFiles, SaveThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
  UseModel(3);
  WriteFile("OLD.EEP", "old contents");
  {
    FileSizeLimit full(100);
    ASSERT_TRUE(full.Applied);
    Keys("OLD\rY");
    SaveFileDialog();
  }
  EXPECT_EQ(ReadFile("OLD.EEP"), "old contents");
  EXPECT_NE(RowText(24).find("Not saved"), std::string::npos) << RowText(24);
  EXPECT_EQ(ListRegularFiles(".").size(), 1u);  // no temporary file left behind
}

}  // namespace
