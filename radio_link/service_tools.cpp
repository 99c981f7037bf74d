// Service tools: the expert menu, the channel pot calibration, terminal mode, the timing test and
// the chip label screen.
#include "radio_link/service_tools.h"

#include <cstdio>
#include <deque>

#include "model/choices.h"
#include "model/image.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/terminal_macros.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/serial_device.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/terminal_device.h"
#include "radio_link/link_hooks.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";
const char* const WorkingText = " Working.. ";

// Terminal mode: rows 1..23 scroll, row 24 is the rule and row 25 the help line.
constexpr int TerminalLastRow = 23;
constexpr int AltQ = -16;

void Beep() {
  Sound(800, 4);
}

// Characters `from` (1-based) to from + count - 1 of a text, as far as it goes.
std::string Characters(const std::string& text, size_t from, size_t count) {
  if (from < 1 || from > text.size()) return "";
  return text.substr(from - 1, count);
}

// Writes one line at the cursor and moves to the start of the next row, as a console prints.
void PrintLine(const std::string& text) {
  WriteTextAttr(Video.CursorRow, 1, text, 0x07);
  MoveCursor(Video.CursorRow + 1, 1);
}

std::string AskKey(int row, const std::string& text) {
  std::string answer;
  Prompt(row, text, 0, answer);
  UpperCase(answer);
  return answer;
}

// A real number as the console prints it: a blank before it when it is not negative.
std::string RealText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return value < 0 ? std::string(text) : " " + std::string(text);
}

// ------------------------------------------------------------------ terminal mode's window

// Shows one byte in the scrolling window: CR starts the next row, 29 moves the cursor left,
// every other byte lands in a cell as its character, so nothing the radio sends reaches the
// user's terminal as a control sequence.
void ShowTerminalByte(unsigned char byte) {
  int row = Video.CursorRow, column = Video.CursorColumn;
  if (byte == '\r') {
    column = 1;
    ++row;
  } else if (byte == 29) {
    if (column > 1) --column;
  } else {
    PutCell(row, column, Cell{byte, 0x07});
    if (++column > ScreenColumns) {
      column = 1;
      ++row;
    }
  }
  if (row > TerminalLastRow) {
    ScrollRows(1, TerminalLastRow, 1, Cell{' ', 0x07});
    row = TerminalLastRow;
  }
  MoveCursor(row, column);
}

void ShowFiltered(const std::string& byte) {
  const std::string shown = FilterTerminalByte(byte);
  if (!shown.empty()) ShowTerminalByte(static_cast<unsigned char>(shown[0]));
}

void SendMacro(const std::string& macro) {
  for (const MacroStep& step : DecodeMacro(macro)) {
    if (step.Pause) {
      Delay(500);
    } else {
      SendRaw(std::string(1, step.Byte));
    }
    Delay(65);
    std::string got = ReadByte();
    if (Program.PortableAdaptor) got = ReadByte();
    ShowFiltered(got);
  }
}

}  // namespace

// ------------------------------------------------------------------------ pure helpers

std::vector<std::string> DebugMenuLines(int userLevel) {
  std::vector<std::string> lines = {">> BEXLAN TRANSCEIVER PROGRAMMER, DEBUG MENU <<",
                                    "1. Display PC Buffer", "2. Channel Pot Calibration"};
  if (userLevel == 3) {
    for (const char* line :
         {"4. n/a", "5. n/a/", "6. Radio Default Files Report", "7. Change Config User Level",
          "8. Dump ROM Contents", "S. Security Test"})
      lines.push_back(line);
  }
  lines.push_back("T. Terminal Mode");
  lines.push_back("R. Return");
  return lines;
}

std::string FilterDebugPick(const std::string& answer, int userLevel) {
  std::string pick = UpperCased(answer);
  if (userLevel < 3 &&
      (pick.size() != 1 || std::string("12TR8~").find(pick[0]) == std::string::npos))
    pick.clear();
  return pick;
}

bool HasChannelSelector(const std::string& modelName) {
  return modelName.compare(0, 3, "LMV") == 0 || modelName.compare(0, 3, "LMW") == 0;
}

