// The Windows platform's own rooms, run on Windows (or Wine): files replaced whole or not at all
// under UTF-8 names, logs, the folders the program looks in, programs run without a shell, and
// the memory figures. The rooms of the POSIX build have their own tests.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/files.h"
#include "platform/memory_use.h"
#include "platform/real_platform.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names = ListRegularFiles(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder under the system's temporary folder, the working directory while it lives.
class WindowsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Old = fs::current_path();
    Dir = fs::temp_directory_path() /
          ("bexprog-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    fs::current_path(Dir);
  }
  void TearDown() override {
    fs::current_path(Old);
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
    SetShareDirectory("");
    SetConfigDirectory("");
  }
  fs::path Old, Dir;
};

TEST_F(WindowsFiles, ReplacesWholeAndLeavesNoTemporaryFile) {
  std::string error;
  const std::string bytes = std::string("line\r\n") + '\0' + "\xff\x1a";
  ASSERT_TRUE(WriteFileAtomically("LOW.EEP", bytes, error)) << error;
  std::string back;
  ASSERT_TRUE(ReadWholeFile("LOW.EEP", back, error)) << error;
  EXPECT_EQ(back, bytes);
  ASSERT_TRUE(WriteFileAtomically("LOW.EEP", "shorter", error)) << error;
  EXPECT_EQ(Contents("LOW.EEP"), "shorter");
  EXPECT_EQ(Names("."), std::vector<std::string>{"LOW.EEP"});
}

// A file another program holds open (without letting it be replaced) stays as it was; the write
// says it failed, and no half file or temporary file is left.
TEST_F(WindowsFiles, AFileHeldByAnotherProgramIsKeptWhole) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("KEEP.EEP", "old", error)) << error;
  {
    std::ifstream held("KEEP.EEP", std::ios::binary);  // no FILE_SHARE_DELETE
    ASSERT_TRUE(held.is_open());
    EXPECT_FALSE(WriteFileAtomically("KEEP.EEP", "new and longer", error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(Contents("KEEP.EEP"), "old");
  EXPECT_EQ(Names("."), std::vector<std::string>{"KEEP.EEP"});
}

TEST_F(WindowsFiles, FailuresAreNamed) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomically("missing/x.txt", "x", error));
  EXPECT_EQ(error, "no such file or directory");
  fs::create_directory("target");
  EXPECT_FALSE(WriteFileAtomically("target", "x", error));
  EXPECT_EQ(error, "is a directory");
  std::string bytes = "stale";
  EXPECT_FALSE(ReadWholeFile("target", bytes, error));
  EXPECT_EQ(error, "is a directory");
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(ReadWholeFile("nothing.txt", bytes, error));
  EXPECT_EQ(error, "no such file or directory");
  EXPECT_TRUE(Names(".").empty());
}

// Names are UTF-8 above the platform: a name written comes back from the listing as itself,
// and folders are listed apart from files.
TEST_F(WindowsFiles, Utf8NamesComeBackAsThemselves) {
  const std::vector<std::string> names = {"\xC3\xA9t\xC3\xA9.EEP", "\xE2\x94\x80line.txt",
                                          "plain.EEP"};
  std::string error;
  for (const std::string& name : names)
    ASSERT_TRUE(WriteFileAtomically(name, name, error)) << error;
  fs::create_directory("folder.EEP");
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Names("."), sorted);
  EXPECT_EQ(Names(Dir.generic_string()), sorted);
  for (const std::string& name : names) {
    std::string back;
    EXPECT_TRUE(ReadWholeFile(name, back, error)) << name;
    EXPECT_EQ(back, name);
    EXPECT_TRUE(FileExists(name)) << name;
  }
  EXPECT_TRUE(DirectoryExists("folder.EEP"));
  EXPECT_FALSE(FileExists("folder.EEP"));
  EXPECT_TRUE(IsWritableDirectory("."));
  EXPECT_TRUE(RemoveFile("plain.EEP", error)) << error;
  EXPECT_FALSE(RemoveFile("plain.EEP", error));
  EXPECT_EQ(error, "No such file or directory");
}

