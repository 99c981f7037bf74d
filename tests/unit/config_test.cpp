// The configuration file: scrambling, the exact lines written, reading damaged files, the
// new-file defaults, the access codes, the level prompt, the challenge and the site settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/challenge.h"
#include "core/config.h"
#include "core/core_state.h"
#include "core/site_settings.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/serial_defaults.h"
#include "support/file_size_limit.h"
#include "support/headless.h"
#include "support/test_files.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {

namespace fs = std::filesystem;

// Cuts the text at each CR LF and drops the pair itself. A CR LF at the very end adds no empty
// last line, because the loop stops once `start` reaches the size, while text after the last pair
// is kept as a line. A lone CR or LF stays inside its line. So "a\r\n\r\nb" gives "a", an empty
// line and "b".
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Each case in a fresh working folder of its own, with a share folder that holds only the files
// the case writes there.
class ConfigTest : public HeadlessSession {
 protected:
  fs::path Share;

  void SetUp() override {
    HeadlessSession::SetUp();
    Share = OwnShareDirectory();
  }
  // Reads the challenge off row 23 once the prompt waits, and answers it with `transform`
  // applied to the right answer.
  void AnswerChallenge(unsigned constant, std::function<std::string(std::string)> transform,
                       int endKey = Key::Enter) {
    // The handler runs later, from inside RunChallenge, when this method has already returned. It
    // therefore copies the constant, the transform and the end key instead of referring to them.
    Terminal.WhenIdle = [this, constant, transform, endKey] {
      const std::string row = ScreenRowText(23);
      const size_t at = row.find("Challenge: ");
      // A failed ASSERT here leaves only the handler, not the test that set it; the row's text in
      // the message shows what was on screen instead of the prompt.
      ASSERT_NE(at, std::string::npos) << row;
      // "Challenge: " is 11 characters long, so the hex digits start at `at + 11`. `stoul` stops
      // at the first character that is no hex digit, so the rest of the row does no harm.
      const unsigned challenge = std::stoul(row.substr(at + 11), nullptr, 16);
      Keys(transform(ChallengeResponse(challenge, constant)));
      Key(endKey);
    };
  }
};

TEST_F(ConfigTest, ScrambleLine) {
  const std::string key = ConfigurationKey;
  // The expected mask further down is worked out with a key length of 22, so another length ends
  // the test here instead of failing at every position.
  ASSERT_EQ(key.size(), 22u);
  for (char c : key) EXPECT_TRUE(c == ' ' || (c >= 'a' && c <= 'z')) << "key character " << c;

  const std::string texts[] = {"", "1", "0000", "1.0R01", std::string(60, 'Q')};
  // Scrambling is its own inverse: a second pass with the same key gives the text back. The other
  // tests rely on this to read and to make scrambled lines. The 60-character text is longer than
  // two passes over the key.
  for (const auto& t : texts) EXPECT_EQ(ScrambleLine(ScrambleLine(t, key), key), t);

  // Byte p is combined with key byte p mod 22 increased by the addend p div 22 + 1 times.
  const std::string zeros(45, '\0');
  // Scrambling zero bytes leaves the bare mask. With 45 of them, positions 0 to 21 use the addend
  // once, 22 to 43 twice, and position 44 starts the third pass: key byte 0 plus three times the
  // addend, cut to a byte.
  const std::string mask = ScrambleLine(zeros, key);
  for (size_t p = 0; p < zeros.size(); ++p) {
    const unsigned expected =
        (static_cast<unsigned char>(key[p % 22]) + ScrambleAddend * (p / 22 + 1)) & 0xFF;
    ASSERT_EQ(static_cast<unsigned char>(mask[p]), expected) << "position " << p;
  }
  EXPECT_EQ(ScrambleLine("abc", ""), "abc") << "empty key";
  EXPECT_EQ(ScrambleLine("abc", std::string(45, 'k')), "abc") << "key above 44 characters";
  // 44 characters is the longest key that still scrambles; one more and the text comes back
  // unchanged, as the line before shows.
  EXPECT_NE(ScrambleLine("abc", std::string(44, 'k')), "abc");
}

