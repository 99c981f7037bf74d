// UTF-8 text above platform/, UTF-16 at the Windows API: the conversions both ways, and the
// message of a Windows error code. Only platform/windows/ files include it.
#pragma once

#include <string>

namespace Windows {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring Wide(const std::string& text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Narrow(const std::wstring& text);
std::string Narrow(const wchar_t* text, size_t length);
// The system's text for an error code of GetLastError(), without its final full stop and line
// end ("Access is denied").
std::string ErrorMessage(unsigned long code);

}  // namespace Windows
