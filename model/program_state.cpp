/*
 * Holds the one shared state record and its modified-flag setter.
 */
#include "model/program_state.h"

ProgramState Program;

void MarkImageModified(bool modified) {
  Program.ImageModified = modified;
}
