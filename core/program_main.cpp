// Start-up, the opening form, the main menu and the orderly end of the program.
#include "core/program_main.h"

#include <cctype>
#include <string>

#include "core/challenge.h"
#include "core/config.h"
#include "core/core_state.h"
#include "core/default_file.h"
#include "core/link_hooks.h"
#include "core/menu_actions.h"
#include "model/choices.h"
#include "model/default_file_name.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/shell_device.h"
#include "platform/sound.h"
#include "platform/terminal.h"
#include "radio_link/serial.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

namespace {

// The pick field of the main menu and the fields of the opening form.
constexpr int PickField = 1;
constexpr int PortField = 1, ModelField = 2, ConfirmField = 3, IdField = 4;

// Writes text at (row, column) in the attributes already on the screen.
void PutText(int row, int column, const std::string& text) {
  MoveCursor(row, column);
  WriteText(text);
}

// A fatal stop before the screen library is there: the message stays in the terminal, broken
// at blanks onto as many rows as it needs.
[[noreturn]] void StopWithMessage(const std::string& text) {
  ClearScreen();
  int row = 10;
  std::string rest = text;
  while (!rest.empty() && row <= 20) {
    size_t cut = rest.size();
    if (cut > static_cast<size_t>(ScreenColumns)) {
      cut = rest.rfind(' ', ScreenColumns);
      if (cut == std::string::npos || cut == 0) cut = ScreenColumns;
    }
    WriteTextAttr(row++, 1, rest.substr(0, cut), 0x07);
    const size_t next = rest.find_first_not_of(' ', cut);
    rest = next == std::string::npos ? "" : rest.substr(next);
  }
  MoveCursor(row + 1, 1);
  throw ProgramEnd{1};
}

bool Clicked(int row, int firstColumn, int lastColumn) {
  return FormState.MouseClicked != 0 && FormState.MouseRow == row &&
         FormState.MouseColumn >= firstColumn && FormState.MouseColumn <= lastColumn;
}

// The command shell, with the terminal handed over; the menu is drawn again afterwards.
void RunCommandShell() {
  ClearScreen();
  MoveCursor(1, 1);
  if (Platform.Shell != nullptr) Platform.Shell->RunShell();
}

// Lists choices items 1 to 10, one a line, each after its number, until a key is pressed.
void ListMenuTexts() {
  ClearScreen();
  for (int k = 1; k <= 10; ++k)
    WriteTextAttr(k, 1, " " + std::to_string(k) + " " + Choice(k), 0x07);
  std::string answer;
  Prompt(12, "Press spacebar to continue", 0, answer);
}

// Acts on one pass of the menu form. Returns after the chosen action; an action that leaves
// another screen on display clears CurrentScreenName so that the menu redraws itself.
void DispatchMenuPick() {
  // A pick field wider than one character still picks by its one typed character.
  const std::string pick = Trim(Program.Pick);
  const int lastKey = FormState.LastKey;
  int menuRow = 0;
  if (FormState.MouseClicked != 0 && FormState.MouseRow >= 1 && FormState.MouseRow <= 19 &&
      FormState.MouseColumn >= 5 && FormState.MouseColumn <= 45) {
    menuRow = FormState.MouseRow;
    FormState.MouseClicked = 0;
  }
  auto chosen = [&](const char* keys, int row) {
    return (pick.size() == 1 && std::string(keys).find(pick[0]) != std::string::npos) ||
           (row != 0 && menuRow == row);
  };
  auto redraw = [] { Ui.CurrentScreenName.clear(); };
  const bool familyOne = Program.Family == 1;

  if (chosen("1", 4)) {
    MenuReadRadio();
    redraw();
  } else if (chosen("2", 5)) {
    MenuProgramRadio();
    redraw();
  } else if (chosen("3", 7)) {
    MenuEditChannels();
    redraw();
  } else if (chosen("4", 8)) {
    MenuEditParameters();
    redraw();
  } else if (chosen("5", 10)) {
    MenuLoadFile();
    redraw();
  } else if (chosen("6", 11)) {
    MenuSaveFile();
    redraw();
  } else if (chosen("7", 12)) {
    MenuDeleteFile();
    redraw();
  } else if (familyOne && chosen("8", 14)) {
    MenuReports();
    redraw();
  } else if (chosen("|", 0)) {
    ListMenuTexts();
    redraw();
  } else if (chosen("Mm", 15)) {
    MenuMiscellaneous();
    redraw();
  } else if (chosen("Rr", 16)) {
    MenuRestartRadio();
    redraw();
  } else if (chosen("*", 0)) {
    if (DiscardAllowed()) QuitProgram();
    redraw();
  } else if (chosen("Qq", 18)) {
    ShowMessage(24, "");
    std::string answer;
    Prompt(23, Choice(2), 0, answer);
    if ((answer == "Y" || answer == "y") && DiscardAllowed()) QuitProgram();
    redraw();
  } else if (Program.UserLevel >= 1 && chosen("Tt", 0)) {
    MenuTerminalMode();
    redraw();
  } else if (chosen("Dd", 0)) {
    if (Program.UserLevel == 0) RunChallenge();
    if (Program.UserLevel > 0) {
      MenuExpertMenu();
      redraw();
    }
  } else if (chosen("\\", 0)) {
    RunCommandShell();
    redraw();
  } else if (chosen("`", 0)) {
    MenuWakeCharacters();
  } else if (lastKey == Key::F2 || Clicked(23, 14, 26)) {
    ShowHelp();
    redraw();
  } else if (lastKey == Key::F3 || Clicked(23, 30, 52)) {
    // The opening form ends in the default file loaded over the working image, or in the end
    // of the program: unsaved changes are asked about before it is shown, so that nothing
    // chosen on it is dropped afterwards. Kept, the menu stays as it was.
    if (DiscardAllowed()) {
      ClearScreen();
      RunOpeningForm();
      redraw();
    }
  } else if (lastKey == Key::F9 || Clicked(23, 55, 67)) {
    MenuFamilyView();
    redraw();
  } else if (chosen("Ff", 0)) {
    MenuTimingTest();
  } else if (lastKey != 0) {
    Delay(1250);
  }
}

}  // namespace