// The file is cut into lines at CR LF, so a scrambled byte that happened to be CR or LF could
// split a line and shift the settings after it. The test tries the values that the scrambled lines
// can be given here: ports, models, levels, programmer ids and version texts.
TEST_F(ConfigTest, NoScrambledLineOfAWrittenValueHoldsALineEnd) {
  std::vector<std::string> values = {"1", "2", "12", ""};
  // Numbers are tried as they are written: a blank before a number from 0 up, a minus sign in its
  // place for -1.
  for (int m = -1; m <= 29; ++m) values.push_back(m < 0 ? "-1" : " " + std::to_string(m));
  for (int level = 0; level <= 3; ++level) values.push_back(" " + std::to_string(level));
  const char hex[] = "0123456789ABCDEF";
  for (int id = 0; id < 0x10000; ++id) {
    std::string text;
    // Takes the four hex digits from the top down: 0x1A2B gives 1, A, 2 and B at shifts 12, 8, 4
    // and 0.
    for (int shift = 12; shift >= 0; shift -= 4) text += hex[(id >> shift) & 0xF];
    values.push_back(text);
  }
  // The last digit repeats the first, so three loops make 1000 texts; a = 2, b = 1 and c = 0 give
  // "2.1R02".
  for (char a = '0'; a <= '9'; ++a)
    for (char b = '0'; b <= '9'; ++b)
      for (char c = '0'; c <= '9'; ++c)
        values.push_back(std::string(1, a) + "." + b + "R" + c +
                         static_cast<char>('0' + (a - '0')));
  for (const auto& v : values) {
    const std::string s = ScrambleLine(v, ConfigurationKey);
    ASSERT_EQ(s.find_first_of("\r\n"), std::string::npos) << "'" << v << "'";
  }
}

TEST_F(ConfigTest, WritesTheTwentyFiveLinesExactly) {
  Program.CommPort = "2";
  Program.ModelNumber = 17;
  Program.ProgrammerId = "1A2B";
  Program.StoredUserLevel = 2;
  Program.UserLevel = 3;  // raised for the run only: not written
  Program.VersionText = "1.0R01";
  Program.VersionNumber = 29;
  Program.ShowHelpAtStart = false;
  // The text is the bytes 27 and 64, and is written as " 27| 64|": each byte as a decimal number
  // with a blank before it and a bar after it. Control characters thus never reach the file as
  // they are.
  Program.PrinterControl1 = "\x1b@";
  Program.PrinterControl2 = "";
  Program.ReservedText = "0000";
  Program.ReservedNumber = -3;
  Program.PrinterPort = 2;
  Program.DataDirectory = "./radios/";
  Program.TerminalMacros.fill("?????????");
  Program.TerminalMacros[11] = "V";
  ASSERT_TRUE(WriteConfiguration());
  const std::string bytes = ReadFile(ConfigurationFileName);
  ASSERT_GE(bytes.size(), 2u);
  // `Lines` gives the same result with or without a final CR LF, so the ending of the last line
  // has to be checked on the bytes.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  const auto lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 25u);
  const auto& k = ConfigurationKey;
  EXPECT_EQ(ScrambleLine(lines[0], k), "2");
  // A number on a scrambled line has a blank before it and none after it, while the plain numbers
  // below have one on both sides, as in " 29 ".
  EXPECT_EQ(ScrambleLine(lines[1], k), " 17");
  EXPECT_EQ(ScrambleLine(lines[2], k), "1A2B");
  EXPECT_EQ(ScrambleLine(lines[3], k), " 2") << "the stored level, not the run's level";
  EXPECT_EQ(ScrambleLine(lines[4], k), "1.0R01");
  EXPECT_NE(lines[0], "2") << "line 1 is scrambled";
  const std::vector<std::string> plain(lines.begin() + 5, lines.end());
  const std::vector<std::string> expected = {
      " 29 ",      " 0 ",       " 27| 64|",  "",          "0000",      "-3 ",       " 2 ",
      "./radios/", "?????????", "?????????", "?????????", "?????????", "?????????", "?????????",
      "?????????", "?????????", "?????????", "?????????", "?????????", "V"};
  EXPECT_EQ(plain, expected);
}

TEST_F(ConfigTest, ReadsBackWhatItWrote) {
  Program.CommPort = "2";
  Program.ModelNumber = 23;
  Program.ProgrammerId = "BEEF";
  Program.StoredUserLevel = 1;
  Program.VersionText = "2.1R07";
  Program.VersionNumber = 29;
  Program.ShowHelpAtStart = true;
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // E would become part of it. The three bytes are 0x1B, 'E' and 0x0C.
  Program.PrinterControl1 = std::string(
      "\x1b"
      "E\x0c",
      3);
  Program.PrinterControl2 = "";
  Program.ReservedText = "ABCD";
  Program.ReservedNumber = 12;
  Program.PrinterPort = 2;
  Program.DataDirectory = "/home/tech/radios/";
  for (int i = 0; i < 12; ++i) Program.TerminalMacros[i] = "M" + std::to_string(i);
  // A full copy, since `Program` is cleared before the text is parsed; without the clearing, a
  // setting that the reader skips would still hold its old value and pass.
  const ProgramState written = Program;
  const std::string text = ConfigurationText();
  Program = ProgramState{};
  ParseConfiguration(text);
  EXPECT_EQ(Program.CommPort, written.CommPort);
  EXPECT_EQ(Program.ModelNumber, written.ModelNumber);
  EXPECT_EQ(Program.ProgrammerId, written.ProgrammerId);
  EXPECT_EQ(Program.StoredUserLevel, 1);
  EXPECT_EQ(Program.UserLevel, 1) << "the run's level takes the stored level";
  EXPECT_EQ(Program.VersionText, written.VersionText);
  EXPECT_EQ(Program.VersionNumber, written.VersionNumber);
  EXPECT_EQ(Program.ShowHelpAtStart, true);
  EXPECT_EQ(Program.PrinterControl1, written.PrinterControl1);
  EXPECT_EQ(Program.PrinterControl2, "") << "an empty code list reads back as an empty text";
  EXPECT_EQ(Program.ReservedText, written.ReservedText);
  EXPECT_EQ(Program.ReservedNumber, written.ReservedNumber);
  EXPECT_EQ(Program.PrinterPort, written.PrinterPort);
  EXPECT_EQ(Program.DataDirectory, written.DataDirectory);
  EXPECT_EQ(Program.TerminalMacros, written.TerminalMacros);
}

