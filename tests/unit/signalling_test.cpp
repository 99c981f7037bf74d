// The signalling digit string of a channel record: decoding every mode, building it back from
// the form's field texts, and round trips over all twelve modes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "model/choices.h"
#include "model/image.h"
#include "model/program_state.h"
#include "model/signalling.h"

namespace {

// Pads to two digits, so 7 becomes "07". The QC items need this because their codes are stored as
// two digits.
std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// A choice list with the three code lists laid out as the program's file lays them out.
std::string CodeLists() {
  // Each list has a name line, a number line, its items and a closing "x" line, all ended by CR
  // LF.
  std::string f = "QCCodes\r\n9\r\n";
  // The tone text is derived from the number, so item 12 reads "12 tone 612" and a wrong item
  // shows at once in a failed comparison.
  for (int t = 1; t <= 53; ++t) f += Two(t) + " tone " + std::to_string(600 + t) + "\r\n";
  f += "x\r\nDPLS\r\n9\r\n";
  // The order matters to the tests: "023" comes first and is what an unmatched code falls back to,
  // and "025" has position 2.
  const char* dpls[] = {"023", "025", "026", "031", "411", "754"};
  for (const char* d : dpls) f += std::string(d) + " digital\r\n";
  f += "x\r\ny\r\nPQCS\r\n11\r\n";
  for (int i = 1; i <= 70; ++i) {
    // Multiplication and remainder come before the addition, so the codes run 111, 122, 133 and so
    // on. The product is at most 770, so the remainder leaves it as it is and each code has three
    // digits. Item 63 would be 793 and is replaced by 443, which the formula does not produce for
    // another item.
    const int code = i == 63 ? 443 : 100 + i * 11 % 900;
    f += std::to_string(code) + " paging\r\n";
  }
  f += "x\r\nXXX\r\n";
  return f;
}

// The code under test reads global state: the program state, the image and the choice list. The
// fixture sets all three before each test, so no test depends on what ran before it.
class SignallingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Program = ProgramState{};
    ResetImageStore();
    LoadChoiceListFrom(CodeLists());
  }
  // Replaces the made-up list, so its codes do not carry over into other tests of the same
  // program.
  void TearDown() override { LoadChoiceListFrom(""); }
};

