// The device each of the program's two serial ports, COM1 and COM2, opens unless the site
// settings or the command line name another.
#pragma once

#ifdef _WIN32
inline constexpr const char* DefaultCom1Device = "COM1";
inline constexpr const char* DefaultCom2Device = "COM2";
#else
inline constexpr const char* DefaultCom1Device = "/dev/ttyS0";
inline constexpr const char* DefaultCom2Device = "/dev/ttyS1";
#endif
