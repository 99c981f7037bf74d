// The readable sources of the screen library and the form files, and their binary forms:
// parsing, compiling, reading back and printing as source again. Shared by qslc, frmc, qsldump
// and the toolchain tests. Every failure is reported as "file:line: message".
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/form_editor.h"

namespace bexdata {

// ---------------------------------------------------------------------------------------------
// Small text helpers.

inline std::string Located(const std::string& file, int line, const std::string& message) {
  return file + ":" + std::to_string(line) + ": " + message;
}

inline std::vector<std::string> SourceLines(const std::string& text) {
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

inline std::string TrimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Splits off the first blank-separated word; `rest` gets what follows, blanks skipped.
inline std::string FirstWord(const std::string& line, std::string& rest) {
  std::string t = TrimBlanks(line);
  size_t end = t.find_first_of(" \t");
  if (end == std::string::npos) {
    rest.clear();
    return t;
  }
  rest = TrimBlanks(t.substr(end));
  return t.substr(0, end);
}

// A keyword line without its comment: "#" at the start or after a blank begins one.
inline std::string WithoutComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

// Whole-text integer in decimal or 0x hex; false on anything else.
inline bool ParseInteger(const std::string& text, long& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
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
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [base](char c) {
        return base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                          : std::isdigit(static_cast<unsigned char>(c)) != 0;
      }))
    return false;
  (void)begin;
  errno = 0;
  value = std::strtol(digits.c_str(), &end, base);
  if (errno != 0 || *end != '\0') return false;
  if (negative) value = -value;
  return true;
}

inline bool ParseReal(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;
  auto result = std::from_chars(first, last, value);
  return result.ec == std::errc() && result.ptr == last;
}

// Shortest text that reads back as the same double.
inline std::string RealText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Splits UTF-8 into code points; false on a malformed sequence.
inline bool CodePoints(const std::string& s, std::vector<char32_t>& out) {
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

inline std::string Utf8Of(char32_t cp) {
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

// The picture of character code 0 in screen art: U+2400 (symbol for null), since the code
// itself is no printable character.
constexpr char32_t NullPicture = 0x2400;

// One character of screen art as its CP437 code, or -1. Control characters are refused so that
// a stray tab cannot shift a row.
inline int ArtCode(char32_t cp) {
  if (cp == NullPicture) return 0;
  if (cp < 0x20 || cp == 0x7F) return -1;
  return UnicodeToCp437(cp);
}

inline std::string ArtText(uint8_t code) {
  if (code == 0) return Utf8Of(NullPicture);
  return Utf8Of(Cp437ToUnicode(code));
}

// ---------------------------------------------------------------------------------------------
// Screens.

struct Screen {
  std::string Name;  // upper case, 1 to 8 characters
  int DesignRows = 25;
  int Top = 1, Left = 1, Bottom = 1, Right = 1;
  std::vector<uint16_t> Cells;  // row by row: low byte character, high byte attribute
  std::string File;             // where it came from, for messages
  int Line = 0;
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
};

inline bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
  });
}

// Reads the rows of an "art" or "colours" block: each row between two "|" bars, exactly
// `width` characters. Comment lines may stand between rows.
inline bool ReadBlockRows(const std::string& file, const std::vector<std::string>& lines,
                          size_t& index, int height, int width, const char* what,
                          std::vector<std::vector<char32_t>>& rows, std::vector<int>& rowLines,
                          std::string& error) {
  rows.clear();
  rowLines.clear();
  while (static_cast<int>(rows.size()) < height) {
    if (index >= lines.size()) {
      error = Located(file, static_cast<int>(lines.size()),
                      std::string(what) + " has " + std::to_string(rows.size()) +
                          " rows, the area needs " + std::to_string(height));
      return false;
    }
    const std::string raw = lines[index];
    const int lineNo = static_cast<int>(index) + 1;
    std::string line = raw;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t lead = line.find_first_not_of(" \t");
    if (lead == std::string::npos || line[lead] == '#') {
      ++index;
      continue;
    }
    if (line[lead] != '|') {
      error = Located(file, lineNo,
                      std::string(what) + " has " + std::to_string(rows.size()) +
                          " rows, the area needs " + std::to_string(height) +
                          " (a row starts with \"|\")");
      return false;
    }
    std::vector<char32_t> cps;
    if (!CodePoints(line.substr(lead), cps)) {
      error = Located(file, lineNo, "malformed UTF-8");
      return false;
    }
    if (cps.size() < 2 || cps.back() != U'|') {
      error = Located(file, lineNo, "row does not end with \"|\"");
      return false;
    }
    std::vector<char32_t> row(cps.begin() + 1, cps.end() - 1);
    if (static_cast<int>(row.size()) != width) {
      error = Located(file, lineNo,
                      "row is " + std::to_string(row.size()) + " characters wide, the area is " +
                          std::to_string(width));
      return false;
    }
    rows.push_back(row);
    rowLines.push_back(lineNo);
    ++index;
  }
  return true;
}

