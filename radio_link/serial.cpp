// The serial line to the radio: opening the port, reading and discarding bytes, the adaptor
// probe, the echo-checked command send and the store command.
#include "radio_link/serial.h"

#include <cmath>
#include <vector>

#include "model/choices.h"
#include "model/image.h"
#include "model/link_timing.h"
#include "model/program_state.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/serial_device.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/terminal_device.h"
#include "radio_link/trace.h"
#include "ui/console.h"

RadioLinkState RadioLink;

namespace {

// An echo must come within 0.5 s.
constexpr int64_t EchoWaitMicros = LinkTiming::EchoWaitMs * 1000LL;
const char* const SpacebarText = " Press spacebar to continue";

std::string TwoHex(int value) {
  const char* digits = "0123456789ABCDEF";
  value &= 0xFF;
  return std::string{digits[value >> 4], digits[value & 15]};
}

// Moves every byte the device holds into the pending buffer.
void TakeFromDevice() {
  SerialDevice* port = Platform.Serial;
  if (port == nullptr || !port->IsOpen()) return;
  while (port->Available() > 0) {
    std::string got = port->Read(256);
    if (got.empty()) break;
    TraceReceived(got);
    RadioLink.Pending += got;
  }
}

// Collects up to `length` echo characters (0xFF dropped) until the deadline; returns them.
// timedOut tells whether the deadline passed before they all came.
std::string CollectEcho(size_t length, int64_t deadline, bool& timedOut) {
  std::string reply;
  timedOut = false;
  while (reply.size() < length) {
    if (BytesWaiting() > 0) {
      reply += ReadByte();
      continue;
    }
    if (!RadioLinkUp()) {
      timedOut = true;
      break;
    }
    if (!Platform.Serial->WaitReadable(deadline) && BytesWaiting() == 0) {
      timedOut = true;
      break;
    }
  }
  return reply;
}

void ShowLostMessage(bool neverOpened = false) {
  if (RadioLink.LostShown) return;
  RadioLink.LostShown = true;
  NoteFailure(neverOpened ? LinkResult::PortNotOpen : LinkResult::PortLost,
              neverOpened ? "the port is not open" : "the port went away");
  std::string text =
      neverOpened ? "The radio port COM" + Program.CommPort + " is not open. Press F3 to choose it."
                  : "The radio port stopped answering (unplugged?). Plug it in, then press F3.";
  std::string more = "Nothing more was sent to the radio.";
  // Stores already went out: the radio is not as it was, and may hold only some of them.
  if (!neverOpened && RadioLink.WriteUnderWay && RadioLink.StoresBegun > 0) {
    text = RadioLink.StoresAllSent
               ? "The radio port stopped answering (unplugged?): written, not read back."
               : "The radio port stopped answering (unplugged?): radio may be partly written.";
    more = "Nothing more was sent. Plug it in, press F3.";
  }
  ShowMessage(23, text);
  Sound(400, 10);
  std::string answer;
  Prompt(24, more + SpacebarText, 0, answer);
}

}  // namespace

std::string ComDevicePath(const std::string& commPort) {
  return commPort == "2" ? Program.Site.ComDevice[2] : Program.Site.ComDevice[1];
}

void BeginRadioOperation() {
  RadioLink.Abandoned = false;
  RadioLink.LostShown = false;
  RadioLink.StoreGaveUp = false;
  RadioLink.ReadBackShown = false;
  RadioLink.NotReadBack.clear();
  for (std::string& cell : RadioLink.Written) cell.clear();
  RadioLink.WriteUnderWay = false;
  RadioLink.StoresPlanned = RadioLink.StoresBegun = RadioLink.StoresConfirmed = 0;
  RadioLink.StoresAllSent = false;
  RadioLink.Outcome = LinkOutcome{};
}

void NoteFailure(LinkResult kind, const std::string& reason) {
  if (RadioLink.Outcome.Kind != LinkResult::Done) return;
  RadioLink.Outcome.Kind = kind;
  RadioLink.Outcome.Reason = reason;
}