// A name Windows keeps for a device is never taken for a file: not there as a file, not read
// (COM7.EEP would open the serial port) and not written, with the reason.
TEST_F(WindowsFiles, DeviceNamesAreNotFiles) {
  for (const char* name : {"COM7.EEP", "nul.eep", "CON", "sub/LPT1.EEP"}) {
    std::string error, bytes = "stale";
    EXPECT_FALSE(FileExists(name)) << name;
    EXPECT_FALSE(ReadWholeFile(name, bytes, error)) << name;
    EXPECT_TRUE(bytes.empty()) << name;
    EXPECT_FALSE(WriteFileAtomically(name, "image", error)) << name;
    EXPECT_EQ(error, "a name Windows keeps for a device, not a file") << name;
    EXPECT_FALSE(AppendToLog(name, "h\r\n", "x\r\n", error)) << name;
  }
  EXPECT_TRUE(Names(".").empty());
  std::string error;
  EXPECT_TRUE(WriteFileAtomically(FileNameOnThisSystem("COM7.EEP"), "image", error)) << error;
  EXPECT_EQ(Names("."), std::vector<std::string>{"COM7_.EEP"});
}

TEST_F(WindowsFiles, ALogGetsItsHeaderOnceAndLinesAfter) {
  std::string error;
  ASSERT_TRUE(AppendToLog("fleet.csv", "port,result\r\n", "", error)) << error;
  ASSERT_TRUE(AppendToLog("fleet.csv", "port,result\r\n", "COM3,ok\r\n", error)) << error;
  ASSERT_TRUE(AppendToLog("fleet.csv", "port,result\r\n", "COM4,ok\r\n", error)) << error;
  EXPECT_EQ(Contents("fleet.csv"), "port,result\r\nCOM3,ok\r\nCOM4,ok\r\n");
  fs::create_directory("dir.csv");
  EXPECT_FALSE(AppendToLog("dir.csv", "h\r\n", "x\r\n", error));
  EXPECT_FALSE(error.empty());
}

// A log is never written through a link: one standing at its name is refused and the file it
// points to stays as it was. (Making a link needs a right Windows gives few users; without it
// there is nothing to check.)
TEST_F(WindowsFiles, ALogIsNotWrittenThroughALink) {
  std::ofstream("target.csv", std::ios::binary) << "kept\r\n";
  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE: allowed in developer mode.
  const bool made = CreateSymbolicLinkW(L"fleet.csv", L"target.csv", 0x2) != 0;
  const DWORD a = GetFileAttributesW(L"fleet.csv");
  // (Wine says it made one and makes none.)
  if (!made || a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    GTEST_SKIP() << "no link could be made here";
  std::string error;
  EXPECT_FALSE(AppendToLog("fleet.csv", "h\r\n", "x\r\n", error));
  EXPECT_EQ(error, "it is a symbolic link, which a log is not written through");
  EXPECT_EQ(Contents("target.csv"), "kept\r\n");
}

// The site settings: the working folder's, else ProgramData's bexprog folder, else the one
// beside the program.
TEST_F(WindowsFiles, SiteSettingsComeFromWorkingFolderThenProgramDataThenShare) {
  fs::create_directories("data/bexprog");
  fs::create_directories("share");
  fs::create_directories("work");
  ASSERT_EQ(_putenv_s("PROGRAMDATA", (Dir / "data").string().c_str()), 0);
  EXPECT_EQ(ConfigDirectory(), (Dir / "data").generic_string() + "/bexprog/");
  SetShareDirectory((Dir / "share").generic_string());
  fs::current_path("work");
  const std::string config = ConfigDirectory() + "bexprog.ini";
  const std::string share = ShareDirectory() + "bexprog.ini";
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), "");
  std::ofstream(share) << "share";
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), share);
  std::ofstream(config) << "config";
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), config);
  std::ofstream("bexprog.ini") << "here";
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), "bexprog.ini");
  EXPECT_EQ(SystemSiteSettingsPath("bexprog.ini"), config);
}

