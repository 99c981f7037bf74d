// The options of a batch command.
#include "core/batch_options.h"

bool ParseOptions(const std::vector<std::string>& args, BatchOptions& o, std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i], value;
    const size_t eq = a.find('=');
    const bool joined = a.rfind("--", 0) == 0 && eq != std::string::npos;
    const std::string name = joined ? a.substr(0, eq) : a;
    const bool takesValue = name == "--port" || name == "--model" || name == "-o" ||
                            name == "--what" || name == "--output" || name == "--tuning" ||
                            name == "--programmer-id" || name == "--progress-fd" ||
                            name == "--log" || name == "--id-from" || name == "--except";
    if (joined) {
      value = a.substr(eq + 1);
      a = name;
    } else if (takesValue) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      value = args[++i];
      // "--port --what B": the value was left out and the next option would be taken for it.
      if (value.rfind("--", 0) == 0) {
        error = "option " + a + " needs a value, not the option '" + value + "'";
        return false;
      }
    }
    // An empty value ("--port ''", "-o=''", an unset variable in a script) is no value: taken as
    // the option left out, --port would open COM1's device.
    if (takesValue && value.empty()) {
      error = "option " + a + " needs a value, not an empty one";
      return false;
    }
    if (a == "--port") {
      o.Port = value;
      o.Ports.push_back(value);
    } else if (a == "--model") {
      if (value.empty() || value.size() > 2 ||
          value.find_first_not_of("0123456789") != std::string::npos || std::stoi(value) < 1 ||
          std::stoi(value) > 29) {
        error = "model number '" + value + "' is not 1 to 29";
        return false;
      }
      o.Model = std::stoi(value);
    } else if (a == "-o" || a == "--output") {
      o.Output = value;
    } else if (a == "--what") {
      o.What = value;
      for (char& c : o.What) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    } else if (a == "--tuning") {
      if (value != "yes" && value != "no") {
        error = "--tuning takes yes or no, not '" + value + "'";
        return false;
      }
      o.Tuning = value;
    } else if (a == "--programmer-id") {
      if (value.empty() || value.size() > 4 ||
          value.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
        error = "--programmer-id takes up to four hex digits, not '" + value + "'";
        return false;
      }
      o.ProgrammerId = value;
    } else if (a == "--progress-fd") {
      if (value.empty() || value.size() > 3 ||
          value.find_first_not_of("0123456789") != std::string::npos) {
        error = "--progress-fd takes a descriptor number";
        return false;
      }
      o.ProgressFd = std::stoi(value);
    } else if (a == "--log") {
      o.Fleet.LogFile = value;
    } else if (a == "--id-from") {
      if (value.empty() || value.size() > 4 ||
          value.find_first_not_of("0123456789") != std::string::npos) {
        error = "--id-from takes a number of up to four digits, not '" + value + "'";
        return false;
      }
      o.Fleet.IdFrom = std::stoi(value);
    } else if (a == "--except") {
      o.Fleet.Except.push_back(value);
    } else if (a == "--ports-from-list") {
      o.Fleet.PortsFromList = true;
    } else if (a == "--no-verify") {
      o.NoVerify = true;
    } else if (a == "--csv") {
      o.Csv = true;
    } else if (a == "--strict") {
      o.Strict = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      error = "unknown option '" + a + "'";
      return false;
    } else if (a.size() > 4 &&
               (a.substr(a.size() - 4) == ".EEP" || a.substr(a.size() - 4) == ".eep" ||
                a.substr(a.size() - 4) == ".csv" || a.substr(a.size() - 4) == ".CSV")) {
      o.Files.push_back(a);
      o.Words.push_back(a);
    } else {
      o.Words.push_back(a);
      // Other words are the command tail ("/B", access codes), as for the full-screen program.
      for (char& c : a) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      o.Tail += (o.Tail.empty() ? "" : " ") + a;
    }
  }
  return true;
}
