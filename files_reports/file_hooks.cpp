/*
 * Defines the shared hook table and its failing default.
 */
#include "files_reports/file_hooks.h"

namespace {

bool NoWrite() {
  return false;
}

}  // namespace

// Constant initialization makes this callable before main.
FileLayerHooks FileHooks{NoWrite};

void ResetFileHooks() {
  FileHooks = FileLayerHooks{NoWrite};
}
