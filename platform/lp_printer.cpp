// The printer: jobs to a print queue through lp, or appended to a device or file.
#include "platform/real_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/real_platform_internal.h"

using RealPlatformInternal::MonotonicMs;

// Sends finished print jobs for ports 1 and 2, taking the route from the port's Destination text:
// a queue is reached by running lp, while any other text is opened as a path and written directly.
// Ready and Print both choose through IsQueue and check queue names alike, so they agree on where
// a port leads. Each call opens and closes its own descriptor, so no device stays held between
// jobs.
LpPrinter TheLpPrinter;

namespace {

constexpr int kQueueTimeoutMs = 5000;
// RunProgram's status for a program that could not be started.
constexpr int kNotStarted = 127;
// What a print queue needs on this machine: lp and lpstat come with the CUPS client.
constexpr const char* kCupsClient = "the CUPS client (cups-client)";

// CUPS refuses names with blanks, '/' or '#'; a leading '-' would be read as an option.
bool ValidQueueName(const std::string& name) {
  if (name.empty() || name.size() > 127 || name[0] == '-') return false;
  for (unsigned char c : name)
    if (c <= ' ' || c >= 0x7F || c == '/' || c == '#') return false;
  return true;
}

// O_NOCTTY keeps a terminal device from becoming the program's controlling terminal, and O_APPEND
// puts each job after what a file already holds.
int OpenDevice(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                0644);
}

}  // namespace

bool LpPrinter::Ready(int port) {
  Missing.clear();
  if (port < 1 || port > 2) return false;
  std::string queue;
  if (IsPrintQueue(Destination[port], queue)) {
    std::string out;
    if (!queue.empty() && !ValidQueueName(queue)) return false;
    const int status = queue.empty()
                           ? RunProgram({LpstatProgram, "-d"}, "", &out, kQueueTimeoutMs)
                           : RunProgram({LpstatProgram, "-a", queue}, "", &out, kQueueTimeoutMs);
    if (status == kNotStarted) Missing = kCupsClient;
    if (status != 0) return false;
    if (queue.empty())
      return out.find("destination:") != std::string::npos &&
             out.find("no system default") == std::string::npos;
    return out.find("not accepting") == std::string::npos &&
           out.find("accepting") != std::string::npos;
  }
  const int fd = OpenDevice(Destination[port]);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool LpPrinter::Print(int port, const std::string& job, std::string& error) {
  Missing.clear();
  if (port < 1 || port > 2) {
    error = "no such printer port";
    return false;
  }
  std::string queue;
  if (IsPrintQueue(Destination[port], queue)) {
    if (!queue.empty() && !ValidQueueName(queue)) {
      error = "the print queue name is not valid";
      return false;
    }
    std::vector<std::string> argv = {LpProgram, "-s"};
    if (!queue.empty()) {
      argv.push_back("-d");
      argv.push_back(queue);
    }
    argv.push_back("--");  // nothing after this is read as an option
    const int status = RunProgram(argv, job, nullptr, kQueueTimeoutMs * 6);
    if (status == 0) return true;
    if (status == kNotStarted) Missing = kCupsClient;
    error = status == kNotStarted ? std::string("printing needs ") + kCupsClient
            : status < 0          ? "the print queue did not answer"
                                  : "the print queue refused the job";
    return false;
  }
  const int fd = OpenDevice(Destination[port]);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The writes stay non-blocking: a printer that is off or out of paper takes nothing, and the
  // job fails once no byte has gone for StallTimeoutMs.
  size_t done = 0;
  int64_t stallEnd = MonotonicMs() + StallTimeoutMs;
  while (done < job.size()) {
    const ssize_t n = ::write(fd, job.data() + done, job.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      stallEnd = MonotonicMs() + StallTimeoutMs;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      const int64_t left = stallEnd - MonotonicMs();
      pollfd out{fd, POLLOUT, 0};
      if (left > 0 && (::poll(&out, 1, static_cast<int>(left)) >= 0 || errno == EINTR)) continue;
      error = "the printer takes no more data";
      ::close(fd);
      return false;
    }
    error = n == 0 ? "the printer takes no data" : std::strerror(errno);
    ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}
