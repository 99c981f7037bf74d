// CP437 <-> Unicode, for the terminal and for the UTF-8 data sources.
#pragma once

#include <cstdint>
#include <string>

char32_t Cp437ToUnicode(uint8_t ch);
// Returns -1 when the code point has no CP437 character.
int UnicodeToCp437(char32_t cp);
std::string Cp437ToUtf8(const std::string& cp437);
// Returns false when the text holds a character without a CP437 form.
bool Utf8ToCp437(const std::string& utf8, std::string& cp437);
// UTF-8 text made safe to write to a terminal: control characters (C0 but tab and line feed,
// DEL, C1) and malformed bytes become '?', so no outside text can send an escape sequence.
std::string TerminalSafeText(const std::string& utf8);
