// The default radio data file of each model: its name, and what tells such a name from any
// other file's (it may not be deleted and lives in the working directory).
#pragma once

#include <string>

// "DEFLT" + the program's model number in two digits.
std::string DefaultFileName();
// True when `name` begins with "DEFLT", case ignored.
bool IsDefaultFileName(const std::string& name);
