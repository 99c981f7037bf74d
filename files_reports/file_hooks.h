// What the file layer asks of the core above it: writing the configuration after the
// miscellaneous menu changed a setting kept there. The file layer calls only these pointers; the
// core fills them with its own procedures at start-up (InstallLayerHooks).
#pragma once

struct FileLayerHooks {
  // Writes the configuration; false when it could not be written (the old file stays).
  bool (*WriteConfiguration)();
};

// The hooks in use. Until the core fills them each one does nothing and reports failure, so a
// menu entry never calls through an empty pointer.
extern FileLayerHooks FileHooks;

// Every hook set to its do-nothing start value.
void ResetFileHooks();
