// The write that stores only what the radio lacks, against the simulated radio: over seeded
// random pairs of radio memory and working image, for a model of every family, system type and
// adaptor and every letter it takes, the radio holds after the write exactly what it holds after
// the full list, the read-back passes, and no more bytes go out; a radio that keeps a stored
// byte wrong fails the write as the full list does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/batch_commands.h"
#include "core/batch_run.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/program_state.h"
#include "model/write_ranges.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "radio_link/program_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"
#include "support/image_pairs.h"
#include "support/images.h"

namespace {

struct PairCase {
  int Model;
  int UserLevel;
  char Letter;
};

std::string CaseName(const PairCase& c) {
  return "model" + std::to_string(c.Model) + "_level" + std::to_string(c.UserLevel) + "_" +
         c.Letter;
}

void PrintTo(const PairCase& c, std::ostream* os) {
  *os << CaseName(c);
}

constexpr int Representatives[] = {1, 3, 7, 9, 11, 17, 22, 25};

std::vector<PairCase> AllCases() {
  std::vector<PairCase> cases;
  for (int model : Representatives)
    for (int level : {0, 3})
      for (char letter : WriteLettersOffered(FamilyOf(model), level))
        if (std::string("CPBT").find(letter) != std::string::npos)
          cases.push_back({model, level, letter});
  return cases;
}

// The bytes that tell the model: left as the supplied image has them, so that the check read
// still finds a radio of the current model.
bool TellsTheModel(int a) {
  namespace One = FirstFamilyImage;
  namespace Two = SecondFamilyImage;
  namespace Three = ThirdFamilyImage;
  for (const ImageField& f :
       {One::SubType, One::BandMarkHigh, One::BandMarkLow, Two::Frequencies, Two::ModelBitA,
        Two::ModelBitC, Two::ModelBitD, Two::FamilyMark, Three::ModelCode, Three::FamilyMark})
    if (a >= f.Address && a < f.Address + f.Length) return true;
  return false;
}

// What a run left: the radio's memory, the bytes of the stores it carried out, and the outcome.
struct WriteRun {
  LinkOutcome Outcome;
  uint8_t Memory[256] = {};
  size_t StoredBytes = 0;
  bool ProgrammedOk = false;
};

class DifferentialWrite : public HeadlessSession, public ::testing::WithParamInterface<PairCase> {
 protected:
  uint8_t Base[256] = {};

  // The radio holding `radio` and the working image `working`, then the write of the letter,
  // the full list or the plan's.
  WriteRun Write(const PairCase& c, const uint8_t (&radio)[256], const uint8_t (&working)[256],
                 bool full, long keptWrong = -1) {
    ResetProgramState();
    Program.VersionNumber = 29;
    EXPECT_TRUE(LoadChoiceList());
    SelectModel(c.Model);
    Program.UserLevel = c.UserLevel;
    SimSerialDevice& port = InstallTestRadio(c.Model);
    std::copy(radio, radio + 256, port.Radio.Memory);
    if (keptWrong >= 0) port.Radio.Faults = {{SimFault::KeepWrong, keptWrong, 1}};
    std::string error;
    EXPECT_TRUE(port.Open("/dev/sim", error)) << error;
    std::string hex[256];
    HexBytes(working, hex);
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = hex[a];
    RadioLink.StoreOnlyDifferences = !full;
    for (int i = 1; i < 5; ++i) KeyAt(Clock.Now + 100000000 * i, ' ');
    WriteRun run;
    try {
      run.Outcome = ProgramRadioWith(std::string(1, c.Letter));
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "waited for a key the script does not hold";
    }
    std::copy(port.Radio.Memory, port.Radio.Memory + 256, run.Memory);
    for (const std::string& s : port.Radio.StoreLog) run.StoredBytes += (s.size() - 3) / 2;
    run.ProgrammedOk = ScreenHas("Radio programmed OK");
    // Every message of the write stayed inside the frame's column 80.
    for (int row = 22; row <= 24; ++row) {
      const uint8_t last = GetCell(row, 80).Ch;
      EXPECT_TRUE(last == ' ' || last == 0) << "row " << row << " runs into column 80";
    }
    return run;
  }

