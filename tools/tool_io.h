// File reading and writing for the data tools.
#pragma once

#include <cstdio>
#include <string>

#include "platform/files.h"

namespace bexdata {

inline bool ReadSource(const std::string& path, std::string& text) {
  if (!ReadWholeFile(path, text)) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  return true;
}

inline bool WriteOutput(const std::string& path, const std::string& bytes) {
  std::string error;
  if (!WriteFileAtomically(path, bytes, error)) {
    std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// The file name without its folder and extension.
inline std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace bexdata
