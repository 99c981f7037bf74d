// The simulated radio: the radio's side of the character protocol and the adaptor's echo.
#include "platform/sim_radio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/clock_device.h"
#include "platform/files.h"
#include "platform/services.h"

// Plays the radio's half of the serial protocol in-process and presents it as a serial device.
// Write passes each byte to Receive at once, stamped with the future time it arrives; Receive acts
// on it and Emit queues the answers in Output with their own times. Available, Read and
// WaitReadable then release those bytes as Platform.Clock reaches them, so Platform.Clock must be
// set before they run on an open port. Faults are matched against running byte counts or store
// addresses along the way. The install functions replace the whole shared port, configure its
// radio and put it into Platform.Serial.
SimSerialDevice SimulatedPort;

namespace {

constexpr int64_t StallMicros = 600000;

// Gives -1 for a character that is no hex digit, which callers test before they combine two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Keeps only the low eight bits and writes capitals, so 0x1A5 gives "A5".
std::string TwoHex(int value) {
  const char* digits = "0123456789ABCDEF";
  return std::string{digits[(value >> 4) & 15], digits[value & 15]};
}

// With At 3 and Count 2 the indexes 3 and 4 hit; a negative Count hits everything from At on.
// Comparing the difference with Count avoids a sum that could overflow.
bool FaultHits(const SimRadio& radio, SimFault::Kind kind, long index) {
  for (const SimFault& f : radio.Faults) {
    if (f.Type != kind) continue;
    if (index >= f.At && (f.Count < 0 || index - f.At < f.Count)) return true;
  }
  return false;
}

// Carries out a store command "S" + address + data pairs (the CR already taken off).
void RunStore(SimRadio& radio, const std::string& command) {
  // The length without the "S" must be even and hold at least the address. A malformed command is
  // dropped whole, before it reaches the log or the memory.
  if (command.size() < 3 || (command.size() - 1) % 2 != 0) return;
  std::vector<int> values;
  for (size_t i = 1; i + 1 < command.size(); i += 2) {
    const int high = HexDigit(command[i]), low = HexDigit(command[i + 1]);
    if (high < 0 || low < 0) return;
    values.push_back(high * 16 + low);
  }
  radio.StoreLog.push_back(command);
  // Only this exact text resets. Left to the code below, it would be an ordinary store of 0xFF at
  // address 0, and "S00FF01" still is one.
  if (command == "S00FF") {
    // The factory reset: the memory goes back to its factory state and the radio restarts.
    for (int i = 0; i < 256; ++i)
      radio.Memory[i] = radio.HasFactoryImage ? radio.FactoryImage[i] : 0xFF;
    ++radio.FactoryResets;
    radio.ProgrammingMode = false;
    radio.SelectorTest = false;
    radio.StoredSinceWake = false;
    return;
  }
  const int address = values[0];
  // The first value is the address and the rest go to consecutive bytes: "S10A0B1" puts 0xA0 at
  // 0x10 and 0xB1 at 0x11. Data that would run past address 255 is dropped rather than wrapped.
  for (size_t k = 1; k < values.size() && address + k - 1 < 256; ++k) {
    const int at = static_cast<int>(address + k - 1);
    int value = values[k];
    for (const SimFault& f : radio.Faults) {
      // Compares the address alone, so Count plays no part in this fault. Flipping the lowest bit
      // guarantees that the kept value differs from the one sent.
      if (f.Type == SimFault::KeepWrong && f.At == at) value ^= 0x01;
    }
    radio.Memory[at] = static_cast<uint8_t>(value);
  }
  radio.StoredSinceWake = true;
}

}  // namespace

int64_t SimCharMicros(int baud) {
  // Integer division gives 9166 microseconds at 1200 baud; the fixed value avoids dividing by zero
  // or a negative speed.
  return baud > 0 ? 11000000 / baud : 9167;
}

