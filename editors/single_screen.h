// What the single-screen editors of the second and third family share in their form loops.
#pragma once

// True when the last mouse click fell on row 25 between columns first and last, where the
// screens show their function-key hints.
bool ClickOnRow25(int first, int last);
// Asks the form editor to show the form again before the next key.
void RequestRedisplay();