LinkOutcome OperationOutcome() {
  LinkOutcome outcome = RadioLink.Outcome;
  outcome.StoresPlanned = RadioLink.StoresPlanned;
  outcome.StoresBegun = RadioLink.StoresBegun;
  outcome.StoresConfirmed = RadioLink.StoresConfirmed;
  outcome.StoresAllSent = RadioLink.StoresAllSent;
  return outcome;
}

const char* LinkResultName(LinkResult kind) {
  switch (kind) {
    case LinkResult::Done:
      return "done";
    case LinkResult::PortNotOpen:
      return "port not open";
    case LinkResult::PortLost:
      return "port lost";
    case LinkResult::NoAnswer:
      return "no answer";
    case LinkResult::Stopped:
      return "stopped";
    case LinkResult::WrongModel:
      return "wrong model";
    case LinkResult::ImageOfAnother:
      return "image of another model";
    case LinkResult::NoLayout:
      return "no layout";
    case LinkResult::EchoWrong:
      return "echo wrong";
    case LinkResult::StoreGaveUp:
      return "store gave up";
    case LinkResult::StoreRefused:
      return "store refused";
    case LinkResult::ReadBackFailed:
      return "read-back failed";
    case LinkResult::ReadBackDiffers:
      return "read-back differs";
    case LinkResult::Refused:
      return "refused";
    case LinkResult::Failed:
      return "failed";
  }
  return "failed";
}

bool RadioLinkUp() {
  SerialDevice* port = Platform.Serial;
  if (port == nullptr) return false;
  if (port->Lost()) {
    ShowLostMessage();
    return false;
  }
  if (!port->IsOpen()) {
    ShowLostMessage(true);
    return false;
  }
  return true;
}

bool CheckEscape() {
  // Keys typed ahead stay waiting for the next question, in their order.
  std::vector<int> kept;
  // A bounded look: a stream of keys cannot hold the radio operation.
  int looked = 0;
  auto look = [&]() {
    for (int key = PollKey(); key != 0 && looked < 64; key = PollKey(), ++looked) {
      if (key == Key::Escape) {
        RadioLink.Abandoned = true;
      } else {
        kept.push_back(key);
      }
    }
  };
  look();
  // A lone Escape byte becomes the Escape key only once the terminal has waited a moment (its
  // escape delay) for the rest of a key sequence; the look above may just have read it. Wait
  // that moment and look again, so that an Escape typed during a command stops the operation
  // before the next command, not one command later.
  TerminalDevice* terminal = Platform.Terminal;
  const int64_t due = terminal != nullptr ? terminal->InputDeadline() : -1;
  if (due >= 0 && looked < 64) {
    WaitForInput(due);
    look();
  }
  for (auto k = kept.rbegin(); k != kept.rend(); ++k) PushKey(*k);
  return RadioLink.Abandoned;
}

int BytesWaiting() {
  TakeFromDevice();
  return static_cast<int>(RadioLink.Pending.size());
}

bool WaitForBytes(int n, int64_t deadlineMicros) {
  while (BytesWaiting() < n) {
    if (!RadioLinkUp()) return false;
    if (NowMicros() >= deadlineMicros) return false;
    if (!Platform.Serial->WaitReadable(deadlineMicros) && BytesWaiting() < n) return false;
  }
  return true;
}

void PutRowText(int row, int column, const std::string& text) {
  MoveCursor(row, column);
  WriteText(text);
}

