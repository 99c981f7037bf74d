// A model of an existing family (the first family's layout, another band and adaptor) is one
// row of the model table and one default file: with both it is selected, its default is read,
// recognised, exported and reported like any other model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/default_file.h"
#include "core/report_command.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "files_reports/reports.h"
#include "model/choices.h"
#include "model/default_file_name.h"
#include "model/image.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/headless.h"

namespace {

// A low-band mobile without system type: the first family's layout, recognised by the band
// digit 3, the mobile adaptor, sub-type 0A and system 0. Its powers are its own, so that the
// export shows they come from its row.
ModelRow NewModelRow() {
  ModelRow row;
  row.Number = 30;
  row.Name = "M10 050 MOB";
  row.ListedInChoices = false;
  row.Family = FirstFamily;
  row.Band = Band50;
  row.PortableAdaptor = false;
  row.SystemType = 0;
  row.IdentCodes = {"3000"};
  row.LowPowerTenths = 30;
  row.HighPowerTenths = 120;
  return row;
}

class NewModel : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    AppendModelRowForTest(NewModelRow());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(BEX_SOURCE_DIR) + "/tests/scenario/new_model/DEFLT30.EEP",
                              bytes));
    std::string error;
    ASSERT_TRUE(WriteFileAtomically("DEFLT30.EEP", bytes, error)) << error;
    ASSERT_TRUE(LoadChoiceList());
  }
  void TearDown() override {
    RemoveAppendedModelRows();
    HeadlessSession::TearDown();
  }
};

TEST_F(NewModel, IsSelectedReadExportedAndReportedFromItsRowAndDefaultFile) {
  // Selected by its name, as the opening form takes it.
  ASSERT_EQ(ModelNamed(" m10 050 mob "), 30);
  SelectModel(ModelNamed("M10 050 MOB"));
  EXPECT_EQ(Program.Family, FirstFamily);
  EXPECT_FALSE(Program.PortableAdaptor);
  EXPECT_EQ(Program.SystemType, 0);
  EXPECT_EQ(TrimRight(Program.ModelName), "M10 050 MOB");
  EXPECT_EQ(DefaultFileName(), "DEFLT30");

  // Its default file is read, and the image recognised as the new model.
  ASSERT_NO_THROW(LoadDefaultFile(LoadChoice::All));
  RefreshImageSettings();
  Program.VersionNumber = LastModelNumber();
  std::string name;
  EXPECT_EQ(IdentifyModel(WorkingImage, name), 30);
  EXPECT_EQ(TrimRight(name), "M10 050 MOB");

  // Exported with the row's powers (the default channel is at low power).
  const std::string csv = ExportChannelsCsv();
  EXPECT_NE(csv.find(",3.0W,"), std::string::npos) << csv;

  // Reported from the file as a wide-band first-family radio of the new model.
  std::string out, error;
  ASSERT_EQ(RunReportCommand({"DEFLT30.EEP"}, out, error), 0) << error;
  EXPECT_NE(out.find("M10 050 MOB"), std::string::npos) << out;
  EXPECT_NE(out.find("SPC"), std::string::npos) << out;
  EXPECT_EQ(out.find("NB "), std::string::npos) << out;
}

// Without its row the same file is no model's: the report refuses it.
TEST_F(NewModel, WithoutItsRowTheFileIsRefused) {
  RemoveAppendedModelRows();
  std::string out, error;
  EXPECT_EQ(RunReportCommand({"DEFLT30.EEP"}, out, error), 1);
  EXPECT_NE(error.find("not a model 1 to 29"), std::string::npos) << error;
}

}  // namespace