std::string PotSetupCommand(const std::string& nCode, const std::string& vCode) {
  if (nCode == "11") return Choice(6);
  if (vCode == "CB") return Choice(7);
  if (nCode == "14") return Choice(8);
  if (nCode == "15") return Choice(9);
  if (nCode == "18") return Choice(10);
  if (nCode == "19") return Choice(11);
  if (nCode == "20") return "Q";
  if (nCode == "23") return Choice(88);
  return "";
}

int PotMidpoint(int previous, int reading) {
  return static_cast<int>(RoundHalfEven(previous + (reading - previous) / 2.0));
}

namespace {
int ReadingValue(const std::string& reading) {
  std::string text = reading;
  bool ok = false;
  CheckHex(text, ok);
  return ok ? HexValue(text) : 0;
}
}  // namespace

std::string PotStoreText(const std::vector<std::string>& readings) {
  std::string store = "S2800";
  int previous = 0;
  for (size_t k = 0; k < readings.size(); ++k) {
    const int value = ReadingValue(readings[k]);
    if (k > 0) store += HexDigits(PotMidpoint(previous, value), 2);
    previous = value;
  }
  return store;
}

std::string PotClearCommand(const std::string& setup) {
  return "SC3" + std::string(setup.size() > 3 ? setup.size() - 3 : 0, 'F');
}

std::string FilterTerminalByte(const std::string& byte) {
  std::string out;
  for (char c : byte) {
    if (c == '\n') continue;
    out += c == '\b' ? static_cast<char>(29) : c;
  }
  return out;
}

// ------------------------------------------------------------------------- the tools

void ShowDebugMenu() {
  ClearScreen();
  MoveCursor(1, 1);
  const std::vector<std::string> lines = DebugMenuLines(Program.UserLevel);
  for (size_t i = 0; i < lines.size(); ++i) {
    PrintLine(lines[i]);
    if (i + 1 < lines.size()) PrintLine("");
  }
  Program.Pick = FilterDebugPick(AskKey(Video.CursorRow + 2, "Pick One"), Program.UserLevel);
}

void RunExpertMenu(void (*bufferUtility)()) {
  for (;;) {
    ShowDebugMenu();
    const std::string& pick = Program.Pick;
    if (pick == "1") {
      if (bufferUtility != nullptr)
        bufferUtility();
      else
        Beep();
    } else if (pick == "2") {
      if (HasChannelSelector(Program.ModelName))
        CalibrateChannelPot();
      else
        Beep();
    } else if (pick == "7" || pick == "~") {
      LinkHooks.ChangeUserLevel();
    } else if (pick == "S") {
      const bool right = LinkHooks.RunChallenge();
      std::string answer;
      const int row = Ui.LastMessageRow != 0 ? Ui.LastMessageRow : 23;
      Prompt(row, "Expert= " + NumberText(right ? -1 : 0) + ", " + SpacebarText, 0, answer);
    } else if (pick == "T") {
      RunTerminal();
    } else if (pick == "Q" || pick == "R" || pick == "\x1b") {
      return;
    } else {
      Beep();
    }
  }
}