// Digits are counted up to the first F and no further than six. "12F456FF" gives 2 although digits
// follow the F, and "12345678" gives 6 because the last two digits belong to byte 9.
TEST_F(SignallingTest, CodeLength) {
  const struct {
    const char* Digits;
    int Length;
  } cases[] = {{"FFFFFFFF", 0}, {"1FFFFFFF", 1}, {"12FFFFFF", 2}, {"1234FFFF", 4},
               {"123456FF", 6}, {"12345678", 6}, {"12F456FF", 2}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(CodeLength(c.Digits), c.Length) << c.Digits;
}

struct DecodeCase {
  const char* Name;
  const char* Bytes;  // record bytes 6-9
  int SystemType;
  SignallingCodes Codes;
};

TEST_F(SignallingTest, Decode) {
  // The three helpers name only the members a mode uses and leave the others at their defaults. A
  // QC number of 0 means there is none.
  auto Qc = [](int mode, int qc1, int qc2 = 0) {
    SignallingCodes c;
    c.Mode = mode;
    c.Qc1 = qc1;
    c.Qc2 = qc2;
    return c;
  };
  auto Dpls = [](int mode, const char* code) {
    SignallingCodes c;
    c.Mode = mode;
    c.Dpls = code;
    return c;
  };
  auto Pqc = [](int mode, int qc, const char* code, bool skipped = false) {
    SignallingCodes c;
    c.Mode = mode;
    c.Qc1 = qc;
    c.Pqc = code;
    c.QcFieldSkipped = skipped;
    return c;
  };
  // The count of digits and the last digit together pick the mode. Three digits ending in 9 are a
  // QC code with 9, so "129" is mode 3, and other three-digit strings are DPLS, so "023" is mode
  // 4. With four digits the last one decides: 3, 1, 2 and 9 give modes 5 to 8. Five digits ending
  // in 8 are two QC codes. A leading 44 or 00 before a PQC code gives mode 11. A QC number outside
  // 1 to the highest for the system type is read as 1.
  const DecodeCase cases[] = {
      {"nothing stored", "FFFFFFFF", 1, SignallingCodes{}},
      {"one digit is mode 1", "1FFFFFFF", 1, SignallingCodes{}},
      {"QC 12", "12FFFFFF", 1, Qc(2, 12)},
      {"QC above 38 on system type 1", "45FFFFFF", 1, Qc(2, 1)},
      {"QC 45 on system type 2", "45FFFFFF", 2, Qc(2, 45)},
      {"QC 54 on system type 2", "54FFFFFF", 2, Qc(2, 1)},
      {"QC 00", "00FFFFFF", 0, Qc(2, 1)},
      {"QC with 9", "129FFFFF", 1, Qc(3, 12)},
      {"DPLS 023", "023FFFFF", 1, Dpls(4, "023")},
      {"DPLS with 3", "0233FFFF", 1, Dpls(5, "023")},
      {"DPLS with 1", "0231FFFF", 1, Dpls(6, "023")},
      {"DPLS with 2", "0232FFFF", 1, Dpls(7, "023")},
      {"DPLS with 9", "0239FFFF", 1, Dpls(8, "023")},
      {"four digits ending otherwise", "0235FFFF", 1, SignallingCodes{}},
      {"QC and PQC", "12111FFF", 1, Pqc(9, 12, "111")},
      {"QC and PQC with 9", "1211199F", 1, Pqc(10, 12, "111")},
      {"PQC only after 44", "44111FFF", 1, Pqc(11, 1, "111", true)},
      {"PQC only after 00", "00443FFF", 1, Pqc(11, 1, "443", true)},
      {"44 with 9 is mode 11", "4411199F", 1, Pqc(11, 1, "111", true)},
      {"two QC codes", "12348FFF", 1, Qc(12, 12, 34)},
      {"two QC codes, second too high", "12458FFF", 1, Qc(12, 12, 1)},
      {"byte 9 plays no part", "12FFFF00", 1, Qc(2, 12)},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeSignalling(c.Bytes, c.SystemType), c.Codes) << c.Name;
}

struct EncodeCase {
  const char* Name;
  int Mode;
  int SystemType;
  SignallingFields Fields;
  SignallingWrite Result;
  const char* Bytes;  // bytes 6-8 afterwards
};

TEST_F(SignallingTest, Encode) {
  // These texts come from the choice list, so they can be fetched only after SetUp has loaded it.
  const std::string qc12 = QcCodeText(12), qc34 = QcCodeText(34), qc44 = QcCodeText(44);
  // The digits are the codes in order, then the mode's closing digit, then F as filling. Mode 10
  // with QC 12 and PQC 111 gives "12", "111" and "9". QC 44 cannot be stored in modes 9 and 10,
  // because a leading 44 would be read back as mode 11, so 01 is stored in its place.
  const EncodeCase cases[] = {
      {"mode 0 is mode 1", 0, 1, {}, SignallingWrite::Written, "FFFFFF"},
      {"mode 1 writes nothing", 1, 1, {qc12, "", ""}, SignallingWrite::Written, "FFFFFF"},
      {"QC", 2, 1, {qc12, "", ""}, SignallingWrite::Written, "12FFFF"},
      {"QC with 9", 3, 1, {qc12, "", ""}, SignallingWrite::Written, "129FFF"},
      {"unknown QC becomes item 1", 2, 1, {"zz", "", ""}, SignallingWrite::Written, "01FFFF"},
      {"DPLS", 4, 1, {"023 digital", "", ""}, SignallingWrite::Written, "023FFF"},
      {"DPLS with 3", 5, 1, {"754 digital", "", ""}, SignallingWrite::Written, "7543FF"},
      {"DPLS with 1", 6, 1, {"023 digital", "", ""}, SignallingWrite::Written, "0231FF"},
      {"DPLS with 2", 7, 1, {"023 digital", "", ""}, SignallingWrite::Written, "0232FF"},
      {"DPLS with 9", 8, 1, {"023 digital", "", ""}, SignallingWrite::Written, "0239FF"},
      {"tone left in a DPLS field is the first item",
       4,
       1,
       {qc12, "", ""},
       SignallingWrite::Written,
       "023FFF"},
      {"empty DPLS field is the first item", 6, 1, {}, SignallingWrite::Written, "0231FF"},
      {"QC and PQC", 9, 1, {qc12, "", "111 paging"}, SignallingWrite::Written, "12111F"},
      {"QC 44 in mode 9 becomes 01",
       9,
       2,
       {qc44, "", "111 paging"},
       SignallingWrite::Written,
       "01111F"},
      {"QC and PQC with 9", 10, 1, {qc12, "", "111 paging"}, SignallingWrite::Written, "121119"},
      {"QC 44 in mode 10 becomes 01",
       10,
       2,
       {qc44, "", "111 paging"},
       SignallingWrite::Written,
       "011119"},
      {"PQC only", 11, 1, {qc12, "", "  122 paging"}, SignallingWrite::Written, "44122F"},
      {"unknown PQC is 111", 11, 1, {qc12, "", "999 none"}, SignallingWrite::Written, "44111F"},
      {"empty PQC is 111", 9, 1, {qc12, "", ""}, SignallingWrite::Written, "12111F"},
      {"PQC label 443",
       11,
       1,
       {qc12, "", "443 ---  457.9 1000.0"},
       SignallingWrite::Written,
       "44443F"},
      {"two QC codes", 12, 1, {qc12, qc34, ""}, SignallingWrite::Written, "12348F"},
      {"two QC codes refused on system type 0",
       12,
       0,
       {qc12, qc34, ""},
       SignallingWrite::Refused,
       "FFFFFF"},
      {"mode above 12", 13, 1, {qc12, "", ""}, SignallingWrite::UnknownMode, "FFFFFF"},
  };
  for (const auto& c : cases) {
    // EncodeSignalling may rewrite the fields it is given, so it gets a copy and the constant
    // table stays as it is.
    SignallingFields fields = c.Fields;
    // With FF as the starting value, a refused or unknown mode ends as "FFFFFF", and so does mode
    // 1. Only the returned result tells these apart, which is why both are checked.
    std::array<std::string, 3> bytes{"FF", "FF", "FF"};
    EXPECT_EQ(EncodeSignalling(c.Mode, fields, c.SystemType, bytes), c.Result) << c.Name;
    EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], c.Bytes) << c.Name;
  }
}

