// Programs run side by side with the caller (one batch command per serial port): started with
// their output and a progress descriptor on pipes, watched with poll(), waited for at the end.
#pragma once

#include <string>
#include <vector>

// The descriptor a child writes its progress lines to.
constexpr int ChildProgressFd = 3;

struct ChildProcess {
  int Pid = -1;
  int Out = -1;       // its standard output
  int Err = -1;       // its standard error
  int Progress = -1;  // its descriptor ChildProgressFd
};

// Starts the program argv[0] (a path) with the arguments, in a process group of its own (so a
// Ctrl+C at the terminal reaches the caller only, which passes it on once), standard input
// from /dev/null, SIGPIPE ignored (it goes on when the caller's pipes close). False when it
// could not be started.
bool StartChildProcess(const std::vector<std::string>& argv, ChildProcess& child);
// Waits until one of the descriptors (-1 entries are left out) can be read or timeoutMs passes;
// readable[i] tells which. A signal ends the wait early.
void WaitForDescriptors(const std::vector<int>& fds, int timeoutMs, std::vector<bool>& readable);
// Reads what is waiting on the descriptor; eof is set at its end (or on an error).
std::string ReadDescriptor(int fd, bool& eof);
void CloseDescriptor(int fd);
// Writes all of text to the descriptor; false when it could not.
bool WriteDescriptor(int fd, const std::string& text);
// True when the descriptor is a terminal.
bool DescriptorIsTerminal(int fd);
// The size of the terminal on the descriptor; false when it is none or does not say.
bool DescriptorTerminalSize(int fd, int& rows, int& columns);
// Writes text to the terminal on standard error, with the cursor movements of a display that
// redraws its lines in place: "\r", "\n", ESC [ n A (n rows up) and ESC [ K (the rest of the
// row cleared). A Windows console takes them through its own calls.
void WriteTerminalText(const std::string& text);
// Sends the signal to the child's process group.
void SignalChildProcess(const ChildProcess& child, int sig);
// Waits for the child's end: its exit status, 128 + the signal when a signal ended it.
int WaitChildProcess(ChildProcess& child);
// The path of the running program, for starting it again as a child.
std::string OwnProgramPath();
// Processor time (user and system) this process and its waited-for children have used, in
// microseconds.
long long ProcessorMicros(bool children);
