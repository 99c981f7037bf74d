// Sets the whole screen side back as at start, for a new session (tests).
#pragma once

// The screen side's state as at start: Ui, the screen table and library, the form and its
// editor, the text editor, the help box and the pick menu.
void ResetUiState();