// A file of the given lines (CR LF), the first five scrambled.
std::string ConfigFile(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i)
    out += (i < 5 ? ScrambleLine(lines[i], ConfigurationKey) : lines[i]) + "\r\n";
  return out;
}

TEST_F(ConfigTest, DamagedOrShortFilesAreReadAsFarAsTheyGo) {
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Port;
    int Model;
    int Level;
    int Printer;
    std::string Directory;
  } cases[] = {
      {"empty file keeps every setting", {}, "1", 1, 0, 1, "./"},
      {"two lines", {"2", " 7"}, "2", 7, 0, 1, "./"},
      {"model 0 becomes 1", {"1", " 0"}, "1", 1, 0, 1, "./"},
      {"model out of range becomes 1", {"1", " 57"}, "1", 1, 0, 1, "./"},
      {"negative model becomes 1", {"1", "-4"}, "1", 1, 0, 1, "./"},
      {"level out of range becomes 0", {"1", " 3", "0000", " 9"}, "1", 3, 0, 1, "./"},
      {"garbage numbers read as 0",
       {"1", "zz", "0000", "zz", "", "q", "q", "q", "q", "", "q", "q"},
       "1",
       1,
       0,
       1,
       "./"},
      {"printer port 3 becomes 1",
       {"1", " 2", "0000", " 1", "", " 0 ", "-1 ", "", "", "0000", " 0 ", " 3 ", ".\\"},
       "1",
       2,
       1,
       1,
       "./"},
      {"backslashes are taken as slashes",
       {"2", " 2", "0000", " 0", "", " 0 ", "-1 ", "", "", "0000", " 0 ", " 2 ", "C:\\RADIO\\"},
       "2",
       2,
       0,
       2,
       "C:/RADIO/"},
      {"a folder without its closing slash gets one, so names stay inside it",
       {"1", " 2", "0000", " 0", "", " 0 ", "-1 ", "", "", "0000", " 0 ", " 1 ", "radios"},
       "1",
       2,
       0,
       1,
       "radios/"},
      {"an empty folder line is the working folder",
       {"1", " 2", "0000", " 0", "", " 0 ", "-1 ", "", "", "0000", " 0 ", " 1 ", ""},
       "1",
       2,
       0,
       1,
       "./"},
  };
  for (const auto& c : cases) {
    // Starts from the defaults each time, so a setting whose line is missing shows the default and
    // not the value of the row before.
    Program = ProgramState{};
    ParseConfiguration(ConfigFile(c.Lines));
    EXPECT_EQ(Program.CommPort, c.Port) << c.Name;
    EXPECT_EQ(Program.ModelNumber, c.Model) << c.Name;
    EXPECT_EQ(Program.StoredUserLevel, c.Level) << c.Name;
    EXPECT_EQ(Program.UserLevel, c.Level) << c.Name;
    EXPECT_EQ(Program.PrinterPort, c.Printer) << c.Name;
    EXPECT_EQ(Program.DataDirectory, c.Directory) << c.Name;
  }
}

// Parses ever longer pieces of one run of made-up bytes, at lengths 1, 98, 195 and so on up to
// 3978, and checks that model and level stay in range whatever was read. The fixed seed makes a
// failure repeat exactly.
TEST_F(ConfigTest, ArbitraryBytesNeverBreakTheReader) {
  std::string bytes;
  unsigned seed = 12345;
  for (int i = 0; i < 4000; ++i) {
    // Unsigned arithmetic wraps round on overflow, so the sequence is well defined and the same
    // everywhere.
    seed = seed * 1103515245u + 12345u;
    // The byte is taken from bits 16 to 23, since the lowest bits of a generator of this kind
    // repeat after a few steps.
    bytes += static_cast<char>((seed >> 16) & 0xFF);
    if (i % 97 == 0) {
      Program = ProgramState{};
      ParseConfiguration(bytes);
      ASSERT_GE(Program.ModelNumber, 1);
      ASSERT_LE(Program.ModelNumber, 29);
      ASSERT_GE(Program.UserLevel, 0);
      ASSERT_LE(Program.UserLevel, 3);
    }
  }
}

