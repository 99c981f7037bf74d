// What the tests need of the system that a POSIX system and Windows spell differently: a fresh
// scratch folder from a pattern, UTC time conversions, and the flags of a file opened to append.
#pragma once

#include <fcntl.h>

#include <ctime>

#ifdef _WIN32
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

// Replaces the pattern's trailing XXXXXX with letters that name a folder not there yet and
// makes it; nullptr when none could be made.
inline char* MakeScratchFolder(char* pattern) {
  const size_t length = std::strlen(pattern);
  if (length < 6) return nullptr;
  static std::mt19937 random{std::random_device{}()};
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = length - 6; i < length; ++i) pattern[i] = letters[random() % 36];
    std::error_code error;
    if (std::filesystem::create_directory(pattern, error)) return pattern;
  }
  return nullptr;
}
inline time_t UtcSeconds(std::tm* t) {
  return _mkgmtime(t);
}
inline void UtcTime(const time_t* at, std::tm* out) {
  gmtime_s(out, at);
}
// No line-end translation: the file gets the bytes as written.
inline constexpr int AppendFlags = O_WRONLY | O_CREAT | O_APPEND | O_BINARY;
// The folder scratch folders go into.
inline std::string ScratchRoot() {
  return std::filesystem::temp_directory_path().string() + "/";
}
#else
#include <stdlib.h>

#include <string>

inline char* MakeScratchFolder(char* pattern) {
  return mkdtemp(pattern);
}
inline time_t UtcSeconds(std::tm* t) {
  return timegm(t);
}
inline void UtcTime(const time_t* at, std::tm* out) {
  gmtime_r(at, out);
}
inline constexpr int AppendFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
inline std::string ScratchRoot() {
  return "/tmp/";
}
#endif
