/*
 * Turns COM port names into numbers and back, and joins an argument list into one command line.
 * Parsing reports a bad name as 0, while the two builders put any number they are given into the
 * text unchecked, so the range must be settled before they are called.
 */
#include "platform/windows_names.h"

#include <cctype>

int ComPortNumber(const std::string& name) {
  std::string text = name;
  if (text.rfind("\\\\.\\", 0) == 0) text.erase(0, 4);
  if (!text.empty() && text.back() == ':') text.pop_back();
  // Three letters and one to three digits remain; the limit also keeps number at 999 or less, so
  // it cannot overflow before the range check.
  if (text.size() < 4 || text.size() > 6) return 0;
  for (size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != "COM"[i]) return 0;
  if (text[3] == '0') return 0;  // "COM07" is no port name
  int number = 0;
  for (size_t i = 3; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    number = number * 10 + (text[i] - '0');
  }
  return number >= 1 && number <= HighestComPort ? number : 0;
}

std::string ComPortDevicePath(int number) {
  return "\\\\.\\" + ComPortName(number);
}

std::string ComPortName(int number) {
  return "COM" + std::to_string(number);
}

namespace {

std::string QuotedWord(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
  std::string quoted = "\"";
  // Backslashes are held back as a count until the next character shows whether they must double:
  // a\"b, with one before the quote, becomes "a\\\"b".
  size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand as
    // they are.
    if (c == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows: backslashes before it are doubled too.
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

std::string WindowsCommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) line += ' ';
    line += QuotedWord(argv[i]);
  }
  return line;
}
