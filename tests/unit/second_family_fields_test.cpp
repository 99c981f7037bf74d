// The second-family form against image bytes 0-16: every field decoded and encoded, byte round
// trips, the band tables and direct counts, octal digital codes, the model bits, the code pick
// lists, protection and tuning by user level and unlock text, and the live tuning step against
// the in-process radio.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editors/second_family_editor.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/clock.h"
#include "platform/sim_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "ui/code_lists.h"
#include "ui/console.h"
#include "ui/form_editor.h"

namespace {

// Highest field number on the form. Numbers are used as indexes directly, so FieldDefs gets one
// element more and its element 0 stays spare.
constexpr int Fields = 36;

// Base fixture for the tests of this form: it runs on the headless session with a fixed unlock
// code and marker, model 17 and an image of zeros. The fixtures below add table parameters or a
// simulated radio.
class SecondFamilyFields : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    // The tuning permission and the last command letter live in this global, so values from an
    // earlier test must not carry over.
    GzkState = GzkStateType{};
    ASSERT_TRUE(LoadChoiceList());
    Program.VersionNumber = 29;
    // The unlock cases further down are written against this code and this marker; changing either
    // one here changes which of them open the fields.
    Program.Site.TuneUnlockCode = "KRAW";
    Program.Site.TuneMarker = "*";
    UseModel(17);
    // Clears all three image columns, so a byte that a case leaves out of its table reads as "00".
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 3; ++b) ImageStore[a][b] = "00";
    // Fresh definitions, so the Protected values that tests look at come from the decoding under
    // test.
    FieldDefs.assign(Fields + 1, FieldDef{});
    FormValues.Resize(Fields);
  }
  // Writes only the bytes named in the map and leaves the others as they are.
  static void Bytes(const std::map<int, std::string>& bytes) {
    for (const auto& [a, v] : bytes) ImageByte(a) = v;
  }
  // Returns a reference, so a test can type into a field as well as read it.
  static std::string& F(int i) { return FormValues.Value[i]; }
};

// ---------------------------------------------------------------------------------------------
// Decoding.

struct DecodeCase {
  const char* Name;
  int Model;
  // Address to hex text; addresses left out stay at the "00" from the setup.
  std::map<int, std::string> Bytes;
  std::map<int, std::string> Expected;  // field -> value
};

// The base is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class SecondFamilyDecode : public SecondFamilyFields,
                           public ::testing::WithParamInterface<DecodeCase> {};

// Checks just the fields a case names, so an unexpected value in some other field does not show up
// here.
TEST_P(SecondFamilyDecode, ShowsTheFields) {
  const DecodeCase& c = GetParam();
  UseModel(c.Model);
  Bytes(c.Bytes);
  DecodeGzkImage();
  for (const auto& [field, value] : c.Expected) EXPECT_EQ(F(field), value) << "field " << field;
}

