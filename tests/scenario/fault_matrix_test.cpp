// The radio link against every fault of the in-process simulated radio: a read, each write
// sequence, the initialization, a pot calibration and tuning steps, each with a dropped echo, a
// wrong echo, a stall past the echo deadline, a stray byte, 0xFF bytes, a disconnect half-way,
// a line with no radio on it and, for the writes, a radio that keeps one wrong byte.
//
// Each row runs its operation twice on the virtual clock: once on a sound radio, which gives the
// reference (how many bytes the radio takes, what it holds afterwards), then with the fault
// placed half-way through the bytes of the sound run. The faulty run must return to its caller
// (the harness throws ScriptExhausted when the program waits for ever), must never show the
// operation's success message, must show its failure on the message rows within a bounded
// virtual time, and the radio must hold exactly what the stores it carried out wrote, every
// stored byte being one the operation meant to write. Faults the link rides out by design (a
// stray byte before the wake-up, a retried store, a 0xFF byte the reader drops) must leave the
// same radio as the sound run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "editors/second_family_editor.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/serial_device.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "platform/terminal_device.h"
#include "radio_link/initialize.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/service_tools.h"
#include "radio_link/trace.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"

namespace {

constexpr int64_t Second = 1000000;

// A user who answers every question as soon as the program asks it. The program is taken to be
// asking when it has waited for a key for a quarter of a virtual second with nothing else
// happening in between (a radio operation's own key look never waits that long in a row). A
// program that waits for keys in a loop of its own (the power-cycle wait) gets a key after five
// virtual seconds. Every screen the program shows or waits on is kept with its time, so that
// the test can tell what the message rows said, and when.
class AnsweringTerminal : public TerminalDevice {
 public:
  explicit AnsweringTerminal(VirtualClockDevice& clock) : Clock(clock) {}

  struct Shot {
    int64_t At = 0;
    std::string Rows;  // rows 8 to 24, one line each
  };
  std::deque<int> Answers;  // the answers to the first questions; a blank after them
  std::vector<Shot> Shots;
  int Given = 0;
  // A program still asking after this many answers, or past this virtual time, is stuck.
  static constexpr int MaxAnswers = 200;
  int64_t GiveUpAt = std::numeric_limits<int64_t>::max();

  void Reset() {
    Answers.clear();
    Shots.clear();
    Given = 0;
    Idle = 0;
    LastExit = -1;
    LastAnswer = Clock.Now;
    GiveUpAt = std::numeric_limits<int64_t>::max();
  }
  void Present(const TextScreen&) override { Snap(); }
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override {
    Snap();
    if (Clock.Now >= GiveUpAt) throw ScriptExhausted{Clock.Now};
    const bool looping = PlatformInput.Keys.empty() && Clock.Now - LastAnswer >= 5 * Second;
    // A loop of the program's own looks for a key without waiting (it sleeps elsewhere).
    if (timeoutMs <= 0 && !looping) return;
    if (Clock.Now != LastExit) Idle = 0;
    const bool asking = Idle >= 250000;
    if (asking || looping) {
      if (Given >= MaxAnswers) throw ScriptExhausted{Clock.Now};
      InputEvent e;
      e.Code = ' ';
      if (!Answers.empty()) {
        e.Code = Answers.front();
        Answers.pop_front();
      }
      events.push_back(e);
      ++Given;
      Idle = 0;
      LastAnswer = Clock.Now;
      LastExit = Clock.Now;
      return;
    }
    const int64_t before = Clock.Now;
    const int64_t deadline = before + int64_t{timeoutMs} * 1000;
    SerialDevice* serial = Platform.Serial;
    // Only a byte arriving during the wait ends it early; a port that has gone away answers at
    // once, and the time passes all the same.
    if (serial == nullptr || !serial->IsOpen() || serial->Available() != 0 ||
        !serial->WaitReadable(deadline))
      Clock.SleepUntil(deadline);
    Idle += Clock.Now - before;
    LastExit = Clock.Now;
  }

 private:
  VirtualClockDevice& Clock;
  int64_t Idle = 0;
  int64_t LastExit = -1;
  int64_t LastAnswer = 0;

