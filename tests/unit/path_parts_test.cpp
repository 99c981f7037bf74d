// The parts of a path as this system reads them: where the file's own name starts, whether a
// path names a folder, and when two file names are the same file. The program's checks of a
// report's target (never the configuration file, never a radio data file) and of a fleet's
// output names stand on these.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"

namespace {

struct PathCase {
  const char* Name;
  std::string Path;
  size_t NameStart;
  bool Folder;
};

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, NameStartsAfterTheLastSeparator) {
  const PathCase& c = GetParam();
  EXPECT_EQ(FileNameStart(c.Path), c.NameStart);
  EXPECT_EQ(EndsInSeparator(c.Path), c.Folder);
}

const PathCase Cases[] = {
    {"Bare", "VXPCONFG.DAT", 0, false},
    {"Empty", "", 0, false},
    {"Relative", "reports/out.txt", 8, false},
    {"Absolute", "/tmp/r/VXPCONFG.DAT", 7, false},
    {"Root", "/x", 1, false},
    {"Folder", "radios/", 7, true},
#ifdef _WIN32
    {"Backslashes", "C:\\bexprog\\VXPCONFG.DAT", 11, false},
    {"Mixed", "C:/bexprog\\data/LOW.EEP", 16, false},
    {"DriveRelative", "C:VXPCONFG.DAT", 2, false},
    {"BackslashFolder", "D:\\radios\\", 10, true},
#else
    // A backslash is part of a POSIX file name.
    {"Backslashes", "C:\\bexprog\\VXPCONFG.DAT", 0, false},
    {"BackslashFolder", "radios\\", 0, false},
#endif
};

INSTANTIATE_TEST_SUITE_P(All, PathParts, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(FileNameKey, NamesAreTheSameFileAsTheSystemSays) {
  EXPECT_EQ(FileNameKey("COM7.EEP"), FileNameKey("COM7.EEP"));
  EXPECT_NE(FileNameKey("COM7.EEP"), FileNameKey("COM8.EEP"));
#ifdef _WIN32
  EXPECT_EQ(FileNameKey("com7.eep"), FileNameKey("COM7.EEP"));
  EXPECT_EQ(FileNameKey("\xC3\xA9t\xC3\xA9.eep"), FileNameKey("\xC3\x89T\xC3\x89.EEP"));
#else
  EXPECT_NE(FileNameKey("com7.eep"), FileNameKey("COM7.EEP"));
#endif
}

// The names Windows keeps for its devices, whatever follows their first part; a file the
// program names after a serial port is never one of them on Windows.
TEST(DeviceNames, WindowsDevicesAreToldAndMarked) {
  const struct {
    const char* Name;
    bool Device;
    const char* OnWindows;
  } cases[] = {
      {"COM7", true, "COM7_"},         {"com7.eep", true, "com7_.eep"},
      {"NUL.EEP", true, "NUL_.EEP"},   {"Con", true, "Con_"},
      {"LPT1.txt", true, "LPT1_.txt"}, {"AUX .x", true, "AUX _.x"},
      {"COM10", false, "COM10"},       {"COM0", false, "COM0"},
      {"COMA", false, "COMA"},         {"CONSOLE.EEP", false, "CONSOLE.EEP"},
      {"LOW.EEP", false, "LOW.EEP"},   {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWindowsDeviceName(c.Name), c.Device) << c.Name;
#ifdef _WIN32
    EXPECT_EQ(FileNameOnThisSystem(c.Name), c.OnWindows) << c.Name;
#else
    EXPECT_EQ(FileNameOnThisSystem(c.Name), c.Name) << c.Name;
#endif
  }
}

}  // namespace
