// File access: line splitting, whole-file reads, atomic writes that keep the old file on
// failure, and the supplied-file search order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/headless.h"

namespace {

// Name becomes the suffix of the generated test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct SplitCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

// A line end closes a line and does not open another, so "a\r\nb\r\n" and "a\r\nb" both give two
// lines, and empty input gives none. A CR is dropped before an LF or at the very end of the input;
// elsewhere, as in "a\rb\n", it stays part of the line.
TEST_P(SplitTable, SplitsOnCrLfAndLf) {
  EXPECT_EQ(SplitLines(GetParam().Bytes), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTable,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"Lf", "a\nb\n", {"a", "b"}},
                      SplitCase{"NoFinalEnd", "a\r\nb", {"a", "b"}},
                      SplitCase{"TrailingCrDropped", "a\r\nb\r", {"a", "b"}},
                      SplitCase{"EmptyLinesKept", "\r\n\r\nx\r\n", {"", "", "x"}},
                      SplitCase{"CrInsideKept", "a\rb\n", {"a\rb"}}),
    [](const auto& test) { return std::string(test.param.Name); });

class Files : public HeadlessSession {};

TEST_F(Files, WriteThenReadGivesTheSameBytes) {
  std::string bytes = "line\r\n";
  // The zero byte is added as a counted string, because a literal holding it would end there when
  // appended. Together with the CR LF and 0xFF it shows that nothing is translated or cut short.
  bytes += std::string(1, '\0') + "\xff";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("data.bin", bytes, error)) << error;
  std::string back;
  ASSERT_TRUE(ReadWholeFile("data.bin", back));
  EXPECT_EQ(back, bytes);
  // The second text is 7 bytes against the first 8, so a write over the old bytes without
  // replacing the file would leave one of them at the end.
  ASSERT_TRUE(WriteFileAtomically("data.bin", "shorter", error));
  ASSERT_TRUE(ReadWholeFile("data.bin", back));
  EXPECT_EQ(back, "shorter");
}

TEST_F(Files, NoTemporaryFileIsLeftBehind) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("a.txt", "x", error));
  std::vector<std::string> names;
  // The whole listing is compared, so the test needs a working directory that starts out empty.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
}

TEST_F(Files, FailedWriteKeepsTheOldFileAndSaysWhy) {
  std::string error;
  std::filesystem::create_directory("kept");
  // The old file is written before any limit applies; both cases then try to replace this same
  // file, so each must leave it intact for the next.
  ASSERT_TRUE(WriteFileAtomically("kept/keep.txt", "old", error)) << error;
  const struct {
    const char* Name;
    bool NoNewFile;  // else the file may not grow past a few bytes, as on a full disk
    std::string Error;
  } cases[] = {
      {"the new file cannot be made", true, "too many open files"},
      {"the disk fills while writing", false, "file too large"},
  };
  for (const auto& c : cases) {
    bool wrote = true;
    if (c.NoNewFile) {
      // The limit object lives only in this block: the read back and the folder listing below need
      // to open files themselves.
      NoNewFiles none;
      ASSERT_TRUE(none.Applied);
      wrote = WriteFileAtomically("kept/keep.txt", "new and longer", error);
    } else {
      // The limit of 4 is below the 14 bytes of the new text, so the write fails part way and not
      // at the opening of the file.
      FileSizeLimit full(4);
      ASSERT_TRUE(full.Applied);
      wrote = WriteFileAtomically("kept/keep.txt", "new and longer", error);
    }
    EXPECT_FALSE(wrote) << c.Name;
    EXPECT_EQ(error, c.Error) << c.Name;
    std::string back;
    ASSERT_TRUE(ReadWholeFile("kept/keep.txt", back)) << c.Name;
    EXPECT_EQ(back, "old") << c.Name;
    std::vector<std::string> names;
    // A separate folder keeps this listing to the target and whatever a failed write might leave
    // beside it.
    for (const auto& entry : std::filesystem::directory_iterator("kept"))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"keep.txt"}) << c.Name;
  }
}

TEST_F(Files, FailuresAreNamedAndLeaveNoTemporaryFile) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomically("missing/x.txt", "x", error));
  EXPECT_EQ(error, "no such file or directory");
  // The target is a directory: the rename fails after the temporary file was written.
  std::filesystem::create_directory("target");
  EXPECT_FALSE(WriteFileAtomically("target", "x", error));
  EXPECT_EQ(error, "is a directory");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  // One listing covers both failures: no temporary file remains, and the absent folder "missing"
  // was not created on the way.
  EXPECT_EQ(names, std::vector<std::string>{"target"});
}

TEST_F(Files, MissingOrDirectoryIsNotReadable) {
  // The string starts non-empty to show that a failed read clears it, so a caller cannot take old
  // contents for the file's.
  std::string bytes = "stale";
  EXPECT_FALSE(ReadWholeFile("nothing.txt", bytes));
  EXPECT_TRUE(bytes.empty());
  std::filesystem::create_directory("dir");
  EXPECT_FALSE(ReadWholeFile("dir", bytes));
  EXPECT_FALSE(FileExists("dir"));
  EXPECT_FALSE(FileExists(""));
}