  void Snap() {
    std::string rows;
    for (int r = 8; r <= 24; ++r) rows += ScreenRowText(r) + "\n";
    if (Shots.empty() || Shots.back().Rows != rows) Shots.push_back({Clock.Now, rows});
  }
};

enum class Op { Read, WriteC, WriteP, WriteB, WriteT, WriteA, Initialize, PotCalibration, Tuning };
// KeepWrong: the radio echoes every store right and keeps another value at one address.
enum class Fault { DropEcho, WrongEcho, Stall, Noise, FfBytes, Disconnect, NoRadio, KeepWrong };
enum class Outcome { Fails, Completes };

struct Cell {
  const char* Name;
  Op Operation;
  Fault Kind;
  Outcome Expected;
  // A write of an image the radio already holds but for a few scattered bytes: the write
  // stores only the runs around them.
  bool FewChanges = false;
};

// Readings of the eleven selector positions in the pot calibration.
const std::vector<std::string> PotReadings = {"10", "21", "32", "43", "54", "65",
                                              "76", "87", "98", "A9", "BA"};
constexpr int TuningSteps = 6;
constexpr int TuningStart = 5;  // bits 5-0 of byte 2 before the steps

// What a run of an operation left.
struct RunResult {
  bool Returned = false;
  int64_t Took = 0;       // virtual microseconds from the start to the return
  int64_t FailedAt = -1;  // virtual microseconds to the first failure on the message rows
  bool SuccessShown = false;
  bool StatusTrue = false;  // the operation's own success value
  int Reported = 0;         // tuning: steps the program took as done
  long Received = 0;        // bytes the radio took
  long Sent = 0;            // bytes the radio sent
  std::vector<std::string> Stores;
  uint8_t Memory[256] = {};
  uint8_t MemoryBefore[256] = {};
  std::string WorkingBefore, WorkingAfter;
};

class FaultMatrix : public HeadlessSession, public ::testing::WithParamInterface<Cell> {
 protected:
  AnsweringTerminal User{Clock};
  SimSerialDevice* Port = nullptr;

  static std::string TwoHexText(int v) {
    const char* digits = "0123456789ABCDEF";
    return std::string{digits[(v >> 4) & 15], digits[v & 15]};
  }

  // Every program-wide state afresh, the radio of the operation on the line, the program set
  // up as the menus leave it before the operation.
  void Prepare(Op op, bool fewChanges = false) {
    ResetProgramState();
    ResetInput();
    Platform.Terminal = &User;
    User.Reset();
    ASSERT_TRUE(LoadChoiceList());
    Program.VersionNumber = 29;
    int model = 11, level = 0;
    switch (op) {
      case Op::Read:
        model = 3;
        break;
      case Op::WriteT:
        level = 1;
        break;
      case Op::WriteA:
        level = 2;
        break;
      case Op::Initialize:
        model = 1, level = 3;
        break;
      case Op::PotCalibration:
        model = 12;
        break;
      case Op::Tuning:
        model = 17, level = 3;
        break;
      default:
        break;
    }
    UseModel(model);
    Program.UserLevel = level;
    Port = &InstallTestRadio(model);
    SimRadio& radio = Port->Radio;
    HoldSuppliedDefault(radio, model);
    OpenRadioPort();
    ASSERT_TRUE(Platform.Serial->IsOpen());
    switch (op) {
      case Op::Read:
        FillWorkingImage(7);  // the radio is asleep
        break;
      case Op::Initialize:
        for (uint8_t& b : radio.Memory) b = 0x5A;
        // Initialize, with the factory reset; the radio turned off and on; and, as its memory
        // names no model, made the current model.
        User.Answers = {'Y', 'Y', ' ', 'Y'};
        break;
      case Op::PotCalibration:
        for (uint8_t& b : radio.Memory) b = 0x00;
        radio.Memory[0x22] = 0x81;
        radio.NCode = "11";
        radio.QReadings.assign(PotReadings.begin(), PotReadings.end());
        User.Answers = {'Y'};
        break;
      case Op::Tuning:
        LoadScreenLibrary();
        radio.Memory[2] = 0xC0 | TuningStart;
        radio.ProgrammingMode = true;
        WorkingImageFromRadio(radio);
        ShowGzkScreen();
        FormState.CurrentField = 33;
        ASSERT_TRUE(GzkState.TuningAllowed);
        break;
      default: {
        radio.ProgrammingMode = true;  // answers "V": written without the check read
        FillWorkingImage(3);
        if (fewChanges) {
          WorkingImageFromRadio(radio);
          for (int a : FewChangedAddresses)
            ImageStore[a][WorkingImage] = TwoHexText(radio.Memory[a] ^ 0x11);
        }
        const char letter = "CPBTA"[static_cast<int>(op) - static_cast<int>(Op::WriteC)];
        User.Answers = {letter, 'Y'};  // the letter, then the tuning bytes of the portable
        break;
      }
    }
    MarkImageModified();
  }

