// Radio initialization, factory reset and restart: the radio rewritten from the model's default
// image, with the user guided through the power cycles while wake-up characters keep going out.
#include "radio_link/initialize.h"

#include "model/choices.h"
#include "model/image.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "radio_link/link_hooks.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_back.h"
#include "radio_link/serial.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";
const char* const WorkingText = " Working.. ";

// A user who never turns the radio off and on is not waited for beyond this.
constexpr int64_t PowerCycleGiveUpMicros = 5LL * 60 * 1000000;
// The wake-up characters of the power-cycle wait go out this often.
constexpr int64_t PowerCycleSendMicros = 50000;

int LastRow() {
  return Ui.LastMessageRow != 0 ? Ui.LastMessageRow : 24;
}

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The user's one-key answer, upper-cased; a click leaves it empty.
std::string AskKey(int row, const std::string& text) {
  std::string answer;
  Prompt(row, text, 0, answer);
  UpperCase(answer);
  return answer;
}

// The written radio is read back before it is restarted (it answers the dump only in
// programming mode) and before the closing message; a difference makes it a failure.
void CheckInitialization() {
  if (Program.RadioStatus && RadioLink.VerifyWrites) CheckWhatRadioHolds();
}

}  // namespace

std::string ChecksumFromReply(const std::string& reply) {
  if (reply.size() < 5) return "";
  const std::string cs = reply.substr(reply.size() - 4, 2);
  if (!IsUpperHex(cs[0]) || !IsUpperHex(cs[1])) return "";
  return cs;
}

void RestartRadio() {
  BeginRadioOperation();
  Sound(2000, 10);
  SendSlowly("X");
  Delay(900);
  FlushInput();
  ShowMessage(24, "");
  std::string answer;
  Prompt(23, std::string("Radio Restarted in Operating Mode. ") + SpacebarText, 0, answer);
}

void WaitForPowerCycle() {
  Sound(400, 2);
  ShowMessage(20, Choice(72) + SpacebarText);
  PollKey();
  Program.Pick.clear();
  Program.RadioStatus = false;
  const int64_t giveUp = NowMicros() + PowerCycleGiveUpMicros;
  int64_t deadline = 0;
  // A "?" every 50 ms, on a schedule of its own: the look for a key and the emptying of the
  // line between two of them come out of the 50 ms instead of adding to them.
  int64_t nextSend = NowMicros();
  for (;;) {
    SendRaw("?");
    nextSend += PowerCycleSendMicros;
    if (PollKey() != 0) {
      Program.RadioStatus = true;
      deadline = NowMicros() + 2000000;
    }
    if (Program.RadioStatus && NowMicros() > deadline) break;
    // Without a key for minutes, or with the port gone, there is nobody to wait for.
    if (!Program.RadioStatus && (NowMicros() > giveUp || RadioLink.LostShown)) break;
    // Wake-up characters are taken off the line as they come back, so it never fills up.
    ReadAll();
    const int64_t left = nextSend - NowMicros();
    if (left > 0) {
      Delay(static_cast<int>((left + 999) / 1000));
    } else {
      nextSend = NowMicros();
    }
  }
  FlushInput();
}

void StoreChecksum() {
  FlushInput();
  SendRaw("Z");
  Delay(700);
  const std::string cs = ChecksumFromReply(ReadAll());
  if (cs.empty()) return;
  ShowMessage(LastRow(), "Programming Checksum: " + cs);
  Delay(1500);
  const bool stored = SendChecked("SFE" + cs);
  // Its result does not change the status, but what it stored is read back like the rest.
  if (stored) RadioLink.Written[0xFE] = cs;
}

void InitializeRadioImage() {
  ShowMessage(LastRow(), "Initializing Radio... ");
  LinkHooks.LoadWholeDefaultFile();
  if (Program.RadioStatus) WriteAll();
}

void InitializeRadio() {
  ClearScreen();
  MoveCursor(1, 1);
  int lines = -1;
  LinkHooks.ShowTextFile(SuppliedFilePath("freset.txt"), lines);
  ShowMessage(18, Choice(80) + Program.ModelName + Choice(81));
  for (int k = 0; k < 5; ++k) {
    Sound(2000, 1);
    Sound(1000, 1);
  }
  if (AskKey(20, Choice(47)) != "Y") return;
  const std::string reset = AskKey(20, Choice(55));
  const bool family3 = Program.Family == 3;
  if (reset != "Y" && family3) return;

  ShowMessage(20, WorkingText);
  const int heldLevel = Program.UserLevel;
  Program.UserLevel = 0;
  BeginRadioOperation();
  SendSlowly(std::string(10, '?'));
  FlushInput();

  bool closeWithRestart = true;
  if (reset != "Y") {
    // Families 1 and 2 without the reset: rewritten in programming mode, left there.
    closeWithRestart = false;
    WaitForPowerCycle();
    if (Program.RadioStatus) {
      // The power-cycle instruction must not stay up while the radio is being written.
      ShowMessage(20, WorkingText);
      LinkHooks.LoadWholeDefaultFile();
      // Each write only after the one before it worked, so a failure is never hidden by a
      // later success.
      if (Program.RadioStatus) WriteChannels();
      if (Program.RadioStatus) WriteParameters();
      if (Program.RadioStatus) WriteDateAndId();
      CheckInitialization();
    }
  } else if (family3) {
    // The stores come from the default image, as every initialization does.
    LinkHooks.LoadWholeDefaultFile();
    Program.RadioStatus = SendStore(0, 72);
    if (Program.RadioStatus) Program.RadioStatus = SendStore(75, 52);
    CheckInitialization();
  } else {
    WaitForPowerCycle();
    if (Program.RadioStatus) {
      ShowMessage(20, WorkingText);
      SendSlowly("S00FF\r");
      Delay(2000);
      WaitForPowerCycle();
    }
    if (Program.RadioStatus) {
      ShowMessage(20, WorkingText);
      SendSlowly(std::string(10, '?'));
      Delay(500);
      FlushInput();
      InitializeRadioImage();
      StoreChecksum();
      CheckInitialization();
    }
  }
  if (closeWithRestart) {
    SendRaw("X");
    FlushInput();
  }

  std::string closing = "Initialization ";
  if (Program.RadioStatus) {
    closing += "OK. ";
  } else {
    closing += "FAILED. ";
    Sound(500, 10);
  }
  std::string answer;
  const std::string note = Program.RadioStatus ? UnreadAddressNote() : "";
  if (!note.empty()) {
    // An address the radio's dump never carries was stored but not compared.
    ShowMessage(20, "Initialization OK, but " + note + ".");
    Prompt(21, SpacebarText, 0, answer);
  } else {
    Prompt(20, closing + SpacebarText, 0, answer);
  }
  Program.UserLevel = heldLevel;
}
