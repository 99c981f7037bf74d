/*
 * Builds the default data file name from the current model number and recognises such a name by
 * its first five characters.
 */
#include "model/default_file_name.h"

#include "model/numbers.h"
#include "model/program_state.h"

namespace {
constexpr const char* DefaultFilePrefix = "DEFLT";
}  // namespace

std::string DefaultFileName() {
  int m = Program.ModelNumber;
  if (m < 0) m = 0;
  std::string digits = std::to_string(m);
  // Model 7 gives "DEFLT07"; three digits would stay whole.
  if (digits.size() < 2) digits = "0" + digits;
  return DefaultFilePrefix + digits;
}

bool IsDefaultFileName(const std::string& name) {
  return LocaleUpperCased(name.substr(0, 5)) == DefaultFilePrefix;
}
