/*
 * Exercises the routines that form editing rests on: reading form files, checking and storing
 * field values, converting numbers and dates, and painting fields and the help box. Most loading
 * and formatting tests describe fields in memory, have them encoded as a form file and load it
 * back, which fills the global FieldDefs and FormValues. A field's text is then put into its
 * value, FormatField checks and rewrites it, and the stored bytes are read from the data record in
 * Value[0]. The tables must be sized before a form is loaded, because loading does not enlarge
 * them. The screen tests compare cells of the global Video.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "model/image.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "support/headless.h"
#include "ui/form_editor.h"
#include "ui/ui_state.h"

namespace {

// The length is given apart from the columns because it counts bytes in the data record, not
// characters on the screen. An integer may be five columns wide and take 2 bytes, and a telephone
// number shows 14 characters but stores 10.
FieldDef Field(int row, int first, int last, int length, FieldType type, double min = 0,
               double max = 0, int decimals = 0) {
  FieldDef f;
  f.Row = static_cast<int16_t>(row);
  f.FirstColumn = static_cast<int16_t>(first);
  f.LastColumn = static_cast<int16_t>(last);
  f.Length = static_cast<int16_t>(length);
  f.Type = type;
  f.Minimum = min;
  f.Maximum = max;
  f.Decimals = static_cast<int16_t>(decimals);
  return f;
}

// Builds a form file as LoadForm expects it: a header record, one record for each field, then the
// text sections as given. Every record takes 64 bytes, so three fields make 256 bytes before the
// sections begin.
std::string FormFile(const std::vector<FieldDef>& fields, const std::string& sections = "") {
  std::string bytes;
  FieldDef header;
  // In the header record Position holds the number of fields. In a field's definition the same
  // member is the field's place in the data record.
  header.Position = static_cast<int16_t>(fields.size());
  unsigned char record[64];
  EncodeFieldDef(header, record);
  // The length is passed explicitly because an encoded record can contain zero bytes, which would
  // end a plain C string early.
  bytes.append(reinterpret_cast<char*>(record), 64);
  for (const FieldDef& f : fields) {
    EncodeFieldDef(f, record);
    bytes.append(reinterpret_cast<char*>(record), 64);
  }
  return bytes + sections;
}

// Each case in a fresh session whose share folder holds only the forms the case writes.
class FormFieldsTest : public HeadlessSession {
 protected:
  std::filesystem::path Dir;
  void SetUp() override {
    HeadlessSession::SetUp();
    Dir = OwnShareDirectory();
  }
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the carriage returns and the end-of-file byte exactly as given on every
    // platform. The stream is a temporary, so the file is closed by the end of the statement and
    // can be loaded at once.
    std::ofstream(Dir / name, std::ios::binary) << bytes;
  }
  // Loads the fields as a form of its own at start 0.
  void Form(const std::vector<FieldDef>& fields, const std::string& sections = "") {
    Write("UIAFORM.Frm", FormFile(fields, sections));
    // LoadForm refuses a form with more fields than the tables hold, so they are sized first.
    // FieldDefs needs one entry more than there are fields, because the header takes index 0.
    FormValues.Resize(static_cast<int>(fields.size()));
    FieldDefs.assign(fields.size() + 1, FieldDef{});
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but
    // continues with its next statement.
    ASSERT_TRUE(LoadForm("UIAFORM", 0));
  }
  // The bytes of field i in the data record.
  std::string Stored(int i) {
    // Positions count from 1 and string indexes from 0, hence the subtraction. A field at position
    // 6 with length 3 is read from indexes 5 to 7.
    return FormValues.Value[0].substr(FieldDefs[i].Position - 1, FieldDefs[i].Length);
  }
};

template <typename T>
std::string Bytes(T value) {
  // The string gets its full size first, so zero bytes inside the value are kept and compared. The
  // bytes are in the machine's own order.
  std::string out(sizeof(T), '\0');
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}
template <typename T, typename B>
std::string BitsOf(B bits) {
  // Makes a floating-point value from an exact bit pattern, so the blank markers can be compared
  // bit by bit without rounding a decimal literal. The pattern must be at least as large as T,
  // since sizeof(T) bytes are copied out of it.
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return Bytes(value);
}

// H opens the help texts and F the formulas, with one line for each field in order. The empty
// second formula line has to leave field 2 without a formula and not shift "f3" onto it. Index 0
// belongs to the header and stays empty.
TEST_F(FormFieldsTest, LoadFormComputesPositionsAndReadsSections) {
  Form({Field(2, 1, 5, 5, FieldType::Text), Field(3, 1, 3, 3, FieldType::Text),
        Field(4, 1, 8, 8, FieldType::Text)},
       "Hhelp 1\r\nhelp 2\r\nhelp 3\r\nFf1\r\n\r\nf3\r\n\x1A");
  EXPECT_EQ(CountFormFields("UIAFORM"), 3);
  EXPECT_EQ(FieldDefs[1].Position, 1);
  EXPECT_EQ(FieldDefs[2].Position, 6);
  EXPECT_EQ(FieldDefs[3].Position, 9);
  // After loading, the header's Row holds the total length of the data record, here 5 + 3 + 8 = 16
  // bytes. The field positions 1, 6 and 9 come from the same running sum.
  EXPECT_EQ(FieldDefs[0].Row, 16);
  EXPECT_EQ(FieldDefs[0].Position, 3);
  EXPECT_EQ(FormValues.Help, (std::vector<std::string>{"", "help 1", "help 2", "help 3"}));
  EXPECT_EQ(FormValues.Formula, (std::vector<std::string>{"", "f1", "", "f3"}));
}

TEST_F(FormFieldsTest, LoadFormCutsLongLinesAndStopsAtTheEnd) {
  std::string longLine(200, 'a');
  Form({Field(2, 1, 5, 5, FieldType::Text), Field(3, 1, 3, 3, FieldType::Text),
        Field(4, 1, 8, 8, FieldType::Text)},
       "H" + longLine + "\r\nlast\x1A");
  // The 200 letters are split into 194 and 6. The remainder counts as a line of its own, so it
  // lands on field 2 and pushes "last" to field 3.
  EXPECT_EQ(FormValues.Help[1], std::string(194, 'a'));
  EXPECT_EQ(FormValues.Help[2], "aaaaaa");
  EXPECT_EQ(FormValues.Help[3], "last");  // the end-of-file byte is dropped
}

TEST_F(FormFieldsTest, ChainedFormContinuesPositions) {
  Write("A.Frm",
        FormFile({Field(2, 1, 5, 5, FieldType::Text), Field(3, 1, 3, 3, FieldType::Text)}));
  Write("B.Frm", FormFile({Field(2, 1, 4, 4, FieldType::Text)}));
  FormValues.Resize(5);
  FieldDefs.assign(6, FieldDef{});
  ASSERT_TRUE(LoadForm("A", 0));
  // The first form takes entries 0 to 2, a header and two fields, so the second starts at 3. Its
  // field follows the 5 + 3 bytes already used and gets position 9, and the total kept in the
  // first header grows to 12.
  ASSERT_TRUE(LoadForm("B", 3));
  EXPECT_EQ(FieldDefs[3].Type, FieldType::Header);  // the second form's header
  EXPECT_EQ(FieldDefs[4].Position, 9);
  EXPECT_EQ(FieldDefs[0].Row, 12);
}

// A form is loaded completely or not at all. The long text line is sized to match its own bogus
// count, with 0x4141 fields and a header making 0x4142 records of 64 bytes, so the size alone
// cannot give it away.
TEST_F(FormFieldsTest, DamagedFormsLoadNothing) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
  } cases[] = {
      {"missing", ""},
      {"shorter than its records", FormFile({Field(1, 1, 2, 2, FieldType::Text)}).substr(0, 100)},
      {"more fields than the tables hold",
       FormFile({Field(1, 1, 2, 2, FieldType::Text), Field(1, 1, 2, 2, FieldType::Text)})},
      // A text file of one long line: its first two bytes read as a field count of 0x4141.
      {"one long line of text", std::string(0x4142 * 64 + 10, 'A') + "\r\n"},
      {"header record not a header",
       [] {
         std::string bytes = FormFile({Field(1, 1, 2, 2, FieldType::Text)});
         // Byte 10 lies within the first 64 bytes, the header record. The file keeps its size and
         // field count, so only the record's kind can cause the refusal.
         bytes[10] = 1;
         return bytes;
       }()},
      {"field of the header's type", FormFile({Field(1, 1, 2, 2, FieldType::Header)})},
      {"field type past the last", FormFile({Field(1, 1, 2, 2, static_cast<FieldType>(24))})},
      {"field on row 0", FormFile({Field(0, 1, 2, 2, FieldType::Text)})},
      {"field below the screen", FormFile({Field(51, 1, 2, 2, FieldType::Text)})},
      {"field in column 0", FormFile({Field(1, 0, 2, 2, FieldType::Text)})},
      {"field right of the screen", FormFile({Field(1, 81, 82, 2, FieldType::Text)})},
      {"field ending before it starts", FormFile({Field(1, 5, 4, 2, FieldType::Text)})},
      {"field of negative length", FormFile({Field(1, 1, 2, -2, FieldType::Text)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the previous case, so that a case without bytes really finds none.
    std::filesystem::remove(Dir / "BAD.Frm");
    if (!c.bytes.empty()) Write("BAD.Frm", c.bytes);
    // Tables sized for the count the file gives, but for the case that outgrows them.
    const int fields = std::string(c.name) == "more fields than the tables hold"
                           ? 1
                           : std::max(1, CountFormFields("BAD"));
    // At least one field is allowed for even when the count is 0, as for the missing file.
    // Otherwise there would be no FieldDefs[1] to inspect after the failed load.
    FormValues.Resize(fields);
    FieldDefs.assign(fields + 1, FieldDef{});
    EXPECT_FALSE(LoadForm("BAD", 0));
    // A newly made FieldDef has the header type, so finding it here shows that no field record was
    // copied into the table before the load was refused.
    EXPECT_EQ(FieldDefs[1].Type, FieldType::Header);
  }
  EXPECT_EQ(CountFormFields("NOSUCH"), 0);
}

TEST_F(FormFieldsTest, FormatFieldChecksFormatsAndStores) {
  FieldDef money = Field(1, 1, 10, 8, FieldType::Money, -1e6, 1e6, 2);
  FieldDef subtype = Field(1, 1, 5, 2, FieldType::Subtyped, 0, 100);
  // A field of type 11 keeps its real type in the member that a text box uses for its last row. It
  // is then formatted and stored as an integer: "7" becomes "    7" and 2 bytes.
  subtype.LastRowOrSubtype = static_cast<int16_t>(FieldType::Integer);
  struct Case {
    const char* name;
    FieldDef def;
    // Blank numbers pass although their markers, such as -32767, lie far outside the limits 0 to
    // 100, so blanks cannot be judged by the range. Hex text is judged by its value: "80" is 128
    // and exceeds 0x7F, while 1 followed by sixteen zeros is about 1.8e19 and stays below 1e20.
    std::string value;
    bool ok;
    // An empty text means that the value afterwards is not compared, not that it has to be empty.
    // The same holds for the stored bytes below.
    std::string shown;   // the value afterwards
    std::string stored;  // the data-record bytes ("" when nothing is checked)
  } cases[] = {
      {"int above its maximum", Field(1, 1, 5, 2, FieldType::Integer, 0, 100), "150", false, "150",
       ""},
      {"int formatted and stored", Field(1, 1, 5, 2, FieldType::Integer, 0, 100), "42", true,
       "   42", Bytes<int16_t>(42)},
      {"int rounds half to even", Field(1, 1, 5, 2, FieldType::Integer, 0, 100), "2.5", true,
       "    2", Bytes<int16_t>(2)},
      {"blank int stores its marker", Field(1, 1, 5, 2, FieldType::Integer, 0, 100), "     ", true,
       "     ", Bytes<int16_t>(-32767)},
      {"blank long stores its marker", Field(1, 1, 8, 4, FieldType::LongInteger, 0, 100),
       "        ", true, "        ", Bytes<int32_t>(-2147483647)},
      {"blank single stores its marker", Field(1, 1, 8, 4, FieldType::Single, 0, 100), "        ",
       true, "        ", BitsOf<float>(0xFF7FFFFDu)},
      {"blank double stores its marker", Field(1, 1, 8, 8, FieldType::Double, 0, 100), "        ",
       true, "        ", BitsOf<double>(0xFFEFFFFFFFFFFFE2ull)},
      {"double with decimals", Field(1, 1, 8, 8, FieldType::Double, 0, 1000, 3), "146.52", true,
       " 146.520", Bytes<double>(146.52)},
      {"single", Field(1, 1, 8, 4, FieldType::Single, 0, 1000, 1), "2.5", true, "     2.5",
       Bytes<float>(2.5f)},
      {"money", money, "1234.5", true, " $1,234.50", Bytes<double>(1234.5)},
      {"type 11 behaves as its subtype", subtype, "7", true, "    7", Bytes<int16_t>(7)},
      {"letters parse as 0 inside the limits", Field(1, 1, 5, 2, FieldType::Integer, 0, 100), "abc",
       true, "    0", Bytes<int16_t>(0)},
      {"upper-case text", Field(1, 1, 5, 5, FieldType::UpperText), "ab c", true, "AB C", "AB C "},
      {"capitalised text", Field(1, 1, 9, 9, FieldType::Capitalised), "new york", true, "New York",
       "New York "},
      {"hex text upper-cased and filled with 0 in front",
       Field(1, 1, 4, 4, FieldType::UpperText, 0, 65535), "ab1 ", true, "0AB1", "0AB1"},
      {"hex text of four digits", Field(1, 1, 4, 4, FieldType::UpperText, 0, 65535), "FFFF", true,
       "FFFF", "FFFF"},
      {"hex text with a letter past F", Field(1, 1, 4, 4, FieldType::UpperText, 0, 65535), "12ZZ",
       false, "12ZZ", ""},
      {"hex text with a blank inside", Field(1, 1, 4, 4, FieldType::UpperText, 0, 65535), "1 2 ",
       false, "", ""},
      {"blank hex text", Field(1, 1, 4, 4, FieldType::UpperText, 0, 65535), "    ", false, "", ""},
      {"hex text above its maximum", Field(1, 1, 2, 2, FieldType::UpperText, 0, 0x7F), "80", false,
       "80", ""},
      {"hex text longer than a machine word leaves its limits",
       Field(1, 1, 20, 20, FieldType::UpperText, 0, 1e20), "FFFFFFFFFFFFFFFFFFFF", false,
       "FFFFFFFFFFFFFFFFFFFF", ""},
      {"long hex text within huge limits", Field(1, 1, 20, 20, FieldType::UpperText, 0, 1e20),
       "10000000000000000", true, "00010000000000000000", "00010000000000000000"},
      {"text without limits takes any letters", Field(1, 1, 4, 4, FieldType::UpperText), "12zz",
       true, "12ZZ", "12ZZ"},
      {"telephone digits", Field(1, 1, 14, 10, FieldType::Telephone), "(555) 123-4567", true,
       "(555) 123-4567", "5551234567"},
      {"identification digits", Field(1, 1, 11, 9, FieldType::IdNumber), "123-45-6789", true,
       "123-45-6789", "123456789"},
      {"postal code", Field(1, 1, 10, 9, FieldType::PostalCode), "12345-6789", true, "12345-6789",
       "123456789"},
      {"date month first", Field(1, 1, 10, 2, FieldType::DateMonthFirst, -30000, 30000),
       "02-28-1993", true, "02-28-1993",
       Bytes<int16_t>(static_cast<int16_t>(DateToDayNumber("02-28-1993")))},
      {"date gets its leading zero and is refused when it is no real day",
       Field(1, 1, 10, 2, FieldType::DateMonthFirst, -30000, 30000), "2 -30-1993", false,
       "02-30-1993", ""},
      {"blank date is refused", Field(1, 1, 10, 2, FieldType::DateMonthFirst, -30000, 30000),
       "  -  -19  ", false, "", ""},
      {"date outside its limits", Field(1, 1, 10, 2, FieldType::DateMonthFirst, 0, 100),
       "02-28-1993", false, "02-28-1993", ""},
      {"date day first", Field(1, 1, 10, 2, FieldType::DateDayFirst, -30000, 30000), "28-02-1993",
       true, "28-02-1993", Bytes<int16_t>(static_cast<int16_t>(DateToDayNumber("02-28-1993")))},
      {"two-digit year", Field(1, 1, 10, 2, FieldType::DateMonthFirst, -30000, 30000), "02-28-93  ",
       true, "02-28-1993", Bytes<int16_t>(static_cast<int16_t>(DateToDayNumber("02-28-1993")))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form({c.def});
    // The value is set after loading, because Form sizes the tables anew for every case.
    FormValues.Value[1] = c.value;
    EXPECT_EQ(FormatField(1), c.ok);
    if (!c.shown.empty()) {
      EXPECT_EQ(FormValues.Value[1], c.shown);
    }
    if (!c.stored.empty()) {
      EXPECT_EQ(Stored(1), c.stored);
    }
  }
}

// Grouping gives way before digits do. 1000 with one decimal would be "1,000.0", seven characters,
// so a six-column field shows "1000.0". If even the plain number is too wide, a percent sign and
// the leading digits fill the field: 123456 in four columns gives "%123". Decimals of -1 means as
// many as the number needs.
TEST_F(FormFieldsTest, FormatNumberPatterns) {
  FieldDef currency = Field(1, 1, 10, 8, FieldType::Money, 0, 0, 2);
  std::memcpy(currency.Currency.data(), "DM      ", 8);
  FieldDef pound = currency;
  // The eight bytes are the text filled up with blanks, and those blanks do not appear in the
  // output. In the expected text the literal is split after the \x9C, because the digits that
  // follow would otherwise be read as part of the escape.
  std::memcpy(pound.Currency.data(), "\x9C       ", 8);
  struct Case {
    const char* name;
    FieldDef def;
    double value;
    std::string text;
  } cases[] = {
      {"free format", Field(1, 1, 8, 8, FieldType::Double, 0, 0, -1), 12.25, "   12.25"},
      {"free format integer", Field(1, 1, 5, 8, FieldType::Double, 0, 0, -1), -7, "   -7"},
      {"no decimals rounds", Field(1, 1, 5, 2, FieldType::Integer, 0, 0, 0), 99.6, "  100"},
      {"thousands grouping", Field(1, 1, 12, 8, FieldType::Double, 0, 0, 2), 1234567.891,
       "1,234,567.89"},
      {"grouping dropped when only the plain number fits",
       Field(1, 1, 6, 8, FieldType::Double, 0, 0, 1), 1000, "1000.0"},
      {"negative", Field(1, 1, 8, 8, FieldType::Double, 0, 0, 1), -3.25, "    -3.2"},
      {"too wide is marked", Field(1, 1, 4, 2, FieldType::Integer, 0, 0, 0), 123456, "%123"},
      {"money sign floats", Field(1, 1, 8, 8, FieldType::Money, 0, 0, 2), 5, "   $5.00"},
      {"currency text longer than one character", currency, 12.5, "   DM12.50"},
      {"one-character currency text", pound, 12.5,
       "    \x9C"
       "12.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    FormatNumber(c.value, c.def, text);
    EXPECT_EQ(text, c.text);
  }
}

// Characters that cannot belong to a number are dropped, so "abc" is 0 without an error, and that
// is why letters pass FormatField when 0 is within the limits. Only a number too large for a
// double reports -1, and its value is then 0.
TEST_F(FormFieldsTest, ParseNumber) {
  struct Case {
    const char* name;
    std::string text;
    double value;
    int error;
  } cases[] = {
      {"plain", "42", 42, 0},
      {"blanks inside are dropped", " 1 000 ", 1000, 0},
      {"other characters are dropped", "$1,234.5", 1234.5, 0},
      {"D exponent", "1.5D2", 150, 0},
      {"stops at what cannot continue", "-2.5-3", -2.5, 0},
      {"empty", "", 0, 0},
      {"letters only", "abc", 0, 0},
      {"beyond the largest double", "1E309", 0, -1},
      {"just beyond", "1.79769313486232E308", 0, -1},
      {"largest below", "1.7976931348623E308", 1.7976931348623E308, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value that no case expects, so a 0 afterwards proves that ParseNumber set the
    // error itself.
    int error = 99;
    EXPECT_DOUBLE_EQ(ParseNumber(c.text, error), c.value);
    EXPECT_EQ(error, c.error);
  }
}

// Each part has a fixed place, so "2 -3 -1993" has its blanks turned into leading zeros. A short
// year 93 becomes 1993, but 20 gets no century and the text stays eight characters long.
TEST_F(FormFieldsTest, NormalizeDate) {
  struct Case {
    const char* name;
    std::string text, normalized;
  } cases[] = {
      {"complete", "02-28-1993", "02-28-1993"},
      {"single digits get zeros", "2 -3 -1993", "02-03-1993"},
      {"other separators", "02/28/1993", "02-28-1993"},
      {"two-digit year", "02-28-93  ", "02-28-1993"},
      {"year 20 kept", "02-28-20", "02-28-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    NormalizeDate(text);
    EXPECT_EQ(text, c.normalized);
  }
}

TEST_F(FormFieldsTest, DisplayFieldsKeepsTheScreenColours) {
  Form({Field(5, 10, 14, 5, FieldType::Text), Field(6, 10, 14, 5, FieldType::TextBox)});
  // Set after loading because the Field helper has no argument for it. The box then covers rows 6
  // and 7, one for each line of its value.
  FieldDefs[2].LastRowOrSubtype = 7;
  // Fills row 5 with a colour and character of its own, so the test can see that only columns 10
  // to 14 get new text and that they keep attribute 0x4F.
  for (int c = 1; c <= 80; ++c) PutCell(5, c, Cell{'.', 0x4F});
  FormValues.Value[1] = "hello";
  FormValues.Value[2] = std::string("one") + '\x14' + "two";
  DisplayFields(1, 2);
  // Index 8 is column 9, so the seven characters are the field with one neighbouring cell on
  // either side. The dots show that nothing was written beyond the field.
  EXPECT_EQ(ScreenRowText(5).substr(8, 7), ".hello.");
  EXPECT_EQ(GetCell(5, 10).Attr, 0x4F);
  EXPECT_EQ(ScreenRowText(6).substr(9, 5), "one  ");
  EXPECT_EQ(ScreenRowText(7).substr(9, 5), "two  ");
  EXPECT_FALSE(Video.CursorVisible);
}

TEST_F(FormFieldsTest, HelpBoxSplitsFramesAndRestores) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) PutCell(r, c, Cell{'.', 0x17});
  // A full copy of the screen, compared cell by cell at the end to show that closing the box
  // brings back everything under its frame and shadow.
  const TextScreen before = Video;
  std::string text;
  for (int k = 0; k < 15; ++k) text += "abcdefghi ";  // 150 characters
  MoveCursor(5, 1);
  ShowHelpBox(text);
  ASSERT_TRUE(HelpBoxShown());
  // Lines end at the last blank within 64 characters.
  EXPECT_EQ(ScreenRowText(7).substr(9, 61), "\xB3" + text.substr(0, 59) + "\xB3");
  // The box is centred on column 40. With 59 characters of text and two frame columns it starts at
  // 40 - 30 = 10 and ends at 70.
  int left = 40 - (59 + 2) / 2;
  EXPECT_EQ(GetCell(6, left).Ch, 0xDA);
  EXPECT_EQ(GetCell(6, left).Attr, 0x31);
  EXPECT_EQ(GetCell(7, left + 1).Attr, 0x30);
  EXPECT_EQ(GetCell(10, left).Ch, 0xC0);  // three lines: rows 7 to 9
  // The shadow is one cell wide and shifted: it fills column 71 from row 7 on, not row 6, and row
  // 11 from column 12 on, not column 11. These four checks pin both of its beginnings.
  EXPECT_EQ(GetCell(7, left + 61).Attr, 0x08);
  EXPECT_EQ(GetCell(6, left + 61).Attr, 0x17);
  EXPECT_EQ(GetCell(11, left + 2).Attr, 0x08);
  EXPECT_EQ(GetCell(11, left + 1).Attr, 0x17);
  // An empty text is the request to close the box, and it has to restore the cells the box
  // covered.
  ShowHelpBox("");
  EXPECT_FALSE(HelpBoxShown());
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(GetCell(r, c), before.Cells[r - 1][c - 1]);
}

TEST_F(FormFieldsTest, HelpBoxPlacementAndLines) {
  struct Case {
    const char* name;
    std::string text;
    int cursorRow;
    // Normally the frame starts one row below the cursor. With the cursor on row 22 a two-line box
    // would need rows 23 to 26, one more than the screen has, so it takes rows 17 to 20 instead.
    int top;  // the frame's top row
    std::vector<std::string> lines;
  } cases[] = {
      {"carriage return ends a line", "one\rtwo", 3, 4, {"one", "two"}},
      {"more than four lines shows four", "a\rb\rc\rd\re", 3, 4, {"a", "b", "c", "d"}},
      {"no blank: cut at the width",
       std::string(70, 'x'),
       3,
       4,
       {std::string(64, 'x'), std::string(6, 'x')}},
      {"near the bottom the box goes above", "one\rtwo", 22, 17, {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Video = TextScreen{};
    // The screen was just replaced, so the cells saved under the previous case's box no longer
    // belong to it. The box is forgotten, not closed, to keep them from being put back.
    ForgetHelpBox();
    MoveCursor(c.cursorRow, 1);
    ShowHelpBox(c.text);
    size_t width = 0;
    for (const auto& l : c.lines) width = std::max(width, l.size());
    const int left = 40 - static_cast<int>(width + 2) / 2;
    EXPECT_EQ(GetCell(c.top, left).Ch, 0xDA);
    for (size_t k = 0; k < c.lines.size(); ++k) {
      std::string line = c.lines[k];
      line.resize(width, ' ');
      // The row text is indexed from 0 and columns count from 1, so index left is the column just
      // inside the frame. Shorter lines are compared with their blanks up to the widest one.
      EXPECT_EQ(ScreenRowText(c.top + 1 + static_cast<int>(k)).substr(left, width), line);
    }
    // The lower corner has to follow the last expected line directly. For five lines of input this
    // proves that the box ended after four.
    EXPECT_EQ(GetCell(c.top + static_cast<int>(c.lines.size()) + 1, left).Ch, 0xC0);
  }
}

TEST_F(FormFieldsTest, HelpBoxMonochrome) {
  Ui.DisplayMode = 3;
  MoveCursor(3, 1);
  // Four characters and the frame make six columns, so the box starts at 40 - 3 = 37. Frame and
  // text share attribute 0x70 here, where the colour display uses 0x31 and 0x30.
  ShowHelpBox("mono");
  EXPECT_EQ(GetCell(4, 40 - 3).Attr, 0x70);
  EXPECT_EQ(GetCell(5, 40 - 2).Attr, 0x70);
}

}  // namespace
