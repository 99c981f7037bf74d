// A configuration write on a full disk: the user is told, the old file stays as it was, and
// the program goes on.
#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "model/program_state.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/headless.h"

namespace {

class FullDisk : public HeadlessSession {};

TEST_F(FullDisk, ConfigurationWriteKeepsTheOldFileAndSaysSo) {
  Program.ModelNumber = 5;
  ASSERT_TRUE(WriteConfiguration());
  std::string before;
  ASSERT_TRUE(ReadWholeFile(ConfigurationFileName, before));
  Program.ModelNumber = 9;
  Keys(" ");
  bool saved = true;
  {
    FileSizeLimit full(16);
    ASSERT_TRUE(full.Applied);
    saved = SaveConfiguration();
  }
  EXPECT_FALSE(saved);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(ConfigurationFileName, after));
  EXPECT_EQ(after, before);
  EXPECT_NE(RowText(24).find("Settings not saved"), std::string::npos) << RowText(24);
  EXPECT_EQ(ListRegularFiles(".").size(), 1u);  // no temporary file left behind
  EXPECT_TRUE(SaveConfiguration());             // with room again, the setting is kept
}

}  // namespace