TEST_F(ConfigTest, MissingFileIsCreatedWithTheDefaults) {
  // The first line carries both the version text and the number, "0029" being read as 29. The
  // second line must have no effect.
  WriteFile((Share / "KVQVERS.DAT").string(), "1.0R01   0029\r\nsecond line\r\n");
  // Model and programmer id are set away from the defaults first, so the checks below prove that a
  // new file resets them instead of saving what was in memory.
  Program.ModelNumber = 12;
  Program.ProgrammerId = "9999";
  ASSERT_TRUE(ReadConfiguration());
  // Comparing the whole list proves that exactly one tone sounded, not just that this one was
  // among them.
  EXPECT_EQ(Speaker.Tones, std::vector<int>{400});
  EXPECT_EQ(Program.VersionText, "1.0R01");
  EXPECT_EQ(Program.VersionNumber, 29);
  EXPECT_EQ(Program.ModelNumber, 1);
  EXPECT_EQ(Program.ProgrammerId, "0000");
  EXPECT_EQ(Program.CommPort, "1");
  EXPECT_TRUE(Program.ShowHelpAtStart);
  EXPECT_EQ(Program.DataDirectory, "./");
  const auto lines = Lines(ReadFile(ConfigurationFileName));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[5], " 29 ");
  // True is written as -1 and false as 0, so this is the start-up help switched on.
  EXPECT_EQ(lines[6], "-1 ");
  EXPECT_EQ(lines[7], " 27| 64|");
  EXPECT_EQ(lines[8], " 27| 64|");
  EXPECT_EQ(lines[9], "0000");
  EXPECT_EQ(lines[10], " 0 ");
  EXPECT_EQ(lines[11], " 1 ");
  EXPECT_EQ(lines[13], "?????????");
  EXPECT_EQ(lines[24], "?????????");

  // A second read finds the file and makes no tone.
  Speaker.Tones.clear();
  ASSERT_TRUE(ReadConfiguration());
  EXPECT_TRUE(Speaker.Tones.empty());
}

// With neither file there the read still succeeds; a version number of 0 is the sign that no
// version was found.
TEST_F(ConfigTest, WithoutAVersionFileTheVersionIsEmpty) {
  ASSERT_TRUE(ReadConfiguration());
  EXPECT_EQ(Program.VersionText, "");
  EXPECT_EQ(Program.VersionNumber, 0);
}

// A file without its version lines (empty, cut short, a version line that is no number) would
// bound the models recognised at none: it is named with the reason, read as far as it goes
// over the new-file defaults, takes its version from the version file and is not written.
TEST_F(ConfigTest, ADamagedFileIsToldAndTakesTheSuppliedVersion) {
  WriteFile((Share / "KVQVERS.DAT").string(), "1.0R01   0029\r\n");
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Reason;
    const char* Port;
    int Model;
  } cases[] = {
      {"empty", "", "it is empty", "1", 1},
      {"cut after two lines", ConfigFile({"2", " 7"}),
       "it ends at line 2, before its version lines", "2", 7},
      {"version line of letters", ConfigFile({"2", " 7", "0000", " 0", "1.0R01", "zz"}),
       "its version line is not a number", "2", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ConfigurationDamage(c.Bytes), c.Reason);
    for (const ConfigurationRead mode :
         {ConfigurationRead::CreateWhenMissing, ConfigurationRead::LeaveFilesAlone}) {
      // The file is written anew for each mode, so the comparison at the end of the loop is
      // against bytes that no earlier read has touched.
      WriteFile(ConfigurationFileName, c.Bytes);
      Program = ProgramState{};
      // The same damage is told only once in a run. Without this reset the second mode would show
      // no notice and `told` would stay empty.
      Core.ToldConfigurationDamage.reset();
      std::string told;
      // The notice waits for a key. The handler copies its two rows while they are on screen and
      // then presses the blank bar, which lets ReadConfiguration go on.
      Terminal.WhenIdle = [&] {
        told = Trim(ScreenRowText(22)) + " " + Trim(ScreenRowText(23));
        Key(' ');
      };
      EXPECT_TRUE(ReadConfiguration(mode));
      EXPECT_EQ(Program.VersionNumber, 29);
      EXPECT_EQ(Program.VersionText, "1.0R01");
      EXPECT_EQ(Program.CommPort, c.Port);
      EXPECT_EQ(Program.ModelNumber, c.Model);
      EXPECT_NE(told.find(std::string("VXPCONFG.DAT is damaged: ") + c.Reason), std::string::npos)
          << told;
      EXPECT_NE(told.find("Version taken from KVQVERS.DAT"), std::string::npos) << told;
      EXPECT_EQ(ReadFile(ConfigurationFileName), c.Bytes) << "a read writes no damaged file";
    }
  }
  // A whole file is not damaged, whatever its version; the same damage is told once.
  EXPECT_EQ(ConfigurationDamage(ConfigFile({"1", " 2", "0000", " 0", "", " 0 "})), "");
  // The handler refers to a `told` of the loop that no longer exists, so it is taken away before
  // the next read. That read needs no key: the file still has the damage told last.
  Terminal.WhenIdle = nullptr;
  EXPECT_TRUE(ReadConfiguration());
  EXPECT_EQ(Program.VersionNumber, 29);
}

