// Bytes the terminal receives for one keystroke in a form field. Runs the real program on a
// pseudo-terminal of 80 x 25 (first-run help, then the opening form), moves to the port field,
// types one digit and counts what the program writes until the terminal is quiet again. A
// renderer that writes only the changed cells needs tens of bytes here, not a redraw (about
// 2000 cells and their colours).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int Master = -1;

// Reads what the program writes until it has been quiet for quietMs (at most 10 s); returns the
// bytes read.
std::string ReadUntilQuiet(int quietMs) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{Master, POLLIN, 0};
    if (poll(&p, 1, quietMs) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(Master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

void Send(const std::string& bytes) {
  if (write(Master, bytes.data(), bytes.size()) < 0) std::perror("write");
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path buildDir = fs::canonical("/proc/self/exe").parent_path();
  const fs::path program = buildDir / "bexprog";
  if (!fs::exists(program)) {
    std::fprintf(stderr, "bexprog not found beside this benchmark (%s)\n", program.c_str());
    return 1;
  }
  char pattern[] = "/tmp/bexbenchXXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path work = pattern;

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t child = forkpty(&Master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    if (chdir(work.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl(program.c_str(), program.c_str(), "--no-bell", "--share", (buildDir / "share").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }

  const int quietMs = 400;
  ReadUntilQuiet(1500);  // the first-run help
  Send("q");             // leaves the help: the opening form, cursor in its last field
  ReadUntilQuiet(quietMs);
  Send("\x1b[Z\x1b[Z");  // Shift+Tab twice: to the port field
  ReadUntilQuiet(quietMs);
  Send("2");  // one keystroke in the field
  const std::string bytes = ReadUntilQuiet(quietMs);

  std::printf("keystroke in a field: %zu bytes written to the terminal\n", bytes.size());

  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(Master);
  fs::remove_all(work);
  return 0;
}
