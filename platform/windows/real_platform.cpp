// The real services on Windows, filled into the one Platform record.
#include "platform/real_platform.h"

#include <string>

#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/terminal.h"
#include "platform/windows/console_terminal.h"
#include "platform/windows/control_handler.h"

bool InstallRealPlatform(bool monochrome, std::string& error) {
  if (!StartTerminal(monochrome, error)) return false;
  // Ctrl+C, Ctrl+Break and the window closed reach the console terminal from now on.
  Windows::InstallControlHandler();
  Platform = PlatformServices{};
  Platform.Terminal = &RealConsole;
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
