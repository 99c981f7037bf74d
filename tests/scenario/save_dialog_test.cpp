// The save dialog as a user meets it: what each answer writes and what the message rows show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/headless.h"
#include "support/model_choice.h"

namespace {

class SaveDialog : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    UseModel(3);
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "FF";
  }
};

// A default file saved in the working directory replaces the supplied one at every later load,
// so it must be written only on Y.
TEST_F(SaveDialog, DefaultNameIsWrittenOnlyWhenTheUserAnswersYes) {
  struct {
    const char* Name;
    const char* Keys;
    bool Written;
  } cases[] = {
      {"yes", "DEFLT03\rY", true},
      {"lower-case yes", "deflt03\ry", true},
      {"no", "DEFLT03\rN", false},
      {"other key", "DEFLT03\rX", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::remove("DEFLT03.EEP");
    Keys(c.Keys);
    SaveFileDialog();
    EXPECT_EQ(FileExists("DEFLT03.EEP"), c.Written);
    if (!c.Written) {
      EXPECT_NE(RowText(24).find("File NOT saved"), std::string::npos) << RowText(24);
    }
  }
}

TEST_F(SaveDialog, ExistingDefaultNeedsYesToBothQuestions) {
  Keys("DEFLT03\rY");
  SaveFileDialog();
  ASSERT_TRUE(FileExists("DEFLT03.EEP"));
  std::string before;
  ASSERT_TRUE(ReadWholeFile("DEFLT03.EEP", before));
  ImageStore[63][WorkingImage] = "15";
  Keys("DEFLT03\rYN");  // overwrite: yes; replace the default: no
  SaveFileDialog();
  std::string after;
  ASSERT_TRUE(ReadWholeFile("DEFLT03.EEP", after));
  EXPECT_EQ(after, before);
}

// The refusal of a bad name waits for a key on row 24; it must not run over into row 25.
TEST_F(SaveDialog, RefusedNameMessageFitsItsRow) {
  Keys("A.B\r ");
  SaveFileDialog();
  EXPECT_EQ(RowText(25).find_first_not_of(' '), std::string::npos) << RowText(25);
  EXPECT_NE(RowText(24).find("Press spacebar to continue"), std::string::npos) << RowText(24);
}

}  // namespace
