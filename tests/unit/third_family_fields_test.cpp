// The third-family form against image bytes 0-127: the frequencies and their 100 Hz digit, the
// code groups over the two 152-code bitmaps and their digital-code rules, the identification
// text, the scaled numbers, the fan mode, the synthesizer constants of each model, protection
// and the firmware line, and the round trip of every supplied third-family image.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editors/third_family_editor.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/files.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "support/outcomes.h"
#include "ui/form_editor.h"

namespace {

// The form's field numbers run from 1 to 32, so this is both the count and the highest index used.
constexpr int Fields = 32;

// Gives each test a known image and an empty form. The helpers are static because the image, the
// form values and the field definitions are global, so whatever a test leaves there has to be
// reset in SetUp.
class ThirdFamilyFields : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    // The form's state outlives a single test, so it starts fresh here and nothing decoded earlier
    // carries over.
    HnwState = HnwStateType{};
    // Expected texts are looked up in the choice list, so it has to load first. A fatal failure
    // here makes GoogleTest skip the test body.
    ASSERT_TRUE(LoadChoiceList());
    // Model 22 is the default for the whole suite; a test about another model calls UseModel again
    // before it decodes or stores.
    UseModel(22);
    // Zeroes the three copies of each byte, so an expected 00 means "not written or written as
    // zero" and set bits come from the test.
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 3; ++b) ImageStore[a][b] = "00";
    // FE is what the store writes in a slot without a listed code. Starting with 00 here would put
    // a different value in the slots than an empty list has.
    for (int a = 32; a <= 35; ++a) ImageByte(a) = "FE";
    // Bytes 19 and 20 together are the call tone count 022C = 556, which shows as 149.9 Hz. A
    // usable count keeps the decode in Store off the fallback for missing counts.
    ImageByte(19) = "02";
    ImageByte(20) = "2C";
    // One entry more than there are fields, because fields are numbered from 1 and index 0 stays
    // unused.
    FieldDefs.assign(Fields + 1, FieldDef{});
    FormValues.Resize(Fields);
  }
  static void Bytes(const std::map<int, std::string>& bytes) {
    for (const auto& [a, v] : bytes) ImageByte(a) = v;
  }
  // Returns a reference into the form, so tests use it both to read a decoded field and to type a
  // new text.
  static std::string& F(int i) { return FormValues.Value[i]; }
  // The image decoded, then the fields given set, then stored.
  static void Store(const std::map<int, std::string>& fields) {
    // The decode has to come first: it fills the fields the test does not name from the image, and
    // would overwrite the given texts if it ran after them. The encode then works on a complete
    // form.
    DecodeHnwImage();
    for (const auto& [i, text] : fields) F(i) = text;
    EncodeHnwForm();
  }
  // The codes set in a bitmap, in increasing order.
  static std::vector<int> Codes(int first) {
    // Each bitmap has 152 bits, 19 bytes. Code c sits in byte first + (c - 1) / 8 at bit (c - 1) %
    // 8: code 9 is bit 0 of the second byte, code 152 is bit 7 of the last.
    std::vector<int> codes;
    for (int c = 1; c <= 152; ++c)
      if (HnwCodeBit(first, c)) codes.push_back(c);
    return codes;
  }
  // Expected texts come from the lookup functions and not from literals, so these tests check
  // which item is chosen and do not depend on its wording.
  static std::string Tone(int c) { return QcCodeText(c); }
  static std::string Dcs(int item) { return SectionItem("DPLS", item); }
  static std::string Mode(int m) { return SectionItem("QCMODE", m); }
};

// ---------------------------------------------------------------------------------------------
// Frequencies.

struct FrequencyCase {
  const char* Name;
  const char* Bytes;  // bytes 0-2
  bool FineGrid;      // byte 116 bit 0
  const char* Mhz;
  const char* Fraction;
};

class ThirdFamilyFrequencyShown : public ThirdFamilyFields,
                                  public ::testing::WithParamInterface<FrequencyCase> {};

// The image keeps three digits after the megahertz and the form shows four, so the decode has to
// supply the 100 Hz digit. Byte 116 bit 0 decides which rule it uses.
TEST_P(ThirdFamilyFrequencyShown, FromTheSixDigits) {
  const FrequencyCase& c = GetParam();
  const std::string b = c.Bytes;
  Bytes({{0, b.substr(0, 2)},
         {1, b.substr(2, 2)},
         {2, b.substr(4, 2)},
         {116, c.FineGrid ? "01" : "00"}});
  DecodeHnwImage();
  EXPECT_EQ(F(1), c.Mhz);
  EXPECT_EQ(F(2), c.Fraction);
}

