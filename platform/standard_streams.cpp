/*
 * Switches both output streams to binary on Windows; elsewhere the call does nothing.
 */
#include "platform/standard_streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>

void KeepStandardStreamsBinary() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}
#else
void KeepStandardStreamsBinary() {}
#endif
