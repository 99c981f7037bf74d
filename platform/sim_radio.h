// The simulated radio with its programming adaptor: the radio's side of the character protocol,
// its 256-byte memory, the adaptor's echo and the line's character time. It runs in-process as a
// SerialDevice (on whatever clock the platform has: the virtual one in tests, the real one for
// `bexprog --simulate`) and inside the `bexsim` program on a pseudo-terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial_device.h"

// A fault the radio plays on request. Byte-indexed faults count the bytes the radio received
// since it was set up (1 = the first byte); `Count` bytes from `At` on are affected (-1: all).
struct SimFault {
  enum Kind {
    DropEcho,     // the radio does not echo the byte (the portable adaptor's own echo stays)
    CorruptEcho,  // the radio echoes a different byte
    Stall,        // the radio's echo comes 0.6 s late
    Noise,        // a stray byte arrives ahead of the echo
    FfBytes,      // a 0xFF byte goes out ahead of output byte At.. (counts output bytes)
    Disconnect,   // the device goes away when byte At arrives
    Hangup,       // the device goes away after sending output byte At (counts output bytes)
    KeepWrong,    // a store to address At keeps a wrong value while echoing correctly
  };
  Kind Type = DropEcho;
  long At = 1;
  long Count = 1;
};

// Parses "drop-echo:N[:COUNT]", "corrupt-echo:N[:COUNT]", "stall:N[:COUNT]",
// "noise:N[:COUNT]", "ff:N[:COUNT]", "disconnect:N", "hangup:N" or "keep-wrong:ADDRESS" (address in
// decimal or 0x hex). COUNT may be "all".
bool ParseSimFault(const std::string& text, SimFault& fault, std::string& error);

// One byte on its way from the radio side to the PC, with the time it has fully arrived.
struct SimOutByte {
  uint8_t Byte = 0;
  int64_t Time = 0;
};

struct SimRadio {
  // What the radio is.
  int Model = 1;
  bool Portable = false;     // adaptor: portable echoes the PC's character ahead of the radio
  std::string FirmwareCode;  // sent after "V"; empty for the first radios
  std::string SubCode;       // reported by "Z" until the first store; empty: none
  int ShortImage = 0;        // 0 full image, else 17 or 128 bytes dumped from address 0
  uint8_t Memory[256] = {};
  std::string NCode = "11";   // answer to the "N" calibration query, after its echo
  std::string QValue = "80";  // answer to the "Q" selector query (two hex digits, no echo)
  // Readings the "Q" query hands out first, one per query (the selector turned between them);
  // QValue answers once they are used up.
  std::deque<std::string> QReadings;
  // What the factory reset ("S00FF" + CR) leaves in memory: this image when set, else every
  // byte 0xFF. The reset also ends programming mode, as the radio restarts.
  bool HasFactoryImage = false;
  uint8_t FactoryImage[256] = {};
  bool Pace = true;      // characters take their time on the line
  std::string DumpText;  // when set, "G" answers with exactly this text instead of memory
  std::vector<SimFault> Faults;
  // The second family's single-letter tuning commands: called for a letter the radio does not
  // otherwise know, in programming mode; return true when handled (the hook emits any reply
  // with Emit). Unhandled letters are just echoed.
  std::function<bool(SimRadio& radio, char letter, int64_t time, int baud)> TuneHook;
  // A second-family radio given this refuses its tuning letters: it neither echoes them nor
  // steps its memory (the portable adaptor's own echo still comes back).
  bool RefuseTuning = false;

  // What it is doing.
  bool ProgrammingMode = false;
  bool StoredSinceWake = false;
  // Set when "X" found the calibration flag (0xCC at 0x22): the radio runs its channel
  // selector test and keeps taking commands instead of leaving programming mode.
  bool SelectorTest = false;
  int FactoryResets = 0;
  std::string Command;  // the store command being received
  long ReceivedCount = 0;
  long SentCount = 0;
  bool Disconnected = false;
  int64_t DisconnectTime = 0;
  int64_t LineFree = 0;  // when the line towards the PC is free again
  std::deque<SimOutByte> Output;
  std::vector<std::string> StoreLog;  // every store command carried out, without the CR

  // A byte that has fully arrived at `time`, sent by the PC at `baud`.
  void Receive(uint8_t byte, int64_t time, int baud);
  // Queues a byte towards the PC, ready at `time`; loopback bytes take no extra line time.
  void Emit(uint8_t byte, int64_t time, int baud, bool loopback = false);
  void EmitText(const std::string& text, int64_t time, int baud);
  // The programming checksum the radio reports after stores.
  int Checksum() const;
};

// The second family's tuning letters, the hook ConfigureSimRadio installs for models 17 to 21:
// "O"/"L" step bits 5-0 of memory byte 2 up/down, "J"/"U" byte 3 up/down, "K"/"I" byte 0
// up/down, each held to 0..63 with bits 7 and 6 kept; "W" keeps the tuned values. Each letter
// is echoed unless RefuseTuning is set. Other letters are not handled.
bool SecondFamilyTune(SimRadio& radio, char letter, int64_t time, int baud);

// Wire time of one character at the baud rate, 8 data bits and 2 stop bits (11 bits).
int64_t SimCharMicros(int baud);
// Sets up the radio as model `model` would answer: adaptor, firmware code, sub-code, image
// size, and leaves it in operating mode with no faults. Memory is not touched.
void ConfigureSimRadio(SimRadio& radio, int model);
// Fills the memory from a radio data file's text (256 lines of two hex digits); false when the
// text is not one.
bool LoadSimRadioImage(SimRadio& radio, const std::string& fileText);
// The radio's memory as a radio data file's text.
std::string SimRadioImageText(const SimRadio& radio);
// A plausible image for the model when its default file cannot be read.
void FillPlausibleImage(SimRadio& radio, int model);

// The radio as a serial device of the program, on Platform.Clock.
class SimSerialDevice : public SerialDevice {
 public:
  SimRadio Radio;
  bool FailOpen = false;  // Open fails with OpenError
  std::string OpenError = "no such device";
  bool Rts = false;
  bool NoModemLines = false;  // SetRts fails, as on an adaptor without modem lines
  struct RtsEdge {
    int64_t Time = 0;
    bool On = false;
  };
  std::vector<RtsEdge> RtsLog;  // every SetRts that worked
  std::string LastPath;

  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return OpenNow; }
  bool SetSpeed(int baud) override;
  int Speed() const override { return Baud; }
  bool Write(const std::string& bytes) override;
  int Available() override;
  std::string Read(size_t max) override;
  bool WaitReadable(int64_t deadlineMicros) override;
  int64_t NextArrival() const override;
  bool SetRts(bool on) override;
  bool Lost() const override;

 private:
  bool OpenNow = false;
  int Baud = 1200;
  int64_t TxFree = 0;  // when the PC's line towards the radio is free again
};

// The program-wide simulated port.
extern SimSerialDevice SimulatedPort;

// `bexprog --simulate [MODEL]`: puts the simulated radio of `model` (holding the model's supplied
// default image when it can be read, else a plausible one) into Platform.Serial. Call it after
// the real platform is installed; the radio runs on the clock the platform has.
void InstallSimulatedRadio(int model);
// For tests: a fresh radio of `model` with an all-zero memory and pacing on, put into
// Platform.Serial; returns it so the test can load memory and set faults.
SimSerialDevice& InstallTestRadio(int model);
