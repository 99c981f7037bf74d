// The Windows serial port: CreateFileW on \\.\COMn with share mode 0 (exclusive), a DCB of
// 8N2 without flow control, and overlapped I/O with timeouts that make a read return at once
// with the bytes that are there, or, when none are, as soon as one arrives: a wait for bytes is
// a pending read of one byte, a wait on its event.
#include "platform/serial_port.h"

#include <windows.h>
// After windows.h, which it needs.
#include <setupapi.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/windows/console_wait.h"
#include "platform/windows/wide.h"
#include "platform/windows_names.h"

ComSerial TheSerialPort;

struct ComSerialState {
  HANDLE Port = INVALID_HANDLE_VALUE;
  bool HaveSaved = false;
  DCB Saved{};
  COMMTIMEOUTS SavedTimeouts{};
  // The wait for the next byte: a read of one byte that ends when a byte arrives (the
  // timeouts say so), at most one at a time; the byte it brought waits in Held.
  OVERLAPPED WaitOv{};
  char ArrivalByte = 0;
  bool WaitPending = false;
  std::string Held;
  // Each read and write has an overlapped record of its own with its event.
  HANDLE IoEvent = nullptr;
  // The port's name as a system object, held while the port is open.
  HANDLE Claim = nullptr;
};

namespace {

// The port open for RestoreSerialAfterFatal (the end of the program comes on another thread).
std::mutex OpenPortLock;
ComSerial* OpenPort = nullptr;

// The name the user knows the port by: "COM7" for any spelling of it.
std::string ShownName(const std::string& path) {
  const int number = ComPortNumber(path);
  return number > 0 ? ComPortName(number) : path;
}

// A wait for the next byte that saw none ends after this long and is armed again.
constexpr DWORD ArrivalWaitMs = 60000;

// Waits for an overlapped operation begun on `port` to end, at most timeoutMs (INFINITE: until
// it ends); a wait that runs out cancels it. The bytes moved, or -1 when it failed.
long long FinishIo(HANDLE port, OVERLAPPED& ov, BOOL begun, DWORD timeoutMs) {
  DWORD done = 0;
  if (begun) {
    if (!::GetOverlappedResult(port, &ov, &done, FALSE)) return -1;
    return done;
  }
  if (::GetLastError() != ERROR_IO_PENDING) return -1;
  if (::WaitForSingleObject(ov.hEvent, timeoutMs) != WAIT_OBJECT_0) {
    ::CancelIoEx(port, &ov);
    ::GetOverlappedResult(port, &ov, &done, TRUE);
    return -1;
  }
  if (!::GetOverlappedResult(port, &ov, &done, FALSE)) return -1;
  return done;
}

}  // namespace

std::string SerialOpenError(const std::string& path, int err) {
  const std::string name = ShownName(path);
  switch (static_cast<DWORD>(err)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return "No such serial device: " + name + ". Check the cable, or see bexprog --list-ports.";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return "The serial port " + name + " is in use by another program.";
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_BAD_COMMAND:
      return "The serial port " + name + " does not answer (unplugged?).";
    default:
      return "Cannot open " + name + ": " + Windows::ErrorMessage(static_cast<DWORD>(err)) + ".";
  }
}

ComSerial::ComSerial() : State(std::make_unique<ComSerialState>()) {}

ComSerial::~ComSerial() {
  Close();
}

bool ComSerial::IsOpen() const {
  return State->Port != INVALID_HANDLE_VALUE;
}

