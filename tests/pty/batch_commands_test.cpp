// The batch commands as a user runs them: bexprog read, program and verify against bexsim on a
// pseudo-terminal, through the real termios port; a radio that keeps a wrong byte while echoing
// it correctly, and one that stops answering.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/images.h"
#include "support/program_run.h"
#include "support/test_files.h"
#include "tools/bexsim_launcher.h"

namespace {

class BatchCommands : public ::testing::Test {
 protected:
  ScratchDirectory Scratch{"bexbatch"};
  const std::filesystem::path& Dir = Scratch.Path;
  BexsimProcess Sim;
  const std::string Program = std::string(BEX_BINARY_DIR) + "/bexprog";
  const std::string Default = SuppliedDefaultPath(3);

  void TearDown() override { Sim.Stop(); }
  void StartRadio(const std::vector<std::string>& faults = {}) {
    std::vector<std::string> args{
        "--model", "3", "--file", Default, "--save-on-exit", (Dir / "radio.EEP").string()};
    for (const std::string& f : faults) {
      args.push_back("--fault");
      args.push_back(f);
    }
    ASSERT_TRUE(Sim.Start(std::string(BEX_BINARY_DIR) + "/bexsim", args));
  }
  ProgramRun Bexprog(std::vector<std::string> args) {
    args.insert(args.begin(), Program);
    args.push_back("--port");
    args.push_back(Sim.Path);
    return RunChild(args, 240);
  }
};

TEST_F(BatchCommands, ReadProgramAndVerifyAgreeWithTheRadio) {
  StartRadio();
  const ProgramRun readRun = Bexprog({"read", "-o", "READ.EEP", "--trace", "read.log"});
  ASSERT_EQ(readRun.Status, 0) << readRun.Err;
  EXPECT_EQ(ImageFileLines("READ.EEP"), ImageFileLines(Default));
  std::string text;
  ASSERT_TRUE(ReadWholeFile("READ.EEP", text));
  EXPECT_NE(text.find("\r\n 3 \r\n"), std::string::npos) << "the detected model is written";
  std::string trace;
  ASSERT_TRUE(ReadWholeFile("read.log", trace));
  EXPECT_NE(trace.find("> 47 "), std::string::npos) << "the dump command is in the trace";

  // A changed channel byte, written and read back.
  std::vector<std::string> lines = SplitLines(text);
  lines[63 + 11 + 2] = lines[63 + 11 + 2] == "55" ? "50" : "55";
  std::string changed;
  for (const std::string& l : lines) changed += l + "\r\n";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("NEW.EEP", changed, error));
  const ProgramRun program = Bexprog({"program", "NEW.EEP", "--what", "B"});
  EXPECT_EQ(program.Status, 0) << program.Err;
  EXPECT_NE(program.Out.find("verified"), std::string::npos) << program.Out;

  const ProgramRun verify = Bexprog({"verify", "NEW.EEP", "--what", "C"});
  EXPECT_EQ(verify.Status, 0) << verify.Err;
  EXPECT_NE(verify.Out.find("verified"), std::string::npos) << verify.Out;

  // Without --what the verify checks what the user level may write (both, at level 0).
  const ProgramRun plain = Bexprog({"verify", "NEW.EEP"});
  EXPECT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_NE(plain.Out.find("(B)"), std::string::npos) << plain.Out;

  // The file the radio does not hold any more fails the verify at the changed address.
  const ProgramRun stale = Bexprog({"verify", "READ.EEP", "--what", "C"});
  EXPECT_NE(stale.Status, 0);
  EXPECT_NE(stale.Out.find("\n4C "), std::string::npos) << stale.Out;
}

TEST_F(BatchCommands, AByteKeptWrongFailsTheVerifyWithItsAddress) {
  StartRadio({"keep-wrong:0x50"});
  // The radio holds the file: only --full-write stores the byte it keeps wrong.
  const ProgramRun program = Bexprog({"program", Default, "--what", "C", "--full-write"});
  EXPECT_NE(program.Status, 0);
  EXPECT_NE(program.Out.find("\n50 "), std::string::npos) << program.Out;
  EXPECT_EQ(program.Out.find("verified"), std::string::npos) << program.Out;
  EXPECT_NE(program.Err.find("verify failed"), std::string::npos) << program.Err;

  const ProgramRun unchecked = Bexprog({"program", Default, "--what", "C", "--no-verify"});
  EXPECT_EQ(unchecked.Status, 0) << unchecked.Err;
}

