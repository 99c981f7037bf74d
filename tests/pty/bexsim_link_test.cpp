// The real serial path: the program's termios port against bexsim on a pseudo-terminal. Echo
// checks of bytes a cooked line would eat or change, a full read and a full write that leave the
// simulated radio holding exactly the expected bytes; a second-family tuning step the radio
// refuses leaves both the image and the radio as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "editors/second_family_editor.h"
#include "model/image.h"
#include "model/program_state.h"
#include "platform/clock_device.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "platform/speaker_device.h"
#include "platform/terminal_device.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "support/model_choice.h"
#include "support/test_files.h"
#include "tools/bexsim_launcher.h"
#include "ui/form_editor.h"
#include "ui/ui_state.h"

namespace {

class SteadyClock : public ClockDevice {
 public:
  int64_t NowMicros() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SleepUntil(int64_t micros) override {
    const int64_t now = NowMicros();
    if (micros > now) std::this_thread::sleep_for(std::chrono::microseconds(micros - now));
  }
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override {
    year = 2024, month = 3, day = 15, hour = 12, minute = 0, second = 0;
  }
};

// A user who presses the spacebar now and then: one look at the keyboard in ten finds one, so
// every message gets its answer.
class SpacebarTerminal : public TerminalDevice {
 public:
  int Polls = 0;
  void Present(const TextScreen&) override {}
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override {
    if (++Polls % 10 == 0) {
      InputEvent e;
      e.Code = ' ';
      events.push_back(e);
      return;
    }
    if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
  }
};

class SilentSpeaker : public SpeakerDevice {
 public:
  void Tone(int) override {}
};

// bexsim built beside the tests.
struct BexSim : BexsimProcess {
  bool Start(const std::vector<std::string>& args) {
    return BexsimProcess::Start(std::string(BEX_BINARY_DIR) + "/bexsim", args);
  }
};

class BexsimLink : public ::testing::Test {
 protected:
  SteadyClock Clock;
  SpacebarTerminal Terminal;
  SilentSpeaker Speaker;
  TermiosSerial Port;
  BexSim Sim;
  ScratchDirectory Scratch{"bex-pty", false};
  const std::filesystem::path& Dir = Scratch.Path;

  void SetUp() override {
    Program = ProgramState{};
    Ui = UiState{};
    Video = TextScreen{};
    ResetImageStore();
    RadioLink = RadioLinkState{};
    Platform = PlatformServices{};
    Platform.Clock = &Clock;
    Platform.Terminal = &Terminal;
    Platform.Speaker = &Speaker;
    Platform.Serial = &Port;
  }
  void TearDown() override {
    Port.Close();
    Sim.Stop();
    Platform = PlatformServices{};
  }

  std::string File(const std::string& name) { return (Dir / name).string(); }
  // Starts bexsim and opens its terminal as COM1.
  void Connect(std::vector<std::string> args) {
    ASSERT_TRUE(Sim.Start(args));
    Program.Site.ComDevice[1] = Sim.Path;
    Program.CommPort = "1";
    OpenRadioPort();
    ASSERT_TRUE(Platform.Serial->IsOpen()) << ScreenRowText(23);
  }
  // A radio image file with a byte pattern of its own.
  std::string ImageFile(int model, int seed) {
    SimRadio radio;
    radio.Model = model;
    FillPlausibleImage(radio, model);
    for (int a = 63; a <= 238; ++a) radio.Memory[a] = static_cast<uint8_t>(a * 3 + seed);
    const std::string path = File("radio.eep");
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(path, SimRadioImageText(radio), error)) << error;
    return path;
  }
  bool LoadImage(const std::string& path, SimRadio& radio) {
    std::string text;
    return ReadWholeFile(path, text) && LoadSimRadioImage(radio, text);
  }
};