// Parses a screen source file, which may hold several screens.
inline bool ParseScreens(const std::string& file, const std::string& text,
                         std::vector<Screen>& screens, std::string& error) {
  const std::vector<std::string> lines = SourceLines(text);
  size_t index = 0;
  bool open = false;
  Screen screen;
  bool haveArea = false;
  std::map<char, uint8_t> legend;
  std::vector<std::vector<char32_t>> art, colours;
  std::vector<int> artLines, coloursLines;

  auto finish = [&](int lineNo) -> bool {
    if (!open) return true;
    if (!haveArea) {
      error = Located(file, screen.Line, "screen " + screen.Name + " has no \"area\" line");
      return false;
    }
    if (art.empty()) {
      error = Located(file, screen.Line, "screen " + screen.Name + " has no \"art\" block");
      return false;
    }
    if (colours.empty()) {
      error = Located(file, screen.Line, "screen " + screen.Name + " has no \"colours\" block");
      return false;
    }
    if (screen.Bottom > screen.DesignRows) {
      error = Located(file, screen.Line,
                      "bottom row " + std::to_string(screen.Bottom) + " is below the " +
                          std::to_string(screen.DesignRows) + " design rows");
      return false;
    }
    screen.Cells.clear();
    for (int r = 0; r < screen.Height(); ++r) {
      for (int c = 0; c < screen.Width(); ++c) {
        const int code = ArtCode(art[r][c]);
        if (code < 0) {
          error = Located(
              file, artLines[r],
              "character at column " + std::to_string(c + 1) + " has no code page 437 form");
          return false;
        }
        const char32_t letter = colours[r][c];
        auto found = letter < 0x80 ? legend.find(static_cast<char>(letter)) : legend.end();
        if (found == legend.end()) {
          error = Located(file, coloursLines[r],
                          "unknown colour letter \"" + Utf8Of(letter) + "\" at column " +
                              std::to_string(c + 1));
          return false;
        }
        screen.Cells.push_back(static_cast<uint16_t>(code | (found->second << 8)));
      }
    }
    (void)lineNo;
    screens.push_back(screen);
    open = false;
    return true;
  };

  while (index < lines.size()) {
    const int lineNo = static_cast<int>(index) + 1;
    std::string rest;
    const std::string word = FirstWord(WithoutComment(lines[index]), rest);
    ++index;
    if (word.empty()) continue;
    if (word == "screen") {
      if (!finish(lineNo)) return false;
      const std::string name = Upper(rest);
      if (!ValidName(name)) {
        error = Located(file, lineNo, "screen name must be 1 to 8 letters, digits, _ or -");
        return false;
      }
      screen = Screen{};
      screen.Name = name;
      screen.File = file;
      screen.Line = lineNo;
      haveArea = false;
      legend.clear();
      art.clear();
      colours.clear();
      open = true;
      continue;
    }
    if (word == "end") {
      if (!open) {
        error = Located(file, lineNo, "\"end\" outside a screen");
        return false;
      }
      if (!finish(lineNo)) return false;
      continue;
    }
    if (!open) {
      error = Located(file, lineNo, "\"" + word + "\" before the first \"screen\" line");
      return false;
    }
    if (word == "rows") {
      long rows = 0;
      if (!ParseInteger(rest, rows) || (rows != 25 && rows != 43 && rows != 50)) {
        error = Located(file, lineNo, "design rows must be 25, 43 or 50");
        return false;
      }
      screen.DesignRows = static_cast<int>(rows);
    } else if (word == "area") {
      if (haveArea) {
        error = Located(file, lineNo, "a screen has one \"area\" line");
        return false;
      }
      std::istringstream in(rest);
      std::string t[4], extra;
      long v[4] = {0, 0, 0, 0};
      in >> t[0] >> t[1] >> t[2] >> t[3];
      bool ok = !(in >> extra);
      for (int k = 0; k < 4 && ok; ++k) ok = ParseInteger(t[k], v[k]);
      if (!ok) {
        error = Located(file, lineNo, "area needs four numbers: top left bottom right");
        return false;
      }
      if (v[0] < 1 || v[1] < 1 || v[2] < v[0] || v[3] < v[1] || v[3] > 80 || v[2] > 50) {
        error = Located(file, lineNo, "area lies outside the 80 x 50 screen or is empty");
        return false;
      }
      screen.Top = static_cast<int>(v[0]);
      screen.Left = static_cast<int>(v[1]);
      screen.Bottom = static_cast<int>(v[2]);
      screen.Right = static_cast<int>(v[3]);
      haveArea = true;
    } else if (word == "colour" || word == "color") {
      std::string valueText;
      const std::string letter = FirstWord(rest, valueText);
      long value = 0;
      if (letter.size() != 1 || letter[0] == '|' || letter[0] == '#') {
        error = Located(file, lineNo, "a colour letter is one character other than | and #");
        return false;
      }
      if (!ParseInteger(valueText, value) || value < 0 || value > 255) {
        error = Located(file, lineNo, "bad attribute \"" + valueText + "\" (0 to 255, e.g. 0x1F)");
        return false;
      }
      if (legend.count(letter[0])) {
        error = Located(file, lineNo, "colour letter \"" + letter + "\" defined twice");
        return false;
      }
      legend[letter[0]] = static_cast<uint8_t>(value);
    } else if (word == "art" || word == "colours" || word == "colors") {
      if (!haveArea) {
        error = Located(file, lineNo, "\"" + word + "\" before the \"area\" line");
        return false;
      }
      const bool isArt = word == "art";
      if (!ReadBlockRows(file, lines, index, screen.Height(), screen.Width(),
                         isArt ? "art" : "colours", isArt ? art : colours,
                         isArt ? artLines : coloursLines, error))
        return false;
    } else {
      error = Located(file, lineNo, "unknown keyword \"" + word + "\"");
      return false;
    }
  }
  return finish(static_cast<int>(lines.size()));
}

