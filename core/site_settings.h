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
//   full_write                 yes: the full screen's writes send every store of their list,
//                              also where the radio already holds the bytes (default no)
// Unknown keys and malformed lines are passed over. Without the file no access code works and
// the challenge cannot be answered.
//
// The system's file (the configuration folder's, else the share folder's) holds them all. A
// bexprog.ini in the working folder sets only the bench: com1, com2, lpt1, lpt2 and full_write.
// Anyone may write a file there, so the keys that raise what a user may do (the access codes, the
// challenge constant, the tuning unlock) are never taken from it.
#pragma once

#include <string>
#include <vector>

#include "model/program_state.h"

// Reads the settings into `site` from the file's text (keys not given keep their values).
void ParseSiteSettings(const std::string& text, SiteSettings& site);
// The same for the working folder's file: only the per-bench keys; the others given are named
// in `passedOver`, in their order.
void ParseBenchSettings(const std::string& text, SiteSettings& site,
                        std::vector<std::string>& passedOver);
inline constexpr char SiteSettingsFileName[] = "bexprog.ini";

// Reads the system's bexprog.ini (the configuration folder's, else the share folder's) into
// Program.Site, then the per-bench keys of the working folder's, and marks it loaded; false
// when neither can be read. When one found cannot be read, Program.Site.ReadProblem names it
// and says why; the keys the working folder's file may not set are in BenchKeysPassedOver.
// Command-line overrides of the device paths go after this call.
bool LoadSiteSettings();
