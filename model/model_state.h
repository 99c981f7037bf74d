// The model layer's state as a whole. It stands apart from the program-wide record and the
// image store so that neither of those includes the other.
#pragma once

// The model layer's state as at start: Program, the image store and the choice list.
void ResetModelState();
