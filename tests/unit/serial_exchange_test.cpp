// The character exchange with the radio, against the in-process simulated radio on a virtual
// clock: echo checks, the adaptor probe, identification, the memory dump and the bounded store.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/image.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "platform/terminal_device.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {

// Fixture for the exchanges with a simulated radio. SetUp installs model 1, and a test that needs
// another model calls UseRadio, which moves Port to the new device so that Radio() follows it.
// Time is virtual, so the waits and timeouts in these tests cost no real time.
class SerialExchange : public HeadlessServices {
 protected:
  SimSerialDevice* Port = nullptr;

  void SetUp() override {
    HeadlessServices::SetUp();
    UseRadio(1);
  }

  // A fresh radio of the model, its port opened by the program.
  SimRadio& UseRadio(int model) {
    Port = &InstallTestRadio(model);
    std::string error;
    Port->Open("/dev/sim", error);
    // The program's belief is made to match the simulated adaptor, because it decides how many
    // echoes per character the program waits for. A test that wants a mismatch overwrites one side
    // after this call.
    Program.PortableAdaptor = Port->Radio.Portable;
    return Port->Radio;
  }
  SimRadio& Radio() { return Port->Radio; }
  // Sets the mode directly instead of going through WakeRadio, so no byte is exchanged and
  // ReceivedCount still counts from zero.
  void Awake() { Radio().ProgrammingMode = true; }
  // Queues key presses ahead of time for the notices that wait for a key; nobody is there to type
  // once the exchange runs.
  void Spaces(int n) {
    for (int i = 0; i < n; ++i) Key(' ');
  }
  std::string Row(int row) { return ScreenRowText(row); }
};

// ---------------------------------------------------------------------------------------------
// The echo check of one command.

struct EchoCase {
  const char* Name;
  bool RadioPortable;    // the adaptor on the line
  bool ProgramPortable;  // what the program believes
  // A fault is a kind, a position counted from 1 and a number of times, where -1 means without
  // end. What the position counts depends on the kind: Disconnect counts bytes sent to the radio,
  // Hangup bytes coming from it.
  std::vector<SimFault> Faults;
  bool Expected;
};

class EchoCheck : public SerialExchange, public ::testing::WithParamInterface<EchoCase> {};

// Runs one command under each mix of adaptor, belief and faults. The status must agree with what
// the radio stored: true only with the byte in memory, false with the memory untouched.
TEST_P(EchoCheck, StatusFollowsTheEchoes) {
  const EchoCase& c = GetParam();
  Radio().Portable = c.RadioPortable;
  Program.PortableAdaptor = c.ProgramPortable;
  Awake();
  Radio().Faults = c.Faults;
  // The command is "S", the address 22 and the data 81, both in hex, so a complete one leaves 0x81
  // in Memory[0x22].
  bool status = SendChecked("S2281");
  EXPECT_EQ(status, c.Expected);
  // With the third echo dropped on a mobile line, sending stops after "S22" and the CR closes it:
  // an address without data, which changes no memory.
  if (c.Expected) {
    EXPECT_EQ(Radio().Memory[0x22], 0x81);
  } else {
    // The radio saw the end of a broken command and stored nothing.
    EXPECT_EQ(Radio().Memory[0x22], 0x00);
    // A failed echo check must also be heard, so at least one tone is recorded.
    EXPECT_FALSE(Speaker.Tones.empty());
  }
  // Whatever happened, the CR went out last and the echo column is cleared.
  EXPECT_EQ(Radio().Command, "");
  EXPECT_EQ(GetCell(24, 77).Ch, ' ');
  EXPECT_EQ(GetCell(24, 78).Ch, ' ');
}