  // The pair of `seed` over the supplied image of the model, its model bytes left alone.
  void PairOf(uint32_t seed, uint8_t (&radio)[256], uint8_t (&working)[256]) {
    const ImagePair pair = RandomImagePair(seed);
    for (int a = 0; a < 256; ++a) {
      if (TellsTheModel(a)) {
        radio[a] = working[a] = Base[a];
        continue;
      }
      // The random pattern laid over the model's image: the radio differs from it by the
      // pair's radio bytes, the working image by the pair's working bytes.
      radio[a] = static_cast<uint8_t>(Base[a] ^ pair.Radio[a]);
      working[a] = static_cast<uint8_t>(Base[a] ^ pair.Working[a]);
    }
  }
};

TEST_P(DifferentialWrite, LeavesTheMemoryOfTheFullListAndPasses) {
  const PairCase& c = GetParam();
  SimRadio held;
  HoldSuppliedDefault(held, c.Model);
  std::copy(held.Memory, held.Memory + 256, Base);
  int compared = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    uint8_t radio[256], working[256];
    PairOf(seed, radio, working);
    const WriteRun full = Write(c, radio, working, true);
    const WriteRun plan = Write(c, radio, working, false);
    // A pair whose random bytes make the radio of no model is refused by both alike.
    ASSERT_EQ(full.Outcome.Kind, plan.Outcome.Kind) << LinkResultName(plan.Outcome.Kind);
    if (full.Outcome.Kind == LinkResult::WrongModel) continue;
    ASSERT_TRUE(full.Outcome.Ok()) << LinkResultName(full.Outcome.Kind);
    ++compared;
    EXPECT_TRUE(plan.ProgrammedOk);
    for (int a = 0; a < 256; ++a)
      ASSERT_EQ(int{plan.Memory[a]}, int{full.Memory[a]}) << "address " << a;
    EXPECT_LE(plan.StoredBytes, full.StoredBytes);
    // The read-back compared every address of the letter's ranges, not only those stored.
    EXPECT_EQ(plan.Outcome.Compared, full.Outcome.Compared);
  }
  EXPECT_GE(compared, 20);
}

TEST_P(DifferentialWrite, ARadioThatKeepsAStoredByteWrongFailsAsTheFullListDoes) {
  const PairCase& c = GetParam();
  SimRadio held;
  HoldSuppliedDefault(held, c.Model);
  std::copy(held.Memory, held.Memory + 256, Base);
  // A radio that holds the image but for one byte of the letter's first range, and keeps that
  // byte wrong when it is stored.
  const std::vector<WriteStep> steps =
      WriteStepsFor({FamilyOf(c.Model), c.Letter, c.UserLevel, SystemTypeOf(c.Model),
                     UsesPortableAdaptor(c.Model)});
  ASSERT_FALSE(steps.empty());
  int at = steps.front().Address + steps.front().Count / 2;
  while (TellsTheModel(at)) ++at;
  uint8_t radio[256], working[256];
  std::copy(Base, Base + 256, radio);
  std::copy(Base, Base + 256, working);
  working[at] ^= 0x24;
  const WriteRun full = Write(c, radio, working, true, at);
  const WriteRun plan = Write(c, radio, working, false, at);
  EXPECT_EQ(full.Outcome.Kind, LinkResult::ReadBackDiffers);
  EXPECT_EQ(plan.Outcome.Kind, LinkResult::ReadBackDiffers);
  EXPECT_EQ(plan.Outcome.FirstAddress, at);
  EXPECT_EQ(plan.Outcome.Differing, 1);
  EXPECT_FALSE(plan.ProgrammedOk);
  for (int a = 0; a < 256; ++a) EXPECT_EQ(int{plan.Memory[a]}, int{full.Memory[a]}) << a;
}

// The batch program: by default only what the radio lacks goes out and the success line says
// so; --full-write and --no-verify send the full list. The radio ends holding the file either
// way.
class BatchDifferentialWrite : public HeadlessSession {};

