// Radio data files: what a load choice carries into the working image for each family, the
// exact file a save writes, the refusal of damaged files, the name rules and safe saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files_reports/radio_files.h"
#include "model/channel_record.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/headless.h"
#include "support/model_choice.h"
#include "support/outcomes.h"
#include "support/test_files.h"

namespace {

// Drives the load, save and delete code with queued keys and checks the buffers, the screen rows
// and the files on disk. ImageFileText builds a file of 256 equal byte lines, with a model line
// and an empty line unless the model is negative. SetUp fills the working image with FF, so bytes
// taken from such a file stand out. A test picks the model, writes its files and queues its keys
// before it calls a loader or dialog, because the keys are used up as the questions come.
std::string ImageFileText(const std::string& cell, int model, const std::string& eol = "\r\n") {
  std::string text;
  for (int i = 0; i < 256; ++i) text += cell + eol;
  if (model >= 0) text += " " + std::to_string(model) + " " + eol + eol;
  return text;
}

class RadioFiles : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    Program.VersionNumber = 29;
    // Only the working image is filled; the other buffers stay as the base session leaves them.
    FillWorking("FF");
  }
  void FillWorking(const std::string& cell) {
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cell;
  }
};

// Each case looks at one byte. The file is all zero bits over all one bits, so the bits cleared in
// Expected are exactly those the choice takes from the file.
struct LoadCase {
  const char* Name;
  int Model;
  LoadChoice Choice;
  int Address;
  const char* Expected;  // working-image byte after loading a file of "00" over "FF"
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from RadioFiles.
class LoadTable : public RadioFiles, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTable, ReachesOnlyTheBytesOfTheChoice) {
  const LoadCase& c = GetParam();
  UseModel(c.Model);
  WriteFile("IN.EEP", ImageFileText("00", c.Model));
  // -1 is no model, so a load that does not set the value is noticed.
  int fileModel = -1;
  ASSERT_TRUE(LoadShownOk("IN", c.Choice, fileModel));
  EXPECT_EQ(fileModel, c.Model);
  EXPECT_EQ(ImageStore[c.Address][WorkingImage], c.Expected);
  // This holds for the DefaultReload case too, although the byte it checks keeps its FF.
  EXPECT_EQ(Program.ImageOrigin, 2);
}

// For model 1 the channels fill bytes 63 to 238, so the cases sit on both sides of each edge.
// Model 17 shares bytes between choices bit by bit. Byte 15 becomes FC for channels, which take
// only the lowest two bits, and A4 for parameters, which take the bits of 5B, since FF minus 5B is
// A4. Byte 16 becomes 78 for channels (bits 87) and 18 for parameters (bits E7).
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
    [](const ::testing::TestParamInfo<LoadCase>& test) { return std::string(test.param.Name); });

TEST_F(RadioFiles, FamilyTwoMergeKeepsTheRadiosLowBits) {
  UseModel(17);
  ImageStore[0][WorkingImage] = "C5";
  std::string text = ImageFileText("3A", 17);
  WriteFile("IN.EEP", text);
  int fileModel = 0;
  LoadImageFile("IN.EEP", LoadChoice::Channels, fileModel);
  // C5 is 1100 0101 and 3A is 0011 1010. The top two bits come from the file as 00 and the low six
  // stay 00 0101, which gives 05.
  EXPECT_EQ(ImageStore[0][WorkingImage], "05");
}

TEST_F(RadioFiles, WrittenFileHasEveryByteTheModelAndAnEmptyTrailer) {
  UseModel(12);
  ImageStore[0][WorkingImage] = "0A";
  ImageStore[255][WorkingImage] = "C3";
  std::string name = "SAVED";
  std::string error;
  ASSERT_TRUE(WriteImageFile(name, "", error)) << error;
  // The name is passed by reference and comes back with the extension added.
  EXPECT_EQ(name, "SAVED.EEP");
  std::string text = ReadFile("./SAVED.EEP");
  std::vector<std::string> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 258u);
  EXPECT_EQ(lines[0], "0A");
  EXPECT_EQ(lines[255], "C3");
  EXPECT_EQ(lines[256], " 12 ");
  EXPECT_EQ(lines[257], "");
  EXPECT_EQ(text.substr(0, 4), "0A\r\n");
  // The ten characters are the line end of the last byte line (2), the model between two spaces
  // (4) and two line ends (4).
  EXPECT_EQ(text.substr(text.size() - 10), "\r\n 12 \r\n\r\n");
}