// A refused row is quoted in the reason on standard error; its control characters must not
// reach the terminal as an escape sequence (here: a title change and a screen clear).
TEST_F(BatchCommands, ARefusedImportRowReachesTheTerminalWithoutItsControlCharacters) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(
      "evil.csv",
      "Location,Name,Frequency,Duplex,Offset,Tone,Comment,rToneFreq,cToneFreq,DtcsCode,"
      "DtcsPolarity,CrossMode,Mode,Skip\r\n"
      "1,A,150.000000,,,,,88.5,88.5,023,NN,Tone->Tone,\x1b]0;owned\x07\x1b[2J\xc2\x9b"
      "1m,\r\n",
      error));
  const ProgramRun run = RunChild({Program, "import", "evil.csv", Default, "-o", "OUT.EEP"}, 60);
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Err.find("bexprog import: evil.csv line 2"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("?]0;owned??[2J?1m"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.Err.find('\x07'), std::string::npos);
  EXPECT_EQ(run.Err.find("\xc2\x9b"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("OUT.EEP"));
}

// What an import drops or changes is told on standard error and the file is written; with
// --strict the same file is refused with its line and nothing is written.
TEST_F(BatchCommands, ImportTellsWhatItDropsAndStrictRefusesIt) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("in.csv",
                                  "# from another tool\n"
                                  "Location,Name,Frequency,Mode,Power\n"
                                  "0,Fire,151.625000,NFM,0.5W\n",
                                  error));
  const ProgramRun run = RunChild({Program, "import", "in.csv", Default, "-o", "OUT.EEP"}, 60);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("bexprog import: in.csv: Name ignored on line 3: the radio holds no "
                         "channel names\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("bexprog import: in.csv: Mode NFM taken as FM on line 3\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("bexprog import: in.csv: Power 0.5W taken as 5.0W (low) on line 3\n"),
            std::string::npos)
      << run.Err;
  EXPECT_TRUE(std::filesystem::exists("OUT.EEP"));

  const ProgramRun strict =
      RunChild({Program, "import", "in.csv", Default, "-o", "STRICT.EEP", "--strict"}, 60);
  EXPECT_EQ(strict.Status, 1);
  EXPECT_NE(strict.Err.find("bexprog import: in.csv line 3: Name would be ignored"),
            std::string::npos)
      << strict.Err;
  EXPECT_FALSE(std::filesystem::exists("STRICT.EEP"));
}

// Every refused row is named on standard error, each with its line, before the one line that
// says nothing was written.
TEST_F(BatchCommands, ImportNamesEveryRefusedRow) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("bad.csv",
                                  "Location,Frequency,Power\n"
                                  "0,151.630000,25W\n"
                                  "1,151.625000,25W\n"
                                  "2,151.625000,garbage\n",
                                  error));
  const ProgramRun run = RunChild({Program, "import", "bad.csv", Default, "-o", "OUT.EEP"}, 60);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "bexprog import: bad.csv line 2: receive frequency 151.630000 is off the radio's "
            "12.5 kHz raster\n"
            "bexprog import: bad.csv line 4: power 'garbage' is not Low, High or a power in watts\n"
            "bexprog import: bad.csv: nothing written\n");
  EXPECT_FALSE(std::filesystem::exists("OUT.EEP"));
}

// A CSV that cannot be read, a folder or a missing file whatever its name ends in, is named
// with why on standard error, status 1, and nothing is written.
TEST_F(BatchCommands, AnUnreadableCsvIsNamedWithWhy) {
  std::filesystem::create_directory("folder");
  const struct {
    const char* Csv;
    const char* Told;
  } cases[] = {{"folder", "bexprog import: folder cannot be read: "},
               {"GONE.csv", "bexprog import: GONE.csv cannot be read: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Csv);
    const ProgramRun run = RunChild({Program, "import", c.Csv, Default, "-o", "OUT.EEP"}, 60);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err.rfind(c.Told, 0), 0u) << run.Err;
    EXPECT_EQ(run.Err.find("give the CSV file"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists("OUT.EEP"));
  }
}

// diff as a script uses it: status 0 and silence for equal files, status 1 with the differing
// bytes on standard output and nothing on standard error for different ones.
TEST_F(BatchCommands, DiffTellsDifferencesByStatusAndOutputOnly) {
  std::vector<std::string> lines = ImageFileLines(Default);
  lines[0x4C] = lines[0x4C] == "55" ? "50" : "55";
  std::string changed;
  for (const std::string& l : lines) changed += l + "\r\n";
  changed += " 3 \r\n";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("NEW.EEP", changed, error));

  const ProgramRun same = RunChild({Program, "diff", Default, Default}, 60);
  EXPECT_EQ(same.Status, 0) << same.Err;
  EXPECT_EQ(same.Out, "");
  EXPECT_EQ(same.Err, "");

  const ProgramRun differ = RunChild({Program, "diff", Default, "NEW.EEP"}, 60);
  EXPECT_EQ(differ.Status, 1);
  EXPECT_EQ(differ.Out.rfind("4C  " + ImageFileLines(Default)[0x4C] + "  " + lines[0x4C], 0), 0u)
      << differ.Out;
  EXPECT_EQ(differ.Err, "");

  const ProgramRun missing = RunChild({Program, "diff", Default, "GONE.EEP"}, 60);
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("bexprog diff: GONE.EEP cannot be read"), std::string::npos)
      << missing.Err;
}