TEST_F(BatchDifferentialWrite, FullWriteAndNoVerifySendTheWholeList) {
  struct Case {
    const char* Extra;  // "" none
    size_t Stores;      // the store commands the radio receives
    const char* Said;   // on standard output, "" for nothing more than the plain line
  };
  // The file is model 3's default image with two channel bytes changed four apart (one store of
  // six bytes) and a parameter byte: the channels' store, the parameter's and the stamps.
  const Case cases[] = {
      {"", 3, "; stored 11 of 229 bytes; the rest the radio already held\n"},
      {"--full-write", 5, " read back as written\n"},
      {"--no-verify", 5, "not read back\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Extra);
    ResetProgramState();
    SetShareDirectory(BEX_SHARE_DIR);
    std::string text, error;
    ASSERT_TRUE(ReadWholeFile(SuppliedFilePath("DEFLT03.EEP"), text));
    SimSerialDevice& port = InstallTestRadio(3);
    ASSERT_TRUE(LoadSimRadioImage(port.Radio, text));
    // The lines of the file are its bytes in address order, the model line after them.
    std::vector<std::string> lines = SplitLines(text);
    auto changed = [](const std::string& byte) { return std::string(byte == "5A" ? "A5" : "5A"); };
    std::string file;
    for (size_t k = 0; k < lines.size(); ++k) {
      if (k == 0x10 || k == 0x50 || k == 0x55) lines[k] = changed(lines[k]);
      file += lines[k] + "\r\n";
    }
    ASSERT_TRUE(WriteFileAtomically("FILE.EEP", file, error)) << error;
    BatchRun::Devices = BatchRun::RunDevices{&port, &Clock};
    std::vector<std::string> args{"program", "FILE.EEP", "--what", "B", "--port", "/dev/sim"};
    if (*c.Extra != '\0') args.push_back(c.Extra);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunBatchCommand(args, "", false);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    BatchRun::Devices = BatchRun::RunDevices{};
    ASSERT_EQ(status, 0) << out << err;
    EXPECT_EQ(port.Radio.StoreLog.size(), c.Stores);
    EXPECT_TRUE(out.size() >= std::string(c.Said).size() &&
                out.compare(out.size() - std::string(c.Said).size(), std::string::npos, c.Said) ==
                    0)
        << out;
    for (size_t a : {0x10u, 0x50u, 0x55u})
      EXPECT_EQ(int{port.Radio.Memory[a]}, std::stoi(lines[a], nullptr, 16)) << a;
  }
}

// A second-family radio keeps its own calibration bits (bytes 0, 2, 3 and 11): a file that
// differs from the radio only there, or there and in one channel byte, is written with no store
// or that one store, and the read-back compares the radio's own bits as the radio keeps them.
TEST_F(BatchDifferentialWrite, ASecondFamilyRadioKeepsItsCalibrationAndPasses) {
  struct Case {
    const char* Name;
    bool ChangeChannelByte;
    size_t Stores;
    const char* Said;
  };
  const Case cases[] = {
      {"calibration only", false, 0, "; stored 0 of 17 bytes; the rest the radio already held\n"},
      {"and one channel byte", true, 1,
       "; stored 1 of 17 bytes; the rest the radio already held\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetProgramState();
    SetShareDirectory(BEX_SHARE_DIR);
    std::string text, error;
    ASSERT_TRUE(ReadWholeFile(SuppliedFilePath("DEFLT17.EEP"), text));
    SimSerialDevice& port = InstallTestRadio(17);
    ASSERT_TRUE(LoadSimRadioImage(port.Radio, text));
    // The radio's own calibration: the low six bits of 0, 2 and 3, and byte 11.
    for (int a : {0, 2, 3})
      port.Radio.Memory[a] =
          static_cast<uint8_t>((port.Radio.Memory[a] & 0xC0) | ((port.Radio.Memory[a] + 7) & 0x3F));
    port.Radio.Memory[11] = static_cast<uint8_t>(port.Radio.Memory[11] ^ 0x35);
    uint8_t before[256];
    std::copy(port.Radio.Memory, port.Radio.Memory + 256, before);
    std::vector<std::string> lines = SplitLines(text);
    if (c.ChangeChannelByte) lines[5] = lines[5] == "5A" ? "A5" : "5A";
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    ASSERT_TRUE(WriteFileAtomically("FILE.EEP", file, error)) << error;
    BatchRun::Devices = BatchRun::RunDevices{&port, &Clock};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status =
        RunBatchCommand({"program", "FILE.EEP", "--what", "C", "--port", "/dev/sim"}, "", false);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    BatchRun::Devices = BatchRun::RunDevices{};
    ASSERT_EQ(status, 0) << out << err;
    EXPECT_EQ(port.Radio.StoreLog.size(), c.Stores);
    EXPECT_NE(out.find(c.Said), std::string::npos) << out;
    for (int a = 0; a < 17; ++a) {
      const int wanted =
          a == 5 && c.ChangeChannelByte ? std::stoi(lines[5], nullptr, 16) : int{before[a]};
      EXPECT_EQ(int{port.Radio.Memory[a]}, wanted) << "address " << a;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCase, DifferentialWrite, ::testing::ValuesIn(AllCases()),
                         [](const auto& test) { return CaseName(test.param); });

}  // namespace
