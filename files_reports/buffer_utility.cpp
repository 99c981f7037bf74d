// The PC buffer utility. The screen is written as a console prints: line after line from the
// top, the prompts on row 21 and the rows below it.
#include "files_reports/buffer_utility.h"

#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "model/image.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/text_viewer.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";
constexpr int EntryRow = 21;

const char* const HexDigitsText = "0123456789ABCDEF";

// A value as unpadded upper-case hex ("3F", "5").
std::string ShortHex(int value) {
  std::string text;
  do {
    text.insert(text.begin(), HexDigitsText[value % 16]);
    value /= 16;
  } while (value > 0);
  return text;
}

// A number in the console's number style printed as an item of its own: " 2 ".
std::string NumberItem(int value) {
  return NumberText(value) + " ";
}

// Writes text into a line being built so that it starts at `column` (1-based); the line is
// padded with blanks up to there.
void PutAt(std::string& line, int column, const std::string& text) {
  const size_t start = static_cast<size_t>(column - 1);
  if (line.size() < start) line.resize(start, ' ');
  line.replace(start, std::min(text.size(), line.size() - start), text);
}

// Shows a refusal on the entry row and waits for a key; nothing has been changed.
void Refuse(const std::string& text) {
  std::string key;
  Prompt(EntryRow, text + SpacebarText, 0, key);
}

// After a change to the working image the settings derived from it follow it.
void WorkingImageChanged(int buffer) {
  if (buffer != WorkingImage) return;
  MarkImageModified();
  RefreshImageSettings();
}

// Asks for the source and target buffers on one line below the table. False (and the user
// told) when either is not 0, 1 or 2.
bool AskBufferPair(int& from, int& to) {
  ShowMessage(22, "");
  ShowMessage(23, "");
  MoveCursor(22, 1);
  WriteText(" From Buffer: ");
  const std::string first = ReadTypedLine();
  WriteText("  To Buffer: ");
  const std::string second = ReadTypedLine();
  MoveCursor(23, 1);
  if (BufferNumber(first, from) && BufferNumber(second, to)) return true;
  Refuse("Buffers are numbered 0, 1 and 2. No change made. ");
  return false;
}

void EditByte(int buffer) {
  std::string answer;
  bool valid = false;
  HexEntry("Byte to Edit $", answer, valid);
  if (!valid) return;
  int address = 0;
  if (!ImageAddress(answer, address)) {
    Refuse("Addresses run from 0 to FF. No change made. ");
    return;
  }
  std::string value;
  HexEntry(
      "Value at $" + ShortHex(address) + " is $" + ImageStore[address][buffer] + ".  New Value $",
      value, valid);
  if (!valid) return;
  if (value.size() > 2) {
    Refuse("A byte is at most two hex digits. No change made. ");
    return;
  }
  // Every cell of the image is two digits: a single digit is the byte's low digit.
  if (value.size() == 1) value.insert(value.begin(), '0');
  ImageStore[address][buffer] = value;
  WorkingImageChanged(buffer);
}

void CopyBuffer() {
  ShowMessage(EntryRow, "Copy..");
  int from = 0, to = 0;
  if (!AskBufferPair(from, to)) return;
  std::string answer;
  Prompt(23, "C)opy or R)eturn:", 0, answer);
  if (answer != "C" && answer != "c") return;
  for (int i = 0; i < 256; ++i) ImageStore[i][to] = ImageStore[i][from];
  WorkingImageChanged(to);
  ShowMessage(22, "");
  ShowMessage(23, "");
  Prompt(EntryRow, std::string("Copy complete. ") + SpacebarText, 0, answer);
}

// The difference list a page at a time, the heading on top of every page: entries on rows 2
// to 24, the question on row 25. Q on a page that is not the last goes back to the table.
void ShowDifferences() {
  int from = 0, to = 0;
  if (!AskBufferPair(from, to)) return;
  std::vector<std::string> lines = DifferenceLines(from, to);
  const std::string heading = lines.front();
  lines.erase(lines.begin());
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  constexpr size_t PageLines = 23;
  const size_t pages = lines.empty() ? 1 : (lines.size() + PageLines - 1) / PageLines;
  for (size_t page = 0; page < pages; ++page) {
    ClearScreen();
    MoveCursor(1, 1);
    WriteText(heading);
    for (size_t i = page * PageLines; i < lines.size() && i < (page + 1) * PageLines; ++i) {
      MoveCursor(2 + static_cast<int>(i - page * PageLines), 1);
      WriteText(lines[i]);
    }
    std::string answer;
    if (page + 1 == pages) {
      Prompt(25, SpacebarText, 0, answer);
      return;
    }
    Prompt(25,
           " Page " + std::to_string(page + 1) + " of " + std::to_string(pages) +
               ". Press spacebar for the next page, or Q)uit",
           0, answer);
    if (answer == "Q" || answer == "q") return;
  }
}

}  // namespace

