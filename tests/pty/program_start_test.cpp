// The real bexprog binary at its start: a write past the file-size limit is a failure the
// program reports (not the signal that would end it), and a command after --trace is found.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/images.h"
#include "support/test_files.h"

namespace {

struct Finished {
  bool Exited = false;
  int Status = -1;  // the exit status, or the signal that ended it
  std::string Out, Err;
};

// Runs the program with standard input from /dev/null and, when fileLimit is not 0, a
// file-size limit of that many bytes; the limit's signal is left as the program finds it.
Finished RunBexprog(const std::vector<std::string>& args, rlim_t fileLimit) {
  Finished run;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    signal(SIGXFSZ, SIG_DFL);
    if (fileLimit != 0) {
      rlimit limit{fileLimit, fileLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  const time_t giveUp = time(nullptr) + 60;
  while (open > 0 && time(nullptr) < giveUp) {
    if (poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.Out : run.Err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  if (open > 0) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  for (const pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  run.Exited = WIFEXITED(status);
  run.Status = run.Exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return run;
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
  const Finished exported = RunBexprog({Program, "export", "RADIO.EEP", "--csv"}, 0);
  ASSERT_TRUE(exported.Exited && exported.Status == 0) << exported.Err;
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("channels.csv", exported.Out, error)) << error;
  const Finished run =
      RunBexprog({Program, "import", "channels.csv", "RADIO.EEP", "-o", "OUT.EEP"}, 64);
  ASSERT_TRUE(run.Exited) << "ended by signal " << run.Status;
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("OUT.EEP cannot be written"), std::string::npos) << run.Err;
  // No temporary file, and no configuration file: a batch command makes none it was not given.
  EXPECT_EQ(Files(), (std::vector<std::string>{"RADIO.EEP", "channels.csv"}));
}

TEST_F(ProgramStart, ACommandAfterTraceIsFound) {
  const Finished run = RunBexprog({Program, "--trace", "t.txt", "report", "RADIO.EEP"}, 0);
  ASSERT_TRUE(run.Exited) << "ended by signal " << run.Status;
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_FALSE(run.Out.empty());
  EXPECT_EQ(run.Err.find("terminal"), std::string::npos) << run.Err;
}

}  // namespace
