// The --help text names every batch command the program takes, and the trace option.
#include <gtest/gtest.h>

#include <string>

#include "core/batch_commands.h"
#include "core/command_line.h"
#include "platform/port_words.h"

namespace {

TEST(UsageText, NamesEveryBatchCommandAndTheTrace) {
  const std::string usage = UsageText();
  for (const char* word : {"read", "program", "verify", "diff", "export", "import"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(IsBatchCommand(word));
    EXPECT_NE(usage.find(std::string("  bexprog ") + word + " "), std::string::npos) << usage;
  }
  // The report command runs without the batch machinery but is a command all the same.
  for (const char* word : {"report", "", "reads", "READ"})
    EXPECT_FALSE(IsBatchCommand(word)) << word;
  EXPECT_NE(usage.find("  bexprog report FILE.EEP"), std::string::npos) << usage;
  EXPECT_NE(usage.find("--trace FILE"), std::string::npos);
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << "a line wider than a terminal: "
                                << usage.substr(start, end - start);
  // Each command's lines, from its synopsis to the next heading, are indented under it.
  const size_t commands = usage.find("\n  bexprog ");
  const size_t after = usage.find("\n\n", commands);
  ASSERT_NE(commands, std::string::npos);
  for (size_t start = commands + 1, end;
       (end = usage.find('\n', start)) != std::string::npos && start < after; start = end + 1)
    EXPECT_EQ(usage.substr(start, 2), "  ") << usage.substr(start, end - start);
}

// Every option that takes a port names its value as the system names ports: a device path, or
// on Windows COMn with the names it takes; the synopses of the radio commands too.
TEST(UsageText, NamesPortsAsTheSystemDoes) {
  const std::string usage = UsageText();
  const std::string value = PortsAreComNames ? "COMn" : "PATH";
  const std::string other = PortsAreComNames ? "PATH" : "COMn";
  for (const char* option : {"--port", "--except", "--com1", "--com2"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(usage.find(std::string("  ") + option + " " + value + " "), std::string::npos)
        << usage;
    EXPECT_EQ(usage.find(std::string(option) + " " + other), std::string::npos) << usage;
  }
  for (const char* synopsis :
       {"read [--port ", "program FILE.EEP [--port ", "verify FILE.EEP [--port "})
    EXPECT_NE(usage.find(std::string(synopsis) + value + "]"), std::string::npos) << synopsis;
  if (PortsAreComNames) {
    EXPECT_NE(usage.find("COM1 to COM256"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("serial device"), std::string::npos) << usage;
  }
}

}  // namespace
