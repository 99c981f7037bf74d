#include "tools/data_source/screen_source.h"

#include <map>
#include <sstream>

#include "platform/cp437.h"
#include "tools/data_source/source_text.h"

namespace bexdata {

namespace {

// One character of screen art as its CP437 code, or -1. Control characters are refused so that
// a stray tab cannot shift a row.
int ArtCode(char32_t cp) {
  if (cp == NullPicture) return 0;
  if (cp < 0x20 || cp == 0x7F) return -1;
  return UnicodeToCp437(cp);
}

// Reads the rows of an "art" or "colours" block: each row between two "|" bars, exactly
// `width` characters. Comment lines may stand between rows.
bool ReadBlockRows(const std::string& file, const std::vector<std::string>& lines, size_t& index,
                   int height, int width, const char* what,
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

// A screen source being read: its lines, the line reached, and the screen begun by the last
// "screen" line with what its keyword lines have given so far.
struct ScreenParse {
  ScreenParse(const std::string& file, const std::string& text, std::vector<Screen>& screens,
              std::string& error)
      : File(file), Lines(SourceLines(text)), Screens(screens), Error(error) {}

  const std::string& File;
  const std::vector<std::string> Lines;
  std::vector<Screen>& Screens;  // every finished screen is added here
  std::string& Error;
  size_t Index = 0;  // the next line to read
  int LineNo = 0;    // the keyword line at hand, from 1
  bool Open = false;
  Screen Current;
  bool HaveArea = false;
  std::map<char, uint8_t> Legend;
  std::vector<std::vector<char32_t>> Art, Colours;
  std::vector<int> ArtLines, ColoursLines;
};

bool Fail(ScreenParse& p, int line, const std::string& message) {
  p.Error = Located(p.File, line, message);
  return false;
}

// Ends the open screen, if any: checks that it has everything and adds its cells, each art
// character under its colour letter's attribute.
bool FinishScreen(ScreenParse& p) {
  if (!p.Open) return true;
  const Screen& s = p.Current;
  if (!p.HaveArea) return Fail(p, s.Line, "screen " + s.Name + " has no \"area\" line");
  if (p.Art.empty()) return Fail(p, s.Line, "screen " + s.Name + " has no \"art\" block");
  if (p.Colours.empty()) return Fail(p, s.Line, "screen " + s.Name + " has no \"colours\" block");
  if (s.Bottom > s.DesignRows)
    return Fail(p, s.Line,
                "bottom row " + std::to_string(s.Bottom) + " is below the " +
                    std::to_string(s.DesignRows) + " design rows");
  std::vector<uint16_t> cells;
  for (int r = 0; r < s.Height(); ++r) {
    for (int c = 0; c < s.Width(); ++c) {
      const int code = ArtCode(p.Art[r][c]);
      if (code < 0)
        return Fail(p, p.ArtLines[r],
                    "character at column " + std::to_string(c + 1) + " has no code page 437 form");
      const char32_t letter = p.Colours[r][c];
      auto found = letter < 0x80 ? p.Legend.find(static_cast<char>(letter)) : p.Legend.end();
      if (found == p.Legend.end())
        return Fail(
            p, p.ColoursLines[r],
            "unknown colour letter \"" + Utf8Of(letter) + "\" at column " + std::to_string(c + 1));
      cells.push_back(static_cast<uint16_t>(code | (found->second << 8)));
    }
  }
  p.Current.Cells = cells;
  p.Screens.push_back(p.Current);
  p.Open = false;
  return true;
}

// "screen NAME": ends the screen before and begins a new one.
bool ScreenLine(ScreenParse& p, const std::string& rest) {
  if (!FinishScreen(p)) return false;
  const std::string name = Upper(rest);
  if (!ValidName(name))
    return Fail(p, p.LineNo, "screen name must be 1 to 8 letters, digits, _ or -");
  p.Current = Screen{};
  p.Current.Name = name;
  p.Current.File = p.File;
  p.Current.Line = p.LineNo;
  p.HaveArea = false;
  p.Legend.clear();
  p.Art.clear();
  p.Colours.clear();
  p.Open = true;
  return true;
}

// "end": ends the screen.
bool EndLine(ScreenParse& p) {
  if (!p.Open) return Fail(p, p.LineNo, "\"end\" outside a screen");
  return FinishScreen(p);
}

// "rows N": the number of rows the screen was designed for.
bool RowsLine(ScreenParse& p, const std::string& rest) {
  long rows = 0;
  if (!ParseInteger(rest, rows) || (rows != 25 && rows != 43 && rows != 50))
    return Fail(p, p.LineNo, "design rows must be 25, 43 or 50");
  p.Current.DesignRows = static_cast<int>(rows);
  return true;
}

// "area TOP LEFT BOTTOM RIGHT": the rectangle the screen covers.
bool AreaLine(ScreenParse& p, const std::string& rest) {
  if (p.HaveArea) return Fail(p, p.LineNo, "a screen has one \"area\" line");
  std::istringstream in(rest);
  std::string t[4], extra;
  long v[4] = {0, 0, 0, 0};
  in >> t[0] >> t[1] >> t[2] >> t[3];
  bool ok = !(in >> extra);
  for (int k = 0; k < 4 && ok; ++k) ok = ParseInteger(t[k], v[k]);
  if (!ok) return Fail(p, p.LineNo, "area needs four numbers: top left bottom right");
  if (v[0] < 1 || v[1] < 1 || v[2] < v[0] || v[3] < v[1] || v[3] > 80 || v[2] > 50)
    return Fail(p, p.LineNo, "area lies outside the 80 x 50 screen or is empty");
  p.Current.Top = static_cast<int>(v[0]);
  p.Current.Left = static_cast<int>(v[1]);
  p.Current.Bottom = static_cast<int>(v[2]);
  p.Current.Right = static_cast<int>(v[3]);
  p.HaveArea = true;
  return true;
}

// "colour LETTER ATTRIBUTE": a letter of the colour layer and the attribute it stands for.
bool ColourLine(ScreenParse& p, const std::string& rest) {
  std::string valueText;
  const std::string letter = FirstWord(rest, valueText);
  long value = 0;
  if (letter.size() != 1 || letter[0] == '|' || letter[0] == '#')
    return Fail(p, p.LineNo, "a colour letter is one character other than | and #");
  if (!ParseInteger(valueText, value) || value < 0 || value > 255)
    return Fail(p, p.LineNo, "bad attribute \"" + valueText + "\" (0 to 255, e.g. 0x1F)");
  if (p.Legend.count(letter[0]))
    return Fail(p, p.LineNo, "colour letter \"" + letter + "\" defined twice");
  p.Legend[letter[0]] = static_cast<uint8_t>(value);
  return true;
}

// "art" or "colours" and the rows of the block that follow it, one for each row of the area.
bool BlockLine(ScreenParse& p, const std::string& word, const char* what,
               std::vector<std::vector<char32_t>>& rows, std::vector<int>& rowLines) {
  if (!p.HaveArea) return Fail(p, p.LineNo, "\"" + word + "\" before the \"area\" line");
  return ReadBlockRows(p.File, p.Lines, p.Index, p.Current.Height(), p.Current.Width(), what, rows,
                       rowLines, p.Error);
}

bool KeywordLine(ScreenParse& p, const std::string& word, const std::string& rest) {
  if (word == "screen") return ScreenLine(p, rest);
  if (word == "end") return EndLine(p);
  if (!p.Open) return Fail(p, p.LineNo, "\"" + word + "\" before the first \"screen\" line");
  if (word == "rows") return RowsLine(p, rest);
  if (word == "area") return AreaLine(p, rest);
  if (word == "colour" || word == "color") return ColourLine(p, rest);
  if (word == "art") return BlockLine(p, word, "art", p.Art, p.ArtLines);
  if (word == "colours" || word == "colors")
    return BlockLine(p, word, "colours", p.Colours, p.ColoursLines);
  return Fail(p, p.LineNo, "unknown keyword \"" + word + "\"");
}

}  // namespace

bool ParseScreens(const std::string& file, const std::string& text, std::vector<Screen>& screens,
                  std::string& error) {
  ScreenParse p(file, text, screens, error);
  while (p.Index < p.Lines.size()) {
    p.LineNo = static_cast<int>(p.Index) + 1;
    std::string rest;
    const std::string word = FirstWord(WithoutComment(p.Lines[p.Index]), rest);
    ++p.Index;
    if (!word.empty() && !KeywordLine(p, word, rest)) return false;
  }
  return FinishScreen(p);
}

}  // namespace bexdata