  static const char* SuccessText(Op op) {
    switch (op) {
      case Op::Read:
        return " OK.  Successfully read data from radio.";
      case Op::Initialize:
        return "Initialization OK.";
      case Op::PotCalibration:
      case Op::Tuning:
        return nullptr;
      default:
        return "Radio programmed OK.";
    }
  }

  // Texts by which the program tells the user an operation failed.
  static bool ShowsFailure(const std::string& rows) {
    std::vector<std::string> marks = {"FAILED", "failed", "stopped answering", "not open",
                                      "partly written"};
    for (int item : {33, 41, 44, 66}) marks.push_back(Choice(item).substr(0, 30));
    for (const std::string& m : marks) {
      if (!m.empty() && rows.find(m) != std::string::npos) return true;
    }
    return false;
  }

  RunResult Perform(Op op) {
    RunResult run;
    SimRadio& radio = Port->Radio;
    std::copy(radio.Memory, radio.Memory + 256, run.MemoryBefore);
    run.WorkingBefore = WorkingImageHex();
    const int64_t start = Clock.Now;
    User.GiveUpAt = start + 30 * 60 * Second;
    const size_t tonesBefore = Tones().size();
    try {
      switch (op) {
        case Op::Read:
          run.StatusTrue = ReadRadio().Ok();
          break;
        case Op::Initialize:
          run.StatusTrue = InitializeRadio().Ok();
          break;
        case Op::PotCalibration:
          run.StatusTrue = CalibrateChannelPot().Ok();
          break;
        case Op::Tuning:
          for (int k = 0; k < TuningSteps; ++k) run.Reported += GzkTuningStep(Key::F8) ? 1 : 0;
          run.StatusTrue = run.Reported == TuningSteps;
          break;
        default:
          run.StatusTrue = ProgramRadio().Ok();
          break;
      }
      run.Returned = true;
    } catch (const ScriptExhausted&) {
    }
    run.Took = Clock.Now - start;
    const char* success = SuccessText(op);
    for (const AnsweringTerminal::Shot& shot : User.Shots) {
      if (shot.At < start) continue;
      // Rows 8 and 9 are the pot calibration's message rows; elsewhere they hold other text.
      size_t from = 0;
      for (int line = 0; op != Op::PotCalibration && line < 10; ++line)
        from = shot.Rows.find('\n', from) + 1;
      const std::string rows = shot.Rows.substr(from);
      if (success != nullptr && rows.find(success) != std::string::npos) run.SuccessShown = true;
      if (run.FailedAt < 0 && ShowsFailure(rows)) run.FailedAt = shot.At - start;
    }
    if (op == Op::Tuning && run.FailedAt < 0) {
      // The editor's failure report is its warning: 800, 600 and 800 Hz.
      const std::vector<int> warning = {800, 600, 800};
      if (std::search(Tones().begin() + static_cast<long>(tonesBefore), Tones().end(),
                      warning.begin(), warning.end()) != Tones().end())
        run.FailedAt = run.Took;
    }
    run.Received = radio.ReceivedCount;
    run.Sent = radio.SentCount;
    run.Stores = radio.StoreLog;
    std::copy(radio.Memory, radio.Memory + 256, run.Memory);
    run.WorkingAfter = WorkingImageHex();
    return run;
  }

  // The bytes a write of few changes changes: some in every range of C, P, B and T, the
  // addresses the KeepWrong fault keeps wrong among them, the model's marks left alone.
  static constexpr int FewChangedAddresses[] = {3,   10,  12,  30,  45,  46,  52,  61,  70,
                                                100, 104, 150, 200, 201, 202, 238, 250, 253};

