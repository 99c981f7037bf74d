// The options of a fleet run.
#include "core/fleet_options.h"

#include "core/command_table.h"

namespace {

// An option the fleet keeps for itself ("--port P", "--log=L" ...): true, with whether its value
// is the next argument.
bool IsFleetOnlyOption(const std::string& a, bool& takesValue) {
  const size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
  const OptionSpec* spec = FindOption(a.substr(0, equals));
  if (spec == nullptr || !spec->FleetOnly) return false;
  takesValue = equals == std::string::npos && spec->Value != ValueKind::None;
  return true;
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
