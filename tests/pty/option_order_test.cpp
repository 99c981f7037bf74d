// The program's own options before or after the command word, as a user types them: the command
// runs the same against bexsim on a pseudo-terminal, and the option is in force wherever it
// stands (a share folder without the supplied files stops the command; one with them lets it
// through).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "tools/bexsim_launcher.h"

namespace {

class OptionOrder : public ::testing::Test {
 protected:
  std::filesystem::path Dir, Old;
  BexsimProcess Sim;
  const std::string Program = std::string(BEX_BINARY_DIR) + "/bexprog";
  const std::string Default = std::string(BEX_SHARE_DIR) + "/DEFLT03.EEP";

  void SetUp() override {
    Old = std::filesystem::current_path();
    char pattern[] = "/tmp/bexorder.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    std::filesystem::current_path(Dir);
    std::filesystem::create_directory("empty");
    ASSERT_TRUE(
        Sim.Start(std::string(BEX_BINARY_DIR) + "/bexsim", {"--model", "3", "--file", Default}));
  }
  void TearDown() override {
    Sim.Stop();
    std::filesystem::current_path(Old);
    std::filesystem::remove_all(Dir);
  }
  // The words of a case with SHARE, PORT and FILE put in.
  std::vector<std::string> Line(const std::vector<std::string>& words, const std::string& share) {
    std::vector<std::string> args{Program};
    for (const std::string& w : words) {
      std::string word = w;
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"SHARE", share},
                                        {"PORT", Sim.Path},
                                        {"FILE", Default}}) {
        const size_t at = word.find(mark);
        if (at != std::string::npos) word.replace(at, mark.size(), value);
      }
      args.push_back(word);
    }
    return args;
  }
};

TEST_F(OptionOrder, TheProgramsOwnOptionsWorkBeforeAndAfterTheCommandWord) {
  const struct {
    const char* Name;
    std::vector<std::string> Words;
    const char* Done;  // on standard output once the command has worked
  } cases[] = {
      {"share before the command",
       {"--share", "SHARE", "program", "FILE", "--what", "B", "--port", "PORT"},
       "programmed B"},
      {"share after the command's options",
       {"program", "FILE", "--what", "B", "--port", "PORT", "--share", "SHARE"},
       "programmed B"},
      {"share joined, between the command's words",
       {"verify", "--share=SHARE", "FILE", "--port=PORT", "--what", "C"},
       "verified"},
      {"several before, one after",
       {"--no-bell", "--trace", "trace.log", "--share", "SHARE", "verify", "FILE", "--port", "PORT",
        "--no-bell"},
       "verified"},
      {"the port of a read from --com1 before the command",
       {"--com1", "PORT", "--share", "SHARE", "read", "-o", "READ.EEP"},
       "read model 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without the supplied files the command stops before the radio: the folder was taken.
    const ProgramRun refused = RunChild(Line(c.Words, (Dir / "empty").string()), 60);
    EXPECT_NE(refused.Status, 0) << refused.Err;
    EXPECT_NE(refused.Err.find("choices.dat cannot be read"), std::string::npos) << refused.Err;
    const ProgramRun run = RunChild(Line(c.Words, BEX_SHARE_DIR), 240);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(c.Done), std::string::npos) << run.Out << run.Err;
    std::filesystem::remove("READ.EEP");
  }
  // The trace was written, standing before the command word.
  EXPECT_GT(std::filesystem::file_size("trace.log"), 0u);
}

// A question after the command word is answered, and nothing else is done; an option of the
// full-screen program alone is refused by a command wherever it stands, with its own reason.
TEST_F(OptionOrder, QuestionsAreAnsweredAndFullScreenOptionsRefusedByACommand) {
  const ProgramRun help = RunChild({Program, "program", Default, "--what", "B", "--help"}, 60);
  EXPECT_EQ(help.Status, 0) << help.Err;
  EXPECT_EQ(help.Out.find("Usage: bexprog"), 0u) << help.Out;
  const ProgramRun version = RunChild({Program, "read", "-V"}, 60);
  EXPECT_EQ(version.Status, 0) << version.Err;
  EXPECT_EQ(version.Out.find("bexprog "), 0u) << version.Out;
  const struct {
    std::vector<std::string> Words;
    const char* Told;
  } refusals[] = {
      {{"--simulate", "3", "read", "-o", "R.EEP"},
       "bexprog read: option --simulate is for the full-screen program"},
      {{"verify", "FILE", "--com2", "PORT"},
       "bexprog verify: option --com2 is for the full-screen program"},
      {{"--what", "B"}, "bexprog: option --what is for program and verify"},
      {{"report", "FILE", "--port", "PORT"},
       "bexprog report: option --port is for read, program and verify"},
  };
  for (const auto& r : refusals) {
    const ProgramRun run = RunChild(Line(r.Words, ""), 60);
    EXPECT_EQ(run.Status, 2) << r.Told << "\n" << run.Err;
    EXPECT_NE(run.Err.find(r.Told), std::string::npos) << run.Err;
  }
}

}  // namespace
