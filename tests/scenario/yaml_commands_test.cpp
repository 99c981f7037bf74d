// The batch commands with a YAML document: export --yaml, import over the default or a base,
// diff and report of a .yaml, and program and verify of a .yaml against the simulated radio.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/batch_commands.h"
#include "core/batch_run.h"
#include "core/report_command.h"
#include "model/choices.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "support/headless.h"

namespace {

// Status stays -1 until RunBatchCommand returns, so a run that never finished cannot pass for exit
// status 0 or 1.
struct Result {
  int Status = -1;
  std::string Out, Err;
};

class YamlCommands : public HeadlessSession {
 protected:
  // The base SetUp comes first because it moves the process into a fresh working directory, where
  // the relative names FILE.EEP and OUT.EEP then land. The share directory is set after the reset
  // and before SuppliedFilePath looks for the model 3 default image.
  void SetUp() override {
    HeadlessSession::SetUp();
    ResetProgramState();
    SetShareDirectory(BEX_SHARE_DIR);
    std::string text, error;
    ASSERT_TRUE(ReadWholeFile(SuppliedFilePath("DEFLT03.EEP"), text));
    ASSERT_TRUE(WriteFileAtomically("FILE.EEP", text, error)) << error;
    std::remove("OUT.EEP");
  }
  // Runs one batch command in this process and returns its status with both output streams.
  // googletest allows one capture per stream at a time, so both are ended here before a test can
  // call Run again.
  Result Run(const std::vector<std::string>& args, SimSerialDevice* port = nullptr) {
    // The command gets the fixture's virtual clock along with the port, so waits on the radio take
    // no real time.
    if (port != nullptr) BatchRun::Devices = BatchRun::RunDevices{port, &Clock};
    Result r;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.Status = RunBatchCommand(args, "", false);
    r.Err = testing::internal::GetCapturedStderr();
    r.Out = testing::internal::GetCapturedStdout();
    // Devices is static and outlives the call; clearing it keeps a later Run without a port from
    // reaching this one. A test that needs the radio twice passes the port each time.
    BatchRun::Devices = BatchRun::RunDevices{};
    return r;
  }
  // FILE.EEP as a document, with `from` replaced by `to`.
  void WriteDocument(const std::string& name, const std::string& from = "",
                     const std::string& to = "") {
    // A failed ASSERT only returns from this helper, not from the test, which is why callers wrap
    // it in ASSERT_NO_FATAL_FAILURE.
    const Result exported = Run({"export", "FILE.EEP", "--yaml"});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    std::string yaml = exported.Out;
    if (!from.empty()) {
      // Only the first occurrence is replaced. Text that is not found fails the test, which would
      // otherwise go on with an unchanged document.
      const size_t at = yaml.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      yaml.replace(at, from.size(), to);
    }
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(name, yaml, error)) << error;
  }
  // The read result is dropped: a file that does not exist comes back as an empty string, which
  // the tests take as "nothing was written".
  static std::string Bytes(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
  }
};

