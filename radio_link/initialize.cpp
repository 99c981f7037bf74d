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
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "radio_link/link_hooks.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_back.h"
#include "radio_link/read_radio.h"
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
// programming mode) and before the closing message; a difference makes it a failure. written
// tells whether the stores worked; true when they did and the radio holds them (or is not read
// back).
bool CheckInitialization(bool written) {
  if (!written || !RadioLink.VerifyWrites) return written;
  return CheckWhatRadioHolds().Ok();
}

}  // namespace

std::string ChecksumFromReply(const std::string& reply) {
  if (reply.size() < 5) return "";
  const std::string cs = reply.substr(reply.size() - 4, 2);
  if (!IsUpperHex(cs[0]) || !IsUpperHex(cs[1])) return "";
  return cs;
}

LinkOutcome RestartRadio() {
  BeginRadioOperation();
  Sound(2000, 10);
  FlushInput();
  SendSlowly("X");
  Delay(900);
  // A radio in programming mode echoes the "X" as it leaves it; through the portable adaptor the
  // adaptor's own copy comes first and is not the radio's answer.
  const std::string reply = ReadAll();
  FlushInput();
  const size_t adaptorCopies = Program.PortableAdaptor ? 1 : 0;
  size_t echoes = 0;
  for (char c : reply) echoes += c == 'X' ? 1 : 0;
  const bool answered = echoes > adaptorCopies;
  ShowMessage(24, "");
  std::string answer;
  if (answered) {
    Prompt(23, std::string("Radio Restarted in Operating Mode. ") + SpacebarText, 0, answer);
  } else {
    NoteFailure(LinkResult::NoAnswer, "the radio did not answer the restart");
    Sound(400, 10);
    Prompt(23, std::string("Restart sent; the radio did not answer it. ") + SpacebarText, 0,
           answer);
  }
  return OperationOutcome();
}

