// The model table: mappings of a model number, and recognising a model from an image.
#include <gtest/gtest.h>

#include <string>

#include "model/choices.h"
#include "model/default_file_name.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"

namespace {

// Starts each test from a default Program, a reset image store and a list of 29 model names. The
// identification tests then fill one buffer, put in the few bytes that carry a signature and ask
// IdentifyModel for the number. Program, ImageStore and the choice list are global, so a test sets
// its own values after SetUp has run.
class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Program = ProgramState{};
    // IdentifyModel does not recognise a model above this number, so 29 lets the whole table
    // through.
    Program.VersionNumber = 29;
    ResetImageStore();
    std::string file = "RadioModels\r\n2\r\n";
    for (int m = 1; m <= 29; ++m) file += "Model number " + std::to_string(m) + " long name\r\n";
    // The detect entry lands right behind the 29 names as item 30, which lets a test ask for a
    // list item that is no model.
    file += "DETECT RADIO\r\nx\r\nXXX\r\n";
    LoadChoiceListFrom(file);
  }
  void TearDown() override { LoadChoiceListFrom(""); }

  // Fills every cell of the buffer with "FF".
  static void Fill(int buffer, const char* value = "FF") {
    for (int a = 0; a < 256; ++a) ImageStore[a][buffer] = value;
  }
};

// Walks the model numbers with one row each and one number beyond either end. Model 23, for
// example, must give family 1, portable, system type 2 and band 1, while 0 and 30 fall outside the
// table and give family 0.
TEST_F(ModelsTest, MappingsOfEveryModelNumber) {
  struct Row {
    int Family;
    bool Portable;
    int System;
    int Band;
  };
  // Index: model number 0..30.
  const Row rows[] = {
      {0, true, 0, 0},                                                         // 0
      {1, false, 0, 1}, {1, false, 0, 2}, {1, false, 1, 1}, {1, false, 1, 2},  // 1-4
      {1, false, 1, 1}, {1, false, 1, 2}, {1, true, 1, 1},  {1, true, 1, 2},   // 5-8
      {1, true, 2, 1},  {1, true, 2, 2},  {1, false, 2, 1}, {1, false, 2, 2},  // 9-12
      {1, false, 2, 2}, {1, false, 1, 3}, {1, false, 2, 3}, {1, true, 2, 3},   // 13-16
      {2, true, 0, 0},  {2, true, 0, 0},  {2, true, 0, 0},  {2, true, 0, 0},   // 17-20
      {2, true, 0, 0},  {3, true, 0, 0},  {1, true, 2, 1},  {1, true, 2, 2},   // 21-24
      {3, true, 0, 0},  {3, true, 0, 0},  {3, true, 0, 0},  {3, true, 0, 0},   // 25-28
      {3, true, 0, 0},  {0, true, 0, 0},                                       // 29-30
  };
  for (int m = 0; m <= 30; ++m) {
    Program.ModelNumber = m;
    // No row expects 9, and the adaptor below starts as the opposite of the expected value, so a
    // mapping that leaves either one untouched fails.
    Program.SystemType = 9;
    Program.PortableAdaptor = !rows[m].Portable;
    MapFamily();
    MapAdaptor();
    EXPECT_EQ(Program.Family, rows[m].Family) << "model " << m;
    EXPECT_EQ(FamilyOf(m), rows[m].Family) << "model " << m;
    EXPECT_EQ(Program.PortableAdaptor, rows[m].Portable) << "model " << m;
    EXPECT_EQ(Program.SystemType, rows[m].System) << "model " << m << ": MapAdaptor maps it too";
    EXPECT_EQ(BandOf(m), rows[m].Band) << "model " << m;
  }
}

// The number is padded to two digits, so 7 gives DEFLT07 and not DEFLT7.
TEST_F(ModelsTest, DefaultFileName) {
  const struct {
    int Model;
    const char* Name;
  } cases[] = {{7, "DEFLT07"}, {23, "DEFLT23"}, {0, "DEFLT00"}, {29, "DEFLT29"}};
  for (const auto& c : cases) {
    Program.ModelNumber = c.Model;
    EXPECT_EQ(DefaultFileName(), c.Name);
  }
}

