// The terminal service: presents the screen buffer and delivers decoded input events.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"

class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;
  // Shows the screen buffer; a real terminal writes only the cells that changed.
  virtual void Present(const TextScreen& screen) = 0;
  // Moves decoded events into `events`. Waits at most timeoutMs (0: do not wait) for the first.
  virtual void Poll(std::deque<InputEvent>& events, int timeoutMs) = 0;
  // The same with a deadline on the monotonic clock (-1: none, wait for an event). A terminal
  // without a descriptor is waited for here; this default rounds the deadline up to whole
  // milliseconds and, without a deadline, waits a few milliseconds at a time.
  virtual void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros);
  // File descriptor to wait on in poll(), or -1 (headless).
  virtual int Fd() const { return -1; }
  virtual void Bell() {}
  // When bytes already read but not yet decoded (a lone Escape) turn into keys, or -1; waits
  // for input end by then.
  virtual int64_t InputDeadline() const { return -1; }
  // File descriptor that becomes readable when a signal arrived (resize, end, suspend), so a
  // wait in poll() wakes for it; -1 when there is none.
  virtual int SignalFd() const { return -1; }
  // A question the program waits to have answered ("" for none): a terminal that cannot show
  // the screen (its window too small) shows the question with its warning and lets the keys
  // through meanwhile, so that it can be answered.
  virtual void SetQuestion(const std::string& /*text*/) {}
  // Whether mouse reports can come from this terminal.
  virtual bool HasMouse() const { return false; }
  // Hands the terminal to another program (shell) and takes it back.
  virtual void Suspend() {}
  virtual void Resume() {}
  // While on, the keyboard's signal keys (Ctrl+C, Ctrl+\, Ctrl+Z) arrive as their bytes 3, 28
  // and 26 like any other key instead of interrupting or stopping the program; a hang-up or a
  // signal sent from outside still acts. Off is the usual state.
  virtual void SetSignalKeysAsBytes(bool /*on*/) {}
};
