// The command line as one grammar: where the command word is, the program's own options before
// or after it, what each command refuses and why, the fleet's own line for each port, and the
// table the parser and --help are made from.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/batch_options.h"
#include "core/command_line.h"
#include "core/command_table.h"
#include "core/fleet_options.h"

namespace {

std::string CommandOf(const CommandLine& line) {
  return line.Command == nullptr ? "(full screen)" : line.Command->Word;
}

// The same command in several orders is read the same: the command, what the batch command
// gets from its options and words, and the program's own options.
TEST(CommandGrammar, TheProgramsOwnOptionsMayStandBeforeOrAfterTheCommandWord) {
  const std::vector<std::vector<std::string>> orders = {
      {"--share", "/opt/b", "--trace", "t.log", "program", "R.EEP", "--what", "b", "QZX"},
      {"program", "R.EEP", "--what", "b", "QZX", "--share", "/opt/b", "--trace", "t.log"},
      {"--trace=t.log", "program", "--share=/opt/b", "R.EEP", "--what=b", "QZX"},
      {"--no-bell", "--share", "/opt/b", "program", "--trace", "t.log", "R.EEP", "QZX", "--what",
       "b", "--no-bell"},
  };
  for (const std::vector<std::string>& args : orders) {
    SCOPED_TRACE(::testing::PrintToString(args));
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(args, line, error)) << error;
    EXPECT_EQ(CommandOf(line), "program");
    EXPECT_EQ(line.ShareDirectory, "/opt/b");
    EXPECT_EQ(line.TraceFile, "t.log");
    ASSERT_FALSE(line.CommandArgs.empty());
    EXPECT_EQ(line.CommandArgs[0], "program");
    // The trace is the command's as TraceFile; nothing of it is left in the command's line.
    for (const std::string& a : line.CommandArgs) EXPECT_EQ(a.find("t.log"), std::string::npos);
    BatchOptions o;
    ASSERT_TRUE(ParseOptions(line.CommandArgs, o, error)) << error;
    EXPECT_EQ(o.Files, std::vector<std::string>{"R.EEP"});
    EXPECT_EQ(o.What, "B");
    EXPECT_EQ(o.Tail, "QZX");
  }
}

// The command word is the first word that is no option nor an option's value; another word
// that names a command is a word like any other, and after "--" nothing is a command.
TEST(CommandGrammar, TheCommandWordIsTheFirstWord) {
  const struct {
    std::vector<std::string> Args;
    std::string Command;
    std::string Tail;
  } cases[] = {
      {{"read", "-o", "R.EEP"}, "read", ""},
      {{"--com1", "/dev/ttyUSB0", "read", "-o", "R.EEP"}, "read", ""},
      {{"--share", "read", "report", "R.EEP"}, "report", ""},  // "read" is the folder
      {{"/b", "read"}, "(full screen)", "/B READ"},
      {{"--", "read"}, "(full screen)", "READ"},
      {{"--simulate", "17", "/b"}, "(full screen)", "/B"},
      {{"report", "diff", "--list"}, "report", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(c.Args, line, error)) << error;
    EXPECT_EQ(CommandOf(line), c.Command);
    if (line.Command == nullptr) {
      EXPECT_EQ(line.CommandTail, c.Tail);
    }
  }
}