bool ComSerial::Open(const std::string& path, std::string& error) {
  Close();
  Gone = false;
  Error.clear();
  Path = path;
  const int number = ComPortNumber(path);
  if (number == 0) {
    error = Error = "No such serial port: " + path + ". Give COM1 to COM" +
                    std::to_string(HighestComPort) +
                    "; bexprog --list-ports shows the ports there are.";
    return false;
  }
  const std::wstring device = Windows::Wide(ComPortDevicePath(number));
  // The port's driver refuses a second open, but not every one does (nor does Wine's): a
  // named object per port keeps two of these programs off one port in any case.
  const std::wstring claimName = L"bexprog-serial-" + Windows::Wide(ComPortName(number));
  HANDLE claim = ::CreateMutexW(nullptr, FALSE, (L"Global\\" + claimName).c_str());
  if (claim == nullptr) claim = ::CreateMutexW(nullptr, FALSE, (L"Local\\" + claimName).c_str());
  if (claim != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(claim);
    error = Error = SerialOpenError(path, ERROR_ACCESS_DENIED);
    return false;
  }
  // Share mode 0: no other program may have the port open, nor open it while it is ours.
  HANDLE port = ::CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    error = Error = SerialOpenError(path, static_cast<int>(::GetLastError()));
    if (claim != nullptr) ::CloseHandle(claim);
    return false;
  }
  ComSerialState& s = *State;
  s.Claim = claim;
  s.Saved.DCBlength = sizeof(DCB);
  if (!::GetCommState(port, &s.Saved) || !::GetCommTimeouts(port, &s.SavedTimeouts)) {
    const DWORD err = ::GetLastError();
    ::CloseHandle(port);
    if (claim != nullptr) ::CloseHandle(claim);
    s.Claim = nullptr;
    error = Error = err == ERROR_INVALID_FUNCTION || err == ERROR_NOT_SUPPORTED
                        ? ShownName(path) + " is not a serial device."
                        : SerialOpenError(path, static_cast<int>(err));
    return false;
  }
  s.Port = port;
  s.HaveSaved = true;
  s.IoEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  s.WaitOv = OVERLAPPED{};
  s.WaitOv.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (s.IoEvent == nullptr || s.WaitOv.hEvent == nullptr) {
    error = Error = SerialOpenError(path, static_cast<int>(::GetLastError()));
    Close();
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(OpenPortLock);
    OpenPort = this;
  }
  // The console's wait wakes for the radio's bytes, and an end that cannot wait puts the
  // port's settings back.
  ConsoleWait::SerialArrival = [] {
    std::lock_guard<std::mutex> hold(OpenPortLock);
    return OpenPort != nullptr ? static_cast<HANDLE>(OpenPort->ArrivalEvent()) : nullptr;
  };
  ConsoleWait::RestoreSerialAtOnce = RestoreSerialAfterFatal;
  ::SetupComm(port, 4096, 4096);
  if (!Apply(1200, error)) {
    Error = error;
    Close();
    return false;
  }
  // A read returns at once with the bytes that are there; when none are, it ends as soon as
  // one arrives (or after the constant: a wait for the next byte is armed again then). Read
  // asks only for bytes that are there, so it never waits. Writes have no timeout of the
  // driver's (Write bounds its own wait).
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = ArrivalWaitMs;
  if (!::SetCommTimeouts(port, &timeouts)) {
    error = Error = "The serial port " + ShownName(path) +
                    " refused its settings: " + Windows::ErrorMessage(::GetLastError()) + ".";
    Close();
    return false;
  }
  ::PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
  return true;
}

bool ComSerial::Apply(int baud, std::string& error) {
  HANDLE port = State->Port;
  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  if (!::GetCommState(port, &dcb)) {
    error = SerialOpenError(Path, static_cast<int>(::GetLastError()));
    return false;
  }
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.Parity = NOPARITY;
  dcb.ByteSize = 8;
  dcb.StopBits = TWOSTOPBITS;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  // The modem lines up, as a POSIX open leaves them: the portable adaptor takes its power from
  // them.
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  if (!::SetCommState(port, &dcb)) {
    error = "The serial port " + ShownName(Path) +
            " refused its settings: " + Windows::ErrorMessage(::GetLastError()) + ".";
    return false;
  }
  // A driver may take a setting it cannot keep without a word: read them back.
  DCB back{};
  back.DCBlength = sizeof(DCB);
  if (!::GetCommState(port, &back) || back.BaudRate != static_cast<DWORD>(baud) ||
      back.ByteSize != 8 || back.Parity != NOPARITY || back.StopBits != TWOSTOPBITS ||
      back.fOutxCtsFlow || back.fOutxDsrFlow || back.fOutX || back.fInX ||
      back.fRtsControl == RTS_CONTROL_HANDSHAKE || back.fDtrControl == DTR_CONTROL_HANDSHAKE) {
    error = "The serial port " + ShownName(Path) + " did not take the settings (" +
            std::to_string(baud) + " baud, 8 data bits, no parity, 2 stop bits).";
    return false;
  }
  Baud = baud;
  return true;
}

