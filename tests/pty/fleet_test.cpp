// Several radios at once: bexprog program, read and verify with a --port for each of several
// bexsim radios, through the real termios path. A radio that keeps a wrong byte or whose
// adaptor is unplugged fails alone; an end request stops every radio after its store and puts
// every port back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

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
const std::string Default = SuppliedDefaultPath(3);

class Fleet : public ::testing::Test {
 protected:
  ScratchDirectory Scratch{"bexfleet"};
  const std::filesystem::path& Dir = Scratch.Path;
  BexsimProcess Good, Wrong, Unplugged;

  void TearDown() override {
    Good.Stop();
    Wrong.Stop();
    Unplugged.Stop();
  }
  void Start(BexsimProcess& sim, const std::string& name, int count,
             std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--model",        "3",
                                  "--file",         Default,
                                  "--count",        std::to_string(count),
                                  "--save-on-exit", (Dir / (name + ".EEP")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(Sim(sim).Start(Bexsim, args, count));
  }
  static BexsimProcess& Sim(BexsimProcess& sim) { return sim; }
  static std::vector<std::string> PortArgs(const std::vector<std::string>& paths) {
    std::vector<std::string> args;
    for (const std::string& p : paths) args.insert(args.end(), {"--port", p});
    return args;
  }
  ProgramRun Run(std::vector<std::string> args, const std::string& trigger = "", int sig = 0) {
    args.insert(args.begin(), Bexprog);
    return RunChild(args, 240, trigger, sig);
  }
  static std::string NewImage(int address, const std::string& value) {
    std::string original;
    EXPECT_TRUE(ReadWholeFile(Default, original));
    std::vector<std::string> lines = SplitLines(original);  // the model line kept
    lines[static_cast<size_t>(address)] = value;
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    std::string error;
    EXPECT_TRUE(WriteFileAtomically("NEW.EEP", text, error));
    return "NEW.EEP";
  }
};

// Summary row of a port: the whole line of the table.
std::string RowOf(const std::string& summary, const std::string& port) {
  // The space after the port keeps /dev/pts/1 from matching the row of /dev/pts/10. It also passes
  // over reason and progress lines, where a colon follows the port.
  for (const std::string& line : SplitLines(summary))
    if (line.rfind(port + " ", 0) == 0) return line;
  // An empty row matches none of the patterns the tests look for, so a missing port shows up as a
  // failed expectation.
  return "";
}

TEST_F(Fleet, EveryRadioPassesWithItsOwnStampAndALogRow) {
  Start(Good, "good", 3);
  const std::string file = NewImage(0x50, "5A");
  std::vector<std::string> args{"program", file,        "--what",    "C",
                                "--log",   "fleet.csv", "--id-from", "41"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  const ProgramRun run = Run(args);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("3 of 3 radios passed\n"), std::string::npos) << run.Out;
  for (const std::string& p : Good.Paths)
    EXPECT_TRUE(
        std::regex_match(RowOf(run.Out, p), std::regex(p + " +3 +CB +passed +[0-9]+\\.[0-9] +-")))
        << run.Out;
  std::string log;
  ASSERT_TRUE(ReadWholeFile("fleet.csv", log));
  const std::vector<std::string> rows = SplitLines(log);
  ASSERT_GE(rows.size(), 4u) << log;
  EXPECT_EQ(rows[0],
            "port,model,firmware,result,seconds,first difference,reason,programmer id,date,bytes "
            "stored");
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::regex_match(
        rows[k + 1], std::regex(Good.Paths[k] + ",3,CB,passed,[0-9.]+,,,00" +
                                std::to_string(41 + k) + ",20[0-9-]{8} [0-9:]{8},5 of 180")))
        << rows[k + 1];
  }
  Good.Stop();
  for (int k = 1; k <= 3; ++k) {
    const std::vector<std::string> memory =
        ImageFileLines((Dir / ("good-" + std::to_string(k) + ".EEP")).string());
    EXPECT_EQ(memory[0x50], "5A");
    EXPECT_EQ(memory[245] + memory[246], "00" + std::to_string(40 + k)) << "radio " << k;
  }
}

