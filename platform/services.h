// The platform layer: the only code that meets the operating system. Each service is a small
// interface with a real implementation (terminal, clocks, termios, lp) and a test one (cell
// buffer, scripted input, virtual clock, in-process radio). The program reaches the services
// through the `Platform` record, which main() or a test fills before anything else runs; a
// caller of a service includes that service's header (platform/terminal_device.h, ...).
#pragma once

class TerminalDevice;
class ClockDevice;
class SerialDevice;
class PrinterDevice;
class ShellDevice;
class SpeakerDevice;

struct PlatformServices {
  TerminalDevice* Terminal = nullptr;
  ClockDevice* Clock = nullptr;
  SerialDevice* Serial = nullptr;
  PrinterDevice* Printer = nullptr;
  ShellDevice* Shell = nullptr;
  SpeakerDevice* Speaker = nullptr;
};
extern PlatformServices Platform;
