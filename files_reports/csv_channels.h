// The first family's channels as CSV in the common column layout of open radio-programming
// tools (Location,Name,Frequency,Duplex,Offset,Tone,...). Frequencies are MHz with six
// decimals, duplex and offset come from the receive and transmit frequencies, a receive-only
// channel is duplex "off". The record bytes the layout has no column for (the signalling code,
// the flags, list members) travel in Comment as "bex:" and ten hex digits, so an export read
// back in gives the same records.
#pragma once

#include <string>

// The column names, in order.
extern const char* const CsvChannelColumns;

// The channels in use of the working image, one row each after the header.
std::string ExportChannelsCsv();
// Stores the rows into the channel records of the working image. Columns are found by header
// name (older, shorter headers work; Location and Frequency are needed). A row that cannot be
// represented is refused with its line number in error and the working image is left as it was.
bool ImportChannelsCsv(const std::string& csv, std::string& error);
