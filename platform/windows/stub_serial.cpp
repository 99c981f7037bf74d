// Stand-in for the COM port until its own file replaces this one: every open fails.
#include <string>
#include <vector>

#include "platform/serial_port.h"

ComSerial TheSerialPort;

bool ComSerial::Open(const std::string& path, std::string& error) {
  Path = path;
  // The caller's string and the member get the same text, so the reason can still be read from
  // Error after the call; opening COM3 gives "COM3: serial ports are not supported yet".
  Error = error = path + ": serial ports are not supported yet";
  return false;
}
void ComSerial::Close() {
  Handle = nullptr;
}
bool ComSerial::SetSpeed(int baud) {
  // The speed is kept although the call reports failure.
  Baud = baud;
  return false;
}
bool ComSerial::Write(const std::string&) {
  return false;
}
int ComSerial::Available() {
  return 0;
}
std::string ComSerial::Read(size_t) {
  return "";
}
bool ComSerial::WaitReadable(int64_t) {
  return false;
}
bool ComSerial::SetRts(bool) {
  return false;
}

void RestoreSerialAfterFatal() {}

std::vector<std::string> ListSerialPorts() {
  // The single entry is a message, not a port name, so a non-empty list does not mean that a port
  // exists.
  return {"No serial ports found."};
}
std::vector<std::string> ListSerialPortsUnder(const std::string&) {
  return ListSerialPorts();
}
std::string SerialDeviceIdentity(const std::string& path) {
  return path;
}
std::string SerialOpenError(const std::string& path, int err) {
  return path + ": error " + std::to_string(err);
}
