// Forms: the form source (a table of fields with their help and formula texts), the form file
// built from it, and the way back from the file to source.
#pragma once

#include <string>
#include <vector>

#include "tools/data_source/screen_source.h"
#include "ui/form_types.h"

namespace bexdata {

// Longest text line a form section may hold: the program reads lines into 194 characters.
constexpr size_t FormTextLimit = 194;

struct FormRecord {
  FieldDef Def;
  bool Header = false;  // a header record starting a chained page
  std::string Help;     // CP437
  std::string Formula;  // CP437
  // The field's name in the program's code ("name NAME"): the build makes it a constant
  // holding the field's number. Only in the source; the form file does not keep it.
  std::string Name;
  int Line = 0;
};

struct Form {
  std::string Name;
  std::vector<FormRecord> Records;  // records 1..N of the file (index 0 is record 1)
  std::string File;
  int Line = 0;
};

// Parses one form source file. The screen areas, when given, bound the fields.
bool ParseForm(const std::string& file, const std::string& text, Form& form, std::string& error,
               const std::vector<Screen>* screens = nullptr);

// The form file: N + 1 records, the "H" help section, and an "F" formula section when any
// field has a formula; every text line ends in CR LF.
std::string BuildForm(const Form& form);

// Reads a form file back; `name` is the form's name (the file's name without ".Frm").
bool ReadForm(const std::string& file, const std::string& name, const std::string& bytes,
              Form& form, std::string& error);

std::string FormToSource(const Form& form);

}  // namespace bexdata
