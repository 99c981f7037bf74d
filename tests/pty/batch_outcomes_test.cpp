// What the batch commands say and leave behind when a run does not go plainly: an end request
// during each command (the port's settings put back, the radio's state told), a port that goes
// away mid-write, a radio whose full dump cannot carry address 0, a radio no image test
// recognises, the tuning range of a write of all memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/images.h"
#include "support/program_run.h"
#include "support/test_files.h"
#include "tools/bexsim_launcher.h"

namespace {

const std::string Bexprog = std::string(BEX_BINARY_DIR) + "/bexprog";
const std::string Bexsim = std::string(BEX_BINARY_DIR) + "/bexsim";

// Every line of a file, the model line of an image file after its 256 bytes included.
std::vector<std::string> ImageLines(const std::string& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return SplitLines(text);
}

class BatchOutcomes : public ::testing::Test {
 protected:
  ScratchDirectory Scratch{"bexoutcome"};
  const std::filesystem::path& Dir = Scratch.Path;
  BexsimProcess Sim;

  void TearDown() override { Sim.Stop(); }
  void StartRadio(int model, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--model",        std::to_string(model),
                                  "--file",         SuppliedDefaultPath(model),
                                  "--save-on-exit", (Dir / "radio.EEP").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(Sim.Start(Bexsim, args));
  }
  ProgramRun Run(std::vector<std::string> args, const std::string& trigger = "", int sig = 0,
                 int secondSig = 0) {
    args.insert(args.begin(), Bexprog);
    args.insert(args.end(), {"--port", Sim.Path, "--progress-fd", "3"});
    return RunChild(args, 240, trigger, sig, secondSig);
  }
  // The radio's memory as bexsim saved it when it ended.
  std::vector<std::string> RadioMemory() {
    Sim.Stop();
    return ImageFileLines((Dir / "radio.EEP").string());
  }
};

// Texts of the full screen that have no meaning in a batch run.
void ExpectBatchWordsOnly(const ProgramRun& run) {
  for (const char* screenText : {"spacebar", "Press", "F3", "Radio programmed OK", "Escape"})
    EXPECT_EQ(run.Err.find(screenText), std::string::npos) << screenText << " in:\n" << run.Err;
}

struct InterruptCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Trigger;  // the progress line after which the signal is sent
  int Signal;
  const char* Told;      // what standard error says, as a pattern
  int SecondSignal = 0;  // a second request right after the first, which ends the command at once
};

class InterruptedCommand : public BatchOutcomes,
                           public ::testing::WithParamInterface<InterruptCase> {};

// The port the command opened is found with the settings it had before (here a cooked 9600
// baud line, unlike the raw 1200 baud the command sets), the status tells the signal, and the
// one reason line tells what became of the radio.
TEST_P(InterruptedCommand, RestoresThePortAndTellsWhatWasDone) {
  const InterruptCase& c = GetParam();
  StartRadio(3);
  const int fd = open(Sim.Path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(fd, &before), 0);
  before.c_lflag |= ICANON | ECHO;
  cfsetispeed(&before, B9600);
  cfsetospeed(&before, B9600);
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &before), 0);
  ASSERT_EQ(tcgetattr(fd, &before), 0);

  std::vector<std::string> args = c.Args;
  for (std::string& a : args)
    if (a == "DEFAULT") a = SuppliedDefaultPath(3);
  const ProgramRun run = Run(args, c.Trigger, c.Signal, c.SecondSignal);
  EXPECT_FALSE(run.Hung);
  // Two signals waiting together are taken lowest first: the status names either.
  if (c.SecondSignal == 0)
    EXPECT_EQ(run.Status, 128 + c.Signal) << run.Err;
  else
    EXPECT_TRUE(run.Status == 128 + c.Signal || run.Status == 128 + c.SecondSignal)
        << run.Status << "\n"
        << run.Err;

  termios after{};
  ASSERT_EQ(tcgetattr(fd, &after), 0);
  close(fd);
  EXPECT_EQ(cfgetospeed(&after), B9600);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(after.c_cflag, before.c_cflag);

  EXPECT_TRUE(std::regex_search(run.Err, std::regex(c.Told))) << run.Err;
  ExpectBatchWordsOnly(run);
  EXPECT_FALSE(std::filesystem::exists("OUT.EEP"));
  EXPECT_EQ(run.Out.find("programmed"), std::string::npos) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, InterruptedCommand,
    ::testing::Values(
        InterruptCase{"ReadOnInt",
                      {"read", "-o", "OUT.EEP"},
                      "phase reading",
                      SIGINT,
                      "^bexprog read: interrupted: nothing was saved\n$"},
        InterruptCase{"ProgramCheckingOnHup",
                      {"program", "DEFAULT", "--what", "B"},
                      "phase checking",
                      SIGHUP,
                      "^bexprog program: interrupted before the first store: the radio is "
                      "untouched\n$"},
        InterruptCase{"ProgramWritingOnTerm",
                      {"program", "DEFAULT", "--what", "B", "--full-write"},
                      "stores 1 ",
                      SIGTERM,
                      "^bexprog program: interrupted after [1-4] of 5 stores: the radio is partly "
                      "written\n$"},
        InterruptCase{"VerifyOnHup",
                      {"verify", "DEFAULT", "--what", "C"},
                      "phase reading back",
                      SIGHUP,
                      "^bexprog verify: interrupted: the radio was not changed\n$"},
        // A second request ends the command at once: the port is put back all the same, and
        // the last word says what the radio may hold.
        InterruptCase{"ReadOnIntTwice",
                      {"read", "-o", "OUT.EEP"},
                      "phase reading",
                      SIGINT,
                      "^bexprog: stopped at once by a second request; the port is restored; the "
                      "radio was only being read: it is unchanged\n$",
                      SIGTERM},
        InterruptCase{"ProgramCheckingTwice",
                      {"program", "DEFAULT", "--what", "B"},
                      "phase checking",
                      SIGHUP,
                      "^bexprog: stopped at once by a second request; the port is restored; no "
                      "store had been sent: the radio is untouched\n$",
                      SIGINT},
        InterruptCase{"ProgramWritingTwice",
                      {"program", "DEFAULT", "--what", "B"},
                      "stores 1 ",
                      SIGTERM,
                      "^bexprog: stopped at once by a second request; the port is restored; the "
                      "radio was left in the middle of its write, perhaps of a store command: it "
                      "may be partly written, program it again\n$",
                      SIGINT}),
    [](const ::testing::TestParamInfo<InterruptCase>& test) { return test.param.Name; });