bool IsHexText(const std::string& text) {
  return !text.empty() && text.find_first_not_of(HexDigitsText) == std::string::npos;
}

bool ImageAddress(const std::string& text, int& address) {
  if (!IsHexText(text)) return false;
  const size_t first = text.find_first_not_of('0');
  const std::string digits = first == std::string::npos ? "0" : text.substr(first);
  if (digits.size() > 2) return false;
  std::string copy = digits;
  address = HexValue(copy);
  return true;
}

bool BufferNumber(const std::string& text, int& buffer) {
  const std::string trimmed = TrimLeft(TrimRight(text));
  if (trimmed.size() != 1 || trimmed[0] < '0' || trimmed[0] > '2') return false;
  buffer = trimmed[0] - '0';
  return true;
}

std::vector<std::string> BufferTableLines(int buffer) {
  std::vector<std::string> lines;
  std::string heading = " ";
  for (int k = 0; k < 16; ++k) heading += std::string("  ") + HexDigitsText[k];
  lines.push_back(heading);
  for (int r = 0; r < 16; ++r) {
    std::string line(1, HexDigitsText[r]);
    for (int k = 0; k < 16; ++k) line += " " + ImageStore[16 * r + k][buffer];
    lines.push_back(line);
  }
  lines.push_back("");
  return lines;
}

std::vector<std::string> DifferenceLines(int a, int b) {
  std::vector<std::string> lines;
  std::string line = "LOC";
  PutAt(line, 5, NumberItem(a));
  PutAt(line, 8, NumberItem(b));
  line += "     Differences between Buffers, unlisted locations match.";
  lines.push_back(line);
  line.clear();
  int column = 1;
  for (int i = 0; i < 256; ++i) {
    if (ImageStore[i][a] == ImageStore[i][b]) continue;
    PutAt(line, column, "(" + ShortHex(i) + ")");
    PutAt(line, column + 5, ImageStore[i][a]);
    PutAt(line, column + 8, ImageStore[i][b]);
    column += 15;
    if (column > 68) {
      lines.push_back(line);
      line.clear();
      column = 1;
    }
  }
  lines.push_back(line);
  return lines;
}

void ShowBuffer(int buffer) {
  for (const std::string& line : BufferTableLines(buffer)) ConsolePrintLine(line);
}

void ListDifferences(int a, int b) {
  for (const std::string& line : DifferenceLines(a, b)) ConsolePrintLine(line);
}

void HexEntry(const std::string& prompt, std::string& answer, bool& valid) {
  answer.clear();
  Prompt(EntryRow, prompt, -1, answer);
  UpperCase(answer);
  valid = IsHexText(answer);
  if (!valid) Refuse("Entry not hex. No change made. ");
}

void BufferUtility() {
  int current = WorkingImage;
  for (;;) {
    ClearScreen();
    MoveCursor(1, 1);
    ConsolePrintLine("PC BUFFER UTILITY, BUFFER= " + NumberItem(current));
    ConsolePrintLine("");
    MoveCursor(3, 1);
    ShowBuffer(current);
    std::string answer;
    Prompt(EntryRow, "B)uffer, D)ifferences, C)opy, E)dit, R)eturn", 0, answer);
    UpperCase(answer);
    if (answer.size() == 1 && answer[0] >= '0' && answer[0] <= '9') {
      current = answer[0] - '0';
      if (current > 2) current = WorkingImage;
    } else if (answer.empty() || answer == "Q" || answer == "R") {
      return;
    } else if (answer == "E") {
      EditByte(current);
    } else if (answer == "C") {
      CopyBuffer();
    } else if (answer == "D") {
      ShowDifferences();
    } else {
      Sound(800, 1);
    }
  }
}
