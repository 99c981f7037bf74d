/*
 * Judges a load by the screen alone: rows 23 to Video.Rows are blanked, the load runs, and any
 * non-blank character there gives false.
 */
#include "support/outcomes.h"

#include "platform/screen.h"
#include "support/headless.h"

bool LoadShownOk(const std::string& name, LoadChoice choice, int& fileModel) {
  for (int row = 23; row <= Video.Rows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column) PutCell(row, column, Cell{' ', 0x07});
  LoadImageFile(name, choice, fileModel);
  for (int row = 23; row <= Video.Rows; ++row)
    if (ScreenRowText(row).find_first_not_of(' ') != std::string::npos) return false;
  return true;
}
