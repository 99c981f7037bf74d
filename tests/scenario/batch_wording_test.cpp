// The batch commands say what happened in their own words: every text the full screen shows
// (its messages, prompts and the choice-list items among them) may be worded otherwise and a
// batch command still prints the same lines and ends with the same status. Each case runs the
// command twice over the simulated radio on the virtual clock, once as the screen words it and
// once with every screen text reworded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/batch_commands.h"
#include "core/batch_run.h"
#include "files_reports/radio_files.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "support/headless.h"
#include "ui/console.h"

namespace {

// Every letter's case turned over and the stops made exclamations: the same length, so the
// rows keep their layout, and not one word as the program wrote it.
int Reworded = 0;
std::string Reword(const std::string& text) {
  ++Reworded;
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    else if (c == '.')
      c = '!';
  }
  return out;
}

struct WordingCase {
  const char* Name;
  std::vector<std::string> Args;  // after "bexprog"; --port and --model are added
  int RadioModel;                 // the radio on the line
  const char* Fault;              // a fault of the simulated radio, "" none
  bool DamagedConfiguration;      // an empty configuration file in the working folder
  int Status;                     // the exit status
  const char* Says;               // a part of what the command prints
};

struct Result {
  int Status = -1;
  std::string Out, Err;
};

class BatchWording : public HeadlessSession, public ::testing::WithParamInterface<WordingCase> {
 protected:
  Result Run(const WordingCase& c, bool reword) {
    ResetProgramState();
    SetShareDirectory(BEX_SHARE_DIR);
    Reworded = 0;
    if (reword) Console.Rewrite = Reword;
    std::string text, error;
    EXPECT_TRUE(ReadWholeFile(SuppliedFilePath("DEFLT03.EEP"), text));
    EXPECT_TRUE(WriteFileAtomically("FILE.EEP", text, error)) << error;
    std::remove("OUT.EEP");
    if (c.DamagedConfiguration) {
      EXPECT_TRUE(WriteFileAtomically("VXPCONFG.DAT", "", error));
    }
    SimSerialDevice& port = InstallTestRadio(c.RadioModel);
    std::string radioImage;
    char name[16];
    std::snprintf(name, sizeof name, "DEFLT%02d.EEP", c.RadioModel);
    EXPECT_TRUE(ReadWholeFile(SuppliedFilePath(name), radioImage));
    EXPECT_TRUE(LoadSimRadioImage(port.Radio, radioImage));
    if (*c.Fault != '\0') {
      SimFault fault;
      EXPECT_TRUE(ParseSimFault(c.Fault, fault, error)) << error;
      port.Radio.Faults.push_back(fault);
    }
    BatchRun::Devices = BatchRun::RunDevices{&port, &Clock};
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--port", "/dev/sim", "--model", "3"});
    Result r;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.Status = RunBatchCommand(args, "", false);
    r.Err = testing::internal::GetCapturedStderr();
    r.Out = testing::internal::GetCapturedStdout();
    BatchRun::Devices = BatchRun::RunDevices{};
    Console.Rewrite = nullptr;
    return r;
  }
};

TEST_P(BatchWording, OutputAndStatusDoNotDependOnTheScreensWords) {
  const WordingCase& c = GetParam();
  const Result plain = Run(c, false);
  const Result reworded = Run(c, true);
  EXPECT_EQ(plain.Status, c.Status) << plain.Out << plain.Err;
  EXPECT_NE((plain.Out + plain.Err).find(c.Says), std::string::npos) << plain.Out << plain.Err;
  // A write shows its checks and results on the screen: the reworded run went through them (a
  // wrong command line shows nothing).
  if (c.Args[0] == "program" && plain.Status != 2) {
    EXPECT_GT(Reworded, 0);
  }
  EXPECT_EQ(reworded.Status, plain.Status);
  EXPECT_EQ(reworded.Out, plain.Out);
  EXPECT_EQ(reworded.Err, plain.Err);
  // The screen's own words never reach the batch output, in either wording.
  for (const char* screenWords :
       {"Press spacebar", "FAILED", "Radio programmed OK", "Checking what the radio holds"}) {
    EXPECT_EQ(plain.Err.find(screenWords), std::string::npos) << plain.Err;
    EXPECT_EQ(plain.Out.find(screenWords), std::string::npos) << plain.Out;
  }
  if (c.DamagedConfiguration) {
    // Told by the configuration itself, not read off the screen: said in both runs.
    EXPECT_NE(plain.Err.find("bexprog: VXPCONFG.DAT is damaged: it is empty."), std::string::npos)
        << plain.Err;
  }
}

