// Storing an edit unit by unit: a unit the edit did not alter keeps the image's bits even where
// the form would store them otherwise; a unit it altered takes all its bits from the edited
// form; the unit of the field edited takes them whenever they differ from the image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/screen_store.h"
#include "model/image.h"

namespace {

struct MergeCase {
  const char* Name;
  const char* Before;  // bytes 0-2 as hex
  const char* AsWas;   // the form as it was, stored
  const char* Edited;  // the form as edited, stored
  int EditedUnit;
  const char* After;
};

class MergeChangedUnitsTable : public ::testing::TestWithParam<MergeCase> {};

ImageSnapshot Snapshot(const std::string& hex) {
  ImageSnapshot image;
  for (size_t k = 0; k + 1 < hex.size(); k += 2) image.push_back(hex.substr(k, 2));
  return image;
}

TEST_P(MergeChangedUnitsTable, TakesOnlyTheUnitsTheEditAltered) {
  const MergeCase& c = GetParam();
  ResetImageStore();
  // Unit 0: byte 0; unit 1: byte 1 high half and byte 2; unit 2: byte 1 low half.
  const std::vector<StoreUnit> units = {
      {{1}, {{0, 0xFF}}}, {{2}, {{1, 0xF0}, {2, 0xFF}}}, {{3}, {{1, 0x0F}}}};
  MergeChangedUnits(Snapshot(c.Before), Snapshot(c.AsWas), Snapshot(c.Edited), units, c.EditedUnit);
  EXPECT_EQ(ImageByte(0) + ImageByte(1) + ImageByte(2), c.After);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeChangedUnitsTable,
    ::testing::Values(
        // The form stores 11 10 10 for an image of 11 11 11 it cannot show exactly.
        MergeCase{"NoEditKeepsEveryBit", "111111", "111010", "111010", -1, "111111"},
        MergeCase{"OtherUnitEditedKeepsTheLossyOne", "111111", "111010", "221010", 0, "221111"},
        MergeCase{"AlteredUnitTakesAllItsBits", "111111", "111010", "113020", 1, "113120"},
        MergeCase{"HalfBytesOfOtherUnitsKept", "1A2B3C", "1A2B3C", "1A5B3C", 1, "1A5B3C"},
        MergeCase{"EditedUnitTakenWhenItMatchesTheLossyStore", "111111", "111010", "111010", 1,
                  "111110"},
        MergeCase{"BitsOfNoUnitKept", "FFFFFF", "000000", "000000", 0, "00FFFF"}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
