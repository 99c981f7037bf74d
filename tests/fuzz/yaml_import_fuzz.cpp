// The YAML import of a whole radio image from arbitrary bytes. A first line "#fuzz ..." (a YAML
// comment, so that a seed stays a document) may give the base image: "model=N" the default
// image of model N, "AA=HH" byte HH at image address AA (both hex), for instance
// "#fuzz model=3 3E=10 38=01"; without it the base is the document's model's default image.
// Besides crashes the harness stops on
//  - a refused import that changed the working image or names no line,
//  - a refusal whose line or column lies outside the document, or refusals out of the
//    document's order,
//  - an accepted import whose cells are not 256 bytes of two hex digits, or differ from the
//    working image it left,
//  - a strict import that succeeds where a lenient one refuses or gives other bytes,
//  - an accepted image that does not come back whole through its own export and a strict
//    import over another base.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "files_reports/yaml_image.h"
#include "fuzz_support.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/model_table.h"
#include "platform/files.h"
#include "support/model_choice.h"

namespace {

std::vector<std::string> WorkingCells() {
  std::vector<std::string> cells(256);
  for (int a = 0; a < 256; ++a) cells[static_cast<size_t>(a)] = ImageStore[a][WorkingImage];
  return cells;
}

void PutWorkingCells(const std::vector<std::string>& cells) {
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
}

[[noreturn]] void Stop(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

std::string FirstRefusal(const YamlImport& result) {
  if (result.Refusals.empty()) return "";
  const YamlRefusal& r = result.Refusals[0];
  return std::to_string(r.Line) + ":" + std::to_string(r.Column) + ": " + r.Message;
}

bool DefaultCells(int model, std::vector<std::string>& cells) {
  char name[24];
  std::snprintf(name, sizeof name, "/DEFLT%02d.EEP", model);
  std::string bytes;
  if (!ReadWholeFile(std::string(BEX_SHARE_DIR) + name, bytes)) return false;
  int fileModel = 0, bad = 0;
  return ParseImageFile(bytes, cells, fileModel, bad) && cells.size() >= 256;
}

bool HexByte(const std::string& text, int& value) {
  if (text.empty() || text.size() > 2 ||
      text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
    return false;
  value = static_cast<int>(std::strtol(text.c_str(), nullptr, 16));
  return true;
}

// The base the "#fuzz" line gives; empty (the document's model's default) without one.
std::vector<std::string> BaseOf(const std::string& document) {
  if (document.rfind("#fuzz ", 0) != 0) return {};
  const std::string setup = document.substr(6, document.find('\n') - 6);
  int model = 0;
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
      model = 1 + std::stoi(value) % LastModelNumber();
      continue;
    }
    int address = 0, byte = 0;
    if (HexByte(key, address) && HexByte(value, byte)) edits.emplace_back(address, byte);
  }
  std::vector<std::string> cells;
  if (model == 0 || !DefaultCells(model, cells)) return {};
  cells.resize(256);
  for (const auto& [address, byte] : edits)
    cells[static_cast<size_t>(address)] = HexDigits(byte, 2);
  return cells;
}

// The lines of a document as YAML counts them: a line ends in LF, CR, CR LF, or one of the
// Unicode breaks NEL, LS and PS.
int YamlLines(const std::string& text) {
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ++lines;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n' || text.compare(i, 2, "\xC2\x85") == 0 ||
               text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
      ++lines;
    }
  }
  return lines;
}

bool AreImageCells(const std::vector<std::string>& cells) {
  if (cells.size() != 256) return false;
  for (const std::string& c : cells)
    if (c.size() != 2 || c.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
  return true;
}

// Imports and checks what holds for every import, accepted or refused.
bool CheckedImport(const std::string& document, const std::vector<std::string>& base, bool strict,
                   YamlImport& result) {
  const std::vector<std::string> before = WorkingCells();
  result = YamlImport{};
  const bool ok = ImportImageYaml(document, base, strict, result);
  if (!ok) {
    if (result.Refusals.empty()) Stop("a refused import names no line", "");
    if (WorkingCells() != before) Stop("a refused import changed the image", FirstRefusal(result));
    // A line after the last is where the end of the document is found.
    const int lines = YamlLines(document);
    for (size_t i = 0; i < result.Refusals.size(); ++i) {
      const YamlRefusal& r = result.Refusals[i];
      if (r.Line < 1 || r.Line > lines + 1 || r.Column < 1)
        Stop("a refusal outside the document",
             std::to_string(r.Line) + ":" + std::to_string(r.Column) + ": " + r.Message);
      // Told in the document's order, so the first to mend comes first.
      if (i > 0 &&
          (r.Line < result.Refusals[i - 1].Line ||
           (r.Line == result.Refusals[i - 1].Line && r.Column < result.Refusals[i - 1].Column)))
        Stop("refusals out of the document's order",
             std::to_string(result.Refusals[i - 1].Line) + ":" +
                 std::to_string(result.Refusals[i - 1].Column) + " before " +
                 std::to_string(r.Line) + ":" + std::to_string(r.Column) + ": " + r.Message);
    }
    return false;
  }
  if (!AreImageCells(result.Cells)) Stop("an accepted import's cells are no image", "");
  if (WorkingCells() != result.Cells)
    Stop("an accepted import left another image than its cells", "");
  if (!IsKnownModel(result.Model))
    Stop("an accepted import of no model", std::to_string(result.Model));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  if (!LoadChoiceList()) return 0;
  const std::string document = FuzzBytes(data, size);
  const std::vector<std::string> base = BaseOf(document);

  // The working image before: one no import should leave behind on a refusal.
  ResetImageStore();
  std::vector<std::string> start;
  if (!DefaultCells(3, start)) return 0;
  PutWorkingCells(start);

  YamlImport strict, lenient;
  const bool strictOk = CheckedImport(document, base, true, strict);
  PutWorkingCells(start);
  const bool ok = CheckedImport(document, base, false, lenient);
  if (strictOk && (!ok || lenient.Cells != strict.Cells || lenient.Model != strict.Model))
    Stop("a strict import succeeded where a lenient one refused or gave other bytes",
         FirstRefusal(lenient));
  if (!ok) return 0;

  // The accepted image comes back whole through its own export, over a base that shares
  // nothing with it.
  UseModel(lenient.Model);
  RefreshImageSettings();
  const std::string exported = ExportImageYaml(lenient.Model);
  std::vector<std::string> other(256, "00");
  for (int a = 0; a < 256; ++a)
    other[static_cast<size_t>(a)] = lenient.Cells[a] == "00" ? "FF" : "00";
  YamlImport again;
  if (!CheckedImport(exported, other, true, again))
    Stop("an export does not import", FirstRefusal(again) + "\n" + exported);
  if (!again.Missing.empty())
    Stop("an export leaves a key out", again.Missing[0] + "\n" + exported);
  if (again.Model != lenient.Model || again.Cells != lenient.Cells)
    Stop("an image does not come back through its export", exported);
  return 0;
}