// A partial document is read once before the radios start: what it takes from the default image
// is said once, not per radio; a refused document touches no radio.
TEST_F(Fleet, APartialDocumentIsToldOnceBeforeTheRadiosStart) {
  Start(Good, "good", 2);
  std::string error;
  ASSERT_TRUE(
      WriteFileAtomically("part.yaml", "model: 3\nparameters:\n  time_out_timer: 5\n", error));
  ASSERT_TRUE(WriteFileAtomically("bad.yaml",
                                  "model: 3\nparameters:\n  time_out_timer: 999\n  "
                                  "scan_dwell: 9\n",
                                  error));
  std::vector<std::string> args{"program", "part.yaml", "--what", "P"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  const ProgramRun run = Run(args);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  const std::string told = "part.yaml: left out, kept from the model's default image: ";
  const size_t first = run.Err.find(told);
  EXPECT_NE(first, std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find(told, first + 1), std::string::npos) << run.Err;
  args[1] = "bad.yaml";
  const ProgramRun bad = Run(args);
  EXPECT_EQ(bad.Status, 1);
  EXPECT_NE(bad.Err.find("bad.yaml:3:19:"), std::string::npos) << bad.Err;
  EXPECT_NE(bad.Err.find("bad.yaml:4:15:"), std::string::npos) << bad.Err;
  EXPECT_NE(bad.Err.find("no radio was touched"), std::string::npos) << bad.Err;
}

// Radios whose dump never carries address 0: each passes, and the summary and the log say
// that address 0, which the write stored, could not be read back.
TEST_F(Fleet, APassNamesTheAddressItCouldNotReadBack) {
  const std::string file = std::string(BEX_SHARE_DIR) + "/DEFLT17.EEP";
  ASSERT_TRUE(Good.Start(Bexsim,
                         {"--model", "17", "--file", file, "--count", "2", "--full-dump",
                          "--save-on-exit", (Dir / "good.EEP").string()},
                         2));
  std::vector<std::string> args{"program", file, "--what", "C", "--log", "fleet.csv"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  const ProgramRun run = Run(args);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("2 of 2 radios passed\n"), std::string::npos) << run.Out;
  std::string log;
  ASSERT_TRUE(ReadWholeFile("fleet.csv", log));
  const std::vector<std::string> rows = SplitLines(log);
  ASSERT_GE(rows.size(), 3u) << log;
  for (size_t k = 0; k < 2; ++k) {
    const std::string& p = Good.Paths[k];
    EXPECT_TRUE(std::regex_match(RowOf(run.Out, p), std::regex(p + " +17 .* passed .*")))
        << run.Out;
    EXPECT_NE(run.Out.find(p + ": address 0 cannot be read back from this radio\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(rows[k + 1].find(",passed,"), std::string::npos) << rows[k + 1];
    EXPECT_NE(rows[k + 1].find(",address 0 cannot be read back from this radio,"),
              std::string::npos)
        << rows[k + 1];
  }
}

// Without --id-from every radio gets the one identification given (or configured), and the log
// says it.
TEST_F(Fleet, TheLogGivesTheStampWithoutIdFrom) {
  Start(Good, "good", 2);
  std::vector<std::string> args{"program", NewImage(0x50, "5A"), "--what",          "C",
                                "--log",   "fleet.csv",          "--programmer-id", "1a2b"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  const ProgramRun run = Run(args);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  std::string log;
  ASSERT_TRUE(ReadWholeFile("fleet.csv", log));
  const std::vector<std::string> rows = SplitLines(log);
  ASSERT_GE(rows.size(), 3u) << log;
  for (size_t k = 0; k < 2; ++k)
    EXPECT_TRUE(std::regex_match(
        rows[k + 1],
        std::regex(Good.Paths[k] + ",3,CB,passed,[0-9.]+,,,1A2B,20[0-9-]{8} [0-9:]{8},5 of 180")))
        << rows[k + 1];
  Good.Stop();
  for (int k = 1; k <= 2; ++k) {
    const std::vector<std::string> memory =
        ImageFileLines((Dir / ("good-" + std::to_string(k) + ".EEP")).string());
    EXPECT_EQ(memory[245] + memory[246], "1A2B") << "radio " << k;
  }
}

// One radio keeps a wrong byte and one adaptor goes away during the write: those two rows
// fail, each with its own reason; the others pass; the status is 1.
TEST_F(Fleet, AFailingRadioFailsAlone) {
  Start(Good, "good", 2);
  Start(Wrong, "wrong", 1, {"--fault", "keep-wrong:0x50"});
  Start(Unplugged, "unplugged", 1, {"--fault", "disconnect:300"});
  // The radios hold the file: only --full-write stores the byte kept wrong.
  std::vector<std::string> args{"program", Default, "--what", "C", "--full-write"};
  for (const auto* sim : {&Good, &Wrong, &Unplugged}) {
    const std::vector<std::string> ports = PortArgs(sim->Paths);
    args.insert(args.end(), ports.begin(), ports.end());
  }
  const ProgramRun run = Run(args);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("2 of 4 radios passed\n"), std::string::npos) << run.Out;
  for (const std::string& p : Good.Paths)
    EXPECT_NE(RowOf(run.Out, p).find(" passed "), std::string::npos) << run.Out;
  EXPECT_TRUE(std::regex_match(RowOf(run.Out, Wrong.Path),
                               std::regex(Wrong.Path + " +3 +CB +failed +[0-9.]+ +50 written "
                                                       "[0-9A-F]{2} read [0-9A-F]{2}")))
      << run.Out;
  EXPECT_NE(RowOf(run.Out, Unplugged.Path).find(" failed "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find(Wrong.Path + ": verify failed: 1 of "), std::string::npos) << run.Out;
  EXPECT_TRUE(std::regex_search(
      run.Out, std::regex(Unplugged.Path + ": the radio port went away \\(unplugged\\?\\) "
                                           "(after 0 of 2 stores|before any store was confirmed): "
                                           "the radio (is|may be) partly written\n")))
      << run.Out;
}

// An adaptor pulled out after the first of the five stores, and one that was never there: each
// is one failed row with its reason, in the summary and the log; the other radios are written
// and stamped in full as if they were alone.
TEST_F(Fleet, AnUnpluggedAdaptorIsOneFailedRow) {
  Start(Good, "good", 3);
  Start(Unplugged, "unplugged", 1, {"--fault", "disconnect:400"});
  const std::string missing = (Dir / "ttyUSB-missing").string();
  std::vector<std::string> args{"program",   Default,     "--what", "B",           "--log",
                                "fleet.csv", "--id-from", "7",      "--full-write"};
  for (const std::string& p :
       {Good.Paths[0], Unplugged.Path, Good.Paths[1], missing, Good.Paths[2]})
    args.insert(args.end(), {"--port", p});
  const ProgramRun run = Run(args);
  EXPECT_FALSE(run.Hung);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("3 of 5 radios passed\n"), std::string::npos) << run.Out;
  for (const std::string& p : Good.Paths)
    EXPECT_TRUE(
        std::regex_match(RowOf(run.Out, p), std::regex(p + " +3 +CB +passed +[0-9]+\\.[0-9] +-")))
        << run.Out;
  EXPECT_TRUE(std::regex_match(RowOf(run.Out, Unplugged.Path),
                               std::regex(Unplugged.Path + " +3 +CB +failed +[0-9.]+ +-")))
      << run.Out;
  const std::string unpluggedWhy =
      "the radio port went away \\(unplugged\\?\\) after [1-4] of 5 stores: the radio is partly "
      "written";
  EXPECT_TRUE(std::regex_search(run.Out, std::regex(Unplugged.Path + ": " + unpluggedWhy + "\n")))
      << run.Out;
  EXPECT_TRUE(
      std::regex_match(RowOf(run.Out, missing), std::regex(missing + " +- +- +failed +[0-9.]+ +-")))
      << run.Out;
  EXPECT_NE(run.Out.find(missing + ": "), std::string::npos) << run.Out;

  std::string log;
  ASSERT_TRUE(ReadWholeFile("fleet.csv", log));
  const std::vector<std::string> rows = SplitLines(log);
  ASSERT_GE(rows.size(), 6u) << log;
  EXPECT_TRUE(
      std::regex_match(rows[1], std::regex(Good.Paths[0] + ",3,CB,passed,[0-9.]+,,,0007,.+")))
      << rows[1];
  EXPECT_TRUE(std::regex_match(
      rows[2], std::regex(Unplugged.Path + ",3,CB,failed,[0-9.]+,," + unpluggedWhy + ",0008,.+")))
      << rows[2];
  EXPECT_TRUE(std::regex_match(rows[4], std::regex(missing + ",,,failed,[0-9.]+,,.+,0010,.+")))
      << rows[4];

  Good.Stop();
  const char* stamps[] = {"0007", "0009", "0011"};
  for (int k = 1; k <= 3; ++k) {
    const std::vector<std::string> memory =
        ImageFileLines((Dir / ("good-" + std::to_string(k) + ".EEP")).string());
    EXPECT_EQ(memory[245] + memory[246], stamps[k - 1]) << "radio " << k;
  }
}

// Ctrl+C while the radios are written: each stops after its store, every port is found as it
// was, and the summary tells each radio's state.
TEST_F(Fleet, AnInterruptStopsEveryRadioAndRestoresEveryPort) {
  Start(Good, "good", 3);
  std::vector<int> fds;
  termios before{};
  for (const std::string& p : Good.Paths) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. The
    // descriptors stay open during the run so the settings can be read back from the same
    // terminals.
    const int fd = open(p.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    // Line mode, echo and 9600 baud are set as a recognisable starting state. Raw mode turns both
    // flags off, so finding them on afterwards shows the port was put back.
    before.c_lflag |= ICANON | ECHO;
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &before), 0);
    fds.push_back(fd);
  }
  std::vector<std::string> args{"program", Default, "--what", "B", "--log", "fleet.csv"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  // The trigger is the last port's progress line. How far the other radios have come by then is
  // not fixed, which is why three interrupted states are accepted below.
  const ProgramRun run = Run(args, Good.Paths.back() + ": writing", SIGINT);
  EXPECT_FALSE(run.Hung);
  // 130 is the usual shell status for an end by SIGINT: 128 plus signal number 2.
  EXPECT_EQ(run.Status, 130) << run.Out << run.Err;
  for (size_t k = 0; k < fds.size(); ++k) {
    termios after{};
    ASSERT_EQ(tcgetattr(fds[k], &after), 0);
    close(fds[k]);
    EXPECT_EQ(cfgetospeed(&after), B9600) << Good.Paths[k];
    // Comparing with the whole mask requires both flags; a test for non-zero would pass with just
    // one of them restored.
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), unsigned{ICANON | ECHO}) << Good.Paths[k];
    EXPECT_TRUE(std::regex_search(
        RowOf(run.Out, Good.Paths[k]),
        std::regex(" interrupted: (partly written|written, not checked|untouched) ")))
        << run.Out;
  }
  EXPECT_NE(run.Out.find("0 of 3 radios passed\n"), std::string::npos) << run.Out;
  std::string log;
  ASSERT_TRUE(ReadWholeFile("fleet.csv", log));
  EXPECT_EQ(SplitLines(log).size(), 4u) << log;  // the header and three rows
}