// Run-length coding of a screen's cells: a run of three or more equal cells, and every cell of
// character 7 (which would otherwise read as a marker), becomes a marker word (low byte 7, high
// byte count - 1) followed by the cell.
inline std::vector<uint16_t> EncodeCells(const std::vector<uint16_t>& cells) {
  std::vector<uint16_t> out;
  size_t i = 0;
  while (i < cells.size()) {
    size_t k = 1;
    while (i + k < cells.size() && cells[i + k] == cells[i] && k < 256) ++k;
    if (k >= 3 || (cells[i] & 0xFF) == 7) {
      out.push_back(static_cast<uint16_t>(7 | ((k - 1) << 8)));
      out.push_back(cells[i]);
    } else {
      for (size_t n = 0; n < k; ++n) out.push_back(cells[i]);
    }
    i += k;
  }
  return out;
}

inline void PutWord(std::string& bytes, size_t offset, uint16_t w) {
  bytes[offset] = static_cast<char>(w & 0xFF);
  bytes[offset + 1] = static_cast<char>(w >> 8);
}

inline uint16_t GetWord(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

// The library file: a 7-byte memory-image header, the image words, one trailing byte.
inline bool BuildLibrary(const std::vector<Screen>& screens, std::string& bytes,
                         std::string& error) {
  for (size_t i = 0; i < screens.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (screens[j].Name == screens[i].Name) {
        error = Located(screens[i].File, screens[i].Line,
                        "screen " + screens[i].Name + " is already defined at " + screens[j].File +
                            ":" + std::to_string(screens[j].Line));
        return false;
      }
  const size_t n = screens.size();
  std::vector<uint16_t> image(7 * (n + 1), 0);
  image[0] = static_cast<uint16_t>(n);
  image[1] = 26;
  for (size_t i = 0; i < n; ++i) {
    const Screen& s = screens[i];
    const std::vector<uint16_t> coded = EncodeCells(s.Cells);
    const size_t start = image.size();
    const size_t length = 2 + coded.size();
    if (start + length > 0xFFFF) {
      error = Located(s.File, s.Line, "the library grows past 65535 words at screen " + s.Name);
      return false;
    }
    image.push_back(static_cast<uint16_t>(s.Top | (s.Left << 8)));
    image.push_back(static_cast<uint16_t>(s.Bottom | (s.Right << 8)));
    image.insert(image.end(), coded.begin(), coded.end());
    const size_t e = 7 * (i + 1);
    image[e] = static_cast<uint16_t>(start);
    image[e + 1] = static_cast<uint16_t>(length);
    image[e + 2] = static_cast<uint16_t>(s.DesignRows << 8);
    char name[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(name, s.Name.data(), std::min<size_t>(8, s.Name.size()));
    for (int k = 0; k < 4; ++k)
      image[e + 3 + k] = static_cast<uint16_t>(static_cast<uint8_t>(name[2 * k]) |
                                               (static_cast<uint8_t>(name[2 * k + 1]) << 8));
  }
  const size_t imageBytes = 2 * image.size();
  bytes.assign(7 + imageBytes + 1, '\0');
  bytes[0] = static_cast<char>(0xFD);
  PutWord(bytes, 5, static_cast<uint16_t>(imageBytes & 0xFFFF));
  for (size_t w = 0; w < image.size(); ++w) PutWord(bytes, 7 + 2 * w, image[w]);
  bytes[7 + imageBytes] = 0x1A;
  return true;
}

// Reads a library file back into screens, checking every offset.
inline bool ReadLibrary(const std::string& file, const std::string& bytes,
                        std::vector<Screen>& screens, std::string& error) {
  screens.clear();
  if (bytes.size() < 8 + 4) {
    error = file + ": too short for a screen library";
    return false;
  }
  const size_t w = (bytes.size() - 8) / 2;
  auto word = [&](size_t index) { return GetWord(bytes, 7 + 2 * index); };
  if (word(1) != 26) {
    error = file + ": word 1 is " + std::to_string(word(1)) + ", not 26";
    return false;
  }
  const size_t n = word(0);
  if (7 * (n + 1) > w) {
    error = file + ": directory of " + std::to_string(n) + " screens runs past the end";
    return false;
  }
  for (size_t i = 1; i <= n; ++i) {
    Screen s;
    s.File = file;
    s.Line = static_cast<int>(i);
    const size_t start = word(7 * i), length = word(7 * i + 1);
    s.DesignRows = word(7 * i + 2) >> 8;
    for (int k = 0; k < 8; ++k) {
      const uint16_t pair = word(7 * i + 3 + k / 2);
      const char c = static_cast<char>(k % 2 == 0 ? pair & 0xFF : pair >> 8);
      if (c == 0) break;
      s.Name += c;
    }
    const std::string where = file + ": screen " + std::to_string(i) + " (" + s.Name + ")";
    if (length < 2 || start + length > w) {
      error = where + ": block lies outside the file";
      return false;
    }
    s.Top = word(start) & 0xFF;
    s.Left = word(start) >> 8;
    s.Bottom = word(start + 1) & 0xFF;
    s.Right = word(start + 1) >> 8;
    if (s.Top < 1 || s.Left < 1 || s.Bottom < s.Top || s.Right < s.Left) {
      error = where + ": bad rectangle";
      return false;
    }
    const size_t cells = static_cast<size_t>(s.Width()) * s.Height();
    size_t p = start + 2;
    const size_t end = start + length;
    while (s.Cells.size() < cells) {
      if (p >= end) {
        error = where + ": cells end early";
        return false;
      }
      const uint16_t v = word(p++);
      size_t count = 1;
      uint16_t cell = v;
      if ((v & 0xFF) == 7) {
        if (p >= end) {
          error = where + ": run marker without its cell";
          return false;
        }
        count = (v >> 8) + 1;
        cell = word(p++);
      }
      if (s.Cells.size() + count > cells) {
        error = where + ": a run goes past the last cell";
        return false;
      }
      s.Cells.insert(s.Cells.end(), count, cell);
    }
    screens.push_back(s);
  }
  return true;
}

// A screen as source text; the colour letters are given in order of first use.
inline bool ScreenToSource(const Screen& s, std::string& out, std::string& error) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
      "!$%&*+,-./:;<=>?@[]^_{}~()'\"`\\";
  std::map<uint8_t, char> letterOf;
  std::vector<uint8_t> order;
  for (uint16_t cell : s.Cells) {
    const auto attr = static_cast<uint8_t>(cell >> 8);
    if (letterOf.count(attr)) continue;
    if (order.size() + 1 >= sizeof kLetters) {
      error = s.File + ": screen " + s.Name + " uses more attributes than there are letters";
      return false;
    }
    letterOf[attr] = kLetters[order.size()];
    order.push_back(attr);
  }
  std::ostringstream o;
  o << "screen " << s.Name << "\n";
  o << "rows " << s.DesignRows << "\n";
  o << "area " << s.Top << " " << s.Left << " " << s.Bottom << " " << s.Right << "\n";
  for (uint8_t attr : order) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", attr);
    o << "colour " << letterOf[attr] << " " << hex << "\n";
  }
  o << "art\n";
  for (int r = 0; r < s.Height(); ++r) {
    o << "|";
    for (int c = 0; c < s.Width(); ++c) o << ArtText(s.Cells[r * s.Width() + c] & 0xFF);
    o << "|\n";
  }
  o << "colours\n";
  for (int r = 0; r < s.Height(); ++r) {
    o << "|";
    for (int c = 0; c < s.Width(); ++c) o << letterOf[s.Cells[r * s.Width() + c] >> 8];
    o << "|\n";
  }
  o << "end\n";
  out = o.str();
  return true;
}

// A whole library as source: the directory in comment lines, then every screen. Returns ""
// with `error` set when a screen cannot be written.
inline std::string LibraryToSource(const std::vector<Screen>& screens, const std::string& bytes,
                                   std::string& error) {
  std::ostringstream o;
  o << "# " << screens.size() << " screens\n";
  for (size_t i = 0; i < screens.size(); ++i) {
    const size_t e = 7 + 2 * 7 * (i + 1);
    char line[96];
    std::snprintf(line, sizeof line, "# %2zu %-8s block at word %u, %u words, %d rows\n", i + 1,
                  screens[i].Name.c_str(), GetWord(bytes, e), GetWord(bytes, e + 2),
                  screens[i].DesignRows);
    o << line;
  }
  for (const Screen& s : screens) {
    std::string text;
    if (!ScreenToSource(s, text, error)) return "";
    o << "\n" << text;
  }
  return o.str();
}

// ---------------------------------------------------------------------------------------------
// Forms.

// Longest text line a form section may hold: the program reads lines into 194 characters.
constexpr size_t FormTextLimit = 194;

struct FormRecord {
  FieldDef Def;
  bool Header = false;  // a header record starting a chained page
  std::string Help;     // CP437
  std::string Formula;  // CP437
  int Line = 0;
};

struct Form {
  std::string Name;
  std::vector<FormRecord> Records;  // records 1..N of the file (index 0 is record 1)
  std::string File;
  int Line = 0;
};

// Storage size in the data record of the types that store a binary number.
inline int StoredSize(int type) {
  switch (type) {
    case 3:
    case 6:
    case 19:
      return 2;
    case 4:
    case 18:
      return 4;
    case 5:
    case 10:
      return 8;
    case 7:
      return 10;
    case 8:
    case 9:
      return 9;
    default:
      return 0;
  }
}

inline bool KnownType(long type) {
  static constexpr int kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 16, 17, 18, 19, 22, 23};
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Text with the escapes \r (carriage return), \\, \" and \xHH (a code page byte as it is),
// from UTF-8 source into CP437.
inline bool DecodeText(const std::string& text, std::string& cp437, std::string& problem) {
  cp437.clear();
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\\') {
      if (i + 1 >= text.size()) {
        problem = "text ends in a lone backslash";
        return false;
      }
      const char e = text[i + 1];
      if (e == 'r') {
        cp437 += '\r';
        i += 2;
      } else if (e == '\\' || e == '"') {
        cp437 += e;
        i += 2;
      } else if (e == 'x' && i + 3 < text.size() &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
        cp437 += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
        i += 4;
      } else {
        problem = std::string("unknown escape \\") + e;
        return false;
      }
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] != '\\') ++j;
    std::vector<char32_t> cps;
    if (!CodePoints(text.substr(i, j - i), cps)) {
      problem = "malformed UTF-8";
      return false;
    }
    for (char32_t cp : cps) {
      const int code = cp < 0x20 ? -1 : UnicodeToCp437(cp);
      if (code < 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
        problem = std::string("character ") + hex + " has no code page 437 form";
        return false;
      }
      cp437 += static_cast<char>(code);
    }
    i = j;
  }
  for (char c : cp437)
    if (c == '\n' || c == 26) {
      problem = "line feed and end-of-file bytes cannot stand in a form text";
      return false;
    }
  return true;
}

