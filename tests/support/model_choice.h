// The model a test works on, chosen the way the program chooses one: through SelectModel, the
// verb the model choice, the batch commands and the radio link call. Its number, family, name,
// adaptor and system type follow from the model table, so a test never sets them by hand and
// follows the table wherever it changes.
//
//   UseModel(17);               // as a technician picking the model in the opening form
//   Program.UserLevel = 3;      // then whatever the test itself is about
#pragma once

#include "model/models.h"

inline void UseModel(int model) {
  SelectModel(model);
}
