// File access on a POSIX system: the supplied files' folder, whole-file reads, appends and
// atomic writes.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/files_internal.h"

namespace {

using FilesInternal::WithSlash;

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Short texts for the failures a user can do something about.
std::string ErrorText(int error) {
  switch (error) {
    case ENOSPC:
      return "disk full";
    case EDQUOT:
      return "disk quota exceeded";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case ENOENT:
      return "no such file or directory";
    case ENOTDIR:
      return "not a directory";
    case EISDIR:
      return "is a directory";
    case ENAMETOOLONG:
      return "file name too long";
    case EIO:
      return "input/output error";
    case EFBIG:
      return "file too large";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    default:
      return std::strerror(error);
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The folder the running program was started from, without the final "/"; empty when unknown.
std::string ProgramDirectory() {
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  const std::string path(exe, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::string ShareDirectory() {
  if (!FilesInternal::ShareDirectoryOverride.empty()) return FilesInternal::ShareDirectoryOverride;
  const std::string dir = ProgramDirectory();
  if (!dir.empty()) {
    // The build tree keeps its share folder beside the program; an installed program finds
    // its own beside its bin folder, wherever the installation was put.
    if (IsDirectory(dir + "/share")) return dir + "/share/";
    if (IsDirectory(dir + "/../share/bexprog")) return dir + "/../share/bexprog/";
  }
  return WithSlash(BEX_INSTALL_SHARE_DIR);
}

std::string ConfigDirectory() {
  if (!FilesInternal::ConfigDirectoryOverride.empty())
    return FilesInternal::ConfigDirectoryOverride;
  const std::string dir = ProgramDirectory();
  if (!dir.empty()) {
    if (IsDirectory(dir + "/share")) return "";
    // An installed program: the prefix is the folder that holds its bin folder.
    if (IsDirectory(dir + "/../share/bexprog"))
      return ConfigDirectoryOfPrefix(dir.substr(0, dir.rfind('/')));
  }
  return WithSlash(BEX_INSTALL_CONFIG_DIR);
}

bool PathIsThere(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  error.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = ErrorText(errno);
    return false;
  }
  struct stat st {};
  // Only regular files: a device or a pipe could be read without end.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? ErrorText(EISDIR) : "not a regular file";
    ::close(fd);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrorText(errno);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

namespace {

// Writes the bytes to an open file and closes it; a failed close after a good write is a
// failure too (the last blocks reach the disk only then).
bool WriteAndClose(int fd, const std::string& bytes, std::string& error) {
  const bool written = WriteAll(fd, bytes);
  if (!written) error = ErrorText(errno);
  if (::close(fd) != 0 && written) {
    error = ErrorText(errno);
    return false;
  }
  return written;
}

}  // namespace

bool AppendToFile(const std::string& path, const std::string& bytes, std::string& error) {
  error.clear();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = ErrorText(errno);
    return false;
  }
  return WriteAndClose(fd, bytes, error);
}

bool AppendToLog(const std::string& path, const std::string& header, const std::string& lines,
                 std::string& error) {
  error.clear();
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == ELOOP ? "it is a symbolic link, which a log is not written through"
                           : ErrorText(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return false;
  }
  const std::string bytes = (st.st_size == 0 ? header : std::string()) + lines;
  return WriteAndClose(fd, bytes, error);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  error.clear();
  if (path.empty()) {
    error = ErrorText(ENOENT);
    return false;
  }
  // A device, a pipe or a folder of that name is never replaced by a regular file.
  struct stat target {};
  if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    error = S_ISDIR(target.st_mode) ? ErrorText(EISDIR) : "not a regular file";
    return false;
  }
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = ErrorText(errno);
    return false;
  }
  // The new file gets the usual permissions, not mkstemp's private ones; an existing file keeps
  // its own.
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    error = ErrorText(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = ErrorText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = ErrorText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself is made durable by syncing the directory.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void IgnoreFileSizeSignal() {
  ::signal(SIGXFSZ, SIG_IGN);
}

std::string FileNameKey(const std::string& name) {
  return name;
}