// "Model number " is exactly 13 characters with its last space, so the digits are cut off and
// models 1 and 29 show the same name. A shorter item comes back as it is, without padding.
TEST_F(ModelsTest, ModelNameIsTheFirst13CharactersOfTheListItem) {
  EXPECT_EQ(ModelNameOf(1), "Model number ");
  EXPECT_EQ(ModelNameOf(29), "Model number ");
  EXPECT_EQ(ModelNameOf(0), "");
  EXPECT_EQ(ModelNameOf(30), "") << "the list's detect entry is no model";
  LoadChoiceListFrom("RadioModels\r\n2\r\nShort\r\nx\r\nXXX\r\n");
  EXPECT_EQ(ModelNameOf(1), "Short");
  EXPECT_EQ(ModelNameOf(2), "");
}

// The bytes are hex texts as the image store holds them. Portable and System are inputs too,
// because one image can stand for several models. A Model of 0 means not recognised.
struct FamilyOneCase {
  const char* Name;
  const char* B57;
  const char* B58;
  const char* B60;
  const char* B4;
  bool Portable;
  int System;
  int Model;
};

// Bytes 57, 58 and 60 select the band, then byte 4, the adaptor and the system type select the
// model within it. With 08 5C 19 and 0A in a mobile, system 0 gives model 1 and system 1 gives
// model 3. Byte 4 at 0B fits a portable at system 2 (model 23) but gives 0 for a mobile at system
// 0.
TEST_F(ModelsTest, IdentifiesFamilyOneImages) {
  const FamilyOneCase cases[] = {
      {"band 1 mobile system 0", "08", "5C", "19", "0A", false, 0, 1},
      {"same image at system 1", "08", "5C", "19", "0A", false, 1, 3},
      {"sub-type D portable system 2", "08", "5C", "19", "0B", true, 2, 23},
      {"band 2 mobile system 0", "06", "B0", "0A", "0A", false, 0, 2},
      {"second band 2 signature", "0E", "10", "0A", "0A", false, 0, 2},
      {"band 3 portable system 2", "FC", "A8", "8A", "00", true, 2, 16},
      {"band 3 5 kHz signature", "F7", "A4", "19", "00", false, 1, 14},
      {"band 1 12.5 kHz signature", "03", "58", "0A", "00", false, 2, 11},
      {"band 1 sub-type 1 portable system 1", "08", "5C", "19", "12", true, 1, 7},
      {"band 2 sub-type 0 portable system 1", "06", "B0", "0A", "0A", true, 1, 8},
      {"unknown band", "12", "34", "56", "0A", false, 0, 0},
      {"code not in the table", "08", "5C", "19", "0B", false, 0, 0},
  };
  for (const auto& c : cases) {
    // FF also stays in bytes 18 to 27 and 130 to 139, which the tests of families two and three
    // set to 00.
    Fill(WorkingImage);
    ImageByte(57) = c.B57;
    ImageByte(58) = c.B58;
    ImageByte(59) = "77";  // not part of the signature
    ImageByte(60) = c.B60;
    ImageByte(4) = c.B4;
    Program.PortableAdaptor = c.Portable;
    Program.SystemType = c.System;
    // A marker text, because the name may be written only when a model is found.
    std::string name = "unchanged";
    EXPECT_EQ(IdentifyModel(WorkingImage, name), c.Model) << c.Name;
    EXPECT_EQ(name, c.Model ? ModelNameOf(c.Model) : "unchanged") << c.Name;
  }
}

TEST_F(ModelsTest, SubTypeAlwaysComesFromTheWorkingImage) {
  Fill(ReceivedImage);
  // Bytes 57, 58 and 60 of the working image stay FF, so the band can only come from the received
  // image.
  Fill(WorkingImage);
  ImageStore[57][0] = "08";
  ImageStore[58][0] = "5C";
  ImageStore[60][0] = "19";
  ImageStore[4][0] = "0B";  // the received image says D ...
  ImageStore[4][1] = "0A";  // ... but the working image decides
  std::string name;
  EXPECT_EQ(IdentifyModel(ReceivedImage, name), 1);
}

