// The readable sources of the screen library and the form files, and their binary forms:
// parsing, compiling, reading back and printing as source again. The library behind qslc,
// frmc, qsldump and the toolchain tests. Every failure is reported as "file:line: message".
#pragma once

#include "tools/data_source/form_source.h"
#include "tools/data_source/screen_source.h"
#include "tools/data_source/source_text.h"
