// Channel frequencies, the model-16 divider correction, synthesizer settings and tone codes.
#include <gtest/gtest.h>

#include <string>

#include "model/frequency.h"
#include "model/image.h"
#include "model/program_state.h"
#include "support/images.h"
#include "support/model_choice.h"

namespace {

// Checks the frequency, step and tone conversions against tables of cases, comparing both the text
// they return and the hex bytes they leave in the image. The fixture starts each test from a fresh
// global Program and a filled image, then each case sets what steers the conversion, such as the
// model or byte 56, before the call. Channel tests use a record at address 100, with receive in
// bytes 100 to 102 and transmit in 103 to 105. Two raster tests write a frequency and read it
// back, so the two directions must stay in step.
class FrequencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Program = ProgramState{};
    ResetImageStore();
    // Has to follow ResetImageStore, which empties these bytes and would wipe the fill.
    for (int a = 0; a < 256; ++a) ImageByte(a) = "FF";
    // Replaces the FF fill because bit 0 of this byte selects the 12.5 kHz step and the model-16
    // correction.
    ImageByte(56) = "00";
  }
  // Takes two digits per address, so "1234567890" at 57 fills 57 to 61. An odd last digit is
  // ignored by the integer division.
  static void SetBytes(int address, const std::string& hex) {
    for (size_t i = 0; i < hex.size() / 2; ++i) ImageByte(address + i) = hex.substr(2 * i, 2);
  }
};

// The step appears twice, in the image as Byte56 and in Program as StepCode. The cases keep the
// two in agreement.
struct ReadCase {
  const char* Name;
  int Model;
  const char* Byte56;
  int StepCode;
  FrequencyKind Which;
  const char* Stored;  // six digits at the record's receive or transmit bytes
  const char* Mhz;
  const char* Fraction;
};

TEST_F(FrequencyTest, ReadChannelFrequency) {
  const auto Rx = FrequencyKind::Receive, Tx = FrequencyKind::Transmit;
  // Six digits are stored, so the seventh must be rebuilt. With step code 1, 151612 becomes
  // 151.6125 because a sixth digit of 2 implies a lost 5, while 151625 already lies on the raster
  // and gets a 0. For model 16 with bit 0 set, transmit 320000 is twice 160000, but receive 310400
  // is not simply twice 150000.
  const ReadCase cases[] = {
      {"step code 1 restores the 5", 1, "01", 1, Rx, "151612", "151", "6125"},
      {"step code 0 gives 0", 1, "00", 0, Rx, "151612", "151", "6120"},
      {"sixth digit 5 gives 0", 1, "01", 1, Rx, "151625", "151", "6250"},
      {"sixth digit 0 gives 0", 1, "01", 1, Tx, "451000", "451", "0000"},
      {"step code 2 gives 0", 1, "02", 2, Tx, "151612", "151", "6120"},
      {"model 16 transmit regrouped", 16, "01", 1, Tx, "320000", "160", "0000"},
      {"model 16 receive regrouped", 16, "01", 1, Rx, "310400", "150", "0000"},
      {"model 16 without bit 0 reads plainly", 16, "00", 0, Tx, "320000", "320", "0000"},
      {"other model with bit 0 reads plainly", 15, "01", 1, Tx, "320000", "320", "0000"},
  };
  for (const auto& c : cases) {
    UseModel(c.Model);
    Program.ChannelStepCode = c.StepCode;
    ImageByte(56) = c.Byte56;
    SetBytes(c.Which == Rx ? 100 : 103, c.Stored);
    std::string mhz, fraction;
    ReadChannelFrequency(100, c.Which, mhz, fraction);
    EXPECT_EQ(mhz, c.Mhz) << c.Name;
    EXPECT_EQ(fraction, c.Fraction) << c.Name;
  }
}

struct WriteCase {
  const char* Name;
  int Model;
  const char* Byte56;
  FrequencyKind Which;
  const char* Mhz;
  const char* Fraction;
  const char* Stored;
};

TEST_F(FrequencyTest, WriteChannelFrequency) {
  const auto Rx = FrequencyKind::Receive, Tx = FrequencyKind::Transmit;
  const WriteCase cases[] = {
      {"last digit dropped", 1, "01", Rx, "151", "6125", "151612"},
      {"transmit bytes", 1, "00", Tx, "451", "0250", "451025"},
      {"model 16 transmit", 16, "01", Tx, "160", "0000", "320000"},
      {"model 16 receive", 16, "01", Rx, "150", "0000", "310400"},
      {"model 16 without bit 0", 16, "00", Rx, "150", "0000", "150000"},
  };
  for (const auto& c : cases) {
    // Refilled for each case so that the check on the other frequency can't pass or fail on bytes
    // left by the previous case.
    SetBytes(100, "FFFFFFFFFFFF");
    UseModel(c.Model);
    ImageByte(56) = c.Byte56;
    WriteChannelFrequency(100, c.Which, c.Mhz, c.Fraction);
    const int at = c.Which == Rx ? 100 : 103;
    EXPECT_EQ(WorkingBytes(at, 3), c.Stored) << c.Name;
    EXPECT_EQ(WorkingBytes(c.Which == Rx ? 103 : 100, 3), "FFFFFF")
        << c.Name << ": other frequency";
  }
}