// An interrupted write stops after the store in progress: the radio holds the first ranges of
// the file and none of the later ones.
TEST_F(BatchOutcomes, AnInterruptedWriteLeavesWholeStoresOnly) {
  StartRadio(3);
  std::vector<std::string> lines = ImageLines(SuppliedDefaultPath(3));
  for (int a : {0x40, 0x41, 0x42, 0xFA}) lines[a] = lines[a] == "5A" ? "A5" : "5A";
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("NEW.EEP", text, error));
  const ProgramRun run = Run({"program", "NEW.EEP", "--what", "B"}, "stores 1 ", SIGINT);
  EXPECT_EQ(run.Status, 130) << run.Err;
  const std::vector<std::string> memory = RadioMemory();
  EXPECT_EQ(memory[0x40], lines[0x40]) << "the first store (the channels) is complete";
  EXPECT_EQ(memory[0x42], lines[0x42]);
  EXPECT_NE(memory[0xFA], lines[0xFA]) << "the last parameter store was never sent";
}

// A port that goes away after some stores: the radio is partly written, and nothing claims it
// was programmed or left alone.
TEST_F(BatchOutcomes, AnUnpluggedAdaptorMidWriteIsAPartlyWrittenRadio) {
  StartRadio(3, {"--fault", "disconnect:420"});
  const ProgramRun run = Run({"program", SuppliedDefaultPath(3), "--what", "B", "--full-write"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(std::regex_search(
      run.Err, std::regex("^bexprog program: the radio port went away \\(unplugged\\?\\) after "
                          "[1-4] of 5 stores: the radio is partly written\n$")))
      << run.Err;
  EXPECT_EQ(run.Out, "");
}

// A radio that keeps a wrong byte: the differences on standard output, one reason on standard
// error, no word of success anywhere. The file differs from the radio at that byte only, so the
// write stores it alone.
TEST_F(BatchOutcomes, AFailedReadBackIsTheOnlyThingSaid) {
  StartRadio(3, {"--fault", "keep-wrong:0x50"});
  std::vector<std::string> lines = ImageLines(SuppliedDefaultPath(3));
  lines[0x50] = lines[0x50] == "5A" ? "A5" : "5A";
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("NEW.EEP", text, error));
  const ProgramRun run = Run({"program", "NEW.EEP", "--what", "C"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out.rfind("address  written  read back\n50 ", 0), 0u) << run.Out;
  EXPECT_EQ(run.Out.find("programmed"), std::string::npos) << run.Out;
  EXPECT_TRUE(std::regex_search(
      run.Err, std::regex("^bexprog program: verify failed: 1 of [0-9]+ addresses differ \\(the "
                          "first at 50: written .., read back ..\\): the radio does not hold what "
                          "was written\n$")))
      << run.Err;
  ExpectBatchWordsOnly(run);
}

// A second-family radio that dumps a full image: address 0 is never in it, so it is left out
// of the comparison and the success line names it, also when the radio keeps that byte wrong.
// A write stores the file's own byte 0 there: the dump carried none of the radio's bits.
struct FullDumpCase {
  const char* Name;
  const char* Command;
  bool KeepsAddressZeroWrong;
  const char* Out;  // the success line up to the note
  // What follows the note: a write stores address 0 alone, the byte the dump could not carry.
  const char* Stored = "";
};

class FullDump : public BatchOutcomes, public ::testing::WithParamInterface<FullDumpCase> {};

TEST_P(FullDump, NamesTheAddressItCannotReadBack) {
  const FullDumpCase& c = GetParam();
  std::vector<std::string> lines = ImageLines(SuppliedDefaultPath(17));
  ASSERT_NE(lines[0], "30") << "the fixture needs a byte 0 the write changes";
  lines[0] = "30";  // bits 7 and 6 clear: a merge from the filler "00" would store 00
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("NEW.EEP", text, error));
  std::vector<std::string> sim{"--full-dump"};
  if (c.KeepsAddressZeroWrong) sim.insert(sim.end(), {"--fault", "keep-wrong:0"});
  StartRadio(17, sim);
  const std::string file = std::string(c.Command) == "verify" ? SuppliedDefaultPath(17) : "NEW.EEP";
  const ProgramRun run = Run({c.Command, file, "--what", "C"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Out, std::string(c.Out) +
                         " read back as written; address 0 cannot be read back from "
                         "this radio" +
                         c.Stored + "\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Progress.find("note address 0 cannot be read back from this radio\n"),
            std::string::npos)
      << run.Progress;
  if (std::string(c.Command) == "program") {
    EXPECT_EQ(RadioMemory()[0], c.KeepsAddressZeroWrong ? "31" : "30");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDump,
    ::testing::Values(FullDumpCase{"Verify", "verify", false, "verified: 16 addresses (C)"},
                      FullDumpCase{"Program", "program", false,
                                   "programmed C (GZ-2V STD) from NEW.EEP, verified: 16 "
                                   "addresses",
                                   "; stored 1 of 17 bytes; the rest the radio already held"},
                      FullDumpCase{"ProgramKeptWrong", "program", true,
                                   "programmed C (GZ-2V STD) from NEW.EEP, verified: 16 "
                                   "addresses",
                                   "; stored 1 of 17 bytes; the rest the radio already held"}),
    [](const ::testing::TestParamInfo<FullDumpCase>& test) { return test.param.Name; });

// No image test recognises model 29: the read keeps the image with the full screen's warning.
TEST_F(BatchOutcomes, AModel29ReadKeepsTheImage) {
  StartRadio(29);
  const ProgramRun run = Run({"read", "-o", "R29.EEP"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("warning: Radio read, but its model was not recognized."),
            std::string::npos)
      << run.Err;
  const std::vector<std::string> lines = ImageLines("R29.EEP");
  ASSERT_GE(lines.size(), 257u);
  EXPECT_EQ(lines[256], " 29 ");
  const std::vector<std::string> radio = ImageLines(SuppliedDefaultPath(29));
  ASSERT_GE(radio.size(), 128u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 128),
            std::vector<std::string>(radio.begin(), radio.begin() + 128));
}

// A write of all memory through the portable adaptor: the tuning range only with --tuning yes,
// and standard error names the ranges left out.
TEST_F(BatchOutcomes, AWriteOfAllSaysWhatItLeftOut) {
  std::vector<std::string> lines = ImageLines(SuppliedDefaultPath(7));
  lines[45] = lines[45] == "5A" ? "A5" : "5A";
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("NEW.EEP", text, error));
  for (const bool tuning : {false, true}) {
    StartRadio(7);
    // A write of all memory does not wake the radio: a read does.
    ASSERT_EQ(Run({"read", "-o", "AWAKE.EEP"}).Status, 0);
    std::vector<std::string> args{"program", "NEW.EEP", "--what", "A", "QZX"};
    if (tuning) args.insert(args.end(), {"--tuning", "yes"});
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::string note = "(40..50 are the tuning: --tuning yes writes them)";
    EXPECT_EQ(run.Err.find(note) != std::string::npos, !tuning) << run.Err;
    EXPECT_NE(run.Err.find("bexprog: --what A left out addresses 0, "), std::string::npos)
        << run.Err;
    EXPECT_EQ(RadioMemory()[45] == lines[45], tuning);
  }
}

// A radio of another model than the file's is refused before any store, whether it sleeps or
// is still awake after a read, and the reason names the radio's own model (its sub-type byte
// included) and the file's.
struct WrongModelCase {
  const char* Name;
  int Radio;
  int File;
  const char* What;
  bool Awake;  // read first, so the radio still answers the identification
};

class WrongModelRadio : public BatchOutcomes,
                        public ::testing::WithParamInterface<WrongModelCase> {};

TEST_P(WrongModelRadio, IsRefusedAndNamed) {
  const WrongModelCase& c = GetParam();
  // The radio stays for the next program when the read has closed its port.
  StartRadio(c.Radio, {"--no-pace", "--stay"});
  if (c.Awake) {
    ASSERT_EQ(Run({"read", "-o", "AWAKE.EEP"}).Status, 0);
  }
  const ProgramRun run = Run({"program", SuppliedDefaultPath(c.File), "--what", c.What, "QZX"});
  EXPECT_FALSE(run.Hung);
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_EQ(run.Out, "");
  const std::regex told("^bexprog program: the radio is model " + std::to_string(c.Radio) +
                        " \\([^)]+\\), not model " + std::to_string(c.File) +
                        " \\([^)]+\\): nothing written\n$");
  EXPECT_TRUE(std::regex_search(run.Err, told)) << run.Err;
  EXPECT_NE(run.Progress.find("radio " + std::to_string(c.Radio) + " "), std::string::npos)
      << run.Progress;
  EXPECT_NE(run.Progress.find("result failed untouched"), std::string::npos) << run.Progress;
  std::vector<std::string> before = ImageLines(SuppliedDefaultPath(c.Radio));
  before.resize(256);
  EXPECT_EQ(RadioMemory(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, WrongModelRadio,
    ::testing::Values(WrongModelCase{"AwakeFiveForThree", 5, 3, "C", true},
                      WrongModelCase{"AwakeThreeForFive", 3, 5, "C", true},
                      WrongModelCase{"AwakeSixForFour", 6, 4, "B", true},
                      WrongModelCase{"AwakeTwelveForThirteen", 12, 13, "P", true},
                      WrongModelCase{"AwakeTwentyThreeForNine", 23, 9, "T", true},
                      WrongModelCase{"AwakeTenForTwentyFour", 10, 24, "A", true},
                      WrongModelCase{"AwakeSevenForEight", 7, 8, "A", true},
                      WrongModelCase{"SleepingTenForTwentyFour", 10, 24, "C", false},
                      WrongModelCase{"SleepingFiveForThree", 5, 3, "A", false}),
    [](const ::testing::TestParamInfo<WrongModelCase>& test) { return test.param.Name; });

// The bytes the program sent before its first store, from the protocol trace.
int BytesBeforeFirstStore(const std::string& tracePath) {
  std::string text;
  if (!ReadWholeFile(tracePath, text)) return -1;
  int count = 0;
  for (const std::string& line : SplitLines(text)) {
    const size_t arrow = line.find("> ");
    if (arrow == std::string::npos || line.find_first_not_of(" 0123456789ms") < arrow) continue;
    for (size_t at = arrow + 2;
         at + 1 < line.size() && std::isxdigit(line[at]) && std::isxdigit(line[at + 1]); at += 3) {
      if (line.compare(at, 2, "53") == 0) return count;
      ++count;
    }
  }
  return -1;
}

// A write of all memory whose first store (the fixed one, sent once) gets no echo: the radio
// confirmed no store, and the reason says so without contradicting itself.
TEST_F(BatchOutcomes, AWriteWhoseFirstStoreIsNotConfirmedSaysSo) {
  StartRadio(3, {"--no-pace"});
  const ProgramRun sound =
      Run({"program", SuppliedDefaultPath(3), "--what", "A", "QZX", "--trace", "sound.log"});
  ASSERT_EQ(sound.Status, 0) << sound.Err;
  const int before = BytesBeforeFirstStore("sound.log");
  ASSERT_GT(before, 0);
  Sim.Stop();
  StartRadio(3, {"--no-pace", "--fault", "drop-echo:" + std::to_string(before + 1) + ":1"});
  const ProgramRun run = Run({"program", SuppliedDefaultPath(3), "--what", "A", "QZX"});
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_EQ(run.Err, "bexprog program: the radio confirmed no store: it may be partly written\n");
}

// A write of all memory and a tuning write wake a sleeping radio and check it, as the other
// letters do.
TEST_F(BatchOutcomes, EveryLetterWakesAndChecksASleepingRadio) {
  for (const char* what : {"A", "T"}) {
    SCOPED_TRACE(what);
    StartRadio(3, {"--no-pace"});
    const ProgramRun run = Run({"program", SuppliedDefaultPath(3), "--what", what, "QZX"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("verified"), std::string::npos) << run.Out;
    Sim.Stop();
  }
}

// An option whose value was left out does not take the next option for it.
TEST_F(BatchOutcomes, AnOptionDoesNotTakeTheNextOptionAsItsValue) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{Bexprog, "program", SuppliedDefaultPath(3), "--port", "--what",
                                 "B"},
        std::vector<std::string>{Bexprog, "read", "-o", "--port", "/dev/null"}}) {
    const ProgramRun run = RunChild(args, 30);
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_NE(run.Err.find("needs a value"), std::string::npos) << run.Err;
  }
}

}  // namespace