// On failure `error` is set, but `fault` may already be partly filled in, so callers should use it
// only after a true result.
bool ParseSimFault(const std::string& text, SimFault& fault, std::string& error) {
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  struct Name {
    const char* Text;
    SimFault::Kind Kind;
  };
  const Name names[] = {{"drop-echo", SimFault::DropEcho}, {"corrupt-echo", SimFault::CorruptEcho},
                        {"stall", SimFault::Stall},        {"noise", SimFault::Noise},
                        {"ff", SimFault::FfBytes},         {"disconnect", SimFault::Disconnect},
                        {"hangup", SimFault::Hangup},      {"keep-wrong", SimFault::KeepWrong}};
  bool known = false;
  for (const Name& n : names) {
    if (name == n.Text) {
      fault.Type = n.Kind;
      known = true;
    }
  }
  if (!known) {
    error = "unknown fault \"" + name + "\"";
    return false;
  }
  // A bare name such as "stall" means the first byte only.
  fault.At = 1;
  fault.Count = 1;
  if (colon == std::string::npos) return true;
  const std::string rest = text.substr(colon + 1);
  const size_t second = rest.find(':');
  const std::string at = rest.substr(0, second);
  char* end = nullptr;
  // Positions and counts past a billion are no line a test runs; refusing them keeps the
  // sums of the fault checks inside a long.
  constexpr long Largest = 1000000000;
  // Base 0 accepts decimal, 0x hex and, with a leading 0, octal, so "010" is 8. Zero is allowed
  // because it is a valid address for keep-wrong; the byte counts start at 1.
  fault.At = std::strtol(at.c_str(), &end, 0);
  if (at.empty() || *end != '\0' || fault.At < 0 || fault.At > Largest) {
    error = "bad position in fault \"" + text + "\"";
    return false;
  }
  if (second != std::string::npos) {
    const std::string count = rest.substr(second + 1);
    if (count == "all") {
      fault.Count = -1;
    } else {
      fault.Count = std::strtol(count.c_str(), &end, 0);
      if (count.empty() || *end != '\0' || fault.Count < 1 || fault.Count > Largest) {
        error = "bad count in fault \"" + text + "\"";
        return false;
      }
    }
  }
  return true;
}

// A byte starts when it is ready and the line is free, whichever is later. Two bytes ready at 1000
// on a free 1200 baud line arrive at 10166 and 19332. As LineFree never moves back, Output stays
// in time order, which Available and Read rely on.
void SimRadio::Emit(uint8_t byte, int64_t time, int baud, bool loopback) {
  if (Disconnected && time >= DisconnectTime) return;
  // Counted before the fault checks, so the first byte is number 1. The stray 0xFF is not counted
  // itself.
  ++SentCount;
  if (FaultHits(*this, SimFault::FfBytes, SentCount)) {
    // The stray 0xFF takes its own line time ahead of the byte.
    int64_t t = std::max(time, LineFree) + (Pace ? SimCharMicros(baud) : 0);
    LineFree = t;
    Output.push_back({0xFF, t});
  }
  int64_t t = std::max(time, LineFree);
  if (Pace && !loopback) t += SimCharMicros(baud);
  LineFree = t;
  Output.push_back({byte, t});
  if (FaultHits(*this, SimFault::Hangup, SentCount) && !Disconnected) {
    Disconnected = true;
    // One microsecond after the last byte, so a reader that wakes exactly at its arrival can still
    // take it.
    DisconnectTime = t + 1;
  }
}

void SimRadio::EmitText(const std::string& text, int64_t time, int baud) {
  for (char c : text) Emit(static_cast<uint8_t>(c), time, baud);
}

// Adds bytes 0 to 0xFD, leaving out the last two, and keeps the low eight bits. A memory full of
// 0xFF gives 254 * 255 = 64770, reported as "02".
int SimRadio::Checksum() const {
  int sum = 0;
  for (int i = 0; i < 0xFE; ++i) sum += Memory[i];
  return sum & 0xFF;
}

