// The code pick lists: for each field named, one ScreenTable row made of the tone list followed
// by the digital-code list, read straight from the choice list with the table loader's row mode.
#include "ui/code_lists.h"

#include "model/choices.h"
#include "ui/console.h"

void LoadCodeLists(const std::string& fields, int& row) {
  std::string tones = "QCCodes";
  int toneIndex = 0, number = 0;
  bool found = false;
  FindSection(tones, toneIndex, number, found);
  if (!found) return;
  std::string codes = "DPLS";
  int codeIndex = 0;
  bool codesFound = false;
  FindSection(codes, codeIndex, number, codesFound);
  for (size_t k = 0; k + 1 < fields.size(); k += 2) {
    ++row;
    int column = -1;
    // The row starts on the tone list's number item, which lands in cell 0 and is then
    // replaced by the field number.
    int item = toneIndex;
    LoadScreenTable(3, row, column, item, tones);
    ScreenTable.Set(row, 0, fields.substr(k, 2));
    if (!codesFound) continue;
    item = codeIndex + 1;
    --column;
    LoadScreenTable(3, row, column, item, codes);
  }
}
