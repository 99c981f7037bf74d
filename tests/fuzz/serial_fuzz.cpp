// The serial byte stream from the radio, from arbitrary bytes: a scripted port answers each
// write with the next piece of the input, on the virtual clock, and the program's side runs
// one of the exchanges that read what a radio sends — identification, wake-up, memory dump,
// echo-checked commands and stores, the checksum reply, the second family's tuning replies.
//
// Input: byte 0 picks the exchange, byte 1 the model and adaptor; then pieces, one given out
// per write: a head byte (bits 0-4 the piece's length, bits 5-7 its delay in 100 ms steps;
// 0xFF: the device goes away) and the piece's bytes.
#include <algorithm>
#include <deque>
#include <string>

#include "editors/second_family_editor.h"
#include "fuzz_support.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/program_end.h"
#include "platform/serial_device.h"
#include "platform/services.h"
#include "radio_link/initialize.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "support/model_choice.h"

namespace {

class ScriptedSerial : public SerialDevice {
 public:
  std::string Input;
  size_t Next = 0;
  struct Arrival {
    int64_t At;
    char Byte;
  };
  std::deque<Arrival> OnTheWay;
  bool OpenNow = false, Gone = false;
  int Baud = 1200;

  bool Open(const std::string&, std::string&) override {
    OpenNow = true;
    Gone = false;
    return true;
  }
  void Close() override { OpenNow = false; }
  bool IsOpen() const override { return OpenNow; }
  bool SetSpeed(int baud) override {
    Baud = baud;
    return !Gone;
  }
  int Speed() const override { return Baud; }
  bool Write(const std::string& bytes) override {
    if (Gone || !OpenNow) return false;
    for (size_t k = 0; k < bytes.size(); ++k) GiveNextPiece();
    return true;
  }
  int Available() override {
    int n = 0;
    for (const Arrival& a : OnTheWay)
      if (a.At <= Fuzz.Clock.Now) ++n;
    return n;
  }
  std::string Read(size_t max) override {
    std::string out;
    while (!OnTheWay.empty() && OnTheWay.front().At <= Fuzz.Clock.Now && out.size() < max) {
      out += OnTheWay.front().Byte;
      OnTheWay.pop_front();
    }
    return out;
  }
  bool WaitReadable(int64_t deadline) override {
    if (Available() > 0) return true;
    if (!OnTheWay.empty() && OnTheWay.front().At <= deadline) {
      Fuzz.Clock.SleepUntil(OnTheWay.front().At);
      return true;
    }
    Fuzz.Clock.SleepUntil(deadline);
    return false;
  }
  bool SetRts(bool) override { return !Gone; }
  bool Lost() const override { return Gone; }

 private:
  void GiveNextPiece() {
    if (Next >= Input.size()) return;
    const uint8_t head = static_cast<uint8_t>(Input[Next++]);
    if (head == 0xFF) {
      Gone = true;
      OnTheWay.clear();
      return;
    }
    const size_t length = std::min<size_t>(head & 0x1F, Input.size() - Next);
    int64_t at = Fuzz.Clock.Now + int64_t{head >> 5} * 100000;
    if (!OnTheWay.empty()) at = std::max(at, OnTheWay.back().At);
    for (size_t k = 0; k < length; ++k) OnTheWay.push_back({at + int64_t(k) * 9000, Input[Next++]});
  }
};

ScriptedSerial Port;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 8192) return 0;
  Fuzz.Begin();
  LoadChoiceList();
  Port = ScriptedSerial{};
  Port.Input = FuzzBytes(data + 2, size - 2);
  std::string ignored;
  Port.Open("fuzz", ignored);
  Platform.Serial = &Port;
  UseModel(1 + data[1] % 29);
  Program.PortableAdaptor = (data[1] & 0x80) != 0;
  for (int i = 0; i < 256; ++i) ImageStore[i][WorkingImage] = "5A";
  const int64_t started = Fuzz.Clock.Now;
  try {
    BeginRadioOperation();
    // Each exchange is run for what it does on the line; its result is not looked at.
    switch (data[0] % 8) {
      case 0:
        (void)IdentifyRadio();
        break;
      case 1:
        (void)WakeRadio();
        break;
      case 2:
        (void)DumpImage();
        break;
      case 3:
        (void)SendChecked("S1A2B3C");
        break;
      case 4:
        (void)SendStore(0x10, 8);
        break;
      case 5:
        StoreChecksum();
        break;
      case 6:
        for (const char* letter : {"U", "D", "L"}) SendTuneCommand(letter);
        break;
      case 7:
        ReadRadio();
        break;
    }
  } catch (const ProgramEnd&) {
  } catch (const ScriptExhausted&) {
  }
  // Every wait ends: the whole exchange is bounded in virtual time too.
  if (Fuzz.Clock.Now - started > int64_t{3600} * 1000000) __builtin_trap();
  Platform.Serial = nullptr;
  return 0;
}
