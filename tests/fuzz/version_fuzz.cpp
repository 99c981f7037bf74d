// The version file KVQVERS.DAT from arbitrary bytes, read when start-up makes a new
// configuration file; the new file must read back to the same version.
#include <cstdio>
#include <cstdlib>

#include "core/config.h"
#include "fuzz_support.h"
#include "model/program_state.h"
#include "platform/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  WriteScratchFile("KVQVERS.DAT", FuzzBytes(data, size));
  try {
    ReadConfiguration();
  } catch (const ProgramEnd&) {
  } catch (const ScriptExhausted&) {
  }
  const std::string text = Program.VersionText;
  const int number = Program.VersionNumber;
  ParseConfiguration(ConfigurationText());
  if (Program.VersionText != text || Program.VersionNumber != number) {
    std::fprintf(stderr, "version did not survive the configuration file\n");
    std::abort();
  }
  return 0;
}