// Once the damaged file is told, the next save writes it whole, with the version taken.
TEST_F(ConfigTest, ADamagedFileIsSavedWholeWithItsVersion) {
  WriteFile((Share / "KVQVERS.DAT").string(), "1.0R01   0029\r\n");
  WriteFile(ConfigurationFileName, ConfigFile({"2", " 7"}));
  Terminal.WhenIdle = [&] { Key(' '); };
  // Leaves port 2, model 7, the defaults and the supplied version 29 in `Program`; the write that
  // follows puts them all out, so the file grows from 2 lines to 25.
  ReadConfiguration();
  ASSERT_TRUE(WriteConfiguration());
  const std::string whole = ReadFile(ConfigurationFileName);
  EXPECT_EQ(ConfigurationDamage(whole), "");
  EXPECT_EQ(Lines(whole).size(), 25u);
  EXPECT_EQ(Lines(whole)[5], " 29 ");
}

// Batch work takes the defaults of a missing file and makes none.
TEST_F(ConfigTest, AMissingFileIsNotMadeWhenFilesAreLeftAlone) {
  WriteFile((Share / "KVQVERS.DAT").string(), "1.0R01   0029\r\n");
  ASSERT_TRUE(ReadConfiguration(ConfigurationRead::LeaveFilesAlone));
  EXPECT_FALSE(fs::exists(ConfigurationFileName));
  EXPECT_EQ(Program.VersionNumber, 29);
  EXPECT_EQ(Program.ModelNumber, 1);
  EXPECT_TRUE(Speaker.Tones.empty()) << "no new-file tone for a file that is not made";
}

// The port line is compared as a whole text: "1", "2" and "12" stand, anything else becomes "1".
// "21" has the right digits in the wrong order and is refused.
TEST_F(ConfigTest, PortCheck) {
  const struct {
    const char* Port;
    const char* After;
  } cases[] = {{"1", "1"}, {"2", "2"}, {"12", "12"}, {"", "1"}, {"3", "1"}, {"21", "1"}};
  for (const auto& c : cases) {
    // Six lines make the file whole, so no damage notice comes up to wait for a key that this test
    // does not press.
    WriteFile(ConfigurationFileName, ConfigFile({c.Port, " 2", "0000", " 0", "", " 0 "}));
    ReadConfiguration();
    EXPECT_EQ(Program.CommPort, c.After) << "'" << c.Port << "'";
  }
}

// The command tail must match a code in full, though upper and lower case count as the same.
// Leading blanks and a "/B" in front are passed over: "  /b WKV" leaves WKV and gives level 3. A
// trailing blank, an extra letter, a part of a code or a "/B" behind it gives level 0.
TEST_F(ConfigTest, AccessCodesOfTheCommandTail) {
  WriteFile((Share / "bexprog.ini").string(), "level1_code = QZX\nlevel3_code = wkv\n");
  WriteFile(ConfigurationFileName, ConfigFile({"1", " 2", "0000", " 0", "", " 0 "}));
  const struct {
    const char* Tail;
    int Level;
  } cases[] = {
      {"", 0},     {"QZX", 1},  {"/B QZX", 1}, {"wkv", 3}, {"  /b WKV", 3},
      {"WKV ", 0}, {"QZXA", 0}, {"WK", 0},     {"ZX", 0},  {"QZX/B", 0},
  };
  for (const auto& c : cases) {
    // This clears the site's codes as well, so each row also proves that ReadConfiguration loads
    // them itself before it looks at the tail.
    Program = ProgramState{};
    Program.CommandTail = c.Tail;
    ReadConfiguration();
    EXPECT_EQ(Program.UserLevel, c.Level) << "'" << c.Tail << "'";
    EXPECT_EQ(Program.StoredUserLevel, 0) << "'" << c.Tail << "'";
  }
  // The level raised by a code is not written: line 4 keeps the stored level.
  Program.CommandTail = "WKV";
  ReadConfiguration();
  ASSERT_EQ(Program.UserLevel, 3);
  WriteConfiguration();
  EXPECT_EQ(ScrambleLine(Lines(ReadFile(ConfigurationFileName))[3], ConfigurationKey), " 0");
}

TEST_F(ConfigTest, WithoutSiteSettingsNoAccessCodeWorks) {
  WriteFile(ConfigurationFileName, ConfigFile({"1", " 2", "0000", " 0", "", " 0 "}));
  for (const char* tail : {"QZX", "WKV", ""}) {
    Program = ProgramState{};
    Program.CommandTail = tail;
    ReadConfiguration();
    EXPECT_EQ(Program.UserLevel, 0) << tail;
  }
}

// A folder under the file's name cannot be replaced by a file, whatever rights the user running
// the test has. The write must return false and leave the folder there.
TEST_F(ConfigTest, AWriteThatCannotReplaceTheFileReportsIt) {
  fs::create_directory(ConfigurationFileName);
  EXPECT_FALSE(WriteConfiguration());
  EXPECT_TRUE(fs::is_directory(ConfigurationFileName));
}

