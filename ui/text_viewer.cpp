// The text viewer. Lines are written as a console prints them: from the cursor on, the next
// line below, the screen moving up one row when the bottom row is passed.
#include "ui/text_viewer.h"

#include <cctype>
#include <vector>

#include "model/choices.h"
#include "model/program_state.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";

// Moves the cursor to the start of the next row; past the bottom row the screen moves up.
void NewLine() {
  if (Video.CursorRow >= Video.Rows) {
    ScrollRows(1, Video.Rows, 1, Cell{});
    MoveCursor(Video.Rows, 1);
  } else {
    MoveCursor(Video.CursorRow + 1, 1);
  }
}

// Writes one line at the cursor and moves to the start of the next row; a line longer than the
// row runs on to the rows below.
void PrintLine(const std::string& text) {
  size_t done = 0;
  do {
    const size_t room = static_cast<size_t>(ScreenColumns - Video.CursorColumn + 1);
    const std::string piece = text.substr(done, room);
    WriteTextAttr(Video.CursorRow, Video.CursorColumn, piece, 0x07);
    done += piece.size();
    NewLine();
  } while (done < text.size());
}

// A line as the screen shows it: UTF-8 text becomes CP437; bytes that are not UTF-8 are taken
// as CP437 already. Tabs and other control bytes are shown as blanks.
std::string ScreenText(const std::string& line) {
  std::string cp437;
  if (!Utf8ToCp437(line, cp437)) cp437 = line;
  for (char& c : cp437)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return cp437;
}

bool IsPageMarker(const std::string& line) {
  return line.size() >= 78 && line.compare(75, 3, "  -") == 0;
}

std::string NumberStyle(int n) {
  return " " + std::to_string(n) + " ";
}

}  // namespace

void ShowTextFile(const std::string& name, int& lineCount) {
  if (lineCount < 0 && name.empty()) {
    PrintScreen(Program.PrinterPort);
    return;
  }
  std::string bytes;
  if (!ReadWholeFile(name, bytes)) {
    // A text that is not there is said so; the caller's screen is redrawn afterwards.
    std::string answer;
    ShowMessage(23, "The text file " + name + " cannot be read.");
    Prompt(24, SpacebarText, 0, answer);
    ShowMessage(23, "");
    ShowMessage(24, "");
    return;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  ClearScreen();
  MoveCursor(1, 1);
  int page = 1;
  std::string lastKey;
  size_t next = 0;
  while (lastKey != "Q" && next < lines.size()) {
    const std::string& line = lines[next++];
    const bool atEnd = next >= lines.size();
    const bool full = lineCount > 22;
    const bool endsPage = lineCount != -1 && (full || atEnd || IsPageMarker(line));
    if (!endsPage) {
      PrintLine(ScreenText(line));
      if (lineCount != -1) ++lineCount;
      continue;
    }
    // A page that is full ends before this line, which then opens the next page; marker lines
    // and the file's last line are never shown.
    if (full && !atEnd && !IsPageMarker(line)) --next;
    std::string answer;
    for (;;) {
      answer.clear();
      Prompt(24,
             "-  Page " + NumberStyle(page) + "   " + SpacebarText + " or P)rint page, or Q)uit", 0,
             answer);
      for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (answer != "P") break;
      PrintScreen(Program.PrinterPort);
    }
    lastKey = answer;
    lineCount = 1;
    ++page;
    ClearScreen();
    MoveCursor(1, 1);
  }
  if (lineCount != -1) ClearScreen();
}

void ShowHelp() {
  int lineCount = 0;
  ShowTextFile(SuppliedFilePath("helpx.txt"), lineCount);
}

void ConsolePrintLine(const std::string& text) {
  PrintLine(text);
}

// The screen goes out as one job, so a printer that fails takes nothing or all of it. Its
// characters are sent as UTF-8, the form a print queue takes; the job is taken from the screen
// before any message about it is shown.
void PrintScreen(int port) {
  port = port == 2 ? 2 : 1;
  std::string job;
  for (int row = 1; row <= Video.Rows; ++row) job += Cp437ToUtf8(ScreenRowText(row)) + "\r\n";
  std::string reason;
  const bool printed = Platform.Printer != nullptr && Platform.Printer->Ready(port) &&
                       Platform.Printer->Print(port, job, reason);
  if (printed) return;
  Sound(1000, 2);
  const int row = Ui.LastMessageRow == 23 || Ui.LastMessageRow == 24 ? Ui.LastMessageRow : 24;
  const std::string needs = PrintingNeedsText();
  std::string answer;
  Prompt(row, needs.empty() ? Choice(37) : needs + "  Press a key", 0, answer);
}

std::string PrintingNeedsText() {
  const std::string missing =
      Platform.Printer != nullptr ? Platform.Printer->MissingSoftware() : std::string();
  return missing.empty() ? std::string() : " Printing needs " + missing + ".";
}
