// The Windows names as text: COM port names and the command line of a started program.
#include "platform/windows_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

TEST(WindowsNames, ComPortNumbers) {
  const struct {
    const char* Name;
    int Number;
  } cases[] = {{"COM1", 1},     {"com7", 7},        {"Com12", 12},
               {"COM7:", 7},    {"\\\\.\\COM7", 7}, {"\\\\.\\com256", 256},
               {"COM256", 256}, {"COM257", 0},      {"COM0", 0},
               {"COM07", 0},    {"COM", 0},         {"COM1x", 0},
               {"LPT1", 0},     {"/dev/ttyS0", 0},  {"", 0},
               {"COM-1", 0},    {"COM99999", 0},    {"\\\\?\\COM3", 0}};
  for (const auto& c : cases) EXPECT_EQ(ComPortNumber(c.Name), c.Number) << c.Name;
  EXPECT_EQ(ComPortDevicePath(7), "\\\\.\\COM7");
  EXPECT_EQ(ComPortDevicePath(256), "\\\\.\\COM256");
  EXPECT_EQ(ComPortName(12), "COM12");
}

// Each argument list and the one line that carries it; the line splits back into the list by
// the rules of the runtime (checked on Windows by the system's own splitting below).
struct QuotingCase {
  std::vector<std::string> Argv;
  std::string Line;
};

const std::vector<QuotingCase>& QuotingCases() {
  static const std::vector<QuotingCase> cases = {
      {{"C:\\bexprog\\bexprog.exe", "read", "--port", "COM5"},
       "C:\\bexprog\\bexprog.exe read --port COM5"},
      {{"C:\\Program Files\\bexprog\\bexprog.exe", "-o", "C:\\radio files\\A.EEP"},
       "\"C:\\Program Files\\bexprog\\bexprog.exe\" -o \"C:\\radio files\\A.EEP\""},
      {{"p", ""}, "p \"\""},
      {{"p", "say \"hi\""}, "p \"say \\\"hi\\\"\""},
      {{"p", "a\"b"}, "p \"a\\\"b\""},
      // Backslashes before a quote are doubled; elsewhere they stand as they are.
      {{"p", "dir\\"}, "p dir\\"},
      {{"p", "my dir\\"}, "p \"my dir\\\\\""},
      {{"p", "a\\\\\"b"}, "p \"a\\\\\\\\\\\"b\""},
      {{"p", "a\\b c"}, "p \"a\\b c\""},
      {{"p", "tab\there"}, "p \"tab\there\""},
      {{"p", "\\\\server\\share\\x y\\"}, "p \"\\\\server\\share\\x y\\\\\""},
  };
  return cases;
}

TEST(WindowsNames, CommandLineQuoting) {
  for (const QuotingCase& c : QuotingCases())
    EXPECT_EQ(WindowsCommandLine(c.Argv), c.Line) << testing::PrintToString(c.Argv);
}

#ifdef _WIN32
// The system's own splitting of a command line gives the arguments back, every one unchanged.
TEST(WindowsNames, CommandLineSplitsBackIntoTheArguments) {
  using Split = LPWSTR*(WINAPI*)(LPCWSTR, int*);
  HMODULE shell = ::LoadLibraryW(L"shell32.dll");
  ASSERT_NE(shell, nullptr);
  const auto split = reinterpret_cast<Split>(
      reinterpret_cast<void*>(::GetProcAddress(shell, "CommandLineToArgvW")));
  ASSERT_NE(split, nullptr);
  auto wide = [](const std::string& text) {
    std::wstring w;
    for (char c : text) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return w;
  };
  for (const QuotingCase& c : QuotingCases()) {
    // The program's path first: its own rule (no escapes) agrees for the paths above.
    int count = 0;
    LPWSTR* words = split(wide(WindowsCommandLine(c.Argv)).c_str(), &count);
    ASSERT_NE(words, nullptr);
    std::vector<std::wstring> got(words, words + count);
    ::LocalFree(words);
    std::vector<std::wstring> want;
    for (const std::string& a : c.Argv) want.push_back(wide(a));
    EXPECT_EQ(got, want) << testing::PrintToString(c.Argv);
  }
}
#endif
