// File access on every system: the folders set by the program, the look-up of supplied files
// and site settings, and the splitting of text into lines. The system's own parts are in
// files_posix.cpp (and platform/windows/files.cpp).
#include "platform/files.h"

#include "platform/files_internal.h"

std::string FilesInternal::ShareDirectoryOverride;
std::string FilesInternal::ConfigDirectoryOverride;

std::string FilesInternal::WithSlash(std::string dir) {
  if (dir.empty()) return "./";
  if (dir.back() != '/') dir += '/';
  return dir;
}

void SetConfigDirectory(const std::string& dir) {
  FilesInternal::ConfigDirectoryOverride =
      dir.empty() ? std::string() : FilesInternal::WithSlash(dir);
}

std::string ConfigDirectoryOfPrefix(std::string prefix) {
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  // The system's own programs keep their settings in /etc, not /usr/etc.
  if (prefix.empty() || prefix == "/usr") return "/etc/bexprog/";
  return prefix + "/etc/bexprog/";
}

std::string SiteSettingsPath(const std::string& name) {
  // Whatever stands under the name counts, even what cannot be read, so that a file the user
  // may not read is reported rather than passed over for another.
  if (PathIsThere(name)) return name;
  return SystemSiteSettingsPath(name);
}

std::string SystemSiteSettingsPath(const std::string& name) {
  const std::string config = ConfigDirectory();
  for (const std::string& path :
       {config.empty() ? std::string() : config + name, ShareDirectory() + name})
    if (PathIsThere(path)) return path;
  return "";
}

void SetShareDirectory(const std::string& dir) {
  FilesInternal::ShareDirectoryOverride =
      dir.empty() ? std::string() : FilesInternal::WithSlash(dir);
}

std::string SuppliedFilePath(const std::string& name) {
  if (FileExists(name)) return name;
  if (FilesInternal::IsAbsolutePath(name)) return name;
  return ShareDirectory() + name;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::string error;
  return ReadWholeFile(path, bytes, error);
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) {
      std::string last = bytes.substr(start);
      if (!last.empty() && last.back() == '\r') last.pop_back();
      lines.push_back(last);
      break;
    }
    size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.push_back(bytes.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

size_t FileNameStart(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (FilesInternal::IsSeparator(path[i - 1])) return i;
#ifdef _WIN32
    // "C:NAME" names NAME in drive C's working folder.
    if (i == 2 && path[1] == ':') return i;
#endif
  }
  return 0;
}

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && FilesInternal::IsSeparator(path.back());
}

bool IsWindowsDeviceName(const std::string& name) {
  // The part before the first dot, trailing blanks left out, as Windows reads it.
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

std::string FileNameOnThisSystem(const std::string& name) {
#ifdef _WIN32
  if (IsWindowsDeviceName(name)) {
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name + "_" : name.substr(0, dot) + "_" + name.substr(dot);
  }
#endif
  return name;
}