TEST_F(RadioFiles, FilesWithoutModelLineOrWithLinuxLineEndsLoad) {
  UseModel(1);
  // A negative model leaves out the model line; the load then succeeds and reports model 0.
  WriteFile("BARE.EEP", ImageFileText("12", -1));
  int fileModel = -1;
  EXPECT_TRUE(LoadShownOk("BARE", LoadChoice::All, fileModel));
  EXPECT_EQ(fileModel, 0);
  WriteFile("UNIX.EEP", ImageFileText("ab", 1, "\n"));
  EXPECT_TRUE(LoadShownOk("UNIX", LoadChoice::All, fileModel));
  EXPECT_EQ(fileModel, 1);
  // The file holds "ab", so lower-case digits are accepted and stored in upper case.
  EXPECT_EQ(ImageStore[200][WorkingImage], "AB");
}

// A file without its 256 byte lines is refused with its name and what is wrong, and leaves every
// buffer, the image origin and the modified flag as they were; the message keeps to its row.
TEST_F(RadioFiles, FilesWithoutTheirByteLinesAreRefusedAndChangeNothing) {
  UseModel(1);
  auto lines = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "00\r\n";
    return text;
  };
  struct Case {
    const char* Name;
    std::string Text;
    const char* Reason;
  } cases[] = {
      {"empty", "", "is empty"},
      {"100 lines", lines(100), "has 100 lines, not 256"},
      {"255 lines", lines(255), "has 255 lines, not 256"},
      {"255 bytes and a model line", lines(255) + " 1 \r\n\r\n", "line 256 is not a byte"},
      {"a line of three digits", lines(10) + "123\r\n" + lines(245) + " 1 \r\n",
       "line 11 is not a byte"},
      {"an empty byte line", lines(255) + "\r\n 1 \r\n", "line 256 is not a byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The buffers differ at every address, so a copy between them would show. Address 10 holds 0A,
    // 11 and 18.
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 3; ++b) ImageStore[a][b] = HexDigits((a + 7 * b) % 256, 2);
    Program.ImageOrigin = 1;
    MarkImageModified();
    WriteFile("DAMAGED.EEP", c.Text);
    Keys(" ");
    // A refusal sets this to 0, so the start value must be something else.
    int fileModel = 5;
    EXPECT_FALSE(LoadShownOk("DAMAGED", LoadChoice::All, fileModel));
    EXPECT_EQ(fileModel, 0);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 3; ++b)
        ASSERT_EQ(ImageStore[a][b], HexDigits((a + 7 * b) % 256, 2)) << a << "," << b;
    EXPECT_EQ(Program.ImageOrigin, 1);
    EXPECT_TRUE(Program.ImageModified);
    EXPECT_NE(RowText(24).find("DAMAGED.EEP " + std::string(c.Reason)), std::string::npos)
        << RowText(24);
    EXPECT_NE(RowText(24).find("Press spacebar to continue"), std::string::npos) << RowText(24);
    // The row below stays blank, which shows the message did not run over.
    EXPECT_EQ(RowText(25), std::string(80, ' '));
  }
}

