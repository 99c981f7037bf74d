// The question asked before unsaved changes in the radio data would go, by the main menu's
// actions and by the program's end alike.
#pragma once

// The question over unsaved changes; with its ": " it fits the message row between the frames
// (columns 3 to 79).
inline constexpr char DiscardQuestion[] = "Unsaved changes in the radio data. Discard them (Y/N)?";
// Over unsaved changes asks DiscardQuestion on row 23 (default N, the screen put back as it
// was when they are kept); true when they may go (nothing to lose, or Y).
bool DiscardAllowed();
