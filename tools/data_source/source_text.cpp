/*
 * Stateless text and byte helpers that the source parsers and tools build on. A parser cuts a file
 * into lines, strips the comment, splits off the keyword and hands the remainder to the number
 * parsers, which take a whole word or refuse it. Failure comes back as false, and the caller adds
 * file and line through Located. The UTF-8 pair and the word pair each convert in both directions.
 */
#include "tools/data_source/source_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace bexdata {

std::string Located(const std::string& file, int line, const std::string& message) {
  return file + ":" + std::to_string(line) + ": " + message;
}

// Blank lines are kept, so index + 1 is the line number used in messages: "a\n\nb" gives "a", ""
// and "b". A line end that closes the text adds no empty line after it.
std::vector<std::string> SourceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string TrimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string FirstWord(const std::string& line, std::string& rest) {
  // Trimming first means a blank can't be found at position 0, so the word is empty only for a
  // blank line. Working on a copy also lets `line` and `rest` be the same string.
  std::string t = TrimBlanks(line);
  size_t end = t.find_first_of(" \t");
  if (end == std::string::npos) {
    rest.clear();
    return t;
  }
  rest = TrimBlanks(t.substr(end));
  return t.substr(0, end);
}

std::string WithoutComment(const std::string& line) {
  // A "#" inside a word stays: "a#b" is kept whole, while "a #b" becomes "a " with its blank.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

// Sign and prefix are taken off by hand and the base is fixed, so "010" is ten, "0x1F" is 31 and
// "-0x10" is -16.
bool ParseInteger(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  int base = 10;
  bool negative = false;
  std::string digits = text;
  if (digits[0] == '-' || digits[0] == '+') {
    negative = digits[0] == '-';
    digits = digits.substr(1);
  }
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  // strtol would itself skip blanks and take a second sign; insisting on digits alone refuses
  // "+-5" and a bare "0x".
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [base](char c) {
        return base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                          : std::isdigit(static_cast<unsigned char>(c)) != 0;
      }))
    return false;
  // strtol reports overflow only through errno, which it never clears. After an overflow `value`
  // has been changed although the result is false.
  errno = 0;
  value = std::strtol(digits.c_str(), &end, base);
  if (errno != 0 || *end != '\0') return false;
  if (negative) value = -value;
  return true;
}

bool ParseReal(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes no leading plus sign.
  if (*first == '+') ++first;
  auto result = std::from_chars(first, last, value);
  return result.ec == std::errc() && result.ptr == last;
}

std::string RealText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end pointer sets the length.
  return std::string(buffer, result.ptr);
}

// The lead byte gives the sequence length and its top bits, then each continuation byte adds six:
// E2 90 80 gives 2, 0x90, then 0x2400. On failure `out` holds the points read so far.
bool CodePoints(const std::string& s, std::vector<char32_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      return false;
    }
    // i + extra is the sequence's last byte, so a sequence cut off by the end of the text is
    // refused before it is read.
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
  });
}

// Overwrites in place, so `bytes` must already reach offset + 1. 0x1F41 is stored as 41 1F.
void PutWord(std::string& bytes, size_t offset, uint16_t w) {
  bytes[offset] = static_cast<char>(w & 0xFF);
  bytes[offset + 1] = static_cast<char>(w >> 8);
}

uint16_t GetWord(const std::string& bytes, size_t offset) {
  // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into the other
  // half of the word.
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

}  // namespace bexdata
