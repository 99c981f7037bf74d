// The batch commands' command lines read without running anything: what a single-port command,
// a fleet run and a wrong line give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/batch_commands.h"

namespace {

TEST(BatchCommandLine, IsReadAsTheCommandWouldReadIt) {
  const std::string fleetOnly = "--id-from, --log and --except are for read, program and verify";
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    std::string Error;  // "" when the line is taken
  } cases[] = {
      {"a read from one port", {"read", "--port", "/dev/ttyUSB0", "--output", "r.eep"}, ""},
      {"--name=value", {"program", "x.eep", "--port=/dev/ttyUSB0", "--what=B"}, ""},
      {"a fleet with its own options",
       {"program", "x.eep", "--port", "a", "--port", "b", "--id-from", "101", "--log", "f.csv"},
       ""},
      {"a fleet of one port", {"program", "x.eep", "--port", "a", "--id-from", "5"}, ""},
      {"a fleet-only option on a command without ports",
       {"diff", "a.eep", "b.eep", "--log", "l"},
       fleetOnly},
      {"a value left out at the end", {"read", "--port"}, "option --port needs a value"},
      {"an option taken for a value",
       {"read", "--port", "--what", "B"},
       "option --port needs a value, not the option '--what'"},
  };
  for (const auto& c : cases) {
    std::string error = "left over";
    EXPECT_EQ(CheckBatchCommandLine(c.Args, error), c.Error.empty()) << c.Name;
    EXPECT_EQ(error, c.Error) << c.Name;
  }
}

}  // namespace
