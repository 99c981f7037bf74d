// Running the built bexprog as a child of a test: to its end, or with its progress lines watched so
// the test can act at a given moment (send a signal while it writes).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// A program run to its end: exit status, standard output and standard error. A run that has
// not ended after the limit is killed and counts as hung.
struct ProgramRun {
  int Status = -1;  // the exit status; -1 when a signal ended it
  int Signal = 0;   // the signal that ended it, 0 when it exited
  bool Hung = false;
  std::string Out, Err, Progress;
};

// Runs args with a progress descriptor 3 (named with --progress-fd 3 by the caller, when it
// wants one); when `trigger` is not empty the child receives `sig` (and right after it
// `secondSig`, when not 0: a second request that comes before the first is handled) once a
// line starting with the trigger has come on the progress descriptor or standard error.
// `inChild`, when given, runs in the child just before the program starts (limits, signal
// dispositions).
inline ProgramRun RunChild(const std::vector<std::string>& args, int limitSeconds,
                           const std::string& trigger = "", int sig = 0, int secondSig = 0,
                           const std::function<void()>& inChild = nullptr) {
  ProgramRun run;
  int out[2], err[2], progress[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(progress) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    dup2(progress[1], 3);
    for (int fd : {out[0], err[0], progress[0], out[1], err[1], progress[1]})
      if (fd > 3) close(fd);
    if (inChild) inChild();
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  close(progress[1]);
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {progress[0], POLLIN, 0}};
  int open = 3;
  bool signalled = trigger.empty();
  const time_t giveUp = time(nullptr) + limitSeconds;
  while (open > 0 && time(nullptr) < giveUp) {
    if (poll(fds, 3, 1000) <= 0) continue;
    for (int i = 0; i < 3; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      std::string& into = i == 0 ? run.Out : i == 1 ? run.Err : run.Progress;
      into.append(buffer, static_cast<size_t>(n));
      if (!signalled && (("\n" + run.Progress).find("\n" + trigger) != std::string::npos ||
                         ("\n" + run.Err).find("\n" + trigger) != std::string::npos)) {
        signalled = true;
        kill(pid, sig);
        if (secondSig != 0) kill(pid, secondSig);
      }
    }
  }
  int status = 0;
  if (open > 0) {
    run.Hung = true;
    kill(pid, SIGKILL);
  }
  waitpid(pid, &status, 0);
  for (const pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}
