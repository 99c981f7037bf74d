// The shell service: the user's command shell with the terminal handed over.
#pragma once

#include <string>

class ShellDevice {
 public:
  virtual ~ShellDevice() = default;
  // Runs the user's command shell with the terminal handed over; returns its exit status.
  virtual int RunShell() = 0;
  // The same, with `notice` written first on the screen the shell gets, so a text the program
  // shows for the shell (how to come back) is not lost with the program's own screen.
  virtual int RunShellWithNotice(const std::string& notice) {
    (void)notice;
    return RunShell();
  }
};
