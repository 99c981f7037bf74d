// The supplied default images: each one a well-formed radio data file that the model
// recognition takes for its own model, with a first channel the editors can read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/model_choice.h"

namespace {

std::string DefaultPath(int model) {
  char name[32];
  // Two digits with a leading zero, so model 3 gives /DEFLT03.EEP.
  std::snprintf(name, sizeof name, "/DEFLT%02d.EEP", model);
  return std::string(BEX_SHARE_DIR) + name;
}

// Loads a default file into the working image as the program's current model.
void LoadAsCurrentModel(int model, int& fileModel) {
  std::string bytes;
  // ASSERT macros return from the function they stand in and so need it to be void, which is why
  // the file's model number comes back through a reference.
  ASSERT_TRUE(ReadWholeFile(DefaultPath(model), bytes)) << DefaultPath(model);
  std::vector<std::string> cells;
  int badLine = 0;
  ASSERT_TRUE(ParseImageFile(bytes, cells, fileModel, badLine)) << "bad line " << badLine;
  // The copy loop below indexes all 256 cells, so any other count has to stop here.
  ASSERT_EQ(cells.size(), 256u);
  ResetImageStore();
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
  // A fresh state keeps the previous model's settings out of this one. It has to come before
  // VersionNumber is set, which it would wipe.
  Program = ProgramState{};
  UseModel(model);
  Program.VersionNumber = 29;
  RefreshImageSettings();
}

TEST(DefaultImages, EachFileNamesItsModelAndEndsWithTheTrailer) {
  for (int model = 1; model <= 29; ++model) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(DefaultPath(model), bytes)) << DefaultPath(model);
    char line[16];
    std::snprintf(line, sizeof line, "\r\n %d \r\n\r\n", model);
    // The trailer's leading CR LF is also the end of the last cell's line, so two bytes are taken
    // off to count it once: for model 1, 1024 + 9 - 2 = 1031.
    EXPECT_EQ(bytes.size(), 256u * 4 + std::string(line).size() - 2) << model;
    EXPECT_EQ(bytes.substr(bytes.size() - std::string(line).size()), line) << model;
  }
}

TEST(DefaultImages, EachIsRecognisedAsItsOwnModel) {
  for (int model = 1; model <= 28; ++model) {
    SCOPED_TRACE(model);
    int fileModel = 0;
    LoadAsCurrentModel(model, fileModel);
    EXPECT_EQ(fileModel, model);
    std::string name;
    EXPECT_EQ(IdentifyModel(WorkingImage, name), model);
  }
}

TEST(DefaultImages, FirstFamilyFirstChannelIsInTheModelsBand) {
  for (int model = 1; model <= 24; ++model) {
    if (FamilyOf(model) != 1) continue;
    SCOPED_TRACE(model);
    int fileModel = 0;
    LoadAsCurrentModel(model, fileModel);
    // The load replaces Program, so the flag is read after it: record 63 without the adaptor, 74
    // with it.
    int record = 63 + 11 * (Program.PortableAdaptor ? 1 : 0);
    std::string mhz, fraction;
    ReadChannelFrequency(record, FrequencyKind::Receive, mhz, fraction);
    int value = std::stoi(mhz);
    if (BandOf(model) == 2) {
      EXPECT_TRUE(value >= 403 && value <= 512) << mhz << "." << fraction;
    } else {
      EXPECT_TRUE(value >= 136 && value <= 174) << mhz << "." << fraction;
    }
    // The first MHz digit picks the expected fraction, 025 after a 4 and 625 otherwise. Only three
    // digits are compared, so further ones don't matter.
    EXPECT_EQ(fraction.substr(0, 3), mhz[0] == '4' ? "025" : "625");
    EXPECT_EQ(StepText(), "12.5");
    EXPECT_GE(Program.ChannelCount, 1);
    EXPECT_LE(Program.ChannelCount, 16);
  }
}

}  // namespace
