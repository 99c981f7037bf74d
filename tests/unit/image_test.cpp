// The image store and the conversions between image bytes, numbers, bits and dates.
#include <gtest/gtest.h>

#include "model/image.h"
#include "model/model_state.h"
#include "model/program_state.h"

namespace {

// Exercises the image store and the conversions built on it: hex text, bit strings, flag fields,
// date stamps and the programmer id. An image byte is a two-digit hex string, reached directly
// through ImageStore or by address through ImageByte. Dates travel as text, then a day number,
// then four hex digits over two bytes, and the tests check each stage in both directions. The
// fixture resets the global Program and the store first, because both outlive a single test.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Program = ProgramState{};
    ResetImageStore();
  }
};

TEST_F(ImageTest, ResetLeavesOnlyAddressZeroFilled) {
  // Dirties a cell first, so the test shows that the reset clears old contents and doesn't merely
  // find a fresh store.
  ImageStore[17][2] = "AB";
  ResetImageStore();
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(ImageStore[0][b], "00");
    for (int a = 1; a < 256; ++a) ASSERT_EQ(ImageStore[a][b], "") << a << "," << b;
  }
}

TEST_F(ImageTest, AddressesOutsideTheImageNeverReachTheStore) {
  // A write outside 0 to 255 is dropped: reading 256 afterwards gives an empty string, not "12".
  // The cells checked below are where a clamped or wrapped address would have landed.
  ImageByte(256) = "12";
  ImageByte(-1) = "34";
  EXPECT_EQ(ImageByte(256), "");
  EXPECT_EQ(ImageStore[255][1], "");
  EXPECT_EQ(ImageStore[0][1], "00");
}

struct HexValueCase {
  const char* Name;
  std::string Text;
  int Value;
  std::string After;
};

TEST_F(ImageTest, HexValue) {
  // The text is passed by reference and upper-cased in place, hence the After column. A non-hex
  // character counts as 0 but still takes up a digit, so "1G" is 1 * 16 + 0 = 16.
  const HexValueCase cases[] = {
      {"empty", "", 0, ""},
      {"lower case is upper-cased in place", "ff", 255, "FF"},
      {"non-hex keeps its place value", "1G", 16, "1G"},
      {"four digits", "1C8A", 7306, "1C8A"},
      {"eight digits wrap to 32 bits", "FFFFFFFF", -1, "FFFFFFFF"},
      {"mixed case", "aB", 171, "AB"},
  };
  for (const auto& c : cases) {
    std::string text = c.Text;
    EXPECT_EQ(HexValue(text), c.Value) << c.Name;
    EXPECT_EQ(text, c.After) << c.Name;
  }
}

struct CheckHexCase {
  const char* Name;
  std::string Text;
  bool Ok;
  std::string After;
};

TEST_F(ImageTest, CheckHex) {
  // Unlike HexValue, this check doesn't fold case: "0a" fails and its letter is replaced by 0.
  // Callers with lower-case input must upper-case it beforehand.
  const CheckHexCase cases[] = {
      {"lower-case letter is not a hex digit", "0a", false, "00"},
      {"empty", "", false, ""},
      {"good", "09AF", true, "09AF"},
      {"every bad character replaced", "G1Z", false, "010"},
      {"blank", "1 ", false, "10"},
  };
  for (const auto& c : cases) {
    std::string text = c.Text;
    // Starts at the opposite of the expected result, so the test fails if CheckHex leaves the flag
    // unset on either outcome.
    bool ok = !c.Ok;
    CheckHex(text, ok);
    EXPECT_EQ(ok, c.Ok) << c.Name;
    EXPECT_EQ(text, c.After) << c.Name;
  }
}

TEST_F(ImageTest, HexToBitsAndBack) {
  const struct {
    const char* Hex;
    // The leftmost character is the highest bit. Longer input keeps its low eight bits, so "1FF"
    // gives the same as "FF".
    const char* Bits;
  } cases[] = {{"01", "00000001"},  {"80", "10000000"}, {"A5", "10100101"},
               {"1FF", "11111111"}, {"", "00000000"},   {"ff", "11111111"}};
  for (const auto& c : cases) {
    EXPECT_EQ(HexToBits(c.Hex), c.Bits) << c.Hex;
    // A copy is needed because HexValue changes its argument. The mask brings "1FF" down to the
    // eight bits that HexToBits kept.
    std::string hex = c.Hex;
    EXPECT_EQ(BitsValue(c.Bits), static_cast<unsigned>(HexValue(hex) & 0xFF)) << c.Hex;
  }
}

