// Bytes the terminal receives per key. Runs the real program on a pseudo-terminal of 80 x 25
// (first-run help, the opening form, the main menu, the channel editor) and counts what the
// program writes until the terminal is quiet again after: a digit typed inside a field, a digit
// that fills the one-character port field, Tab to the next field, and PgDn to the next
// channel's page, and PgDn to the help text's next page (bytes per changed cell, the cells
// counted as the characters written).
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

// The characters (not escape sequences) in terminal output: one per cell written.
size_t VisibleCharacters(const std::string& out) {
  size_t count = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B) {
      // CSI: parameters up to a final byte; other escapes: one more byte (charset: two).
      if (i + 1 < out.size() && out[i + 1] == '[') {
        i += 2;
        while (i < out.size() && (out[i] < 0x40 || out[i] > 0x7E)) ++i;
      } else if (i + 1 < out.size() && (out[i + 1] == '(' || out[i + 1] == ')')) {
        i += 2;
      } else {
        ++i;
      }
      continue;
    }
    if (c < 0x20 || (c & 0xC0) == 0x80) continue;  // controls, UTF-8 continuation bytes
    ++count;
  }
  return count;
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
    execl(program.c_str(), program.c_str(), "--simulate", "--no-bell", "--share",
          (buildDir / "share").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  const int quietMs = 400;
  ReadUntilQuiet(1500);  // the first-run help
  Send("q");             // leaves the help: the opening form, cursor in its last field
  ReadUntilQuiet(quietMs);
  Send("\x1b[Z\x1b[Z");  // Shift+Tab twice: to the port field
  ReadUntilQuiet(quietMs);
  Send("2");  // one keystroke in the one-character field: the cursor goes on to the next
  const std::string portKey = ReadUntilQuiet(quietMs);
  Send("\t");  // Tab to the next field
  const std::string tab = ReadUntilQuiet(quietMs);
  Send("Y");  // the confirmation: the main menu
  ReadUntilQuiet(800);
  Send("3");  // the channel editor, on its first field
  ReadUntilQuiet(800);
  Send("\t");  // to the receive frequency
  ReadUntilQuiet(quietMs);
  Send("\t");
  ReadUntilQuiet(quietMs);
  Send("7");  // one keystroke inside a wide field (over the 1 of 151.6250)
  const std::string fieldKey = ReadUntilQuiet(quietMs);
  Send("\x1b[6~");  // PgDn: the next channel's page
  const std::string page = ReadUntilQuiet(800);
  Send("\x1b[21~");  // F10: back to the main menu
  ReadUntilQuiet(800);
  Send("\x1bOQ");  // F2: the help text's first page
  ReadUntilQuiet(800);
  Send("\x1b[6~");  // PgDn: its next page
  const std::string helpPage = ReadUntilQuiet(800);

  if (std::getenv("BENCH_SHOW") != nullptr) {
    for (const std::string* out : {&portKey, &tab, &fieldKey, &page, &helpPage}) {
      for (unsigned char c : *out) std::printf(c < 32 || c > 126 ? "\\x%02x" : "%c", c);
      std::printf("\n");
    }
  }
  std::printf("keystroke in a field: %zu bytes written to the terminal\n", fieldKey.size());
  std::printf("keystroke that fills a one-character field: %zu bytes\n", portKey.size());
  std::printf("Tab to the next field: %zu bytes\n", tab.size());
  const size_t cells = VisibleCharacters(page);
  std::printf("page change: %zu bytes for %zu changed cells, %.2f bytes per cell\n", page.size(),
              cells,
              cells > 0 ? static_cast<double>(page.size()) / static_cast<double>(cells) : 0.0);
  const size_t helpCells = VisibleCharacters(helpPage);
  std::printf(
      "help page: %zu bytes for %zu changed cells, %.2f bytes per cell\n", helpPage.size(),
      helpCells,
      helpCells > 0 ? static_cast<double>(helpPage.size()) / static_cast<double>(helpCells) : 0.0);

  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(Master);
  fs::remove_all(work);
  return 0;
}