// The order matters: the disconnect fault comes first, then the adaptor's echo, which needs
// neither the right speed nor programming mode, and only then the radio's own handling. All input
// faults of one byte are tested against the same ReceivedCount.
void SimRadio::Receive(uint8_t byte, int64_t time, int baud) {
  if (Disconnected) return;
  ++ReceivedCount;
  if (FaultHits(*this, SimFault::Disconnect, ReceivedCount)) {
    Disconnected = true;
    DisconnectTime = time;
    return;
  }
  // The portable adaptor hands the PC's own character straight back, at any speed.
  if (Portable) Emit(byte, time, baud, true);
  // At any speed but 1200 the radio sees a garbled character.
  if (baud != 1200) {
    // The byte is answered but not acted on; '?' (0x3F) comes back as 0x9F. Outside programming
    // mode the radio stays silent.
    if (ProgrammingMode) Emit(static_cast<uint8_t>((byte >> 1) | 0x80), time, baud);
    return;
  }
  if (!ProgrammingMode) {
    // The radio itself does not echo the waking character. Clearing Command keeps a half-received
    // store from swallowing the first letters after waking.
    if (byte == '?') {
      ProgrammingMode = true;
      StoredSinceWake = false;
      Command.clear();
    }
    return;
  }
  // The radio's echo of this byte, with the faults that bend it.
  int64_t echoTime = time;
  bool dropEcho = FaultHits(*this, SimFault::DropEcho, ReceivedCount);
  uint8_t echo = byte;
  // Only the echo is bent; the radio still acts on the byte it received. 'V' (0x56) is echoed as
  // 'v' (0x76).
  if (FaultHits(*this, SimFault::CorruptEcho, ReceivedCount)) echo = byte ^ 0x20;
  // Emit moves LineFree along with the late echo, so whatever follows is delayed behind it too.
  if (FaultHits(*this, SimFault::Stall, ReceivedCount)) echoTime += StallMicros;
  if (FaultHits(*this, SimFault::Noise, ReceivedCount)) Emit('~', echoTime, baud);
  // A function rather than an immediate call, because 'Q' must send no echo and a tuning hook
  // sends its own.
  auto echoByte = [&] {
    if (!dropEcho) Emit(echo, echoTime, baud);
  };
  const int64_t after = echoTime;  // replies follow the echo on the line

  // A non-empty Command means a store is being received, so every byte up to the CR belongs to it,
  // even letters that are commands elsewhere.
  if (!Command.empty()) {
    echoByte();
    if (byte == '\r') {
      RunStore(*this, Command);
      // Excess bytes are still echoed but not kept. A command that reaches the 1024 limit has 1023
      // characters after the "S", an odd number, so RunStore discards it instead of storing a
      // cut-off part.
      Command.clear();
    } else if (Command.size() < 1024) {
      Command += static_cast<char>(byte);
    }
    return;
  }
  switch (byte) {
    case 'S':
      echoByte();
      Command = "S";
      break;
    case 'V':
      echoByte();
      EmitText(FirmwareCode + "\r", after, baud);
      break;
    // The full dump starts at address 1, giving 255 bytes or 510 characters, while a short one
    // starts at address 0, so 17 bytes give 34 characters. No CR ends either of them.
    case 'G': {
      echoByte();
      std::string pairs;
      if (!DumpText.empty()) {
        pairs = DumpText;
      } else if (ShortImage > 0) {
        for (int i = 0; i < ShortImage; ++i) pairs += TwoHex(Memory[i]);
      } else {
        for (int i = 1; i < 256; ++i) pairs += TwoHex(Memory[i]);
      }
      EmitText(pairs, after, baud);
      break;
    }
    case 'Z':
      echoByte();
      // The sub-code is reported only until a store is carried out; from then on, until the next
      // wake or factory reset, the checksum takes its place.
      if (!SubCode.empty() && !StoredSinceWake) {
        EmitText(SubCode.substr(0, 2) + "\r\n", after, baud);
      } else {
        EmitText(TwoHex(Checksum()) + "\r\n", after, baud);
      }
      break;
    case 'X':
      echoByte();
      if (Memory[0x22] == 0xCC) {
        SelectorTest = true;
      } else {
        ProgrammingMode = false;
        SelectorTest = false;
      }
      break;
    case 'N':
      echoByte();
      EmitText(NCode + "\r", after, baud);
      break;
    case 'Q': {
      // The selector reading comes without an echo of the letter.
      std::string value = QValue;
      if (!QReadings.empty()) {
        value = QReadings.front();
        QReadings.pop_front();
      }
      EmitText(value + "\r", after, baud);
      break;
    }
    default:
      if (byte >= 'A' && byte <= 'Z' && TuneHook) {
        // Marks where the hook's own output begins, so a noise byte queued just before is not
        // mistaken for the echo.
        const size_t before = Output.size();
        if (TuneHook(*this, static_cast<char>(byte), after, baud)) {
          // The hook's letter going out is its echo: the echo faults bend it like any other.
          for (size_t i = before; i < Output.size(); ++i) {
            // Skips anything that is not the letter, such as a stray 0xFF sent ahead of it. Only
            // the first match is changed, and removing it does not give its line time back.
            if (Output[i].Byte != byte) continue;
            if (dropEcho)
              Output.erase(Output.begin() + static_cast<long>(i));
            else
              Output[i].Byte = echo;
            break;
          }
          break;
        }
      }
      echoByte();
      break;
  }
}