// The correction also goes back into the caller's fields, so the form shows the code that was
// stored. An empty text and an unknown one are treated alike. Two times item 1 in mode 12 gives
// "01", "01" and the closing 8, filled up to "01018F".
TEST_F(SignallingTest, UnknownQcFieldIsSetToTheFirstItem) {
  SignallingFields fields{"", "nonsense", ""};
  std::array<std::string, 3> bytes{"FF", "FF", "FF"};
  EncodeSignalling(12, fields, 2, bytes);
  EXPECT_EQ(fields.Field9, QcCodeText(1));
  EXPECT_EQ(fields.Field10, QcCodeText(1));
  EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], "01018F");
}

TEST_F(SignallingTest, ToneLeftInTheCodeFieldOfADigitalModeBecomesTheFirstDigitalCode) {
  SignallingFields fields{QcCodeText(12), "", ""};
  std::array<std::string, 3> bytes{"FF", "FF", "FF"};
  EncodeSignalling(5, fields, 1, bytes);
  EXPECT_EQ(fields.Field9, "023 digital");
  EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], "0233FF");
  // The encoder fills bytes 6 to 8 only, so "FF" is added for byte 9 to make the eight digits the
  // decoder is given.
  EXPECT_EQ(DecodeSignalling(bytes[0] + bytes[1] + bytes[2] + "FF", 1).Dpls, "023");
}

// The field texts a decoded code shows, as the channel editor fills them.
SignallingFields FieldsOf(const SignallingCodes& c) {
  // Field9 serves both for the first QC code and for the DPLS code. If both were set, the DPLS
  // text would replace the QC text.
  SignallingFields f;
  if (c.Qc1) f.Field9 = QcCodeText(c.Qc1);
  if (!c.Dpls.empty()) f.Field9 = DplsCodeText(c.Dpls);
  if (c.Qc2) f.Field10 = QcCodeText(c.Qc2);
  if (!c.Pqc.empty()) f.Field11 = PqcCodeText(c.Pqc);
  return f;
}

