#include "core/site_settings.h"

#include "model/numbers.h"
#include "platform/files.h"

namespace {
// A line or a part of it without the blanks and tabs around it, and a line end's carriage return.
std::string Trimmed(const std::string& text) {
  return TrimRightOf(TrimLeftOf(text, " \t"), " \t\r");
}

// A 16-bit constant in hex digits, with or without "0x"; false for anything else.
bool ParseConstant(std::string text, unsigned& value) {
  // A bare "0x" is too short to be stripped and fails below at the "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  if (text.empty() || text.size() > 4) return false;
  unsigned v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  // Written only once every digit has passed, so a bad constant leaves the caller's value alone.
  value = v;
  return true;
}
}  // namespace

namespace {
// The keys that raise what a user may do: only the system's settings set them.
bool IsSiteOnlyKey(const std::string& key) {
  return key == "level1_code" || key == "level3_code" || key == "challenge_constant" ||
         key == "tune_unlock_code" || key == "tune_marker";
}

// Reads the settings; given `passedOver`, only the per-bench keys, the others named there.
void ParseSettings(const std::string& text, SiteSettings& site,
                   std::vector<std::string>* passedOver) {
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = LowerCased(Trimmed(line.substr(0, eq)));
    const std::string value = Trimmed(line.substr(eq + 1));
    if (passedOver != nullptr && IsSiteOnlyKey(key)) {
      passedOver->push_back(key);
      continue;
    }
    if (key == "level1_code") {
      site.LevelOneCode = UpperCased(value);
    } else if (key == "level3_code") {
      site.LevelThreeCode = UpperCased(value);
    } else if (key == "challenge_constant") {
      unsigned v = 0;
      if (ParseConstant(value, v)) {
        site.ChallengeConstant = v;
        site.ChallengeSet = true;
      }
    } else if (key == "tune_unlock_code") {
      site.TuneUnlockCode = value;
    } else if (key == "tune_marker") {
      site.TuneMarker = value.substr(0, 1);
    } else if (key == "com1" || key == "com2") {
      site.ComDevice[key[3] - '0'] = value;
    } else if (key == "full_write") {
      const std::string v = LowerCased(value);
      site.FullWrite = v == "yes" || v == "y" || v == "true" || v == "1";
    } else if (key == "lpt1" || key == "lpt2") {
      site.PrinterDestination[key[3] - '0'] = value;
    }
  }
}
}  // namespace

void ParseSiteSettings(const std::string& text, SiteSettings& site) {
  ParseSettings(text, site, nullptr);
}

void ParseBenchSettings(const std::string& text, SiteSettings& site,
                        std::vector<std::string>& passedOver) {
  ParseSettings(text, site, &passedOver);
}

bool LoadSiteSettings() {
  Program.Site.Loaded = true;
  Program.Site.ReadProblem.clear();
  Program.Site.BenchKeysPassedOver.clear();
  bool found = false;
  auto read = [&](const std::string& path, std::string& bytes) {
    std::string error;
    if (ReadWholeFile(path, bytes, error)) return true;
    if (Program.Site.ReadProblem.empty()) Program.Site.ReadProblem = path + ": " + error;
    return false;
  };
  const std::string system = SystemSiteSettingsPath(SiteSettingsFileName);
  std::string bytes;
  if (!system.empty() && read(system, bytes)) {
    ParseSiteSettings(bytes, Program.Site);
    found = true;
  }
  // The working folder's file sets the bench: its ports and printers, over the system's.
  if (PathIsThere(SiteSettingsFileName) && read(SiteSettingsFileName, bytes)) {
    ParseBenchSettings(bytes, Program.Site, Program.Site.BenchKeysPassedOver);
    found = true;
  }
  return found;
}
