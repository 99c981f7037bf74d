// The tone and digital-code pick lists of the single-screen editors (second and third family).
#pragma once

#include <string>

// Appends one ScreenTable row per two-digit field number in `fields` ("0610": fields 6 and 10),
// after row `row` (the last row the table load reached; it comes back on the last row added).
// Each row holds the field number in cell 0, then every QCCodes tone, then every DPLS code, so
// that the form editor offers it as that field's pick list.
void LoadCodeLists(const std::string& fields, int& row);
