// The model table and the image descriptions agree with each other and with the recognition of
// a model from its image.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/channel_record.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_state.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/program_state.h"

namespace {

// Inserting into a set reports false in .second when the number is already there, so a repeated
// row fails with its number. The bounds on Family rely on the family constants being consecutive
// integers from FirstFamily to ThirdFamily.
TEST(ModelTable, RowsAreNumberedOnceAndHoldAFamily) {
  std::set<int> numbers;
  for (const ModelRow& r : ModelTable()) {
    EXPECT_TRUE(numbers.insert(r.Number).second) << "model " << r.Number << " twice";
    EXPECT_GE(r.Family, FirstFamily) << r.Number;
    EXPECT_LE(r.Family, ThirdFamily) << r.Number;
    EXPECT_LE(r.Name.size(), 13u) << r.Number;
    EXPECT_LT(r.LowPowerTenths, r.HighPowerTenths) << r.Number;
    // Comparing two truth values checks both directions: a first-family row without a band fails,
    // and so does a row of another family that carries one.
    EXPECT_EQ(r.Band != NoBand, r.Family == FirstFamily) << r.Number;
  }
  // Ties the table to its highest number; a new last model needs this figure changed. The two
  // calls below probe just outside the range, at 0 and 30.
  EXPECT_EQ(LastModelNumber(), 29);
  EXPECT_FALSE(IsKnownModel(0));
  EXPECT_FALSE(IsKnownModel(LastModelNumber() + 1));
}

// A recognition code names one model of its family, or the image would be taken for two.
TEST(ModelTable, RecognitionCodesAreUniqueWithinAFamily) {
  for (int family = FirstFamily; family <= ThirdFamily; ++family) {
    // Starts empty for each family, so the same code may stand in two families but not twice in
    // one.
    std::set<std::string> seen;
    for (const ModelRow& r : ModelTable()) {
      if (r.Family != family) continue;
      // A row has no codes exactly when it is matched by answer; a row with neither, or with both,
      // fails.
      EXPECT_EQ(r.IdentCodes.empty(), r.MatchedByAnswer) << r.Number;
      for (const std::string& code : r.IdentCodes) {
        EXPECT_TRUE(seen.insert(code).second) << "code " << code << " of model " << r.Number;
        EXPECT_EQ(ModelOfIdentCode(family, code), r.Number) << code;
      }
    }
  }
}

class ModelRecognition : public ::testing::Test {
 protected:
  // Clears the model state first, then sets the version and the choice list that the recognition
  // runs with. Filling the image with FF gives each test a known background, on which it sets the
  // bytes it needs.
  void SetUp() override {
    ResetModelState();
    Program.VersionNumber = 29;
    LoadChoiceListFrom("RadioModels\r\n2\r\nx\r\nXXX\r\n");
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "FF";
  }
  void TearDown() override { ResetModelState(); }
};

// The model bits the second-family editor writes for a model are recognised as that model,
// with either value of the first frequency's high byte.
TEST_F(ModelRecognition, SecondFamilyModelBitsNameTheirModel) {
  namespace F = SecondFamilyImage;
  for (const ModelRow& r : ModelTable()) {
    if (r.Family != SecondFamily) continue;
    for (const char* high : {"00", "12"}) {
      // Wiped on each pass, so that bits set for the previous model cannot leak into this one.
      for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "00";
      ImageByte(F::Frequencies.Address) = high;
      const ModelBitsRow bits = SecondFamilyModelBits(r.Number);
      // Clears the field's bits and then sets them all or none, leaving the rest of the byte
      // alone. A plain write would lose an earlier bit where two fields share an address.
      auto set = [](const ImageField& f, int bit) {
        SetImageByteValue(f.Address, (ImageByteValue(f.Address) & ~f.Mask) | (bit ? f.Mask : 0));
      };
      set(F::ModelBitA, bits.A);
      set(F::ModelBitB, bits.B);
      set(F::ModelBitC, bits.C);
      set(F::ModelBitD, bits.D);
      std::string name;
      EXPECT_EQ(IdentifyModel(WorkingImage, name), r.Number) << "high byte " << high;
    }
  }
}

// The third family's model code of each row is recognised as it.
TEST_F(ModelRecognition, ThirdFamilyModelCodesNameTheirModel) {
  namespace F = ThirdFamilyImage;
  for (const ModelRow& r : ModelTable()) {
    if (r.Family != ThirdFamily) continue;
    for (const std::string& code : r.IdentCodes) {
      // Zeroes the whole family mark, first to last address; the rest keeps the FF of SetUp. This
      // comes before the model code is written, so the code survives even if it lies in that
      // range.
      for (int a = F::FamilyMark.Address; a <= F::FamilyMark.LastAddress(); ++a)
        ImageByte(a) = "00";
      // The code is text in base 2 and goes into the upper half of the byte: "0101" is read as 5
      // and stored as 0x50.
      SetImageByteValue(F::ModelCode.Address, static_cast<int>(std::stoi(code, nullptr, 2)) << 4);
      std::string name;
      EXPECT_EQ(IdentifyModel(WorkingImage, name), r.Number) << code;
    }
  }
}

// The questions the rest of the program asks, for the models they single out.
TEST(ModelTable, AnswersTheQuestionsAboutSingledOutModels) {
  struct Case {
    const char* Question;
    bool (*Ask)(int);
    // The complete list of models answering yes; a number left out is expected to answer no.
    std::set<int> Yes;
  };
  const Case cases[] = {
      {"second family", IsSecondFamily, {17, 18, 19, 20, 21}},
      {"short third family", IsShortThirdFamily, {22, 25, 26, 27, 28, 29}},
      {"narrow band", IsNarrowBand, {14, 15}},
      {"divider correction", HasDividerCorrection, {16}},
      {"marks an unfinished write",
       MarksUnfinishedWrites,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"synthesizer choice", HasSynthesizerChoice, {27}},
      {"matched by answer", IsMatchedByAnswer, {29}},
      {"sub-type D", IsSubTypeDModel, {23, 24}},
  };
  // Runs from 0 to one past the last model, so both unknown neighbours must answer no to each
  // question as well.
  for (const Case& c : cases)
    for (int m = 0; m <= LastModelNumber() + 1; ++m)
      EXPECT_EQ(c.Ask(m), c.Yes.count(m) == 1) << c.Question << ", model " << m;
  EXPECT_EQ(FixedRasterStartOf(21), 4625500);
  EXPECT_EQ(FixedRasterStartOf(20), 0);
  // Here 17 is both a model number and, by coincidence, its image length.
  EXPECT_EQ(ImageLengthOf(17), 17);
  EXPECT_EQ(ImageLengthOf(25), 128);
  EXPECT_EQ(ImageLengthOf(1), 256);
}

// The model code the third-family editor writes with a model's synthesizer is recognised as
// that model again.
TEST_F(ModelRecognition, ThirdFamilyModelCodeTheEditorWritesNamesItsModel) {
  namespace F = ThirdFamilyImage;
  for (const ModelRow& r : ModelTable()) {
    if (r.Family != ThirdFamily) continue;
    // A negative code marks a row without synthesizers. Such rows have no code to write and are
    // skipped below.
    EXPECT_EQ(r.Synthesizers.empty(), r.ThirdFamilyModelCode < 0) << r.Number;
    if (r.ThirdFamilyModelCode < 0) continue;
    for (int a = F::FamilyMark.Address; a <= F::FamilyMark.LastAddress(); ++a) ImageByte(a) = "00";
    SetImageByteValue(F::ModelCode.Address, r.ThirdFamilyModelCode << F::ModelCode.Shift());
    std::string name;
    EXPECT_EQ(IdentifyModel(WorkingImage, name), r.Number);
  }
}

TEST(ImageDescriptions, FieldsLieInsideTheImageWithUniqueNames) {
  for (int family = FirstFamily; family <= ThirdFamily; ++family) {
    std::set<std::string> names;
    ASSERT_FALSE(FieldsOfFamily(family).empty());
    for (const ImageField& f : FieldsOfFamily(family)) {
      EXPECT_TRUE(names.insert(f.Name).second) << f.Name;
      EXPECT_GE(f.Address, 0) << f.Name;
      EXPECT_LE(f.LastAddress(), 255) << f.Name;
      // Guards against a mask that selects nothing within the byte.
      EXPECT_NE(f.Mask & 0xFF, 0) << f.Name;
      if (f.Encoding == FieldEncoding::Flag) {
        EXPECT_EQ(f.Length, 1) << f.Name;
        // Shift() gives the position of the mask's bit, so a flag with mask 0x10 has shift 4 and 1
        // << 4 gives the mask back. A mask of two bits fails.
        EXPECT_EQ(f.Mask, 1 << f.Shift()) << f.Name << ": a flag is one bit";
      }
      // Compares addresses, not contents: the lookup has to return the very entry of the family's
      // list, so a copy would fail.
      EXPECT_EQ(FindImageField(family, f.Name), &f);
    }
  }
  EXPECT_EQ(FindImageField(SecondFamily, "no such field"), nullptr);
  EXPECT_TRUE(FieldsOfFamily(0).empty());
}

TEST(ImageDescriptions, FirstFamilyRecordsAreTheChannelRecordLayout) {
  namespace F = FirstFamilyImage;
  EXPECT_EQ(F::ChannelRecords.Address, FirstRecordAddress);
  EXPECT_EQ(F::ChannelRecords.Stride, ChannelRecordLength);
  // Record channels count from 0, hence one more record than the last channel number.
  EXPECT_EQ(F::ChannelRecords.Count, LastRecordChannel + 1);
  EXPECT_EQ(F::ChannelRecords.At(LastRecordChannel), ChannelRecordAddress(LastRecordChannel));
  // The records end where the serial number begins.
  EXPECT_EQ(F::ChannelRecords.LastAddress() + 1, F::SerialNumber.Address);
  EXPECT_EQ(F::FullChannelTypes.FlagPosition(), 4);
}

}  // namespace