TEST_F(YamlCommands, ExportThenImportGivesTheFileBack) {
  ASSERT_NO_FATAL_FAILURE(WriteDocument("radio.YML"));
  // No base is named, and FILE.EEP is itself the default image, so a key lost in the export could
  // be filled in with the same value unnoticed. --strict turns such a key into a failure.
  const Result r = Run({"import", "radio.YML", "-o", "OUT.EEP", "--strict"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("wrote OUT.EEP"), std::string::npos);
  EXPECT_EQ(SplitLines(Bytes("OUT.EEP")), SplitLines(Bytes("FILE.EEP")));
}

TEST_F(YamlCommands, ABadValueIsToldWithItsPlaceAndNothingIsWritten) {
  // The replacement ends in "x: ", which takes up the old value: "time_out_timer: 30" becomes 999,
  // then stun_x: 1, then x: 30. The document stays well-formed and is refused for its content.
  ASSERT_NO_FATAL_FAILURE(
      WriteDocument("radio.yaml", "time_out_timer: ", "time_out_timer: 999\n  stun_x: 1\n  x: "));
  std::string error;
  // An output file that already exists shows that a refused import neither empties nor replaces
  // it.
  ASSERT_TRUE(WriteFileAtomically("OUT.EEP", "kept", error));
  const Result r = Run({"import", "radio.yaml", "FILE.EEP", "-o", "OUT.EEP"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("radio.yaml:"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("999 is outside 0 to 255 s"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("nothing written"), std::string::npos) << r.Err;
  EXPECT_EQ(Bytes("OUT.EEP"), "kept");
}

TEST_F(YamlCommands, AKeyLeftOutIsToldOnceAndStrictRefusesIt) {
  // The indent and the line end are part of the match, so the whole line goes and its neighbours
  // stay intact.
  ASSERT_NO_FATAL_FAILURE(WriteDocument("radio.yaml", "  time_out_timer: 30\n", ""));
  const Result told = Run({"import", "radio.yaml", "FILE.EEP", "-o", "OUT.EEP"});
  ASSERT_EQ(told.Status, 0) << told.Err;
  EXPECT_NE(told.Err.find("left out, kept from the base: parameters.time_out_timer"),
            std::string::npos)
      << told.Err;
  // The first import wrote this file; without the removal the emptiness check below would see that
  // result instead of the strict run's.
  std::remove("OUT.EEP");
  const Result strict = Run({"import", "radio.yaml", "FILE.EEP", "-o", "OUT.EEP", "--strict"});
  EXPECT_EQ(strict.Status, 1);
  EXPECT_NE(strict.Err.find("parameters.time_out_timer is left out"), std::string::npos)
      << strict.Err;
  EXPECT_TRUE(Bytes("OUT.EEP").empty());
}

TEST_F(YamlCommands, DiffAndReportReadADocument) {
  ASSERT_NO_FATAL_FAILURE(WriteDocument("same.yaml"));
  EXPECT_EQ(Run({"diff", "FILE.EEP", "same.yaml"}).Status, 0);
  ASSERT_NO_FATAL_FAILURE(WriteDocument("new.yaml", "time_out_timer: 30", "time_out_timer: 1"));
  const Result diff = Run({"diff", "FILE.EEP", "new.yaml"});
  EXPECT_EQ(diff.Status, 1) << diff.Out << diff.Err;
  // The row is in hex: address, byte of the first file, byte of the second. 1E is the 30 s of
  // FILE.EEP, 01 the edited value.
  EXPECT_NE(diff.Out.find("17  1E  01"), std::string::npos) << diff.Out;  // address 23
  std::string fromFile, fromDocument, error;
  EXPECT_EQ(RunReportCommand({"FILE.EEP", "--list"}, fromFile, error), 0) << error;
  // As in a program of its own: the document is read before the report loads the choice list.
  ForgetChoiceList();
  ASSERT_EQ(RunReportCommand({"same.yaml", "--list"}, fromDocument, error), 0) << error;
  // Two empty reports would also compare equal.
  EXPECT_FALSE(fromDocument.empty());
  EXPECT_EQ(fromDocument, fromFile);
}

TEST_F(YamlCommands, ProgramAndVerifyADocumentAgainstTheRadio) {
  ASSERT_NO_FATAL_FAILURE(WriteDocument("radio.yaml", "time_out_timer: 30", "time_out_timer: 1"));
  SimSerialDevice& port = InstallTestRadio(3);
  // The radio starts with 30 at address 23, so the 1 found there after programming can only have
  // come from the document.
  ASSERT_TRUE(LoadSimRadioImage(port.Radio, Bytes("FILE.EEP")));
  const Result program = Run({"program", "radio.yaml", "--what", "P", "--port", "/dev/sim"}, &port);
  ASSERT_EQ(program.Status, 0) << program.Out << program.Err;
  EXPECT_EQ(int{port.Radio.Memory[23]}, 1);  // the time-out timer the document gave
  const Result verify = Run({"verify", "radio.yaml", "--what", "P", "--port", "/dev/sim"}, &port);
  EXPECT_EQ(verify.Status, 0) << verify.Out << verify.Err;
}

// A document read where a radio data file is (here by diff) takes what it leaves out from the
// model's default image, and says so.
TEST_F(YamlCommands, APartialDocumentSaysWhatComesFromTheDefaultImage) {
  std::string error;
  ASSERT_TRUE(
      WriteFileAtomically("part.yaml", "model: 3\nparameters:\n  time_out_timer: 5\n", error));
  // FILE.EEP is a copy of the default image that fills the gaps, so the timer, 1E against 05, is
  // the value that differs.
  const Result r = Run({"diff", "FILE.EEP", "part.yaml"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Out.find("17  1E  05"), std::string::npos) << r.Out;
  EXPECT_NE(r.Err.find("part.yaml: left out, kept from the model's default image: "
                       "parameters.identification"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("parameters.priority_revert, channels"), std::string::npos) << r.Err;
}

// A document that is refused where a radio data file is read is told with every refusal, as
// import tells it.
TEST_F(YamlCommands, EveryRefusalOfADocumentIsToldWhereverItIsRead) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("bad.yaml",
                                  "model: 3\nparameters:\n  time_out_timer: 999\n  "
                                  "scan_dwell: 9\n  channel_step: \"7\"\n  busy_lockout: maybe\n",
                                  error));
  const Result diff = Run({"diff", "FILE.EEP", "bad.yaml"});
  EXPECT_NE(diff.Status, 0);
  std::string report, reportError;
  EXPECT_NE(RunReportCommand({"bad.yaml", "--list"}, report, reportError), 0);
  for (const std::string& told : {diff.Err, reportError}) {
    for (const char* line :
         {"bad.yaml:3:19:", "bad.yaml:4:15:", "bad.yaml:5:17:", "bad.yaml:6:17:"})
      EXPECT_NE(told.find(line), std::string::npos) << line << "\n" << told;
    EXPECT_EQ(told.find("more)"), std::string::npos) << told;
  }
}

// A command line that cannot be run says why, not only how the command goes.
TEST_F(YamlCommands, AnImportThatCannotRunSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(WriteDocument("radio.yaml"));
  std::string text, error;
  ASSERT_TRUE(ReadWholeFile("FILE.EEP", text));
  std::vector<std::string> lines = SplitLines(text);
  // Keeps the 256 lines of memory bytes and drops the rest, so the line added next becomes the
  // model line, with a number outside the accepted range.
  lines.resize(256);
  lines.push_back(" 30 ");
  std::string thirty;
  for (const std::string& l : lines) thirty += l + "\r\n";
  ASSERT_TRUE(WriteFileAtomically("M30.EEP", thirty, error)) << error;
  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  };
  // Status 2 goes with a command line that is wrong in itself, 1 with a base file whose content is
  // refused.
  const Case cases[] = {
      {{"import", "radio.yaml", "--csv", "-o", "OUT.EEP"},
       2,
       "--csv is no option of a YAML import"},
      {{"import", "radio.yaml", "radio.yaml", "-o", "OUT.EEP"},
       2,
       "is a YAML document: give a radio"},
      {{"import", "radio.yaml"}, 2, "no output given"},
      {{"import", "radio.yaml", "M30.EEP", "-o", "OUT.EEP"},
       1,
       "model line that is not a model 1 to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    const Result r = Run(c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_TRUE(Bytes("OUT.EEP").empty());
  }
}

TEST_F(YamlCommands, ABaseOfAnotherModelIsRefused) {
  ASSERT_NO_FATAL_FAILURE(WriteDocument("radio.yaml"));
  std::string text, error;
  // The base is a sound file of model 20, so the mismatch with the model 3 document is the reason
  // for the refusal.
  ASSERT_TRUE(ReadWholeFile(SuppliedFilePath("DEFLT20.EEP"), text));
  ASSERT_TRUE(WriteFileAtomically("OTHER.EEP", text, error)) << error;
  const Result r = Run({"import", "radio.yaml", "OTHER.EEP", "-o", "OUT.EEP"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("OTHER.EEP is a model 20 file, radio.yaml a model 3 document"),
            std::string::npos)
      << r.Err;
  EXPECT_TRUE(Bytes("OUT.EEP").empty());
}

}  // namespace
