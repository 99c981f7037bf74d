// The store plan: what the radio holds and the working image give the stores a write sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/image.h"
#include "model/link_timing.h"
#include "model/store_plan.h"
#include "model/write_ranges.h"
#include "radio_link/program_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"
#include "support/image_pairs.h"

namespace {

std::string TwoHex(int v) {
  const char* digits = "0123456789ABCDEF";
  return std::string{digits[(v >> 4) & 15], digits[v & 15]};
}

// "address+count" of every store the plan sends, in order.
std::string Listed(const StorePlan& plan) {
  std::string out;
  for (const PlannedStep& s : plan.Steps)
    for (const StoreRun& r : s.Runs)
      out += (out.empty() ? "" : " ") + std::to_string(r.Address) + "+" + std::to_string(r.Count);
  return out;
}

// The time the line takes for the plan's stores.
int64_t PlanMicros(const StorePlan& plan) {
  int64_t t = 0;
  for (const PlannedStep& s : plan.Steps)
    for (const StoreRun& r : s.Runs) t += LinkTiming::StoreMicros(r.Count);
  return t;
}

constexpr WriteCase FamilyOneB{1, 'B', 0, 1, false};
constexpr WriteCase FamilyOneC{1, 'C', 0, 1, false};

struct PlanCase {
  const char* What;
  WriteCase Case;
  std::vector<int> Differing;  // addresses where the radio holds another byte
  std::vector<int> Unknown;    // addresses the check read did not carry
  const char* Stores;
  const char* Said;
};

TEST(StorePlan, StoresTheRunsTheRadioDoesNotHold) {
  const PlanCase cases[] = {
      {"the radio holds it all: only the stamps",
       FamilyOneB,
       {},
       {},
       "245+4",
       "stored 4 of 229 bytes; the rest the radio already held"},
      {"one byte",
       FamilyOneC,
       {100},
       {},
       "100+1 245+4",
       "stored 5 of 180 bytes; the rest the radio already held"},
      {"a gap of four is cheaper sent than skipped", FamilyOneC, {100, 105}, {}, "100+6 245+4", ""},
      {"a gap of five is not", FamilyOneC, {100, 106}, {}, "100+1 106+1 245+4", ""},
      {"runs at both ends of a range", FamilyOneC, {63, 64, 238}, {}, "63+2 238+1 245+4", ""},
      {"two ranges that touch stay two stores", FamilyOneB, {62, 63}, {}, "63+1 62+1 245+4", ""},
      {"a gap across a range end is not sent", FamilyOneB, {33, 51}, {}, "33+1 51+1 245+4", ""},
      {"a stamp byte alone still stores both stamps", FamilyOneB, {246}, {}, "245+4", ""},
      {"a byte the read did not carry is stored", FamilyOneC, {}, {70}, "70+1 245+4", ""},
      {"the tuning range", {1, 'T', 1, 0, false}, {41, 50}, {}, "41+1 50+1", ""},
      {"third family: the ranges' ends",
       {3, 'C', 1, 0, true},
       {74, 75},
       {},
       "74+1 75+1",
       "stored 2 of 127 bytes; the rest the radio already held"},
      {"second family", {2, 'C', 0, 0, true}, {0, 16}, {}, "0+1 16+1", ""},
  };
  for (const PlanCase& c : cases) {
    std::string working[256], radio[256];
    for (int a = 0; a < 256; ++a) working[a] = radio[a] = TwoHex(a * 13 + 7);
    for (int a : c.Differing) radio[a] = TwoHex(a * 13 + 8);
    for (int a : c.Unknown) radio[a] = "";
    const StorePlan plan = DifferentialStorePlan(WriteStepsFor(c.Case), radio, working);
    EXPECT_EQ(Listed(plan), c.Stores) << c.What;
    if (*c.Said != '\0') {
      EXPECT_EQ(StoredBytesText(plan), c.Said) << c.What;
    }
  }
}

TEST(StorePlan, ARadioThatDiffersEverywhereGetsTheFullList) {
  const WriteCase cases[] = {FamilyOneB, {1, 'P', 3, 2, true}, {3, 'C', 0, 0, true}};
  for (const WriteCase& c : cases) {
    std::string working[256], radio[256];
    for (int a = 0; a < 256; ++a) {
      working[a] = TwoHex(a);
      radio[a] = TwoHex(a ^ 0x5A);
    }
    const std::vector<WriteStep> steps = WriteStepsFor(c);
    const StorePlan plan = DifferentialStorePlan(steps, radio, working);
    EXPECT_EQ(Listed(plan), Listed(FullStorePlan(steps))) << c.Letter;
    EXPECT_EQ(plan.BytesStored(), plan.BytesCovered());
    EXPECT_EQ(StoredBytesText(plan),
              "stored all " + std::to_string(plan.BytesCovered()) + " bytes");
  }
}

// Over random pairs for every family and letter: the plan's stores leave the radio holding the
// working image over every range of the list and nothing else changed, and they never take
// longer on the line than the full list.
TEST(StorePlan, LeavesWhatTheFullListLeavesAndNeverCostsMore) {
  const WriteCase cases[] = {
      FamilyOneB,           FamilyOneC,           {1, 'P', 3, 2, true}, {1, 'T', 1, 0, false},
      {2, 'C', 0, 0, true}, {3, 'C', 0, 0, true}, {3, 'C', 1, 0, true}};
  for (const WriteCase& c : cases) {
    const std::vector<WriteStep> steps = WriteStepsFor(c);
    for (uint32_t seed = 0; seed < 200; ++seed) {
      const ImagePair pair = RandomImagePair(seed);
      std::string radio[256], working[256];
      HexBytes(pair.Radio, radio);
      HexBytes(pair.Working, working);
      const StorePlan plan = DifferentialStorePlan(steps, radio, working);
      std::string afterPlan[256], afterFull[256];
      for (int a = 0; a < 256; ++a) afterPlan[a] = afterFull[a] = radio[a];
      for (const PlannedStep& s : plan.Steps)
        for (const StoreRun& r : s.Runs) {
          ASSERT_GE(r.Address, s.Step.Address);
          ASSERT_LE(r.Address + r.Count, s.Step.Address + s.Step.Count);
          for (int k = 0; k < r.Count; ++k) afterPlan[r.Address + k] = working[r.Address + k];
        }
      for (const WriteStep& s : steps)
        for (int k = 0; k < s.Count; ++k) afterFull[s.Address + k] = working[s.Address + k];
      for (int a = 0; a < 256; ++a)
        ASSERT_EQ(afterPlan[a], afterFull[a]) << c.Letter << " seed " << seed << " address " << a;
      EXPECT_LE(PlanMicros(plan), PlanMicros(FullStorePlan(steps))) << c.Letter << " seed " << seed;
    }
  }
}

// The second family's calibration bits are the radio's own: merged into the working image
// before the comparison, a radio that holds the image otherwise gets no store for them.
TEST(StorePlan, SecondFamilyCalibrationBitsAreMergedFirst) {
  ResetProgramState();
  for (int a = 0; a < 256; ++a)
    ImageStore[a][WorkingImage] = ImageStore[a][ReceivedImage] = TwoHex(a * 5 + 0x40);
  ImageStore[0][ReceivedImage] = "7A";   // working 40: bits 5..0 differ
  ImageStore[3][ReceivedImage] = "55";   // working 4F
  ImageStore[11][ReceivedImage] = "99";  // taken whole
  ImageStore[5][ReceivedImage] = "00";   // a byte the image changes
  RadioLink.DumpedBytes = 17;
  MergeRadioBits();
  std::string radio[256], working[256];
  for (int a = 0; a < 256; ++a) {
    radio[a] = ImageStore[a][ReceivedImage];
    working[a] = ImageStore[a][WorkingImage];
  }
  EXPECT_EQ(working[0], "7A");
  EXPECT_EQ(working[3], "55");
  const StorePlan plan = DifferentialStorePlan(WriteStepsFor({2, 'C', 0, 0, true}), radio, working);
  EXPECT_EQ(Listed(plan), "5+1");
}

}  // namespace
