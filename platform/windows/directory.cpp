// Directory listing and file removal on Windows (FindFirstFileW), names in UTF-8.
#include "platform/directory.h"

#include <windows.h>

#include "platform/windows/wide.h"

// Lists a folder's plain files, removes a file, and tells whether a folder exists or takes new
// files. Each call stands alone: paths are widened for the system and found names narrowed on the
// way back. Failure shows as an empty list or false, and only removal adds an error text.
std::vector<std::string> ListRegularFiles(const std::string& directory) {
  std::vector<std::string> names;
  std::string pattern = directory.empty() ? "." : directory;
  if (pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
  pattern += '*';
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(Windows::Wide(pattern).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // Files only: not folders, devices or links.
    if ((found.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
      continue;
    names.push_back(Windows::Narrow(found.cFileName));
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

bool RemoveFile(const std::string& path, std::string& error) {
  if (DeleteFileW(Windows::Wide(path).c_str())) return true;
  const DWORD code = GetLastError();
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      error = "No such file or directory";
      break;
    case ERROR_ACCESS_DENIED:
      error = "Permission denied";
      break;
    default:
      error = Windows::ErrorMessage(code);
  }
  return false;
}

bool DirectoryExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD a = GetFileAttributesW(Windows::Wide(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsWritableDirectory(const std::string& path) {
  // An empty path means the current folder here, while DirectoryExists answers false for it.
  const std::string dir = path.empty() ? "." : path;
  if (!DirectoryExists(dir)) return false;
  // Windows tells whether a file may be made there only by making one: a probe file that is
  // removed again at once.
  std::string probe = dir;
  if (probe.back() != '/' && probe.back() != '\\') probe += '/';
  probe += ".bexprog-probe-" + std::to_string(GetCurrentProcessId());
  const std::wstring wide = Windows::Wide(probe);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  // Closing the only handle is what deletes the probe, through FILE_FLAG_DELETE_ON_CLOSE.
  CloseHandle(file);
  return true;
}