// Writes the field texts into the image, reads the codes back and turns them into texts again. The
// cases with tones 45 and 53 use system type 2, because on type 1 a number above 38 would be read
// back as 1.
TEST_F(SignallingTest, EveryModeRoundTripsThroughTheRecord) {
  const struct {
    int Mode;
    int SystemType;
    SignallingFields Fields;
  } cases[] = {
      {1, 1, {}},
      {2, 1, {"07 tone 607", "", ""}},
      {3, 2, {"53 tone 653", "", ""}},
      {4, 1, {"025 digital", "", ""}},
      {5, 1, {"026 digital", "", ""}},
      {6, 1, {"031 digital", "", ""}},
      {7, 1, {"411 digital", "", ""}},
      {8, 1, {"754 digital", "", ""}},
      {9, 1, {"38 tone 638", "", "122 paging"}},
      {10, 2, {"45 tone 645", "", "133 paging"}},
      {11, 1, {"", "", "144 paging"}},
      {12, 1, {"01 tone 601", "38 tone 638", ""}},
      {12, 2, {"53 tone 653", "10 tone 610", ""}},
  };
  for (const auto& c : cases) {
    // Clears the image, so digits left by the case before cannot pass for newly written ones.
    for (int a = 0; a < 256; ++a) ImageByte(a) = "FF";
    // The record starts at 106, so its byte 9 is at 115. A value other than FF is used so that
    // overwriting it with the filling would be noticed.
    ImageByte(115) = "C3";  // byte 9 of the record keeps its value
    SignallingFields fields = c.Fields;
    ASSERT_EQ(WriteSignallingCodes(106, c.Mode, fields, c.SystemType), SignallingWrite::Written)
        << c.Mode;
    EXPECT_EQ(ImageByte(115), "C3") << c.Mode;
    const SignallingCodes codes = ReadSignallingCodes(106, c.SystemType);
    EXPECT_EQ(codes.Mode, c.Mode) << "mode " << c.Mode;
    const SignallingFields back = FieldsOf(codes);
    // Mode 11 stores 44 in place of a QC code and decodes with Qc1 set to 1. Field9 therefore
    // comes back as the first tone although it went in empty.
    if (c.Mode != 11) {
      EXPECT_EQ(back.Field9, c.Fields.Field9) << "mode " << c.Mode;
    }
    EXPECT_EQ(back.Field10, c.Fields.Field10) << "mode " << c.Mode;
    EXPECT_EQ(back.Field11, c.Fields.Field11) << "mode " << c.Mode;
  }
}

// Positions count from 1, and 0 means not found. The text functions differ on a miss: the DPLS and
// PQC texts fall back to the first item, while a QC number past the 53 items gives an empty
// string.
TEST_F(SignallingTest, FieldTexts) {
  EXPECT_EQ(QcCodeText(12), "12 tone 612");
  EXPECT_EQ(QcCodeText(54), "") << "past the end of the list";
  EXPECT_EQ(DplsCodeText("754"), "754 digital");
  EXPECT_EQ(DplsCodeText("999"), "023 digital") << "no match shows the first item";
  EXPECT_EQ(PqcCodeText("999"), PqcCodeText("111")) << "no match shows the first item";
  EXPECT_EQ(DplsPosition("025"), 2);
  EXPECT_EQ(PqcPosition("443"), 63);
  EXPECT_EQ(PqcPosition("999"), 0);
}

TEST_F(SignallingTest, PqcLabelShowsTheRadiosAlertTones) {
  // The label for 443 is made from image bytes 52 to 55, so they must be set before the text is
  // asked for.
  ImageByte(52) = "01";
  ImageByte(53) = "F4";
  ImageByte(54) = "FF";
  ImageByte(55) = "FF";
  EXPECT_EQ(PqcCodeText("443"), "443 --- 1000.0  457.9");
  // The label stores back as 443 and reads back as the label.
  SignallingFields fields{QcCodeText(5), "", PqcCodeText("443")};
  // Clears the ten bytes of the record at 106 before it is written.
  for (int a = 106; a < 116; ++a) ImageByte(a) = "FF";
  WriteSignallingCodes(106, 9, fields, 1);
  // The digits are "05", "443" and filling, laid out as 05, 44, 3F in bytes 112 to 114. Bytes 113
  // and 114 therefore hold the PQC code and show that the tones in the label were not stored.
  EXPECT_EQ(ImageByte(113) + ImageByte(114), "443F");
  EXPECT_EQ(PqcCodeText(ReadSignallingCodes(106, 1).Pqc), "443 --- 1000.0  457.9");
}

// This limit is what makes the decoder read QC 45 as 1 on system type 1 and keep it on type 2. The
// 53 matches the number of tones in the test's list.
TEST_F(SignallingTest, HighestQcCode) {
  EXPECT_EQ(HighestQcCode(0), 38);
  EXPECT_EQ(HighestQcCode(1), 38);
  EXPECT_EQ(HighestQcCode(2), 53);
}

}  // namespace