namespace {

// One range of radio memory the calibration's set-up overwrites for the duration of the
// measurement: what the radio held there before, whether the set-up store was begun and whether
// the store that takes the set-up away again was confirmed.
struct SetupRange {
  int Address = 0;
  int Count = 0;
  std::string Before;  // the bytes read before the set-up, as hex pairs
  bool Changed = false;
  bool Cleared = false;
};

std::string RangeText(int address, int count) {
  return HexDigits(address, 2) + ".." + HexDigits(address + count - 1, 2);
}

// The ranges of a set-up command: its own data and the calibration flag at 0x22..0x24.
std::vector<SetupRange> SetupRanges(const std::string& setup) {
  std::string address = setup.substr(1, 2);
  SetupRange data;
  data.Address = HexValue(address);
  data.Count = static_cast<int>((setup.size() - 3) / 2);
  SetupRange flag;
  flag.Address = 0x22;
  flag.Count = 3;
  return {flag, data};
}

// Reads the radio's memory and keeps what each range holds. False when no whole image came.
bool ReadSetupRanges(std::vector<SetupRange>& ranges) {
  if (DumpRadioImage() != LinkResult::Done || RadioLink.DumpedBytes != 255) return false;
  for (SetupRange& range : ranges) {
    range.Before.clear();
    for (int a = range.Address; a < range.Address + range.Count; ++a)
      range.Before += ImageStore[a][ReceivedImage];
  }
  return true;
}

// The ranges the radio may still hold changed, for the message that tells it.
std::string ChangedRangesText(const std::vector<SetupRange>& ranges, bool storeBegun,
                              bool storeConfirmed) {
  std::string text;
  for (const SetupRange& range : ranges) {
    if (!range.Changed || range.Cleared) continue;
    text += (text.empty() ? "" : ", ") + RangeText(range.Address, range.Count);
  }
  if (storeBegun && !storeConfirmed) text += (text.empty() ? "" : ", ") + RangeText(0x28, 11);
  return text;
}

// Escape after the set-up store: the bytes the set-up replaced are stored back, read back, and
// the radio sent back to operating mode. True when every range is confirmed as before.
bool RestoreSetup(std::vector<SetupRange>& ranges) {
  bool confirmed = true;
  for (SetupRange& range : ranges) {
    if (!range.Changed) continue;
    const bool stored = SendChecked("S" + HexDigits(range.Address, 2) + range.Before);
    Delay(500);
    FlushInput();
    if (!stored) confirmed = false;
  }
  if (confirmed) {
    confirmed = DumpRadioImage() == LinkResult::Done && RadioLink.DumpedBytes == 255;
    for (SetupRange& range : ranges) {
      if (!range.Changed || !confirmed) continue;
      std::string held;
      for (int a = range.Address; a < range.Address + range.Count; ++a)
        held += ImageStore[a][ReceivedImage];
      if (held == range.Before) {
        range.Cleared = true;
      } else {
        confirmed = false;
      }
    }
  }
  SendSlowly("X");
  Delay(900);
  FlushInput();
  return confirmed;
}

}  // namespace

namespace {
bool RunPotCalibration();
}  // namespace

LinkOutcome CalibrateChannelPot() {
  RadioLink.Outcome = LinkOutcome{};
  if (!RunPotCalibration()) NoteFailure(LinkResult::Failed, "the calibration did not work");
  return OperationOutcome();
}