TEST_F(ConfigTest, AFailedWriteKeepsTheOldFile) {
  Program.ModelNumber = 5;
  ASSERT_TRUE(WriteConfiguration());
  const std::string before = ReadFile(ConfigurationFileName);
  // A changed model makes the new text differ from the old, so a write that got through would show
  // in the comparisons below.
  Program.ModelNumber = 9;
  {
    NoNewFiles none;
    // If the limit did not take hold, the write would succeed and the failure would point at the
    // wrong place; the test stops here instead.
    ASSERT_TRUE(none.Applied);
    EXPECT_FALSE(WriteConfiguration());
  }
  EXPECT_EQ(ReadFile(ConfigurationFileName), before);
  {
    // The first block refuses any new file; this one lets writing begin and stops it after a few
    // bytes, long before the 25 lines are out. The old file must survive both.
    FileSizeLimit full(8);
    ASSERT_TRUE(full.Applied);
    EXPECT_FALSE(WriteConfiguration());
  }
  EXPECT_EQ(ReadFile(ConfigurationFileName), before);
}

// ChangeUserLevel asks for a key, sets the run's level and the stored level alike, and saves the
// file itself: the test never calls WriteConfiguration. With the keys "793", 7 and 9 are refused
// and 3 is taken.
TEST_F(ConfigTest, ChangeUserLevel) {
  const struct {
    const char* Name;
    std::string Keys;
    int Level;
  } cases[] = {
      {"a digit", "2", 2},
      {"digits 4 to 9 are asked again", "793", 3},
      {"a key that is not a digit counts as 0", "x", 0},
  };
  for (const auto& c : cases) {
    // Each row starts at level 1, which none of them expects at the end, so a prompt that changes
    // nothing cannot pass.
    Program.UserLevel = 1;
    Program.StoredUserLevel = 1;
    Terminal.Script.clear();
    Keys(c.Keys);
    ChangeUserLevel();
    EXPECT_EQ(Program.UserLevel, c.Level) << c.Name;
    EXPECT_EQ(Program.StoredUserLevel, c.Level) << c.Name;
    // An empty script proves that the prompt read every key given, and so that the refused digits
    // were asked again.
    EXPECT_TRUE(Terminal.Script.empty()) << c.Name;
    EXPECT_EQ(ScrambleLine(Lines(ReadFile(ConfigurationFileName))[3], ConfigurationKey),
              " " + std::to_string(c.Level))
        << c.Name;
  }
}

// The response is the exclusive or of challenge and constant, in upper-case hex without leading
// zeros: 0x00FF with 0x0F00 gives 0x0FFF, told as "FFF", and two equal numbers give "0".
TEST_F(ConfigTest, ChallengeResponse) {
  EXPECT_EQ(ChallengeResponse(0x1234, 0x1234), "0");
  EXPECT_EQ(ChallengeResponse(0x00FF, 0x0F00), "FFF");
  EXPECT_EQ(ChallengeResponse(0xFFFF, 0x0001), "FFFE");
}

TEST_F(ConfigTest, RunChallenge) {
  // Each of these takes the right response and returns what is typed in its place.
  const auto same = [](std::string s) { return s; };
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const auto wrong = [](std::string s) { return s + "0"; };
  const auto padded = [](std::string s) { return "0" + s; };
  const struct {
    const char* Name;
    int LevelBefore;
    std::function<std::string(std::string)> Answer;
    bool Result;
    int LevelAfter;
    bool Escape = false;  // the line ended with Escape instead of Enter
  } cases[] = {
      {"right answer opens level 1", 0, same, true, 1},
      {"lower case is accepted", 0, lower, true, 1},
      {"a right answer leaves level 2", 2, same, true, 2},
      {"wrong answer", 0, wrong, false, 0},
      {"leading zero is wrong", 0, padded, false, 0},
      {"Escape after the right answer leaves level 0", 0, same, false, 0, true},
      {"Escape leaves level 2", 2, wrong, false, 2, true},
  };
  // Must be the constant handed to AnswerChallenge below, because the handler works out the right
  // response on its own.
  Program.Site.ChallengeConstant = 0xB7E2;
  Program.Site.ChallengeSet = true;
  for (const auto& c : cases) {
    // The key legend of the main menu lives on row 23, the menu's hint on row 24.
    ShowMessage(23, "F2 Help   F3 Model / Port");
    ShowMessage(24, "Pick a number");
    const std::string legend = ScreenRowText(23);
    Program.UserLevel = c.LevelBefore;
    AnswerChallenge(0xB7E2, c.Answer, c.Escape ? Key::Escape : Key::Enter);
    EXPECT_EQ(RunChallenge(), c.Result) << c.Name;
    EXPECT_EQ(Program.UserLevel, c.LevelAfter) << c.Name;
    EXPECT_EQ(ScreenRowText(23), legend) << c.Name << ": the legend is back";
    // Escape is no wrong answer: nothing is told.
    const std::string told = c.Result || c.Escape ? "Pick a number"
                                                  : "Wrong response: the user level stays at " +
                                                        std::to_string(c.LevelAfter) + ".";
    // The message begins two characters into the row, and only its own length is compared, so the
    // rest of the row does not matter.
    EXPECT_EQ(ScreenRowText(24).substr(2, told.size()), told) << c.Name;
    EXPECT_EQ(Ui.LastMessageRow, 23) << c.Name << ": the next question goes on row 23";
  }
}

