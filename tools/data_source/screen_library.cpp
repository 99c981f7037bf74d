/*
 * Packs screens into a library file, unpacks it again, and prints screens as source text. In the
 * file a 7-byte head is followed by 16-bit words: 7 for the library, 7 for each screen's directory
 * entry, then one block per screen with its rectangle and run-coded cells. Entries locate blocks
 * by word index, so BuildLibrary reserves the whole directory first and fills each entry once its
 * block's place is known. LibraryToSource needs both the screens and the bytes they were read
 * from.
 */
#include "tools/data_source/screen_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/cp437.h"
#include "tools/data_source/source_text.h"

namespace bexdata {

namespace {

// A CP437 code as its character in screen art.
std::string ArtText(uint8_t code) {
  if (code == 0) return Utf8Of(NullPicture);
  return Utf8Of(Cp437ToUnicode(code));
}

}  // namespace

// A run becomes a marker word, low byte 7 and high byte the length less one, then the cell: five
// cells of 0x0720 become 0x0407 0x0720. Two equal cells would gain nothing and stay plain, but a
// cell whose own low byte is 7 takes a marker even alone, or ReadLibrary would read it as one. A
// length stops at 256 to fit the high byte, so 300 equal cells make runs of 256 and 44.
std::vector<uint16_t> EncodeCells(const std::vector<uint16_t>& cells) {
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

bool BuildLibrary(const std::vector<Screen>& screens, std::string& bytes, std::string& error) {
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
    // Start and length are each stored in a 16-bit word, so the block must end within 65535.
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
    // Shorter names are filled with zero bytes, which ReadLibrary takes as the end. Characters go
    // two to a word, the first in the low byte, so "AB" gives 0x4241.
    char name[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(name, s.Name.data(), std::min<size_t>(8, s.Name.size()));
    for (int k = 0; k < 4; ++k)
      image[e + 3 + k] = static_cast<uint16_t>(static_cast<uint8_t>(name[2 * k]) |
                                               (static_cast<uint8_t>(name[2 * k + 1]) << 8));
  }
  const size_t imageBytes = 2 * image.size();
  bytes.assign(7 + imageBytes + 1, '\0');
  bytes[0] = static_cast<char>(0xFD);
  // Only the low 16 bits of the size fit here: 40000 words are 80000 bytes, stored as 14464.
  // ReadLibrary works from the length of `bytes` instead.
  PutWord(bytes, 5, static_cast<uint16_t>(imageBytes & 0xFFFF));
  for (size_t w = 0; w < image.size(); ++w) PutWord(bytes, 7 + 2 * w, image[w]);
  bytes[7 + imageBytes] = 0x1A;
  return true;
}

bool ReadLibrary(const std::string& file, const std::string& bytes, std::vector<Screen>& screens,
                 std::string& error) {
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
    // Two words are the least a block can have, because the rectangle is read from them next.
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
    // The rectangle decides how many cells to expect, and a run may cross the end of a row. A
    // marker of 0x0407 yields five copies of the word after it.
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

bool ScreenToSource(const Screen& s, std::string& out, std::string& error) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
      "!$%&*+,-./:;<=>?@[]^_{}~()'\"`\\";
  std::map<uint8_t, char> letterOf;
  // Letters go out in order of first appearance: attributes 0x07, 0x1F, 0x07 give a, b, a. The map
  // sorts by attribute, so this vector keeps that order for the colour lines.
  std::vector<uint8_t> order;
  for (uint16_t cell : s.Cells) {
    const auto attr = static_cast<uint8_t>(cell >> 8);
    if (letterOf.count(attr)) continue;
    // sizeof counts the closing zero, hence the + 1: the error comes once every letter is taken.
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
    // The first loop gave each cell's attribute a letter, so this lookup never adds an entry.
    for (int c = 0; c < s.Width(); ++c) o << letterOf[s.Cells[r * s.Width() + c] >> 8];
    o << "|\n";
  }
  o << "end\n";
  out = o.str();
  return true;
}

std::string LibraryToSource(const std::vector<Screen>& screens, const std::string& bytes,
                            std::string& error) {
  std::ostringstream o;
  o << "# " << screens.size() << " screens\n";
  for (size_t i = 0; i < screens.size(); ++i) {
    // Byte offset of the screen's directory entry, past the head and the library's own 7 words: 21
    // for the first screen.
    const size_t e = 7 + 2 * 7 * (i + 1);
    char line[96];
    std::snprintf(line, sizeof line, "# %2zu %-8s block at word %u, %u words, %d rows\n", i + 1,
                  screens[i].Name.c_str(), GetWord(bytes, e), GetWord(bytes, e + 2),
                  screens[i].DesignRows);
    o << line;
  }
  for (const Screen& s : screens) {
    std::string text;
    // An empty result means failure, since even a library of no screens yields its first comment
    // line.
    if (!ScreenToSource(s, text, error)) return "";
    o << "\n" << text;
  }
  return o.str();
}

}  // namespace bexdata
