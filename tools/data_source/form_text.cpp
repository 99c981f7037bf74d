/*
 * Converts form texts between UTF-8 source with backslash escapes and CP437 bytes. DecodeText
 * stops at the first bad escape or character and describes it in `problem` without a place, which
 * the form parser adds. EncodeText goes the other way and reports no errors.
 */
#include "tools/data_source/form_text.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"
#include "tools/data_source/source_text.h"

namespace bexdata {

bool DecodeText(const std::string& text, std::string& cp437, std::string& problem) {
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
        // Both digits were checked above, so stoi cannot throw here.
        cp437 += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
        i += 4;
      } else {
        problem = std::string("unknown escape \\") + e;
        return false;
      }
      continue;
    }
    // Text up to the next backslash converts in one go; that byte never occurs inside a multi-byte
    // UTF-8 sequence, so no character is split.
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
  // Checked on the decoded bytes, so \x0A and \x1A are caught too; a line feed would end the text
  // early in the form file.
  for (char c : cp437)
    if (c == '\n' || c == 26) {
      problem = "line feed and end-of-file bytes cannot stand in a form text";
      return false;
    }
  return true;
}

std::string EncodeText(const std::string& cp437, bool quoteBlanks) {
  std::string out;
  for (size_t i = 0; i < cp437.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up do not test as below 0x20 where char is signed.
    const auto c = static_cast<uint8_t>(cp437[i]);
    const bool edge = i == 0 || i + 1 == cp437.size();
    if (c == 13) {
      out += "\\r";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '"' && quoteBlanks) {
      out += "\\\"";
    } else if (c < 0x20 || c == 0x7F || (c == ' ' && edge && !quoteBlanks)) {
      // Quotes keep blanks at the ends, so only unquoted text needs them escaped: a blank before
      // "a b" gives \x20a b.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += Utf8Of(Cp437ToUnicode(c));
    }
  }
  return out;
}

}  // namespace bexdata
