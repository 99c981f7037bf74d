/*
 * Assigning a fresh ProgramState also resets members added to it later.
 */
#include "model/model_state.h"

#include "model/choices.h"
#include "model/image.h"
#include "model/program_state.h"

void ResetModelState() {
  Program = ProgramState{};
  ResetImageStore();
  ForgetChoiceList();
}
