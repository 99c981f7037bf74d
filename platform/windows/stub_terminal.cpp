// Stand-in for the console terminal until its own files replace this one: no terminal can be
// taken over, so the full screen refuses to start; the batch commands need none.
#include <string>

#include "platform/terminal.h"

bool (*InterruptQuestion)() = nullptr;

bool StartTerminal(bool, std::string& error) {
  error = "the console is not supported yet";
  return false;
}

void StopTerminal(bool) {}

void HandleTerminalSignals() {}

#include "platform/terminal_device.h"
#include "platform/windows/windows_platform.h"

namespace {

class NoConsole : public TerminalDevice {
 public:
  void Present(const TextScreen&) override {}
  void Poll(std::deque<InputEvent>&, int) override {}
};

NoConsole TheNoConsole;

}  // namespace

TerminalDevice& Windows::ConsoleTerminal() {
  return TheNoConsole;
}
