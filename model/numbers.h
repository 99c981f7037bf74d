// Reading numbers out of texts the way the console reads a typed number.
#pragma once

#include <string>

// The numeric value of a text: leading blanks skipped, an optional sign, digits with an optional
// decimal point and exponent. Text that does not start with a number gives 0.
double NumericValue(const std::string& text);
// Rounds to the nearest integer, halves to even (2.5 gives 2, 3.5 gives 4).
long long RoundHalfEven(double value);
// NumericValue rounded half to even, limited to the int range.
int RoundedValue(const std::string& text);
// Upper-cases a-z in place.
void UpperCase(std::string& text);
std::string UpperCased(std::string text);
// Upper-cases every character the way the C library's toupper does in the current locale, which
// may change letters beyond a-z.
std::string LocaleUpperCased(std::string text);
// Lower-cases A-Z.
std::string LowerCased(std::string text);
// Drops trailing blanks.
std::string TrimRight(const std::string& text);
// Drops leading blanks.
std::string TrimLeft(const std::string& text);
// Drops leading and trailing blanks.
std::string Trim(const std::string& text);
// The same with any of `characters` in place of the blank.
std::string TrimRightOf(const std::string& text, const char* characters);
std::string TrimLeftOf(const std::string& text, const char* characters);
std::string TrimOf(const std::string& text, const char* characters);
// A number as the console prints it: a leading blank for 0 and above, "-" for negatives.
std::string NumberText(long long value);
// Plain decimal text of a number, as printed without a mask: no leading blank, no trailing
// zeros after the point, the exponent form for what 15 digits cannot show.
std::string PlainNumberText(double x);