bool SecondFamilyTune(SimRadio& radio, char letter, int64_t time, int baud) {
  int address = -1, step = 0;
  switch (letter) {
    case 'O':
      address = 2, step = 1;
      break;
    case 'L':
      address = 2, step = -1;
      break;
    case 'J':
      address = 3, step = 1;
      break;
    case 'U':
      address = 3, step = -1;
      break;
    case 'K':
      address = 0, step = 1;
      break;
    case 'I':
      address = 0, step = -1;
      break;
    // Leaves address at -1, so no memory changes and the letter is just echoed.
    case 'W':
      break;
    default:
      return false;
  }
  // Reports the letter as handled although nothing was sent; false would make Receive echo it.
  if (radio.RefuseTuning) return true;
  if (address >= 0) {
    const int byte = radio.Memory[address];
    // Only the low six bits move: 0xC5 stepped up becomes 0xC6, while 0xFF stays 0xFF because 63
    // is the limit.
    const int value = std::clamp((byte & 0x3F) + step, 0, 63);
    radio.Memory[address] = static_cast<uint8_t>((byte & 0xC0) | value);
  }
  radio.Emit(static_cast<uint8_t>(letter), time, baud);
  return true;
}

void ConfigureSimRadio(SimRadio& radio, int model) {
  struct Identity {
    bool Portable;
    int SystemType;
  };
  // Adaptor and system type of the family-1 models 1..16, 23, 24.
  const Identity family1[25] = {{true, 0},  {false, 0}, {false, 0}, {false, 1}, {false, 1},
                                {false, 1}, {false, 1}, {true, 1},  {true, 1},  {true, 2},
                                {true, 2},  {false, 2}, {false, 2}, {false, 2}, {false, 1},
                                {false, 2}, {true, 2},  {true, 0},  {true, 0},  {true, 0},
                                {true, 0},  {true, 0},  {true, 0},  {true, 2},  {true, 2}};
  radio.Model = model;
  radio.ProgrammingMode = false;
  radio.StoredSinceWake = false;
  radio.SelectorTest = false;
  radio.Command.clear();
  radio.Faults.clear();
  radio.SubCode.clear();
  radio.ShortImage = 0;
  radio.RefuseTuning = false;
  // The narrower ranges must be tested before the 1 to 24 range, which also covers 17 to 22. Here
  // model 17 gives firmware code "20" and model 21 gives "24".
  if (model >= 17 && model <= 21) {
    radio.TuneHook = SecondFamilyTune;
    radio.Portable = true;
    radio.FirmwareCode = "2" + std::to_string(model - 17);
    radio.ShortImage = 17;
  } else if (model == 22 || (model >= 25 && model <= 29)) {
    radio.Portable = true;
    // Model 22 gives firmware code "30" and sub-code "02"; model 25 gives "31" and "05", model 29
    // "35" and "09".
    radio.FirmwareCode = "3" + std::to_string(model == 22 ? 0 : model - 24);
    radio.SubCode = "0" + std::to_string(model % 10);
    radio.ShortImage = 128;
  } else if (model >= 1 && model <= 24) {
    radio.Portable = family1[model].Portable;
    const int systemType = family1[model].SystemType;
    radio.FirmwareCode = systemType == 1 ? "CB" : systemType == 2 ? "47" : "";
  } else {
    radio.Portable = true;
    radio.FirmwareCode = "00";
  }
}