// The step is 125 * 37 = 4625 units of 100 Hz, which samples every 37th 12.5 kHz channel from 136
// to 174 MHz. Values off that raster would lose their last digit in storage and not come back.
TEST_F(FrequencyTest, ModelSixteenCorrectionsAreInversesOnTheRaster) {
  UseModel(16);
  Program.ChannelStepCode = 1;
  ImageByte(56) = "01";
  for (auto which : {FrequencyKind::Receive, FrequencyKind::Transmit}) {
    for (long long units = 1360000; units <= 1740000; units += 125 * 37) {
      char text[16];
      std::snprintf(text, sizeof text, "%07lld", units);
      const std::string f = text;
      WriteChannelFrequency(100, which, f.substr(0, 3), f.substr(3, 4));
      std::string mhz, fraction;
      ReadChannelFrequency(100, which, mhz, fraction);
      ASSERT_EQ(mhz + fraction, f) << (which == FrequencyKind::Receive ? "receive" : "transmit");
    }
  }
}

TEST_F(FrequencyTest, PlainFrequenciesRoundTripOnTheStepRaster) {
  UseModel(1);
  Program.ChannelStepCode = 1;
  ImageByte(56) = "01";
  // Units are 100 Hz, so 125 is one 12.5 kHz step. Written values end in 0 or 5, and 1500125 is
  // stored as 150012 before the reader restores the 5.
  for (long long units = 1500000; units <= 1520000; units += 125) {
    const std::string f = std::to_string(units);
    WriteChannelFrequency(100, FrequencyKind::Receive, f.substr(0, 3), f.substr(3, 4));
    std::string mhz, fraction;
    ReadChannelFrequency(100, FrequencyKind::Receive, mhz, fraction);
    ASSERT_EQ(mhz + fraction, f);
  }
}

TEST_F(FrequencyTest, WriteSynthSettings) {
  const struct {
    const char* Name;
    int Position;
    int Model;
    const char* Byte56Before;
    const char* Byte56After;
    const char* Bytes57To61;
  } cases[] = {
      {"5 kHz band 1", 1, 1, "FF", "FC", "085C001901"},
      {"5 kHz band 2 keeps 57 and 58", 1, 2, "13", "10", "1234001901"},
      {"5 kHz band 3", 1, 14, "00", "00", "F7A4001901"},
      {"12.5 kHz band 1", 2, 23, "F0", "F1", "0358000A01"},
      {"12.5 kHz band 2", 3, 24, "02", "01", "06B0000A03"},
      {"12.5 kHz band 3", 2, 16, "10", "11", "FCA8008A01"},
      {"position 0 is like any other but 1", 0, 1, "00", "01", "0358000A01"},
      {"model without a band counts as band 2", 1, 20, "00", "00", "1234001901"},
  };
  for (const auto& c : cases) {
    SetBytes(57, "1234567890");
    ImageByte(56) = c.Byte56Before;
    WriteSynthSettings(c.Position, c.Model);
    EXPECT_EQ(ImageByte(56), c.Byte56After) << c.Name;
    EXPECT_EQ(WorkingBytes(57, 5), c.Bytes57To61) << c.Name;
  }
}

TEST_F(FrequencyTest, StepText) {
  const struct {
    const char* Byte56;
    // Bit 0 decides first, so 03 is 12.5 although bit 1 is set too. Bit 1 counts once bit 0 is
    // clear, as in 02 and FE.
    const char* Text;
  } cases[] = {{"00", "5.0"}, {"01", "12.5"}, {"03", "12.5"}, {"02", "25.0"}, {"FE", "25.0"}};
  for (const auto& c : cases) {
    ImageByte(56) = c.Byte56;
    EXPECT_EQ(StepText(), c.Text) << c.Byte56;
  }
}

TEST_F(FrequencyTest, ToneToCode) {
  const struct {
    const char* Tone;
    const char* Stored;
  } cases[] = {
      {"1000", "01F4"}, {"100", "0444"},  {"3001", "0444"},    {"", "0444"},     {"abc", "0444"},
      {"200", "09C4"},  {"3000", "00A7"}, {" 1000.0", "01F4"}, {"2000", "00FA"}, {"457.9", "0444"},
  };
  for (const auto& c : cases) {
    ToneToCode(c.Tone, 52);
    EXPECT_EQ(WorkingBytes(52, 2), c.Stored) << "'" << c.Tone << "'";
  }
}

TEST_F(FrequencyTest, CodeToTone) {
  const struct {
    const char* Stored;
    const char* Tone;
  } cases[] = {{"0444", " 457.9"}, {"0000", " 457.9"}, {"FFFF", " 457.9"},
               {"01F4", "1000.0"}, {"09C4", " 200.0"}, {"00A7", "2994.0"}};
  for (const auto& c : cases) {
    SetBytes(54, c.Stored);
    EXPECT_EQ(CodeToTone(54), c.Tone) << c.Stored;
  }
}

}  // namespace
