// The model's default radio data file, loaded at start-up and when the radio link asks for it.
#pragma once

#include "files_reports/radio_files.h"

// Loads the current model's default radio data file into the working image; when that fails
// the user is told and the program ends.
void LoadDefaultFile(LoadChoice choice);
