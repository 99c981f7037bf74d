/*
 * Picks the stores of a write from one fixed table. WriteStepsFor walks the rows in order and
 * keeps those whose family, letter and condition all fit the case. PlannedStoreCount counts that
 * same result, so a change to a row reaches both the writes and their counts.
 */
#include "model/write_ranges.h"

#include "model/model_table.h"

namespace {

// When a step of a row is sent.
enum class When {
  Always,
  SystemTwo,       // system type 2
  SystemOneOrTwo,  // system type 1 or 2
  // Together with LevelOneUp this splits the levels from 0 up, so a third-family channel write
  // gets exactly one of its two opening ranges: bytes 0 to 71 at level 0, or 0 to 74 above it.
  LevelZero,       // user level 0
  LevelOneUp,      // user level 1 and above
  LevelThree,      // user level 3
  LevelTwoDown,    // user level 0 to 2
  Portable,        // through the portable adaptor
};

// Row order is sending order, so a new row must stand where its store belongs in the sequence.
struct Row {
  int Family;
  const char* Letters;  // the letters this step belongs to
  When Condition;
  WriteStepKind Kind;
  int Address;
  int Count;
};

using K = WriteStepKind;

// In the order the radio receives them. A first-family B write is the channels, then the
// parameters, then one date and identification stamp.
constexpr Row Rows[] = {
    {FirstFamily, "A", When::Always, K::FixedCommand, 0, 0},
    {FirstFamily, "A", When::Always, K::Store, 1, 39},
    {FirstFamily, "A", When::Portable, K::AskedStore, TuningAddress, TuningCount},
    {FirstFamily, "A", When::Always, K::Store, 51, 188},
    {FirstFamily, "A", When::Always, K::Store, 245, 10},
    {FirstFamily, "A", When::SystemOneOrTwo, K::Store, 255, 1},
    {FirstFamily, "A", When::LevelTwoDown, K::StampedStore, StampStoreAddress, StampStoreCount},
    {FirstFamily, "CB", When::Always, K::Store, 63, 176},
    {FirstFamily, "PB", When::Always, K::Store, 2, 32},
    {FirstFamily, "PB", When::SystemTwo, K::Store, 37, 3},
    {FirstFamily, "PB", When::Always, K::Store, 51, 12},
    {FirstFamily, "PB", When::LevelThree, K::Store, 239, 6},
    {FirstFamily, "PB", When::Always, K::Store, 249, 5},
    {FirstFamily, "PB", When::SystemTwo, K::Store, 255, 1},
    {FirstFamily, "CPB", When::Always, K::StampedStore, StampStoreAddress, StampStoreCount},
    {FirstFamily, "T", When::LevelOneUp, K::Store, TuningAddress, TuningCount},
    {SecondFamily, "CA", When::Always, K::Store, 0, 17},
    {ThirdFamily, "C", When::LevelZero, K::Store, 0, 72},
    {ThirdFamily, "C", When::LevelOneUp, K::Store, 0, 75},
    {ThirdFamily, "C", When::Always, K::Store, 75, 52},
    {ThirdFamily, "A", When::Always, K::Store, 0, 128},
};

bool Holds(When w, const WriteCase& c) {
  switch (w) {
    case When::Always:
      return true;
    case When::SystemTwo:
      return c.SystemType == 2;
    case When::SystemOneOrTwo:
      return c.SystemType == 1 || c.SystemType == 2;
    case When::LevelZero:
      return c.UserLevel == 0;
    case When::LevelOneUp:
      return c.UserLevel >= 1;
    case When::LevelThree:
      return c.UserLevel == 3;
    case When::LevelTwoDown:
      return c.UserLevel <= 2;
    case When::Portable:
      return c.PortableAdaptor;
  }
  // Reached only by a value outside the enumeration, whose row is then left out.
  return false;
}

bool HasLetter(const char* letters, char letter) {
  for (const char* p = letters; *p; ++p)
    if (*p == letter) return true;
  return false;
}

}  // namespace

// A family other than the first gets the second pair of texts, where A needs level 2 instead of 1.
std::string WriteLettersOffered(int family, int userLevel) {
  if (family == FirstFamily) return userLevel >= 1 ? "CPBQTA" : "CPBQ";
  return userLevel >= 2 ? "CAQ" : "CQ";
}

std::vector<WriteStep> WriteStepsFor(const WriteCase& c) {
  std::vector<WriteStep> steps;
  for (const Row& r : Rows) {
    // A first-family P write at level 0 on system type 0 keeps four rows: 2 to 33, 51 to 62, 249
    // to 253 and the stamp. Level 3 on system type 2 adds 37 to 39, 239 to 244 and 255, making
    // seven.
    if (r.Family != c.Family || !HasLetter(r.Letters, c.Letter) || !Holds(r.Condition, c)) continue;
    WriteStep s;
    s.Kind = r.Kind;
    s.Address = r.Address;
    s.Count = r.Count;
    // Address and Count are 0 in such a row, so the text alone says what is sent.
    if (r.Kind == K::FixedCommand) s.Text = WriteAllPreStore;
    steps.push_back(s);
  }
  return steps;
}

// A first-family A write at level 0 on system type 1 through the portable adaptor has seven steps,
// and counts six unless the question is answered yes.
int PlannedStoreCount(const WriteCase& c, bool askedAnswered) {
  int n = 0;
  for (const WriteStep& s : WriteStepsFor(c))
    if (s.Kind != K::AskedStore || askedAnswered) ++n;
  return n;
}