void ComSerial::RestoreSettings() {
  ComSerialState& s = *State;
  if (s.Port == INVALID_HANDLE_VALUE || !s.HaveSaved) return;
  ::SetCommTimeouts(s.Port, &s.SavedTimeouts);
  ::SetCommState(s.Port, &s.Saved);
}

void RestoreSerialAfterFatal() {
  std::lock_guard<std::mutex> hold(OpenPortLock);
  if (OpenPort != nullptr) OpenPort->RestoreSettings();
}

void ComSerial::Close() {
  ComSerialState& s = *State;
  {
    std::lock_guard<std::mutex> hold(OpenPortLock);
    if (OpenPort == this) {
      OpenPort = nullptr;
      ConsoleWait::SerialArrival = nullptr;
      ConsoleWait::RestoreSerialAtOnce = nullptr;
    }
  }
  if (s.Port != INVALID_HANDLE_VALUE) {
    if (s.WaitPending) {
      // The pending read's record and byte are free once it has ended.
      ::CancelIoEx(s.Port, &s.WaitOv);
      DWORD done = 0;
      ::GetOverlappedResult(s.Port, &s.WaitOv, &done, TRUE);
      s.WaitPending = false;
    }
    if (s.HaveSaved) {
      ::SetCommTimeouts(s.Port, &s.SavedTimeouts);
      ::SetCommState(s.Port, &s.Saved);
    }
    ::CloseHandle(s.Port);
    s.Port = INVALID_HANDLE_VALUE;
  }
  s.HaveSaved = false;
  s.Held.clear();
  for (HANDLE* event : {&s.IoEvent, &s.WaitOv.hEvent, &s.Claim}) {
    if (*event != nullptr) ::CloseHandle(*event);
    *event = nullptr;
  }
}

bool ComSerial::SetSpeed(int baud) {
  if (!IsOpen() || (baud != 600 && baud != 1200 && baud != 2400 && baud != 9600)) return false;
  if (baud == Baud) return true;
  // What is on its way goes out at the old speed first.
  ::FlushFileBuffers(State->Port);
  std::string error;
  if (!Apply(baud, error)) {
    Error = error;
    return false;
  }
  return true;
}

bool ComSerial::Write(const std::string& bytes) {
  if (!IsOpen() || Gone) return false;
  ComSerialState& s = *State;
  size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED ov{};
    ov.hEvent = s.IoEvent;
    ::ResetEvent(s.IoEvent);
    const DWORD count = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 65536));
    const BOOL begun = ::WriteFile(s.Port, bytes.data() + done, count, nullptr, &ov);
    // The driver takes the bytes as the line sends them: give it their time at the slowest
    // speed and two seconds more, as for a full output buffer elsewhere.
    const DWORD allowMs = 2000 + count * 20;
    const long long n = FinishIo(s.Port, ov, begun, allowMs);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    const DWORD err = ::GetLastError();
    if (n == 0 || err == ERROR_OPERATION_ABORTED) return false;  // the line did not move
    MarkLost();
    return false;
  }
  return true;
}

int ComSerial::Available() {
  if (!IsOpen()) return 0;
  CollectWait(false);
  DWORD errors = 0;
  COMSTAT status{};
  if (!::ClearCommError(State->Port, &errors, &status)) {
    // A port that answers no status has gone away (the adaptor unplugged).
    MarkLost();
    return static_cast<int>(State->Held.size());
  }
  return static_cast<int>(State->Held.size() + status.cbInQue);
}