// A port that cannot be opened: the whole reason on one line of standard error, however long
// the device path, and no file written.
TEST_F(BatchCommands, AMissingPortIsToldOnOneLineAndWritesNothing) {
  const std::string port = "/dev/bex-no-such-port-" + std::string(30, 'x');
  const ProgramRun run = RunChild({Program, "read", "--port", port, "-o", "OUT.EEP"}, 60);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "bexprog read: cannot open the radio port " + port +
                         ": No such serial device: " + port +
                         ". Check the cable, or see bexprog --list-ports.\n");
  EXPECT_FALSE(std::filesystem::exists("OUT.EEP"));
}

// The report command quotes a file name it cannot read; a name with control characters must
// not reach the terminal as an escape sequence.
TEST_F(BatchCommands, AnUnreadableReportFileIsNamedWithoutItsControlCharacters) {
  const ProgramRun run = RunChild({Program, "report", "\x1b]0;owned\x07.EEP"}, 60);
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Err.find("bexprog report: ?]0;owned?.EEP"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.Err.find('\x07'), std::string::npos);
}

// Batch commands make no file they were not given: the radio data files they name, no
// configuration file or anything else in the folder they run in.
TEST_F(BatchCommands, CommandsMakeNoFileTheyWereNotGiven) {
  StartRadio();
  std::filesystem::copy_file(Default, "A.EEP");
  auto files = [] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      if (entry.path().filename() != "radio.EEP") names.insert(entry.path().filename().string());
    return names;
  };
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Made;
  } cases[] = {
      {{"read", "-o", "READ.EEP"}, {"READ.EEP"}}, {{"verify", "A.EEP", "--what", "C"}, {}},
      {{"program", "A.EEP", "--what", "C"}, {}},  {{"diff", "A.EEP", "READ.EEP"}, {}},
      {{"export", "A.EEP", "--csv"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    std::set<std::string> expected = files();
    expected.insert(c.Made.begin(), c.Made.end());
    const ProgramRun run = Bexprog(c.Args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(files(), expected);
  }
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("in.csv", "Location,Frequency\n1,150.000000\n", error));
  const ProgramRun import = RunChild({Program, "import", "in.csv", "A.EEP", "-o", "OUT.EEP"}, 60);
  EXPECT_EQ(import.Status, 0) << import.Err;
  EXPECT_EQ(files(), (std::set<std::string>{"A.EEP", "OUT.EEP", "READ.EEP", "in.csv"}));
}

// An empty configuration file, or one cut short before its version lines, is named on
// standard error; the version of the supplied version file bounds the models, so the radio is
// recognised, and the file is left as it was.
TEST_F(BatchCommands, ADamagedConfigurationIsNamedAndTheRadioStillRecognised) {
  StartRadio();
  for (const std::string& damaged : {std::string(), std::string("\xA8\r\n\xDB\r\n")}) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically("VXPCONFG.DAT", damaged, error));
    const ProgramRun run = Bexprog({"read", "-o", "READ.EEP"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("read model 3 "), std::string::npos) << run.Out;
    EXPECT_NE(run.Err.find("bexprog: VXPCONFG.DAT is damaged: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("Version taken from KVQVERS.DAT; the file is left as it is."),
              std::string::npos)
        << run.Err;
    std::string after;
    ASSERT_TRUE(ReadWholeFile("VXPCONFG.DAT", after));
    EXPECT_EQ(after, damaged);
  }
}

// An empty --port would open COM1's device, and a folder or a name without .EEP is no radio
// data file: each is refused with status 2 before any port is opened, with its own reason.
TEST_F(BatchCommands, AnEmptyValueOrAFolderOutputIsAUsageError) {
  std::filesystem::create_directory("radios");
  const struct {
    std::vector<std::string> Args;
    const char* Told;
  } cases[] = {
      {{"read", "--port", "", "-o", "OUT.EEP"}, "option --port needs a value, not an empty one"},
      {{"read", "--port=", "-o", "OUT.EEP"}, "option --port needs a value, not an empty one"},
      {{"read", "--port", "/dev/null", "-o", ""}, "option -o needs a value, not an empty one"},
      {{"program", Default, "--what", "", "--port", "/dev/null"}, "option --what needs a value"},
      {{"read", "--port", "/dev/null", "-o", "radios"}, "-o radios is a folder: give the radio"},
      {{"read", "--port", "/dev/null", "-o", "radios/"}, "-o radios/ is a folder: give the radio"},
      {{"import", "in.csv", Default, "-o", "radios"}, "-o radios is a folder: give the radio"},
      {{"read", "--port", "/dev/null", "-o", "radio.yaml"},
       "-o radio.yaml: a read writes a radio data file, whose name ends in .EEP"},
      {{"verify", Default, "--port", "/dev/null", "--trace", ""},
       "option --trace needs a file name, not an empty one"},
      {{"verify", Default, "--port", "/dev/null", "--trace="},
       "option --trace needs a file name, not an empty one"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.Args;
    args.insert(args.begin(), Program);
    const ProgramRun run = RunChild(args, 60);
    EXPECT_EQ(run.Status, 2) << c.Told << "\n" << run.Err;
    EXPECT_NE(run.Err.find(c.Told), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("cannot open"), std::string::npos) << run.Err;
  }
}

// A file name typed with control characters is shown on standard output with them escaped:
// no escape sequence reaches the terminal and no result line is broken in two.
TEST_F(BatchCommands, NamesOnStandardOutputHaveTheirControlCharactersEscaped) {
  StartRadio();
  const std::string evil = "\x1b]0;owned\x07\n\xc2\x9b.EEP";
  const std::string shown = "\\x1B]0;owned\\x07\\x0A\\xC2\\x9B.EEP";
  const ProgramRun read = Bexprog({"read", "-o", evil});
  EXPECT_EQ(read.Status, 0) << read.Err;
  EXPECT_TRUE(std::filesystem::exists(evil)) << "the file gets the name as typed";
  const ProgramRun program = Bexprog({"program", evil, "--what", "C"});
  EXPECT_EQ(program.Status, 0) << program.Err;
  for (const ProgramRun* run : {&read, &program}) {
    EXPECT_NE(run->Out.find(shown), std::string::npos) << run->Out;
    EXPECT_EQ(run->Out.find_first_of("\x1b\x07"), std::string::npos) << run->Out;
    EXPECT_EQ(run->Out.find("\xc2\x9b"), std::string::npos) << run->Out;
  }
  EXPECT_EQ(std::count(read.Out.begin(), read.Out.end(), '\n'), 1) << read.Out;
}

// A trace that cannot be written (here: past a file-size limit, as on a full disk) is said on
// standard error, once; the command goes on and its result is the radio's.
TEST_F(BatchCommands, ATraceThatCannotBeWrittenIsSaidAndTheCommandGoesOn) {
  StartRadio();
  ProgramRun run;
  {
    FileSizeLimit limit(300);
    ASSERT_TRUE(limit.Applied);
    run = Bexprog({"verify", Default, "--what", "C", "--trace", "t.log"});
  }
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("verified: "), std::string::npos) << run.Out;
  const std::string told = "bexprog: The trace t.log cannot be written (";
  const size_t at = run.Err.find(told);
  EXPECT_NE(at, std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("it stops here; the work goes on."), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find(told, at + 1), std::string::npos) << "said once:\n" << run.Err;
}

// A bexprog.ini in the working folder, which anyone may write, raises no level: its access
// code is passed over and said, and a write of all memory stays refused at level 0.
TEST_F(BatchCommands, TheWorkingFolderSettingsGiveNoAccessCode) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("bexprog.ini", "level3_code = MINE\ncom2 = /dev/null\n", error));
  const ProgramRun run = RunChild(
      {Program, "program", Default, "--what", "A", "--port", "/dev/bex-no-such-port", "MINE"}, 60);
  EXPECT_EQ(run.Status, 2) << run.Err;
  EXPECT_NE(run.Err.find("bexprog: ./bexprog.ini may set the ports and printers only: "
                         "level3_code passed over"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("--what A: this radio and user level take one of"), std::string::npos)
      << run.Err;
}

struct StalledCase {
  const char* Name;
  std::vector<std::string> Args;
};

class StalledRadio : public BatchCommands, public ::testing::WithParamInterface<StalledCase> {};

TEST_P(StalledRadio, EveryCommandEndsWithFailure) {
  StartRadio({"drop-echo:1:all"});
  std::vector<std::string> args = GetParam().Args;
  for (std::string& a : args)
    if (a == "DEFAULT") a = Default;
  const ProgramRun run = Bexprog(args);
  EXPECT_FALSE(run.Hung);
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Err.find("bexprog " + args[0] + ":"), std::string::npos) << run.Err;
  EXPECT_FALSE(std::filesystem::exists("OUT.EEP")) << "a failed read leaves no file";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StalledRadio,
    ::testing::Values(StalledCase{"Read", {"read", "-o", "OUT.EEP"}},
                      StalledCase{"Program", {"program", "DEFAULT", "--what", "B"}},
                      StalledCase{"Verify", {"verify", "DEFAULT", "--what", "C"}}),
    [](const ::testing::TestParamInfo<StalledCase>& test) { return test.param.Name; });

}  // namespace