namespace {
// Longer than 120 lines on purpose: the calibration dialogue reads top to bottom as the
// technician goes through it (set-up, eleven positions, the store, the clean-up), and each step
// shares the readings and the set-up with the next. True when the calibration was stored.
bool RunPotCalibration() {
  ClearScreen();
  MoveCursor(1, 1);
  PrintLine(Choice(73));
  PrintLine("");
  PrintLine(Choice(31));
  PrintLine("");
  if (AskKey(8, Choice(32)) != "Y") return false;

  BeginRadioOperation();
  ShowMessage(8, WorkingText);
  SendSlowly(std::string(10, '?'));
  Delay(900);
  FlushInput();

  // Through the mobile adaptor the replies lack the adaptor's own echo, one character less
  // ahead of the codes.
  const size_t shift = Program.PortableAdaptor ? 0 : 1;
  SendRaw("N");
  Delay(550);
  const std::string n = Characters(ReadAll(), 3 - shift, 2);
  SendRaw("V");
  Delay(550);
  const std::string v = Characters(ReadAll(), 3 - shift, 2);

  const std::string setup = PotSetupCommand(n, v);
  std::string answer;
  auto finish = [&](int row, const std::string& text, bool failed) {
    if (failed) Sound(400, 10);
    ShowMessage(row, text);
    answer.clear();
    Prompt(8, SpacebarText, 0, answer);
  };
  if (setup.empty()) {
    ShowMessage(8, Choice(33));
    Prompt(9, SpacebarText, 0, answer);
    return false;
  }
  // Escape typed while the radio was being asked: nothing has been stored yet.
  if (CheckEscape()) {
    finish(23, "Pot calibration stopped by Escape. Nothing was stored in the radio.", false);
    return false;
  }
  // Cleared by a store whose echo failed, a reading that did not come back as two hex digits or
  // a port that went away: the user is told, and a calibration built from a missing reading is
  // not stored over the radio's own.
  bool ok = true;
  auto check = [&ok](bool stored) {
    if (!stored) ok = false;
    return stored;
  };
  std::vector<SetupRange> ranges;
  if (setup != "Q") {
    // What the set-up replaces is read first, so that the radio can be given it back.
    ranges = SetupRanges(setup);
    if (!ReadSetupRanges(ranges)) {
      finish(23, "Pot calibration FAILED: the radio's memory could not be read. Nothing stored.",
             true);
      return false;
    }
    ranges[1].Changed = true;
    check(SendChecked(setup));
    Delay(500);
    FlushInput();
    ranges[0].Changed = true;
    check(SendChecked("S22CC01C3"));
    Delay(500);
    FlushInput();
    SendSlowly("X");
    Delay(900);
    FlushInput();
  }

  bool readingsGood = true;
  std::string store = "S2800";
  int previous = 0;
  for (int k = 1; k <= 11; ++k) {
    Sound(2000, 2);
    answer.clear();
    Prompt(8, "Select Channel " + NumberText(k) + ". " + SpacebarText, 0, answer);
    if (answer == "\x1b") {
      if (ranges.empty()) {
        finish(23, "Pot calibration stopped by Escape. Nothing was stored in the radio.", false);
        return false;
      }
      ShowMessage(8, WorkingText);
      const bool restored = RestoreSetup(ranges);
      if (restored) {
        finish(23, "Pot calibration stopped by Escape. The radio's set-up bytes are restored.",
               false);
      } else {
        ShowMessage(22, "Pot calibration stopped by Escape. The restore was NOT confirmed:");
        finish(23,
               "the radio may still hold the set-up at " + ChangedRangesText(ranges, false, true) +
                   ".",
               true);
      }
      return false;
    }
    SendRaw("Q");
    Delay(450);
    const std::string r = Characters(ReadAll(), 2 - shift, 2);
    std::string checked = r;
    bool isHex = false;
    CheckHex(checked, isHex);
    if (!isHex || r.size() != 2) readingsGood = false;
    const int value = ReadingValue(r);
    std::string midpoint;
    if (k >= 2) {
      midpoint = HexDigits(PotMidpoint(previous, value), 2);
      store += midpoint;
    }
    const int row = k + 10;
    ShowMessage(row, "");
    WriteTextAttr(row, 1, NumberText(k), 0x07);
    WriteTextAttr(row, 6, r, 0x07);
    WriteTextAttr(row, 12, NumberText(value), 0x07);
    WriteTextAttr(row, 18, midpoint, 0x07);
    WriteTextAttr(row, 24, store, 0x07);
    previous = value;
  }
  SendRaw("X");
  Delay(900);
  FlushInput();

  if (setup != "Q") {
    ranges[0].Cleared = check(SendChecked("S2281"));
    Delay(900);
    FlushInput();
    ranges[1].Cleared = check(SendChecked(PotClearCommand(setup)));
    Delay(900);
    FlushInput();
  }
  if (!readingsGood) ok = false;
  bool storeBegun = false, storeConfirmed = false;
  if (readingsGood && !RadioLink.LostShown) {
    storeBegun = true;
    storeConfirmed = check(SendChecked(store));
    Delay(900);
    FlushInput();
  }
  if (!ok || RadioLink.LostShown) {
    const std::string changed = ChangedRangesText(ranges, storeBegun, storeConfirmed);
    ShowMessage(22, readingsGood ? "Pot calibration FAILED. The radio did not answer every command."
                                 : "Pot calibration FAILED. A reading was not two hex digits.");
    finish(23,
           changed.empty() ? std::string("The radio's memory was not changed.")
                           : "The radio was left holding changed bytes at " + changed + ".",
           true);
    return false;
  }
  answer.clear();
  Prompt(8, SpacebarText, 0, answer);
  return true;
}
}  // namespace

namespace {

// While terminal mode runs, Ctrl+C and the other signal keys are keys for the radio; they get
// their usual meaning back however terminal mode is left.
class SignalKeysToRadio {
 public:
  SignalKeysToRadio() { SetSignalKeys(true); }
  ~SignalKeysToRadio() { SetSignalKeys(false); }
  SignalKeysToRadio(const SignalKeysToRadio&) = delete;
  SignalKeysToRadio& operator=(const SignalKeysToRadio&) = delete;

