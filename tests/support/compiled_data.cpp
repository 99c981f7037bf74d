/*
 * Parses the screen sources into one shared vector, builds the library from it, then compiles each
 * requested form against those same screens.
 */
#include "support/compiled_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "tools/data_source.h"

void CompileScreenSources(const std::vector<std::string>& formNames) {
  const std::string data = std::string(BEX_SOURCE_DIR) + "/data/";
  std::vector<bexdata::Screen> screens;
  std::string error;
  // The iteration order is unspecified, so parsing must not depend on one screen file coming
  // before another.
  for (const auto& entry : std::filesystem::directory_iterator(data + "screens")) {
    if (entry.path().extension() != ".screen") continue;
    std::string text;
    ASSERT_TRUE(ReadWholeFile(entry.path().string(), text));
    ASSERT_TRUE(bexdata::ParseScreens(entry.path().string(), text, screens, error)) << error;
  }
  std::string library;
  ASSERT_TRUE(bexdata::BuildLibrary(screens, library, error)) << error;
  // The path is relative, so the test's own working directory must already be current, as
  // HeadlessSession::SetUp leaves it.
  ASSERT_TRUE(WriteFileAtomically("VXPROG.QSL", library, error)) << error;
  // A failure here returns at once, leaving the library and any earlier forms on disk.
  for (const std::string& name : formNames) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(data + "forms/" + name + ".form", text));
    bexdata::Form form;
    ASSERT_TRUE(bexdata::ParseForm(name + ".form", text, form, error, &screens)) << error;
    ASSERT_TRUE(WriteFileAtomically(name + ".Frm", bexdata::BuildForm(form), error)) << error;
  }
}
