// Program-wide state of the screen side: display class, colours and the screen on display.
#pragma once

#include <array>
#include <string>

struct UiState {
  int MonitorType = 7;  // display class 1..11; a colour terminal counts as class 7
  // Word 0 the monitor type, words 1..8 the text attributes of the colour scheme.
  std::array<int, 9> ColourScheme{7, 0x30, 0x31, 0x30, 0x34, 0x1F, 0x40, 0x1E, 12};
  int DisplayMode = 0;  // 0 attributes as stored, 3 monochrome
  bool MousePresent = false;
  std::string CurrentScreenName;
  std::string ScreenLibraryName = "VXPROG.QSL";
  int LastMessageRow = 0;
};

extern UiState Ui;