TEST_F(ConfigTest, WithoutAChallengeConstantNoAnswerIsRight) {
  Program.Site = SiteSettings{};
  // With a constant of 0 the exclusive or gives the challenge back unchanged, so the typed answer
  // is just the number on screen. It must be refused because no constant is set.
  AnswerChallenge(0, [](std::string s) { return s; });
  EXPECT_FALSE(RunChallenge());
  EXPECT_EQ(Program.UserLevel, 0);
}

// Keys match in upper or lower case, blanks around key and value are dropped, and access codes are
// stored in upper case. Comment lines, lines without an equals sign and unknown keys are passed
// over without stopping the reading.
TEST_F(ConfigTest, SiteSettingsFile) {
  SiteSettings site;
  ParseSiteSettings(
      "# comment\r\n"
      "\r\n"
      "level1_code = qzx\r\n"
      "  LEVEL3_CODE=WKV  \r\n"
      "challenge_constant = 0xB7E2\r\n"
      "tune_unlock_code = KRAW\r\n"
      "tune_marker = #\r\n"
      "com1 = /dev/ttyUSB0\r\n"
      "lpt2 = queue:office\r\n"
      "no equals sign here\r\n"
      "unknown = 5\r\n",
      site);
  EXPECT_EQ(site.LevelOneCode, "QZX");
  EXPECT_EQ(site.LevelThreeCode, "WKV");
  EXPECT_TRUE(site.ChallengeSet);
  EXPECT_EQ(site.ChallengeConstant, 0xB7E2u);
  EXPECT_EQ(site.TuneUnlockCode, "KRAW");
  EXPECT_EQ(site.TuneMarker, "#") << "a # inside a value is part of it";
  EXPECT_EQ(site.ComDevice[1], "/dev/ttyUSB0");
  EXPECT_EQ(site.ComDevice[2], DefaultCom2Device) << "keys not given keep their values";
  EXPECT_EQ(site.PrinterDestination[1], "");
  EXPECT_EQ(site.PrinterDestination[2], "queue:office");

  // The value is read as hex with or without "0x", so 12ab gives 0x12AB. Five digits are refused
  // whole, not cut to four. Since "0x0" is a constant that was given, `ChallengeSet` and not the
  // value tells whether there is one.
  const struct {
    const char* Text;
    bool Set;
    unsigned Value;
  } constants[] = {{"challenge_constant = 12ab", true, 0x12AB},
                   {"challenge_constant = 0x0", true, 0},
                   {"challenge_constant = 12345", false, 0},
                   {"challenge_constant = xyz", false, 0},
                   {"challenge_constant =", false, 0}};
  for (const auto& c : constants) {
    SiteSettings s;
    ParseSiteSettings(c.Text, s);
    EXPECT_EQ(s.ChallengeSet, c.Set) << c.Text;
    EXPECT_EQ(s.ChallengeConstant, c.Value) << c.Text;
  }

  // The full-screen writes send every store of their list only when the site asks for it.
  const struct {
    const char* Text;
    bool FullWrite;
  } writes[] = {{"", false},
                {"full_write = yes", true},
                {"FULL_WRITE = Yes", true},
                {"full_write = 1", true},
                {"full_write = no", false},
                {"full_write = maybe", false}};
  for (const auto& c : writes) {
    SiteSettings s;
    ParseSiteSettings(c.Text, s);
    EXPECT_EQ(s.FullWrite, c.FullWrite) << c.Text;
    // A bench may ask for it too: it raises nothing a user may do.
    SiteSettings bench;
    std::vector<std::string> passedOver;
    ParseBenchSettings(c.Text, bench, passedOver);
    EXPECT_EQ(bench.FullWrite, c.FullWrite) << c.Text;
    EXPECT_TRUE(passedOver.empty()) << c.Text;
  }
}