// The radio is a model 3 unless the case says otherwise; the file is model 3's default image.
const WordingCase Cases[] = {
    {"ReadDone", {"read", "-o", "OUT.EEP"}, 3, "", false, 0, "read model 3 (M20 150 MOB) into"},
    {"ReadUnplugged",
     {"read", "-o", "OUT.EEP"},
     3,
     "hangup:100",
     false,
     1,
     "read: the radio port went away"},
    {"ReadSilent",
     {"read", "-o", "OUT.EEP"},
     3,
     "drop-echo:1:all",
     false,
     1,
     "read: the radio did not answer the read"},
    {"ReadDamagedConfiguration", {"read", "-o", "OUT.EEP"}, 3, "", true, 0, "read model 3"},
    {"ProgramChannelsDone",
     {"program", "FILE.EEP", "--what", "C"},
     3,
     "",
     false,
     0,
     "programmed C (M20 150 MOB) from FILE.EEP, verified: 180 addresses"},
    {"ProgramBothDone",
     {"program", "FILE.EEP", "--what", "B"},
     3,
     "",
     false,
     0,
     "verified: 229 addresses"},
    {"ProgramParametersDone",
     {"program", "FILE.EEP", "--what", "P"},
     3,
     "",
     false,
     0,
     "verified: 53 addresses"},
    {"ProgramOtherModel",
     {"program", "FILE.EEP", "--what", "C"},
     4,
     "",
     false,
     1,
     "the radio is model 4 (M20 450 MOB), not model 3 (M20 150 MOB): nothing written"},
    {"ProgramSilent",
     {"program", "FILE.EEP", "--what", "C"},
     3,
     "drop-echo:1:all",
     false,
     1,
     "the radio did not answer (check the cable, the adaptor and the power): nothing written"},
    {"ProgramEchoWrong",
     {"program", "FILE.EEP", "--what", "B", "--full-write"},
     3,
     "corrupt-echo:200:all",
     false,
     1,
     "a store failed 5 times (its echo was wrong) before any store was confirmed"},
    {"ProgramUnplugged",
     {"program", "FILE.EEP", "--what", "B", "--full-write"},
     3,
     "disconnect:200",
     false,
     1,
     "the radio port went away (unplugged?)"},
    {"ProgramKeepsWrong",
     {"program", "FILE.EEP", "--what", "C", "--full-write"},
     3,
     "keep-wrong:0x50",
     false,
     1,
     "verify failed: 1 of 180 addresses differ (the first at 50: written FF, read back FE)"},
    {"ProgramNotReadBack",
     {"program", "FILE.EEP", "--what", "C", "--no-verify"},
     3,
     "",
     false,
     0,
     "not read back"},
    {"ProgramAllRefusedAtLevelZero",
     {"program", "FILE.EEP", "--what", "A"},
     3,
     "",
     false,
     2,
     "--what A: this radio and user level take one of CPB"},
    {"ProgramDamagedConfiguration",
     {"program", "FILE.EEP", "--what", "C"},
     3,
     "",
     true,
     0,
     "programmed C"},
    {"VerifyDone",
     {"verify", "FILE.EEP", "--what", "C"},
     3,
     "",
     false,
     0,
     "verified: 178 addresses (C) read back as written"},
    {"VerifyOtherModel",
     {"verify", "FILE.EEP", "--what", "C"},
     4,
     "",
     false,
     1,
     "verify failed: 4 of 178 addresses differ"},
    {"VerifySilent",
     {"verify", "FILE.EEP"},
     3,
     "drop-echo:1:all",
     false,
     1,
     "the radio did not answer the read"},
};

INSTANTIATE_TEST_SUITE_P(CommandsAndFaults, BatchWording, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