TEST(CommandGrammar, AWrongLineSaysWhatIsWrongWithIt) {
  const struct {
    std::vector<std::string> Args;
    std::string Error;
  } cases[] = {
      // An option of another command, or of the full-screen program alone.
      {{"read", "-o", "R.EEP", "--simulate"}, "option --simulate is for the full-screen program"},
      {{"--com2", "/dev/ttyS1", "verify", "R.EEP"}, "option --com2 is for the full-screen program"},
      {{"--what", "B"}, "option --what is for program and verify"},
      {{"-o", "R.EEP"}, "option -o is for read and import"},
      {{"report", "R.EEP", "--port", "/dev/ttyS0"},
       "option --port is for read, program and verify"},
      {{"report", "R.EEP", "--no-verify"},
       "option --no-verify is for the full-screen program and program"},
      // An option nobody takes: the full-screen program's words and a command's.
      {{"--colour"}, "unknown option --colour"},
      {{"export", "R.EEP", "--colour=red"}, "unknown option '--colour'"},
      {{"read", "--"}, "unknown option '--'"},
      // The fleet's way of hearing from a port is no option of the full-screen program.
      {{"--progress-fd", "3"}, "unknown option --progress-fd"},
      // Values.
      {{"read", "--port"}, "option --port needs a value"},
      {{"read", "--port", "--what", "B"}, "option --port needs a value, not the option '--what'"},
      {{"read", "--port="}, "option --port needs a value, not an empty one"},
      {{"--trace"}, "option --trace needs a file name"},
      {{"verify", "R.EEP", "--trace", ""}, "option --trace needs a file name, not an empty one"},
      {{"report", "R.EEP", "--model"}, "option --model needs a model number"},
      {{"report", "R.EEP", "--model", "30"}, "model number '30' is not 1 to 29"},
      {{"--simulate=0"}, "--simulate takes a model number from 1 to 29"},
      {{"program", "R.EEP", "--tuning", "maybe"}, "--tuning takes yes or no, not 'maybe'"},
      {{"program", "R.EEP", "--programmer-id", "12345"},
       "--programmer-id takes up to four hex digits, not '12345'"},
      {{"program", "R.EEP", "--id-from", "x"},
       "--id-from takes a number of up to four digits, not 'x'"},
      {{"--no-bell=1"}, "option --no-bell takes no value"},
      {{"export", "R.EEP", "--csv=yes"}, "option --csv takes no value"},
      // The first problem in the line is the one told.
      {{"read", "--bogus", "--port"}, "unknown option '--bogus'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.Args, line, error));
    EXPECT_EQ(error, c.Error);
  }
}

// Each port of a fleet runs the command with the program's own options and the command's, but
// without the fleet's own; a read's -o is the fleet's folder.
TEST(CommandGrammar, EachPortOfAFleetGetsTheCommandWithoutTheFleetsOwnOptions) {
  std::string folder;
  const std::vector<std::string> line =
      SinglePortArguments({"read", "--share", "/opt/b", "--port", "/dev/a", "--port=/dev/b",
                           "--log", "f.csv", "--ports-from-list", "--except", "/dev/c",
                           "--except=ttyS0", "-o", "radios/", "--model", "3", "--no-bell", "QZX"},
                          "/bin/bexprog", folder);
  EXPECT_EQ(line, (std::vector<std::string>{"/bin/bexprog", "read", "--share", "/opt/b", "--model",
                                            "3", "--no-bell", "QZX"}));
  EXPECT_EQ(folder, "radios/");
  const std::vector<std::string> program = SinglePortArguments(
      {"program", "R.EEP", "--id-from", "7", "--what", "B", "--output", "kept"}, "p", folder);
  EXPECT_EQ(program,
            (std::vector<std::string>{"p", "program", "R.EEP", "--what", "B", "--output", "kept"}));
}

// The table itself: a name is one option; an option offered for a command is taken by it; every
// command and every option offered anywhere is in --help, whose lines fit 80 columns.
TEST(CommandGrammar, TheTableIsWholeAndHelpShowsAllOfIt) {
  std::set<std::string> names;
  const std::string usage = UsageText();
  for (const OptionSpec& o : OptionTable()) {
    SCOPED_TRACE(o.Name);
    EXPECT_TRUE(names.insert(o.Name).second) << "named twice";
    if (*o.Alias != '\0') {
      EXPECT_TRUE(names.insert(o.Alias).second) << o.Alias;
    }
    EXPECT_EQ(o.OfferedFor & ~o.TakenBy, 0u) << "offered where it is not taken";
    if (o.OfferedFor == 0) continue;
    for (const char* name : {o.Name, o.Alias}) {
      if (*name == '\0') continue;
      EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
  }
  for (const CommandSpec& c : CommandTable()) {
    if (*c.Word == '\0') continue;
    EXPECT_EQ(FindCommand(c.Word), &c);
    EXPECT_NE(usage.find(std::string("  bexprog ") + c.Word + " "), std::string::npos) << c.Word;
  }
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
}

}  // namespace