// A settings file that is there but cannot be read is named with the reason, and the run goes
// on without the site's values; a readable one clears the report.
TEST_F(ConfigTest, UnreadableSiteSettingsAreReported) {
  const fs::path etc = fs::path(WorkDirectory) / "etc";
  // Makes a folder with the settings file's own name: it exists but cannot be read as a file.
  fs::create_directories(etc / "bexprog.ini");
  SetConfigDirectory(etc.string());
  struct Reset {
    // The destructor runs however the test ends, also after a failed ASSERT, so the folder set
    // here does not reach the tests that follow.
    ~Reset() { SetConfigDirectory(""); }
  } reset;
  // A readable file in the share folder must not quietly take the place of the unreadable one,
  // which is why its code is expected to be absent below.
  WriteFile((Share / "bexprog.ini").string(), "level1_code = QZX\n");
  Program = ProgramState{};
  EXPECT_FALSE(LoadSiteSettings());
  // The folder as it was set, and the file's name after a slash (a separator on both systems).
  EXPECT_EQ(Program.Site.ReadProblem, etc.string() + "/bexprog.ini: is a directory");
  EXPECT_EQ(Program.Site.LevelOneCode, "");
  fs::remove(etc / "bexprog.ini");
  WriteFile((etc / "bexprog.ini").string(), "level1_code = ABC\n");
  EXPECT_TRUE(LoadSiteSettings());
  EXPECT_EQ(Program.Site.ReadProblem, "");
  EXPECT_EQ(Program.Site.LevelOneCode, "ABC");
}

// A bexprog.ini in the working folder, which anyone may write, sets the bench's ports and
// printers over the system's; an access code, the challenge constant or the tuning unlock in it
// is passed over and named, and the system's values stay in force.
TEST_F(ConfigTest, TheWorkingFolderSettingsSetTheBenchOnly) {
  const fs::path etc = fs::path(WorkDirectory) / "etc";
  fs::create_directories(etc);
  SetConfigDirectory(etc.string());
  struct Reset {
    ~Reset() { SetConfigDirectory(""); }
  } reset;
  WriteFile((etc / "bexprog.ini").string(),
            "level1_code = QZX\nlevel3_code = WKV\nchallenge_constant = 1234\n"
            "tune_unlock_code = KRAW\ncom1 = /dev/etc1\ncom2 = /dev/etc2\n");
  // A path without a folder, so this file lands in the working folder and not beside the system's.
  WriteFile("bexprog.ini",
            "level3_code = MINE\nchallenge_constant = 0\ntune_unlock_code = OPEN\n"
            "tune_marker = !\ncom1 = /dev/bench\nlpt2 = queue:bench\n");
  Program = ProgramState{};
  EXPECT_TRUE(LoadSiteSettings());
  EXPECT_EQ(Program.Site.LevelOneCode, "QZX");
  EXPECT_EQ(Program.Site.LevelThreeCode, "WKV");
  EXPECT_EQ(Program.Site.ChallengeConstant, 0x1234u);
  EXPECT_EQ(Program.Site.TuneUnlockCode, "KRAW");
  // The system file gives no marker, so the empty value shows that the bench's one was dropped and
  // not merely overruled.
  EXPECT_EQ(Program.Site.TuneMarker, "");
  EXPECT_EQ(Program.Site.ComDevice[1], "/dev/bench");
  EXPECT_EQ(Program.Site.ComDevice[2], "/dev/etc2");
  EXPECT_EQ(Program.Site.PrinterDestination[2], "queue:bench");
  // The keys are named in the order in which they stand in the file; the two accepted ones, com1
  // and lpt2, are not among them.
  EXPECT_EQ(Program.Site.BenchKeysPassedOver,
            (std::vector<std::string>{"level3_code", "challenge_constant", "tune_unlock_code",
                                      "tune_marker"}));

  // The working folder's code raises no level; the system's does.
  WriteFile(ConfigurationFileName, ConfigFile({"1", " 2", "0000", " 0", "", " 0 "}));
  for (const auto& [tail, level] : {std::pair<const char*, int>{"MINE", 0}, {"WKV", 3}}) {
    Program.CommandTail = tail;
    ReadConfiguration();
    EXPECT_EQ(Program.UserLevel, level) << tail;
  }

  // Without a system file the working folder's file still gives no code.
  fs::remove(etc / "bexprog.ini");
  // This test put no file in the share folder; removing one that is not there is no error.
  fs::remove(Share / "bexprog.ini");
  Program = ProgramState{};
  EXPECT_TRUE(LoadSiteSettings());
  EXPECT_EQ(Program.Site.LevelThreeCode, "");
  EXPECT_FALSE(Program.Site.ChallengeSet);
  EXPECT_EQ(Program.Site.ComDevice[1], "/dev/bench");
}

TEST_F(ConfigTest, ShippedSiteSettingsHoldTheCodes) {
  std::string bytes;
  // Reads the file from the source tree through BEX_SOURCE_DIR, which the build has to define as a
  // string literal. Without the ASSERT a missing file would fail every check below.
  ASSERT_TRUE(ReadWholeFile(std::string(BEX_SOURCE_DIR) + "/data/bexprog.ini", bytes));
  SiteSettings site;
  ParseSiteSettings(bytes, site);
  EXPECT_EQ(site.LevelOneCode, "QZX");
  EXPECT_EQ(site.LevelThreeCode, "WKV");
  EXPECT_TRUE(site.ChallengeSet);
  EXPECT_EQ(site.TuneUnlockCode, "KRAW");
  EXPECT_EQ(site.TuneMarker.size(), 1u);
}

}  // namespace