// On the fine grid 137 shows as 1375, the digit that was dropped, while 127 fits no step and shows
// 0000. On the coarse grid the three digits round down to a multiple of 5 kHz: 127 becomes 125 and
// shows 1250, 004 becomes 000 and shows 0000. The zeros in 0050 show that the fraction keeps its
// width.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThirdFamilyFrequencyShown,
    ::testing::Values(FrequencyCase{"FineQuarterStep", "450125", true, "450", "1250"},
                      FrequencyCase{"FineEighthStep", "450137", true, "450", "1375"},
                      FrequencyCase{"FineZero", "450100", true, "450", "1000"},
                      FrequencyCase{"FineOffGrid", "450127", true, "450", "0000"},
                      FrequencyCase{"CoarseOnGrid", "450125", false, "450", "1250"},
                      FrequencyCase{"CoarseRoundsDown", "450127", false, "450", "1250"},
                      FrequencyCase{"CoarseSmallPadded", "151004", false, "151", "0000"},
                      FrequencyCase{"CoarseFiveKilohertz", "151005", false, "151", "0050"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Of 9875 the image holds just 987. With the fine grid bit set the decode restores the last 5, so
// dropping the digit loses nothing for a frequency on the grid.
TEST_F(ThirdFamilyFields, FrequenciesStoredAsDigitsWithoutTheLastFractionDigit) {
  Bytes({{116, "01"}});
  Store({{1, "450"}, {2, "1250"}, {3, "455"}, {4, "9875"}});
  EXPECT_EQ(WorkingBytesFromTo(0, 5), "450125455987");
  DecodeHnwImage();
  EXPECT_EQ(F(2), "1250");
  EXPECT_EQ(F(4), "9875");
}

// A bad character becomes 0 in its own position and nothing shifts: "4 5" stores 405 and "-12"
// stores 012.
TEST_F(ThirdFamilyFields, FrequencyCharactersThatAreNotDigitsStoreZero) {
  Store({{1, "4 5"}, {2, "-12"}});
  EXPECT_EQ(WorkingBytesFromTo(0, 2), "405012");
}

struct EqualsCase {
  const char* Name;
  const char* Receive;
  const char* Transmit;
};

class ThirdFamilyEquals : public ThirdFamilyFields,
                          public ::testing::WithParamInterface<EqualsCase> {};

// Five is added to the units digit of the megahertz alone, modulo ten. For 458 that is 8 + 5 = 13,
// kept as 3, so the result is 453 and not 463; 451 gives 456.
TEST_P(ThirdFamilyEquals, TransmitIsReceiveFiveMegahertzUpWithoutCarry) {
  const std::string r = GetParam().Receive;
  // The transmit bytes start with other digits, so a copy that skipped them would be noticed.
  Bytes({{0, r.substr(0, 2)}, {1, r.substr(2, 2)}, {2, r.substr(4, 2)}, {3, "11"}, {4, "11"}});
  CopyReceiveToTransmit();
  EXPECT_EQ(WorkingBytesFromTo(3, 5), GetParam().Transmit);
  // The receive bytes have to stay as they were, even when one holds a hex digit that was counted
  // as zero for the transmit side.
  EXPECT_EQ(WorkingBytesFromTo(0, 2), r);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThirdFamilyEquals,
                         ::testing::Values(EqualsCase{"UnitsAboveFive", "458125", "453125"},
                                           EqualsCase{"UnitsBelowFive", "451025", "456025"},
                                           EqualsCase{"HexDigitCountsAsZero", "45A125", "455125"}),
                         [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// The code groups.

struct GroupCase {
  // Fields 5-16 are four groups of three: for group g the mode is field 3g + 2, the code 3g + 3
  // and the listed flag 3g + 4. Group 1 is thus fields 5, 6 and 7, and group 4 is 14, 15 and 16.
  const char* Name;
  std::map<int, std::string> Fields;  // groups not given are "Not Used"
  std::vector<int> Enabled;           // bitmap A
  // A receive-only code is set in both bitmaps, so what is here also appears in Enabled.
  std::vector<int> RxOnly;            // bitmap B
  // Codes whose listed flag is Y, packed from the first slot on; the slots left over hold FE.
  const char* Listed;                 // bytes 32-35
  // Bits 4, 5 and 6 mark tones in groups 2, 3 and 4, so four tones give 70 and two give 10.
  // Digital codes in group 2 leave the bits clear.
  int Byte115;
  // Two invert flags per group for groups 1 and 2, receive in the lower bit and transmit in the
  // upper. Inverted transmit in group 1 is 02 and inverted receive in group 2 is 04, together 06.
  int Byte117;
};

class ThirdFamilyGroupStored : public ThirdFamilyFields,
                               public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ThirdFamilyGroupStored, IntoBitmapsAndFlags) {
  const GroupCase& c = GetParam();
  DecodeHnwImage();
  // Puts the four groups in a neutral state after the decode, because a decoded empty bitmap
  // leaves group 1 in a mode other than "Not Used". A case then names just the fields it is about.
  for (int g = 1; g <= 4; ++g) {
    F(3 * g + 2) = Mode(1);
    F(3 * g + 3).clear();
    F(3 * g + 4) = "N";
  }
  for (const auto& [i, text] : c.Fields) F(i) = text;
  // The encode sorts the groups by code before it writes the flags, so a flag can land in another
  // group than the one typed. "DCS Inv Tx" 025 in group 1 followed by 023 in group 2 ends as 08,
  // the transmit bit of group 2.
  EncodeHnwForm();
  EXPECT_EQ(Codes(HnwEnabledCodes), c.Enabled);
  EXPECT_EQ(Codes(HnwRxOnlyCodes), c.RxOnly);
  EXPECT_EQ(WorkingBytesFromTo(32, 35), c.Listed);
  std::string b115 = ImageByte(115), b117 = ImageByte(117);
  EXPECT_EQ(HexValue(b115), c.Byte115);
  EXPECT_EQ(HexValue(b117), c.Byte117);
}

// Tone code c is QCCodes item c; digital code 56 + k is DPLS item k, stored value k + 127.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThirdFamilyGroupStored,
    ::testing::Values(
        GroupCase{
            "OneToneListed", {{5, "Tone"}, {6, "01  67.0"}, {7, "Y"}}, {1}, {}, "01FEFEFE", 0, 0},
        GroupCase{"ModeAndCodeMatchedWithoutCaseOrBlanks",
                  {{5, "TONE   "}, {6, "  12  97.4  "}},
                  {12},
                  {},
                  "FEFEFEFE",
                  0,
                  0},
        GroupCase{"CarrierAndNotUsedStoreNothing",
                  {{5, "Carrier"}, {6, "01  67.0"}, {8, "Not Used"}},
                  {},
                  {},
                  "FEFEFEFE",
                  0,
                  0},
        GroupCase{"FourTonesMarkGroupsTwoToFour",
                  {{5, "Tone"},
                   {6, "01  67.0"},
                   {8, "Tone"},
                   {9, "02  69.3"},
                   {11, "Tone"},
                   {12, "03  71.9"},
                   {14, "Tone Rx Only"},
                   {15, "04  74.4"},
                   {16, "Y"}},
                  {1, 2, 3, 4},
                  {4},
                  "04FEFEFE",
                  0x70,
                  0},
        GroupCase{
            "UnknownToneBecomes53", {{5, "Tone"}, {6, "99 999.9"}}, {53}, {}, "FEFEFEFE", 0, 0},
        GroupCase{"NoToneBecomes53", {{5, "Tone"}, {6, "44 No tone"}}, {53}, {}, "FEFEFEFE", 0, 0},
        GroupCase{"EmptyToneBecomes53", {{5, "Tone"}, {6, ""}}, {53}, {}, "FEFEFEFE", 0, 0},
        GroupCase{"NonStandard52Becomes53",
                  {{5, "Tone"}, {6, "52 150.0 NS"}},
                  {53},
                  {},
                  "FEFEFEFE",
                  0,
                  0},
        GroupCase{"DigitalListedAsItemPlus127",
                  {{5, "DCS"}, {6, "023"}, {7, "Y"}},
                  {57},
                  {},
                  "80FEFEFE",
                  0,
                  0},
        GroupCase{"UnknownDigitalBecomesItem83",
                  {{5, "DCS"}, {6, "999"}},
                  {56 + 83},
                  {},
                  "FEFEFEFE",
                  0,
                  0},
        GroupCase{"DigitalRxOnlyInBitmapB",
                  {{5, "DCS Rx Only"}, {6, "023"}},
                  {57},
                  {57},
                  "FEFEFEFE",
                  0,
                  0},
        GroupCase{"InvertModesSetTheGroupFlags",
                  {{5, "DCS Inv Tx"}, {6, "023"}, {8, "DCS Inv Rx"}, {9, "025"}},
                  {57, 58},
                  {},
                  "FEFEFEFE",
                  0,
                  0x06},
        GroupCase{"InvertBothInGroupTwo",
                  {{5, "DCS"}, {6, "023"}, {8, "DCS Inv Tx/Rx"}, {9, "025"}},
                  {57, 58},
                  {},
                  "FEFEFEFE",
                  0,
                  0x0C},
        GroupCase{"DigitalInGroupThreeDropped",
                  {{11, "DCS"}, {12, "023"}, {13, "Y"}},
                  {},
                  {},
                  "FEFEFEFE",
                  0,
                  0},
        GroupCase{"ToneAfterDigitalDropped",
                  {{5, "DCS"}, {6, "023"}, {8, "Tone"}, {9, "01  67.0"}, {10, "Y"}},
                  {57},
                  {},
                  "FEFEFEFE",
                  0,
                  0},
        GroupCase{"DigitalAfterToneDropped",
                  {{5, "Tone"}, {6, "01  67.0"}, {8, "DCS"}, {9, "023"}, {10, "Y"}},
                  {1},
                  {},
                  "FEFEFEFE",
                  0,
                  0},
        // The groups are kept in the order of their codes, the order the screen shows them in.
        GroupCase{"ListedInCodeOrder",
                  {{5, "Tone"}, {6, "05  77.0"}, {7, "Y"}, {8, "Tone"}, {9, "02  69.3"}},
                  {2, 5},
                  {},
                  "05FEFEFE",
                  0x10,
                  0},
        GroupCase{"InvertFlagsFollowTheirCode",
                  {{5, "DCS Inv Tx"}, {6, "025"}, {8, "DCS"}, {9, "023"}},
                  {57, 58},
                  {},
                  "FEFEFEFE",
                  0,
                  0x08}),
    [](const auto& test) { return std::string(test.param.Name); });

// The group store owns bits 3-6 of byte 115 and bits 0-3 of byte 117. From FF it clears exactly
// those: FF without 78 is 87, FF without 0F is F0.
TEST_F(ThirdFamilyFields, GroupStoreKeepsTheOtherBitsOfBytes115And117) {
  Bytes({{115, "FF"}, {117, "FF"}});
  Store({{5, "Not Used"}});
  EXPECT_EQ(ImageByte(115), "87");
  EXPECT_EQ(ImageByte(117), "F0");
}

TEST_F(ThirdFamilyFields, GroupsShownFromTheBitmaps) {
  // Tones 2 and 9, tone 9 receive-only and listed.
  Bytes({{96, "02"}, {97, "01"}, {49, "01"}, {32, "09"}});
  // Codes fill the groups in increasing order, so tone 2 goes to group 1 and tone 9 to group 2.
  // Whether a group is listed depends on its code being in bytes 32-35, not on the slot's
  // position.
  DecodeHnwImage();
  EXPECT_EQ(F(5), Mode(3));
  EXPECT_EQ(F(6), Tone(2));
  EXPECT_EQ(F(7), "N");
  EXPECT_EQ(F(8), Mode(7));
  EXPECT_EQ(F(9), Tone(9));
  EXPECT_EQ(F(10), "Y");
  EXPECT_EQ(F(11), Mode(1));
  EXPECT_EQ(F(12), "");
  EXPECT_EQ(F(13), "N");
}

// With no code set, group 1 shows mode item 2 while groups 2 to 4 show item 1, "Not Used".
TEST_F(ThirdFamilyFields, EmptyBitmapShowsTheDefaults) {
  DecodeHnwImage();
  EXPECT_EQ(F(5), Mode(2));
  for (int g = 2; g <= 4; ++g) EXPECT_EQ(F(3 * g + 2), Mode(1)) << g;
  for (int g = 1; g <= 4; ++g) {
    EXPECT_EQ(F(3 * g + 3), "") << g;
    EXPECT_EQ(F(3 * g + 4), "N") << g;
  }
}

TEST_F(ThirdFamilyFields, DigitalCodesShownWithTheirModeFlags) {
  // Codes 57 (item 1) and 152 (item 96); byte 117: group 1 lower bit, group 2 both bits.
  Bytes({{103, "01"}, {114, "80"}, {117, "0D"}, {33, "DF"}});
  // Code 57 is bit 0 of byte 103 and code 152 is bit 7 of byte 114. In 0D, binary 1101, bit 0 is
  // group 1's receive flag and bits 2 and 3 are both flags of group 2.
  DecodeHnwImage();
  EXPECT_EQ(F(5), Mode(6));
  EXPECT_EQ(F(6), Dcs(1));
  EXPECT_EQ(F(8), Mode(9));
  EXPECT_EQ(F(9), Dcs(96));
  EXPECT_EQ(F(10), "Y");  // 96 + 127 = DF
}

// Tone 1 takes group 1 and code 57 takes group 2. Tones and digital codes do not mix, so group 2
// shows no mode or code, yet its listed flag is still read: 80 is 128, item 1 plus 127.
TEST_F(ThirdFamilyFields, DigitalCodesAfterATonesAreNotShownButTakeTheirGroup) {
  Bytes({{96, "01"}, {103, "01"}, {32, "80"}});
  DecodeHnwImage();
  EXPECT_EQ(F(5), Mode(3));
  EXPECT_EQ(F(8), Mode(1));
  EXPECT_EQ(F(9), "");
  EXPECT_EQ(F(10), "Y");
}

// 3F sets tones 1 to 6. The fourth fills the last group; tones 5 and 6 find no group and must not
// overwrite one.
TEST_F(ThirdFamilyFields, MoreThanFourCodesFillFourGroups) {
  Bytes({{96, "3F"}});
  DecodeHnwImage();
  EXPECT_EQ(F(15), Tone(4));
}

TEST_F(ThirdFamilyFields, GroupsRoundTripThroughTheImage) {
  // The tones are given in rising order because the store sorts them; otherwise they would come
  // back in other groups than they were typed in.
  Store({{5, "Tone Rx Only"},
         {6, Tone(7)},
         {7, "Y"},
         {8, "Tone"},
         {9, Tone(30)},
         {11, "Tone"},
         {12, Tone(51)},
         {13, "Y"}});
  const std::string image = WorkingBytesFromTo(0, 127);
  DecodeHnwImage();
  EXPECT_EQ(F(5), Mode(7));
  EXPECT_EQ(F(9), Tone(30));
  EXPECT_EQ(F(13), "Y");
  // Encoding what was just decoded must give the same bytes, which catches a field shown in a form
  // that the encode reads differently.
  EncodeHnwForm();
  EXPECT_EQ(WorkingBytesFromTo(0, 127), image);

  // The image still holds three tones, and the decode inside Store brings tone 51 back into group
  // 3. That is why groups 3 and 4 are set to "Not Used" by hand here.
  Store({{5, "DCS Inv Tx"},
         {6, Dcs(10)},
         {8, "DCS Rx Only"},
         {9, Dcs(20)},
         {10, "Y"},
         {11, "Not Used"},
         {14, "Not Used"}});
  DecodeHnwImage();
  EXPECT_EQ(F(5), Mode(5));
  EXPECT_EQ(F(6), Dcs(10));
  EXPECT_EQ(F(8), Mode(8));
  EXPECT_EQ(F(9), Dcs(20));
  EXPECT_EQ(F(10), "Y");
  EXPECT_EQ(F(11), Mode(1));
}

// ---------------------------------------------------------------------------------------------
// Field 17, the identification, the texts and the scaled numbers.

struct AlertCase {
  const char* Name;
  std::string Text;
  const char* Byte126;
};

class ThirdFamilyAlertCode : public ThirdFamilyFields,
                             public ::testing::WithParamInterface<AlertCase> {};

// The alert code is one byte that holds either kind of code: a tone as its item number, a digital
// code as its item plus 127, and 00 for a text found in neither list.
TEST_P(ThirdFamilyAlertCode, Stored) {
  Store({{17, GetParam().Text}});
  EXPECT_EQ(ImageByte(126), GetParam().Byte126);
}

// Item 44, no tone, is 2C, and the non-standard item 52 is turned into it. Item 53 is kept as 35,
// unlike in the groups, where 52 becomes 53. Digital item 1 gives 1 + 127 = 128, or 80.
INSTANTIATE_TEST_SUITE_P(Cases, ThirdFamilyAlertCode,
                         ::testing::Values(AlertCase{"Tone", "05  77.0", "05"},
                                           AlertCase{"NoTone", "44 No tone", "2C"},
                                           AlertCase{"NonStandard52IsNoTone", "52 150.0 NS", "2C"},
                                           AlertCase{"NonStandard53Kept", "53 253.1 NS", "35"},
                                           AlertCase{"Digital", "023", "80"},
                                           AlertCase{"Unknown", "XYZ", "00"},
                                           AlertCase{"Empty", "", "00"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(ThirdFamilyFields, AlertCodeShown) {
  Bytes({{126, "05"}});
  DecodeHnwImage();
  EXPECT_EQ(F(17), Tone(5));
  // 81 is 129, and 129 - 127 = 2, the second digital item.
  Bytes({{126, "81"}});
  DecodeHnwImage();
  EXPECT_EQ(F(17), Dcs(2));
}

struct IdentificationCase {
  const char* Name;
  const char* Text;
  const char* Bytes;  // 23-31
  const char* Shown;
};

class ThirdFamilyIdentification : public ThirdFamilyFields,
                                  public ::testing::WithParamInterface<IdentificationCase> {};

// The text is trimmed, put in upper case and stored in nine bytes, with FF after its end. A dash
// is stored as 5C and a slash as 5B, not as their ASCII codes; an empty text has 00 as its first
// byte.
TEST_P(ThirdFamilyIdentification, StoredAndShownAgain) {
  const IdentificationCase& c = GetParam();
  Store({{21, c.Text}});
  EXPECT_EQ(WorkingBytesFromTo(23, 31), c.Bytes);
  DecodeHnwImage();
  EXPECT_EQ(F(21), c.Shown);
  // The shown text is padded to nine and has blanks where FF was stored. Storing it again must
  // still give the same bytes, so opening and saving the form changes nothing.
  EncodeHnwForm();
  EXPECT_EQ(WorkingBytesFromTo(23, 31), c.Bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThirdFamilyIdentification,
    ::testing::Values(
        IdentificationCase{"LettersDigitsDash", "AB-1", "41425C31FFFFFFFFFF", "AB-1     "},
        IdentificationCase{"Slash", "K9/XYZ", "4B395B58595AFFFFFF", "K9/XYZ   "},
        IdentificationCase{"LowerCaseAndBlanksAround", "  ab1  ", "414231FFFFFFFFFFFF",
                           "AB1      "},
        IdentificationCase{"OtherCharactersStoreFF", "A.B C", "41FF42FF43FFFFFFFF", "A B C    "},
        IdentificationCase{"NineCharacters", "ABCDEFGHI", "414243444546474849", "ABCDEFGHI"},
        IdentificationCase{"Empty", "", "00FFFFFFFFFFFFFFFF", "         "}),
    [](const auto& test) { return std::string(test.param.Name); });

struct NumberCase {
  const char* Name;
  int Field;
  const char* Text;
  int Address;
  const char* Bytes;
  const char* Shown;
};

class ThirdFamilyNumber : public ThirdFamilyFields,
                          public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ThirdFamilyNumber, ScaledAndShownAgain) {
  const NumberCase& c = GetParam();
  Store({{c.Field, c.Text}});
  // Two hex digits make a byte, so the expected text also sets how many bytes are compared:
  // "130341" covers three, addresses 18 to 20.
  const std::string expected = c.Bytes;
  EXPECT_EQ(WorkingBytesFromTo(c.Address, c.Address + static_cast<int>(expected.size()) / 2 - 1),
            expected);
  DecodeHnwImage();
  EXPECT_EQ(F(c.Field), c.Shown);
}

// Times are stored in steps of 1/1920: 5.0 gives 9600 = 2580, and FFFF reads back as 34.1. Levels
// are in 1/32: 1.5 gives 48 = 30, and the largest byte, 255, shows 7.969. For the call tone, 9999
// is first held to what byte 18 can carry, 255 x 32 = 8160; then 500000 / 8160 rounds to 61 = 3D,
// shown as 500000 / 366 = 1366.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThirdFamilyNumber,
    ::testing::Values(
        // 500000 / 900 = 555.6 -> 022C; 900 / 32 = 28.1 -> 1C; 500000 / 3336 = 149.88.
        NumberCase{"CallToneBytes19And20", 18, "150.0", 19, "022C", " 149.9"},
        NumberCase{"CallToneByte18", 18, "150.0", 18, "1C", " 149.9"},
        NumberCase{"CallToneRoundedToWholeHertz", 18, "99.6", 18, "130341", " 100.0"},
        NumberCase{"CallToneZeroHeldToTwo", 18, "0", 18, "00A2C3", "   2.0"},
        NumberCase{"CallToneLargeFitsByte18", 18, "9999", 18, "FF003D", "1366.1"},
        NumberCase{"HangTime", 22, "5.0", 21, "2580", "  5.0"},
        NumberCase{"HangTimeClampedTo16Bits", 22, "99.9", 21, "FFFF", " 34.1"},
        NumberCase{"TimeOut", 24, "10.0", 11, "4B00", " 10.0"},
        NumberCase{"TimeOutNegativeIsZero", 24, "-3", 11, "0000", "  0.0"},
        NumberCase{"TransmitLevel", 25, "1.5", 16, "30", " 1.500"},
        NumberCase{"TransmitLevelRounded", 25, "1.01", 16, "20", " 1.000"},
        NumberCase{"ReceiveLevelClampedToAByte", 26, "9.0", 17, "FF", " 7.969"}),
    [](const auto& test) { return std::string(test.param.Name); });

// The tone is found by dividing by the count, which 0000 does not allow. It and FFFF are both
// taken as "no count" and show 150.0.
TEST_F(ThirdFamilyFields, CallToneWithoutACountShows150) {
  for (const char* count : {"FFFF", "0000"}) {
    Bytes({{19, std::string(count).substr(0, 2)}, {20, std::string(count).substr(2, 2)}});
    DecodeHnwImage();
    EXPECT_EQ(F(18), " 150.0") << count;
  }
}

TEST_F(ThirdFamilyFields, FanModeTextAndSerial) {
  // Fan mode item 2 fills both bytes 13 and 14 with FF and item 1 fills them with 00. The text in
  // field 30 is padded with blanks to its ten bytes.
  Store({{27, SectionItem("FANMODE", 2)}, {30, "Hello"}, {31, "12ab9F"}});
  EXPECT_EQ(WorkingBytesFromTo(13, 14), "FFFF");
  EXPECT_EQ(WorkingBytesFromTo(75, 84), "48656C6C6F2020202020");
  EXPECT_EQ(WorkingBytesFromTo(72, 74), "12AB9F");
  DecodeHnwImage();
  EXPECT_EQ(F(27), SectionItem("FANMODE", 2));
  EXPECT_EQ(F(30), "Hello     ");
  EXPECT_EQ(F(31), "12AB9F");

  // One character that is not a hex digit discards the whole serial number: 12AB9G stores 000000,
  // not the five digits that could be read.
  Store({{27, SectionItem("FANMODE", 1)}, {31, "12AB9G"}});
  EXPECT_EQ(WorkingBytesFromTo(13, 14), "0000");
  EXPECT_EQ(WorkingBytesFromTo(72, 74), "000000");
  DecodeHnwImage();
  EXPECT_EQ(F(27), SectionItem("FANMODE", 1));
}

// Bytes from 80 up are left out, not replaced, so the characters after them move up and A, B and C
// end side by side. 80 is the lowest value skipped.
TEST_F(ThirdFamilyFields, SecondTextSkipsCodesFrom128) {
  Bytes({{75, "41"}, {76, "C8"}, {77, "42"}, {78, "80"}, {79, "43"}});
  DecodeHnwImage();
  EXPECT_EQ(F(30).substr(0, 3), "ABC");
}

struct FlagCase {
  const char* Name;
  int Field;
  int Address;
  int Mask;
  // False for the inverted flags, where a set bit means "N"; a zeroed byte therefore shows "Y" for
  // them.
  bool SetWhenY;
};

class ThirdFamilyFlag : public ThirdFamilyFields, public ::testing::WithParamInterface<FlagCase> {};

// Checks both directions for both values, so a flag whose sense was reversed in the decode and the
// encode alike is still caught by the look at the bit itself.
TEST_P(ThirdFamilyFlag, OneBitEachWay) {
  const FlagCase& c = GetParam();
  Bytes({{c.Address, "00"}});
  Store({{c.Field, "Y"}});
  std::string byte = ImageByte(c.Address);
  EXPECT_EQ((HexValue(byte) & c.Mask) != 0, c.SetWhenY);
  DecodeHnwImage();
  EXPECT_EQ(F(c.Field), "Y");
  Store({{c.Field, "N"}});
  byte = ImageByte(c.Address);
  EXPECT_EQ((HexValue(byte) & c.Mask) != 0, !c.SetWhenY);
  DecodeHnwImage();
  EXPECT_EQ(F(c.Field), "N");
}

INSTANTIATE_TEST_SUITE_P(Cases, ThirdFamilyFlag,
                         ::testing::Values(FlagCase{"Field19", 19, 116, 0x08, false},
                                           FlagCase{"Field20", 20, 115, 0x04, true},
                                           FlagCase{"Field23", 23, 116, 0x04, false}),
                         [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// The synthesizer choice and the model constants.

struct SynthCase {
  const char* Name;
  int Model;
  int Choice;             // Hnsynths item in field 32
  // The choice alone does not decide: model 27 on the coarse choice is stored as fine when this
  // frequency is above 300 MHz.
  const char* Transmit;   // field 3
  // The upper half identifies the model, bits 3 and 2 come from fields 23's and 19's "N", and bit
  // 0 is the fine grid. Model 27 gives 30 + 0C = 3C when coarse and 3D when fine. Models 22, 25
  // and 26 get bit 0 even with choice 1.
  int Byte116;            // after the store, from 00
  const char* Constants;  // bytes 6-9, from 00 00 00 00
};

class ThirdFamilySynthesizer : public ThirdFamilyFields,
                               public ::testing::WithParamInterface<SynthCase> {};

TEST_P(ThirdFamilySynthesizer, ModelConstants) {
  const SynthCase& c = GetParam();
  // The model has to be chosen before the store, since the encode picks the constants by it. For
  // model 29, or for a choice it does not know, the constants and the upper half of byte 116 stay
  // as they were.
  UseModel(c.Model);
  Store({{32, SectionItem("Hnsynths", c.Choice)}, {3, c.Transmit}, {19, "N"}, {23, "N"}});
  std::string byte = ImageByte(116);
  EXPECT_EQ(HexValue(byte), c.Byte116);
  EXPECT_EQ(WorkingBytesFromTo(6, 9), c.Constants);
}

// Fields 19 and 23 "N" set bits 3 and 2 of byte 116 (0C).
INSTANTIATE_TEST_SUITE_P(
    Cases, ThirdFamilySynthesizer,
    ::testing::Values(SynthCase{"Model27Coarse", 27, 1, "151", 0x3C, "085C1901"},
                      SynthCase{"Model27Fine", 27, 2, "151", 0x3D, "03580A01"},
                      SynthCase{"Model27CoarseAbove300MHzTurnsFine", 27, 1, "451", 0x3D,
                                "03580A01"},
                      SynthCase{"Model25", 25, 1, "451", 0x4D, "06B00901"},
                      SynthCase{"Model26", 26, 1, "451", 0x2D, "06B00901"},
                      SynthCase{"Model22", 22, 1, "451", 0x1D, "06B00A03"},
                      SynthCase{"Model28", 28, 2, "451", 0x5D, "06B00901"},
                      SynthCase{"Model29Untouched", 29, 2, "451", 0x0C, "00000000"},
                      SynthCase{"Model27UnknownChoiceUntouched", 27, 0, "151", 0x0C, "00000000"}),
    [](const auto& test) { return std::string(test.param.Name); });

// The shown choice follows bit 0 alone; the model's bits, 30 here, are the same in both halves of
// the test.
TEST_F(ThirdFamilyFields, SynthesizerShownFromTheGridBit) {
  Bytes({{116, "30"}});
  DecodeHnwImage();
  EXPECT_EQ(F(32), SectionItem("Hnsynths", 1));
  Bytes({{116, "31"}});
  DecodeHnwImage();
  EXPECT_EQ(F(32), SectionItem("Hnsynths", 2));
}

// ---------------------------------------------------------------------------------------------
// Protection, the firmware line, and whole images.

TEST_F(ThirdFamilyFields, ProtectionByUserLevelAndModel) {
  struct Row {
    int Model, Level, Serial, Synth;
  };
  // -1 means protected and 0 open. The serial number, field 31, opens from user level 1; the
  // synthesizer choice, field 32, is open for model 27 at either level and closed for model 22.
  for (const Row& r :
       {Row{22, 0, -1, -1}, Row{22, 1, 0, -1}, Row{27, 0, -1, 0}, Row{27, 3, 0, 0}}) {
    UseModel(r.Model);
    Program.UserLevel = r.Level;
    // Protection is set during the decode, so it has to run again after each change of model or
    // level.
    DecodeHnwImage();
    EXPECT_EQ(FieldDefs[31].Protected, r.Serial) << r.Model << " " << r.Level;
    EXPECT_EQ(FieldDefs[32].Protected, r.Synth) << r.Model << " " << r.Level;
  }
}

TEST_F(ThirdFamilyFields, FirmwareLineOnRow22) {
  Program.FirmwareCode = "H3";
  Program.RadioSubCode = "7";
  Bytes({{127, "1A"}});
  // The row is filled with x to show which columns the line rewrites: 4 to 79. The text takes 23
  // of these 76 columns and 53 blanks clear the rest, while columns 1-3 and 80 keep their x. H371A
  // is the firmware code, the sub-code and byte 127 joined.
  WriteTextAttr(22, 1, std::string(80, 'x'), 0x07);
  DecodeHnwImage();
  EXPECT_EQ(RowText(22), "xxxFirmware Version: H371A" + std::string(53, ' ') + "x");
}

TEST_F(ThirdFamilyFields, NoChangeLeavesTheImageUnmodified) {
  MarkImageModified(false);
  // The zeroed test image is not one the encode would produce, so the first store may change it.
  // The flag is cleared again afterwards, and the second store is the one that must change
  // nothing.
  Store({});
  const std::string image = WorkingBytesFromTo(0, 127);
  MarkImageModified(false);
  Store({});
  EXPECT_EQ(WorkingBytesFromTo(0, 127), image);
  EXPECT_FALSE(Program.ImageModified);
  // The opposite case: a real change has to raise the flag, or the check above would also pass
  // with a flag that never moves.
  Store({{24, "12.0"}});
  EXPECT_TRUE(Program.ImageModified);
}

// The form owns bytes 0-127. The upper half gets a pattern the encode has no reason to write, so a
// stray store shows up with its address.
TEST_F(ThirdFamilyFields, BytesAbove127AreNotTouched) {
  for (int a = 128; a < 256; ++a) ImageByte(a) = "5A";
  Store({{5, "Tone"}, {6, Tone(3)}, {21, "AB"}, {30, "TEXT"}});
  for (int a = 128; a < 256; ++a) EXPECT_EQ(ImageByte(a), "5A") << a;
}

// Decoding and storing a supplied image without an edit must reproduce all 256 bytes. This covers
// real combinations of codes, flags and constants, including model 29, whose constants the store
// leaves alone.
TEST_F(ThirdFamilyFields, SuppliedImagesRoundTrip) {
  for (int model : {22, 25, 26, 27, 28, 29}) {
    UseModel(model);
    ASSERT_TRUE(LoadSuppliedDefault(model)) << "model " << model;
    const std::string image = WorkingBytesFromTo(0, 255);
    Store({});
    EXPECT_EQ(WorkingBytesFromTo(0, 255), image) << "model " << model;
  }
}

TEST_F(ThirdFamilyFields, RestoreTakesTheFileImageAfterALoad) {
  // Each copy gets its own value, so the byte found after a restore tells which copy it came from.
  for (int a = 0; a < 256; ++a) {
    ImageStore[a][ReceivedImage] = "11";
    ImageStore[a][FileImage] = "22";
    ImageStore[a][WorkingImage] = "33";
  }
  // Origin 2 restores from the file image and origin 1 from the received one. Bytes 0-127 are
  // copied, and 128 keeps the working value 33, which fixes the end of the range.
  Program.ImageOrigin = 2;
  RestoreHnwImage();
  EXPECT_EQ(ImageByte(0), "22");
  EXPECT_EQ(ImageByte(127), "22");
  EXPECT_EQ(ImageByte(128), "33");
  // The second restore has to replace the 22 left by the first one, so it also shows that the
  // origin is read at each call.
  Program.ImageOrigin = 1;
  RestoreHnwImage();
  EXPECT_EQ(ImageByte(64), "11");
  EXPECT_EQ(ImageByte(200), "33");
}

}  // namespace
