// The write-range table spelled out: the stores of each kind of write, in the order the radio
// receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/write_ranges.h"

namespace {

// "address+count" for a store, the command for the fixed one, "?" before an asked store.
std::string Listed(const WriteCase& c) {
  std::string out;
  // Steps are joined in the order WriteStepsFor gives them, so a reordered table fails the
  // comparison even when the same bytes are covered.
  for (const WriteStep& s : WriteStepsFor(c)) {
    if (!out.empty()) out += " ";
    // A fixed command is listed by its text alone and skips the address and count formatting
    // below.
    if (s.Kind == WriteStepKind::FixedCommand) {
      out += s.Text;
      continue;
    }
    if (s.Kind == WriteStepKind::AskedStore) out += "?";
    out += std::to_string(s.Address) + "+" + std::to_string(s.Count);
    if (s.Kind == WriteStepKind::StampedStore) out += "(stamped)";
  }
  return out;
}

// Stores is in the notation of Listed, one space between steps; an empty string pins a case that
// has no steps at all.
struct Pinned {
  WriteCase Case;
  const char* Stores;
};

TEST(WriteRangeTable, ListsTheStoresOfEachWrite) {
  // Order matters where ranges overlap: in the family 1 'A' rows 245+10 covers bytes 245 to 254,
  // so a stamped 245+4 has to follow it or its four bytes would be overwritten. In family 3, 'C'
  // at level 0 leaves out bytes 72 to 74, which level 1 includes.
  const Pinned cases[] = {
      {{1, 'C', 0, 0, false}, "63+176 245+4(stamped)"},
      {{1, 'P', 0, 0, false}, "2+32 51+12 249+5 245+4(stamped)"},
      {{1, 'P', 3, 2, true}, "2+32 37+3 51+12 239+6 249+5 255+1 245+4(stamped)"},
      {{1, 'P', 2, 1, false}, "2+32 51+12 249+5 245+4(stamped)"},
      {{1, 'B', 0, 2, false}, "63+176 2+32 37+3 51+12 249+5 255+1 245+4(stamped)"},
      {{1, 'T', 0, 2, true}, ""},
      {{1, 'T', 1, 0, false}, "40+11"},
      {{1, 'A', 1, 0, false}, "S22818181818181 1+39 51+188 245+10 245+4(stamped)"},
      {{1, 'A', 3, 1, false}, "S22818181818181 1+39 51+188 245+10 255+1"},
      {{1, 'A', 2, 2, true}, "S22818181818181 1+39 ?40+11 51+188 245+10 255+1 245+4(stamped)"},
      {{2, 'C', 0, 0, true}, "0+17"},
      {{2, 'A', 2, 0, true}, "0+17"},
      {{3, 'C', 0, 0, true}, "0+72 75+52"},
      {{3, 'C', 1, 0, true}, "0+75 75+52"},
      {{3, 'A', 2, 0, true}, "0+128"},
      {{2, 'P', 3, 0, true}, ""},
      {{0, 'A', 3, 0, true}, ""},
  };
  for (const Pinned& p : cases) {
    const WriteCase& c = p.Case;
    EXPECT_EQ(Listed(c), p.Stores)
        << "family " << c.Family << " " << c.Letter << " level " << c.UserLevel << " system "
        << c.SystemType << (c.PortableAdaptor ? " portable" : " mobile");
  }
}

TEST(WriteRangeTable, CountsTheAskedStoreOnlyWhenAnswered) {
  const WriteCase all{1, 'A', 1, 2, true};
  // The fixed command counts as well: the level 2 row above, otherwise the same case, lists seven
  // steps including the command and the asked store.
  EXPECT_EQ(PlannedStoreCount(all, false), 6);
  EXPECT_EQ(PlannedStoreCount(all, true), 7);
  const WriteCase mobile{1, 'A', 1, 2, false};
  // A mobile case has no asked store, so the answer changes nothing.
  EXPECT_EQ(PlannedStoreCount(mobile, true), 6);
}

TEST(WriteRangeTable, LettersOfferedByFamilyAndLevel) {
  // T and A appear from level 1 on, which agrees with the empty 'T' row at level 0 above.
  EXPECT_EQ(WriteLettersOffered(1, 0), "CPBQ");
  EXPECT_EQ(WriteLettersOffered(1, 1), "CPBQTA");
  EXPECT_EQ(WriteLettersOffered(2, 1), "CQ");
  EXPECT_EQ(WriteLettersOffered(3, 2), "CAQ");
}

// Every store stays inside the image and none is empty.
TEST(WriteRangeTable, EveryStoreLiesInsideTheImage) {
  for (int family = 1; family <= 3; ++family)
    for (char letter : std::string("CPBTA"))
      for (int level = 0; level <= 3; ++level)
        for (int system = 0; system <= 2; ++system)
          for (bool portable : {false, true})
            for (const WriteStep& s : WriteStepsFor({family, letter, level, system, portable})) {
              // A fixed command carries no range to check.
              if (s.Kind == WriteStepKind::FixedCommand) continue;
              EXPECT_GE(s.Address, 0);
              EXPECT_GT(s.Count, 0);
              // The end is exclusive, so 255+1 reaches exactly 256 and passes.
              EXPECT_LE(s.Address + s.Count, 256);
            }
}

}  // namespace
