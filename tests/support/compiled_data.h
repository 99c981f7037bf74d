// The screen library and named forms compiled from their sources in data/ into the working
// directory, where the program looks for supplied files first: scenarios then run on the
// screens as they are in the tree, not on an earlier build's copies.
#pragma once

#include <string>
#include <vector>

// Writes VXPROG.QSL from every data/screens/*.screen and <name>.Frm for each form name
// (data/forms/<name>.form). Fails the test on a read, source or write error; call it inside
// ASSERT_NO_FATAL_FAILURE.
void CompileScreenSources(const std::vector<std::string>& formNames);
