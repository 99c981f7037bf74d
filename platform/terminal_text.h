// The texts every real terminal shows besides the screen's cells, on either system: the
// too-small warning, the last screen's lines left behind at the end, and the cursor shape the
// insert and overwrite modes show as.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

// The warning shown while the terminal (columns x rows) is smaller than the screen needs: its
// lines, each at most `columns` wide and no more than `rows` of them. A question the program
// waits on comes first, with an empty line after it, so that it is seen before anything else.
std::vector<std::string> TooSmallText(int columns, int rows, int needColumns, int needRows,
                                      const std::string& question = "");
// The screen buffer's text as UTF-8 lines, trailing blanks and trailing blank rows dropped.
std::string FinalScreenText(const TextScreen& screen);
// The cursor style (DECSCUSR number) for a PC cursor shape of scan lines start..end: 6 (a bar)
// for the insert-mode shape, 2 (a block) for every other.
int CursorShapeStyle(int start, int end);
