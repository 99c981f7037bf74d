// The real services on Windows, filled into the one Platform record.
#include "platform/real_platform.h"

#include <string>

#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/terminal.h"
#include "platform/windows/windows_platform.h"

bool InstallRealPlatform(bool monochrome, std::string& error) {
  if (!StartTerminal(monochrome, error)) return false;
  Platform = PlatformServices{};
  Platform.Terminal = &Windows::ConsoleTerminal();
  Platform.Clock = &TheRealClock;
  Platform.Speaker = &TheBellSpeaker;
  Platform.Printer = &TheLpPrinter;
  Platform.Shell = &TheExecShell;
  Platform.Serial = &TheSerialPort;
  return true;
}

void SetPrinterDestinations(const std::string& port1, const std::string& port2) {
  TheLpPrinter.Destination[1] = port1;
  TheLpPrinter.Destination[2] = port2;
}

void RemoveRealPlatform(bool printFinalScreen) {
  if (TheSerialPort.IsOpen()) TheSerialPort.Close();
  StopTerminal(printFinalScreen);
  Platform = PlatformServices{};
}