// A pipe or a folder under the name is neither read (a pipe without a writer would block, a
// device could be read without end) nor replaced by a regular file.
TEST_F(Files, OnlyRegularFilesAreReadOrReplaced) {
  // Should the check for a regular file be lost, the read of this pipe would hang the test instead
  // of failing it.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::filesystem::create_directory("folder");
  for (const char* name : {"pipe", "folder"}) {
    std::string bytes = "old", error;
    EXPECT_FALSE(ReadWholeFile(name, bytes)) << name;
    EXPECT_FALSE(WriteFileAtomically(name, "report", error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  struct stat st {};
  // A rename can replace a pipe, though not a folder, with a regular file, so the pipe's type is
  // looked at again after the refused write.
  ASSERT_EQ(stat("pipe", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Files, SuppliedFilesComeFromTheWorkingDirectoryFirst) {
  std::filesystem::create_directory("share");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the lookups.
  std::ofstream("share/choices.dat") << "shared";
  std::ofstream("share/helpx.txt") << "shared help";
  SetShareDirectory("share");
  EXPECT_EQ(ShareDirectory(), "share/");
  std::ofstream("choices.dat") << "local";
  EXPECT_EQ(SuppliedFilePath("choices.dat"), "choices.dat");
  EXPECT_EQ(SuppliedFilePath("helpx.txt"), "share/helpx.txt");
  // A name found in neither place still gives the share folder's path, so a returned path does not
  // prove that the file exists.
  EXPECT_EQ(SuppliedFilePath("absent.dat"), "share/absent.dat");
}

// The whole prefix decides, after a trailing slash is ignored: "/usr/" counts as "/usr", while
// "/usr/local" and "/srv/usr" keep their own etc folder.
TEST(ConfigDirectoryOfPrefix, EtcUnderThePrefixButForUsr) {
  const struct {
    const char* Prefix;
    const char* Directory;
  } cases[] = {
      {"/usr", "/etc/bexprog/"},
      {"/usr/", "/etc/bexprog/"},
      {"/", "/etc/bexprog/"},
      {"/usr/local", "/usr/local/etc/bexprog/"},
      {"/opt/bexprog", "/opt/bexprog/etc/bexprog/"},
      {"/home/tech/.local", "/home/tech/.local/etc/bexprog/"},
      {"/srv/usr", "/srv/usr/etc/bexprog/"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConfigDirectoryOfPrefix(c.Prefix), c.Directory) << c.Prefix;
}

// The site settings: the working directory's, the configuration folder's, the share folder's,
// the first that is there; one that is there but cannot be read is still the one found.
TEST_F(Files, SiteSettingsComeFromTheWorkingDirectoryThenEtcThenShare) {
  std::filesystem::create_directory("share");
  std::filesystem::create_directory("etc");
  SetShareDirectory("share");
  SetConfigDirectory("etc");
  // The configuration folder is a setting that outlasts the test body, so the destructor clears it
  // however the test ends.
  struct Reset {
    ~Reset() { SetConfigDirectory(""); }
  } reset;
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), "");
  // The files appear from the last place searched to the first, so each new one must take over
  // from the one found before.
  std::ofstream("share/bexprog.ini") << "com1 = /dev/share\n";
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), "share/bexprog.ini");
  std::ofstream("etc/bexprog.ini") << "com1 = /dev/etc\n";
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), "etc/bexprog.ini");
  std::ofstream("bexprog.ini") << "com1 = /dev/here\n";
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), "bexprog.ini");
  std::filesystem::remove("bexprog.ini");
  std::filesystem::remove("etc/bexprog.ini");
  // A folder now holds the file's name in etc. It cannot be read as settings, yet it must hide the
  // readable file in share.
  std::filesystem::create_directory("etc/bexprog.ini");
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), "etc/bexprog.ini");
  // The link's target does not exist, so a check that follows links would miss it and go on to
  // etc; the name itself has to count.
  std::filesystem::create_symlink("nowhere", "bexprog.ini");
  EXPECT_EQ(SiteSettingsPath("bexprog.ini"), "bexprog.ini");
}

TEST_F(Files, ReadFailuresSayWhy) {
  std::string bytes, error;
  EXPECT_FALSE(ReadWholeFile("nothing.txt", bytes, error));
  EXPECT_EQ(error, "no such file or directory");
  std::filesystem::create_directory("dir");
  EXPECT_FALSE(ReadWholeFile("dir", bytes, error));
  EXPECT_EQ(error, "is a directory");
  std::ofstream("secret.ini") << "level1_code = QZX\n";
  ASSERT_EQ(::chmod("secret.ini", 0), 0);
  // Root reads a file of mode 0 all the same.
  if (::geteuid() != 0) {
    EXPECT_FALSE(ReadWholeFile("secret.ini", bytes, error));
    EXPECT_EQ(error, "permission denied");
  }
  ASSERT_EQ(::chmod("secret.ini", 0600), 0);
  EXPECT_TRUE(ReadWholeFile("secret.ini", bytes, error));
  EXPECT_EQ(bytes, "level1_code = QZX\n");
  // The text still held the message of an earlier failure, so this shows that a successful read
  // empties it.
  EXPECT_EQ(error, "");
}

TEST_F(Files, ShareDirectoryDefaultsBesideTheProgram) {
  // Clearing the setting makes the folder come from the program's own location, not from a name
  // set earlier.
  SetShareDirectory("");
  // The test programs sit in the build tree, whose share folder exists.
  EXPECT_EQ(ShareDirectory(), std::string(BEX_BINARY_DIR) + "/share/");
  // A program run from its build tree keeps its site settings in that share folder only.
  SetConfigDirectory("");
  EXPECT_EQ(ConfigDirectory(), "");
}

}  // namespace