// Each digit of Code sets one byte, and positions count from 1 at the high bit, so position 5 is
// 08. Code 0100 becomes F7, 04, 00 and EF in bytes 16, 15, 4 and 14 and gives model 18. The paired
// codes show that byte 4 does not change the result there.
TEST_F(ModelsTest, IdentifiesFamilyTwoImages) {
  // Bits: byte 16 position 5, byte 15 position 6, byte 4 zero or not, byte 14 position 4.
  const struct {
    const char* Code;
    int Model;
  } cases[] = {{"0010", 17}, {"0000", 17}, {"0100", 18}, {"0110", 18}, {"0011", 19}, {"0001", 19},
               {"0111", 20}, {"0101", 20}, {"1100", 21}, {"1110", 21}, {"1000", 0},  {"1111", 0}};
  for (const auto& c : cases) {
    Fill(FileImage);
    for (int a = 18; a <= 27; ++a) ImageStore[a][2] = "00";
    // The value for a clear bit is the complement of the one for a set bit, so the seven other
    // bits change as well and must not matter.
    ImageStore[16][2] = c.Code[0] == '1' ? "08" : "F7";
    ImageStore[15][2] = c.Code[1] == '1' ? "04" : "FB";
    ImageStore[4][2] = c.Code[2] == '1' ? "01" : "00";
    ImageStore[14][2] = c.Code[3] == '1' ? "10" : "EF";
    std::string name;
    EXPECT_EQ(IdentifyModel(FileImage, name), c.Model) << c.Code;
  }
}

// Positions 2 to 4 are the bits 40, 20 and 10, so 9F carries code 001 and gives model 22. Only
// code 000 is split further by bytes 6 to 9. The first case holds both 085C and 0901 and gives 27,
// so bytes 6 and 7 win over bytes 8 and 9.
TEST_F(ModelsTest, IdentifiesFamilyThreeImages) {
  const struct {
    const char* Name;
    const char* B116;  // bit positions 2..4 carry the code
    const char* B6789;
    int Model;
  } cases[] = {
      {"000 with 085C", "00", "085C0901", 27},
      {"000 with 0358", "00", "03580000", 27},
      {"000 with 0901", "00", "12340901", 25},
      {"000 otherwise", "00", "12345678", 22},
      {"001", "10", "FFFFFFFF", 22},
      {"010", "20", "FFFFFFFF", 26},
      {"011", "30", "FFFFFFFF", 27},
      {"100", "40", "FFFFFFFF", 25},
      {"101", "50", "FFFFFFFF", 28},
      {"110 is not a model", "60", "FFFFFFFF", 0},
      {"111 is not a model", "F0", "FFFFFFFF", 0},
      {"other bits ignored", "9F", "FFFFFFFF", 22},
  };
  for (const auto& c : cases) {
    Fill(WorkingImage);
    for (int a = 130; a <= 139; ++a) ImageByte(a) = "00";
    ImageByte(116) = c.B116;
    const std::string b = c.B6789;
    // Two hex digits go to each byte: 085C0901 puts 08, 5C, 09 and 01 into bytes 6 to 9.
    for (int i = 0; i < 4; ++i) ImageByte(6 + i) = b.substr(2 * i, 2);
    std::string name;
    EXPECT_EQ(IdentifyModel(WorkingImage, name), c.Model) << c.Name;
  }
}

// The same model 16 image is asked for twice with only the version number changed. The limit is
// inclusive: 15 refuses the model and leaves the name alone, 16 accepts it.
TEST_F(ModelsTest, ModelAboveTheVersionNumberIsNotRecognised) {
  Fill(WorkingImage);
  ImageByte(57) = "FC";
  ImageByte(58) = "A8";
  ImageByte(60) = "8A";
  ImageByte(4) = "00";
  Program.PortableAdaptor = true;
  Program.SystemType = 2;
  Program.VersionNumber = 15;
  std::string name = "unchanged";
  EXPECT_EQ(IdentifyModel(WorkingImage, name), 0);
  EXPECT_EQ(name, "unchanged");
  Program.VersionNumber = 16;
  EXPECT_EQ(IdentifyModel(WorkingImage, name), 16);
}

TEST_F(ModelsTest, UnsupportedFamilyThreeCodeStaysZeroWhateverTheVersion) {
  Fill(WorkingImage);
  for (int a = 130; a <= 139; ++a) ImageByte(a) = "00";
  ImageByte(116) = "70";
  // So high that the version limit cannot be the cause of the 0. Byte 116 at 70 carries code 111,
  // which no model has.
  Program.VersionNumber = 9999;
  std::string name;
  EXPECT_EQ(IdentifyModel(WorkingImage, name), 0);
}

}  // namespace
