/*
 * Turns the settings held in Program into the lines of the configuration file and back.
 * ReadConfiguration loads the site settings if needed, sets defaults when the file is missing or
 * damaged, parses what there is and applies the access codes last. ConfigurationText and
 * ParseConfiguration are tied together by line number, and ScrambleLine serves both because a
 * second call undoes the first. SaveConfiguration writes the file and tells the user when that
 * fails. UserLevel is the level in force for the run, StoredUserLevel the one that goes into the
 * file.
 */
#include "core/config.h"

#include <cstdio>
#include <vector>
#include "core/command_line.h"

#include "core/core_state.h"
#include "core/site_settings.h"
#include "model/model_table.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/terminal_macros.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/ui_state.h"

const std::string ConfigurationKey = "quiet channel keystone";

namespace {
constexpr const char* DefaultPrinterControl = "\x1b@";

// A message row holds 78 characters, from column 3 to column 80.
constexpr size_t MessageWidth = 78;

// A plain number line: the number text followed by one blank.
std::string PlainNumber(long long v) {
  return NumberText(v) + " ";
}

// Each character as its code's number text followed by "|".
std::string CodeList(const std::string& text) {
  std::string out;
  // The code has to be taken as unsigned: where char is signed, character 200 would be written as
  // -56, and DecodeCodeList, which skips the minus, would read 56.
  for (unsigned char c : text) out += NumberText(c) + "|";
  return out;
}

// Digits and blanks collect until a "|", whose collected value becomes one character.
std::string DecodeCodeList(const std::string& line) {
  std::string out, collected;
  for (char c : line) {
    if (c == '|') {
      // The mask keeps one byte, so 321 gives 65, an "A". Digits after the last "|" are dropped:
      // "27|64|" gives ESC and @, while "27|64" gives ESC alone.
      out += static_cast<char>(RoundHalfEven(NumericValue(collected)) & 0xFF);
      collected.clear();
    } else if ((c >= '0' && c <= '9') || c == ' ') {
      collected += c;
    }
  }
  return out;
}

// On this platform the data directory uses "/"; a "\" read from the file is taken as "/".
// File names are appended to the folder, so it always ends in "/"; an empty line is "./".
std::string DirectoryFromFile(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  if (text.empty()) return "./";
  if (text.back() != '/') text += '/';
  return text;
}

// The version text and number of the supplied version file; empty and 0 (false) without one.
bool TakeSuppliedVersion() {
  Program.VersionText.clear();
  Program.VersionNumber = 0;
  std::string version;
  const std::string versionPath = SuppliedFilePath("KVQVERS.DAT");
  if (FileExists(versionPath) && ReadWholeFile(versionPath, version)) {
    std::vector<std::string> lines = SplitLines(version);
    const std::string first = lines.empty() ? "" : lines[0];
    // The number is up to four characters from the tenth on. substr throws when its start lies
    // beyond the end, hence the length test; the text below starts at 0, where a short line simply
    // gives less.
    Program.VersionNumber =
        static_cast<int>(RoundHalfEven(NumericValue(first.size() > 9 ? first.substr(9, 4) : "")));
    Program.VersionText = first.substr(0, 6);
    return true;
  }
  return false;
}

void SetNewFileDefaults() {
  Program.CommPort = "1";
  Program.ProgrammerId = "0000";
  Program.ReservedText = "0000";
  Program.ReservedNumber = 0;
  TakeSuppliedVersion();
  Program.ModelNumber = 1;
  Program.UserLevel = 0;
  Program.StoredUserLevel = 0;
  Program.ShowHelpAtStart = true;
  Program.PrinterControl1 = DefaultPrinterControl;
  Program.PrinterControl2 = DefaultPrinterControl;
  SetDefaultTerminalMacros();
  Program.PrinterPort = 1;
  Program.DataDirectory = "./";
}
}  // namespace

std::string ScrambleLine(const std::string& text, const std::string& key) {
  const size_t length = key.size();
  if (length == 0 || length > 44) return text;
  std::string work = key;
  std::string out = text;
  size_t j = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The key character grows by ScrambleAddend before each use and keeps the sum, so a second
    // pass over the key differs from the first: with a key of 22 characters, the 23rd character of
    // the text meets the first of the key after two additions. The copy of the key is fresh for
    // each call, which lets a second call with the same key restore the text.
    work[j] = static_cast<char>(static_cast<unsigned char>(work[j]) + ScrambleAddend);
    out[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^
                               static_cast<unsigned char>(work[j]));
    if (++j == length) j = 0;
  }
  return out;
}