void SetUpDisplay() {
  const bool blackAndWhite = Program.CommandTail.find("/B") != std::string::npos;
  Ui.MonitorType = 7;
  const int m = Ui.MonitorType;
  const bool colour =
      (m == 3 || m == 5 || m == 6 || m == 7 || m == 8 || m == 9 || m == 11) && !blackAndWhite;
  const int wordEight = (m == 3 || m == 4 || m == 5) ? 7 : 12;
  if (colour)
    Ui.ColourScheme = {m, 0x30, 0x31, 0x30, 0x34, 0x1F, 0x40, 0x1E, wordEight};
  else
    Ui.ColourScheme = {m, 0x70, 0x70, 0x70, 0x70, 0x0F, 0x50, 0x07, wordEight};
  Ui.DisplayMode = blackAndWhite ? 3 : 0;
  Video.Monochrome = blackAndWhite;
}

void CalibrateDelay() {
  // Delay sleeps on the millisecond clock, so there is no loop to measure; the step keeps its
  // place in the start-up and menu flow.
}

[[noreturn]] void ProgramMain() {
  InstallLayerHooks();
  InterruptQuestion = InterruptMayEnd;
  Ui.MousePresent = MousePresent();
  SetUpDisplay();
  ClearScreen();
  Program.UserLevel = 0;
  Program.PortableAdaptor = false;
  Program.ImageOrigin = 0;
  MarkImageModified(false);
  Program.CommPort = "1";
  Program.SystemType = 0;
  Program.DataDirectory = "./";
  for (int b = 0; b < 3; ++b) ImageStore[0][b] = "00";
  Core.SafeImageKept = false;  // nothing to lose until an image is loaded
  CalibrateDelay();
  if (!LoadChoiceList())
    StopWithMessage("The choice list choices.dat is missing or cannot be read.");
  std::string problem;
  if (!CheckChoiceList(problem))
    StopWithMessage("The choice list " + SuppliedFilePath("choices.dat") +
                    " is damaged: " + problem + ".");
  ReadConfiguration();
  MapFamily();
  Ui.ScreenLibraryName = "VXPROG.QSL";
  LoadScreenLibrary();
  if (Program.ShowHelpAtStart) {
    ShowHelp();
    Program.ShowHelpAtStart = false;
    SaveConfiguration();
    MapFamily();
  }
  RunOpeningForm();
  RunMainMenu();
}

namespace {

// The opening screen with its form filled, the model name from the model table and the
// programmer identification enterable at user level 3 only.
void ShowOpeningForm() {
  ShowOpeningScreen();
  NameModel(ModelNameOf(Program.ModelNumber));
  FieldValue(IdField) = Program.ProgrammerId;
  if (Program.UserLevel == 3 && IdField < static_cast<int>(FieldDefs.size()))
    FieldDefs[IdField].Protected = 0;
}

}  // namespace

