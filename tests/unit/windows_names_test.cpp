// The Windows names of serial ports as text, and on Windows the command line of a started child
// as the system itself splits it.
#include "platform/windows_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/win_command_line.h"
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

#ifdef _WIN32
// The system's own splitting of a child's command line gives its arguments back, every one
// unchanged: blanks, quotes, backslashes before quotes and at the end, empty words.
TEST(WindowsNames, ChildCommandLineSplitsBackIntoTheArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"C:\\bexprog\\bexprog.exe", "read", "--port", "COM5", "--progress-fd", "3"},
      {"C:\\Program Files\\bexprog\\bexprog.exe", "-o", "C:\\radio files\\A.EEP"},
      {"p", ""},
      {"p", "say \"hi\""},
      {"p", "a\"b"},
      {"p", "dir\\"},
      {"p", "my dir\\"},
      {"p", "a\\\\\"b"},
      {"p", "a\\b c"},
      {"p", "tab\there"},
      {"p", "\\\\server\\share\\x y\\"},
  };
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
  for (const std::vector<std::string>& argv : cases) {
    int count = 0;
    LPWSTR* words = split(wide(CommandLineOf(argv)).c_str(), &count);
    ASSERT_NE(words, nullptr);
    std::vector<std::wstring> got(words, words + count);
    ::LocalFree(words);
    std::vector<std::wstring> want;
    for (const std::string& a : argv) want.push_back(wide(a));
    EXPECT_EQ(got, want) << testing::PrintToString(argv);
  }
}
#endif
