// The parameter forms' conversions between fields and image bytes: the fields that clamp, scale
// or exclude each other, the bytes every store writes, the field availability, and PARAMS2's
// rate and level scalings with the refused zero rate.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editors/params_editor.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "ui/form_editor.h"

namespace {

// Steps that field 22 can be matched against. SetUp loads this list anew each time, and TearDown
// replaces it.
const char* const StepList = "SynthStep\r\n22\r\n5.0\r\n12.5\r\n25.0\r\nx\r\nXXX\r\n";

class ParamsFields : public ::testing::Test {
 protected:
  // Also called by hand inside the table-driven tests, to give each case a fresh start. The
  // program state is reset before UseModel, and the system type and adaptor are set after it,
  // because choosing the model would otherwise decide them.
  void SetUp() override {
    Program = ProgramState{};
    ParamsEditor = ParamsEditorState{};
    UseModel(1);  // band 1
    // Set apart from the model's own: the fields that depend on them show.
    Program.SystemType = 1;
    Program.PortableAdaptor = true;
    ResetImageStore();
    // Zeroes all three copies of the image, not just the working one, so the file image holds
    // known bytes too.
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 3; ++b) ImageStore[a][b] = "00";
    // Byte 62 holds field 19, whose accepted range is 1 to 16; the 00 of the fill would lie
    // outside it.
    ImageByte(62) = "08";
    LoadChoiceListFrom(StepList);
    Prepare(26);
  }
  void TearDown() override { LoadChoiceListFrom(""); }

  // Fields are numbered from 1, so the definitions get one extra entry and index 0 stays unused.
  // Assigning fresh definitions also drops protection left by an earlier case.
  static void Prepare(int fields) {
    FormValues.Resize(fields);
    FieldDefs.assign(fields + 1, FieldDef{});
  }
  // Fills the form from the image, then sets the fields given.
  static void Fill(const std::map<int, std::string>& fields) {
    // Loading has to come first: it gives each field the value the image stands for, so only those
    // overwritten afterwards count as changed when the form is stored.
    LoadParamsForm();
    for (const auto& [i, text] : fields) FormValues.Value[i] = text;
  }
};

// ---------------------------------------------------------------------------------------------
// PARAMS1 stores.

struct StoreCase {
  // Becomes part of the generated test's name, so it may hold only letters and digits and must be
  // unique in the suite.
  const char* Name;
  int SystemType;
  // Level 3 is needed to store the dates and field 18; at level 2 or below their bytes stay 00.
  int UserLevel;
  // Typed text by field number. Fields not listed keep what the load gave them.
  std::map<int, std::string> Fields;
  int Address;
  // Two hex digits for each byte. A longer text also covers neighbours: "010000000C" from address
  // 2 checks that field 23 sets bit 0 of byte 2, that field 24 puts 12 into byte 6, and that the
  // three bytes between stay zero.
  const char* Expected;  // the bytes from Address on
};

class ParamsStore : public ParamsFields, public ::testing::WithParamInterface<StoreCase> {};

// Times are scaled by 60 per 1000: 1000 in field 6 is stored as 60, or 3C. Field 5 sits above bit
// 0, which is the inverse of field 7: 500 gives 30, shifted to 3C, and "N" makes it 3D. Clamping
// 9000 to 127 leaves room for that bit, giving FE or FF.
TEST_P(ParamsStore, WritesTheBytes) {
  const StoreCase& c = GetParam();
  // Field 12 counts half steps. On system types 0 and 1 the count picks a single bit: 2.5 is 5
  // half steps, so bit 4, or 10; 0 is raised to 1 and 9 is cut to 8. On system type 2 the count
  // itself is stored, so 2.5 becomes 05.
  Program.SystemType = c.SystemType;
  Program.UserLevel = c.UserLevel;
  // Comes after the system type and level are set, because the load inside Fill depends on the
  // system type.
  Fill(c.Fields);
  // Tones are stored as 500000 divided by the tone, so 1000.0 becomes 500, or 01F4. The 5000 in
  // the same case would give 100, but 0444 is expected in its place. Dates count days with
  // 01-01-1980 as 1, month first, so 01-02-1980 is 0002.
  StoreParamsForm();
  const std::string expected = c.Expected;
  // The expected text sets how many bytes are compared: eight digits read four bytes from the
  // address on.
  EXPECT_EQ(WorkingBytes(c.Address, static_cast<int>(expected.size() / 2)), expected);
}