TEST_F(BexsimLink, BytesACookedLineWouldChangeComeBackAsSent) {
  for (const char* mode : {"raw", "cooked"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args{"--model", "3", "--no-pace"};
    if (std::string(mode) == "cooked") args.push_back("--cooked");
    Connect(args);
    SendRaw("?");  // into programming mode
    FlushInput();
    for (int byte : {0x00, 0x03, 0x0D, 0x11, 0x13, 0x7F}) {
      bool status = SendChecked(std::string(1, static_cast<char>(byte)));
      EXPECT_TRUE(status) << "byte " << byte;
    }
    Port.Close();
    Sim.Stop();
  }
}

// The control for the test above: a port opened without making it raw, on a far end left at
// its cooked defaults, does not carry these bytes through.
TEST_F(BexsimLink, AnUnrawPortReallyFails) {
  ASSERT_TRUE(Sim.Start({"--model", "3", "--no-pace", "--cooked"}));
  const int fd = open(Sim.Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  auto exchange = [&](const std::string& bytes) {
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::string got;
    pollfd pfd{fd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < end) {
      if (poll(&pfd, 1, 50) > 0) {
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
      }
    }
    return got;
  };
  exchange("?\n");
  // A cooked line holds the bytes until a line end and turns CR into LF on the way in.
  EXPECT_NE(exchange(std::string("\x11\r", 2)), std::string("\x11\r", 2));
  close(fd);
}

TEST_F(BexsimLink, FullReadGivesTheRadiosImage) {
  const std::string image = ImageFile(3, 1);
  Connect({"--model", "3", "--file", image});
  bool status = WakeRadio() == LinkResult::Done;
  ASSERT_TRUE(status);
  status = DumpImage() == LinkResult::Done;
  ASSERT_TRUE(status);
  SimRadio expected;
  ASSERT_TRUE(LoadImage(image, expected));
  for (int a = 1; a < 256; ++a) {
    EXPECT_EQ(HexValue(ImageStore[a][ReceivedImage]), expected.Memory[a]) << "address " << a;
  }
}

TEST_F(BexsimLink, FullWriteLeavesTheRadioHoldingTheImage) {
  const std::string image = ImageFile(11, 2);
  const std::string saved = File("saved.eep");
  Connect({"--model", "11", "--file", image, "--save-on-exit", saved});
  SimRadio before;
  ASSERT_TRUE(LoadImage(image, before));
  const char* digits = "0123456789ABCDEF";
  for (int a = 0; a < 256; ++a) {
    const int v = (a * 7 + 5) & 0xFF;
    ImageStore[a][WorkingImage] = std::string{digits[v >> 4], digits[v & 15]};
  }
  UseModel(11);           // a mobile adaptor, system type 2
  Program.UserLevel = 3;  // no date stamp: the expected bytes are the image's own
  bool status = WakeRadio() == LinkResult::Done;
  ASSERT_TRUE(status);
  ASSERT_TRUE(WriteAll());
  Port.Close();
  Sim.Stop();
  SimRadio after;
  ASSERT_TRUE(LoadImage(saved, after));
  for (int a = 0; a < 256; ++a) {
    const bool written = (a >= 1 && a <= 39) || (a >= 51 && a <= 238) || a >= 245;
    const int expected = written ? HexValue(ImageStore[a][WorkingImage]) : before.Memory[a];
    EXPECT_EQ(after.Memory[a], expected) << "address " << a;
  }
}

TEST_F(BexsimLink, UnpluggedRadioEndsTheStoreWithAMessage) {
  Connect({"--model", "3", "--no-pace", "--fault", "disconnect:30"});
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "5A";
  SendRaw("?");
  FlushInput();
  bool status = SendStore(63, 176);
  EXPECT_FALSE(status);
  EXPECT_TRUE(RadioLink.LostShown || RadioLink.StoreGaveUp);
}

// A tuning step on the second family's first tuned setting (image byte 2), with the radio taking
// or refusing the letter. Only a step both echoes confirmed may move the image, and the radio's
// memory moves with it or not at all.
TEST_F(BexsimLink, TuningStepMovesTheImageOnlyWhenTheRadioTakesIt) {
  struct Row {
    const char* Name;
    bool Refuse;
    bool Stepped;
    int Byte;  // image byte 2 and radio memory byte 2 afterwards
  };
  const Row rows[] = {
      {"TakenStepRaisesBoth", false, true, 0xC6},
      {"RefusedStepLeavesBoth", true, false, 0xC5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    SimRadio radio;
    radio.Model = 17;
    FillPlausibleImage(radio, 17);
    radio.Memory[2] = 0xC5;
    const std::string image = File("tune.eep"), saved = File("tuned.eep");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(image, SimRadioImageText(radio), error)) << error;
    std::vector<std::string> args{"--model",        "17", "--no-pace", "--file", image,
                                  "--save-on-exit", saved};
    if (row.Refuse) args.push_back("--refuse-tune");
    Connect(args);
    ResetImageStore();
    for (int a = 0; a < 256; ++a) ImageByte(a) = "00";
    ImageByte(2) = "C5";
    FormValues.Resize(36);
    FormState = FormStateType{};
    FormState.CurrentField = 33;
    GzkState = GzkStateType{};
    GzkState.TuningAllowed = true;
    SendRaw("?");  // into programming mode
    FlushInput();

    EXPECT_EQ(GzkTuningStep(-66), row.Stepped);  // F8
    EXPECT_EQ(GzkState.LastCommand, "O");
    EXPECT_EQ(ImageByteValue(2), row.Byte);
    Port.Close();
    Sim.Stop();
    SimRadio after;
    ASSERT_TRUE(LoadImage(saved, after));
    EXPECT_EQ(after.Memory[2], row.Byte);
  }
}

}  // namespace
