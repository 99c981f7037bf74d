// The write-range table: for each family, letter of the program menu (C channels, P
// parameters, B both, T tuning, A all), user level, system type and adaptor, the stores a
// write sends, in order. The full screen, the batch commands, the fleet, the initialization
// and the benchmark plan and count their writes from it.
#pragma once

#include <string>
#include <vector>

enum class WriteStepKind {
  Store,         // store Count bytes of the working image from Address
  FixedCommand,  // send the fixed command Text (counted as a store)
  AskedStore,    // a store sent only when the user answers yes to the question before it
  StampedStore,  // the date and programmer identification are stamped, then stored
};

struct WriteStep {
  WriteStepKind Kind = WriteStepKind::Store;
  int Address = 0;
  int Count = 0;
  std::string Text;  // FixedCommand only
  bool operator==(const WriteStep&) const = default;
};

struct WriteCase {
  int Family = 0;
  char Letter = 'C';
  int UserLevel = 0;
  int SystemType = 0;
  bool PortableAdaptor = false;
};

// The pre-store of a first-family write-all: 81 into bytes 0x22..0x27 before the image's own
// bytes follow.
constexpr const char* WriteAllPreStore = "S22818181818181";
// The stamps of a first-family write: the programmed date at 247..248, the programmer
// identification at 245..246, stored together from 245.
constexpr int DateStampAddress = 247;
constexpr int ProgrammerIdAddress = 245;
constexpr int StampStoreAddress = 245;
constexpr int StampStoreCount = 4;
// The tuning range a first-family write-all asks for through the portable adaptor, and the
// tuning write.
constexpr int TuningAddress = 40;
constexpr int TuningCount = 11;

// The letters the program menu offers a family at a user level, Q (quit) included.
std::string WriteLettersOffered(int family, int userLevel);
// The stores of one case, in order; empty for a letter the family's writes do not know (or a
// tuning write below user level 1).
std::vector<WriteStep> WriteStepsFor(const WriteCase& c);
// The stores a write of the case sends: each step counts one, the asked store only when
// `askedAnswered` (the user said yes).
int PlannedStoreCount(const WriteCase& c, bool askedAnswered = false);
