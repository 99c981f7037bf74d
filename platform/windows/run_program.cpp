// Running a program on Windows: stand-in.
#include <string>
#include <vector>

#include "platform/real_platform.h"

int RunProgram(const std::vector<std::string>&, const std::string&, std::string*, int) {
  return 127;
}
