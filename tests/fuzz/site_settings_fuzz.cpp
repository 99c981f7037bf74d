// The site settings file bexprog.ini from arbitrary bytes, straight and through the file.
#include "core/site_settings.h"
#include "fuzz_support.h"
#include "model/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  SiteSettings site;
  ParseSiteSettings(FuzzBytes(data, size), site);
  WriteScratchFile("bexprog.ini", FuzzBytes(data, size));
  LoadSiteSettings();
  return 0;
}
