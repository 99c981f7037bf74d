/*
 * Reads a text file into numbered items and looks up named sections among them. A section is a
 * heading item, an item holding its number, then list items up to an end mark such as "x". Loading
 * fills ChoiceItems and ChoiceCount, which all lookups share, so it has to come first. FindSection
 * locates the heading; FindInSection then searches the list by key and SectionItem by position.
 * CheckChoiceList runs the same lookups over the loaded items to validate them.
 */
#include "model/choices.h"

#include "model/model_table.h"
#include "model/numbers.h"
#include "platform/files.h"

std::vector<std::string> ChoiceItems(MaxChoiceItems + 1);
int ChoiceCount = 0;

namespace {
// Choice returns a reference, so an index outside the list needs a string that outlives the call.
const std::string EmptyItem;

// Only the item is folded to upper case here; upperKey has to arrive upper-cased.
bool StartsWithUpper(const std::string& item, const std::string& upperKey, size_t length) {
  if (item.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = item[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperKey[i]) return false;
  }
  return true;
}
}  // namespace

bool LoadChoiceListFrom(const std::string& bytes) {
  ChoiceItems.assign(MaxChoiceItems + 1, "");
  ChoiceCount = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    std::string line =
        bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped lines take no number: item numbers count kept lines, not lines of the file.
    if (line.empty() || line[0] == '\'') continue;
    // Lines past the last item the table holds are dropped.
    if (ChoiceCount >= MaxChoiceItems) break;
    ChoiceItems[++ChoiceCount] = line;
  }
  return true;
}

bool LoadChoiceList() {
  std::string bytes;
  if (!ReadWholeFile(SuppliedFilePath("choices.dat"), bytes)) {
    // Drops items left from an earlier load, so a failed read never leaves a stale list.
    LoadChoiceListFrom("");
    return false;
  }
  return LoadChoiceListFrom(bytes);
}

const std::string& Choice(int k) {
  // After ForgetChoiceList the vector is empty while a ChoiceCount of 0 still admits k = 0; the
  // size test covers that case.
  if (k < 0 || k > ChoiceCount || k >= static_cast<int>(ChoiceItems.size())) return EmptyItem;
  return ChoiceItems[k];
}

int ChoiceNumber(const std::string& text) {
  return RoundedValue(text);
}

// On success index is left on the item after the heading. With the heading at item 100, index
// returns as 101, number is read from item 101, and the list starts at 102. When nothing matches,
// number keeps the caller's value.
void FindSection(std::string& name, int& index, int& number, bool& found) {
  UpperCase(name);
  index = 0;
  found = false;
  // The walk ends at "XXX" or, in a file without it, after the last item kept.
  while (index <= ChoiceCount) {
    const std::string& item = Choice(index);
    ++index;
    if (StartsWithUpper(item, name, name.size())) found = true;
    if (found || item == "XXX") break;
  }
  if (found) number = ChoiceNumber(Choice(index));
}

int FindInSection(std::string& key, std::string& section, int& prefixLength,
                  const std::vector<std::string>* fieldValues) {
  int index = 0, number = 0;
  bool found = false;
  FindSection(section, index, number, found);
  int n = prefixLength;
  prefixLength = 0;
  if (!found) return 0;
  int i = index + 1;
  if (key.empty() && fieldValues) {
    // A section number outside fieldValues leaves the key empty; as empty lines are never kept as
    // items, the result is then 0.
    if (number >= 0 && number < static_cast<int>(fieldValues->size()))
      key = UpperCased(TrimRight((*fieldValues)[number]));
  }
  int position = 0, k = 0;
  // A list without its end item ends after the last item kept: the lookup then fails.
  while (i <= ChoiceCount) {
    const std::string& item = Choice(i);
    ++i;
    ++k;
    std::string upper = UpperCased(item);
    // The prefix test compares the item's first n characters with the whole key, so it matches
    // only a key exactly n characters long.
    if (upper == key ||
        (n > 0 && item.size() >= static_cast<size_t>(n) && upper.compare(0, n, key) == 0))
      position = k;
    if (item == "Y" || item == "x" || position != 0) break;
  }
  return position;
}

std::string SectionItem(const std::string& section, int position) {
  // FindSection upper-cases its argument in place, hence the copy.
  std::string name = section;
  int index = 0, number = 0;
  bool found = false;
  FindSection(name, index, number, found);
  if (!found || position < 1) return "";
  for (int i = index + 1, k = 1; i <= ChoiceCount; ++i, ++k) {
    const std::string& item = Choice(i);
    if (item == "x" || item == "Y") break;
    if (k == position) return item;
  }
  return "";
}

bool CheckChoiceList(std::string& problem) {
  constexpr int FixedItems = 88;
  // The longest item is a screen-table row's cell or a message; none comes near this.
  constexpr size_t LongestItem = 255;
  for (int k = 1; k <= ChoiceCount; ++k) {
    const std::string& item = ChoiceItems[k];
    if (item.size() > LongestItem) {
      problem =
          "item " + std::to_string(k) + " is " + std::to_string(item.size()) + " characters long";
      return false;
    }
    for (const char c : item) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed and would
      // count as control bytes.
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
        problem = "item " + std::to_string(k) + " holds control bytes";
        return false;
      }
    }
  }
  if (ChoiceCount < FixedItems) {
    problem = ChoiceCount == 0   ? "it holds no items"
              : ChoiceCount == 1 ? "it holds only 1 item"
                                 : "it holds only " + std::to_string(ChoiceCount) + " items";
    return false;
  }
  static const char* const Sections[] = {
      "HelloScr", "RadioModels", "SynthStep", "ChanScr", "ChanType", "SigMode",
      "QCCodes",  "PQCS",        "PttRel",    "DPLS",    "GzkScr",   "gzkchtyp",
      "VHFTable", "UHFTable",    "HnwScr",    "QCMode",  "FANMODE",  "Hnsynths"};
  for (const char* section : Sections) {
    std::string name = section;
    int index = 0, number = 0;
    bool found = false;
    FindSection(name, index, number, found);
    // The list ends at its "x" (a table's rows end in "y") before the last item kept.
    bool ended = false;
    for (int i = index + 1; found && i <= ChoiceCount && !ended; ++i)
      ended = ChoiceItems[i] == "x" || ChoiceItems[i] == "y" || ChoiceItems[i] == "Y";
    if (!found || !ended) {
      problem = std::string("the section ") + section + (found ? " has no end" : " is missing");
      return false;
    }
  }
  for (const ModelRow& row : ModelTable()) {
    if (row.ListedInChoices && SectionItem("RadioModels", row.Number).empty()) {
      problem = "the model list RadioModels holds fewer than 29 models";
      return false;
    }
  }
  problem.clear();
  return true;
}

void ForgetChoiceList() {
  ChoiceItems.clear();
  ChoiceCount = 0;
}
