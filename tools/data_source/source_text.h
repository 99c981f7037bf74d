// Text helpers of the data sources: lines, words, numbers, UTF-8, and the little-endian words of
// the binary files. Shared by the screen and form halves of the library and by the tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bexdata {

// "file:line: message", the form of every source error.
std::string Located(const std::string& file, int line, const std::string& message);

// The text's lines without their line ends (LF or CR LF); a last line without one counts too.
std::vector<std::string> SourceLines(const std::string& text);

std::string TrimBlanks(const std::string& s);
std::string Upper(std::string s);

// Splits off the first blank-separated word; `rest` gets what follows, blanks skipped.
std::string FirstWord(const std::string& line, std::string& rest);

// A keyword line without its comment: "#" at the start or after a blank begins one.
std::string WithoutComment(const std::string& line);

// Whole-text integer in decimal or 0x hex; false on anything else.
bool ParseInteger(const std::string& text, long& value);

// Whole-text decimal number; false on anything else.
bool ParseReal(const std::string& text, double& value);

// Shortest text that reads back as the same double.
std::string RealText(double value);

// Splits UTF-8 into code points; false on a malformed sequence.
bool CodePoints(const std::string& s, std::vector<char32_t>& out);

std::string Utf8Of(char32_t cp);

// A screen or form name: 1 to 8 letters, digits, _ or -.
bool ValidName(const std::string& name);

// The little-endian 16-bit word at `offset`.
void PutWord(std::string& bytes, size_t offset, uint16_t w);
uint16_t GetWord(const std::string& bytes, size_t offset);

}  // namespace bexdata