// CP437 text back into source form; blanks at either end and control bytes are escaped.
inline std::string EncodeText(const std::string& cp437, bool quoteBlanks) {
  std::string out;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const auto c = static_cast<uint8_t>(cp437[i]);
    const bool edge = i == 0 || i + 1 == cp437.size();
    if (c == 13) {
      out += "\\r";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '"' && quoteBlanks) {
      out += "\\\"";
    } else if (c < 0x20 || c == 0x7F || (c == ' ' && edge && !quoteBlanks)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += Utf8Of(Cp437ToUnicode(c));
    }
  }
  return out;
}

// Splits a field line into words; a word in double quotes may hold blanks and escapes.
inline bool SplitWords(const std::string& line, std::vector<std::string>& words,
                       std::vector<bool>& quoted, std::string& problem) {
  words.clear();
  quoted.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          w += line[i];
          w += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          w += line[i++];
        }
      }
      if (!closed) {
        problem = "unclosed quote";
        return false;
      }
      quoted.push_back(true);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
      quoted.push_back(false);
    }
    words.push_back(w);
  }
  return true;
}

inline bool FitChars(const std::string& word, bool quotedWord, size_t size, char pad, char* out,
                     std::string& problem) {
  if (word == "-" && !quotedWord) {
    std::memset(out, 0, size);
    return true;
  }
  std::memset(out, pad, size);
  std::string cp437;
  if (!DecodeText(word, cp437, problem)) return false;
  if (cp437.size() > size) {
    problem = "\"" + word + "\" is longer than " + std::to_string(size) + " characters";
    return false;
  }
  std::memcpy(out, cp437.data(), cp437.size());
  return true;
}

