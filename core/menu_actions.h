// The actions of the main-menu entries, one function per entry. The main menu calls these and
// nothing else, so each room that builds an action fills in its own function here.
#pragma once

// "1": read the radio; on success the family view.
void MenuReadRadio();
// "2": program the radio.
void MenuProgramRadio();
// "3": the channel editor (family 1) or the family's own screens.
void MenuEditChannels();
// "4": the radio parameters editor (family 1) or the family's own screens.
void MenuEditParameters();
// "5": load a radio data file; on success the family view.
void MenuLoadFile();
// "6": save the working image to a radio data file.
void MenuSaveFile();
// "7": delete a radio data file.
void MenuDeleteFile();
// "8" (family 1 only): the channel reports.
void MenuReports();
// "M": the miscellaneous menu.
void MenuMiscellaneous();
// "R": restart the radio in operating mode.
void MenuRestartRadio();
// "T" (user level 1 and above): terminal mode.
void MenuTerminalMode();
// "D" after the user level allows it: the expert menu.
void MenuExpertMenu();
// "`": nine "?" characters sent slowly to the radio.
void MenuWakeCharacters();
// F9, and after a successful read or load: the view of the current family.
void MenuFamilyView();
// "F": the timing test.
void MenuTimingTest();
