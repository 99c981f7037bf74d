// Child processes on Windows as the fleet uses them: the test program starts itself as the
// child, which writes to its progress descriptor and its standard error and output, and ends
// with a status of its own or when asked to stop.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/windows/child_wait.h"

namespace {

constexpr const char* ChildRole = "BEX_CHILD_PROCESS_TEST_ROLE";

std::atomic<bool> StopAsked{false};

// The whole output of a child: each pipe read until its end, waiting on all of them at once.
struct ChildOutput {
  std::string Progress, Err, Out;
};

ChildOutput ReadUntilEnd(ChildProcess& child) {
  ChildOutput got;
  int* fds[3] = {&child.Progress, &child.Err, &child.Out};
  std::string* texts[3] = {&got.Progress, &got.Err, &got.Out};
  for (int rounds = 0; rounds < 10000; ++rounds) {
    std::vector<int> watched{child.Progress, child.Err, child.Out};
    if (watched[0] < 0 && watched[1] < 0 && watched[2] < 0) break;
    std::vector<bool> readable;
    WaitForDescriptors(watched, 10000, readable);
    for (int k = 0; k < 3; ++k) {
      if (!readable[k] || *fds[k] < 0) continue;
      bool eof = false;
      *texts[k] += ReadDescriptor(*fds[k], eof);
      if (eof) {
        CloseDescriptor(*fds[k]);
        *fds[k] = -1;
      }
    }
  }
  return got;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Starts this test program as a child in `role`, with arguments that need quoting.
bool StartSelf(const std::string& role, ChildProcess& child) {
  ::SetEnvironmentVariableA(ChildRole, role.c_str());
  const bool started = StartChildProcess(
      {OwnProgramPath(), "--gtest_filter=WindowsChild.Side", "a \"quoted\" word", "dir with\\", ""},
      child);
  ::SetEnvironmentVariableA(ChildRole, nullptr);
  return started;
}

}  // namespace

// What the child does; in the parent's own run it does nothing.
TEST(WindowsChild, Side) {
  const char* role = std::getenv(ChildRole);
  if (role == nullptr) return;
  const std::string how = role;
  if (how == "talk") {
    // Its arguments came through as they were given.
    const std::string args = std::string(__argv[2]) + "|" + __argv[3] + "|" + __argv[4];
    WriteDescriptor(ChildProgressFd, "phase reading\n");
    WriteDescriptor(ChildProgressFd, "args " + args + "\n");
    std::fputs("said on stderr\n", stderr);
    std::fputs("said on stdout\n", stdout);
    std::fflush(nullptr);
    std::_Exit(7);
  }
  if (how == "wait") {
    WatchStopRequest([] { StopAsked = true; });
    WriteDescriptor(ChildProgressFd, "waiting\n");
    for (int i = 0; i < 300 && !StopAsked; ++i) ::Sleep(100);
    WriteDescriptor(ChildProgressFd, StopAsked ? "stopped\n" : "never asked\n");
    std::_Exit(StopAsked ? 130 : 1);
  }
}

TEST(WindowsChild, OutputOnItsPipesAndItsStatus) {
  ChildProcess child;
  ASSERT_TRUE(StartSelf("talk", child));
  const ChildOutput got = ReadUntilEnd(child);
  EXPECT_EQ(got.Progress, "phase reading\nargs a \"quoted\" word|dir with\\|\n");
  // Standard output and error are the child's runtime's (in text mode lines end in CR LF),
  // and the test framework says a little on standard output first.
  EXPECT_EQ(WithoutCarriageReturns(got.Err), "said on stderr\n");
  EXPECT_TRUE(WithoutCarriageReturns(got.Out).ends_with("\nsaid on stdout\n")) << got.Out;
  EXPECT_EQ(WaitChildProcess(child), 7);
  EXPECT_GE(ProcessorMicros(true), 0);
}

TEST(WindowsChild, AskedToStopItEndsOnItsOwn) {
  ChildProcess child;
  ASSERT_TRUE(StartSelf("wait", child));
  // The stop is asked once the child is listening.
  bool eof = false;
  std::string first;
  while (first.find('\n') == std::string::npos && !eof)
    first += ReadDescriptor(child.Progress, eof);
  ASSERT_EQ(first, "waiting\n");
  SignalChildProcess(child, 2);
  const ChildOutput rest = ReadUntilEnd(child);
  EXPECT_EQ(rest.Progress, "stopped\n");
  EXPECT_EQ(WaitChildProcess(child), 130);
}

TEST(WindowsChild, AProgramThatIsNotThereIsNotStarted) {
  ChildProcess child;
  EXPECT_FALSE(StartChildProcess({"C:\\no\\such\\program.exe", "read"}, child));
  EXPECT_EQ(child.Pid, -1);
}
#endif