// Worked code: octal 754 is 492, hex 1EC. The low byte EC is in byte 8 and the ninth bit is bit 6
// of byte 2, whose bit 7 marks a digital code. In C5 both are set and the low six bits leave 5 for
// field 33. Field 10 uses bytes 9 and 3 in the same way. Byte 10 holds a level in its top two
// bits, where 01 and 11 both show 2 and 10 shows 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFamilyDecode,
    ::testing::Values(
        DecodeCase{"ToneByteZeroIsTheNoToneItem", 17, {{8, "00"}}, {{6, "44 No tone"}}},
        DecodeCase{"ToneByteIsTheToneNumber",
                   17,
                   {{8, "05"}, {9, "51"}},
                   {{6, "05  77.0"}, {10, "51 254.1"}}},
        DecodeCase{"DigitalCodeInOctalWithItsNinthBit",
                   17,
                   {{2, "C5"}, {8, "EC"}},
                   {{6, "754"}, {33, " 5"}}},
        DecodeCase{"DigitalCodeWithoutTheNinthBit", 17, {{3, "80"}, {9, "13"}}, {{10, "023"}}},
        DecodeCase{"TunedBytesInNumberStyle",
                   17,
                   {{0, "FF"}, {2, "40"}, {3, "BF"}},
                   {{35, " 63"}, {33, " 0"}, {34, " 63"}, {17, "Y"}, {18, "Y"}}},
        DecodeCase{"Byte0TopBitsAreFields18And17", 17, {{0, "80"}}, {{18, "Y"}, {17, "N"}}},
        DecodeCase{"LevelBits00ShowOne", 17, {{10, "00"}}, {{19, " 1"}}},
        DecodeCase{"LevelBits01ShowTwo", 17, {{10, "40"}}, {{19, " 2"}}},
        DecodeCase{"LevelBits11ShowTwo", 17, {{10, "C0"}}, {{19, " 2"}}},
        DecodeCase{"LevelBits10ShowThree", 17, {{10, "80"}}, {{19, " 3"}}},
        DecodeCase{"Byte10LowBitsAndBit4", 17, {{10, "1B"}}, {{31, " 11"}, {26, "Y"}}},
        DecodeCase{"Bytes11To13",
                   17,
                   {{11, "05"}, {12, "FE"}, {13, "A7"}},
                   {{36, "  5"}, {28, " 254"}, {29, " 10"}, {30, " 7"}}},
        DecodeCase{"ChannelTypeFromByte16", 17, {{16, "02"}}, {{2, "Receive Only"}}},
        DecodeCase{"ChannelTypeBeyondTheListIsEmpty", 17, {{16, "07"}}, {{2, ""}}},
        DecodeCase{"Field20IsYWhenItsBitIsClear", 17, {{16, "00"}}, {{20, "Y"}}},
        DecodeCase{"ModelNameFromTheModelBits", 17, {{14, "10"}, {15, "08"}}, {{1, "GZ-2V PLUS"}}},
        DecodeCase{"ModelTwentyOneFromBitD", 21, {{15, "04"}, {16, "08"}}, {{1, "GZ-2G 462"}}}),
    [](const auto& test) { return std::string(test.param.Name); });

// Each Y/N field follows exactly its own bit.
struct FlagCase {
  const char* Name;
  int Field;
  int Address;
  const char* Byte;  // the byte with only the field's bit set
  // True where a set bit shows N. Field 20 is the one such case: byte 16 at 20 shows N and at 00
  // shows Y.
  bool Inverted;
};

class SecondFamilyFlags : public SecondFamilyFields,
                          public ::testing::WithParamInterface<FlagCase> {};

