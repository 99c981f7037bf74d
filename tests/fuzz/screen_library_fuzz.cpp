// The screen library from arbitrary bytes: loaded as the program loads VXPROG.QSL, then every
// screen its directory names (and a name it does not hold) drawn in each display mode and
// shadow option, on monitors of 25 and 50 rows.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/program_end.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  WriteScratchFile("FUZZLIB.QSL", FuzzBytes(data, size));
  Ui.ScreenLibraryName = "FUZZLIB";
  try {
    LoadScreenLibrary();
  } catch (const ProgramEnd&) {
    return 0;
  }
  // The names in the directory, as the library holds them (at most 16 looked at).
  std::vector<std::string> names{"NOSUCH"};
  const size_t count = ScreenLibrary.empty() ? 0 : ScreenLibrary[0];
  for (size_t i = 1; i <= count && i <= 16; ++i) {
    std::string name;
    for (size_t k = 0; k < 8; ++k) {
      const size_t b = 14 * i + 6 + k;
      if (b / 2 >= ScreenLibrary.size()) break;
      const uint16_t word = ScreenLibrary[b / 2];
      const char ch = static_cast<char>(b % 2 == 0 ? word & 0xFF : word >> 8);
      if (ch == 0) break;
      name += ch;
    }
    names.push_back(name);
  }
  int turn = 0;
  for (const std::string& wanted : names) {
    FindScreen(wanted);
    for (int option : {0, -1, -2, -3}) {
      Ui.MonitorType = (turn++ % 3 == 0) ? 7 : 3;
      std::string name = wanted;
      int opt = option, error = 0;
      DisplayScreen(name, turn % 5, opt, error);
    }
  }
  return 0;
}