std::string ComSerial::Read(size_t max) {
  if (!IsOpen() || max == 0) return "";
  ComSerialState& s = *State;
  int waiting = Available();
  if (waiting <= 0) return "";
  if (s.WaitPending) {
    // Bytes came while the wait for one was pending: it takes the first of them at once.
    ::WaitForSingleObject(s.WaitOv.hEvent, 1000);
    CollectWait(false);
    waiting = Available();
  }
  std::string bytes = s.Held.substr(0, max);
  s.Held.erase(0, bytes.size());
  const size_t more = std::min(max - bytes.size(), static_cast<size_t>(waiting) - bytes.size());
  if (more == 0 || s.WaitPending) return bytes;
  std::string got(more, '\0');
  OVERLAPPED ov{};
  ov.hEvent = s.IoEvent;
  ::ResetEvent(s.IoEvent);
  const BOOL begun = ::ReadFile(s.Port, got.data(), static_cast<DWORD>(more), nullptr, &ov);
  // The bytes are there, so the read ends at once; the wait is a bound for a driver that is
  // slow to say so.
  const long long n = FinishIo(s.Port, ov, begun, 1000);
  if (n < 0) {
    if (::GetLastError() != ERROR_OPERATION_ABORTED) MarkLost();
    return bytes;
  }
  got.resize(static_cast<size_t>(n));
  return bytes + got;
}

void ComSerial::CollectWait(bool wait) {
  ComSerialState& s = *State;
  if (!s.WaitPending) return;
  DWORD done = 0;
  if (::GetOverlappedResult(s.Port, &s.WaitOv, &done, wait ? TRUE : FALSE)) {
    // One byte, or none when the read's time ran out.
    s.WaitPending = false;
    if (done == 1) s.Held += s.ArrivalByte;
    return;
  }
  const DWORD err = ::GetLastError();
  if (err == ERROR_IO_INCOMPLETE) return;  // still waiting
  s.WaitPending = false;
  if (err != ERROR_OPERATION_ABORTED) MarkLost();
}

bool ComSerial::ArmWait() {
  ComSerialState& s = *State;
  CollectWait(false);
  if (Gone) return false;
  if (s.WaitPending || !s.Held.empty()) return true;
  s.WaitOv.Internal = s.WaitOv.InternalHigh = 0;
  s.WaitOv.Offset = s.WaitOv.OffsetHigh = 0;
  ::ResetEvent(s.WaitOv.hEvent);
  if (::ReadFile(s.Port, &s.ArrivalByte, 1, nullptr, &s.WaitOv)) {
    // Ended at once (a byte was there): its result is taken as any other's.
    s.WaitPending = true;
    CollectWait(false);
    return true;
  }
  const DWORD err = ::GetLastError();
  if (err == ERROR_IO_PENDING) {
    s.WaitPending = true;
    return true;
  }
  MarkLost();
  return false;
}

void* ComSerial::ArrivalEvent() {
  if (!IsOpen() || Gone) return nullptr;
  if (!ArmWait()) return nullptr;
  if (Available() > 0 || Gone) return nullptr;
  return State->WaitOv.hEvent;
}

bool ComSerial::WaitReadable(int64_t deadlineMicros) {
  if (!IsOpen() || Gone) return false;
  for (;;) {
    if (Available() > 0) return true;
    if (Gone) return false;
    const int64_t left = deadlineMicros - NowMicros();
    if (left <= 0) return false;
    // Armed before the second look, so that a byte coming between the two ends the wait.
    if (!ArmWait()) return false;
    if (Available() > 0) return true;
    if (Gone) return false;
    const DWORD ms = static_cast<DWORD>(std::min<int64_t>((left + 999) / 1000, 86400000));
    const DWORD woke = ::WaitForSingleObject(State->WaitOv.hEvent, ms);
    if (woke == WAIT_FAILED) return false;
    if (woke == WAIT_OBJECT_0) CollectWait(false);
  }
}

bool ComSerial::SetRts(bool on) {
  if (!IsOpen()) return false;
  return ::EscapeCommFunction(State->Port, on ? SETRTS : CLRRTS) != 0;
}