// The column heads of a field line, in order.
constexpr const char* FieldColumns =
    "no row first last len type dec prot min max pair sub currency";

// Parses one form source file. The screen areas, when given, bound the fields.
inline bool ParseForm(const std::string& file, const std::string& text, Form& form,
                      std::string& error, const std::vector<Screen>* screens = nullptr) {
  form = Form{};
  form.File = file;
  const std::vector<std::string> lines = SourceLines(text);
  FormRecord* last = nullptr;
  bool helpContinues = false;
  for (size_t index = 0; index < lines.size(); ++index) {
    const int lineNo = static_cast<int>(index) + 1;
    std::string rest;
    const std::string word = FirstWord(lines[index], rest);
    if (word.empty() || word[0] == '#') continue;
    if (word != "help") helpContinues = false;
    if (form.Name.empty() && word != "form") {
      error = Located(file, lineNo, "a form source starts with \"form NAME\"");
      return false;
    }
    if (word == "form") {
      if (!form.Name.empty()) {
        error = Located(file, lineNo, "one form to a file (chain pages with \"page\")");
        return false;
      }
      const std::string name = Upper(rest);
      if (!ValidName(name)) {
        error = Located(file, lineNo, "form name must be 1 to 8 letters, digits, _ or -");
        return false;
      }
      form.Name = name;
      form.Line = lineNo;
    } else if (word == "page") {
      if (!rest.empty()) {
        error = Located(file, lineNo, "\"page\" takes nothing after it");
        return false;
      }
      FormRecord r;
      r.Header = true;
      r.Line = lineNo;
      form.Records.push_back(r);
      last = nullptr;
    } else if (word == "field") {
      std::vector<std::string> w;
      std::vector<bool> q;
      std::string problem;
      if (!SplitWords(rest, w, q, problem)) {
        error = Located(file, lineNo, problem);
        return false;
      }
      if (w.size() != 13) {
        error = Located(file, lineNo,
                        "a field line has 13 columns (" + std::string(FieldColumns) + "), not " +
                            std::to_string(w.size()));
        return false;
      }
      static const char* kNames[] = {"number",  "row",     "first column", "last column",
                                     "length",  "type",    "decimals",     "protected word",
                                     "minimum", "maximum", "choice pair",  "subtype / last row",
                                     "currency"};
      long v[13] = {};
      for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 11}) {
        if (!ParseInteger(w[k], v[k]) || v[k] < -32768 || v[k] > 32767) {
          error = Located(file, lineNo,
                          std::string("bad number \"") + w[k] + "\" for the " + kNames[k]);
          return false;
        }
      }
      double minimum = 0, maximum = 0;
      if (!ParseReal(w[8], minimum)) {
        error = Located(file, lineNo, "bad number \"" + w[8] + "\" for the minimum");
        return false;
      }
      if (!ParseReal(w[9], maximum)) {
        error = Located(file, lineNo, "bad number \"" + w[9] + "\" for the maximum");
        return false;
      }
      const long expected = static_cast<long>(form.Records.size()) + 1;
      if (v[0] != expected) {
        error = Located(file, lineNo,
                        "field number " + w[0] + " out of order: " + std::to_string(expected) +
                            " expected (page lines take a number too)");
        return false;
      }
      const long row = v[1], first = v[2], lastCol = v[3], length = v[4], type = v[5];
      if (!KnownType(type)) {
        error = Located(file, lineNo, "unknown field type " + w[5]);
        return false;
      }
      const long effective = type == 11 ? v[11] : type;
      if (type == 11 && (!KnownType(effective) || effective == 11)) {
        error = Located(file, lineNo, "type 11 needs a field type in its subtype column");
        return false;
      }
      if (row < 1 || row > 50 || first < 1 || lastCol > 80 || lastCol < first) {
        error = Located(file, lineNo, "field lies outside the screen");
        return false;
      }
      const long lastRow = effective == 17 ? v[11] : row;
      if (effective == 17 && (lastRow < row || lastRow > 50)) {
        error = Located(file, lineNo, "a text box's last row must be at or below its row");
        return false;
      }
      if (screens != nullptr) {
        const Screen* screen = nullptr;
        for (const Screen& s : *screens)
          if (s.Name == form.Name) screen = &s;
        if (screen != nullptr && (row < screen->Top || lastRow > screen->Bottom ||
                                  first < screen->Left || lastCol > screen->Right)) {
          error = Located(file, lineNo,
                          "field lies outside the screen " + screen->Name + " (rows " +
                              std::to_string(screen->Top) + "-" + std::to_string(screen->Bottom) +
                              ", columns " + std::to_string(screen->Left) + "-" +
                              std::to_string(screen->Right) + ")");
          return false;
        }
      }
      if (length < 0 || (length == 0 && effective != 17)) {
        error = Located(file, lineNo, "a field's length must be at least 1");
        return false;
      }
      if (StoredSize(static_cast<int>(effective)) != 0 &&
          length != StoredSize(static_cast<int>(effective))) {
        error = Located(file, lineNo,
                        "type " + std::to_string(effective) + " stores " +
                            std::to_string(StoredSize(static_cast<int>(effective))) +
                            " bytes: its length must be that");
        return false;
      }
      if (minimum > maximum) {
        error = Located(file, lineNo, "minimum is above maximum");
        return false;
      }
      FormRecord r;
      r.Line = lineNo;
      r.Def.Row = static_cast<int16_t>(row);
      r.Def.FirstColumn = static_cast<int16_t>(first);
      r.Def.LastColumn = static_cast<int16_t>(lastCol);
      r.Def.Length = static_cast<int16_t>(length);
      r.Def.Type = static_cast<int16_t>(type);
      r.Def.Decimals = static_cast<int16_t>(v[6]);
      r.Def.Protected = static_cast<int16_t>(v[7]);
      r.Def.LastRowOrSubtype = static_cast<int16_t>(v[11]);
      r.Def.Minimum = minimum;
      r.Def.Maximum = maximum;
      if (!FitChars(w[10], q[10], 8, '\0', r.Def.ChoicePair.data(), problem) ||
          !FitChars(w[12], q[12], 8, ' ', r.Def.Currency.data(), problem)) {
        error = Located(file, lineNo, problem);
        return false;
      }
      if (effective == 14 && (r.Def.ChoicePair[0] == 0 || r.Def.ChoicePair[2] == 0)) {
        error = Located(file, lineNo, "a toggle needs its choice pair, e.g. Y/N");
        return false;
      }
      // Fields of one page must not share a cell.
      for (auto it = form.Records.rbegin(); it != form.Records.rend() && !it->Header; ++it) {
        const FieldDef& o = it->Def;
        const int oLast =
            o.Type == 17 || (o.Type == 11 && o.LastRowOrSubtype == 17) ? o.LastRowOrSubtype : o.Row;
        const bool rows = row <= oLast && o.Row <= lastRow;
        const bool cols = first <= o.LastColumn && o.FirstColumn <= lastCol;
        if (rows && cols) {
          error =
              Located(file, lineNo,
                      "field " + w[0] + " overlaps the field at line " + std::to_string(it->Line));
          return false;
        }
      }
      form.Records.push_back(r);
      last = &form.Records.back();
    } else if (word == "help" || word == "formula") {
      if (last == nullptr) {
        error = Located(file, lineNo, "\"" + word + "\" must follow its field line");
        return false;
      }
      std::string cp437, problem;
      if (!DecodeText(rest, cp437, problem)) {
        error = Located(file, lineNo, problem);
        return false;
      }
      std::string& target = word == "help" ? last->Help : last->Formula;
      if (word == "help") {
        if (helpContinues) target += '\r';
        target += cp437;
        helpContinues = true;
      } else {
        if (!target.empty()) {
          error = Located(file, lineNo, "a field has one formula line");
          return false;
        }
        target = cp437;
      }
      if (target.size() > FormTextLimit) {
        error =
            Located(file, lineNo,
                    word + " text is " + std::to_string(target.size()) +
                        " characters; the program reads at most " + std::to_string(FormTextLimit));
        return false;
      }
    } else {
      error = Located(file, lineNo, "unknown keyword \"" + word + "\"");
      return false;
    }
  }
  if (form.Name.empty()) {
    error = Located(file, 1, "a form source starts with \"form NAME\"");
    return false;
  }
  if (form.Records.empty()) {
    error = Located(file, form.Line, "form " + form.Name + " has no fields");
    return false;
  }
  for (size_t k = 0; k < form.Records.size(); ++k) {
    const bool headerHere = form.Records[k].Header;
    const bool endsPage = k + 1 == form.Records.size() || form.Records[k + 1].Header;
    if (headerHere && endsPage) {
      error = Located(file, form.Records[k].Line, "a page needs at least one field");
      return false;
    }
  }
  return true;
}