LinkOutcome OpenRadioPort() {
  LinkOutcome outcome;
  RadioLink.Pending.clear();
  SerialDevice* port = Platform.Serial;
  // Without a serial service (a headless run with no radio attached) there is nothing to open.
  if (port == nullptr) {
    outcome.Kind = LinkResult::PortNotOpen;
    outcome.Reason = "no serial service";
    return outcome;
  }
  if (port->IsOpen()) port->Close();
  const std::string path = ComDevicePath(Program.CommPort);
  std::string error;
  if (port->Open(path, error)) return outcome;
  outcome.Kind = LinkResult::PortNotOpen;
  outcome.Reason = error;
  // A message row holds 78 characters from column 3; a longer reason (a long device path, the
  // advice of the port list) is broken at a blank onto rows 22 and 23, so nothing runs onto the
  // prompt's row.
  constexpr size_t RowWidth = 78;
  std::string text = "COM" + Program.CommPort + " (" + path + "): " + error;
  // The reason names the device itself: the path need not be shown twice.
  if (text.size() > RowWidth && error.find(path) != std::string::npos)
    text = "COM" + Program.CommPort + ": " + error;
  if (text.size() <= RowWidth) {
    ShowMessage(23, text);
  } else {
    // A break at a blank leaves at most 77 characters on row 22, a hard break exactly 78.
    size_t cut = text.rfind(' ', RowWidth - 1);
    // A long path with no blank in it is broken where the row ends, not at the blank before it.
    if (cut == std::string::npos || cut < RowWidth / 2) cut = RowWidth;
    const size_t rest = text.find_first_not_of(' ', cut);
    ShowMessage(22, text.substr(0, cut));
    ShowMessage(23, rest == std::string::npos ? "" : text.substr(rest, RowWidth));
  }
  Sound(400, 10);
  std::string answer;
  Prompt(24, std::string("Press F3 on the menu to choose the port again.") + SpacebarText, 0,
         answer);
  return outcome;
}

std::string ReadByte() {
  if (RadioLink.Pending.empty()) {
    SerialDevice* port = Platform.Serial;
    if (port == nullptr || !port->IsOpen() || port->Lost()) return "";
    RadioLink.Pending = port->Read(1);
    if (RadioLink.Pending.empty()) return "";
    TraceReceived(RadioLink.Pending);
  }
  const char c = RadioLink.Pending.front();
  RadioLink.Pending.erase(0, 1);
  if (static_cast<unsigned char>(c) == 0xFF) return "";
  return std::string(1, c);
}

std::string ReadAll() {
  std::string text;
  while (BytesWaiting() > 0) text += ReadByte();
  return text;
}

void FlushInput() {
  Delay(LinkTiming::FlushPauseMs);
  // A line that never falls silent (a babbling device) must not hold the program: give up
  // flushing after two seconds.
  const int64_t giveUp = NowMicros() + 2000000;
  while (BytesWaiting() > 0 && NowMicros() < giveUp) {
    ReadAll();
    Delay(LinkTiming::FlushRepeatMs);
  }
}

void SendRaw(const std::string& text) {
  if (!RadioLinkUp()) return;
  TraceSent(text);
  if (!Platform.Serial->Write(text)) ShowLostMessage();
}

void SetLineSpeed(int baud) {
  if (!RadioLinkUp()) return;
  Platform.Serial->SetSpeed(baud);
  TraceLineSpeed(baud);
}

AdaptorProbe ProbeAdaptor() {
  ReadAll();
  SendRaw("&");
  Delay(100);
  std::string reply = ReadAll();
  if (reply == "&&") {
    Program.PortableAdaptor = true;
    return AdaptorProbe::Portable;
  }
  SetLineSpeed(600);
  SendRaw("&");
  Delay(100);
  reply = ReadAll().substr(0, 1);
  SetLineSpeed(1200);
  Program.PortableAdaptor = reply == "&";
  if (Program.PortableAdaptor) return AdaptorProbe::Portable;
  return WhyNoAnswer() == LinkResult::NoAnswer ? AdaptorProbe::Direct : AdaptorProbe::PortDown;
}

LinkResult WhyNoAnswer() {
  SerialDevice* port = Platform.Serial;
  if (port == nullptr) return LinkResult::PortNotOpen;
  if (port->Lost()) return LinkResult::PortLost;
  if (!port->IsOpen()) return LinkResult::PortNotOpen;
  return LinkResult::NoAnswer;
}

void SendSlowly(const std::string& text) {
  for (char c : text) {
    SendRaw(std::string(1, c));
    if (c != '\r') PutRowText(24, 77, std::string(1, c) + " ");
    Delay(40);
  }
  PutRowText(24, 77, "  ");
}

