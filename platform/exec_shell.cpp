// The shell: the user's $SHELL run with the terminal handed over.
#include "platform/real_platform.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/real_platform_internal.h"
#include "platform/services.h"
#include "platform/terminal.h"
#include "platform/terminal_device.h"

using RealPlatformInternal::ResetChildSignals;

ExecShell TheExecShell;

int ExecShell::RunShell() {
  return RunShellWithNotice("");
}

int ExecShell::RunShellWithNotice(const std::string& notice) {
  const char* env = std::getenv("SHELL");
  const std::string shell =
      env != nullptr && env[0] == '/' && ::access(env, X_OK) == 0 ? env : "/bin/sh";
  if (Platform.Terminal != nullptr) Platform.Terminal->Suspend();
  // The shell starts on a clear terminal, not under the program's last screen.
  if (Platform.Terminal == &RealTerminal) RealTerminal.ClearForOtherProgram();
  if (!notice.empty()) {
    std::fputs(notice.c_str(), stdout);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
  }
  // While the shell runs, keyboard signals are for it alone.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  // The shell's standard input, output and error are all the terminal the program draws on,
  // so it is interactive (prompt, errors on the screen) wherever the program's own standard
  // error goes.
  const char* tty = ::isatty(STDOUT_FILENO) ? ::ttyname(STDOUT_FILENO) : nullptr;
  const std::string ttyPath = tty != nullptr ? tty : "";
  int status = -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ResetChildSignals();
    const int terminal = ttyPath.empty() ? -1 : ::open(ttyPath.c_str(), O_RDWR);
    if (terminal >= 0) {
      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(terminal, fd);
      if (terminal > STDERR_FILENO) ::close(terminal);
    } else if (::isatty(STDOUT_FILENO)) {
      ::dup2(STDOUT_FILENO, STDERR_FILENO);
    }
    const char* argv[] = {shell.c_str(), nullptr};
    ::execv(shell.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  if (pid > 0) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  if (Platform.Terminal != nullptr) Platform.Terminal->Resume();
  return status;
}