bool LoadSimRadioImage(SimRadio& radio, const std::string& fileText) {
  const std::vector<std::string> lines = SplitLines(fileText);
  if (lines.size() < 256) return false;
  // Everything is checked in a local copy first, so a bad line leaves the radio's memory as it
  // was. Characters after the two digits and lines after the 256th are ignored, which lets the
  // model line of SimRadioImageText pass.
  uint8_t memory[256];
  for (int i = 0; i < 256; ++i) {
    const std::string& line = lines[i];
    if (line.size() < 2 || HexDigit(line[0]) < 0 || HexDigit(line[1]) < 0) return false;
    memory[i] = static_cast<uint8_t>(HexDigit(line[0]) * 16 + HexDigit(line[1]));
  }
  for (int i = 0; i < 256; ++i) radio.Memory[i] = memory[i];
  return true;
}

std::string SimRadioImageText(const SimRadio& radio) {
  std::string text;
  for (int i = 0; i < 256; ++i) text += TwoHex(radio.Memory[i]) + "\r\n";
  text += " " + std::to_string(radio.Model) + " \r\n\r\n";
  return text;
}

void FillPlausibleImage(SimRadio& radio, int model) {
  for (uint8_t& b : radio.Memory) b = 0;
  if (model >= 17 && model <= 21) {
    radio.Memory[0] = 0xC0;  // the family-2 marker is the empty range 18..27
    return;
  }
  if (model == 22 || (model >= 25 && model <= 29)) {
    // The cast wraps the pattern at 256: byte 37 would be 260 and becomes 4.
    for (int i = 0; i < 128; ++i) radio.Memory[i] = static_cast<uint8_t>(i * 7 + 1);
    // The sub-type bits of byte 116 tell the third-family models apart.
    const int subType = model == 22   ? 1
                        : model == 25 ? 4
                        : model == 26 ? 2
                        : model == 27 ? 3
                        : model == 28 ? 5
                                      : 7;
    // Must follow the filler, which also writes this byte. Model 22 gets 0x10 and model 25 gets
    // 0x40.
    radio.Memory[116] = static_cast<uint8_t>(subType << 4);
    return;
  }
  // A first-family layout: filler that marks neither of the other families, a band and
  // sub-type code, channel records of 0xFF filler.
  for (uint8_t& b : radio.Memory) b = 0x20;
  radio.Memory[4] = 0x0A;
  radio.Memory[57] = 0x08;
  radio.Memory[58] = 0x5C;
  radio.Memory[60] = 0x19;
  radio.Memory[62] = 0x01;
  // Both ends are included, 176 bytes in all; addresses from 239 up keep the 0x20 filler.
  for (int i = 63; i <= 238; ++i) radio.Memory[i] = 0xFF;
}

// ---------------------------------------------------------------------------------------------

bool SimSerialDevice::Open(const std::string& path, std::string& error) {
  // Recorded even when the open fails, so the path tried can be checked. Opening resets the port's
  // speed and sending line but not the radio, whose mode and queued bytes outlive a Close.
  LastPath = path;
  if (FailOpen) {
    error = OpenError;
    return false;
  }
  OpenNow = true;
  Baud = 1200;
  TxFree = 0;
  return true;
}

void SimSerialDevice::Close() {
  OpenNow = false;
}

bool SimSerialDevice::SetSpeed(int baud) {
  if (!OpenNow) return false;
  const int64_t now = Platform.Clock->NowMicros();
  // The radio was given these bytes in Write at the old speed; waiting here only lets their line
  // time pass before the speed changes.
  if (TxFree > now) Platform.Clock->SleepUntil(TxFree);  // drain what is still on the line
  Baud = baud;
  return true;
}

// Returns without sleeping. At 1200 baud two characters written at time 0 arrive at 9166 and
// 18332, and a later write queues behind them through TxFree. If the radio disconnects partway,
// the result is still true and Receive ignores the remaining bytes.
bool SimSerialDevice::Write(const std::string& bytes) {
  if (!OpenNow || Lost()) return false;
  const int64_t now = Platform.Clock->NowMicros();
  for (char c : bytes) {
    const int64_t arrival = std::max(now, TxFree) + (Radio.Pace ? SimCharMicros(Baud) : 0);
    TxFree = arrival;
    Radio.Receive(static_cast<uint8_t>(c), arrival, Baud);
  }
  return true;
}

