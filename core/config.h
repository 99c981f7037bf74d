// The configuration file VXPCONFG.DAT (25 lines ended by CR LF, lines 1-5 scrambled) and the
// user levels: stored level, command-tail access codes and the level prompt.
#pragma once

#include <string>

#include "model/program_state.h"

// The 22-character key of the scrambled lines and the addend of ScrambleLine: constants of the
// file format. Every key byte plus the addend has its top bit set, so a text of up to 22
// characters of 7-bit code never scrambles to a CR or LF byte.
extern const std::string ConfigurationKey;
constexpr unsigned char ScrambleAddend = 0x6B;

// Scrambles (and, applied again, unscrambles) a text with a key; a key of 0 or more than 44
// characters leaves the text as it is.
std::string ScrambleLine(const std::string& text, const std::string& key);

// The 25 lines of the file from the current settings, each ended by CR LF.
std::string ConfigurationText();
// Reads the settings from the file's bytes, as far as they go; lines that are missing keep the
// values held. Values outside their ranges (model, stored level, printer port) take the values
// of a new file.
void ParseConfiguration(const std::string& bytes);

// Why the file's bytes are not a whole configuration: "" when they are, else the reason ("it is
// empty", "it ends at line 3, before its version lines", "its version line is not a number").
// The version lines bound the models recognised, so a file without them cannot be taken as it
// is.
std::string ConfigurationDamage(const std::string& bytes);

enum class ConfigurationRead {
  CreateWhenMissing,  // the full-screen program: a missing file is made with the defaults
  LeaveFilesAlone,    // batch work: the defaults are taken, no file is made or changed
};
// Creates the file with the defaults when it is missing (400 Hz tone; version from
// KVQVERS.DAT), reads it, checks the port and applies the command-tail access codes. A damaged
// file (ConfigurationDamage) is read as far as it goes over the defaults of a new file, with
// the version of KVQVERS.DAT, and is named on the message rows with the reason; it is not
// written here. Loads the site settings first when they were not loaded. False when a new file
// could not be written.
bool ReadConfiguration(ConfigurationRead mode = ConfigurationRead::CreateWhenMissing);
// Who is told, in one line, that the configuration file is damaged: the batch commands say it
// on standard error; nullptr shows it on message rows 22 and 23 and waits for the spacebar.
extern void (*SayConfigurationDamage)(const std::string& text);
// Writes all 25 lines; the old file stays whole when the write fails (false).
bool WriteConfiguration();
bool WriteConfiguration(std::string& error);
// WriteConfiguration for the places where a setting changed: a file that cannot be written
// (disk full, read-only folder) is told to the user on the message rows; the old file stays.
bool SaveConfiguration();
// Raises UserLevel for this run from the last characters of Program.CommandTail: the level-1 or
// level-3 access code of the site settings. Without settings no code works.
void ApplyAccessCodes();
// The level prompt on row 23 (digits 0..3; any other key counts as 0, digits 4..9 ask again);
// stores the level and writes the configuration.
void ChangeUserLevel();
