// bexsim as a child process for the programs that talk to it over a real pseudo-terminal (the
// pty tests and the radio link benchmark): started with its options, its first output line is
// the terminal's path; stopped with SIGTERM (it saves its memory on the way out).
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

struct BexsimProcess {
  pid_t Pid = -1;
  std::string Path;                // the pseudo-terminal bexsim serves (the first of several)
  std::vector<std::string> Paths;  // every terminal, one per radio (bexsim --count N)

  // Starts `program` (the bexsim executable) with the arguments; false when it could not be
  // started or did not name its `radios` terminals within five seconds.
  bool Start(const std::string& program, const std::vector<std::string>& args, int radios = 1) {
    int out[2];
    if (pipe(out) != 0) return false;
    Path.clear();
    Paths.clear();
    Pid = fork();
    if (Pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    if (Pid < 0) {
      close(out[0]);
      return false;
    }
    char c;
    pollfd pfd{out[0], POLLIN, 0};
    std::string line;
    while (static_cast<int>(Paths.size()) < radios && poll(&pfd, 1, 5000) > 0 &&
           read(out[0], &c, 1) == 1) {
      if (c != '\n') {
        line += c;
      } else if (!line.empty()) {
        Paths.push_back(line);
        line.clear();
      }
    }
    close(out[0]);
    if (!Paths.empty()) Path = Paths[0];
    return static_cast<int>(Paths.size()) == radios;
  }
  // Ends bexsim and waits for it.
  void Stop() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    int status = 0;
    waitpid(Pid, &status, 0);
    Pid = -1;
  }
  BexsimProcess() = default;
  BexsimProcess(const BexsimProcess&) = delete;
  BexsimProcess& operator=(const BexsimProcess&) = delete;
  ~BexsimProcess() { Stop(); }
};