// A path too long for one row puts the file on row 23, cut from the left, and the reason on 24.
TEST_F(RadioFiles, RefusalOfAFileDeepInFoldersKeepsToTheMessageRows) {
  UseModel(1);
  // The folder name alone fills the 80 columns of a row.
  const std::string dir = std::string(80, 'd') + "/";
  std::filesystem::create_directory(dir);
  WriteFile(dir + "SHORT.EEP", "00\r\n");
  // With no key queued, the wait for the spacebar throws ScriptExhausted, which leaves the message
  // on the screen for the checks below.
  Keys("");
  int fileModel = 0;
  try {
    LoadImageFile(dir + "SHORT", LoadChoice::All, fileModel);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(RowText(23).substr(2, 8), "File ...");
  EXPECT_NE(RowText(23).find("ddd/SHORT.EEP"), std::string::npos) << RowText(23);
  EXPECT_NE(RowText(24).find("This file has 1 line, not 256: not loaded. Press spacebar"),
            std::string::npos)
      << RowText(24);
  EXPECT_EQ(RowText(25), std::string(80, ' '));
}

TEST_F(RadioFiles, DamagedFileIsRefusedWithItsLineAndChangesNothing) {
  UseModel(1);
  std::string text = ImageFileText("00", 1);
  text.replace(4 * 41, 2, "G7");  // line 42
  WriteFile("BAD.EEP", text);
  Keys(" ");
  int fileModel = 0;
  EXPECT_FALSE(LoadShownOk("BAD", LoadChoice::All, fileModel));
  EXPECT_EQ(ImageStore[0][WorkingImage], "FF");
  // The file buffer has never been filled in this session, so an empty cell shows the damaged line
  // was not stored.
  EXPECT_EQ(ImageStore[41][FileImage], "");
  EXPECT_NE(RowText(24).find("line 42"), std::string::npos) << RowText(24);
}

TEST_F(RadioFiles, MissingFileIsReportedAndChangesNothing) {
  UseModel(1);
  Keys(" ");
  int fileModel = 0;
  EXPECT_FALSE(LoadShownOk("NOSUCH", LoadChoice::All, fileModel));
  EXPECT_EQ(ImageStore[0][WorkingImage], "FF");
}

TEST(RadioFileNames, OnlyLettersDigitsUnderscoreAndDash) {
  // The rule covers the base without its extension, so a dot is refused anywhere. The last two
  // names are the delete character and an accented letter in UTF-8, whose bytes lie outside ASCII.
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
  // Ten letters are typed and eight are kept, in upper case.
  Keys("abcdefghij\r");
  SaveFileDialog();
  EXPECT_TRUE(FileExists("./ABCDEFGH.EEP"));
}

TEST_F(RadioFiles, SaveRefusesANameThatCouldLeaveTheDataDirectory) {
  UseModel(3);
  // Enter ends the name and the space answers the message that follows.
  Keys("../EVIL\r ");
  SaveFileDialog();
  EXPECT_FALSE(FileExists("../EVIL.EEP"));
  // The name must not be saved with its dots and slash stripped either.
  EXPECT_FALSE(FileExists("./EVIL.EEP"));
}

TEST_F(RadioFiles, DefaultNameGoesToTheWorkingDirectoryAfterTheQuestion) {
  UseModel(7);
  Program.DataDirectory = "data/";
  // Y answers the question that this name raises. The file then goes to the working directory
  // although the data directory is data/.
  Keys("DEFLT07\rY");
  SaveFileDialog();
  EXPECT_TRUE(FileExists("DEFLT07.EEP"));
  EXPECT_FALSE(FileExists("data/DEFLT07.EEP"));
}

TEST_F(RadioFiles, OverwriteAnsweredNoKeepsTheOldFile) {
  UseModel(3);
  WriteFile("OLD.EEP", "old");
  // N refuses the overwrite, so the text written above has to survive.
  Keys("OLD\rN");
  SaveFileDialog();
  EXPECT_EQ(ReadFile("OLD.EEP"), "old");
  EXPECT_NE(RowText(24).find("File NOT saved"), std::string::npos) << RowText(24);
}

// A file system that takes no more bytes (a file-size limit stands in for a full disk).
TEST_F(RadioFiles, SaveThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
  UseModel(3);
  WriteFile("OLD.EEP", "old contents");
  {
    // An image file for model 3 needs 256 * 4 + 7 = 1031 bytes, so a limit of 100 stops it part
    // way. The block ends the limit before the checks.
    FileSizeLimit full(100);
    ASSERT_TRUE(full.Applied);
    Keys("OLD\rY");
    SaveFileDialog();
  }
  EXPECT_EQ(ReadFile("OLD.EEP"), "old contents");
  EXPECT_NE(RowText(24).find("Not saved"), std::string::npos) << RowText(24);
  // Only OLD.EEP may remain.
  EXPECT_EQ(ListRegularFiles(".").size(), 1u);  // no temporary file left behind
}

}  // namespace

