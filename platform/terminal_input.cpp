// The real terminal's input: the bytes read from the terminal, decoded into key and mouse
// events; while the window is too small they are dropped.
#include "platform/terminal.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/keys.h"
#include "platform/program_end.h"

namespace {

int64_t Monotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

int CursesTerminal::AskCursorStyle() {
  // A status request for the cursor style, then one for the device attributes, which every
  // terminal answers: once that answer is in, an answer to the first would have come before
  // it. A terminal that answers neither costs a quarter of a second once. Keys typed
  // meanwhile are kept for the first poll; a late answer is taken as a report, not as keys.
  static constexpr char kQuery[] = "\033P$q q\033\\\033[c";
  std::fputs(kQuery, stdout);
  std::fflush(stdout);
  const int64_t giveUp = Monotonic() + 250000;
  while (!Decoder.DeviceAttributesReported()) {
    const int64_t left = (giveUp - Monotonic() + 999) / 1000;
    if (left <= 0) break;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    Decoder.Feed(std::string(buffer, static_cast<size_t>(n)), Monotonic(), Early);
  }
  return Decoder.ReportedCursorStyle();
}

void CursesTerminal::Poll(std::deque<InputEvent>& events, int timeoutMs) {
  if (!Started) return;
  HandleSignals();
  const size_t before = events.size();
  // Keys typed while the terminal was asked about itself at start.
  events.insert(events.end(), Early.begin(), Early.end());
  Early.clear();
  const int64_t end = Monotonic() + int64_t{timeoutMs > 0 ? timeoutMs : 0} * 1000;
  for (;;) {
    int64_t until = end;
    const int64_t due = Decoder.Deadline();
    if (due >= 0 && due < until) until = due;
    const int64_t left = (until - Monotonic() + 999) / 1000;
    const int wait = events.size() > before || left <= 0 ? 0 : static_cast<int>(left);
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&fd, 1, wait);
    if (ready < 0 && errno == EINTR) {
      HandleSignals();
      continue;
    }
    if (ready > 0) {
      char buffer[512];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) {
        // A resize noted while the bytes came decides whether they count.
        HandleSignals();
        Decoder.Feed(std::string(buffer, static_cast<size_t>(n)), Monotonic(), events);
        DropWhileTooSmall(events, before);
        continue;  // take whatever else is already there
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal went away: nothing more can be read or shown.
        throw ProgramEnd{129};
      }
    }
    Decoder.Flush(Monotonic(), events);
    DropWhileTooSmall(events, before);
    if (events.size() > before || Monotonic() >= end) break;
  }
}

void CursesTerminal::DropWhileTooSmall(std::deque<InputEvent>& events, size_t from) {
  // Nobody sees what a key or a click would do under the warning: they are dropped, not kept
  // for later. Ctrl+C and Ctrl+Z are signals and still act. A question shown with the warning
  // takes its answer.
  if (!WindowTooSmall() || !Question.empty() || events.size() <= from) return;
  auto first = events.begin() + static_cast<std::ptrdiff_t>(from);
  events.erase(std::remove_if(first, events.end(),
                              [](const InputEvent& e) { return e.Type != InputEvent::Resize; }),
               events.end());
}
