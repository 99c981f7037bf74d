// Radio data files from arbitrary bytes: checked with ParseImageFile, then loaded into the
// image store with each load choice, the way the load dialog does it.
#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "fuzz_support.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/program_state.h"
#include "platform/program_end.h"
#include "support/model_choice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  const std::string bytes = FuzzBytes(data, size);
  std::vector<std::string> cells;
  int fileModel = 0, badLine = 0;
  ParseImageFile(bytes, cells, fileModel, badLine);
  LoadChoiceList();
  WriteScratchFile("FUZZ.EEP", bytes);
  for (LoadChoice choice :
       {LoadChoice::All, LoadChoice::Channels, LoadChoice::Parameters, LoadChoice::DefaultReload}) {
    UseModel(1 + static_cast<int>(size % 29));
    try {
      LoadImageFile("FUZZ.EEP", choice, fileModel);
    } catch (const ProgramEnd&) {
    } catch (const ScriptExhausted&) {
    }
  }
  return 0;
}
