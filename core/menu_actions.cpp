// The actions of the main-menu entries. Each entry has its own function so that the room that
// builds an action changes only that function. An entry whose action is not there yet does
// nothing and returns to the menu.
#include "core/menu_actions.h"

#include <string>

#include "editors/channel_editor.h"
#include "editors/gzk_editor.h"
#include "editors/params_editor.h"
#include "files_reports/buffer_utility.h"
#include "files_reports/hnw_screen.h"
#include "files_reports/misc_menu.h"
#include "files_reports/radio_files.h"
#include "files_reports/reports.h"
#include "model/program_state.h"
#include "radio_link/initialize.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/service_tools.h"

void MenuReadRadio() {
  ReadRadio();
  if (Program.RadioStatus) MenuFamilyView();
}

void MenuProgramRadio() {
  ProgramRadio();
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
  LoadFileDialog();
  if (Program.RadioStatus) MenuFamilyView();
}

void MenuSaveFile() {
  SaveFileDialog();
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
}

void MenuRestartRadio() {
  RestartRadio();
}

void MenuTerminalMode() {
  RunTerminal();
}

void MenuExpertMenu() {
  RunExpertMenu(BufferUtility);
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
