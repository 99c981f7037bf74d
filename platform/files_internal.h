// What the files' rooms share: the folders set by SetShareDirectory and SetConfigDirectory, and
// the path rules of the system the program runs on. Only platform/files*.cpp include it.
#pragma once

#include <string>

namespace FilesInternal {

// Set by SetShareDirectory and SetConfigDirectory; empty: found beside the program.
extern std::string ShareDirectoryOverride;
extern std::string ConfigDirectoryOverride;

// The folder with a final "/" ("./" for an empty one).
std::string WithSlash(std::string dir);

// True for a character that separates folders in a path.
inline bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// True for a path that does not start from the working folder: "/..." and, on Windows, a drive
// ("C:\...", "C:/...") or a share ("\\server\...").
inline bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/') return true;
#ifdef _WIN32
  if (path[0] == '\\') return true;
  if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
#endif
  return false;
}

}  // namespace FilesInternal