void RunOpeningForm() {
  Ui.MousePresent = MousePresent();
  ReadConfiguration();
  MapFamily();
  ShowOpeningForm();
  for (;;) {
    EditForm();
    if (FormState.LastKey == Key::F2) {
      ShowHelp();
      Ui.CurrentScreenName.clear();
    }
    const std::string confirm = LocaleUpperCased(Trim(FieldValue(ConfirmField)));
    // The port is put back once the user has left its field (or confirmed), so that clearing
    // the field to type a new number is not undone under the cursor.
    if ((FormState.CurrentField != PortField || confirm == "Y") &&
        ChoiceNumber(FieldValue(PortField)) == 0) {
      FieldValue(PortField) = Program.CommPort;
      EditAction = EditActionCode::StartAfresh;
    }
    if (Ui.CurrentScreenName != "VXPHELLO") {
      ShowOpeningForm();
      continue;
    }
    if (confirm == "Y") break;
    if (confirm == "N") QuitProgram();
  }
  Program.CommPort = Trim(FieldValue(PortField));
  const std::string model = FieldValue(ModelField);
  if (LocaleUpperCased(model.substr(0, 4)) != "DETE") {
    Program.ModelNumber = ModelNamed(model);
    MapFamily();
    NameModel(Trim(model));
  }
  MapAdaptor();
  // The identification as typed, without the blanks that fill the rest of its field (a blank
  // would be stamped as a digit and shift the typed digits to the left).
  if (Program.UserLevel == 3) Program.ProgrammerId = Trim(FieldValue(IdField)).substr(0, 4);
  SaveConfiguration();
  MapFamily();
  LoadDefaultFile(LoadChoice::All);
  if (Program.Family == 1) {
    for (int address = 0x55; address <= 0xEE; ++address) {
      ImageStore[address][ReceivedImage] = "FF";
      ImageStore[address][WorkingImage] = "FF";
    }
  }
  KeepWorkingImageSafe();
  Program.MenuHintShown = false;
  OpenRadioPort();
}

void ShowMainMenu() {
  StartForm("MENU", PickField);
  FieldValue(PickField) = " ";
  PutText(2, 52, Program.VersionText);
  PutText(19, 52, "Current Model: " + Program.ModelName);
  PutText(20, 53, "Default File: " + DefaultFileName());
  PutText(21, 53,
          std::string("Adaptor Type: ") + (Program.PortableAdaptor ? "Portable" : "Mobile"));
  if (Program.UserLevel != 0) PutText(1, 1, std::to_string(Program.UserLevel));
  Program.Pick.clear();
  if (!Program.MenuHintShown) {
    ShowMessage(24, Choice(1));
    Program.MenuHintShown = true;
  }
  MapFamily();
}

[[noreturn]] void RunMainMenu() {
  ShowMainMenu();
  CalibrateDelay();
  for (;;) {
    if (FieldValue(PickField) != " ") {
      FieldValue(PickField) = " ";
      EditAction = EditActionCode::StartAfresh;
    }
    CalibrateDelay();
    EditForm();
    Program.Pick = FieldValue(PickField);
    DispatchMenuPick();
    if (Ui.CurrentScreenName != "MENU") ShowMainMenu();
  }
}

[[noreturn]] void QuitProgram() {
  ClearScreen();
  WriteTextAttr(10, 1, "Program ended by user request.", 0x07);
  WriteTextAttr(12, 1, "Thanks for using Bexlan products.", 0x07);
  MoveCursor(20, 1);
  throw ProgramEnd{0};
}

bool DiscardAllowed() {
  if (!UnsavedChanges()) return true;
  // Whatever screen is up comes back as it was when the changes are kept.
  const TextScreen screen = Video;
  const std::string pick = Program.Pick;
  const int lastRow = Ui.LastMessageRow;
  Sound(400, 2);
  ShowMessage(24, "");
  std::string answer;
  // Seen even where the window is too small for the screen, before a second Ctrl+C ends all.
  struct QuestionShown {
    QuestionShown() { SetPendingQuestion(DiscardQuestion); }
    ~QuestionShown() { SetPendingQuestion(""); }
  } shown;
  Prompt(23, DiscardQuestion, 0, answer);
  if (answer == "Y" || answer == "y") return true;
  Video = screen;
  Program.Pick = pick;
  Ui.LastMessageRow = lastRow;
  return false;
}

bool InterruptMayEnd() {
  return DiscardAllowed();
}

std::string EndOfRunNotice() {
  // Only a program ended inside a write leaves its record set.
  if (!RadioLink.WriteUnderWay) return "";
  return "interrupted " + WriteOutcome();
}
