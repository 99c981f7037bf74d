// Prints a screen library or a form file back as source text, ready to compile again.
//   qsldump VXPROG.QSL        every screen, after a directory listing in comments
//   qsldump NAME.Frm          the form
#include <cstdio>
#include <string>
#include <vector>

#include "tools/data_source.h"
#include "tools/tool_io.h"

namespace {

bool EndsWithFrm(const std::string& path) {
  return path.size() > 4 && bexdata::Upper(path.substr(path.size() - 4)) == ".FRM";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qsldump LIBRARY.QSL | NAME.Frm\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string bytes, error, out;
  if (!bexdata::ReadSource(path, bytes)) return 1;
  if (EndsWithFrm(path)) {
    bexdata::Form form;
    if (!bexdata::ReadForm(path, bexdata::Stem(path), bytes, form, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    out = bexdata::FormToSource(form);
  } else {
    std::vector<bexdata::Screen> screens;
    if (!bexdata::ReadLibrary(path, bytes, screens, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    out = bexdata::LibraryToSource(screens, bytes, error);
    if (out.empty() && !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