// The form file: N + 1 records, the "H" help section, and an "F" formula section when any
// field has a formula; every text line ends in CR LF.
inline std::string BuildForm(const Form& form) {
  const size_t n = form.Records.size();
  std::vector<FieldDef> defs(n + 1);
  defs[0].Position = static_cast<int16_t>(n);
  int position = 1;
  for (size_t k = 0; k < n; ++k) {
    const FormRecord& r = form.Records[k];
    FieldDef d = r.Def;
    if (r.Header) {
      d = FieldDef{};
      int count = 0;
      for (size_t j = k + 1; j < n && !form.Records[j].Header; ++j) ++count;
      d.Position = static_cast<int16_t>(count);
    } else {
      d.Position = static_cast<int16_t>(position);
    }
    position += d.Length;
    defs[k + 1] = d;
  }
  defs[0].Row = static_cast<int16_t>(position - 1);
  std::string bytes;
  unsigned char record[FieldDefSize];
  for (const FieldDef& d : defs) {
    EncodeFieldDef(d, record);
    bytes.append(reinterpret_cast<const char*>(record), FieldDefSize);
  }
  bytes += 'H';
  for (const FormRecord& r : form.Records) bytes += r.Help + "\r\n";
  const bool formulas = std::any_of(form.Records.begin(), form.Records.end(),
                                    [](const FormRecord& r) { return !r.Formula.empty(); });
  if (formulas) {
    bytes += 'F';
    for (const FormRecord& r : form.Records) bytes += r.Formula + "\r\n";
  }
  return bytes;
}

