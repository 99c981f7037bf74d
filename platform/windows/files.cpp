// File access on Windows: the supplied files' folder beside the program, the site settings'
// folder in ProgramData, whole-file reads, appends and atomic replaces. Names are UTF-8 above
// this file and UTF-16 at the system; "/" and "\" both separate folders, and the folders this
// file gives out use "/", as the rest of the program does.
#include <windows.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/windows/wide.h"

namespace {

using FilesInternal::WithSlash;

std::string ForwardSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The attributes of what stands under the path, INVALID_FILE_ATTRIBUTES when nothing does.
DWORD Attributes(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(Windows::Wide(path).c_str());
}

bool IsDirectory(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A regular file: neither a folder nor a device nor a reparse point (a link).
bool IsRegular(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES &&
         (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Short texts for the failures a user can do something about, in the words of the POSIX
// build where there are such.
std::string ErrorText(DWORD code) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "disk full";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return code == ERROR_ACCESS_DENIED ? "permission denied"
                                         : "the file is in use by another program";
    case ERROR_WRITE_PROTECT:
      return "read-only file system";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return "no such file or directory";
    case ERROR_DIRECTORY:
      return "not a directory";
    case ERROR_FILENAME_EXCED_RANGE:
      return "file name too long";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "too many open files";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
      return "input/output error";
    default:
      return Windows::ErrorMessage(code);
  }
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

// The folder the running program was started from, with "/" separators and without the final
// one; empty when unknown.
std::string ProgramDirectory() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n == 0) return "";
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  const std::string path = ForwardSlashes(Windows::Narrow(exe));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string EnvironmentValue(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return "";
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(got < n ? got : 0);
  return Windows::Narrow(value);
}

}  // namespace

std::string ShareDirectory() {
  if (!FilesInternal::ShareDirectoryOverride.empty()) return FilesInternal::ShareDirectoryOverride;
  // The share folder beside bexprog.exe (the build and the installation alike), else the
  // program's own folder.
  const std::string dir = ProgramDirectory();
  if (dir.empty()) return "./";
  if (IsDirectory(dir + "/share")) return dir + "/share/";
  return dir + "/";
}

std::string ConfigDirectory() {
  if (!FilesInternal::ConfigDirectoryOverride.empty())
    return FilesInternal::ConfigDirectoryOverride;
  // The machine's settings of all users: %PROGRAMDATA%\bexprog.
  const std::string data = ForwardSlashes(EnvironmentValue(L"PROGRAMDATA"));
  if (data.empty()) return "";
  return WithSlash(data) + "bexprog/";
}

bool PathIsThere(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// A path whose file part Windows takes for a device (COM7.EEP is the serial port COM7).
bool NamesADevice(const std::string& path) {
  return IsWindowsDeviceName(path.substr(FileNameStart(path)));
}

constexpr char kDeviceName[] = "a name Windows keeps for a device, not a file";
constexpr char kThroughLink[] = "it is a symbolic link, which a log is not written through";

}  // namespace

bool FileExists(const std::string& path) {
  return !NamesADevice(path) && IsRegular(Attributes(path));
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  error.clear();
  // A device is never opened as a file: a serial port or the console could be read without end.
  if (NamesADevice(path)) {
    error = "not a regular file";
    return false;
  }
  const DWORD a = Attributes(path);
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = "is a directory";
    return false;
  }
  HANDLE file = CreateFileW(Windows::Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = path.empty() ? "no such file or directory" : ErrorText(GetLastError());
    return false;
  }
  // Only files on a disk: a device or a pipe could be read without end.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    error = "not a regular file";
    CloseHandle(file);
    return false;
  }
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      error = ErrorText(GetLastError());
      CloseHandle(file);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  CloseHandle(file);
  return true;
}

namespace {

// Opens the file for appending, creating it when missing; a reparse point (a symbolic link or
// a junction) at the path is refused when `noLinks`.
HANDLE OpenForAppend(const std::string& path, bool noLinks, std::string& error) {
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (noLinks ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE file =
      CreateFileW(Windows::Wide(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    error = path.empty() ? "no such file or directory" : ErrorText(code);
    if (code == ERROR_ACCESS_DENIED && IsDirectory(path)) error = "is a directory";
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

// Writes the bytes to an open file and closes it; a failed flush or close after a good write is
// a failure too.
bool WriteAndClose(HANDLE file, const std::string& bytes, std::string& error) {
  const bool written = WriteAll(file, bytes);
  if (!written) error = ErrorText(GetLastError());
  if (!CloseHandle(file) && written) {
    error = ErrorText(GetLastError());
    return false;
  }
  return written;
}

}  // namespace

bool AppendToFile(const std::string& path, const std::string& bytes, std::string& error) {
  error.clear();
  HANDLE file = OpenForAppend(path, false, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  return WriteAndClose(file, bytes, error);
}

bool AppendToLog(const std::string& path, const std::string& header, const std::string& lines,
                 std::string& error) {
  error.clear();
  if (NamesADevice(path)) {
    error = kDeviceName;
    return false;
  }
  const DWORD before = Attributes(path);
  if (before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = kThroughLink;
    return false;
  }
  HANDLE file = OpenForAppend(path, true, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info) || GetFileType(file) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = "not a regular file";
    CloseHandle(file);
    return false;
  }
  FILE_ATTRIBUTE_TAG_INFO tag{};
  const bool tagged = GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
                      (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || tagged) {
    error = kThroughLink;
    CloseHandle(file);
    return false;
  }
  const bool empty = info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
  const std::string bytes = (empty ? header : std::string()) + lines;
  return WriteAndClose(file, bytes, error);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  error.clear();
  if (path.empty()) {
    error = "no such file or directory";
    return false;
  }
  if (NamesADevice(path)) {
    error = kDeviceName;
    return false;
  }
  // A device or a folder of that name is never replaced by a regular file.
  const DWORD a = Attributes(path);
  if (a != INVALID_FILE_ATTRIBUTES && !IsRegular(a)) {
    error = (a & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "is a directory" : "not a regular file";
    return false;
  }
  const size_t slash = path.find_last_of("/\\");
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A temporary file beside the target, so that the replace stays on one volume.
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string temp;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = dir + "." + base + "." + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(attempt) + ".tmp";
    file = CreateFileW(Windows::Wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = ErrorText(GetLastError());
    return false;
  }
  const std::wstring wideTemp = Windows::Wide(temp);
  if (!WriteAll(file, bytes) || !FlushFileBuffers(file)) {
    error = ErrorText(GetLastError());
    CloseHandle(file);
    DeleteFileW(wideTemp.c_str());
    return false;
  }
  if (!CloseHandle(file)) {
    error = ErrorText(GetLastError());
    DeleteFileW(wideTemp.c_str());
    return false;
  }
  // The whole new file takes the old one's place in one step, or the old one stays as it was.
  if (!MoveFileExW(wideTemp.c_str(), Windows::Wide(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ErrorText(GetLastError());
    DeleteFileW(wideTemp.c_str());
    return false;
  }
  return true;
}

void IgnoreFileSizeSignal() {
  // Windows has no file-size signal: a write past what the disk takes fails with its error.
}

std::string FileNameKey(const std::string& name) {
  // The file system's own case folding: each character upper-cased on its own, as NTFS does.
  std::wstring wide = Windows::Wide(name);
  if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Windows::Narrow(wide);
}
