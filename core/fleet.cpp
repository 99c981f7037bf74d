#include "core/fleet.h"

#include <cstdio>

int RunFleet(const std::vector<std::string>& args, const std::vector<std::string>&,
             const FleetOptions&, const std::string&, bool) {
  std::fprintf(stderr, "bexprog %s: one --port at a time\n", args.empty() ? "" : args[0].c_str());
  return 2;
}