// One CR LF (or LF) ended line of a form section from `pos`.
inline std::string FormSectionLine(const std::string& bytes, size_t& pos) {
  std::string line;
  while (pos < bytes.size() && bytes[pos] != '\n') {
    if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') break;
    line += bytes[pos++];
  }
  if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
  if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  return line;
}

// Reads a form file back; `name` is the form's name (the file's name without ".Frm").
inline bool ReadForm(const std::string& file, const std::string& name, const std::string& bytes,
                     Form& form, std::string& error) {
  form = Form{};
  form.File = file;
  form.Name = Upper(name);
  if (bytes.size() < FieldDefSize) {
    error = file + ": too short for a form";
    return false;
  }
  const int n = static_cast<int16_t>(GetWord(bytes, 0));
  if (n < 0 || bytes.size() < (static_cast<size_t>(n) + 1) * FieldDefSize) {
    error = file + ": " + std::to_string(n) + " records do not fit in the file";
    return false;
  }
  for (int k = 1; k <= n; ++k) {
    FormRecord r;
    r.Def = DecodeFieldDef(reinterpret_cast<const unsigned char*>(bytes.data()) + k * FieldDefSize);
    r.Header = r.Def.Type == 0;
    r.Line = k;
    form.Records.push_back(r);
  }
  size_t pos = (static_cast<size_t>(n) + 1) * FieldDefSize;
  while (pos < bytes.size()) {
    const char tag = bytes[pos++];
    for (int k = 0; k < n && pos < bytes.size(); ++k) {
      std::string line = FormSectionLine(bytes, pos);
      (tag == 'H' ? form.Records[k].Help : form.Records[k].Formula) = line;
    }
  }
  return true;
}

