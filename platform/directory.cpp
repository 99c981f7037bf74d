/*
 * Small wrappers over the POSIX directory and file calls. An empty path stands for the current
 * directory when listing or testing for writing, but DirectoryExists answers false for it.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::vector<std::string> ListRegularFiles(const std::string& directory) {
  std::vector<std::string> names;
  std::string dir = directory.empty() ? "." : directory;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    std::string path = dir;
    if (path.back() != '/') path += '/';
    path += name;
    // stat follows symbolic links, so a link to a regular file is listed and a dangling one is
    // left out.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  closedir(d);
  return names;
}

bool RemoveFile(const std::string& path, std::string& error) {
  if (unlink(path.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWritableDirectory(const std::string& path) {
  struct stat st {};
  std::string dir = path.empty() ? "." : path;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Creating a file needs search permission on the directory as well as write permission.
  return access(dir.c_str(), W_OK | X_OK) == 0;
}