namespace {

// One name rule for the pick list, loading, deleting and the overwrite question, always on the
// name the file has on disk.
TEST_F(RadioFiles, NamesAreListedLoadedDeletedAndReplacedAsTheyAreOnDisk) {
  UseModel(1);
  WriteFile("my.file.EEP", ImageFileText("11", 1));  // a base the dialogs cannot show
  WriteFile("NINECHARS.EEP", ImageFileText("11", 1));
  WriteFile("Mix.Eep", ImageFileText("22", 1));
  WriteFile("low.eep", ImageFileText("33", 1));
  WriteFile("notes.txt", "x");
  // The base "my.file" holds a dot and "NINECHARS" has nine characters, one over the limit, so
  // neither is listed. The order ignores case: by byte values "Mix.Eep" would come before
  // "low.eep".
  EXPECT_EQ(ImageFilesIn(Program.DataDirectory), (std::vector<std::string>{"low.eep", "Mix.Eep"}));

  // The pick list shows the bases as they are; the second one loads.
  Key(Key::Down);
  // The cursor is already on the second entry; Enter takes it and C chooses the channels.
  Keys("\rC");
  LoadFileDialog();
  EXPECT_TRUE(ScreenHas(FileLoadedOkText));
  // Names are padded with blanks to eight columns.
  EXPECT_EQ(RowText(6).substr(4, 8), "low     ");
  EXPECT_EQ(RowText(7).substr(4, 8), "Mix     ");
  // Byte 63 is the first channel byte of model 1, and 22 is found only in Mix.Eep.
  EXPECT_EQ(ImageStore[63][WorkingImage], "22");
  EXPECT_EQ(RowText(24).substr(2, 16), "File Loaded OK..");

  // The same entry is the file deleted.
  Key(Key::Down);
  Keys("\rD ");
  DeleteFileDialog();
  EXPECT_FALSE(FileExists("Mix.Eep"));
  EXPECT_NE(RowText(24).find("File Deleted."), std::string::npos) << RowText(24);

  // Saving "low" asks about low.eep and replaces that very file.
  Keys("low\rY");
  SaveFileDialog();
  // Only channel bytes were loaded, so byte 0 of the working image is still FF. Finding it in
  // place of 33 shows that low.eep itself was rewritten.
  EXPECT_EQ(ReadFile("low.eep").substr(0, 4), "FF\r\n");
  // No second file beside it (asked by its name as listed: Windows finds LOW.EEP as low.eep).
  const std::vector<std::string> names = ListRegularFiles(".");
  EXPECT_EQ(std::count(names.begin(), names.end(), "LOW.EEP"), 0);
  // The two files the list leaves out, low.eep and notes.txt remain.
  EXPECT_EQ(names.size(), 4u);
  Keys("low\rN");
  SaveFileDialog();
  EXPECT_EQ(ListRegularFiles(".").size(), 4u);
  EXPECT_NE(RowText(24).find("File NOT saved"), std::string::npos) << RowText(24);
}

// The warning names the file's model, or shows the file's model line as it stands when it is no
// model: never an empty name or a number the line does not hold.
TEST_F(RadioFiles, ModelMismatchWarningSaysWhatTheFileHolds) {
  UseModel(3);
  // Line goes into the file as it stands, and Shown is what the warning makes of it, without the
  // blanks around it. 99999999999 is too large for a 32-bit int, so its digits must be shown as
  // written and not as a wrapped number.
  struct Case {
    const char* Line;
    std::string Shown;
  } cases[] = {
      {" 7 ", ModelNameOf(7)},
      {" 99 ", "99 (no such radio model)"},
      {"-3", "-3 (no such radio model)"},
      {" 99999999999 ", "99999999999 (no such radio model)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    std::string text;
    for (int i = 0; i < 256; ++i) text += "00\r\n";
    WriteFile("OTHER.EEP", text + c.Line + "\r\n\r\n");
    // Set anew for each case, because the pass before left 00 there and a load that did nothing
    // would go unseen.
    ImageByte(ChannelRecordAddress(1)) = "5A";
    // OTHER.EEP is the only entry, so Enter takes it; C chooses the channels and the space passes
    // the warning.
    Keys("\rC ");
    LoadFileDialog();
    EXPECT_EQ(ImageByte(ChannelRecordAddress(1)), "00") << "the channels load all the same";
    EXPECT_EQ(RowText(10).substr(0, 55), "WARNING: File Model Does Not Match Current Radio Model!");
    EXPECT_EQ(TrimRight(RowText(12)), "File Model is  " + c.Shown);
    EXPECT_EQ(TrimRight(RowText(13)), "Radio Model is " + ModelNameOf(3));
  }
}

TEST_F(RadioFiles, FailedSaveSpeaksOfAnOldFileOnlyWhenThereWasOne) {
  UseModel(3);
  WriteFile("OLD.EEP", "old contents");
  // A new name raises no overwrite question, so only the existing one needs the Y.
  struct Case {
    const char* Keys;
    bool OldFile;
  } cases[] = {{"NEW\r", false}, {"OLD\rY", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    {
      FileSizeLimit full(100);
      ASSERT_TRUE(full.Applied);
      Keys(c.Keys);
      SaveFileDialog();
    }
    EXPECT_NE(RowText(24).find("Not saved: "), std::string::npos) << RowText(24);
    // Both sides are truth values, so the sentence must appear when there was an old file and be
    // absent when there was none.
    EXPECT_EQ(RowText(24).find("The old file is unchanged.") != std::string::npos, c.OldFile)
        << RowText(24);
    // A failed save must not leave a partly written file under the new name.
    EXPECT_FALSE(FileExists("NEW.EEP"));
  }
}

}  // namespace
