// The configuration file VXPCONFG.DAT from arbitrary bytes: parsed, written back and parsed
// again (the second parse must give the same settings, the file being the program's own), and
// read the way start-up reads it, with the site settings and version file it needs.
#include <cstdio>
#include <cstdlib>

#include "core/config.h"
#include "fuzz_support.h"
#include "model/program_state.h"
#include "platform/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  const std::string bytes = FuzzBytes(data, size);
  ParseConfiguration(bytes);
  const std::string written = ConfigurationText();
  ParseConfiguration(written);
  if (ConfigurationText() != written) {
    std::fprintf(stderr, "configuration text changed on its second round\n");
    std::abort();
  }
  Fuzz.Begin();
  WriteScratchFile(ConfigurationFileName, bytes);
  try {
    ReadConfiguration();
  } catch (const ProgramEnd&) {
  } catch (const ScriptExhausted&) {
  }
  return 0;
}
