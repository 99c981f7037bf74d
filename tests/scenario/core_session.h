// A headless run of the whole program for the start-up and main-menu scenarios: a scripted
// terminal, a virtual clock, a recording shell and speaker, a fresh working directory and the
// supplied files of the build. Only the platform's service interfaces are used.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/program_main.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "radio_link/serial.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

namespace core_session {

// Thrown when the program waits a virtual minute for input the script does not hold.
struct ScriptExhausted {};

class VirtualClock : public ClockDevice {
 public:
  int64_t Now = 1'000'000;
  int64_t LastDelivery = 0;
  bool ScriptEmpty = true;
  int64_t NowMicros() override { return Now; }
  void SleepUntil(int64_t micros) override {
    if (micros > Now) Now = micros;
    if (ScriptEmpty && Now - LastDelivery > 60'000'000) throw ScriptExhausted{};
  }
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override {
    year = 2024, month = 3, day = 15, hour = 12, minute = 0, second = 0;
  }
};

// Hands out the scripted events one at a time, each only after the program has waited since
// the one before (as a user acts on what the screen shows), so that a key and the click after
// it never land in the same step of the form editor.
class ScriptTerminal : public TerminalDevice {
 public:
  explicit ScriptTerminal(VirtualClock& clock) : Clock(clock) {}
  std::deque<InputEvent> Script;
  void Present(const TextScreen&) override {}
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override {
    if (!Ready() && timeoutMs > 0) Clock.SleepUntil(Clock.Now + timeoutMs * 1000LL);
    if (Ready()) {
      events.push_back(Script.front());
      Script.pop_front();
      Clock.LastDelivery = Clock.Now;
      Delivered = true;
    }
    Clock.ScriptEmpty = Script.empty();
  }

 private:
  bool Ready() const { return !Script.empty() && (!Delivered || Clock.Now > Clock.LastDelivery); }
  VirtualClock& Clock;
  bool Delivered = false;
};

class RecordingShell : public ShellDevice {
 public:
  int Calls = 0;
  int RunShell() override { return ++Calls, 0; }
};

class SilentSpeaker : public SpeakerDevice {
 public:
  std::vector<int> Tones;
  void Tone(int hertz) override { Tones.push_back(hertz); }
};

class Session : public ::testing::Test {
 protected:
  VirtualClock Clock;
  ScriptTerminal Terminal{Clock};
  RecordingShell Shell;
  SilentSpeaker Speaker;

  void SetUp() override {
    Video = TextScreen{};
    Program = ProgramState{};
    Ui = UiState{};
    ResetImageStore();
    ChoiceItems.assign(MaxChoiceItems + 1, "");
    ChoiceCount = 0;
    ScreenTable = ScreenTableType{};
    FormValues = FormValuesType{};
    FieldDefs.clear();
    FormState = FormStateType{};
    EditAction = 0;
    ListOpen = 0;
    ResetFormEditor();
    ForgetHelpBox();
    ScreenLibrary.clear();
    LoadedLibraryName.clear();
    RadioLink = RadioLinkState{};
    Platform = PlatformServices{};
    Platform.Terminal = &Terminal;
    Platform.Clock = &Clock;
    Platform.Shell = &Shell;
    Platform.Speaker = &Speaker;
    FlushKeys();
    int row = 0, column = 0;
    MousePresses(row, column);
    OldDirectory = std::filesystem::current_path();
    char pattern[] = "/tmp/bexcoreXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    WorkDirectory = pattern;
    std::filesystem::current_path(WorkDirectory);
    SetShareDirectory(BEX_SHARE_DIR);
  }
  void TearDown() override {
    std::filesystem::current_path(OldDirectory);
    std::filesystem::remove_all(WorkDirectory);
    Platform = PlatformServices{};
  }

  void Keys(const std::string& text) {
    for (unsigned char c : text) Key(c);
  }
  void Key(int code) {
    InputEvent e;
    e.Type = InputEvent::KeyPress;
    e.Code = code;
    Terminal.Script.push_back(e);
    Clock.ScriptEmpty = false;
  }
  void Click(int row, int column) {
    InputEvent press;
    press.Type = InputEvent::MouseDown;
    press.Row = row;
    press.Column = column;
    Terminal.Script.push_back(press);
    InputEvent release = press;
    release.Type = InputEvent::MouseUp;
    Terminal.Script.push_back(release);
    Clock.ScriptEmpty = false;
  }
  std::string RowText(int row) { return ScreenRowText(row); }
  bool ScreenHas(const std::string& text) {
    for (int row = 1; row <= Video.Rows; ++row)
      if (RowText(row).find(text) != std::string::npos) return true;
    return false;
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

 private:
  std::filesystem::path OldDirectory;
  std::filesystem::path WorkDirectory;
};

}  // namespace core_session
