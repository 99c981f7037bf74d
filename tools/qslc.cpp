// Screen-library compiler: screen sources (text art with a colour layer) into VXPROG.QSL.
//   qslc -o VXPROG.QSL a.screen b.screen ...
// The directory lists the screens in the order given.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/data_source.h"
#include "tools/tool_io.h"

int main(int argc, char** argv) {
  std::string output;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else {
      inputs.push_back(arg);
    }
  }
  if (output.empty() || inputs.empty()) {
    std::fprintf(stderr, "usage: qslc -o LIBRARY.QSL SCREEN-SOURCE...\n");
    return 2;
  }
  std::vector<bexdata::Screen> screens;
  for (const std::string& path : inputs) {
    std::string text, error;
    if (!bexdata::ReadSource(path, text)) return 1;
    if (!bexdata::ParseScreens(path, text, screens, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::string bytes, error;
  if (!bexdata::BuildLibrary(screens, bytes, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return bexdata::WriteOutput(output, bytes) ? 0 : 1;
}