bool SendChecked(const std::string& command) {
  bool status = true;
  if (RadioLink.WriteUnderWay) ++RadioLink.StoresBegun;
  FlushInput();
  const size_t echoLength = Program.PortableAdaptor ? 2 : 1;
  for (size_t i = 1; i <= command.size(); ++i) {
    const char c = command[i - 1];
    SendRaw(std::string(1, c));
    if (i == 1) ShowMessage(24, "");
    const int column = static_cast<int>(std::lround(static_cast<double>(i) / 7.0 + 3.0));
    PutRowText(24, column, i % 2 == 1 ? "-" : "*-");
    bool timedOut = false;
    const std::string reply = CollectEcho(echoLength, NowMicros() + EchoWaitMicros, timedOut);
    if (timedOut || reply.empty() || reply.back() != c) {
      status = false;
      break;
    }
    PutRowText(24, 77, reply);
    Delay(LinkTiming::CharacterPauseMs);
  }
  if (!status) Sound(400, 10);
  Delay(LinkTiming::CarriagePauseMs);
  // The closing CR goes out whether or not the check failed, so the radio always sees the end
  // of the command before anything else.
  SendRaw("\r");
  bool timedOut = false;
  CollectEcho(echoLength, NowMicros() + EchoWaitMicros, timedOut);
  PutRowText(24, 77, "  ");
  if (Platform.Serial == nullptr || !Platform.Serial->IsOpen() || Platform.Serial->Lost()) {
    status = false;
  }
  if (status && RadioLink.WriteUnderWay) ++RadioLink.StoresConfirmed;
  return status;
}

std::string WriteOutcome() {
  const int done = RadioLink.StoresConfirmed;
  const int total = RadioLink.StoresPlanned;
  if (RadioLink.StoresBegun == 0) return "before the first store: the radio is untouched";
  if (RadioLink.StoresAllSent && done >= total)
    return "after all " + std::to_string(total) + " stores: the radio was written but not checked";
  if (done == 0) return "before any store was confirmed: the radio may be partly written";
  if (done >= total) return "after all " + std::to_string(total) + " stores";
  return "after " + std::to_string(done) + " of " + std::to_string(total) +
         " stores: the radio is partly written";
}

void ShowWriteStopped() {
  NoteFailure(LinkResult::Stopped, "stopped by Escape");
  if (RadioLink.WriteUnderWay && RadioLink.StoresBegun == 0) {
    ShowMessage(23, "Programming stopped by Escape. Nothing was written.");
  } else {
    ShowMessage(23, "Stopped by Escape. The radio keeps only the stores sent before it.");
  }
  Sound(400, 10);
  std::string answer;
  Prompt(24, std::string("Program the radio again to finish.") + SpacebarText, 0, answer);
}

bool SendStore(int address, int count) {
  std::string answer;
  if (address < 0 || count < 0 || address + count > 256) {
    Prompt(23, Choice(5), 0, answer);
  } else {
    std::string command = "S" + TwoHex(address);
    for (int k = 0; k < count; ++k) command += ImageStore[address + k][WorkingImage];
    // Each failed try sends the whole command again; a dead line, an Escape or too many
    // failures end the store with status false so the operation never reports success.
    for (int tries = 0; tries < MaxStoreTries; ++tries) {
      if (CheckEscape()) {
        ShowWriteStopped();
        return false;
      }
      if (!RadioLinkUp()) {
        ShowLostMessage();
        return false;
      }
      if (SendChecked(command)) {
        for (int k = 0; k < count; ++k)
          RadioLink.Written[address + k] = ImageStore[address + k][WorkingImage];
        return true;
      }
    }
    if (RadioLink.LostShown) return false;
    RadioLink.StoreGaveUp = true;
    NoteFailure(LinkResult::StoreGaveUp, "the store at " + TwoHex(address) + " failed every try");
    Sound(400, 10);
    ShowMessage(23, "Store at address " + TwoHex(address) + " failed " +
                        std::to_string(MaxStoreTries) +
                        " times: the radio is only partly written.");
    Prompt(24, Choice(45) + SpacebarText, 0, answer);
    return false;
  }
  NoteFailure(LinkResult::StoreRefused, "a store outside the image");
  Sound(400, 10);
  ShowMessage(23, Choice(44));
  Prompt(24, Choice(45) + SpacebarText, 0, answer);
  return false;
}

void ResetRadioLinkState() {
  RadioLink = RadioLinkState{};
  LinkTrace = LinkTraceState{};
  TellTraceFailure = nullptr;
  SentBytes = SentBytesState{};
}
