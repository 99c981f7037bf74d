// The printer on Windows: stand-in until the spooler is reached.
#include <string>

#include "platform/real_platform.h"

LpPrinter TheLpPrinter;

bool LpPrinter::Ready(int port) {
  return port >= 1 && port <= 2;
}

bool LpPrinter::Print(int, const std::string&, std::string& error) {
  error = "printing is not supported yet";
  return false;
}