  // The address a radio of the KeepWrong fault keeps wrong: one the operation writes.
  static int KeepWrongAddress(Op op) {
    switch (op) {
      case Op::WriteP:
        return 10;
      case Op::WriteT:
        return 45;
      default:
        return 100;
    }
  }

  static void Apply(Fault kind, Op op, const RunResult& sound, SimRadio& radio) {
    const long middle = std::max(1L, sound.Received / 2);
    const long outMiddle = std::max(1L, sound.Sent / 2);
    switch (kind) {
      case Fault::DropEcho:
        radio.Faults = {{SimFault::DropEcho, middle, -1}};
        break;
      case Fault::WrongEcho:
        radio.Faults = {{SimFault::CorruptEcho, middle, -1}};
        break;
      case Fault::Stall:
        radio.Faults = {{SimFault::Stall, middle, -1}};
        break;
      case Fault::Noise:
        radio.Faults = {{SimFault::Noise, middle, 1}};
        break;
      case Fault::FfBytes:
        radio.Faults = {{SimFault::FfBytes, outMiddle, -1}};
        break;
      case Fault::Disconnect:
        // Half-way through what the radio sends: in a read that is the dump.
        radio.Faults = {{SimFault::Hangup, outMiddle, 1}};
        break;
      case Fault::NoRadio:
        // The adaptor is there, the line stays silent and nothing reaches a radio.
        radio.Disconnected = true;
        radio.DisconnectTime = std::numeric_limits<int64_t>::max();
        break;
      case Fault::KeepWrong:
        radio.Faults = {{SimFault::KeepWrong, KeepWrongAddress(op), 1}};
        break;
    }
  }

  // Whether a store is one of the operation's fixed commands, or a beginning of one (a store
  // cut short by a failed echo); a data store carries the working image's bytes instead.
  static bool FixedStore(Op op, const std::string& store) {
    auto begins = [&](const std::string& full) {
      return store.size() <= full.size() && full.compare(0, store.size(), store) == 0;
    };
    if (op == Op::WriteA || op == Op::Initialize) {
      if (begins("S22818181818181")) return true;
    }
    if (op == Op::Initialize) {
      if (store == "S00FF") return true;
      if (store.size() == 5 && store.compare(0, 3, "SFE") == 0) return true;  // the checksum
    }
    return false;
  }
  // Pot calibration sends only fixed commands, the last one built from the readings.
  static bool PotStore(const std::string& store) {
    auto begins = [&](const std::string& full) {
      return store.size() <= full.size() && full.compare(0, store.size(), store) == 0;
    };
    const std::string setup = Choice(6);
    return begins(setup) || begins("S22CC01C3") || begins("S2281") ||
           begins(PotClearCommand(setup)) || begins(PotStoreText(PotReadings));
  }

