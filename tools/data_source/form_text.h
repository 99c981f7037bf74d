// The texts of a form source: help and formula lines and the quoted words of a field line, in
// UTF-8 with escapes, against the CP437 bytes of the form file.
#pragma once

#include <string>

namespace bexdata {

// The column heads of a field line, in order.
constexpr const char* FieldColumns =
    "no row first last len type dec prot min max pair sub currency";

// Text with the escapes \r (carriage return), \\, \" and \xHH (a code page byte as it is),
// from UTF-8 source into CP437.
bool DecodeText(const std::string& text, std::string& cp437, std::string& problem);

// CP437 text back into source form; blanks at either end and control bytes are escaped.
std::string EncodeText(const std::string& cp437, bool quoteBlanks);

}  // namespace bexdata