// A portable line gives two echoes per character, the adaptor's and the radio's, and a mobile line
// gives one. That is why the last case fails without any fault: the program waits for a second
// echo that a mobile line does not send. FF bytes are the one disturbance that must not fail the
// check.
INSTANTIATE_TEST_SUITE_P(
    Cases, EchoCheck,
    ::testing::Values(
        EchoCase{"MobileClean", false, false, {}, true},
        EchoCase{"PortableClean", true, true, {}, true},
        EchoCase{"MobileDroppedEcho", false, false, {{SimFault::DropEcho, 3, 1}}, false},
        EchoCase{"PortableDroppedRadioEcho", true, true, {{SimFault::DropEcho, 2, 1}}, false},
        EchoCase{"CorruptedEcho", false, false, {{SimFault::CorruptEcho, 4, 1}}, false},
        EchoCase{"PortableCorruptedEcho", true, true, {{SimFault::CorruptEcho, 1, 1}}, false},
        EchoCase{"StalledEcho", false, false, {{SimFault::Stall, 2, 1}}, false},
        EchoCase{"NoiseAheadOfMobileEcho", false, false, {{SimFault::Noise, 2, 1}}, false},
        EchoCase{"FfBytesAmidEchoesIgnored", false, false, {{SimFault::FfBytes, 1, -1}}, true},
        EchoCase{"PortableFfBytesIgnored", true, true, {{SimFault::FfBytes, 2, 3}}, true},
        EchoCase{"ProgramExpectsTwoEchoesGetsOne", false, true, {}, false}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(SerialExchange, EmptyCommandSendsOnlyTheCarriageReturn) {
  Awake();
  bool status = SendChecked("");
  // With no characters there is no echo that could be wrong, so the empty command succeeds; the
  // single byte received is the CR.
  EXPECT_TRUE(status);
  EXPECT_EQ(Radio().ReceivedCount, 1);
}

TEST_F(SerialExchange, EchoCheckStopsAtTheFirstWrongCharacter) {
  Awake();
  Radio().Faults = {{SimFault::CorruptEcho, 2, 1}};
  // The command has 15 characters, so without the early stop the radio would receive 16 bytes with
  // the CR. The count of 3 leaves no doubt where sending ended.
  bool status = SendChecked("S22818181818181");
  EXPECT_FALSE(status);
  EXPECT_EQ(Radio().ReceivedCount, 3);  // "S", "2", then the CR
}

TEST_F(SerialExchange, ProgressMarksMoveAlongRow24) {
  Awake();
  // The 27 digits after the address make thirteen bytes and a half. That does not matter here,
  // since the status rests on the echoes and not on whether the command makes sense.
  bool status = SendChecked("S00" + std::string(27, '0'));  // 30 characters
  ASSERT_TRUE(status);
  EXPECT_NE(GetCell(24, 3).Ch, ' ');
  EXPECT_NE(GetCell(24, 7).Ch, ' ');
  EXPECT_EQ(GetCell(24, 9).Ch, ' ');
}

TEST_F(SerialExchange, ReadingDropsFfBytes) {
  Awake();
  Radio().Faults = {{SimFault::FfBytes, 1, -1}};
  // Sent without an echo check, so the echo stays unread. The delay then moves the virtual clock
  // far enough for it to arrive before ReadAll collects it.
  SendRaw("V");
  Delay(250);
  EXPECT_EQ(ReadAll(), "V\r");
}

TEST_F(SerialExchange, SendSlowlyShowsEachCharacterButNotTheReturn) {
  // The radio is still asleep here. Only the number of bytes that reached it counts, and the
  // fourth is the CR.
  SendSlowly("S00\r");
  EXPECT_EQ(Radio().ReceivedCount, 4);
  EXPECT_EQ(GetCell(24, 77).Ch, ' ');
  EXPECT_EQ(GetCell(24, 78).Ch, ' ');
}

// ---------------------------------------------------------------------------------------------
// The adaptor probe.

struct ProbeCase {
  const char* Name;
  bool RadioPortable;
  bool ProgrammingMode;
  bool Expected;
};

class Probe : public SerialExchange, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, FindsTheAdaptor) {
  const ProbeCase& c = GetParam();
  Radio().Portable = c.RadioPortable;
  Radio().ProgrammingMode = c.ProgrammingMode;
  // Starts from the opposite of the expected answer, so the probe has to write the flag in both
  // directions; a probe that left it alone would fail each case.
  Program.PortableAdaptor = !c.Expected;
  ProbeAdaptor();
  EXPECT_EQ(Program.PortableAdaptor, c.Expected);
  // The probe may change the line to 600 on its way, and must put it back to 1200 whatever it
  // found, or the exchanges after it would run at the wrong speed.
  EXPECT_EQ(Port->Speed(), 1200);
}

// Adaptor and programming mode vary independently. An awake mobile radio does send something back
// at 600, but garbled, and that must not be taken for an adaptor.
INSTANTIATE_TEST_SUITE_P(Cases, Probe,
                         ::testing::Values(ProbeCase{"PortableAwakeAnswersTwice", true, true, true},
                                           ProbeCase{"PortableAsleepFoundAt600", true, false, true},
                                           ProbeCase{"MobileAwakeGarbledAt600", false, true, false},
                                           ProbeCase{"MobileAsleepSilent", false, false, false}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(SerialExchange, DoubleAmpersandEndsTheProbeAt1200) {
  UseRadio(9);  // portable
  Awake();
  ProbeAdaptor();
  EXPECT_TRUE(Program.PortableAdaptor);
  // An awake radio behind a portable adaptor answers the one probe character twice, which settles
  // the question at 1200.
  EXPECT_EQ(Radio().ReceivedCount, 1);  // no second probe at 600
}

// ---------------------------------------------------------------------------------------------
// Identification.

struct IdentifyCase {
  const char* Name;
  int Model;
  int Adaptor;  // -1 the model's own, 0 mobile, 1 portable
  bool ProgramPortable;
  std::string Firmware;  // "-" keeps the model's own
  bool Awake;
  bool Status;
  // Compared only when Status is true; the zeros in the failing cases are fillers.
  int SystemType;
  std::string FirmwareCode;
  bool PortableAfter;
};

class Identify : public SerialExchange, public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(Identify, FollowsTheAnswerTable) {
  const IdentifyCase& c = GetParam();
  UseRadio(c.Model);
  if (c.Adaptor >= 0) Radio().Portable = c.Adaptor == 1;
  if (c.Firmware != "-") Radio().FirmwareCode = c.Firmware;
  Radio().ProgrammingMode = c.Awake;
  Program.PortableAdaptor = c.ProgramPortable;
  // No case expects 7, so a successful identification has to write the system type itself to pass.
  Program.SystemType = 7;
  bool status = IdentifyRadio() == LinkResult::Done;
  EXPECT_EQ(status, c.Status);
  if (c.Status) {
    EXPECT_EQ(Program.SystemType, c.SystemType);
  }
  // Checked after failures too: they leave "00". Model 1 also reports "00" with success, so the
  // code alone does not tell a failure from that radio; only the status does.
  EXPECT_EQ(Program.FirmwareCode, c.FirmwareCode);
  EXPECT_EQ(Program.PortableAdaptor, c.PortableAfter);
}

// Identification can correct the belief one way: a doubled V on a line believed mobile turns the
// flag to portable. A single V on a line believed portable is a failure, and the flag stays as it
// was. An answer longer than the code allows, such as "CBCB", is refused rather than cut short.
INSTANTIATE_TEST_SUITE_P(
    Cases, Identify,
    ::testing::Values(
        IdentifyCase{"MobileCb", 3, -1, false, "-", true, true, 1, "CB", false},
        IdentifyCase{"Mobile47", 11, -1, false, "-", true, true, 2, "47", false},
        IdentifyCase{"MobileThreeCharacters", 11, -1, false, "5A", true, true, 2, "5A", false},
        IdentifyCase{"MobileSystemZero", 1, -1, false, "-", true, true, 0, "00", false},
        IdentifyCase{"PortableVvcb", 7, -1, true, "-", true, true, 1, "CB", true},
        IdentifyCase{"VvcbSwitchesToPortable", 7, -1, false, "-", true, true, 1, "CB", true},
        IdentifyCase{"CbThroughMobileAdaptorBelievedPortable", 3, 0, true, "-", true, false, 0,
                     "00", true},
        IdentifyCase{"PortableAdaptorEchoOnly", 9, -1, true, "-", false, false, 0, "00", true},
        IdentifyCase{"MobileSilent", 3, -1, false, "-", false, false, 0, "00", false},
        IdentifyCase{"LongAnswerRefused", 3, -1, false, "CBCB", true, false, 0, "00", false},
        IdentifyCase{"FamilyThreeWithSubCode", 22, -1, true, "-", true, true, 2, "30", true}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(SerialExchange, SubCodeComesFromTheZQuery) {
  UseRadio(26);
  Awake();
  bool status = IdentifyRadio() == LinkResult::Done;
  ASSERT_TRUE(status);
  // Compared with the simulated radio's own value, so the test does not depend on which sub code
  // model 26 carries.
  EXPECT_EQ(Program.RadioSubCode, Radio().SubCode);
}

TEST_F(SerialExchange, TextBeforeTheFirstVIsSkipped) {
  UseRadio(11);
  Awake();
  Radio().Faults = {{SimFault::Noise, 1, 1}};  // "~" ahead of "V47"
  bool status = IdentifyRadio() == LinkResult::Done;
  EXPECT_TRUE(status);
  EXPECT_EQ(Program.FirmwareCode, "47");
}

TEST_F(SerialExchange, WakeRadioBringsASleepingRadioIntoProgrammingMode) {
  UseRadio(9);
  bool status = WakeRadio() == LinkResult::Done;
  EXPECT_TRUE(status);
  EXPECT_TRUE(Radio().ProgrammingMode);
  // UseRadio(9) leaves the radio asleep and nothing here calls IdentifyRadio, so a system type of
  // 2 shows that WakeRadio identifies the radio as well.
  EXPECT_EQ(Program.SystemType, 2);
}

// What each exchange says happened: the radio answered, stayed silent, the port was not open or
// went away, Escape stopped it; the probe tells which adaptor answered.
enum class Line { Asleep, Awake, Silent, SilentBehindAdaptor, Closed, EscapeTyped, Unplugged };

TEST_F(SerialExchange, ExchangesSayWhatHappened) {
  const struct {
    const char* Name;
    int Model;
    Line State;
    std::function<LinkResult()> Exchange;
    LinkResult Expected;
  } cases[] = {
      {"identify an awake radio", 3, Line::Awake, IdentifyRadio, LinkResult::Done},
      {"identify a silent radio", 3, Line::Silent, IdentifyRadio, LinkResult::NoAnswer},
      {"identify on a closed port", 3, Line::Closed, IdentifyRadio, LinkResult::PortNotOpen},
      {"wake a sleeping radio", 9, Line::Asleep, WakeRadio, LinkResult::Done},
      {"wake stopped by Escape", 9, Line::EscapeTyped, WakeRadio, LinkResult::Stopped},
      {"wake a silent radio", 3, Line::SilentBehindAdaptor, WakeRadio, LinkResult::NoAnswer},
      {"wake on a closed port", 3, Line::Closed, WakeRadio, LinkResult::PortNotOpen},
      {"dump an awake radio", 3, Line::Awake, DumpImage, LinkResult::Done},
      {"dump a sleeping radio", 3, Line::Asleep, DumpImage, LinkResult::NoAnswer},
      {"dump on a port that goes away", 3, Line::Unplugged, DumpImage, LinkResult::PortLost},
  };
  for (const auto& c : cases) {
    // Each case gets a new radio, so the faults, closed port or missing firmware code of one case
    // do not reach the next.
    UseRadio(c.Model);
    switch (c.State) {
      case Line::Asleep:
        break;
      case Line::Awake:
        Awake();
        break;
      case Line::SilentBehindAdaptor:
        Radio().Portable = true;  // only the adaptor answers
        [[fallthrough]];
      case Line::Silent:
        Radio().Faults = {{SimFault::DropEcho, 1, -1}};
        Radio().FirmwareCode = "";
        break;
      case Line::Closed:
        Port->Close();
        break;
      case Line::EscapeTyped:
        // Queued before the spaces below, so the Escape is the first key the exchange meets and
        // the spaces are left to answer the notice of the stop.
        Key(Key::Escape);
        break;
      case Line::Unplugged:
        Awake();
        Radio().Faults = {{SimFault::Disconnect, 1, 1}};  // "G" is the first byte sent
        break;
    }
    Spaces(4);  // for the notice of a port that is not open or went away
    // Starts each case as an operation of its own. The case after the Escape expects NoAnswer and
    // not Stopped, so the earlier stop must not carry over. The keys queued above have to survive
    // this call, or the Escape case could not be stopped.
    BeginRadioOperation();
    // The names are compared instead of the enum values, so that a mismatch prints readable words.
    EXPECT_EQ(LinkResultName(c.Exchange()), std::string(LinkResultName(c.Expected))) << c.Name;
    // Drops the spaces a case did not use. Left in the queue, they would stand ahead of the Escape
    // in a later case.
    FlushKeys();
  }
  const struct {
    const char* Name;
    int Model;
    bool Closed;
    AdaptorProbe Expected;
  } probes[] = {
      {"portable adaptor", 9, false, AdaptorProbe::Portable},
      {"mobile line", 3, false, AdaptorProbe::Direct},
      {"closed port", 3, true, AdaptorProbe::PortDown},
  };
  for (const auto& c : probes) {
    UseRadio(c.Model);
    if (c.Closed) Port->Close();
    Spaces(4);
    BeginRadioOperation();
    // Cast to int because a scoped enum has no readable form in the output of a failed comparison.
    EXPECT_EQ(static_cast<int>(ProbeAdaptor()), static_cast<int>(c.Expected)) << c.Name;
    FlushKeys();
  }
}

TEST_F(SerialExchange, WakeRadioGivesUpOnADeadRadio) {
  UseRadio(3);
  // The endless echo drop silences the radio while the adaptor still echoes, so WakeRadio gets
  // characters back but no identification, and must end by itself with a failure.
  Radio().Faults = {{SimFault::DropEcho, 1, -1}};
  Radio().FirmwareCode = "";
  Radio().Portable = true;  // only the adaptor answers
  bool status = WakeRadio() == LinkResult::Done;
  EXPECT_FALSE(status);
}

// ---------------------------------------------------------------------------------------------
// The memory dump.

struct DumpCase {
  const char* Name;
  int Model;
  std::string DumpText;  // empty: the radio's own memory
  bool Status;
};

class Dump : public SerialExchange, public ::testing::WithParamInterface<DumpCase> {};

// Builds dump text of count consecutive byte values as two upper-case hex digits each. The value
// wraps after 255: Pairs(3, 254) gives "FEFF00".
std::string Pairs(int count, int first) {
  std::string text;
  const char* digits = "0123456789ABCDEF";
  for (int i = 0; i < count; ++i) {
    const int v = (first + i) & 0xFF;
    text += digits[v >> 4];
    text += digits[v & 15];
  }
  return text;
}

TEST_P(Dump, OnlyACompleteSetOfPairsCounts) {
  const DumpCase& c = GetParam();
  UseRadio(c.Model);
  Awake();
  for (int i = 0; i < 256; ++i) Radio().Memory[i] = static_cast<uint8_t>(255 - i);
  Radio().DumpText = c.DumpText;
  bool status = DumpImage() == LinkResult::Done;
  EXPECT_EQ(status, c.Status);
}

// A dump counts only with exactly the pairs its model sends: 255 for model 3, 17 for model 17, 128
// for model 22. "SeparatorsDropped" has 4 pairs around the separators and 251 after them, 255 in
// all. In the last case the lower-case "a" is dropped, which leaves 1 + 254 = 255 digits, so 127
// pairs and a stray digit instead of 128 pairs.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dump,
    ::testing::Values(DumpCase{"Full", 3, "", true}, DumpCase{"Short17", 17, "", true},
                      DumpCase{"Short128", 22, "", true},
                      DumpCase{"Pairs127", 22, Pairs(127, 0), false},
                      DumpCase{"Pairs130", 22, Pairs(130, 0), false},
                      DumpCase{"Pairs254", 3, Pairs(254, 1), false},
                      DumpCase{"Pairs16", 17, Pairs(16, 0), false},
                      DumpCase{"SeparatorsDropped", 3, "0102\r\n03 04" + Pairs(251, 5), true},
                      DumpCase{"LowerCaseShiftsThePairing", 22, "0a" + Pairs(127, 1), false}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(SerialExchange, FullDumpFillsPositionsOneTo255) {
  UseRadio(3);
  Awake();
  // The pattern differs at each address and puts 5A at address 0, so a shift by one position would
  // show.
  for (int i = 0; i < 256; ++i) Radio().Memory[i] = static_cast<uint8_t>(i ^ 0x5A);
  bool status = DumpImage() == LinkResult::Done;
  ASSERT_TRUE(status);
  // Address 0 holds 5A in the radio, yet position 0 reads "00": a full dump starts with address 1.
  EXPECT_EQ(ImageStore[0][ReceivedImage], "00");
  for (int i = 1; i < 256; ++i) {
    EXPECT_EQ(HexValue(ImageStore[i][ReceivedImage]), i ^ 0x5A) << "position " << i;
  }
}

TEST_F(SerialExchange, ShortDumpsMoveDownToPositionZero) {
  for (int model : {17, 22}) {
    UseRadio(model);
    Awake();
    // Address 0 holds 1, so position 0 must read 1. An image left starting at position 1, as a
    // full one does, would fail at the first comparison.
    for (int i = 0; i < 256; ++i) Radio().Memory[i] = static_cast<uint8_t>(i + 1);
    bool status = DumpImage() == LinkResult::Done;
    ASSERT_TRUE(status) << "model " << model;
    const int size = Radio().ShortImage;
    for (int i = 0; i < size; ++i) {
      EXPECT_EQ(HexValue(ImageStore[i][ReceivedImage]), i + 1) << "model " << model << " at " << i;
    }
  }
}

// The program stopped (Ctrl+Z) or starved of time in the middle of a dump while the radio went
// on sending: when it runs again the rest of the image is waiting, and the dump takes it.
class StallingPort : public SimSerialDevice {
 public:
  // Set by the test before StallMicros; it is used only when a stall is due.
  VirtualClockDevice* Clock = nullptr;
  size_t StallAfter = 0;  // bytes read before the stall
  int64_t StallMicros = 0;
  size_t Taken = 0;
  std::string Read(size_t max) override {
    const std::string got = SimSerialDevice::Read(max);
    Taken += got.size();
    // The bytes are taken first and the clock jumps afterwards, so the reader gets its data and
    // then finds that much time has passed. Clearing StallMicros makes the stall happen once, and
    // lets the test see that it did.
    if (StallMicros > 0 && Taken >= StallAfter) {
      Clock->Advance(StallMicros);
      StallMicros = 0;
    }
    return got;
  }
};

TEST_F(SerialExchange, AStallWhileTheImageArrivesLosesNothing) {
  struct Case {
    const char* Name;
    int Model;
    size_t StallAfter;
    int64_t StallMicros;
  };
  // A full image is 255 pairs or 510 characters, so 20 and 480 fall near its start and its end. A
  // 17-pair image is 34 characters, and 10 falls inside it. The stalls last 5, 120 and 30 seconds
  // of virtual time.
  for (const Case& c :
       {Case{"FullImageEarly", 3, 20, 5000000}, Case{"FullImageLate", 3, 480, 120000000},
        Case{"ShortImage", 17, 10, 30000000}}) {
    SCOPED_TRACE(c.Name);
    StallingPort port;
    ConfigureSimRadio(port.Radio, c.Model);
    port.Radio.ProgrammingMode = true;
    for (int i = 0; i < 256; ++i) port.Radio.Memory[i] = static_cast<uint8_t>(i ^ 0xA5);
    port.Clock = &Clock;
    port.StallAfter = c.StallAfter;
    port.StallMicros = c.StallMicros;
    Platform.Serial = &port;
    std::string error;
    ASSERT_TRUE(port.Open("/dev/sim", error)) << error;
    Program.PortableAdaptor = port.Radio.Portable;
    // Characters still pending from the port of an earlier case would otherwise be read as the
    // beginning of this dump.
    RadioLink.Pending.clear();
    const bool status = DumpImage() == LinkResult::Done;
    // The port is local to this turn of the loop, so the fixture's port goes back in place before
    // the checks and before the continue below can skip the rest.
    Platform.Serial = Port;
    EXPECT_TRUE(status);
    if (!status) continue;
    EXPECT_EQ(port.StallMicros, 0) << "the stall happened";
    const int size = port.Radio.ShortImage;
    // ShortImage is 0 for a full-image radio. Short images are compared from position 0 up to
    // their size, full ones from position 1 to 255.
    for (int i = size > 0 ? 0 : 1; i < (size > 0 ? size : 256); ++i)
      EXPECT_EQ(HexValue(ImageStore[i][ReceivedImage]), i ^ 0xA5) << "position " << i;
  }
}

TEST_F(SerialExchange, FfBytesAmidTheDumpAreIgnored) {
  UseRadio(3);
  Awake();
  for (int i = 0; i < 256; ++i) Radio().Memory[i] = static_cast<uint8_t>(i);
  Radio().Faults = {{SimFault::FfBytes, 10, 40}};
  bool status = DumpImage() == LinkResult::Done;
  ASSERT_TRUE(status);
  // Address 200 holds its own number, C8 in hex. An FF byte taken as part of the image ahead of it
  // would have displaced this value.
  EXPECT_EQ(ImageStore[200][ReceivedImage], "C8");
}

TEST_F(SerialExchange, DumpEndsWhenThePortGoesAway) {
  UseRadio(3);
  Awake();
  Radio().Faults = {{SimFault::Disconnect, 1, 1}};  // "G" is the first byte sent
  Spaces(2);
  bool status = DumpImage() == LinkResult::Done;
  EXPECT_FALSE(status);
}

// A full-image radio unplugged after a number of pairs: the dump is a failure even when the
// pairs it got are as many as a short image has, since no silence ended it.
struct UnpluggedDumpCase {
  const char* Name;
  int PairsBeforeHangup;
};

// Runs a full-image radio that hangs up at a chosen pair. 17 and 128 are the sizes of the two
// short images, where a count alone would look complete; 100 matches no image size.
class UnpluggedDump : public SerialExchange,
                      public ::testing::WithParamInterface<UnpluggedDumpCase> {};

TEST_P(UnpluggedDump, IsAFailure) {
  UseRadio(3);
  Awake();
  for (int i = 0; i < 256; ++i) Radio().Memory[i] = static_cast<uint8_t>(i);
  // Output bytes from here on: the echo of "G" (the adaptor's own first when portable), then
  // two characters a pair.
  Radio().SentCount = 0;
  const long echoes = Radio().Portable ? 2 : 1;
  // With one echo and 17 pairs the position is 1 + 2 * 17 = 35, the last digit of pair 17. The
  // hangup therefore falls between pairs and not inside one.
  Radio().Faults = {{SimFault::Hangup, echoes + 2L * GetParam().PairsBeforeHangup, 1}};
  Spaces(2);
  bool status = DumpImage() == LinkResult::Done;
  EXPECT_FALSE(status);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnpluggedDump,
                         ::testing::Values(UnpluggedDumpCase{"After17Pairs", 17},
                                           UnpluggedDumpCase{"After128Pairs", 128},
                                           UnpluggedDumpCase{"After100Pairs", 100}),
                         [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// The store command.

TEST_F(SerialExchange, StoreWritesWorkingImageBytesAsTheyAre) {
  Awake();
  ImageStore[0x30][WorkingImage] = "A5";
  ImageStore[0x31][WorkingImage] = "5A";
  bool status = SendStore(0x30, 2);
  EXPECT_TRUE(status);
  // Neighbouring bytes travel in one command: the start address 30, then A5 and 5A in image order,
  // with the image text copied unchanged.
  ASSERT_EQ(Radio().StoreLog.size(), 1u);
  EXPECT_EQ(Radio().StoreLog[0], "S30A55A");
}

struct RangeCase {
  const char* Name;
  int Address;
  int Count;
  bool Allowed;
};

class StoreRange : public SerialExchange, public ::testing::WithParamInterface<RangeCase> {};

// A store is allowed while address + count is at most 256. 255 + 1 and 0 + 256 just fit; 255 + 2
// and 1 + 256 both make 257 and are refused.
TEST_P(StoreRange, BeyondAddress255IsRefusedBeforeSending) {
  const RangeCase& c = GetParam();
  Awake();
  Spaces(3);
  bool status = SendStore(c.Address, c.Count);
  EXPECT_EQ(status, c.Allowed);
  // A refused store must not have sent even its first character, so the radio never sees part of a
  // command that would run past its memory.
  EXPECT_EQ(Radio().ReceivedCount > 0, c.Allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreRange,
                         ::testing::Values(RangeCase{"LastByte", 0xFF, 1, true},
                                           RangeCase{"PastTheEnd", 0xFF, 2, false},
                                           RangeCase{"WholeMemory", 0, 256, true},
                                           RangeCase{"OneTooMany", 1, 256, false}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(SerialExchange, StoreRepeatsAfterAFailedEcho) {
  Awake();
  ImageStore[0x40][WorkingImage] = "42";
  // The fault strikes once: the first try breaks off at its third character, and the second runs
  // clean and stores the byte.
  Radio().Faults = {{SimFault::DropEcho, 3, 1}};
  bool status = SendStore(0x40, 1);
  EXPECT_TRUE(status);
  EXPECT_EQ(Radio().Memory[0x40], 0x42);
}

struct GiveUpCase {
  const char* Name;
  SimFault Fault;
};

class StoreGivesUp : public SerialExchange, public ::testing::WithParamInterface<GiveUpCase> {};

// Each fault outlasts the retries or removes the port, so the store has to give up. Returning at
// all is part of the test, and the empty log shows that no broken try was taken by the radio as a
// store.
TEST_P(StoreGivesUp, ReportsFailureAndNeverHangs) {
  Awake();
  Radio().Faults = {GetParam().Fault};
  Spaces(3);
  bool status = SendStore(0x40, 4);
  EXPECT_FALSE(status);
  EXPECT_TRUE(Radio().StoreLog.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreGivesUp,
    ::testing::Values(GiveUpCase{"EveryEchoDropped", {SimFault::DropEcho, 1, -1}},
                      GiveUpCase{"EveryEchoCorrupted", {SimFault::CorruptEcho, 1, -1}},
                      GiveUpCase{"EveryEchoLate", {SimFault::Stall, 1, -1}},
                      GiveUpCase{"NoiseForever", {SimFault::Noise, 1, -1}},
                      GiveUpCase{"Unplugged", {SimFault::Disconnect, 3, 1}}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(SerialExchange, StoreGivesUpAfterItsTries) {
  Awake();
  Radio().Faults = {{SimFault::DropEcho, 1, -1}};
  Spaces(1);
  bool status = SendStore(0x40, 1);
  EXPECT_FALSE(status);
  // Set when the tries are used up; a store stopped by Escape is told by Abandoned instead.
  EXPECT_TRUE(RadioLink.StoreGaveUp);
  // Each try sends "S" (echo dropped) and the closing CR.
  EXPECT_EQ(Radio().ReceivedCount, 2 * MaxStoreTries);
}

TEST_F(SerialExchange, EscapeStopsAStoreBeforeItIsSent) {
  Awake();
  Key(Key::Escape);
  // Answers the message that the stop shows. It has to come after the Escape, since keys are taken
  // in the order typed.
  Key(' ');
  bool status = SendStore(0x40, 1);
  EXPECT_FALSE(status);
  EXPECT_TRUE(RadioLink.Abandoned);
  // The Escape is noticed before the first character goes out, so the radio's memory cannot have
  // been half changed.
  EXPECT_EQ(Radio().ReceivedCount, 0);
}

// A terminal whose Escape key, typed while a command went out, is read as a lone byte and
// becomes the key only after the escape delay, as a real terminal's decoder does; a space
// follows it for the message that the stop shows.
class LoneEscapeTerminal : public TerminalDevice {
 public:
  explicit LoneEscapeTerminal(VirtualClockDevice& clock) : Clock(clock) {}
  static constexpr int64_t DelayMicros = 50000;
  int64_t ReadAt = -1;  // when the Escape byte was read; -1 not yet
  int Handed = 0;       // keys handed out: the Escape, then the space

  void Present(const TextScreen&) override {}
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override {
    // Turns a relative timeout into the absolute deadline PollUntil takes, in microseconds: 20 ms
    // at time 1000000 becomes 1020000. Zero (do not wait) and negative values (no limit) pass
    // through unchanged. Widening before the multiplication keeps a long timeout from overflowing
    // an int.
    PollUntil(events, timeoutMs <= 0 ? timeoutMs : Clock.Now + int64_t{timeoutMs} * 1000);
  }
  // Goes through three stages over successive calls: the first reads the Escape byte and hands out
  // nothing, later ones wait out the delay and deliver the Escape and then the space, one key per
  // call, and after that there is no input.
  void PollUntil(std::deque<InputEvent>& events, int64_t deadline) override {
    if (ReadAt < 0) {
      ReadAt = Clock.Now;  // the byte is read, and waits for what may follow it
      return;
    }
    // Sleeps only to the earlier of the caller's deadline and the end of the escape delay. If the
    // byte was read at 0 and the deadline is 20000, the clock stops at 20000 and no key comes out;
    // a deadline of 80000 stops at 50000 and delivers the Escape. A deadline of 0 leaves the clock
    // where it is.
    if (Handed == 0 && Clock.Now < ReadAt + DelayMicros) {
      if (deadline != 0)
        Clock.SleepUntil(deadline < 0 ? ReadAt + DelayMicros
                                      : std::min(deadline, ReadAt + DelayMicros));
      if (Clock.Now < ReadAt + DelayMicros) return;
    }
    if (Handed < 2) {
      InputEvent e;
      e.Type = InputEvent::KeyPress;
      e.Code = Handed == 0 ? Key::Escape : ' ';
      events.push_back(e);
      ++Handed;
      return;
    }
    // With no keys left, a waiting call still moves the clock by 10 ms, so a loop that polls until
    // some time has passed comes to its end.
    if (deadline != 0) Clock.Advance(10000);
  }
  // Tells the caller that a byte is held back and when it becomes a key; -1 means nothing is
  // pending. A caller that only asked for finished keys would miss the Escape and start sending.
  int64_t InputDeadline() const override {
    return ReadAt >= 0 && Handed == 0 ? ReadAt + DelayMicros : -1;
  }

 private:
  VirtualClockDevice& Clock;
};

TEST_F(SerialExchange, ALoneEscapeByteStopsTheStoreItComesBefore) {
  Awake();
  LoneEscapeTerminal terminal(Clock);
  Platform.Terminal = &terminal;
  const bool status = SendStore(0x40, 1);
  // The terminal is local to this test, so the fixture's own goes back before it is destroyed.
  Platform.Terminal = &Terminal;
  EXPECT_FALSE(status);
  EXPECT_TRUE(RadioLink.Abandoned);
  EXPECT_EQ(Radio().ReceivedCount, 0);
}

TEST_F(SerialExchange, OpenFailureIsShownAndLeavesTheStatusFalse) {
  // SetUp left the port open; it is closed so that OpenRadioPort really tries to open it and meets
  // the failure.
  Port->Close();
  Port->FailOpen = true;
  Port->OpenError = "permission denied";
  Program.Site.ComDevice[2] = "/dev/ttyUSB7";
  Program.CommPort = "2";
  Spaces(1);
  OpenRadioPort();
  EXPECT_FALSE(Platform.Serial->IsOpen());
  // The path comes from entry 2 of the site's device table, chosen by the port number held as
  // text, and is tried even though opening it fails.
  EXPECT_EQ(Port->LastPath, "/dev/ttyUSB7");
  EXPECT_NE(Row(23).find("permission denied"), std::string::npos);
}

TEST_F(SerialExchange, ALongOpenFailureIsBrokenOverTwoRowsAndLeavesThePromptRowAlone) {
  Port->Close();
  Port->FailOpen = true;
  Port->OpenError =
      "No such serial device: /dev/serial/by-id/usb-FTDI_adaptor-if00. Check the cable, or see "
      "bexprog --list-ports.";
  Program.Site.ComDevice[1] = "/dev/serial/by-id/usb-FTDI_adaptor-if00";
  Program.CommPort = "1";
  Spaces(1);
  OpenRadioPort();
  EXPECT_FALSE(Platform.Serial->IsOpen());
  // Joining the trimmed rows with one space gives back the exact message, so the break replaced a
  // space, with no word split and nothing lost.
  const std::string shown = TrimLeft(TrimRight(Row(22))) + " " + TrimLeft(TrimRight(Row(23)));
  EXPECT_EQ(shown, "COM1: " + Port->OpenError);
  EXPECT_EQ(Row(23).back(), ' ') << "the message ends before column 80";
  EXPECT_EQ(Row(24).substr(0, 2), "  ") << "nothing of the message on the prompt's row";
  EXPECT_NE(Row(24).find("Press F3 on the menu"), std::string::npos) << Row(24);
}

TEST_F(SerialExchange, ComPortsMapToTheirDevicePaths) {
  Program.Site.ComDevice[1] = "/dev/ttyUSB0";
  Program.Site.ComDevice[2] = "/dev/ttyACM1";
  EXPECT_EQ(ComDevicePath("1"), "/dev/ttyUSB0");
  EXPECT_EQ(ComDevicePath("2"), "/dev/ttyACM1");
  // A port number with no device of its own falls back to the path of COM1.
  EXPECT_EQ(ComDevicePath("7"), "/dev/ttyUSB0");
}

// ---------------------------------------------------------------------------------------------
// Faults given on bexsim's command line.

struct FaultTextCase {
  const char* Name;
  const char* Text;
  bool Ok;
  SimFault::Kind Kind;
  long At;
  long Count;
};

class FaultText : public ::testing::TestWithParam<FaultTextCase> {};

TEST_P(FaultText, Parses) {
  const FaultTextCase& c = GetParam();
  SimFault fault;
  std::string error;
  EXPECT_EQ(ParseSimFault(c.Text, fault, error), c.Ok) << error;
  // A refused text defines no fault, so the remaining fields of those cases are fillers and are
  // not compared.
  if (!c.Ok) return;
  EXPECT_EQ(fault.Type, c.Kind);
  EXPECT_EQ(fault.At, c.At);
  EXPECT_EQ(fault.Count, c.Count);
}

// The text is kind:position, with an optional count that defaults to 1; "all" becomes -1, and the
// position may be in hex. A count of zero is refused, as are numbers too large: the count here
// exceeds 64 bits, and the position is 2^63 - 1, refused although a 64-bit long could hold it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaultText,
    ::testing::Values(
        FaultTextCase{"DropOnce", "drop-echo:5", true, SimFault::DropEcho, 5, 1},
        FaultTextCase{"StallAll", "stall:1:all", true, SimFault::Stall, 1, -1},
        FaultTextCase{"KeepWrongHex", "keep-wrong:0x40", true, SimFault::KeepWrong, 0x40, 1},
        FaultTextCase{"UnknownKind", "melt:3", false, SimFault::DropEcho, 0, 0},
        FaultTextCase{"BadNumber", "noise:x", false, SimFault::DropEcho, 0, 0},
        FaultTextCase{"ZeroCount", "ff:3:0", false, SimFault::DropEcho, 0, 0},
        FaultTextCase{"HugeCount", "stall:3:99999999999999999999", false, SimFault::DropEcho, 0, 0},
        FaultTextCase{"HugePosition", "noise:9223372036854775807", false, SimFault::DropEcho, 0,
                      0}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