// A fleet read writes a file per port into the folder; a verify of several ports checks each.
TEST_F(Fleet, ReadIntoAFolderAndVerifyEachRadio) {
  Start(Good, "good", 2);
  std::filesystem::create_directory("radios");
  std::vector<std::string> read{"read", "-o", "radios/"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  read.insert(read.end(), ports.begin(), ports.end());
  const ProgramRun readRun = Run(read);
  EXPECT_EQ(readRun.Status, 0) << readRun.Out << readRun.Err;
  for (const std::string& p : Good.Paths) {
    const std::string file = "radios/pts-" + p.substr(p.rfind('/') + 1) + ".EEP";
    EXPECT_EQ(ImageFileLines(file), ImageFileLines(Default)) << file;
  }
  std::vector<std::string> verify{"verify", Default, "--what", "C"};
  verify.insert(verify.end(), ports.begin(), ports.end());
  const ProgramRun verifyRun = Run(verify);
  EXPECT_EQ(verifyRun.Status, 0) << verifyRun.Out << verifyRun.Err;
  EXPECT_NE(verifyRun.Out.find("2 of 2 radios passed\n"), std::string::npos) << verifyRun.Out;
}

// bexprog with its standard streams on a pseudo-terminal of the given size: all it wrote
// there and its exit status (-1 when it had not ended after four minutes).
std::pair<std::string, int> RunOnTerminal(const std::vector<std::string>& args, int rows,
                                          int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  int master = -1;
  // forkpty makes the new terminal the child's standard input, output and error, with the size
  // already set when the program starts and can ask for it.
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(Bexprog.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, which would otherwise run or be flushed twice.
    _exit(127);
  }
  std::string text;
  if (pid < 0) return {text, -1};
  const time_t giveUp = time(nullptr) + 240;
  pollfd fd{master, POLLIN, 0};
  bool ended = false;
  while (!ended && time(nullptr) < giveUp) {
    // The one-second timeout brings a silent program back to the deadline check; an interrupted
    // poll simply tries again.
    if (poll(&fd, 1, 1000) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    // On Linux, reading the master after the other side has closed gives an error (EIO) rather
    // than 0, so both count as the end.
    ended = n <= 0;  // the program closed the terminal on its way out
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  }
  // Without the kill, waitpid would block on a program that is still running. A killed child
  // reports -1, as does one that died from a signal.
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return {text, ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// On a terminal with a row for every port, a line per port (port, model, phase, a bar) is
// redrawn in place, each line short of the terminal's width; a terminal with fewer rows than
// ports gets plain lines instead, with no cursor movement that would write over the wrong rows.
TEST_F(Fleet, ProgressOnATerminalFitsTheTerminal) {
  Start(Good, "good", 3, {"--stay"});
  const struct {
    int Rows, Columns;
    bool InPlace;
  } cases[] = {{25, 80, true}, {25, 40, true}, {3, 80, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rows) + " x " + std::to_string(c.Columns));
    // A folder for each read: a fleet read replaces no file of an earlier one.
    const std::string folder = "radios-" + std::to_string(c.Rows) + "x" + std::to_string(c.Columns);
    std::filesystem::create_directory(folder);
    std::vector<std::string> args{"read", "-o", folder + "/"};
    const std::vector<std::string> ports = PortArgs(Good.Paths);
    args.insert(args.end(), ports.begin(), ports.end());
    const auto [text, status] = RunOnTerminal(args, c.Rows, c.Columns);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("3 of 3 radios passed"), std::string::npos) << text;
    EXPECT_EQ(text.find("\033[3A") != std::string::npos, c.InPlace) << text;
    if (!c.InPlace) {
      EXPECT_EQ(text.find('\033'), std::string::npos) << text;
      for (const std::string& p : Good.Paths)
        EXPECT_NE(text.find(p + ": reading\r\n"), std::string::npos) << text;
      continue;
    }
    // Every drawn line: what follows "\r\033[K" up to the end of its line.
    int drawn = 0;
    bool sawBar = false, sawEscape = false;
    std::string longest;
    for (size_t at = text.find("\r\033[K"); at != std::string::npos;
         at = text.find("\r\033[K", at + 1)) {
      const std::string line = text.substr(at + 4, text.find_first_of("\r\n", at + 4) - at - 4);
      ++drawn;
      if (line.size() > longest.size()) longest = line;
      sawEscape = sawEscape || line.find('\033') != std::string::npos;
      sawBar = sawBar || std::regex_search(line, std::regex("reading +\\[[#.]{20}\\] +[0-9]+%$"));
    }
    EXPECT_GE(drawn, 6) << text;
    EXPECT_LT(longest.size(), static_cast<size_t>(c.Columns)) << longest;
    EXPECT_FALSE(sawEscape) << text;
    EXPECT_EQ(sawBar, c.Columns >= 80) << text;
    EXPECT_NE(text.find("  passed"), std::string::npos) << text;
  }
}

// Name becomes the end of the test's name, so it may hold only letters, digits and underscores.
// Told is a part of the expected error text, not the whole of it.
struct UsageCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* Told;
};

class FleetUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(FleetUsage, IsRefusedWithStatusTwo) {
  // These cases have no simulator and no temporary folder: the ports are mere names, and the line
  // must be refused on its arguments alone. The message belongs on the error stream, with nothing
  // on standard output.
  std::vector<std::string> args = GetParam().Args;
  args.insert(args.begin(), Bexprog);
  const ProgramRun run = RunChild(args, 60);
  EXPECT_EQ(run.Status, 2) << run.Err;
  EXPECT_NE(run.Err.find(GetParam().Told), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FleetUsage,
    ::testing::Values(
        UsageCase{"PortTwice",
                  {"program", Default, "--what", "C", "--port", "/dev/a", "--port", "/dev/a"},
                  "the port /dev/a is given twice"},
        UsageCase{
            "ExceptAlone",
            {"program", Default, "--port", "/dev/a", "--port", "/dev/b", "--except", "/dev/a"},
            "--except goes with --ports-from-list"},
        UsageCase{"IdFromOnARead",
                  {"read", "-o", "/tmp", "--port", "/dev/a", "--port", "/dev/b", "--id-from", "3"},
                  "--id-from is for program"},
        UsageCase{"ReadWithoutFolder",
                  {"read", "--port", "/dev/a", "--port", "/dev/b"},
                  "give the folder"},
        UsageCase{"LogOnADiff",
                  {"diff", Default, Default, "--log", "x.csv"},
                  "are for read, program and verify"}),
    [](const ::testing::TestParamInfo<UsageCase>& test) { return test.param.Name; });

// A fleet of one (a hub with one adaptor plugged in, a script's loop over ports) works as a
// fleet of several: its summary, its log row and its identification; a read of one port may
// name its file.
TEST_F(Fleet, AFleetOfOneHasItsLogRowAndItsStamp) {
  Start(Good, "good", 1);
  const std::string port = Good.Paths[0];
  const ProgramRun program = Run({"program", NewImage(0x50, "5A"), "--what", "C", "--log",
                                  "fleet.csv", "--id-from", "77", "--port", port});
  EXPECT_EQ(program.Status, 0) << program.Out << program.Err;
  EXPECT_NE(program.Out.find("1 of 1 radios passed\n"), std::string::npos) << program.Out;
  const ProgramRun read = Run({"read", "-o", "ONE.EEP", "--log", "fleet.csv", "--port", port});
  EXPECT_EQ(read.Status, 0) << read.Out << read.Err;
  std::string log;
  ASSERT_TRUE(ReadWholeFile("fleet.csv", log));
  const std::vector<std::string> rows = SplitLines(log);
  ASSERT_EQ(rows.size(), 3u) << log;
  EXPECT_TRUE(std::regex_match(rows[1], std::regex(port + ",3,CB,passed,[0-9.]+,,,0077,.*")))
      << rows[1];
  EXPECT_TRUE(std::regex_match(rows[2], std::regex(port + ",3,CB,passed,.*"))) << rows[2];
  EXPECT_EQ(ImageFileLines("ONE.EEP")[0x50], "5A");
  Good.Stop();
  EXPECT_EQ(ImageFileLines((Dir / "good.EEP").string())[245], "00");
  EXPECT_EQ(ImageFileLines((Dir / "good.EEP").string())[246], "77");
}

// The names a fleet read makes never replace a file: a folder that holds one already is
// refused before any radio is read, and the file stays as it was.
TEST_F(Fleet, AFleetReadReplacesNoFile) {
  Start(Good, "good", 2);
  std::filesystem::create_directory("radios");
  const std::string taken =
      "radios/pts-" + Good.Paths[1].substr(Good.Paths[1].rfind('/') + 1) + ".EEP";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(taken, "mine\r\n", error));
  std::vector<std::string> args{"read", "-o", "radios/"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  const ProgramRun run = Run(args);
  EXPECT_EQ(run.Status, 2) << run.Out << run.Err;
  EXPECT_NE(run.Err.find(taken + " is there already"), std::string::npos) << run.Err;
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(taken, kept));
  EXPECT_EQ(kept, "mine\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("radios"),
                          std::filesystem::directory_iterator()),
            1);
}

