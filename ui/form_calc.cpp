#include "ui/form_calc.h"

void CalcFields(FormStateType& /*state*/, int /*index*/, FormValuesType& /*values*/,
                std::vector<FieldDef>& /*definitions*/) {}

void CompileFormula(const std::string& /*text*/, std::vector<FieldDef>& /*definitions*/) {}
