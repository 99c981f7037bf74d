#include "platform/windows_names.h"

#include <cctype>

int ComPortNumber(const std::string& name) {
  std::string text = name;
  if (text.rfind("\\\\.\\", 0) == 0) text.erase(0, 4);
  if (!text.empty() && text.back() == ':') text.pop_back();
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