// A log that is a symbolic link is not written through (the file it points at stays as it
// was), and that is said before any radio is touched.
TEST_F(Fleet, ALogIsNeverWrittenThroughALink) {
  Start(Good, "good", 2);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("precious.txt", "keep\n", error));
  std::filesystem::create_symlink("precious.txt", "fleet.csv");
  std::vector<std::string> args{"program", Default, "--what", "C", "--log", "fleet.csv"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  const ProgramRun run = Run(args, "", 0);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Err.find("the log fleet.csv cannot be written: it is a symbolic link"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("no radio was touched"), std::string::npos) << run.Err;
  std::string kept;
  ASSERT_TRUE(ReadWholeFile("precious.txt", kept));
  EXPECT_EQ(kept, "keep\n");
}

// A second request while the radios are written ends the fleet at once: its last word says
// what each radio may hold, and each radio's process goes on alone to the end of its store and
// puts its port back.
TEST_F(Fleet, ASecondRequestNamesWhatEachRadioMayHoldAndThePortsComeBack) {
  Start(Good, "good", 2);
  std::vector<int> fds;
  for (const std::string& p : Good.Paths) {
    const int fd = open(p.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &before), 0);
    fds.push_back(fd);
  }
  std::vector<std::string> args{Bexprog, "program", Default, "--what", "B"};
  const std::vector<std::string> ports = PortArgs(Good.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  const ProgramRun run = RunChild(args, 240, Good.Paths.back() + ": writing", SIGINT, SIGTERM);
  EXPECT_FALSE(run.Hung);
  EXPECT_TRUE(run.Status == 130 || run.Status == 143) << run.Status << run.Err;
  EXPECT_NE(run.Err.find("stopped at once by a second request; each radio still working "
                         "finishes the store in progress and puts its port back on its own"),
            std::string::npos)
      << run.Err;
  for (const std::string& p : Good.Paths)
    EXPECT_TRUE(std::regex_search(
        run.Err, std::regex("\n  " + p +
                            ": (partly written \\([0-9]+ of [0-9]+ stores confirmed|written "
                            "\\(all|untouched|interrupted)")))
        << run.Err;
  // Each radio's process ends on its own; its port is then found as it was. The wait is
  // bounded: a port that never comes back fails below.
  for (size_t k = 0; k < fds.size(); ++k) {
    termios after{};
    for (int tries = 0; tries < 600; ++tries) {
      ASSERT_EQ(tcgetattr(fds[k], &after), 0);
      if (cfgetospeed(&after) == B9600 && (after.c_lflag & ICANON) != 0) break;
      usleep(100000);
    }
    close(fds[k]);
    EXPECT_EQ(cfgetospeed(&after), B9600) << Good.Paths[k];
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), unsigned{ICANON | ECHO}) << Good.Paths[k];
  }
}

