// The real bexprog binary at its start: a write past the file-size limit is a failure the
// program reports (not the signal that would end it), and a command after --trace is found.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/images.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

// Runs the program, with a file-size limit of that many bytes when fileLimit is not 0; the
// limit's signal is left as the program finds it.
ProgramRun RunBexprog(const std::vector<std::string>& args, rlim_t fileLimit) {
  return RunChild(args, 60, "", 0, 0, [fileLimit] {
    signal(SIGXFSZ, SIG_DFL);
    if (fileLimit != 0) {
      rlimit limit{fileLimit, fileLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
  });
}

class ProgramStart : public ::testing::Test {
 protected:
  ScratchDirectory Scratch{"bexstart"};
  const std::filesystem::path& Dir = Scratch.Path;
  const std::string Program = std::string(BEX_BINARY_DIR) + "/bexprog";

  void SetUp() override { std::filesystem::copy_file(SuppliedDefaultPath(3), "RADIO.EEP"); }
  static std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ProgramStart, AWritePastTheFileSizeLimitFailsAndLeavesNoTemporaryFile) {
  const ProgramRun exported = RunBexprog({Program, "export", "RADIO.EEP", "--csv"}, 0);
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("channels.csv", exported.Out, error)) << error;
  const ProgramRun run =
      RunBexprog({Program, "import", "channels.csv", "RADIO.EEP", "-o", "OUT.EEP"}, 64);
  ASSERT_EQ(run.Signal, 0) << "ended by signal " << run.Signal;
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("OUT.EEP cannot be written"), std::string::npos) << run.Err;
  // No temporary file, and no configuration file: a batch command makes none it was not given.
  EXPECT_EQ(Files(), (std::vector<std::string>{"RADIO.EEP", "channels.csv"}));
}

TEST_F(ProgramStart, ACommandAfterTraceIsFound) {
  const ProgramRun run = RunBexprog({Program, "--trace", "t.txt", "report", "RADIO.EEP"}, 0);
  ASSERT_EQ(run.Signal, 0) << "ended by signal " << run.Signal;
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_FALSE(run.Out.empty());
  EXPECT_EQ(run.Err.find("terminal"), std::string::npos) << run.Err;
}

}  // namespace
