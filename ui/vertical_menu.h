// The vertical pick menu: a framed list of entries at the cursor, with keyboard and mouse
// selection, run modally or one step per call.
#pragma once

#include <array>
#include <string>
#include <vector>

// Actions of VertMenu.
namespace MenuAction {
constexpr int Modal = 0;   // draw, run until Enter or Escape, restore the screen
constexpr int Open = 1;    // draw, then one step; action becomes Step
constexpr int Redraw = 2;  // redraw the entries, then one step; action becomes Step
constexpr int Step = 3;    // one step of an open menu
constexpr int Ended = 4;   // set by the menu when Enter or Escape ended step-wise use
constexpr int Remove = 5;  // restore the screen under the menu
}  // namespace MenuAction

// entries[1..N] (entry 0 unused; N is the last non-empty entry; "-" is a separator, drawn as a
// line). selection is in/out (1..N). width is the entry text width. bottomLimit is the last row
// the frame may use (0: the screen's last row minus 1). key receives the key of this step (a
// double click gives Enter, the right button Escape). colours: word 2 frame, 3 entries,
// 5 highlight. Before Modal or Open the cursor marks the frame's top-left corner.
void VertMenu(std::vector<std::string>& entries, int& selection, int width, int bottomLimit,
              int& key, int& action, const std::array<int, 9>& colours);
// Forgets the open menu without touching the screen (tests; a new screen).
void ResetVertMenu();