 private:
  static void SetSignalKeys(bool asBytes) {
    if (Platform.Terminal != nullptr) Platform.Terminal->SetSignalKeysAsBytes(asBytes);
  }
};

// The portable adaptor hands every character sent straight back, ahead of the radio's own echo
// of it. Each typed character waits here for that copy; the first byte from the line equal to
// the oldest one waiting is the copy and is dropped. A copy that never comes (a garbled line)
// is given up after a second, so it cannot swallow a later byte of the radio's.
class AdaptorEchoes {
 public:
  void Sent(char c) { Waiting.push_back({c, NowMicros()}); }
  // True when `byte` is the adaptor's copy of a character sent, which is then no longer waited
  // for.
  bool TakeCopy(const std::string& byte) {
    Expire();
    if (byte.size() != 1 || Waiting.empty() || Waiting.front().Byte != byte[0]) return false;
    Waiting.pop_front();
    return true;
  }
  void Expire() {
    const int64_t now = NowMicros();
    while (!Waiting.empty() && now - Waiting.front().Time > GiveUpMicros) Waiting.pop_front();
  }

 private:
  static constexpr int64_t GiveUpMicros = 1000000;
  struct Copy {
    char Byte;
    int64_t Time;
  };
  std::deque<Copy> Waiting;
};

}  // namespace

void RunTerminal() {
  ClearScreen();
  Video.CursorVisible = true;
  WriteTextAttr(24, 1, std::string(ScreenColumns, '_'), 0x07);
  WriteTextAttr(25, 18, "Programmer Terminal Mode.  Press ALT+q to quit", 0x07);
  MoveCursor(1, 1);
  OpenRadioPort();
  BeginRadioOperation();
  AdaptorEchoes echoes;
  {
    const SignalKeysToRadio signalKeys;
    for (;;) {
      const int key = ReadKey();
      if (key > 0) {
        int code = key;
        if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
        const char c = static_cast<char>(code);
        SendRaw(std::string(1, c));
        if (Program.PortableAdaptor) echoes.Sent(c);
      } else if (key == AltQ) {
        break;
      } else if (key < 0) {
        const int macro = MacroNumber(key);
        if (macro != 0) SendMacro(Program.TerminalMacros[macro - 1]);
      }
      // Everything waiting on the line is shown before the next key is looked at.
      while (BytesWaiting() > 0) {
        const std::string byte = ReadByte();
        if (!echoes.TakeCopy(byte)) ShowFiltered(byte);
      }
    }
  }
  ClearScreen();
  MoveCursor(1, 1);
  OpenRadioPort();
}

void RunTimingTest() {
  ShowMessage(24, "Running Timing Test, Please Wait..");
  const int64_t start = NowMicros();
  Delay(5000);
  const double seconds = static_cast<double>(NowMicros() - start) / 1e6;
  ShowMessage(24,
              "Results" + RealText(seconds) + "  " + RealText(seconds / 5) + "  " + SpacebarText);

  // The square wave: RTS low for 100 ms, high for 100 ms, on a fixed 100 ms grid until a key.
  SerialDevice* port = Platform.Serial;
  bool lines = port != nullptr && port->IsOpen() && !port->Lost();
  int64_t edge = NowMs();
  bool level = false;
  while (lines) {
    if (!port->SetRts(level)) {
      lines = false;
      break;
    }
    edge += 100;
    const int64_t left = edge - NowMs();
    if (left > 0) Delay(static_cast<int>(left));
    if (ReadKey() != 0) break;
    level = !level;
  }
  if (!lines) {
    ShowMessage(23, "This port has no modem control lines: no RTS signal can be given.");
    // ReadKey sleeps in poll while no key is waiting.
    while (ReadKey() == 0) {
    }
    ShowMessage(23, "");
  } else {
    port->SetRts(true);  // RTS stays asserted, as the port was opened
  }
  ShowMessage(24, "");
}

void ShowChipLabel() {
  ClearScreen();
  MoveCursor(1, 1);
  PrintLine("");
  PrintLine("52 PIN MICROCONTROLLER ROM FIRMWARE VERSION AND LABELING");
  PrintLine("");
  PrintLine("");
  PrintLine("Chip Should Be Marked: " + Choice(49) + std::to_string(Program.SystemType));
  std::string answer;
  Prompt(24, SpacebarText, 0, answer);
}
