// Stand-in for the fleet's child processes until their own file replaces this one: no child
// can be started.
#include <string>
#include <vector>

#include "platform/child_process.h"

bool StartChildProcess(const std::vector<std::string>&, ChildProcess&) {
  return false;
}
void WaitForDescriptors(const std::vector<int>& fds, int, std::vector<bool>& readable) {
  readable.assign(fds.size(), false);
}
std::string ReadDescriptor(int, bool& eof) {
  eof = true;
  return "";
}
void CloseDescriptor(int) {}
bool WriteDescriptor(int, const std::string&) {
  return false;
}
bool DescriptorIsTerminal(int) {
  return false;
}
bool DescriptorTerminalSize(int, int&, int&) {
  return false;
}
void SignalChildProcess(const ChildProcess&, int) {}
int WaitChildProcess(ChildProcess&) {
  return 127;
}
std::string OwnProgramPath() {
  return "";
}
long long ProcessorMicros(bool) {
  return 0;
}
