// The PC buffer utility: the three image buffers shown as 16 x 16 hex tables, switched, copied
// onto one another, compared and edited byte by byte.
#pragma once

#include <string>
#include <vector>

// Runs the utility screen until the user leaves it (Q, R or an empty answer); it starts on the
// working image each time.
void BufferUtility();
// Writes the table of buffer b (0, 1 or 2) from the cursor row on: a heading line, sixteen rows
// of sixteen bytes and an empty line.
void ShowBuffer(int buffer);
// Writes the list of the bytes in which buffers a and b differ, five to a line.
void ListDifferences(int a, int b);
// Reads one hex text on row 21; valid when it is not empty and holds hex digits only (it comes
// back upper-cased). A text that is not hex is said so and waits for a key.
void HexEntry(const std::string& prompt, std::string& answer, bool& valid);

// The lines ShowBuffer writes, the empty line last.
std::vector<std::string> BufferTableLines(int buffer);
// The lines ListDifferences writes: the heading, the entries, and the line ended after them.
std::vector<std::string> DifferenceLines(int a, int b);
// True for a text of one or more of the digits 0-9 and A-F (upper case only).
bool IsHexText(const std::string& text);
// The value of a typed address, when it names a byte of the image (00 to FF); leading zeros are
// allowed. False for anything else.
bool ImageAddress(const std::string& text, int& address);
// The number of a buffer typed as a line: "0", "1" or "2" (blanks around it allowed).
bool BufferNumber(const std::string& text, int& buffer);
