// The program's standard output and error carry its bytes as it writes them.
#pragma once

// Turns off the line-end translation of standard output and error where the C library has one
// (Windows, where every "\r\n" would go out as "\r\r\n"), so that the commands' output, the
// reports and the CSV text are the same bytes on every system. Called once at the start, before
// anything is written.
void KeepStandardStreamsBinary();
