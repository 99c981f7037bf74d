// Form compiler: one form source into its .Frm file.
//   frmc -o NAME.Frm [--screen a.screen ...] NAME.form
// The form's name must be the output's name; screen sources, when given, bound its fields to
// the screen of the same name.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/data_source.h"
#include "tools/tool_io.h"

int main(int argc, char** argv) {
  std::string output, input;
  std::vector<std::string> screenSources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (arg == "--screen" && i + 1 < argc) {
      screenSources.push_back(argv[++i]);
    } else if (input.empty()) {
      input = arg;
    } else {
      input.clear();
      break;
    }
  }
  if (output.empty() || input.empty()) {
    std::fprintf(stderr, "usage: frmc -o NAME.Frm [--screen SCREEN-SOURCE]... FORM-SOURCE\n");
    return 2;
  }
  std::vector<bexdata::Screen> screens;
  std::string text, error;
  for (const std::string& path : screenSources) {
    if (!bexdata::ReadSource(path, text)) return 1;
    if (!bexdata::ParseScreens(path, text, screens, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!bexdata::ReadSource(input, text)) return 1;
  bexdata::Form form;
  if (!bexdata::ParseForm(input, text, form, error, &screens)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (form.Name != bexdata::Upper(bexdata::Stem(output))) {
    std::fprintf(
        stderr, "%s\n",
        bexdata::Located(input, form.Line, "form " + form.Name + " would be written as " + output)
            .c_str());
    return 1;
  }
  return bexdata::WriteOutput(output, bexdata::BuildForm(form)) ? 0 : 1;
}
