// The actions of the main-menu entries. Each entry has its own function so that the room that
// builds an action changes only that function. An entry whose action is not there yet does
// nothing and returns to the menu.
#include "core/menu_actions.h"

#include <string>

#include "core/core_state.h"
#include "core/discard_question.h"
#include "editors/channel_editor.h"
#include "editors/params_editor.h"
#include "editors/second_family_editor.h"
#include "editors/third_family_editor.h"
#include "files_reports/buffer_utility.h"
#include "files_reports/misc_menu.h"
#include "files_reports/radio_files.h"
#include "files_reports/reports.h"
#include "model/image.h"
#include "model/program_state.h"
#include "radio_link/initialize.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/service_tools.h"

void MenuReadRadio() {
  // A read replaces the working image: unsaved changes go only when the user says so.
  if (!DiscardAllowed()) return;
  if (!ReadRadio().Ok()) return;
  KeepWorkingImageSafe();
  MenuFamilyView();
}

void MenuProgramRadio() {
  // A question left with Q stores nothing: no earlier write's record may count.
  BeginRadioOperation();
  if (ProgramRadio().Ok()) KeepWrittenAddressesSafe();
}

void MenuEditChannels() {
  if (Program.Family == 1) EditChannels();
  if (Program.Family == 2) GzkEditor();
  if (Program.Family == 3) HnwEditor();
}

void MenuEditParameters() {
  if (Program.Family == 1) EditParameters();
  if (Program.Family == 2) GzkEditor();
  if (Program.Family == 3) HnwEditor();
}

void MenuLoadFile() {
  // So does a load, whole or in part.
  if (!DiscardAllowed()) return;
  if (!LoadFileDialog()) return;
  KeepSafeWhereBufferMatches(FileImage);
  MenuFamilyView();
}

void MenuSaveFile() {
  if (SaveFileDialog()) KeepWorkingImageSafe();
}

void MenuDeleteFile() {
  DeleteFileDialog();
}

void MenuReports() {
  if (Program.Family != 1) return;
  std::string destination, selection;
  ChannelReport(destination, selection, false);
}

void MenuMiscellaneous() {
  MiscMenu();
  // The initialization loads the default file into the working image, the buffer utility may
  // copy a file's bytes into it: what matches the file image is in that file.
  KeepSafeWhereBufferMatches(FileImage);
}

void MenuRestartRadio() {
  RestartRadio();
}

void MenuTerminalMode() {
  RunTerminal();
}

void MenuExpertMenu() {
  RunExpertMenu(BufferUtility);
  KeepSafeWhereBufferMatches(FileImage);
}

void MenuWakeCharacters() {
  SendSlowly("?????????");
}

void MenuFamilyView() {
  if (Program.Family == 1) ShowChannelReport();
  if (Program.Family == 2) GzkEditor();
  if (Program.Family == 3) HnwEditor();
}

void MenuTimingTest() {
  RunTimingTest();
}
