// Screens: the screen source (text art with a colour layer), the screen library file built from
// it, and the way back from the library to source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bexdata {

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

// The picture of character code 0 in screen art: U+2400 (symbol for null), since the code
// itself is no printable character.
constexpr char32_t NullPicture = 0x2400;

// Parses a screen source file, which may hold several screens; they are added to `screens`.
bool ParseScreens(const std::string& file, const std::string& text, std::vector<Screen>& screens,
                  std::string& error);

// Run-length coding of a screen's cells: a run of three or more equal cells, and every cell of
// character 7 (which would otherwise read as a marker), becomes a marker word (low byte 7, high
// byte count - 1) followed by the cell.
std::vector<uint16_t> EncodeCells(const std::vector<uint16_t>& cells);

// The library file: a 7-byte memory-image header, the image words, one trailing byte.
bool BuildLibrary(const std::vector<Screen>& screens, std::string& bytes, std::string& error);

// Reads a library file back into screens, checking every offset.
bool ReadLibrary(const std::string& file, const std::string& bytes, std::vector<Screen>& screens,
                 std::string& error);

// A screen as source text; the colour letters are given in order of first use.
bool ScreenToSource(const Screen& s, std::string& out, std::string& error);

// A whole library as source: the directory in comment lines, then every screen. Returns ""
// with `error` set when a screen cannot be written.
std::string LibraryToSource(const std::vector<Screen>& screens, const std::string& bytes,
                            std::string& error);

}  // namespace bexdata
