// The whole program run headless for the start-up and main-menu scenarios, on the shared
// headless harness: runs from the start until the end or the end of the script, and a
// configuration written beforehand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>

#include "core/config.h"
#include "core/program_main.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "support/headless.h"

namespace core_session {

// The harness's end-of-script signal, under the name these scenarios first used.
using ScriptExhausted = ::ScriptExhausted;

// Hands out the scripted events one at a time, each only after the program has waited since
// the one before (as a user acts on what the screen shows), so that a key and the click after
// it never land in the same step of the form editor.
class SequencedTerminal : public HeadlessTerminal {
 public:
  explicit SequencedTerminal(VirtualClockDevice& clock) : HeadlessTerminal(clock), Time(clock) {}
  std::deque<InputEvent> Events;
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override {
    PollUntil(events, timeoutMs < 0 ? -1 : timeoutMs == 0 ? 0 : Time.Now + timeoutMs * 1000LL);
  }
  // A wait without a deadline (-1) lets IdleStepMicros pass, as the user takes a moment.
  void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) override {
    if (!Ready() && deadlineMicros != 0)
      Time.SleepUntil(deadlineMicros < 0 ? Time.Now + IdleStepMicros : deadlineMicros);
    if (Ready()) {
      events.push_back(Events.front());
      Events.pop_front();
      Delivered = true;
      LastDelivery = Time.Now;
      return;
    }
    if (Events.empty() && Time.Now - LastDelivery > ExhaustedAfterMicros)
      throw ScriptExhausted{Time.Now};
  }
  void Push(const InputEvent& event) {
    if (Events.empty() && !Delivered) LastDelivery = Time.Now;
    if (Events.empty()) LastDelivery = std::max(LastDelivery, Time.Now);
    Events.push_back(event);
  }

 private:
  bool Ready() const { return !Events.empty() && (!Delivered || Time.Now > LastDelivery); }
  VirtualClockDevice& Time;
  bool Delivered = false;
  int64_t LastDelivery = 0;
};

class Session : public HeadlessSession {
 protected:
  SequencedTerminal Sequenced{Clock};

  void SetUp() override {
    HeadlessSession::SetUp();
    Platform.Terminal = &Sequenced;
    // These scenarios start their day at noon.
    Clock.Hour = 12;
    Clock.Minute = 0;
    Clock.Second = 0;
  }
  void Keys(const std::string& text) {
    for (unsigned char c : text) Key(c);
  }
  void Key(int code) {
    InputEvent e;
    e.Type = InputEvent::KeyPress;
    e.Code = code;
    Sequenced.Push(e);
  }
  void Click(int row, int column) {
    InputEvent e;
    e.Type = InputEvent::MouseDown;
    e.Row = row;
    e.Column = column;
    Sequenced.Push(e);
    e.Type = InputEvent::MouseUp;
    Sequenced.Push(e);
  }
  // Runs the program from its start until it ends (its exit code) or the script has run out
  // (-1). A second run starts the program again in the same working directory.
  int Run() {
    try {
      ProgramMain();
    } catch (const ProgramEnd& end) {
      return end.ExitCode;
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
  // A configuration that has shown the help already, for `model` at stored user level `level`.
  void Configure(int model, int level = 0) {
    const ProgramState saved = Program;
    Program.ModelNumber = model;
    Program.StoredUserLevel = level;
    Program.ShowHelpAtStart = false;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(ConfigurationFileName, ConfigurationText(), error)) << error;
    Program = saved;
  }
};

}  // namespace core_session
