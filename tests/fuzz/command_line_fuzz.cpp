// The command line of every bexprog command, from arbitrary bytes: the line as the dispatcher
// reads it, then the batch commands' options or the report command (over a radio data file in
// the working folder), read as they read them but with nothing run. A refused line always says
// why.
//
// Input: byte 0 picks the command word put first (none, read, program, verify, diff, export,
// import, report); the rest are the words that follow, each ended by a 0x00 byte. A line with a
// '/' in any word is passed over, so the report reads only the working folder.
#include <string>
#include <vector>

#include "core/batch_commands.h"
#include "core/command_line.h"
#include "core/report_command.h"
#include "fuzz_support.h"
#include "platform/files.h"

namespace {
const char* const Commands[] = {"",     "read",   "program", "verify",
                                "diff", "export", "import",  "report"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > FuzzMaxInput) return 0;
  std::vector<std::string> args;
  const std::string command = Commands[data[0] % 8];
  if (!command.empty()) args.push_back(command);
  std::string word;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '/') return 0;
    if (data[i] == 0) {
      args.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty()) args.push_back(word);

  // The line as the dispatcher reads it; then the command's own reading of its arguments.
  CommandLine line;
  std::string error;
  const bool parsed = ParseCommandLine(args, line, error);
  if (!parsed && error.empty()) __builtin_trap();
  const std::string named = line.Command != nullptr ? line.Command->Word : "";
  if (IsBatchCommand(named)) {
    if (!CheckBatchCommandLine(line.CommandArgs, error) && error.empty()) __builtin_trap();
    return 0;
  }
  if (named == "report") {
    Fuzz.Begin();
    std::string image;
    if (!ReadWholeFile(BEX_SHARE_DIR "/DEFLT07.EEP", image)) __builtin_trap();
    WriteScratchFile("R.EEP", image);
    std::string out;
    const std::vector<std::string>& own = line.CommandArgs;
    if (RunReportCommand(std::vector<std::string>(own.begin() + 1, own.end()), out, error) != 0 &&
        error.empty())
      __builtin_trap();
  }
  return 0;
}