std::string SerialDeviceIdentity(const std::string& path) {
  const int number = ComPortNumber(path);
  if (number > 0) return ComPortDevicePath(number);
  std::string upper = path;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string SerialPortFileStem(const std::string& path) {
  const int number = ComPortNumber(path);
  return number > 0 ? ComPortName(number) : path;
}

namespace {

// What the device manager says of each present port, by number: its name for people and its
// maker ("USB Serial Port (COM3)  FTDI"); empty where it says nothing (Wine).
std::map<int, std::string> PortDescriptions() {
  std::map<int, std::string> described;
  // The device class of serial and parallel ports.
  static const GUID PortsClass = {
      0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
  const HDEVINFO devices = ::SetupDiGetClassDevsW(&PortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return described;
  auto property = [&](SP_DEVINFO_DATA& device, DWORD which) {
    wchar_t text[512];
    DWORD type = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(devices, &device, which, &type,
                                             reinterpret_cast<BYTE*>(text), sizeof text - 2,
                                             nullptr) ||
        type != REG_SZ)
      return std::string();
    text[511] = L'\0';
    return Windows::Narrow(std::wstring(text));
  };
  for (DWORD index = 0;; ++index) {
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!::SetupDiEnumDeviceInfo(devices, index, &device)) break;
    const HKEY key =
        ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    wchar_t name[64];
    DWORD bytes = sizeof name - 2, type = 0;
    const bool named = ::RegQueryValueExW(key, L"PortName", nullptr, &type,
                                          reinterpret_cast<BYTE*>(name), &bytes) == ERROR_SUCCESS &&
                       type == REG_SZ;
    ::RegCloseKey(key);
    if (!named) continue;
    name[bytes / sizeof(wchar_t)] = L'\0';
    const int number = ComPortNumber(Windows::Narrow(std::wstring(name)));
    if (number == 0) continue;
    std::string text = property(device, SPDRP_FRIENDLYNAME);
    const std::string maker = property(device, SPDRP_MFG);
    if (!maker.empty()) text += (text.empty() ? "" : "  ") + maker;
    if (!text.empty()) described[number] = text;
  }
  ::SetupDiDestroyDeviceInfoList(devices);
  return described;
}

}  // namespace

std::vector<std::string> ListSerialPorts() {
  // The system's list: one value per port, the driver's device name holding the port's name.
  std::map<int, std::string> ports;
  std::vector<std::string> others;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    for (DWORD index = 0;; ++index) {
      wchar_t name[512];
      DWORD nameLength = 512;
      wchar_t data[512];
      DWORD dataBytes = sizeof data - sizeof(wchar_t);
      DWORD type = 0;
      const LONG got = ::RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                       reinterpret_cast<BYTE*>(data), &dataBytes);
      if (got == ERROR_NO_MORE_ITEMS) break;
      if (got != ERROR_SUCCESS || type != REG_SZ) continue;
      data[dataBytes / sizeof(wchar_t)] = L'\0';
      const std::string port = Windows::Narrow(data);
      const std::string line = port + "  " + Windows::Narrow(std::wstring(name, nameLength));
      const int number = ComPortNumber(port);
      if (number > 0) {
        ports[number] = line;
      } else {
        others.push_back(line);
      }
    }
    ::RegCloseKey(key);
  }
  std::vector<std::string> lines;
  const std::map<int, std::string> described = PortDescriptions();
  for (const auto& [number, line] : ports) {
    const auto found = described.find(number);
    lines.push_back(found == described.end() ? line : line + "  " + found->second);
  }
  std::sort(others.begin(), others.end());
  lines.insert(lines.end(), others.begin(), others.end());
  // Names come from drivers: nothing of them may reach the terminal as a control character,
  // nor start a line of its own.
  for (std::string& line : lines) {
    line = TerminalSafeText(line);
    for (char& c : line)
      if (c == '\n' || c == '\t') c = '?';
  }
  if (lines.empty()) lines.push_back("No serial ports were found.");
  return lines;
}
