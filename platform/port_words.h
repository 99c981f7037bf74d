// How the program's texts name a serial port for the user: a device path on a POSIX system,
// COM1 to COM256 on Windows.
#pragma once

#ifdef _WIN32
inline constexpr bool PortsAreComNames = true;
#else
inline constexpr bool PortsAreComNames = false;
#endif
