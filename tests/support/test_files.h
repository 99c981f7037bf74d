// Whole files for tests: written as given, read back byte for byte, and a scratch folder the
// test runs in.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/portable.h"

// Writes `bytes` as the whole file `path` (binary, no line-end translation).
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The whole file `path`; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 256 byte lines of a radio image file (the model line after them left out); a shorter
// file gives empty lines for the bytes it lacks. Fails the test when the file cannot be read.
inline std::vector<std::string> ImageFileLines(const std::string& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  std::vector<std::string> lines = SplitLines(text);
  lines.resize(256);
  return lines;
}

// A fresh folder under /tmp (the temporary folder on Windows) named after `prefix`, while the
// object lives, and with `enter` the working directory; at its end the old working directory comes
// back and the folder goes with everything in it.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& prefix, bool enter = true)
      : Old(std::filesystem::current_path()) {
    std::string pattern = ScratchRoot() + prefix + ".XXXXXX";
    if (MakeScratchFolder(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no scratch folder " << pattern;
      return;
    }
    Path = pattern;
    if (enter) std::filesystem::current_path(Path);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(Old);
    if (!Path.empty()) std::filesystem::remove_all(Path);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::filesystem::path Path;

 private:
  std::filesystem::path Old;
};