  // The memory the radio holds after carrying out exactly the stores in its log.
  static void Replay(const RunResult& run, const SimRadio& radio, uint8_t out[256], int keptWrong) {
    std::copy(run.MemoryBefore, run.MemoryBefore + 256, out);
    for (const std::string& s : run.Stores) {
      if (s == "S00FF") {
        for (int i = 0; i < 256; ++i) out[i] = radio.HasFactoryImage ? radio.FactoryImage[i] : 0xFF;
        continue;
      }
      std::string startText = s.substr(1, 2);
      const int at = HexValue(startText);
      for (size_t k = 3; k + 1 < s.size() && at + (k - 3) / 2 < 256; k += 2) {
        std::string pair = s.substr(k, 2);
        const int address = at + static_cast<int>(k - 3) / 2;
        // The worn cell keeps its one wrong bit, as the simulated radio plays it.
        out[address] = static_cast<uint8_t>(HexValue(pair) ^ (address == keptWrong ? 1 : 0));
      }
    }
  }
};

// Upper bounds, in virtual time, for a failure to be on the message rows and for the operation
// to have given control back, counted from its start.
constexpr int64_t FailureShownWithin = 90 * Second;
constexpr int64_t ReturnedWithin = 120 * Second;

TEST_P(FaultMatrix, FailsVisiblyOrRidesItOutAndTheRadioHoldsWhatWasStored) {
  const Cell& cell = GetParam();
  const Op op = cell.Operation;

  Prepare(op, cell.FewChanges);
  const RunResult sound = Perform(op);
  if (cell.FewChanges) {
    ASSERT_TRUE(RadioLink.Plan.Differential);
    ASSERT_LT(RadioLink.Plan.BytesStored(), RadioLink.Plan.BytesCovered());
  }
  ASSERT_TRUE(sound.Returned) << "the sound run did not return";
  ASSERT_TRUE(sound.StatusTrue) << "the sound run did not succeed";
  ASSERT_LT(sound.FailedAt, 0) << "the sound run showed a failure";
  if (SuccessText(op) != nullptr) {
    ASSERT_TRUE(sound.SuccessShown);
  }

  Prepare(op, cell.FewChanges);
  Apply(cell.Kind, op, sound, Port->Radio);
  const int keptWrong = cell.Kind == Fault::KeepWrong ? KeepWrongAddress(op) : -1;
  if (std::getenv("MATRIX_TRACE") != nullptr) {
    std::string error;
    StartLinkTrace(std::getenv("MATRIX_TRACE"), error);
  }
  const RunResult faulty = Perform(op);
  std::printf("[ matrix   ] %-26s %-9s shown %6.1f s  back %6.1f s  stores %zu/%zu\n", cell.Name,
              faulty.StatusTrue ? "completes" : "fails",
              faulty.FailedAt < 0 ? -1.0 : static_cast<double>(faulty.FailedAt) / Second,
              static_cast<double>(faulty.Took) / Second, faulty.Stores.size(), sound.Stores.size());

  ASSERT_TRUE(faulty.Returned) << "the operation did not return to its caller";
  EXPECT_LE(faulty.Took, ReturnedWithin);

  // The radio holds exactly what its carried-out stores wrote, and each of them is a store the
  // operation meant (the working image's bytes or one of its fixed commands).
  if (op == Op::Tuning) {
    // A letter moves the radio's byte whether or not its echo came back; the image moves only
    // for a step whose echo did, so it never runs ahead of the radio.
    const int radioSteps = (faulty.Memory[2] & 0x3F) - TuningStart;
    std::string byte2 = faulty.WorkingAfter.substr(4, 2);
    EXPECT_EQ((HexValue(byte2) & 0x3F) - TuningStart, faulty.Reported);
    EXPECT_LE(faulty.Reported, radioSteps);
    EXPECT_TRUE(faulty.Stores.empty());
  } else {
    uint8_t expected[256];
    Replay(faulty, Port->Radio, expected, keptWrong);
    for (int a = 0; a < 256; ++a) EXPECT_EQ(faulty.Memory[a], expected[a]) << "address " << a;
    // Every address whose last store was a data store holds the working image's byte.
    int lastData[256];
    std::fill(lastData, lastData + 256, -1);
    for (size_t i = 0; i < faulty.Stores.size(); ++i) {
      const std::string& s = faulty.Stores[i];
      if (op == Op::PotCalibration) {
        EXPECT_TRUE(PotStore(s)) << "store " << s;
        continue;
      }
      std::string address = s.substr(1, 2);
      const int at = HexValue(address);
      const bool fixed = FixedStore(op, s);
      for (size_t k = 3; k + 1 < s.size() && at + (k - 3) / 2 < 256; k += 2)
        lastData[at + (k - 3) / 2] = fixed ? -1 : static_cast<int>(i);
    }
    for (int a = 0; a < 256; ++a) {
      if (lastData[a] < 0 || a == keptWrong) continue;
      // The image's byte now, or the one it held before the operation stamped it.
      std::string meant = faulty.WorkingAfter.substr(static_cast<size_t>(a) * 2, 2);
      std::string before = faulty.WorkingBefore.size() == 512
                               ? faulty.WorkingBefore.substr(static_cast<size_t>(a) * 2, 2)
                               : meant;
      EXPECT_TRUE(faulty.Memory[a] == HexValue(meant) || faulty.Memory[a] == HexValue(before))
          << "address " << a << " holds " << int{faulty.Memory[a]} << " from store "
          << faulty.Stores[lastData[a]];
    }
    if (keptWrong >= 0) {
      // The read-back stays in the received image, where the buffer utility lists it.
      EXPECT_EQ(ImageStore[keptWrong][ReceivedImage], TwoHexText(faulty.Memory[keptWrong]));
      std::string meant = faulty.WorkingAfter.substr(static_cast<size_t>(keptWrong) * 2, 2);
      EXPECT_NE(faulty.Memory[keptWrong], HexValue(meant));
    }
  }

  if (cell.Expected == Outcome::Completes) {
    EXPECT_TRUE(faulty.StatusTrue);
    EXPECT_LT(faulty.FailedAt, 0);
    if (SuccessText(op) != nullptr) {
      EXPECT_TRUE(faulty.SuccessShown);
    }
    for (int a = 0; a < 256; ++a) EXPECT_EQ(faulty.Memory[a], sound.Memory[a]) << "address " << a;
    if (op == Op::Read) {
      EXPECT_EQ(faulty.WorkingAfter, sound.WorkingAfter);
    }
    return;
  }
  EXPECT_FALSE(faulty.StatusTrue);
  EXPECT_FALSE(faulty.SuccessShown) << "success shown for an operation that did not complete";
  EXPECT_GE(faulty.FailedAt, 0) << "no failure shown";
  EXPECT_LE(faulty.FailedAt, FailureShownWithin);
  // A failed read leaves the working image as it was.
  if (op == Op::Read) {
    EXPECT_EQ(faulty.WorkingAfter, faulty.WorkingBefore);
  }
}

// The initialization of a second-family radio stores address 0: its closing message names
// that address when the radio's dump cannot carry it (a radio that dumps a full image), even
// when the radio keeps that byte wrong; a short dump compares it like the rest.
class AddressZeroInitialization : public FaultMatrix {};

TEST_F(AddressZeroInitialization, TheClosingMessageNamesWhatCouldNotBeReadBack) {
  struct Case {
    const char* Name;
    int ShortImage;
    bool KeepsAddressZeroWrong;
    const char* Closing;
  };
  const char* note = "Initialization OK, but address 0 cannot be read back from this radio.";
  for (const Case& c :
       {Case{"ShortDump", 17, false, "Initialization OK."},
        Case{"ShortDumpKeptWrong", 17, true, "FAILED. 1 address holds other"},
        Case{"FullDump", 0, false, note}, Case{"FullDumpKeptWrong", 0, true, note}}) {
    SCOPED_TRACE(c.Name);
    Prepare(Op::Initialize);
    UseModel(17);
    Port = &InstallTestRadio(17);
    HoldSuppliedDefault(Port->Radio, 17);
    Port->Radio.ShortImage = c.ShortImage;
    if (c.KeepsAddressZeroWrong) Port->Radio.Faults = {{SimFault::KeepWrong, 0, 1}};
    OpenRadioPort();
    ASSERT_TRUE(Platform.Serial->IsOpen());
    for (uint8_t& b : Port->Radio.Memory) b = 0x5A;
    // Initialize with the factory reset, the radio cycled, and made model 17.
    User.Answers = {'Y', 'Y', ' ', 'Y'};
    const RunResult run = Perform(Op::Initialize);
    EXPECT_TRUE(run.Returned);
    EXPECT_FALSE(run.Stores.empty());
    bool shown = false, plainOk = false;
    for (const AnsweringTerminal::Shot& shot : User.Shots) {
      shown = shown || shot.Rows.find(c.Closing) != std::string::npos;
      plainOk = plainOk || shot.Rows.find("Initialization OK. ") != std::string::npos;
    }
    EXPECT_TRUE(shown) << c.Closing;
    // A success over an address that was not compared is never the plain one.
    if (c.ShortImage == 0) {
      EXPECT_FALSE(plainOk);
    }
  }
}

constexpr Outcome F = Outcome::Fails, C = Outcome::Completes;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrix, ::testing::Values(
    // The read: a stray byte comes while the radio is still asleep and is ignored by the
    // wake-up.
    Cell{"ReadDroppedEcho", Op::Read, Fault::DropEcho, F},
    Cell{"ReadWrongEcho", Op::Read, Fault::WrongEcho, F},
    // Late echoes leave the identification's answer arriving after the flush before the dump:
    // it is dropped at the late "G" echo, and the image read is the radio's own.
    Cell{"ReadStall", Op::Read, Fault::Stall, C},
    Cell{"ReadNoise", Op::Read, Fault::Noise, C},
    Cell{"ReadFfBytes", Op::Read, Fault::FfBytes, C},
    Cell{"ReadDisconnect", Op::Read, Fault::Disconnect, F},
    Cell{"ReadNoRadio", Op::Read, Fault::NoRadio, F},
    // Writes: a lasting echo fault makes the store give up after its tries; a single stray byte
    // costs one retry.
    Cell{"WriteCDroppedEcho", Op::WriteC, Fault::DropEcho, F},
    Cell{"WriteCWrongEcho", Op::WriteC, Fault::WrongEcho, F},
    Cell{"WriteCStall", Op::WriteC, Fault::Stall, F},
    Cell{"WriteCNoise", Op::WriteC, Fault::Noise, C},
    Cell{"WriteCFfBytes", Op::WriteC, Fault::FfBytes, C},
    Cell{"WriteCDisconnect", Op::WriteC, Fault::Disconnect, F},
    Cell{"WriteCNoRadio", Op::WriteC, Fault::NoRadio, F},
    Cell{"WritePDroppedEcho", Op::WriteP, Fault::DropEcho, F},
    Cell{"WritePWrongEcho", Op::WriteP, Fault::WrongEcho, F},
    Cell{"WritePStall", Op::WriteP, Fault::Stall, F},
    Cell{"WritePNoise", Op::WriteP, Fault::Noise, C},
    Cell{"WritePFfBytes", Op::WriteP, Fault::FfBytes, C},
    Cell{"WritePDisconnect", Op::WriteP, Fault::Disconnect, F},
    Cell{"WritePNoRadio", Op::WriteP, Fault::NoRadio, F},
    Cell{"WriteBDroppedEcho", Op::WriteB, Fault::DropEcho, F},
    Cell{"WriteBWrongEcho", Op::WriteB, Fault::WrongEcho, F},
    Cell{"WriteBStall", Op::WriteB, Fault::Stall, F},
    Cell{"WriteBNoise", Op::WriteB, Fault::Noise, C},
    Cell{"WriteBFfBytes", Op::WriteB, Fault::FfBytes, C},
    Cell{"WriteBDisconnect", Op::WriteB, Fault::Disconnect, F},
    Cell{"WriteBNoRadio", Op::WriteB, Fault::NoRadio, F},
    Cell{"WriteTDroppedEcho", Op::WriteT, Fault::DropEcho, F},
    Cell{"WriteTWrongEcho", Op::WriteT, Fault::WrongEcho, F},
    Cell{"WriteTStall", Op::WriteT, Fault::Stall, F},
    Cell{"WriteTNoise", Op::WriteT, Fault::Noise, C},
    Cell{"WriteTFfBytes", Op::WriteT, Fault::FfBytes, C},
    Cell{"WriteTDisconnect", Op::WriteT, Fault::Disconnect, F},
    Cell{"WriteTNoRadio", Op::WriteT, Fault::NoRadio, F},
    Cell{"WriteADroppedEcho", Op::WriteA, Fault::DropEcho, F},
    Cell{"WriteAWrongEcho", Op::WriteA, Fault::WrongEcho, F},
    Cell{"WriteAStall", Op::WriteA, Fault::Stall, F},
    Cell{"WriteANoise", Op::WriteA, Fault::Noise, C},
    Cell{"WriteAFfBytes", Op::WriteA, Fault::FfBytes, C},
    Cell{"WriteADisconnect", Op::WriteA, Fault::Disconnect, F},
    Cell{"WriteANoRadio", Op::WriteA, Fault::NoRadio, F},
    // A radio that echoes every store right and keeps one wrong byte: only the read-back after
    // the write sees it, and the write is a failure.
    Cell{"WriteCKeepsWrongByte", Op::WriteC, Fault::KeepWrong, F},
    Cell{"WritePKeepsWrongByte", Op::WriteP, Fault::KeepWrong, F},
    Cell{"WriteBKeepsWrongByte", Op::WriteB, Fault::KeepWrong, F},
    Cell{"WriteTKeepsWrongByte", Op::WriteT, Fault::KeepWrong, F},
    Cell{"WriteAKeepsWrongByte", Op::WriteA, Fault::KeepWrong, F},
    // The same faults on a write that stores only the few bytes the radio lacks.
    Cell{"FewChangesCDroppedEcho", Op::WriteC, Fault::DropEcho, F, true},
    Cell{"FewChangesCStall", Op::WriteC, Fault::Stall, F, true},
    Cell{"FewChangesCDisconnect", Op::WriteC, Fault::Disconnect, F, true},
    Cell{"FewChangesCKeepsWrongByte", Op::WriteC, Fault::KeepWrong, F, true},
    Cell{"FewChangesPWrongEcho", Op::WriteP, Fault::WrongEcho, F, true},
    Cell{"FewChangesPDisconnect", Op::WriteP, Fault::Disconnect, F, true},
    Cell{"FewChangesPKeepsWrongByte", Op::WriteP, Fault::KeepWrong, F, true},
    Cell{"FewChangesBDroppedEcho", Op::WriteB, Fault::DropEcho, F, true},
    Cell{"FewChangesBWrongEcho", Op::WriteB, Fault::WrongEcho, F, true},
    Cell{"FewChangesBStall", Op::WriteB, Fault::Stall, F, true},
    Cell{"FewChangesBNoise", Op::WriteB, Fault::Noise, C, true},
    Cell{"FewChangesBFfBytes", Op::WriteB, Fault::FfBytes, C, true},
    Cell{"FewChangesBDisconnect", Op::WriteB, Fault::Disconnect, F, true},
    Cell{"FewChangesBNoRadio", Op::WriteB, Fault::NoRadio, F, true},
    Cell{"FewChangesBKeepsWrongByte", Op::WriteB, Fault::KeepWrong, F, true},
    Cell{"FewChangesTStall", Op::WriteT, Fault::Stall, F, true},
    Cell{"FewChangesTDisconnect", Op::WriteT, Fault::Disconnect, F, true},
    Cell{"FewChangesTKeepsWrongByte", Op::WriteT, Fault::KeepWrong, F, true},
    // The initialization with the factory reset.
    Cell{"InitializeDroppedEcho", Op::Initialize, Fault::DropEcho, F},
    Cell{"InitializeWrongEcho", Op::Initialize, Fault::WrongEcho, F},
    Cell{"InitializeStall", Op::Initialize, Fault::Stall, F},
    Cell{"InitializeNoise", Op::Initialize, Fault::Noise, C},
    Cell{"InitializeFfBytes", Op::Initialize, Fault::FfBytes, C},
    Cell{"InitializeDisconnect", Op::Initialize, Fault::Disconnect, F},
    Cell{"InitializeNoRadio", Op::Initialize, Fault::NoRadio, F},
    Cell{"InitializeKeepsWrongByte", Op::Initialize, Fault::KeepWrong, F},
    // The pot calibration's stores are sent once each.
    Cell{"PotDroppedEcho", Op::PotCalibration, Fault::DropEcho, F},
    Cell{"PotWrongEcho", Op::PotCalibration, Fault::WrongEcho, F},
    Cell{"PotStall", Op::PotCalibration, Fault::Stall, F},
    Cell{"PotNoise", Op::PotCalibration, Fault::Noise, F},
    Cell{"PotFfBytes", Op::PotCalibration, Fault::FfBytes, C},
    Cell{"PotDisconnect", Op::PotCalibration, Fault::Disconnect, F},
    Cell{"PotNoRadio", Op::PotCalibration, Fault::NoRadio, F},
    // Tuning steps: each letter is sent once; the editor warns with its tones.
    Cell{"TuningDroppedEcho", Op::Tuning, Fault::DropEcho, F},
    Cell{"TuningWrongEcho", Op::Tuning, Fault::WrongEcho, F},
    Cell{"TuningStall", Op::Tuning, Fault::Stall, F},
    Cell{"TuningNoise", Op::Tuning, Fault::Noise, F},
    Cell{"TuningFfBytes", Op::Tuning, Fault::FfBytes, C},
    Cell{"TuningDisconnect", Op::Tuning, Fault::Disconnect, F},
    Cell{"TuningNoRadio", Op::Tuning, Fault::NoRadio, F}),
    [](const auto& test) { return std::string(test.param.Name); });
// clang-format on

}  // namespace
