// The options of a fleet run.
#include "core/fleet_options.h"

namespace {

bool IsFleetOnlyOption(const std::string& a, bool& takesValue) {
  takesValue = a == "--port" || a == "--log" || a == "--id-from" || a == "--except";
  return takesValue || a == "--ports-from-list" || a.rfind("--port=", 0) == 0 ||
         a.rfind("--log=", 0) == 0 || a.rfind("--id-from=", 0) == 0 || a.rfind("--except=", 0) == 0;
}

}  // namespace

std::vector<std::string> SinglePortArguments(const std::vector<std::string>& args,
                                             const std::string& programPath,
                                             std::string& outputDir) {
  const std::string command = args.empty() ? "" : args[0];
  std::vector<std::string> base{programPath, command};
  for (size_t i = 1; i < args.size(); ++i) {
    bool takesValue = false;
    if (IsFleetOnlyOption(args[i], takesValue)) {
      if (takesValue) ++i;
      continue;
    }
    if (command == "read" && (args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
      outputDir = args[++i];
      continue;
    }
    if (command == "read" && args[i].rfind("--output=", 0) == 0) {
      outputDir = args[i].substr(9);
      continue;
    }
    base.push_back(args[i]);
  }
  return base;
}