int SimSerialDevice::Available() {
  if (!OpenNow || Lost()) return 0;
  const int64_t now = Platform.Clock->NowMicros();
  int count = 0;
  for (const SimOutByte& b : Radio.Output) {
    // Output is in time order, so the first byte still under way ends the count.
    if (b.Time > now) break;
    ++count;
  }
  return count;
}

std::string SimSerialDevice::Read(size_t max) {
  std::string bytes;
  // Once the device is lost, bytes still queued can no longer be read. Otherwise this returns what
  // has arrived, up to `max`, without waiting.
  if (!OpenNow || Lost()) return bytes;
  const int64_t now = Platform.Clock->NowMicros();
  while (bytes.size() < max && !Radio.Output.empty() && Radio.Output.front().Time <= now) {
    bytes += static_cast<char>(Radio.Output.front().Byte);
    Radio.Output.pop_front();
  }
  return bytes;
}

// Sleeps until the next byte, the disconnect or the deadline, whichever comes first, and returns
// true only when it was a byte.
bool SimSerialDevice::WaitReadable(int64_t deadlineMicros) {
  if (!OpenNow || Lost()) return false;
  if (Available() > 0) return true;
  int64_t wake = deadlineMicros;
  bool byteComes = false;
  if (!Radio.Output.empty() && Radio.Output.front().Time <= deadlineMicros) {
    wake = Radio.Output.front().Time;
    byteComes = true;
  }
  if (Radio.Disconnected && Radio.DisconnectTime < wake) {
    wake = Radio.DisconnectTime;
    byteComes = false;
  }
  if (wake > Platform.Clock->NowMicros()) Platform.Clock->SleepUntil(wake);
  // Checked again because the clock may have passed the disconnect time during the sleep.
  return byteComes && !Lost();
}

int64_t SimSerialDevice::NextArrival() const {
  if (!OpenNow) return -1;
  int64_t next = Radio.Output.empty() ? -1 : Radio.Output.front().Time;
  // A pending disconnect counts as an arrival, so whoever waits for the next event also wakes for
  // it; -1 means nothing is due.
  if (Radio.Disconnected && (next < 0 || Radio.DisconnectTime < next)) next = Radio.DisconnectTime;
  return next;
}

bool SimSerialDevice::SetRts(bool on) {
  if (!OpenNow || NoModemLines) return false;
  Rts = on;
  // Works without a clock, logging time 0, unlike the reading and writing methods.
  RtsLog.push_back({Platform.Clock != nullptr ? Platform.Clock->NowMicros() : 0, on});
  return true;
}

// Disconnected can be set ahead of the clock, as Write handles bytes before their arrival time;
// the device counts as lost only once that time is reached.
bool SimSerialDevice::Lost() const {
  return Radio.Disconnected && Platform.Clock != nullptr &&
         Platform.Clock->NowMicros() >= Radio.DisconnectTime;
}

void InstallSimulatedRadio(int model) {
  // Starts from a fresh device so that counts, queued bytes, logs and memory of an earlier radio
  // do not carry over.
  SimulatedPort = SimSerialDevice();
  ConfigureSimRadio(SimulatedPort.Radio, model);
  char name[16];
  // Pads the model to two digits, so model 5 looks for "DEFLT05.EEP".
  std::snprintf(name, sizeof name, "DEFLT%02d.EEP", model);
  std::string text;
  if (!ReadWholeFile(SuppliedFilePath(name), text) ||
      !LoadSimRadioImage(SimulatedPort.Radio, text)) {
    FillPlausibleImage(SimulatedPort.Radio, model);
  }
  Platform.Serial = &SimulatedPort;
}

// The reference is to the shared port itself, so a later install call resets the radio the test
// still holds.
SimSerialDevice& InstallTestRadio(int model) {
  SimulatedPort = SimSerialDevice();
  ConfigureSimRadio(SimulatedPort.Radio, model);
  Platform.Serial = &SimulatedPort;
  return SimulatedPort;
}