inline std::string Word(const std::string& cp437) {
  std::string text = EncodeText(cp437, true);
  const bool plain = !cp437.empty() && cp437 != "-" &&
                     cp437.find_first_of(" \t\"#\\") == std::string::npos &&
                     text.find('\\') == std::string::npos;
  return plain ? text : "\"" + text + "\"";
}

// A fixed-size character field: "-" when all bytes are 0, else the text without its padding.
inline std::string CharsText(const char* chars, size_t size, char pad) {
  std::string s(chars, size);
  if (std::all_of(s.begin(), s.end(), [](char c) { return c == 0; })) return "-";
  while (!s.empty() && s.back() == pad) s.pop_back();
  return s.empty() ? "\" \"" : Word(s);
}

inline std::string FormToSource(const Form& form) {
  std::ostringstream o;
  o << "form " << form.Name << "\n";
  o << "#     " << FieldColumns << "\n";
  for (size_t k = 0; k < form.Records.size(); ++k) {
    const FormRecord& r = form.Records[k];
    if (r.Header) {
      o << "page\n";
      continue;
    }
    const FieldDef& d = r.Def;
    o << "field " << (k + 1) << " " << d.Row << " " << d.FirstColumn << " " << d.LastColumn << " "
      << d.Length << " " << d.Type << " " << d.Decimals << " " << d.Protected << " "
      << RealText(d.Minimum) << " " << RealText(d.Maximum) << " "
      << CharsText(d.ChoicePair.data(), 8, '\0') << " " << d.LastRowOrSubtype << " "
      << CharsText(d.Currency.data(), 8, ' ') << "\n";
    if (!r.Help.empty()) {
      size_t start = 0;
      while (true) {
        const size_t cr = r.Help.find('\r', start);
        const std::string piece = r.Help.substr(start, cr == std::string::npos ? cr : cr - start);
        o << "help " << EncodeText(piece, false) << "\n";
        if (cr == std::string::npos) break;
        start = cr + 1;
      }
    }
    if (!r.Formula.empty()) o << "formula " << EncodeText(r.Formula, false) << "\n";
  }
  return o.str();
}

}  // namespace bexdata