// Radios still awake after a read, of another model than the file's (model 5, the sibling
// sub-type of 3): each is read and refused before any store, and its row names its own model
// and firmware.
TEST_F(Fleet, AwakeRadiosOfAnotherModelAreRefusedAndNamed) {
  const std::string five = std::string(BEX_SHARE_DIR) + "/DEFLT05.EEP";
  // Started directly, because the fixture's Start fixes model 3 and the Default image. --stay
  // keeps the radios awake after the reads below.
  ASSERT_TRUE(Wrong.Start(
      Bexsim, {"--model", "5", "--file", five, "--count", "2", "--no-pace", "--stay"}, 2));
  // Reading each radio singly is what wakes it. With one port, -o names a file rather than a
  // folder; the second read overwrites the first, as the contents are not used.
  for (const std::string& p : Wrong.Paths)
    ASSERT_EQ(Run({"read", "-o", "AWAKE.EEP", "--port", p}).Status, 0) << p;
  std::vector<std::string> args{"program", Default, "--what", "C"};
  const std::vector<std::string> ports = PortArgs(Wrong.Paths);
  args.insert(args.end(), ports.begin(), ports.end());
  const ProgramRun run = Run(args);
  EXPECT_NE(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("0 of 2 radios passed\n"), std::string::npos) << run.Out;
  for (const std::string& p : Wrong.Paths) {
    // The row must carry the radio's own model 5, not the file's 3. Any hex firmware is accepted.
    EXPECT_TRUE(
        std::regex_search(RowOf(run.Out, p), std::regex("^" + p + " +5 +[0-9A-F]+ +failed ")))
        << run.Out;
    EXPECT_TRUE(std::regex_search(
        run.Out, std::regex(p + ": the radio is model 5 \\([^)]+\\), not model 3 \\([^)]+\\): "
                                "nothing written")))
        << run.Out;
  }
}

}  // namespace
