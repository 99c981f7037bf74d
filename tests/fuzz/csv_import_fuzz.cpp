// CSV channel import from arbitrary bytes into an arbitrary image. The first line belongs to the
// harness and sets up the image: "model=N" picks the first-family model (its default image is
// loaded) and "AA=HH" puts byte HH at image address AA (both hex), for instance
// "model=11 3E=10 38=01". The rest is the CSV file. Besides crashes the harness stops on
//  - a refused import that changed the image,
//  - a strict import that succeeds while a lenient one refuses or tells more than it (but for
//    the empty cells it took defaults for),
//  - an image that does not come back whole through its own export and a strict import.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editors/channel_editor.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "fuzz_support.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/model_choice.h"

namespace {
const int FirstFamilyModels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24};

std::string WorkingImageText() {
  std::string all;
  for (int a = 0; a < 256; ++a) all += ImageStore[a][WorkingImage];
  return all;
}

[[noreturn]] void Stop(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

bool LoadDefaultImage(int model) {
  char name[24];
  std::snprintf(name, sizeof name, "/DEFLT%02d.EEP", model);
  std::string bytes;
  if (!ReadWholeFile(std::string(BEX_SHARE_DIR) + name, bytes)) return false;
  std::vector<std::string> cells;
  int stored = 0, bad = 0;
  if (!ParseImageFile(bytes, cells, stored, bad) || cells.size() < 256) return false;
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
  return true;
}

bool HexByte(const std::string& text, int& value) {
  if (text.empty() || text.size() > 2 ||
      text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
    return false;
  value = static_cast<int>(std::strtol(text.c_str(), nullptr, 16));
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  if (!LoadChoiceList()) return 0;
  const std::string bytes = FuzzBytes(data, size);
  const size_t end = bytes.find('\n');
  const std::string setup = bytes.substr(0, end);
  const std::string csv = end == std::string::npos ? "" : bytes.substr(end + 1);

  // The image: a model's default image with the bytes the set-up line names.
  int model = 3;
  std::vector<std::pair<int, int>> edits;
  size_t at = 0;
  while (at < setup.size()) {
    const size_t stop = setup.find(' ', at);
    const std::string word = setup.substr(at, stop - at);
    at = stop == std::string::npos ? setup.size() : stop + 1;
    const size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "model" && !value.empty() && value.size() <= 2 &&
        value.find_first_not_of("0123456789") == std::string::npos) {
      const int n = std::stoi(value);
      model = FirstFamilyModels[n % 18];
      for (int m : FirstFamilyModels)
        if (m == n) model = m;
      continue;
    }
    int address = 0, byte = 0;
    if (HexByte(key, address) && HexByte(value, byte)) edits.emplace_back(address, byte);
  }
  ResetImageStore();
  if (!LoadDefaultImage(model)) return 0;
  for (const auto& [address, byte] : edits) ImageStore[address][WorkingImage] = HexDigits(byte, 2);
  UseModel(model);
  RefreshImageSettings();

  const std::string before = WorkingImageText();
  std::vector<std::string> told, strictTold, refused;
  const auto first = [](const std::vector<std::string>& texts) {
    return texts.empty() ? std::string() : texts[0];
  };
  const bool strictOk = ImportChannelsCsv(csv, true, strictTold, refused);
  if (!strictOk && WorkingImageText() != before)
    Stop("a refused strict import changed the image", first(refused));
  if (!strictOk && refused.empty()) Stop("a refused strict import names no line", "");
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = before.substr(2 * a, 2);
  const bool ok = ImportChannelsCsv(csv, false, told, refused);
  if (!ok && WorkingImageText() != before)
    Stop("a refused import changed the image", first(refused));
  if (!ok && refused.empty()) Stop("a refused import names no line", "");
  // Strictly, only the channels kept without a row may be told: nothing else is lost. A lenient
  // import tells those too, and the empty cells it took defaults for (strictly, a default that
  // keeps what the channel held passes).
  std::vector<std::string> more;
  for (const std::string& t : told)
    if (t.rfind("Empty ", 0) != 0) more.push_back(t);
  if (strictOk && (!ok || more != strictTold))
    Stop("a strict import succeeded where a lenient one refused or told more",
         ok ? first(told) : first(refused));

  // Whatever the image now holds comes back whole through its own export.
  const std::string image = WorkingImageText();
  const std::string exported = ExportChannelsCsv();
  for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c) {
    const int a = ChannelRecordAddress(c);
    if (ImageStore[a][WorkingImage] == "FF") continue;
    for (int k = 0; k < ChannelRecordLength; ++k) ImageStore[a + k][WorkingImage] = "FF";
  }
  if (!ImportChannelsCsv(exported, true, told, refused))
    Stop("an export does not import", first(refused) + "\n" + exported);
  if (!told.empty()) Stop("an export imports with notices", told[0] + "\n" + exported);
  if (WorkingImageText() != image) Stop("an image does not come back through its export", exported);
  return 0;
}
