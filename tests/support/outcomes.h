// How a test tells how an operation of the full screen ended: by the words the user reads at
// its end, the way a technician at the bench tells it, never by a flag inside the program.
// The texts are the beginnings the screen shows on success; a partial success goes on (", but
// the radio ...", ". It was not read back.") and still begins with them.
#pragma once

#include <string>

#include "files_reports/radio_files.h"
#include "platform/screen.h"

inline const std::string ReadOkText = "OK.  Successfully read data from radio.";
inline const std::string ProgrammedOkText = "Radio programmed OK";
inline const std::string InitializedOkText = "Initialization OK";
inline const std::string FileLoadedOkText = "File Loaded OK..";
// The pot calibration says only when it did not go well; these begin its words then.
inline const std::string PotCalibrationFailedText = "Pot calibration FAILED";
inline const std::string PotCalibrationStoppedText = "Pot calibration stopped by Escape";

// The initialization's closing row (row 20) says it went well. Only that row counts: the
// instructions shown during the run name the words too.
inline bool InitializationShownOk() {
  return ScreenRowText(20).compare(2, InitializedOkText.size(), InitializedOkText) == 0;
}

// Loads image file `name` (without its .EEP) as the load dialog does before it says "File
// Loaded OK..": true when the user was told of no refusal, that is the message rows, cleared
// first so that words of an earlier load do not count, stayed empty. A refused file is always
// named there with the reason and a request for a key.
bool LoadShownOk(const std::string& name, LoadChoice choice, int& fileModel);
