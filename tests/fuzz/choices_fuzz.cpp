// The choice-list file from arbitrary bytes, and every lookup over what it gave: sections found
// by the names the file itself holds (whole and as prefixes), list positions of its items,
// section items, and the screen table in each of its modes.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/choices.h"
#include "ui/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > FuzzMaxInput) return 0;
  Fuzz.Begin();
  LoadChoiceListFrom(FuzzBytes(data, size));
  const std::vector<std::string> fieldValues(40, "  1 ");
  // A bounded sample of the items, so a long file costs no more than a short one; a section
  // is searched and the screen table read once per item and name length, the kinds of
  // search and the three table modes in turn.
  const int step = ChoiceCount / 12 + 1;
  for (int k = 0; k <= ChoiceCount + 1; k += step) {
    const std::string item = Choice(k);
    for (size_t length : {item.size(), item.size() / 2, size_t{0}}) {
      std::string name = item.substr(0, length);
      int index = 0, number = 0;
      bool found = false;
      FindSection(name, index, number, found);

      // The key is the next item or, every other time, empty (the first item of the section).
      const bool emptyKey = (static_cast<size_t>(k) + length) % 2 != 0;
      std::string key = emptyKey ? std::string() : Choice(k + 1), section = item.substr(0, length);
      int prefixLength = emptyKey ? 0 : static_cast<int>(k % 4);
      FindInSection(key, section, prefixLength, &fieldValues);
      SectionItem(item.substr(0, length), k % 7 - 1);
      ChoiceNumber(item);

      const int mode = 1 + static_cast<int>((static_cast<size_t>(k) + length) % 3);
      int row = k % 3 - 1, column = 0, at = k;
      std::string tableSection = item.substr(0, length);
      LoadScreenTable(mode, row, column, at, tableSection);
    }
  }
  for (int r = -1; r <= ScreenTable.Rows(); ++r)
    for (int c = -1; c <= ScreenTable.Columns() && c < 4; ++c) ScreenTable.At(r, c);
  return 0;
}