// First checks decoding with the bit set and clear, then writes the field value alone and looks at
// the bytes. Since the image is otherwise zero, a field that touched a second bit of its own byte
// would fail the exact comparison.
TEST_P(SecondFamilyFlags, OneBitEachWay) {
  const FlagCase& c = GetParam();
  // The value that goes with a set bit, which is not the same as Y for an inverted field.
  const char* on = c.Inverted ? "N" : "Y";
  const char* off = c.Inverted ? "Y" : "N";
  ImageByte(c.Address) = c.Byte;
  DecodeGzkImage();
  EXPECT_EQ(F(c.Field), on);
  ImageByte(c.Address) = "00";
  DecodeGzkImage();
  EXPECT_EQ(F(c.Field), off);
  // Stored back from the field alone: the byte gets the bit and nothing else.
  DecodeGzkImage();
  EncodeGzkForm();  // the empty tone bytes become the no-tone code
  // Taken after a first encoding, because that step already changes the zero tone bytes. A copy
  // made earlier would differ at the end even if the flag were cleared correctly.
  const std::string before = WorkingBytesFromTo(0, 16);
  F(c.Field) = on;
  EncodeGzkForm();
  EXPECT_EQ(ImageByte(c.Address), c.Byte);
  F(c.Field) = off;
  EncodeGzkForm();
  // Compares all seventeen bytes, so clearing the flag must restore its neighbours as well as its
  // own bit.
  EXPECT_EQ(WorkingBytesFromTo(0, 16), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFamilyFlags,
    ::testing::Values(FlagCase{"F18", 18, 0, "80", false}, FlagCase{"F17", 17, 0, "40", false},
                      FlagCase{"F26", 26, 10, "10", false}, FlagCase{"F13", 13, 14, "80", false},
                      FlagCase{"F25", 25, 14, "40", false}, FlagCase{"F14", 14, 14, "20", false},
                      FlagCase{"F15", 15, 14, "08", false}, FlagCase{"F24", 24, 14, "04", false},
                      FlagCase{"F32", 32, 14, "02", false}, FlagCase{"F21", 21, 14, "01", false},
                      FlagCase{"F22", 22, 15, "40", false}, FlagCase{"F23", 23, 15, "10", false},
                      FlagCase{"F12", 12, 15, "08", false}, FlagCase{"F11", 11, 16, "80", false},
                      FlagCase{"F16", 16, 16, "40", false}, FlagCase{"F20", 20, 16, "20", true}),
    [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// Encoding.

struct EncodeCase {
  const char* Name;
  int Model;
  // Decides whether the model name is stored: the same name typed at level 0 leaves the model bits
  // as they were.
  int UserLevel;
  std::map<int, std::string> Bytes;   // image before the form is filled
  std::map<int, std::string> Fields;  // typed over the decoded form
  int Address;
  // Its length also sets how many bytes are compared, two hex digits for each.
  const char* Expected;  // bytes from Address on
};

class SecondFamilyEncode : public SecondFamilyFields,
                           public ::testing::WithParamInterface<EncodeCase> {};

// Encoding starts from a decoded form, so fields that a case does not type keep the values of the
// image and the expected bytes include those bits.
TEST_P(SecondFamilyEncode, WritesTheBytes) {
  const EncodeCase& c = GetParam();
  UseModel(c.Model);
  Program.UserLevel = c.UserLevel;
  Bytes(c.Bytes);
  DecodeGzkImage();
  for (const auto& [field, value] : c.Fields) F(field) = value;
  EncodeGzkForm();
  const std::string expected = c.Expected;
  // The last address comes from the text length: "FF11F2" at address 11 has six digits, so bytes
  // 11 to 13 are read.
  EXPECT_EQ(WorkingBytesFromTo(c.Address, c.Address + static_cast<int>(expected.size()) / 2 - 1),
            expected);
}

// Numbers are clamped to the width of their bits: 300 in field 36 stores FF, 16 in field 29 stores
// the digit F, and -4 in field 35 stores 0. Bits that belong to something else in the byte
// survive, so 70 in field 33 becomes 63 and joins the code bits of C5 as FF. A tone stores its two
// digits unchanged and clears both code bits, turning C5 into 05.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFamilyEncode,
    ::testing::Values(
        EncodeCase{"DigitalCode754", 17, 0, {}, {{6, "754     "}}, 8, "EC"},
        EncodeCase{"DigitalCode754SetsBothTopBits", 17, 0, {{2, "05"}}, {{6, "754"}}, 2, "C5"},
        EncodeCase{"DigitalCode023OnField10", 17, 0, {}, {{10, "023"}}, 3, "80"},
        EncodeCase{"DigitalCode023LowByte", 17, 0, {}, {{10, "023"}}, 9, "13"},
        EncodeCase{
            "ToneClearsTheKindBits", 17, 0, {{2, "C5"}, {8, "EC"}}, {{6, "12  97.4"}}, 2, "05"},
        EncodeCase{"ToneStoresItsNumber", 17, 0, {}, {{6, "12  97.4"}}, 8, "12"},
        EncodeCase{"EmptyCodeFieldStoresNoTone", 17, 0, {{8, "05"}}, {{6, "        "}}, 8, "00"},
        EncodeCase{"Field19OneTwoThree", 17, 0, {}, {{19, "3"}}, 10, "80"},
        EncodeCase{"Field19OutsideItsValuesIsOne", 17, 0, {{10, "80"}}, {{19, "7"}}, 10, "00"},
        EncodeCase{"Field19RoundsHalfToEven", 17, 0, {}, {{19, "2.5"}}, 10, "40"},
        EncodeCase{"Field31ClampedToFourBits", 17, 0, {}, {{31, "99"}}, 10, "0F"},
        EncodeCase{"Byte10KeepsBit5", 17, 0, {{10, "20"}}, {{31, "3"}}, 10, "23"},
        EncodeCase{"NegativeTrimHeldAtZero", 17, 0, {{0, "C5"}}, {{35, "-4"}}, 0, "C0"},
        EncodeCase{"Field33KeepsTheCodeBits", 17, 0, {{2, "C5"}, {8, "EC"}}, {{33, "70"}}, 2, "FF"},
        EncodeCase{"Bytes11To13",
                   17,
                   0,
                   {},
                   {{36, "300"}, {28, "17"}, {29, "16"}, {30, "2"}},
                   11,
                   "FF11F2"},
        EncodeCase{"ChannelTypeIndex", 17, 0, {{16, "F8"}}, {{2, "Talkaround"}}, 16, "FC"},
        EncodeCase{
            "UnknownChannelTypeIsIndexZero", 17, 0, {{16, "05"}}, {{2, "Nothing"}}, 16, "00"},
        EncodeCase{"ModelBitsAtLevelOne", 17, 1, {}, {{1, "GZ-2U PLUS"}}, 14, "1004"},
        // Bit B is also field 12, which is stored after the model bits.
        EncodeCase{
            "Field12OverridesModelBitB", 17, 1, {{15, "08"}}, {{1, "GZ-2U PLUS"}}, 14, "100C"},
        EncodeCase{"ModelBitsNotAtLevelZero", 17, 0, {{15, "08"}}, {{1, "GZ-2U PLUS"}}, 14, "0008"},
        EncodeCase{"ModelBitDForModel21", 17, 1, {}, {{1, "GZ-2G 462"}}, 16, "08"},
        EncodeCase{
            "ModelBitsFromTheFirstSevenCharacters", 17, 1, {}, {{1, "GZ-2U Szzz"}}, 15, "04"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Decoding then encoding changes none of the bytes the editor owns.
struct RoundTripCase {
  const char* Name;
  int Model;
  const char* Bytes;  // image bytes 0-16, blanks between them
};

// Parameterized over whole images instead of single fields, which exposes fields that disturb each
// other in a shared byte.
class SecondFamilyRoundTrip : public SecondFamilyFields,
                              public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SecondFamilyRoundTrip, ImageBytesSurvive) {
  const RoundTripCase& c = GetParam();
  UseModel(c.Model);
  std::string bytes;
  for (const char* p = c.Bytes; *p != 0; ++p)
    if (*p != ' ') bytes += *p;
  // Seventeen bytes need 34 digits. With a shorter text, the substr calls below would give
  // incomplete bytes or throw.
  ASSERT_EQ(bytes.size(), 34u);
  for (int a = 0; a <= 16; ++a) ImageByte(a) = bytes.substr(2 * a, 2);
  DecodeGzkImage();
  EncodeGzkForm();
  EXPECT_EQ(WorkingBytesFromTo(0, 16), bytes);
}

// Images here avoid values that share a display with another one: no case has 00 in tone byte 8 or
// 9, which encoding turns into the no-tone code, and none has 11 in the top bits of byte 10, which
// shows the same 2 as 01. Keep to this when adding rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFamilyRoundTrip,
    ::testing::Values(
        // VHF table entries, tones, everything off.
        RoundTripCase{"VhfTablesAndTones", 17,
                      "00 00 00 00 00 01 00 30 05 12 00 00 40 00 00 00 00"},
        // Direct VHF counts, two digital codes, trims, every flag on, unused bits set.
        RoundTripCase{"VhfDirectDigitalCodesFlagsOn", 17,
                      "FF 00 E5 BF 75 94 75 A0 EC FF 9B C8 FE 37 EF D9 F5"},
        // UHF table and direct count, a tone and a code.
        RoundTripCase{"UhfTableAndDirect", 18,
                      "12 00 00 0A 00 20 8C A0 44 13 51 00 00 00 00 04 5C"},
        // Model 21: numbered channels from 462.5500 MHz.
        RoundTripCase{"Model21Channels", 21, "00 00 0F 3F 00 02 00 15 17 01 00 00 9F 00 00 04 0B"}),
    [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// Frequencies.

struct FrequencyCase {
  const char* Name;
  int Model;
  bool Uhf;
  const char* Mhz;
  // Four digits behind the decimal point, so units of 100 Hz.
  const char* Fraction;
  const char* Stored;  // bytes 4 and 5
  // Two digits for a table entry, or two blanks when the frequency is stored as a count.
  const char* Table;   // field 3 shown again
  const char* ShownMhz;
  const char* ShownFraction;
};

class SecondFamilyFrequency : public SecondFamilyFields,
                              public ::testing::WithParamInterface<FrequencyCase> {};

// Encodes the typed frequency and then decodes the stored bytes again, so the shown values can
// differ from the typed ones through rounding or lost digits.
TEST_P(SecondFamilyFrequency, StoredAndShownAgain) {
  const FrequencyCase& c = GetParam();
  UseModel(c.Model);
  // Bit 2 of byte 15 selects UHF. It is set before decoding so that the form is filled and stored
  // for the right band.
  ImageByte(15) = c.Uhf ? "04" : "00";
  DecodeGzkImage();
  F(4) = c.Mhz;
  F(5) = c.Fraction;
  EncodeGzkForm();
  EXPECT_EQ(WorkingBytesFromTo(4, 5), c.Stored);
  DecodeGzkImage();
  EXPECT_EQ(F(3), c.Table);
  EXPECT_EQ(F(4), c.ShownMhz);
  EXPECT_EQ(F(5), c.ShownFraction);
}

// Table entries store their number as decimal digits behind 00, so the fifteenth is 0015. Other
// frequencies become a count of 5 kHz steps on VHF and 12.5 kHz on UHF: 150.5000 is 30100, hex
// 7594, and 450.0000 is 36000, hex 8CA0. At 400 MHz the VHF count is hex 13880; four digits keep
// 3880, which is 14464 steps or 72.3200. Model 21 with the VHF bit stores by the VHF table but
// shows its own numbered channel.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFamilyFrequency,
    ::testing::Values(
        FrequencyCase{"VhfNotInTheTableIsACount", 17, false, "150", "5000", "7594", "  ", "150",
                      "5000"},
        FrequencyCase{"VhfTableFirstItem", 17, false, "151", "5050", "0001", "01", "151", "5050"},
        FrequencyCase{"VhfTableLastItem", 17, false, "158", "4000", "0030", "30", "158", "4000"},
        FrequencyCase{"VhfCountRounded", 17, false, "150", "5026", "7595", "  ", "150", "5050"},
        FrequencyCase{"VhfCountKeepsItsLowFourDigits", 17, false, "400", "0000", "3880", "  ",
                      "072", "3200"},
        FrequencyCase{"UhfTableEntry", 18, true, "462", "5500", "0020", "20", "462", "5500"},
        FrequencyCase{"UhfNotInTheTableIsACount", 18, true, "450", "0000", "8CA0", "  ", "450",
                      "0000"},
        FrequencyCase{"UhfVhfTableValueIsNotInTheUhfTable", 18, true, "151", "5050", "2F58", "  ",
                      "151", "5000"},
        FrequencyCase{"Model21SecondChannel", 21, true, "462", "5625", "0002", "02", "462", "5625"},
        FrequencyCase{"Model21FifteenthChannel", 21, true, "462", "7250", "0015", "15", "462",
                      "7250"},
        FrequencyCase{"Model21PastTheChannelsIsACount", 21, true, "462", "7375", "909B", "  ",
                      "462", "7375"},
        FrequencyCase{"Model21OnVhfUsesTheVhfTable", 21, false, "151", "5050", "0001", "01", "462",
                      "5500"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Bytes 4 and 5 must stay zero, which shows that fields 8 and 9 do not reach the first frequency.
// The argument 1 selects the second pair of bytes.
TEST_F(SecondFamilyFields, SecondFrequencyUsesBytesSixAndSeven) {
  DecodeGzkImage();
  F(8) = "151";
  F(9) = "5125";
  EncodeGzkForm();
  EXPECT_EQ(WorkingBytesFromTo(4, 7), "00000002");
  EXPECT_EQ(GzkFrequencyText(1), "1515125");
}

TEST_F(SecondFamilyFields, FrequencyTextForms) {
  struct Row {
    const char* Name;
    int Model;
    const char* Band;  // byte 15
    const char* Bytes;
    const char* Text;
  };
  // A first byte of 00 means a table entry, anything else a count: 0100 is 256 steps of 5 kHz, or
  // 1.28 MHz, padded to seven digits as 0012800. Model 21 channels are the ones written with a
  // decimal point.
  const Row rows[] = {
      {"VhfTable", 17, "00", "0001", "1515050"},
      {"UhfTable", 18, "04", "0001", "4510250"},
      {"VhfCountPadded", 17, "00", "0001", "1515050"},
      {"VhfSmallCountPadded", 17, "00", "0100", "0012800"},
      {"UhfCount", 18, "04", "8CA0", "4500000"},
      {"Model21Channel", 21, "04", "0002", "462.5625"},
      {"Model21FirstChannel", 21, "04", "0001", "462.5500"},
  };
  for (const Row& r : rows) {
    UseModel(r.Model);
    ImageByte(15) = r.Band;
    const std::string b = r.Bytes;
    ImageByte(4) = b.substr(0, 2);
    ImageByte(5) = b.substr(2, 2);
    EXPECT_EQ(GzkFrequencyText(0), r.Text) << r.Name;
  }
}

// ---------------------------------------------------------------------------------------------
// Protection and tuning.

struct AccessCase {
  const char* Name;
  int UserLevel;
  // The text as typed, in some cases padded with blanks; the marker counts only as the fifth
  // character.
  const char* Unlock;  // field 27
  bool Tuning;
  // In this column and the two below, -1 means protected and 0 means open.
  int Service;  // protected word of 28-31 and 36
  int Trims;    // protected word of 32-35
  int Model;    // protected word of field 1
};

class SecondFamilyAccess : public SecondFamilyFields,
                           public ::testing::WithParamInterface<AccessCase> {};

// The level and field 27 are set before decoding, because decoding works out both the tuning
// permission and the protection. Fields 3 and 7 stay protected in every case, whatever the level.
TEST_P(SecondFamilyAccess, ProtectionAndTuning) {
  const AccessCase& c = GetParam();
  Program.UserLevel = c.UserLevel;
  F(27) = c.Unlock;
  DecodeGzkImage();
  EXPECT_EQ(GzkState.TuningAllowed, c.Tuning);
  for (int i : {28, 29, 30, 31, 36}) EXPECT_EQ(FieldDefs[i].Protected, c.Service) << i;
  for (int i : {32, 33, 34, 35}) EXPECT_EQ(FieldDefs[i].Protected, c.Trims) << i;
  EXPECT_EQ(FieldDefs[1].Protected, c.Model);
  EXPECT_EQ(FieldDefs[3].Protected, -1);
  EXPECT_EQ(FieldDefs[7].Protected, -1);
}

// Three steps of access: the code alone opens the trims, the marker in fifth place also opens the
// service fields with or without the code, and level 1 does the same with nothing typed. The model
// field needs level 2, and no text opens it. Letter case in the code does not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFamilyAccess,
    ::testing::Values(AccessCase{"LevelZeroNothingTyped", 0, "        ", false, -1, -1, -1},
                      AccessCase{"UnlockCode", 0, "KRAW    ", true, -1, 0, -1},
                      AccessCase{"UnlockCodeInLowerCase", 0, "kraw", true, -1, 0, -1},
                      AccessCase{"WrongCode", 0, "KRAX", false, -1, -1, -1},
                      AccessCase{"CodeAndMarker", 0, "KRAW*", true, 0, 0, -1},
                      AccessCase{"MarkerAlone", 0, "    *", true, 0, 0, -1},
                      AccessCase{"MarkerInTheWrongPlace", 0, "*    ", false, -1, -1, -1},
                      AccessCase{"LevelOne", 1, "", true, 0, 0, -1},
                      AccessCase{"LevelTwoOpensTheModel", 2, "", true, 0, 0, 0},
                      AccessCase{"LevelThree", 3, "", true, 0, 0, 0}),
    [](const auto& test) { return std::string(test.param.Name); });

// With both settings empty, a blank unlock field must not count as equal to the missing code, and
// a text that would match the usual settings must open nothing either.
TEST_F(SecondFamilyFields, WithoutSiteSettingsOnlyTheLevelUnlocks) {
  Program.Site.TuneUnlockCode.clear();
  Program.Site.TuneMarker.clear();
  for (const char* text : {"", "        ", "KRAW*"}) {
    F(27) = text;
    DecodeGzkImage();
    EXPECT_FALSE(GzkState.TuningAllowed) << '"' << text << '"';
    EXPECT_EQ(FieldDefs[28].Protected, -1) << '"' << text << '"';
  }
  // A blank marker never counts: an empty unlock field would otherwise open everything.
  Program.Site.TuneMarker = " ";
  F(27) = "        ";
  DecodeGzkImage();
  EXPECT_FALSE(GzkState.TuningAllowed);
}

// ---------------------------------------------------------------------------------------------
// Pick lists.

TEST_F(SecondFamilyFields, CodeListsFollowTheTableRows) {
  int row = 0, column = 0, item = 0;
  std::string section = "GzkScr";
  LoadScreenTable(1, row, column, item, section);
  // The code lists are appended behind the last row in use, so the checks on rows 4 and 5 hold
  // only if the screen table ends at row 3.
  ASSERT_EQ(row, 3);
  // The text is read as two-digit field numbers, 06 and 10, and each adds one row, which moves row
  // from 3 to 5.
  LoadCodeLists("0610", row);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(ScreenTable.At(0, 0), "2");  // the channel types for field 2
  EXPECT_EQ(ScreenTable.At(0, 1), "Simplex");
  // Both rows have the same layout: the field number in column 0, 56 tones in columns 1 to 56,
  // then 104 digital codes in columns 57 to 160. The empty column 161 shows that the list ends
  // there.
  for (int r : {4, 5}) {
    EXPECT_EQ(ScreenTable.At(r, 0), r == 4 ? "06" : "10");
    EXPECT_EQ(ScreenTable.At(r, 1), "01  67.0");
    EXPECT_EQ(ScreenTable.At(r, 56), "56  60.0 NS");
    EXPECT_EQ(ScreenTable.At(r, 57), "023");
    EXPECT_EQ(ScreenTable.At(r, 160), "754");
    EXPECT_EQ(ScreenTable.At(r, 161), "");
  }
}

// ---------------------------------------------------------------------------------------------
// Live tuning against the in-process radio.

class SecondFamilyTuning : public SecondFamilyFields {
 protected:
  // Refers to the device returned by InstallTestRadio; the fixture does not delete it.
  SimSerialDevice* Port = nullptr;
  void SetUp() override {
    SecondFamilyFields::SetUp();
    Port = &InstallTestRadio(17);
    std::string error;
    ASSERT_TRUE(Port->Open("/dev/sim", error)) << error;
    // Set directly, so the tests start with a radio already in programming mode and no entry
    // exchange adds to the traffic they count.
    Port->Radio.ProgrammingMode = true;
    // Level 1 is enough for tuning, but the permission only takes effect at the next decoding, so
    // each test decodes before it steps.
    Program.UserLevel = 1;
  }
};

// The same key works in opposite directions: -66 raises field 33 but lowers 34 and 35, and -65
// does the reverse. A step changes only the low six bits, so C5 goes to C6 with its top bits kept.
// At 63 or 0 the value stays, though the letter is still recorded as the last command.
TEST_F(SecondFamilyTuning, StepsByFieldAndKey) {
  struct Row {
    const char* Name;
    int Field;
    int Key;
    int Address;
    const char* Before;
    const char* After;
    const char* Letter;
    const char* Shown;
  };
  const Row rows[] = {
      {"F8RaisesField33", 33, -66, 2, "C5", "C6", "O", " 6"},
      {"F7LowersField33", 33, -65, 2, "C5", "C4", "L", " 4"},
      {"F8LowersField34", 34, -66, 3, "45", "44", "U", " 4"},
      {"F7RaisesField34", 34, -65, 3, "45", "46", "J", " 6"},
      {"F8LowersField35", 35, -66, 0, "85", "84", "I", " 4"},
      {"F7RaisesField35", 35, -65, 0, "85", "86", "K", " 6"},
      {"HeldAtTheTop", 33, -66, 2, "BF", "BF", "O", " 63"},
      {"HeldAtTheBottom", 34, -66, 3, "C0", "C0", "U", " 0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    ImageByte(r.Address) = r.Before;
    // The simulated radio keeps its own copy of the byte. It must start equal to the image, since
    // the test expects the same result in both afterwards.
    Port->Radio.Memory[r.Address] = static_cast<uint8_t>(std::stoi(r.Before, nullptr, 16));
    DecodeGzkImage();
    FormState.CurrentField = r.Field;
    EXPECT_TRUE(GzkTuningStep(r.Key));
    EXPECT_EQ(ImageByte(r.Address), r.After);
    EXPECT_EQ(F(r.Field), r.Shown);
    EXPECT_EQ(GzkState.LastCommand, r.Letter);
    // Confirms that the step reached the radio and did not just change the image and the form.
    EXPECT_EQ(Port->Radio.Memory[r.Address], std::stoi(r.After, nullptr, 16));
  }
}

// Tuning is allowed at this level, so it is the field number alone that stops the step. The
// unchanged received count shows that not even a refused command went out.
TEST_F(SecondFamilyTuning, OtherFieldsSendNothing) {
  DecodeGzkImage();
  FormState.CurrentField = 28;
  const long received = Port->Radio.ReceivedCount;
  EXPECT_FALSE(GzkTuningStep(-66));
  EXPECT_EQ(Port->Radio.ReceivedCount, received);
  EXPECT_EQ(GzkState.LastCommand, "");
}

TEST_F(SecondFamilyTuning, NotAllowedSendsNothing) {
  Program.UserLevel = 0;
  // Decoding again is what withdraws the permission; changing the level alone would leave the
  // earlier state in place.
  DecodeGzkImage();
  ASSERT_FALSE(GzkState.TuningAllowed);
  FormState.CurrentField = 33;
  const long received = Port->Radio.ReceivedCount;
  EXPECT_FALSE(GzkTuningStep(-66));
  EXPECT_EQ(Port->Radio.ReceivedCount, received);
}

// When the radio refuses the letter, the image, the field and the radio memory must all keep the
// old value, so the three stay in step. The user hears the warning as three tones.
TEST_F(SecondFamilyTuning, RefusedLetterLeavesTheImageWithTheWarning) {
  Port->Radio.RefuseTuning = true;
  ImageByte(2) = "C5";
  Port->Radio.Memory[2] = 0xC5;
  DecodeGzkImage();
  FormState.CurrentField = 33;
  EXPECT_FALSE(GzkTuningStep(-66));
  EXPECT_EQ(ImageByte(2), "C5");
  EXPECT_EQ(F(33), " 5");
  EXPECT_EQ(Port->Radio.Memory[2], 0xC5);
  EXPECT_EQ(Tones(), (std::vector<int>{800, 600, 800}));
}

// One command is sent three times on the same port: undisturbed, with noise before the echo, and
// with old bytes waiting. The middle one fails because any count other than two is taken as a
// failure, even if the echo itself arrived.
TEST_F(SecondFamilyTuning, TuneCommandNeedsExactlyTwoEchoes) {
  EXPECT_TRUE(SendTuneCommand("W"));
  // Noise ahead of the echo makes three characters.
  Port->Radio.Faults.push_back({SimFault::Noise, Port->Radio.ReceivedCount + 1, 1});
  EXPECT_FALSE(SendTuneCommand("W"));
  // Bytes left waiting from before are dropped first.
  Port->Radio.EmitText("zz", NowMicros(), 1200);
  // Gives the two stray characters time to arrive, so they are already waiting when the command
  // starts. If they were not dropped, they would be counted together with the echoes and the
  // command would fail.
  Delay(100);
  EXPECT_TRUE(SendTuneCommand("W"));
}

}  // namespace