PowerCycle WaitForPowerCycle() {
  Sound(400, 2);
  ShowMessage(20, Choice(72) + SpacebarText);
  // A key typed before the instruction was shown is not the answer to it, but an Escape is.
  bool cancelled = PollKey() == Key::Escape;
  Program.Pick.clear();
  bool pressed = false;
  const int64_t giveUp = NowMicros() + PowerCycleGiveUpMicros;
  int64_t deadline = 0;
  // A "?" every 50 ms, on a schedule of its own: the look for a key and the emptying of the
  // line between two of them come out of the 50 ms instead of adding to them.
  int64_t nextSend = NowMicros();
  while (!cancelled) {
    SendRaw("?");
    nextSend += PowerCycleSendMicros;
    // The spacebar the instruction names goes on (each one moves the two seconds on), Escape
    // ends the wait as cancelled, and any other key is not taken for an answer.
    for (int key = PollKey(); key != 0; key = PollKey()) {
      if (key == Key::Escape) {
        cancelled = true;
      } else if (key == ' ') {
        pressed = true;
        deadline = NowMicros() + 2000000;
      }
    }
    if (cancelled) break;
    if (pressed && NowMicros() > deadline) break;
    // Without a key for minutes, or with the port gone, there is nobody to wait for.
    if (!pressed && (NowMicros() > giveUp || RadioLink.LostShown)) break;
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
  if (cancelled) return PowerCycle::Cancelled;
  return pressed ? PowerCycle::SpacePressed : PowerCycle::NoSpace;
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

bool InitializeRadioImage() {
  ShowMessage(LastRow(), "Initializing Radio... ");
  // The default file loads or the program ends with the reason.
  LinkHooks.LoadWholeDefaultFile();
  return WriteAll();
}

namespace {

enum class Outcome { Go, Cancelled, Refused, NoAnswer };

// The user level is 0 for the whole initialization and back as it was however it ends.
class LevelHeldAtZero {
 public:
  LevelHeldAtZero() : Held(Program.UserLevel) { Program.UserLevel = 0; }
  ~LevelHeldAtZero() { Program.UserLevel = Held; }
  LevelHeldAtZero(const LevelHeldAtZero&) = delete;
  LevelHeldAtZero& operator=(const LevelHeldAtZero&) = delete;

 private:
  int Held;
};

// A yes-or-no question: "Y" or "N" (either case) is the answer, Escape (returned as "\x1b")
// cancels, and any other key asks again.
std::string AskYesNo(int row, const std::string& text) {
  for (;;) {
    const std::string answer = AskKey(row, text);
    if (answer == "Y" || answer == "N" || answer == "\x1b") return answer;
    Sound(800, 4);
  }
}

// The check before the first store: the radio is read and its model recognised. A radio of the
// current model goes on; one of another known model is refused; one whose memory names no
// model (blank or damaged) becomes the current model only when the user says so.
Outcome CheckRadioModel() {
  ShowMessage(20, " Reading the radio.. ");
  const bool read = FetchRadioImage().Ok();
  if (RadioLink.Abandoned) return Outcome::Cancelled;
  if (!read) return Outcome::NoAnswer;
  std::string name;
  const int detected = RadioModelOfReceived(name);
  const std::string current = TrimRight(Program.ModelName);
  if (detected == Program.ModelNumber) return Outcome::Go;
  if (detected != 0) {
    ShowMessage(18, "The radio is " + TrimRight(name) + ", not " + current + ": it is not " +
                        "initialized.");
    return Outcome::Refused;
  }
  ShowMessage(18, "The radio's memory names no model (blank or damaged).");
  const std::string answer =
      AskYesNo(20, "Make it " + current + " with " + current + "'s defaults (Y/N)");
  if (answer == "Y") return Outcome::Go;
  return Outcome::Cancelled;
}

// The closing message of an initialization that ended before its end: what became of the
// radio on row 19, the headline on row 20 with the key that closes it.
void ShowEnded(const std::string& headline, const std::string& radio) {
  Sound(500, 10);
  ShowMessage(19, radio);
  std::string answer;
  Prompt(20, headline + SpacebarText, 0, answer);
}

const char* const CancelledText = "Initialization cancelled.";
const char* const NothingWrittenText = "Nothing was written to the radio.";

// How the dialogue ended: declined at its first question, ended before its end (cancelled,
// refused, no answer), or run to its closing message, well or not.
enum class Ending { Declined, Ended, Failed, Initialized };

Ending RunInitialization();

}  // namespace

LinkOutcome InitializeRadio() {
  RadioLink.Outcome = LinkOutcome{};
  const Ending ending = RunInitialization();
  if (ending == Ending::Declined)
    NoteFailure(LinkResult::Refused, "the initialization was not started");
  else if (ending != Ending::Initialized)
    NoteFailure(LinkResult::Failed, "the initialization did not work");
  return OperationOutcome();
}

namespace {
Ending RunInitialization() {
  ClearScreen();
  MoveCursor(1, 1);
  int lines = -1;
  LinkHooks.ShowTextFile(SuppliedFilePath("freset.txt"), lines);
  ShowMessage(18, Choice(80) + Program.ModelName + Choice(81));
  for (int k = 0; k < 5; ++k) {
    Sound(2000, 1);
    Sound(1000, 1);
  }
  // Any answer but "Y" leaves the radio untouched; Escape says so.
  const std::string start = AskKey(20, Choice(47));
  if (start == "\x1b") {
    ShowEnded(CancelledText, NothingWrittenText);
    return Ending::Ended;
  }
  if (start != "Y") return Ending::Declined;
  const std::string reset = AskYesNo(20, Choice(55));
  if (reset == "\x1b") {
    ShowEnded(CancelledText, NothingWrittenText);
    return Ending::Ended;
  }
  const bool family3 = Program.Family == 3;
  if (reset != "Y" && family3) return Ending::Declined;

  ShowMessage(20, WorkingText);
  const LevelHeldAtZero level;
  BeginRadioOperation();
  SendSlowly(std::string(10, '?'));
  FlushInput();

  // Ends the initialization before its first store with what the user is told.
  auto endBeforeStores = [](Outcome outcome) {
    if (outcome == Outcome::NoAnswer) {
      ShowEnded("Initialization FAILED.", "The radio did not answer. Nothing was written to it.");
    } else {
      ShowEnded(outcome == Outcome::Cancelled ? CancelledText : "Initialization refused.",
                NothingWrittenText);
    }
    return Ending::Ended;
  };

  // The steps chain on ok: each only after the one before it worked, so a failure is never
  // hidden by a later success.
  bool ok = false;
  bool closeWithRestart = true;
  if (reset != "Y") {
    // Families 1 and 2 without the reset: rewritten in programming mode, left there.
    closeWithRestart = false;
    const PowerCycle cycled = WaitForPowerCycle();
    if (cycled == PowerCycle::Cancelled) return endBeforeStores(Outcome::Cancelled);
    if (cycled == PowerCycle::SpacePressed) {
      const Outcome checked = CheckRadioModel();
      if (checked != Outcome::Go) return endBeforeStores(checked);
      // The power-cycle instruction must not stay up while the radio is being written.
      ShowMessage(20, WorkingText);
      LinkHooks.LoadWholeDefaultFile();
      ok = WriteChannels();
      if (ok) ok = WriteParameters();
      if (ok) ok = WriteDateAndId();
      ok = CheckInitialization(ok);
    }
  } else if (family3) {
    const Outcome checked = CheckRadioModel();
    if (checked != Outcome::Go) return endBeforeStores(checked);
    ShowMessage(20, WorkingText);
    // The stores come from the default image, as every initialization does.
    LinkHooks.LoadWholeDefaultFile();
    ok = SendStore(0, 72);
    if (ok) ok = SendStore(75, 52);
    ok = CheckInitialization(ok);
  } else {
    const PowerCycle cycled = WaitForPowerCycle();
    if (cycled == PowerCycle::Cancelled) return endBeforeStores(Outcome::Cancelled);
    if (cycled == PowerCycle::SpacePressed) {
      const Outcome checked = CheckRadioModel();
      if (checked != Outcome::Go) return endBeforeStores(checked);
      ShowMessage(20, WorkingText);
      SendSlowly("S00FF\r");
      Delay(2000);
      const PowerCycle again = WaitForPowerCycle();
      if (again == PowerCycle::Cancelled) {
        // The reset has gone out: the radio keeps its factory memory, and is told so.
        ShowEnded(CancelledText,
                  "The factory reset was sent: the radio keeps its factory memory, not rewritten.");
        return Ending::Ended;
      }
      ok = again == PowerCycle::SpacePressed;
    }
    if (ok) {
      ShowMessage(20, WorkingText);
      SendSlowly(std::string(10, '?'));
      Delay(500);
      FlushInput();
      ok = InitializeRadioImage();
      StoreChecksum();
      ok = CheckInitialization(ok);
    }
  }
  if (closeWithRestart) {
    SendRaw("X");
    FlushInput();
  }

  std::string closing = "Initialization ";
  if (ok) {
    closing += "OK. ";
  } else {
    closing += "FAILED. ";
    Sound(500, 10);
  }
  std::string answer;
  const std::string note = ok ? UnreadAddressNote() : "";
  if (!note.empty()) {
    // An address the radio's dump never carries was stored but not compared.
    ShowMessage(20, "Initialization OK, but " + note + ".");
    Prompt(21, SpacebarText, 0, answer);
  } else {
    Prompt(20, closing + SpacebarText, 0, answer);
  }
  return ok ? Ending::Initialized : Ending::Failed;
}
}  // namespace