// Without a share folder set, the program's share folder is the one beside it, with "/"
// separators as the rest of the program writes paths.
TEST_F(WindowsFiles, ShareFolderIsBesideTheProgram) {
  const std::string share = ShareDirectory();
  EXPECT_EQ(share.find('\\'), std::string::npos) << share;
  ASSERT_FALSE(share.empty());
  EXPECT_EQ(share.back(), '/');
  EXPECT_TRUE(DirectoryExists(share)) << share;
}

struct RunCase {
  const char* Name;
  std::vector<std::string> Argv;
  std::string Input;
  int Status;
  std::string Output;
};

class RunPrograms : public ::testing::TestWithParam<RunCase> {};

// Programs run without a shell between: the arguments reach them as given, the input is fed,
// the output kept, the status returned; 127 for one that cannot start, -1 for one that
// outlasts its time.
TEST_P(RunPrograms, RunAsAsked) {
  const RunCase& c = GetParam();
  std::string output;
  EXPECT_EQ(RunProgram(c.Argv, c.Input, &output, 20000), c.Status);
  EXPECT_EQ(output, c.Output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunPrograms,
    ::testing::Values(RunCase{"Status", {"cmd.exe", "/c", "exit 3"}, "", 3, ""},
                      RunCase{"Output", {"cmd.exe", "/c", "echo", "one"}, "", 0, "one\r\n"},
                      RunCase{
                          "Input", {"cmd.exe", "/q", "/k"}, "echo fed\r\nexit 0\r\n", 0, "fed\r\n"},
                      RunCase{"NotThere", {"no-such-program-here.exe"}, "", 127, ""}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(RunProgram, OneThatOutlastsItsTimeIsEnded) {
  std::string output;
  EXPECT_EQ(RunProgram({"cmd.exe", "/c", "for /l %i in (1,0,2) do rem"}, "", &output, 300), -1);
}

// A printer destination that is a path has each job appended to it as it is; a printer the
// spooler does not know takes nothing and says so.
TEST_F(WindowsFiles, PrintJobsAreAppendedToAFileAndAnUnknownPrinterRefuses) {
  LpPrinter printer;
  printer.Destination[1] = (Dir / "print.txt").generic_string();
  printer.Destination[2] = "queue:No Such Printer Here";
  std::string error;
  EXPECT_TRUE(printer.Ready(1));
  ASSERT_TRUE(printer.Print(1, "first\r\n\f", error)) << error;
  ASSERT_TRUE(printer.Print(1, "second\r\n", error)) << error;
  EXPECT_EQ(Contents("print.txt"), "first\r\n\fsecond\r\n");
  EXPECT_FALSE(printer.Ready(2));
  EXPECT_FALSE(printer.Print(2, "lost\r\n", error));
  EXPECT_EQ(error, "no such printer");
  printer.Destination[1] = (Dir / "missing" / "print.txt").generic_string();
  EXPECT_FALSE(printer.Ready(1));
  EXPECT_FALSE(printer.Print(1, "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(printer.MissingSoftware(), "");
}

TEST(MemoryFigures, TheSystemsAndTheStacksAreRead) {
  MemoryFigures figures;
  ASSERT_TRUE(ReadMemoryFigures(figures));
  EXPECT_GT(figures.SystemAvailable, 0);
  EXPECT_GT(figures.StackLeft, 0);
  EXPECT_LT(figures.StackLeft, int64_t{1} << 32);
  EXPECT_GE(figures.HeapFree, 0);
  EXPECT_GT(figures.DataLeft, 0);
  EXPECT_FALSE(figures.DataUnlimited);
}

}  // namespace

#endif  // _WIN32
