// What the Windows platform's files share: the console terminal device that the real platform
// installs. Only platform/windows/ files include it.
#pragma once

class TerminalDevice;

namespace Windows {

// The console terminal (the console files); StartTerminal takes the console over first.
TerminalDevice& ConsoleTerminal();

}  // namespace Windows
