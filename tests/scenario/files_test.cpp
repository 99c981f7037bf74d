// A radio read, saved, edited and part-reloaded: the channel load brings back exactly the saved
// channel records and leaves every other byte as edited.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"
#include "support/model_choice.h"
#include "support/outcomes.h"

namespace {

class FilesScenario : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    Program.VersionNumber = 29;
  }
};

TEST_F(FilesScenario, ReadSaveEditAndLoadChannelsBack) {
  UseModel(3);
  SimSerialDevice& port = InstallTestRadio(3);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(SuppliedFilePath("DEFLT03.EEP"), text));
  ASSERT_TRUE(LoadSimRadioImage(port.Radio, text));
  OpenRadioPort();

  ReadRadio();
  ASSERT_TRUE(ScreenHas(ReadOkText));
  EXPECT_EQ(ImageStore[63][WorkingImage], "15");

  Keys("SITE1\r");
  SaveFileDialog();
  ASSERT_TRUE(FileExists("./SITE1.EEP"));

  // Edit a channel byte and a parameter byte, then reload the channels only.
  ImageStore[63][WorkingImage] = "16";
  ImageStore[23][WorkingImage] = "2A";
  int fileModel = 0;
  ASSERT_TRUE(LoadShownOk("./SITE1", LoadChoice::Channels, fileModel));
  EXPECT_EQ(fileModel, 3);
  EXPECT_EQ(ImageStore[63][WorkingImage], "15");  // channel as saved
  EXPECT_EQ(ImageStore[23][WorkingImage], "2A");  // parameter as edited
  for (int a = 63; a <= 238; ++a) {
    EXPECT_EQ(ImageStore[a][WorkingImage], ImageStore[a][FileImage]) << a;
  }
}

}  // namespace
