// The program-run helper now lives in tests/support; this name stays for tests that include it
// from here.
#pragma once

#include "support/program_run.h"
