// The miscellaneous menu and the dialogs behind its entries.
#include "files_reports/misc_menu.h"

#include <string>
#include <vector>

#include "files_reports/file_hooks.h"
#include "model/choices.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/directory.h"
#include "platform/memory_use.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/shell_device.h"
#include "platform/sound.h"
#include "radio_link/initialize.h"
#include "radio_link/service_tools.h"
#include "ui/console.h"
#include "ui/screen_display.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";

void Bell() {
  Sound(800, 1);
}

// The configuration keeps the printer port and the data directory; a file that cannot be
// written is said so, and the setting holds for this run.
void SaveSettings() {
  // When the write succeeds nothing appears. When it fails, the user must answer a prompt and then
  // control returns normally, so callers get no sign of the failure and keep the value they have
  // already put in Program.
  if (FileHooks.WriteConfiguration()) return;
  Sound(400, 10);
  std::string key;
  Prompt(22,
         std::string("The settings could not be saved in ") + ConfigurationFileName + "." +
             SpacebarText,
         0, key);
  ShowMessage(22, "");
}

void RunShellFromMenu() {
  ClearScreen();
  MoveCursor(1, 1);
  ConsolePrintLine(Choice(63));
  // With no shell attached only the notice is printed, and control returns to MiscMenu, which
  // redraws the screen.
  if (Platform.Shell != nullptr) Platform.Shell->RunShellWithNotice(Choice(63));
}

void OfferTerminalMode() {
  ShowMessage(22, Choice(82));
  ShowMessage(23, Choice(83));
  std::string answer;
  Prompt(24, Choice(84), 0, answer);
  if (answer == "Y" || answer == "y") RunTerminal();
}

}  // namespace

// Other code builds file paths by appending the file name straight to Program.DataDirectory, so
// the closing slash is required. For example, "radio\data" becomes "radio/data/", while "radio/"
// is left alone. An empty string would become "/", the root, which is why DataDirectoryDialog
// returns on an empty answer before calling this.
std::string DirectoryFromAnswer(std::string answer) {
  for (char& c : answer)
    if (c == '\\') c = '/';
  if (answer.empty() || answer.back() != '/') answer += '/';
  return answer;
}

std::string DirectoryRefusal(const std::string& directory) {
  // Existence is tested first so that a missing folder gets its own message and not the one about
  // writing.
  if (!DirectoryExists(directory)) return "The folder " + directory + " does not exist.";
  if (!IsWritableDirectory(directory)) return "The folder " + directory + " cannot be written to.";
  return "";
}

void DataDirectoryDialog() {
  for (;;) {
    ShowMessage(23, Choice(64) + Program.DataDirectory);
    std::string answer;
    Prompt(24, Choice(65), -1, answer);
    // Only the commands are upper-cased: folder names on this system keep their case.
    const std::string command = UpperCased(answer);
    // The commands are matched before the answer is treated as a path, so a folder named just "d"
    // or "q" must be typed another way, such as "./d".
    if (command == "D") {
      ShowMessage(22, "");
      Program.DataDirectory = "./";
      continue;
    }
    if (command == "Q" || command.empty()) {
      ShowMessage(22, "");
      return;
    }
    const std::string directory = DirectoryFromAnswer(answer);
    const std::string refusal = DirectoryRefusal(directory);
    // A refusal leaves Program.DataDirectory untouched and asks again; its message stays on row 22
    // until a later answer clears it.
    if (!refusal.empty()) {
      Sound(400, 10);
      ShowMessage(22, refusal + " The data folder stays as it was.");
      continue;
    }
    ShowMessage(22, "");
    // SaveSettings is handed no value, so the new directory has to be in Program before the call.
    Program.DataDirectory = directory;
    SaveSettings();
  }
}

void SelectPrinter() {
  for (;;) {
    std::string answer;
    Prompt(20,
           "Selected Printer is now LPT" + std::to_string(Program.PrinterPort) +
               ": .  Press Enter or Type New Value",
           0, answer);
    if (answer.empty()) continue;  // a mouse click chooses nothing
    // Enter has to be caught before the assignment below, which would otherwise take it as a
    // choice of port 1.
    if (answer == "\r") return;
    Sound(2000, 1);
    Program.PrinterPort = answer == "2" ? 2 : 1;
    SaveSettings();
  }
}

std::vector<std::string> MemoryUseLines(const MemoryFigures& figures) {
  auto line = [](const std::string& label, long long value, bool unlimited) {
    std::string text = label;
    // Padding each label to 44 characters lines the figures up in one column.
    text.resize(44, ' ');
    // The unlimited flag is tested first, so the number that comes with it is ignored, even a
    // negative one.
    if (unlimited) return text + " unlimited";
    if (value < 0) return text + " not known";
    return text + NumberText(value) + " bytes";
  };
  // The four kinds of memory the program may still take: its heap's free blocks, what its data
  // may grow by, what the system can give out, and its stack.
  return {
      line("Free in the program's heap", figures.HeapFree, false),
      line("Free under the program's data limit", figures.DataLeft, figures.DataUnlimited),
      line("Free memory the system has available", figures.SystemAvailable, false),
      line("Free stack space", figures.StackLeft, figures.StackUnlimited),
  };
}

void ShowMemoryUse() {
  ClearScreen();
  MoveCursor(1, 1);
  ConsolePrintLine("CURRENT MEMORY USE");
  ConsolePrintLine("");
  MemoryFigures figures;
  ReadMemoryFigures(figures);
  for (const std::string& text : MemoryUseLines(figures)) ConsolePrintLine(text);
  std::string answer;
  // The answer is not used; the prompt only holds the figures on screen, because MiscMenu clears
  // it as soon as this returns.
  Prompt(23, SpacebarText, 0, answer);
}

void MiscMenu() {
  for (;;) {
    // The screen is set up again on each pass because the entries draw over it, and both names
    // must be in place before ShowScreen, which takes no arguments.
    Ui.ScreenLibraryName = "VXPROG.QSL";
    ClearScreen();
    Ui.CurrentScreenName = "miscmenu";
    ShowScreen();
    std::string answer;
    Prompt(19, "Pick One", 0, answer);
    UpperCase(answer);
    const int family = Program.Family;
    if (answer == "1") {
      if (family == 1 || family == 3)
        InitializeRadio();
      else
        Bell();
    } else if (answer == "2") {
      if (family == 1)
        ShowChipLabel();
      else
        Bell();
    } else if (answer == "P") {
      DataDirectoryDialog();
    } else if (answer == "D") {
      RunShellFromMenu();
    } else if (answer == "T") {
      OfferTerminalMode();
    } else if (answer == "M") {
      ShowMemoryUse();
    } else if (answer == "C") {
      // This entry depends on the model name, not on the family as entries 1 and 2 do.
      if (HasChannelSelector(Program.ModelName))
        CalibrateChannelPot();
      else
        Bell();
    } else if (answer == "S") {
      SelectPrinter();
    } else if (answer == "Q" || answer == "R" || answer == "\x1b") {
      return;
    } else {
      Bell();
    }
  }
}