// A line's place is its meaning: line n here is line n in ParseConfiguration, 13 fixed lines and
// then the macros from 14 on. A line added in between would shift all that follow for files
// already written.
std::string ConfigurationText() {
  std::vector<std::string> lines;
  lines.push_back(ScrambleLine(Program.CommPort, ConfigurationKey));
  lines.push_back(ScrambleLine(NumberText(Program.ModelNumber), ConfigurationKey));
  lines.push_back(ScrambleLine(Program.ProgrammerId, ConfigurationKey));
  // This is the stored level, not UserLevel, so a level set by an access code for this run does
  // not reach the file.
  lines.push_back(ScrambleLine(NumberText(Program.StoredUserLevel), ConfigurationKey));
  lines.push_back(ScrambleLine(Program.VersionText, ConfigurationKey));
  lines.push_back(PlainNumber(Program.VersionNumber));
  lines.push_back(PlainNumber(Program.ShowHelpAtStart ? -1 : 0));
  lines.push_back(CodeList(Program.PrinterControl1));
  lines.push_back(CodeList(Program.PrinterControl2));
  lines.push_back(Program.ReservedText);
  lines.push_back(PlainNumber(Program.ReservedNumber));
  lines.push_back(PlainNumber(Program.PrinterPort));
  lines.push_back(Program.DataDirectory);
  for (const std::string& macro : Program.TerminalMacros) lines.push_back(macro);
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Lines that the file lacks leave their settings as they are, so a caller that wants defaults sets
// them first. A number that is there but out of range is replaced by a fixed value, as level 7
// becomes 0.
void ParseConfiguration(const std::string& bytes) {
  const std::vector<std::string> lines = SplitLines(bytes);
  const size_t count = lines.size();
  auto has = [&](size_t line) { return line <= count; };
  auto text = [&](size_t line) -> const std::string& { return lines[line - 1]; };
  auto plain = [&](size_t line) { return RoundHalfEven(NumericValue(text(line))); };
  auto scrambled = [&](size_t line) { return ScrambleLine(text(line), ConfigurationKey); };

  if (has(1)) Program.CommPort = scrambled(1);
  if (has(2)) {
    long long model = RoundHalfEven(NumericValue(scrambled(2)));
    // The range is tested before the cast to int, since a cut value could look valid: 4294967298
    // would become 2.
    if (model < 0 || model > LastModelNumber() || !IsKnownModel(static_cast<int>(model)))
      model = 1;  // 0 (and a damaged value) gives 1
    Program.ModelNumber = static_cast<int>(model);
  }
  if (has(3)) Program.ProgrammerId = scrambled(3);
  if (has(4)) {
    long long level = RoundHalfEven(NumericValue(scrambled(4)));
    Program.StoredUserLevel = (level >= 0 && level <= 3) ? static_cast<int>(level) : 0;
  }
  Program.UserLevel = Program.StoredUserLevel;
  if (has(5)) Program.VersionText = scrambled(5);
  if (has(6)) {
    long long v = plain(6);
    Program.VersionNumber = (v >= -32768 && v <= 32767) ? static_cast<int>(v) : 0;
  }
  if (has(7)) Program.ShowHelpAtStart = plain(7) != 0;
  if (has(8)) Program.PrinterControl1 = DecodeCodeList(text(8));
  if (has(9)) Program.PrinterControl2 = DecodeCodeList(text(9));
  if (has(10)) Program.ReservedText = text(10);
  if (has(11)) {
    long long v = plain(11);
    Program.ReservedNumber = (v >= -32768 && v <= 32767) ? static_cast<int>(v) : 0;
  }
  if (has(12)) {
    long long port = plain(12);
    Program.PrinterPort = (port == 1 || port == 2) ? static_cast<int>(port) : 1;
  }
  if (has(13)) Program.DataDirectory = DirectoryFromFile(text(13));
  for (size_t m = 0; m < Program.TerminalMacros.size(); ++m)
    if (has(14 + m)) Program.TerminalMacros[m] = text(14 + m);
}

// When set, it gets the damage message as one line, and TellConfigurationDamage returns without
// drawing or waiting for a key.
void (*SayConfigurationDamage)(const std::string& text) = nullptr;

namespace {
// Names a damaged configuration file on rows 22 and 23 and waits for the spacebar; the rows get
// back what they held. Each damaged content is told once.
void TellConfigurationDamage(const std::string& bytes, const std::string& reason, bool versioned,
                             bool create) {
  if (Core.ToldConfigurationDamage == bytes) return;
  Core.ToldConfigurationDamage = bytes;
  Sound(400, 10);
  const std::string what = std::string(ConfigurationFileName) + " is damaged: " + reason + ".";
  const std::string then =
      std::string(versioned ? "Version taken from KVQVERS.DAT" : "No KVQVERS.DAT for the version") +
      (create ? "; the file is saved whole at the next change." : "; the file is left as it is.");
  if (SayConfigurationDamage != nullptr) {
    // The two rows the screen would show, as one line.
    const std::string first = Trim(what.substr(0, MessageWidth));
    SayConfigurationDamage(first + (first.size() >= MessageWidth ? "" : " ") +
                           Trim(then.substr(0, MessageWidth)));
    return;
  }
  const std::vector<Cell> row22 = KeepRow(22), row23 = KeepRow(23);
  ShowMessage(22, what.substr(0, MessageWidth));
  ShowMessage(23, then.substr(0, MessageWidth));
  std::string answer;
  Prompt(24, "Press spacebar to continue", 0, answer);
  PutRowBack(22, row22);
  PutRowBack(23, row23);
}

bool IsPlainNumber(const std::string& line) {
  const std::string text = Trim(line);
  // One leading minus is allowed but needs a digit behind it: "-5" passes and "-" alone fails.
  // Trim has taken off the blank that PlainNumber adds.
  const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}
}  // namespace

// An empty result means no damage was found. Only the first six lines are required, since
// ParseConfiguration copes with missing later ones. Each reason is worded to follow "is damaged: "
// and has no final period.
std::string ConfigurationDamage(const std::string& bytes) {
  if (bytes.empty()) return "it is empty";
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < 6)
    return "it ends at line " + std::to_string(lines.size()) + ", before its version lines";
  if (!IsPlainNumber(lines[5])) return "its version line is not a number";
  return "";
}

