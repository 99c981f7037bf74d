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
// Drops trailing blanks.
std::string TrimRight(const std::string& text);
// Drops leading blanks.
std::string TrimLeft(const std::string& text);
// A number as the console prints it: a leading blank for 0 and above, "-" for negatives.
std::string NumberText(long long value);