// Byte 242 = (0x12 + 0xAB + 0x34 + 0x5A) mod 256 = 0x4B.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamsStore,
    ::testing::Values(
        StoreCase{"IdentificationAndCheckByte", 1, 0, {{1, "12AB34"}}, 239, "12AB344B"},
        StoreCase{"IdentificationUpperCased", 1, 0, {{1, "12ab34"}}, 239, "12AB344B"},
        StoreCase{"IdentificationBadCharacterBecomesZero", 1, 0, {{1, "12XZ34"}}, 239, "120034A0"},
        StoreCase{"SerialNumberBadCharacters", 1, 0, {{3, "0123G56789"}}, 249, "0123056789"},
        StoreCase{"Field4Clamped", 1, 0, {{4, "300"}}, 23, "FF"},
        StoreCase{"Field4Rounded", 1, 0, {{4, "7.5"}}, 23, "08"},
        StoreCase{"Field5WithField7N", 1, 0, {{5, "500"}, {7, "N"}}, 24, "3D"},
        StoreCase{"Field5WithField7Y", 1, 0, {{5, "500"}, {7, "Y"}}, 24, "3C"},
        StoreCase{"Field5ClampedThenBit0", 1, 0, {{5, "9000"}, {7, "N"}}, 24, "FF"},
        StoreCase{"Field5ClampedEven", 1, 0, {{5, "9000"}, {7, "Y"}}, 24, "FE"},
        StoreCase{"Field6Scaled", 1, 0, {{6, "1000"}}, 25, "3C"},
        StoreCase{"Field6Clamped", 1, 0, {{6, "5000"}}, 25, "FF"},
        StoreCase{"Field13Scaled", 1, 0, {{13, "250"}}, 31, "0F"},
        StoreCase{"Field13Clamped", 1, 0, {{13, "9999"}}, 31, "FF"},
        StoreCase{"Field12OneBitHalfSteps", 1, 0, {{12, "2.5"}}, 32, "10"},
        StoreCase{"Field12ZeroIsOneStep", 1, 0, {{12, "0"}}, 32, "01"},
        StoreCase{"Field12AboveEightSteps", 1, 0, {{12, "9"}}, 32, "80"},
        StoreCase{"Field12SystemType0OneBit", 0, 0, {{12, "1.5"}}, 32, "04"},
        StoreCase{"Field12SystemType2Count", 2, 0, {{12, "2.5"}}, 32, "05"},
        StoreCase{"Field14HalfUnits", 1, 0, {{14, "1.5"}}, 33, "03"},
        StoreCase{"Field19AboveSixteen", 1, 0, {{19, "20"}}, 62, "0A"},
        StoreCase{"Field19Zero", 1, 0, {{19, "0"}}, 62, "0A"},
        StoreCase{"Field19Sixteen", 1, 0, {{19, "16"}}, 62, "10"},
        StoreCase{"Field8OneDigit", 1, 0, {{8, "5 "}}, 51, "05"},
        StoreCase{"Field8TwoDigits", 1, 0, {{8, "51"}}, 51, "51"},
        StoreCase{"Field8AboveRange", 1, 0, {{8, "60"}}, 51, "FF"},
        StoreCase{"Field8Zero", 1, 0, {{8, "0"}}, 51, "FF"},
        StoreCase{"Field8NotOnSystemType0", 0, 0, {{8, "05"}}, 51, "00"},
        StoreCase{"TonesCloseOnSystemType2", 2, 0, {{9, "1200"}, {10, "1250"}}, 28, "207F"},
        StoreCase{"TonesLowOnSystemType2", 2, 0, {{9, "900"}, {10, "950"}}, 28, "0F70"},
        StoreCase{"TonesApartOnSystemType2", 2, 0, {{9, "1200"}, {10, "1305"}}, 28, "0F70"},
        StoreCase{"TonesNotOnSystemType1", 1, 0, {{9, "1200"}, {10, "1250"}}, 28, "0000"},
        StoreCase{"ToneCodes", 1, 0, {{9, "1000.0"}, {10, "5000"}}, 52, "01F40444"},
        StoreCase{"ExclusiveBothYesKeepsSecond", 1, 0, {{25, "Y"}, {26, "Y"}}, 20, "10"},
        StoreCase{"ExclusiveFirstOnly", 1, 0, {{25, "Y"}, {26, "N"}}, 20, "20"},
        StoreCase{"ExclusiveStarIsNotN", 1, 0, {{25, "*"}, {26, "N"}}, 20, "20"},
        StoreCase{"IndependentOnSystemType2", 2, 0, {{25, "Y"}, {26, "Y"}}, 20, "30"},
        StoreCase{"Byte20OuterFlags", 1, 0, {{11, "Y"}, {15, "Y"}}, 20, "81"},
        StoreCase{"Byte20NotOnSystemType0", 0, 0, {{11, "Y"}, {15, "Y"}, {25, "Y"}}, 20, "00"},
        StoreCase{"Field20Flag3", 1, 0, {{20, "Y"}}, 2, "20"},
        StoreCase{"Field23SetsBit0AndDigit", 1, 0, {{23, "Y"}, {24, "12"}}, 2, "010000000C"},
        StoreCase{"Field23StarClearsBit0", 1, 0, {{23, "*"}, {24, "12"}}, 2, "0000000000"},
        StoreCase{"Field21Mobile", 1, 0, {{21, "M"}}, 56, "100000000000"},
        StoreCase{"Field22CoarseStep", 1, 0, {{22, "12.5"}}, 56, "010358000A01"},
        StoreCase{"Field22UnknownIsCoarse", 1, 0, {{22, "7.5"}}, 56, "010358000A01"},
        StoreCase{"DateNotBelowLevel3", 1, 0, {{2, "01-02-1980"}}, 243, "0000"},
        StoreCase{"DateAtLevel3", 1, 3, {{2, "01-02-1980"}}, 243, "0002"},
        StoreCase{"Field18AtLevel3", 1, 3, {{17, "01-01-1980"}, {18, "12XZ"}}, 245, "12000001"},
        StoreCase{"Field18NotBelowLevel3", 1, 2, {{18, "1234"}}, 245, "0000"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Field 4 is changed so that the store has something to write; with no change, byte 1 would keep
// its FF. Only bit 7 may go, hence 7F.
TEST_F(ParamsFields, StoreClearsByte1Bit7AndKeepsTheRest) {
  ImageByte(1) = "FF";
  Fill({{4, "7"}});
  StoreParamsForm();
  EXPECT_EQ(ImageByte(1), "7F");
}

// A store writes the fields the user changed; the others keep their bytes even where the form
// could not give them back (a zero step count, a byte the step table does not hold).
TEST_F(ParamsFields, StoreWritesOnlyTheChangedFields) {
  struct Case {
    const char* Name;
    int SystemType;
    // Bytes put into the working image before the form is loaded, so they count as the old
    // contents and not as typed changes.
    std::map<int, const char*> Before;
    std::map<int, std::string> Fields;
    // Not used by the case without typed fields, which compares the whole image instead.
    int Address;
    const char* Expected;
  };
  const Case cases[] = {
      {"nothing changed: nothing written", 2, {{1, "FF"}, {32, "00"}, {242, "00"}}, {}, 0, ""},
      {"zero step count kept", 2, {{32, "00"}}, {{4, "9"}}, 32, "00"},
      {"system type 2: step count 0 typed is one step", 2, {{32, "03"}}, {{12, "0"}}, 32, "01"},
      {"fine step", 1, {{56, "01"}}, {{22, "5.0"}}, 56, "00085C001901"},
      {"mobile bit and the step", 1, {{56, "01"}}, {{21, "M"}, {22, "5.0"}}, 56, "10085C001901"},
      {"step table left alone", 1, {{57, "12"}, {58, "34"}}, {{4, "9"}}, 57, "1234"},
      {"check byte left alone", 1, {{242, "77"}}, {{4, "9"}}, 242, "77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fixture runs SetUp once per test, not once per case. Without this call, bytes stored by
    // one case would reach the next.
    SetUp();
    Program.SystemType = c.SystemType;
    for (const auto& [a, hex] : c.Before) ImageByte(a) = hex;
    std::vector<std::string> before;
    // Taken after the case's own bytes are in place and before the load, so a load that altered
    // the image would show up as well.
    for (int a = 0; a < 256; ++a) before.push_back(ImageByte(a));
    Fill(c.Fields);
    StoreParamsForm();
    // With nothing typed, none of the 256 bytes may move, not even those a store normally
    // corrects: bit 7 of byte 1 stays set, and byte 242 stays 00 although it does not match the
    // identification.
    if (c.Fields.empty()) {
      for (int a = 0; a < 256; ++a) EXPECT_EQ(ImageByte(a), before[a]) << a;
    } else {
      EXPECT_EQ(WorkingBytes(c.Address, static_cast<int>(std::string(c.Expected).size() / 2)),
                c.Expected);
    }
  }
}

// An accepted count is taken over as typed. 40 lies above 16 and becomes 10, the fallback, rather
// than 16 or the 12 of the store before it.
TEST_F(ParamsFields, ChannelCountFollowsField19) {
  Program.ChannelCount = 8;
  Fill({{19, "12"}});
  StoreParamsForm();
  EXPECT_EQ(Program.ChannelCount, 12);
  Fill({{19, "40"}});
  StoreParamsForm();
  EXPECT_EQ(Program.ChannelCount, 10);
}

// The copy needs system type 1, field 23 at "Y" and FF in byte 10, together. Each of the other
// three cases breaks one of these conditions and expects bytes 9 and 10 as they were.
TEST_F(ParamsFields, OptionCopiesBytes9And10FromTheFileImage) {
  struct Case {
    const char* Name;
    int SystemType;
    const char* Byte10;
    const char* Field23;
    const char* Expected;
  };
  const Case cases[] = {
      {"copied on system type 1 with byte 10 FF", 1, "FF", "Y", "ABCD"},
      {"kept when byte 10 is set", 1, "12", "Y", "0012"},
      {"kept on system type 2", 2, "FF", "Y", "00FF"},
      {"kept without the option", 1, "FF", "N", "00FF"},
  };
  for (const Case& c : cases) {
    SetUp();
    Program.SystemType = c.SystemType;
    // AB and CD occur nowhere in the working image, so finding them there can only mean a copy
    // from the file image.
    ImageStore[9][FileImage] = "AB";
    ImageStore[10][FileImage] = "CD";
    ImageByte(10) = c.Byte10;
    // Typing field 24 makes the form changed in the "N" case too, so the store runs and the
    // missing copy is due to field 23.
    Fill({{23, c.Field23}, {24, "3"}});
    StoreParamsForm();
    EXPECT_EQ(WorkingBytes(9, 2), c.Expected) << c.Name;
  }
}

TEST_F(ParamsFields, ReadBackAfterStore) {
  struct Case {
    const char* Name;
    int SystemType;
    std::map<int, std::string> Typed;
    std::map<int, std::string> Shown;
  };
  const Case cases[] = {
      {"field 5 and 7", 1, {{5, "500"}, {7, "N"}}, {{5, "500"}, {7, "N"}}},
      {"field 12 half steps", 1, {{12, "2.5"}}, {{12, "2.5"}}},
      {"field 12 zero", 1, {{12, "0"}}, {{12, "0.5"}}},
      {"exclusive pair reads the second", 1, {{25, "Y"}, {26, "Y"}}, {{25, "N"}, {26, "Y"}}},
      {"independent pair", 2, {{25, "Y"}, {26, "Y"}}, {{25, "Y"}, {26, "Y"}}},
      {"step and transmitter type", 1, {{21, "M"}, {22, "25.0"}}, {{21, "M"}, {22, "12.5"}}},
      {"option digit", 1, {{23, "Y"}, {24, "9"}}, {{23, "Y"}, {24, "9"}}},
      {"identification", 1, {{1, "A1B2C3"}}, {{1, "A1B2C3"}}},
  };
  for (const Case& c : cases) {
    SetUp();
    Program.SystemType = c.SystemType;
    Fill(c.Typed);
    StoreParamsForm();
    // Reads the form anew from the stored bytes; without it the comparison would only see the
    // typed text again.
    LoadParamsForm();
    for (const auto& [i, text] : c.Shown) EXPECT_EQ(FormValues.Value[i], text) << c.Name;
  }
}

// ---------------------------------------------------------------------------------------------
// PARAMS1 loads.

TEST_F(ParamsFields, LoadShowsTheBytes) {
  // Each case undoes one scaling. For field 5, 3D loses bit 0 and leaves 30, shown as 500. For
  // field 9, 1388 is 5000, and 500000 / 5000 is shown as " 100.0", padded to six characters. For
  // field 12 on system type 1 the highest set bit counts, so 81 means 8 half steps, or 4.
  struct Case {
    const char* Name;
    int SystemType;
    int Address;
    const char* Bytes;
    int Field;
    const char* Shown;
  };
  const Case cases[] = {
      {"field 4 shows 255 whole in its three columns", 1, 23, "FF", 4, "255"},
      {"field 5 drops bit 0", 1, 24, "3D", 5, "500"},
      {"field 7 inverted bit 0", 1, 24, "3D", 7, "N"},
      {"field 6 in milliseconds", 1, 25, "0F", 6, "250"},
      {"field 12 highest bit", 1, 32, "81", 12, "4"},
      {"field 12 no bit", 0, 32, "00", 12, "0.5"},
      {"field 12 count on system type 2", 2, 32, "05", 12, "2.5"},
      {"field 14 half units", 1, 33, "03", 14, "1.5"},
      {"field 8 two characters", 1, 51, "FF", 8, "FF"},
      {"field 9 tone", 1, 52, "1388", 9, " 100.0"},
      {"field 24 low digit", 1, 6, "3C", 24, "12"},
      {"field 16", 1, 254, "7E", 16, "7E"},
      {"field 18", 1, 245, "1234", 18, "1234"},
      {"field 3", 1, 249, "0123456789", 3, "0123456789"},
      {"field 21 mobile", 1, 56, "10", 21, "M"},
      {"field 22 five", 1, 56, "00", 22, "5.0"},
      {"field 22 twenty-five", 1, 56, "02", 22, "25.0"},
      {"field 19", 1, 62, "10", 19, "16"},
  };
  for (const Case& c : cases) {
    SetUp();
    Program.SystemType = c.SystemType;
    const std::string bytes = c.Bytes;
    // Cuts the text into pairs of digits, one per address: "1234" at 245 puts 12 into byte 245 and
    // 34 into byte 246.
    for (size_t k = 0; k < bytes.size() / 2; ++k)
      ImageByte(c.Address + static_cast<int>(k)) = bytes.substr(2 * k, 2);
    LoadParamsForm();
    EXPECT_EQ(FormValues.Value[c.Field], c.Shown) << c.Name;
  }
}

// The star serves as a marker that a load would overwrite. Byte 51 holds a valid value for field
// 8, so a load that ignored the system type would show 05 there.
TEST_F(ParamsFields, LoadLeavesSystemType0FieldsAlone) {
  Program.SystemType = 0;
  ImageByte(51) = "05";
  for (int i : {8, 9, 10, 11, 15, 23, 24, 25, 26}) FormValues.Value[i] = "*";
  LoadParamsForm();
  for (int i : {8, 9, 10, 11, 15, 23, 24, 25, 26}) EXPECT_EQ(FormValues.Value[i], "*") << i;
}

TEST_F(ParamsFields, LoadSetsTheChannelStepCode) {
  // Only the two lowest bits count, and bit 0 wins over bit 1: F3 has both set and gives 1, while
  // FE has only bit 1 and gives 2.
  const std::pair<const char*, int> cases[] = {{"00", 0}, {"01", 1}, {"11", 1},
                                               {"02", 2}, {"F3", 1}, {"FE", 2}};
  for (const auto& [byte56, code] : cases) {
    ImageByte(56) = byte56;
    // An impossible code beforehand, so that a load which set nothing could not pass on the value
    // of the previous round.
    Program.ChannelStepCode = -1;
    LoadParamsForm();
    EXPECT_EQ(Program.ChannelStepCode, code) << byte56;
  }
}

// The load returns whether byte 242 equals the sum of bytes 239 to 241 plus 5A, modulo 256. FF +
// FF + FF + 5A is 357 in hex, so 57 matches. Three zero bytes need 5A, which is why an image of
// zeros does not match.
TEST_F(ParamsFields, LoadChecksTheIdentificationByte) {
  const struct {
    const char* Name;
    const char* Bytes;
    bool Matches;
  } cases[] = {
      {"matching", "12AB344B", true},
      {"wrong check", "12AB344C", false},
      {"sum wraps", "FFFFFF57", true},
      {"all zero needs the addend", "00000000", false},
  };
  for (const auto& c : cases) {
    const std::string bytes = c.Bytes;
    for (int k = 0; k < 4; ++k) ImageByte(239 + k) = bytes.substr(2 * k, 2);
    EXPECT_EQ(LoadParamsForm(), c.Matches) << c.Name;
  }
}

// ---------------------------------------------------------------------------------------------
// Field availability.

struct AvailabilityCase {
  const char* Name;
  int SystemType;
  int UserLevel;
  bool Portable;
  // At level 0 the name decides whether field 22 is open: those with 150 or 050 in the middle open
  // it, 450 does not, and a name too short to have that part leaves it closed.
  const char* ModelName;
  // On a portable, "Y" here opens field 24 and "N" closes it.
  const char* Field23;
  // 0 means the field can be edited, -1 that it is protected. Fields not listed are not checked.
  std::map<int, int> Protected;  // field -> protected word
  // A field can be protected without a star, as field 24 is when field 23 holds "N", so the two
  // are listed apart.
  std::vector<int> Starred;      // fields showing "*"
  std::vector<int> NotStarred;   // fields keeping their value
};

class ParamsAvailability : public ParamsFields,
                           public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(ParamsAvailability, ProtectsAndMarks) {
  const AvailabilityCase& c = GetParam();
  Program.SystemType = c.SystemType;
  Program.UserLevel = c.UserLevel;
  Program.PortableAdaptor = c.Portable;
  NameModel(c.ModelName);
  // Gives all fields a value other than "*", so a star found later was put there by the call under
  // test. Field 23 is set after the loop because the loop would overwrite it.
  for (int i = 1; i <= 26; ++i) FormValues.Value[i] = "Y";
  FormValues.Value[23] = c.Field23;
  ApplyParamsAvailability();
  for (const auto& [field, word] : c.Protected)
    EXPECT_EQ(FieldDefs[field].Protected, word) << "field " << field;
  for (int field : c.Starred) EXPECT_EQ(FormValues.Value[field], "*") << "field " << field;
  for (int field : c.NotStarred) EXPECT_NE(FormValues.Value[field], "*") << "field " << field;
}

// The cases vary level, portable or mobile, and system type. Level 1 opens fields 19 and 22; level
// 3 also opens 1, 2, 17 and 18, and on a mobile 23 and 24. System type 0 closes its nine fields
// even at level 3. Field 15 is closed on a portable of system type 1 but open on one of system
// type 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamsAvailability,
    ::testing::Values(
        AvailabilityCase{"Level0PortableType1",
                         1,
                         0,
                         true,
                         "PTX-450-16",
                         "Y",
                         {{1, -1},
                          {2, -1},
                          {17, -1},
                          {18, -1},
                          {19, -1},
                          {22, -1},
                          {24, 0},
                          {16, -1},
                          {15, -1},
                          {23, 0}},
                         {15},
                         {8, 9, 10, 11, 23, 24, 25, 26}},
        AvailabilityCase{
            "Level0VhfNameOpensStep", 1, 0, true, "PTX-150-16", "N", {{22, 0}, {24, -1}}, {}, {}},
        AvailabilityCase{
            "Level0LowBandNameOpensStep", 1, 0, true, "LMV-050-8", "N", {{22, 0}}, {}, {}},
        AvailabilityCase{"ShortNameKeepsStepClosed", 1, 0, true, "PTX", "N", {{22, -1}}, {}, {}},
        AvailabilityCase{"Level1OpensCountAndStep",
                         1,
                         1,
                         true,
                         "PTX-450-16",
                         "N",
                         {{19, 0}, {22, 0}, {1, -1}},
                         {},
                         {}},
        AvailabilityCase{"Level0Mobile",
                         1,
                         0,
                         false,
                         "MTX-450-16",
                         "Y",
                         {{23, -1}, {24, -1}, {15, 0}},
                         {23, 24},
                         {15}},
        AvailabilityCase{"Level3Mobile",
                         1,
                         3,
                         false,
                         "MTX-450-16",
                         "Y",
                         {{23, 0}, {24, 0}, {1, 0}, {2, 0}, {17, 0}, {18, 0}, {16, -1}},
                         {},
                         {23, 24, 15}},
        AvailabilityCase{"SystemType0",
                         0,
                         3,
                         true,
                         "PTX-450-16",
                         "Y",
                         {{8, -1},
                          {9, -1},
                          {10, -1},
                          {11, -1},
                          {15, -1},
                          {25, -1},
                          {26, -1},
                          {23, -1},
                          {24, -1}},
                         {8, 9, 10, 11, 15, 23, 24, 25, 26},
                         {20, 21}},
        AvailabilityCase{"SystemType2PortableKeepsField15",
                         2,
                         0,
                         true,
                         "PTX-450-16",
                         "Y",
                         {{15, 0}, {24, 0}},
                         {},
                         {15, 23, 24}}),
    [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// PARAMS2.

class Params2Fields : public ParamsFields {
 protected:
  // Runs the base set-up first, since that one sets system type 1 and 26 fields; both are then
  // replaced for the second form. Calls to SetUp inside the tests below reach this version.
  void SetUp() override {
    ParamsFields::SetUp();
    Program.SystemType = 2;
    Prepare(15);
  }
};

// Bytes 37 and 38 hold a divider, about 83333.3 divided by the rate. A typed 100 gives 833, or
// 0341, which reads back as 100.04. A typed 99.6 is first rounded to 100. At 200000 the quotient
// is about 0.4 and rounds to zero, which is refused like a zero rate.
TEST_F(Params2Fields, RateScaling) {
  struct Case {
    const char* Name;
    const char* Typed;
    const char* Bytes;  // 37-39 after the store
    const char* Shown;
    // What the store returns. A refusal leaves all three bytes as they were, including the 05 in
    // byte 39 that an accepted rate turns into 0A.
    bool Stored;
  };
  const Case cases[] = {
      {"hundred", "100", "03410A", "100.04", true},
      {"rounded to whole", "99.6", "03410A", "100.04", true},
      {"zero refused", "0", "123405", "17.88269", false},
      {"blank refused", "", "123405", "17.88269", false},
      {"negative refused", "-5", "123405", "17.88269", false},
      {"divider rounding to zero refused", "200000", "123405", "17.88269", false},
  };
  for (const Case& c : cases) {
    SetUp();
    // 1234 in hex is 4660, which shows as 17.88269. A refused entry must bring back exactly this
    // rate on the next load.
    ImageByte(37) = "12";
    ImageByte(38) = "34";
    ImageByte(39) = "05";
    LoadParams2Form();
    FormValues.Value[1] = c.Typed;
    EXPECT_EQ(StoreParams2Form(), c.Stored) << c.Name;
    EXPECT_EQ(WorkingBytes(37, 3), c.Bytes) << c.Name;
    // Shows what the stored divider stands for, which is rarely the rate as typed.
    LoadParams2Form();
    EXPECT_EQ(FormValues.Value[1], c.Shown) << c.Name;
  }
}

TEST_F(Params2Fields, ZeroDividerShowsBlank) {
  ImageByte(37) = "00";
  ImageByte(38) = "00";
  // Old text that the load has to clear; a load that merely skipped a zero divider would leave 123
  // standing.
  FormValues.Value[1] = "123";
  LoadParams2Form();
  EXPECT_EQ(FormValues.Value[1], "");
}

// A level from 0 to 16 is spread over 0 to 255: 12 gives 191.25, stored as 191, or BF, and read
// back as 191 * 16 / 255 = 11.98431. One unit is 16 / 255, or 0.0627451.
TEST_F(Params2Fields, LevelScaling) {
  struct Case {
    const char* Name;
    const char* Typed;
    const char* Byte;
    const char* Shown;
  };
  const Case cases[] = {
      {"twelve", "12", "BF", "11.98431"},
      {"sixteen", "16", "FF", "16"},
      {"zero", "0", "00", "0"},
      {"one unit", "0.0627451", "01", "0.0627451"},
  };
  for (const Case& c : cases) {
    for (int field : {14, 15}) {
      SetUp();
      LoadParams2Form();
      FormValues.Value[field] = c.Typed;
      // The divider bytes are zero here and the rate field is blank, yet the level must be stored:
      // an untouched blank rate does not hold back the other fields.
      StoreParams2Form();
      // Field 14 goes to byte 11 and field 15 to byte 12.
      EXPECT_EQ(ImageByte(field - 3), c.Byte) << c.Name << " field " << field;
      LoadParams2Form();
      EXPECT_EQ(FormValues.Value[field], c.Shown) << c.Name << " field " << field;
    }
  }
}

TEST_F(Params2Fields, EachFlagHasItsOwnBit) {
  const struct {
    int Field;
    int Address;
    const char* Set;
  } cases[] = {
      {2, 20, "02"}, {3, 255, "20"},  {4, 255, "40"},  {5, 20, "08"},
      {6, 20, "04"}, {7, 56, "80"},   {8, 20, "40"},   {9, 255, "10"},
      {10, 2, "04"}, {11, 255, "08"}, {12, 255, "04"}, {13, 56, "04"},
  };
  for (const auto& c : cases) {
    SetUp();
    // A divider of 0341, so that the form starts with a proper rate and the flag is the only thing
    // changed.
    ImageByte(37) = "03";
    ImageByte(38) = "41";
    LoadParams2Form();
    FormValues.Value[c.Field] = "Y";
    StoreParams2Form();
    // Compares the whole byte, so a neighbouring bit set by mistake fails too, for instance among
    // the four flags that share byte 20.
    EXPECT_EQ(ImageByte(c.Address), c.Set) << "field " << c.Field;
    // The four bytes that hold the flags. Those not belonging to this field must still be zero,
    // which catches a flag written to a second place.
    for (int other : {2, 20, 56, 255}) {
      if (other != c.Address) {
        EXPECT_EQ(ImageByte(other), "00") << "field " << c.Field;
      }
    }
    // The reload checks the other direction: the bit just written must be read back into the same
    // field.
    LoadParams2Form();
    EXPECT_EQ(FormValues.Value[c.Field], "Y") << "field " << c.Field;
  }
}

}  // namespace
