// What the radio link asks of the layers above it: reloading the default radio data file,
// writing the configuration, refreshing the settings taken from the image, showing a text file,
// and the user-level prompt and challenge. The radio link calls only these pointers; the core
// fills them with its own procedures at start-up (InstallLayerHooks).
#pragma once

#include <string>

struct RadioLinkHooks {
  // The model's default file into the working image, every byte.
  void (*LoadWholeDefaultFile)();
  // The default file reloaded after the model was changed to the one a read detected.
  void (*ReloadDefaultFile)();
  // Writes the configuration; false when it could not be written.
  bool (*WriteConfiguration)();
  // The settings derived from the working image after it changed.
  void (*RefreshImageSettings)();
  // Shows a supplied text file from the cursor on; lineCount as the text viewer takes it.
  void (*ShowTextFile)(const std::string& name, int& lineCount);
  // The level prompt.
  void (*ChangeUserLevel)();
  // The challenge; true when the response was right.
  bool (*RunChallenge)();
};

// The hooks in use. Until the core fills them each one does nothing (and the challenge is
// never answered right), so a radio operation never calls through an empty pointer.
extern RadioLinkHooks LinkHooks;

// Every hook set to its do-nothing start value.
void ResetRadioLinkHooks();
