// Program-wide state of the radio side: one record, owned by the core, read everywhere.
// ResetModelState (model/model_state) sets it back as at start.
#pragma once

#include <array>
#include <string>
#include <vector>

// Kept for the callers of ResetModelState that know it from here.
#include "model/model_state.h"
#include "platform/serial_defaults.h"

// The configuration file the core reads and writes; the file layer names it in its messages.
constexpr const char* ConfigurationFileName = "VXPCONFG.DAT";

// Values that belong to the site, read from the site settings file (bexprog.ini) and never
// written by the program or shown to the user.
struct SiteSettings {
  std::string LevelOneCode;        // access code of the command tail for user level 1
  std::string LevelThreeCode;      // access code for user level 3
  unsigned ChallengeConstant = 0;  // 16-bit response constant of the challenge
  std::string TuneUnlockCode;      // second-family tuning unlock code
  std::string TuneMarker;          // its marker character
  std::array<std::string, 3> ComDevice{"", DefaultCom1Device, DefaultCom2Device};  // [1], [2]
  std::array<std::string, 3> PrinterDestination{"", "", ""};  // [1], [2]; "" = default queue
  // A write of the channels, the parameters, both or the tuning sends its whole store list,
  // even where the radio already holds the bytes (full_write = yes).
  bool FullWrite = false;
  bool ChallengeSet = false;  // false: no constant given, so no challenge response is right
  bool Loaded = false;        // the settings file was looked for (LoadSiteSettings)
  std::string ReadProblem;    // the file found and why it could not be read; "" otherwise
  // The keys of the working folder's file that only the system's file may set (the access
  // codes, the challenge constant, the tuning unlock), passed over; empty when none.
  std::vector<std::string> BenchKeysPassedOver;
};

struct ProgramState {
  std::string CommPort = "1";  // "1" or "2"
  int ModelNumber = 1;         // 0..29, 0 none
  std::string ModelName;       // at most 13 characters
  int Family = 0;              // 0..3
  bool PortableAdaptor = false;
  int SystemType = 0;  // 0..2
  std::string FirmwareCode = "00";
  std::string RadioSubCode;
  int UserLevel = 0;        // 0..3, for this run
  int StoredUserLevel = 0;  // line 4 of the configuration
  std::string ProgrammerId = "0000";
  std::string VersionText;
  int VersionNumber = 0;
  std::string DataDirectory = "./";
  int PrinterPort = 1;
  bool ShowHelpAtStart = true;
  int ImageOrigin = 0;  // 0 none, 1 read from a radio, 2 loaded from a file
  // The model the working image was read or loaded for (a read's recognised model, a file's
  // model line), 0 when not known; a full-screen write refuses an image of another model.
  int ImageModel = 0;
  bool ImageModified = false;
  std::string Pick;
  bool MenuHintShown = false;
  std::string CommandTail;  // leading blanks removed, a-z upper-cased

  // Family-1 settings derived from the working image (RefreshImageSettings).
  int ChannelCount = 0;     // image byte 62, at most 16
  int ChannelStepCode = 0;  // bits 1..0 of image byte 56

  // Configuration lines kept as read and written back unchanged.
  std::string PrinterControl1 = "\x1b@";
  std::string PrinterControl2 = "\x1b@";
  std::string ReservedText = "0000";
  int ReservedNumber = 0;
  std::array<std::string, 12> TerminalMacros{};

  SiteSettings Site;
};

extern ProgramState Program;

// The one writer of Program.ImageModified: true when the working image holds changes of the
// user, false once it is as read, loaded, saved or programmed.
void MarkImageModified(bool modified = true);
