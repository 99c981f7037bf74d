/*
 * Resetting assigns a fresh Program, so the site settings and their Loaded flag go too.
 */
#include "model/program_state.h"

#include "model/choices.h"
#include "model/image.h"

ProgramState Program;

void MarkImageModified(bool modified) {
  Program.ImageModified = modified;
}

void ResetModelState() {
  Program = ProgramState{};
  ResetImageStore();
  ForgetChoiceList();
}