bool ReadConfiguration(ConfigurationRead mode) {
  // The site settings hold the codes that ApplyAccessCodes compares with at the end, so they must
  // be there first.
  if (!Program.Site.Loaded) LoadSiteSettings();
  const bool create = mode == ConfigurationRead::CreateWhenMissing;
  bool ok = true;
  std::string bytes;
  if (!FileExists(ConfigurationFileName)) {
    SetNewFileDefaults();
    if (create) {
      Sound(400, 5);
      ok = WriteConfiguration();
      // An unreadable file leaves every setting as it is.
      if (ReadWholeFile(ConfigurationFileName, bytes)) ParseConfiguration(bytes);
    }
  } else if (ReadWholeFile(ConfigurationFileName, bytes)) {
    const std::string damage = ConfigurationDamage(bytes);
    if (damage.empty()) {
      ParseConfiguration(bytes);
    } else {
      // What the file still holds counts, over the defaults of a new file; the version it
      // lacks is the supplied one, as for a new file.
      SetNewFileDefaults();
      ParseConfiguration(bytes);
      // This runs after the parsing, or the version lines of the damaged file would overwrite the
      // supplied version.
      const bool versioned = TakeSuppliedVersion();
      TellConfigurationDamage(bytes, damage, versioned, create);
    }
  }
  // Going back to the stored level before the codes are applied makes each read start afresh, not
  // from a level that an earlier code had set.
  Program.UserLevel = Program.StoredUserLevel;
  if (Program.CommPort.empty() || std::string("12").find(Program.CommPort) == std::string::npos)
    Program.CommPort = "1";
  ApplyAccessCodes();
  return ok;
}

bool WriteConfiguration(std::string& error) {
  return WriteFileAtomically(ConfigurationFileName, ConfigurationText(), error);
}

bool WriteConfiguration() {
  std::string error;
  return WriteConfiguration(error);
}

// On failure the settings in Program stay as changed and only the file lags behind; the call waits
// for a key before it returns false.
bool SaveConfiguration() {
  std::string error;
  if (WriteConfiguration(error)) return true;
  Sound(400, 10);
  // The reason on row 23 and the question on row 24, each within its row; row 23 gets back
  // what it held once the key is pressed.
  const std::vector<Cell> above = KeepRow(23);
  const std::string reason =
      "Settings not saved in " + std::string(ConfigurationFileName) + ": " + error + ".";
  ShowMessage(23, reason.substr(0, MessageWidth));
  std::string answer;
  Prompt(24, "Press spacebar to continue", 0, answer);
  PutRowBack(23, above);
  return false;
}

// The code for level 3 is tested last and so wins if both match. StoredUserLevel is left alone.
void ApplyAccessCodes() {
  if (TailEndsWithCode(Program.CommandTail, Program.Site.LevelOneCode)) Program.UserLevel = 1;
  if (TailEndsWithCode(Program.CommandTail, Program.Site.LevelThreeCode)) Program.UserLevel = 3;
}

void ChangeUserLevel() {
  int level = -1;
  while (level < 0 || level > 3) {
    std::string answer;
    Prompt(23, "User Level is " + NumberText(Program.UserLevel) + " New Level: ", 1, answer);
    // A click returns with no key: ask again.
    if (answer.empty()) continue;
    Program.Pick = answer;
    const char key = answer[0];
    // A digit gives its value, and 4 to 9 keep the loop asking. Another single key, or an answer
    // of more than one character, counts as 0, which ends the loop and is stored.
    level = (answer.size() == 1 && key >= '0' && key <= '9') ? key - '0' : 0;
  }
  Program.StoredUserLevel = level;
  Program.UserLevel = level;
  SaveConfiguration();
}
