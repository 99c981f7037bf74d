#include "model/program_state.h"

ProgramState Program;
