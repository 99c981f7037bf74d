// The texts every real terminal shows besides the screen's cells.
#include "platform/terminal_text.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"

std::vector<std::string> TooSmallText(int columns, int rows, int needColumns, int needRows,
                                      const std::string& question) {
  // A size stays on one line: its blanks are kept apart (\x01) until the lines are made.
  char first[120];
  std::snprintf(first, sizeof first,
                "The terminal is %d\x01x\x01%d; bexprog needs at least %d\x01x\x01%d.", columns,
                rows, needColumns, needRows);
  std::vector<std::string> lines;
  if (columns < 1 || rows < 1) return lines;
  const size_t width = static_cast<size_t>(columns);
  std::vector<std::string> sentences;
  if (!question.empty()) {
    sentences.push_back(question);
    sentences.push_back("");
  }
  sentences.push_back(first);
  sentences.push_back("Please make the window larger.");
  // Each sentence starts a line of its own and is broken between words where it is too wide
  // (inside a word only where the word alone is); an empty one is an empty line.
  for (const std::string& sentence : sentences) {
    if (sentence.empty()) {
      lines.push_back("");
      continue;
    }
    std::string line;
    size_t at = 0;
    while (at < sentence.size()) {
      size_t end = sentence.find(' ', at);
      if (end == std::string::npos) end = sentence.size();
      std::string word = sentence.substr(at, end - at);
      at = end + 1;
      for (;;) {
        const size_t need = line.empty() ? word.size() : line.size() + 1 + word.size();
        if (need <= width) {
          line += (line.empty() ? "" : " ") + word;
          break;
        }
        if (!line.empty()) {
          lines.push_back(line);
          line.clear();
          continue;
        }
        lines.push_back(word.substr(0, width));
        word.erase(0, width);
        if (word.empty()) break;
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.size() > static_cast<size_t>(rows)) lines.resize(static_cast<size_t>(rows));
  for (std::string& line : lines) std::replace(line.begin(), line.end(), '\x01', ' ');
  return lines;
}

int CursorShapeStyle(int start, int end) {
  // The form editor's insert shape starts at half the cell or above and reaches the bottom
  // line (3..7, 6..12 on monochrome); its overwrite shape is the bottom lines only. Every other
  // visible shape (the prompts' tall block, the default) shows as the block.
  const bool insert = end >= 7 && start <= end / 2 + 1 && end - start >= 3;
  return insert ? 6 : 2;
}

std::string FinalScreenText(const TextScreen& screen) {
  std::vector<std::string> rows;
  for (int r = 0; r < screen.Rows; ++r) {
    std::string row;
    for (int c = 0; c < ScreenColumns; ++c) {
      const uint8_t ch = screen.Cells[r][c].Ch;
      row += static_cast<char>(ch == 0 || ch == 0xFF ? ' ' : ch);
    }
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(Cp437ToUtf8(row));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}
