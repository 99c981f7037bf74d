// The site settings file bexprog.ini: values that belong to the site and are never built into
// the program, written or shown — the access codes of the command tail, the challenge
// constant, the second family's tuning unlock code and marker, the COM device paths and the
// LPT printer destinations.
//
// Format: plain text, one "key = value" a line; blanks around key and value are dropped; a
// line whose first non-blank character is "#" is a comment, as is an empty line ("#" inside a
// value is part of it). Keys (case ignored):
//   level1_code, level3_code   access codes, compared with the end of the command tail
//   challenge_constant         16-bit response constant, hex digits (an optional 0x before)
//   tune_unlock_code           second-family tuning unlock code
//   tune_marker                its one-character marker
//   com1, com2                 serial device paths
//   lpt1, lpt2                 printer destinations ("" the default queue)
// Unknown keys and malformed lines are passed over. Without the file no access code works and
// the challenge cannot be answered.
#pragma once

#include <string>

#include "model/program_state.h"

// Reads the settings into `site` from the file's text (keys not given keep their values).
void ParseSiteSettings(const std::string& text, SiteSettings& site);
inline constexpr char SiteSettingsFileName[] = "bexprog.ini";

// Reads bexprog.ini into Program.Site and marks it loaded; false when there is no readable file.
// The file is the working directory's, else the system configuration folder's, else the share
// folder's (SiteSettingsPath). When the one found cannot be read, Program.Site.ReadProblem
// names it and says why. Command-line overrides of the device paths go after this call.
bool LoadSiteSettings();
