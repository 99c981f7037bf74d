// Calculation hooks of forms: a form may carry formula texts for its fields. The program's
// forms compute nothing, so both hooks accept their arguments and do nothing.
#pragma once

#include <string>
#include <vector>

#include "ui/form_types.h"

// Recomputes the fields that depend on field `index` after it was accepted.
void CalcFields(FormStateType& state, int index, FormValuesType& values,
                std::vector<FieldDef>& definitions);
// Prepares one formula text read from a form file.
void CompileFormula(const std::string& text, std::vector<FieldDef>& definitions);