TEST_F(ImageTest, BitsValue) {
  const struct {
    const char* Name;
    std::string Bits;
    unsigned Value;
  } cases[] = {
      {"empty", "", 0},
      {"one bit", "1", 1},
      {"sixteen bits", "1000000000000001", 0x8001},
      {"seventeen characters give 0", "11111111111111111", 0},
      {"other characters add nothing", "1x1", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(BitsValue(c.Bits), c.Value) << c.Name;
}

TEST_F(ImageTest, HexDigits) {
  const struct {
    long long Value;
    int Width;
    // The low digits are kept when the value is too wide: 300 is 12C, so width 2 gives "2C".
    // Negative numbers come out in two's complement, which is how -32768 becomes "8000". Widths 0
    // and 9 give an empty string.
    const char* Text;
  } cases[] = {{300, 2, "2C"},      {-1, 2, "FF"}, {10, 4, "000A"},         {0, 1, "0"},
               {255, 0, ""},        {255, 9, ""},  {0x7306, 8, "00007306"}, {-32768, 4, "8000"},
               {0xABCDEF, 3, "DEF"}};
  for (const auto& c : cases)
    EXPECT_EQ(HexDigits(c.Value, c.Width), c.Text) << c.Value << " width " << c.Width;
}

// Shared by the Get and Set tests. Positions count from the left, so 1 is the highest bit (80) and
// 8 the lowest (01).
struct FlagCase {
  const char* Name;
  std::string Byte;
  int Position;
  bool Inverted;
  std::string Field;  // for Get: expected; for Set: given
  std::string After;  // for Set: the byte afterwards
};

TEST_F(ImageTest, GetFlagField) {
  const FlagCase cases[] = {
      {"bit 1 inverted of 7F is clear", "7F", 1, true, "Y", ""},
      {"bit 1 of 7F", "7F", 1, false, "N", ""},
      {"bit 8 of 01", "01", 8, false, "Y", ""},
      {"bit 8 inverted of 01", "01", 8, true, "N", ""},
      {"lower-case byte", "f0", 4, false, "Y", ""},
  };
  for (const auto& c : cases) {
    ImageByte(40) = c.Byte;
    // A placeholder that is neither Y nor N, so a field left unwritten is noticed.
    std::string field = "?";
    GetFlagField(field, 40, c.Position, c.Inverted);
    EXPECT_EQ(field, c.Field) << c.Name;
  }
}

TEST_F(ImageTest, SetFlagFieldChangesOnlyItsBit) {
  // Just an exact "Y" means yes; "y" and empty text count as no. Inversion swaps the stored bit,
  // so Y at position 4 clears bit 10 hex and turns FF into EF.
  const FlagCase cases[] = {
      {"Y sets bit 8", "F0", 8, false, "Y", "F1"},
      {"lower-case y is no", "F0", 8, false, "y", "F0"},
      {"N clears bit 1", "F0", 1, false, "N", "70"},
      {"inverted Y clears", "FF", 4, true, "Y", "EF"},
      {"inverted other text sets", "00", 4, true, "", "10"},
      {"position outside 1..8 leaves the byte", "5A", 9, false, "Y", "5A"},
  };
  for (const auto& c : cases) {
    ImageByte(40) = c.Byte;
    ImageByte(41) = "3C";
    SetFlagField(c.Field, 40, c.Position, c.Inverted);
    EXPECT_EQ(ImageByte(40), c.After) << c.Name;
    EXPECT_EQ(ImageByte(41), "3C") << c.Name;
  }
}

TEST_F(ImageTest, DateToDayNumber) {
  const struct {
    const char* Name;
    std::string Text;
    int Day;
  } cases[] = {
      {"first day", "01-01-1980", 1},
      {"day zero", "12-31-1979", 0},
      {"year 2000", "01-01-2000", 7306},
      {"leap day 1980", "02-29-1980", 60},
      {"two-digit year is 19yy", "01/01/80", 1},
      {"no separators", "01011980", 1},
      {"dots", "01.02.1980", 2},
      {"before 1980 is negative", "12-30-1979", -1},
      {"day 31 of any month", "02-31-1980", 62},
      {"month 13", "13-01-1995", -32768},
      {"month 0", "00-10-1995", -32768},
      {"day 0", "05-00-1995", -32768},
      {"day 32", "05-32-1995", -32768},
      {"year above 2065", "01-01-2066", -32768},
      {"year below 1900", "01-01-1899", -32768},
      {"text runs out", "01-01", -32768},
      {"three year digits", "01-01-198", -32768},
      {"empty", "", -32768},
      {"letters", "ab-cd-efgh", -32768},
      {"last year", "12-31-2065", 31412},
  };
  for (const auto& c : cases) EXPECT_EQ(DateToDayNumber(c.Text), c.Day) << c.Name;
}

TEST_F(ImageTest, DayNumberToDate) {
  const struct {
    int Day;
    // The printable range ends at 31368, though DateToDayNumber accepts dates up to 31412, so the
    // last 44 days of 2065 can be parsed but not shown. Outside the range the result is ten
    // percent signs.
    const char* Text;
  } cases[] = {{0, "12-31-1979"},     {1, "01-01-1980"},      {60, "02-29-1980"},
               {61, "03-01-1980"},    {7306, "01-01-2000"},   {7366, "03-01-2000"},
               {366, "12-31-1980"},   {-29218, "01-01-1900"}, {31368, "11-17-2065"},
               {31369, "%%%%%%%%%%"}, {-29220, "%%%%%%%%%%"}};
  for (const auto& c : cases) EXPECT_EQ(DayNumberToDate(c.Day), c.Text) << c.Day;
}

TEST_F(ImageTest, DatesRoundTripOverTheWholeRange) {
  // The bounds are the first and last printable days; one day past the upper bound would produce
  // percent signs, which don't parse.
  for (int n = -29218; n <= 31368; ++n) {
    const std::string text = DayNumberToDate(n);
    ASSERT_EQ(DateToDayNumber(text), n) << text;
  }
}

TEST_F(ImageTest, StoreDateStamp) {
  const struct {
    const char* Name;
    std::string Date;
    const char* High;
    // The high byte goes to the lower address. An invalid date is stored too, as -32768 or 8000,
    // so a bad date overwrites the old stamp.
    const char* Low;
  } cases[] = {
      {"first day", "01-01-1980", "00", "01"},
      {"invalid month", "13-01-1995", "80", "00"},
      {"year 2000", "01-01-2000", "1C", "8A"},
      {"before 1980", "12-30-1979", "FF", "FF"},
  };
  for (const auto& c : cases) {
    std::string date = c.Date;
    StoreDateStamp(date, 247);
    EXPECT_EQ(ImageByte(247), c.High) << c.Name;
    EXPECT_EQ(ImageByte(248), c.Low) << c.Name;
    // The caller's text is replaced by the four hex digits, so a caller that still needs the date
    // must keep a copy.
    EXPECT_EQ(date, std::string(c.High) + c.Low) << c.Name;
  }
}

TEST_F(ImageTest, ShowDateStamp) {
  const struct {
    const char* Name;
    const char* High;
    const char* Low;
    const char* Shown;
  } cases[] = {
      {"day 7306", "1C", "8A", "01-01-2000"},
      {"above 32567 shows day 0", "7F", "FF", "12-31-1979"},
      {"invalid stamp shows day 0", "80", "00", "12-31-1979"},
      {"day 31369 is out of range", "7A", "89", "%%%%%%%%%%"},
      {"day 32567 is kept", "7F", "37", "%%%%%%%%%%"},
      {"lower case", "1c", "8a", "01-01-2000"},
  };
  for (const auto& c : cases) {
    ImageByte(247) = c.High;
    ImageByte(248) = c.Low;
    std::string field = "old";
    ShowDateStamp(field, 247);
    EXPECT_EQ(field, c.Shown) << c.Name;
  }
}

TEST_F(ImageTest, StoreProgrammerId) {
  const struct {
    const char* Name;
    std::string Id;
    const char* B245;
    const char* B246;
  } cases[] = {
      {"short id padded in front", "1A", "00", "1A"},
      {"five characters keep the first four", "12345", "12", "34"},
      {"bad characters become 0", "1Z3x", "10", "30"},
      {"empty", "", "00", "00"},
      {"default", "0000", "00", "00"},
  };
  for (const auto& c : cases) {
    Program.ProgrammerId = c.Id;
    StoreProgrammerId();
    EXPECT_EQ(ImageByte(245), c.B245) << c.Name;
    EXPECT_EQ(ImageByte(246), c.B246) << c.Name;
    EXPECT_EQ(Program.ProgrammerId, c.Id) << c.Name << ": the setting itself stays";
  }
}

}  // namespace
