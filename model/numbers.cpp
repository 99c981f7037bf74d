/*
 * Converts between texts and numbers, and trims strings or changes their case. RoundedValue chains
 * NumericValue, RoundHalfEven and a clamp to int, so text that is no number gives 0 and a huge one
 * gives a limit, without an error being raised.
 */
#include "model/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

// Reading stops at the first character that does not fit, so "12abc" gives 12; ".5" and "5." are
// both accepted.
double NumericValue(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  bool anyDigit = false;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    anyDigit = true;
    ++i;
  }
  if (i < n && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      value += (text[i] - '0') * scale;
      scale /= 10;
      anyDigit = true;
      ++i;
    }
  }
  // A lone sign or point, or an exponent with no digits before it, ends here as 0.
  if (!anyDigit) return 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    bool expNegative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    int exponent = 0;
    bool anyExp = false;
    while (j < n && text[j] >= '0' && text[j] <= '9') {
      // Growth stops once the exponent reaches 400, so it never exceeds 3999 and the int cannot
      // overflow.
      if (exponent < 400) exponent = exponent * 10 + (text[j] - '0');
      anyExp = true;
      ++j;
    }
    // An exponent letter without digits is ignored: "12E" gives 12.
    if (anyExp) value *= std::pow(10.0, expNegative ? -exponent : exponent);
  }
  if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
  return negative ? -value : value;
}

long long RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  // Converting a double beyond the range of long long is undefined, so values are limited just
  // inside it first.
  if (value > 9.0e18) return static_cast<long long>(9.0e18);
  if (value < -9.0e18) return static_cast<long long>(-9.0e18);
  return static_cast<long long>(std::nearbyint(value));  // default rounding mode: half to even
}

int RoundedValue(const std::string& text) {
  long long v = RoundHalfEven(NumericValue(text));
  // Clamped before narrowing: "3000000000" gives 2147483647.
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

void UpperCase(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string UpperCased(std::string text) {
  UpperCase(text);
  return text;
}

std::string LocaleUpperCased(std::string text) {
  // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
  // the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string LowerCased(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string TrimRight(const std::string& text) {
  // Only the space counts as a blank; tabs and line ends stay.
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string TrimLeft(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

std::string Trim(const std::string& text) {
  return TrimOf(text, " ");
}

std::string TrimRightOf(const std::string& text, const char* characters) {
  const size_t last = text.find_last_not_of(characters);
  return last == std::string::npos ? "" : text.substr(0, last + 1);
}

std::string TrimLeftOf(const std::string& text, const char* characters) {
  const size_t first = text.find_first_not_of(characters);
  return first == std::string::npos ? "" : text.substr(first);
}

std::string TrimOf(const std::string& text, const char* characters) {
  const size_t first = text.find_first_not_of(characters);
  if (first == std::string::npos) return "";
  // Some character is known to remain, so the second search succeeds: "  abc " has first 2 and
  // last 4, giving length 3.
  return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::string NumberText(long long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string PlainNumberText(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", x);
  std::string text = buffer;
  // Zeros are stripped only behind a decimal point, so 100 keeps its own, and a text such as
  // "1E+20" keeps its exponent whole.
  if (text.find('E') == std::string::npos && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}
