#include "support/headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>

#include "core/core_state.h"
#include "core/link_hooks.h"
#include "core/program_main.h"
#include "editors/channel_editor.h"
#include "editors/editors_state.h"
#include "editors/params_editor.h"
#include "editors/second_family_editor.h"
#include "editors/third_family_editor.h"
#include "files_reports/reports.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/model_state.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/serial_device.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"
#include "support/portable.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_editor.h"
#include "ui/ui_reset.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"

void VirtualClockDevice::Today(int& year, int& month, int& day, int& hour, int& minute,
                               int& second) {
  std::tm start{};
  start.tm_year = Year - 1900;
  start.tm_mon = Month - 1;
  start.tm_mday = Day;
  start.tm_hour = Hour;
  start.tm_min = Minute;
  start.tm_sec = Second;
  const time_t at = UtcSeconds(&start) + static_cast<time_t>((Now - Start) / 1000000);
  std::tm now{};
  UtcTime(&at, &now);
  year = now.tm_year + 1900;
  month = now.tm_mon + 1;
  day = now.tm_mday;
  hour = now.tm_hour;
  minute = now.tm_min;
  second = now.tm_sec;
}

void HeadlessTerminal::Add(int64_t at, const InputEvent& event) {
  // Kept in time order; events of the same time stay in the order they were added.
  auto it = Script.end();
  while (it != Script.begin() && std::prev(it)->At > at) --it;
  Script.insert(it, ScriptedEvent{at, event});
  LastActivity = Clock.Now;
}

void HeadlessTerminal::Poll(std::deque<InputEvent>& events, int timeoutMs) {
  PollUntil(events, timeoutMs < 0    ? -1
                    : timeoutMs == 0 ? 0
                                     : Clock.Now + int64_t{timeoutMs} * 1000);
}

void HeadlessTerminal::PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) {
  if (Script.empty() && WhenIdle) {
    const std::function<void()> hook = std::move(WhenIdle);
    WhenIdle = nullptr;
    hook();
  }
  if (!Script.empty() && Script.front().At <= Clock.Now) {
    do {
      events.push_back(Script.front().Event);
      Script.pop_front();
    } while (HandOutAll && !Script.empty() && Script.front().At <= Clock.Now);
    LastActivity = Clock.Now;
    return;
  }
  if (Script.empty() && Clock.Now - LastActivity > ExhaustedAfterMicros)
    throw ScriptExhausted{Clock.Now};
  if (deadlineMicros >= 0 && deadlineMicros <= Clock.Now) return;
  // A wait without a deadline lasts until the next scripted event; with none left it takes
  // IdleWaitMicros at a time, so that a caller that steps the program by hand gets "no key"
  // back and a program that waits on regardless reaches the exhausted script.
  int64_t deadline = deadlineMicros >= 0 ? deadlineMicros
                     : Script.empty()    ? Clock.Now + IdleWaitMicros
                                         : Script.front().At;
  if (!Script.empty() && Script.front().At < deadline)
    deadline = std::max(Clock.Now, Script.front().At);
  // The wait ends early only for a byte that arrives during it: bytes already waiting on the
  // port are for whoever reads the port, and waking for them would spin a key wait on them.
  SerialDevice* serial = Platform.Serial;
  // A port with nothing coming (or whose far end is gone) returns at once; the time then
  // passes to the deadline all the same, so a wait on a lost line still ends.
  if (serial == nullptr || !serial->IsOpen() || serial->Available() != 0 ||
      !serial->WaitReadable(deadline))
    Clock.SleepUntil(deadline);
  while (!Script.empty() && Script.front().At <= Clock.Now) {
    events.push_back(Script.front().Event);
    Script.pop_front();
    LastActivity = Clock.Now;
    if (!HandOutAll) break;
  }
}

bool FilePrinter::Print(int port, const std::string& job, std::string& error) {
  if (!Ready(port)) {
    error = FailText;
    return false;
  }
  Jobs.push_back(job);
  const int fd = ::open(FileName(port).c_str(), AppendFlags, 0644);
  if (fd < 0 || ::write(fd, job.data(), job.size()) != static_cast<ssize_t>(job.size())) {
    if (fd >= 0) ::close(fd);
    error = "cannot write the printer file";
    return false;
  }
  ::close(fd);
  return true;
}

void ResetProgramState() {
  // Each layer sets its own state back, bottom to top, before the hooks are filled again.
  ResetPlatformState();
  ResetModelState();
  ResetUiState();
  ResetRadioLinkState();
  ResetFilesState();
  ResetEditorsState();
  ResetCoreState();
  InstallLayerHooks();
}

void HeadlessServices::SetUp() {
  ResetProgramState();
  Platform = PlatformServices{};
  Platform.Terminal = &Terminal;
  Platform.Clock = &Clock;
  Platform.Speaker = &Speaker;
  Platform.Printer = &Printer;
  Platform.Shell = &Shell;
  Terminal.LastActivity = Clock.Now;
}

void HeadlessServices::TearDown() {
  Platform = PlatformServices{};
  ResetInput();
}

void HeadlessSession::SetUp() {
  HeadlessServices::SetUp();
  OldDirectory = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "bex-test-XXXXXX").string();
  ASSERT_NE(MakeScratchFolder(pattern.data()), nullptr);
  WorkDirectory = pattern;
  std::filesystem::current_path(WorkDirectory);
  SetShareDirectory(BEX_SHARE_DIR);
}

std::string HeadlessSession::OwnShareDirectory() {
  const std::string share = WorkDirectory + "/share/";
  std::filesystem::create_directories(share);
  SetShareDirectory(share);
  return share;
}

void HeadlessSession::TearDown() {
  HeadlessServices::TearDown();
  if (!OldDirectory.empty()) std::filesystem::current_path(OldDirectory);
  std::error_code ignored;
  if (!WorkDirectory.empty()) std::filesystem::remove_all(WorkDirectory, ignored);
}

void HeadlessServices::Keys(const std::string& text) {
  for (unsigned char ch : text) Key(ch);
}

void HeadlessServices::Key(int code) {
  InputEvent e;
  e.Type = InputEvent::KeyPress;
  e.Code = code;
  Terminal.Add(Clock.Now, e);
}

void HeadlessServices::KeyAt(int64_t atMicros, int code) {
  InputEvent e;
  e.Type = InputEvent::KeyPress;
  e.Code = code;
  Terminal.Add(atMicros, e);
}

void HeadlessServices::MouseEvent(InputEvent::Kind kind, int row, int column, int button) {
  InputEvent e;
  e.Type = kind;
  e.Button = button;
  e.Row = row;
  e.Column = column;
  Terminal.Add(Clock.Now, e);
}

void HeadlessServices::Click(int row, int column, int button) {
  MouseEvent(InputEvent::MouseDown, row, column, button);
  MouseEvent(InputEvent::MouseUp, row, column, button);
}

bool ScreenHas(const std::string& text) {
  for (int row = 1; row <= Video.Rows; ++row)
    if (ScreenRowText(row).find(text) != std::string::npos) return true;
  return false;
}
