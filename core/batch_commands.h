// The command line for batch work: read, program (with read-back verification), verify, diff,
// export and import, run without the full screen. They use the full-screen program's own
// exchanges on a headless screen whose messages go to standard error.
#pragma once

#include <string>
#include <vector>

// True when the word names a batch command ("read", "program", "verify", "diff", "export",
// "import").
bool IsBatchCommand(const std::string& word);
// Runs the command args[0] with its arguments. Results go to standard output, messages and
// progress (a bar when progressBar) to standard error. traceFile, when not empty, gets the
// protocol trace. Returns the exit status: 0 done, 1 failed, 2 a wrong command line.
int RunBatchCommand(const std::vector<std::string>& args, const std::string& traceFile,
                    bool progressBar);

// Reads the command line of batch command args[0] as RunBatchCommand does, running nothing:
// false with the reason when RunBatchCommand would refuse it as a wrong command line.
bool CheckBatchCommandLine(const std::vector<std::string>& args, std::string& error);
// One address whose read-back differs from what was written.
struct VerifyDifference {
  int Address = 0;
  std::string Written;
  std::string ReadBack;
};
// The addresses the store commands in `sent` wrote ("S" + address + data in hex + CR) with the
// last value each got, in address order: expected[address] = two hex digits, "" when unwritten.
void StoresInSentBytes(const std::string& sent, std::string (&expected)[256]);
