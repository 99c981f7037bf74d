// A configuration write on a full disk: the user is told, the old file stays as it was, and
// the program goes on.
#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "model/program_state.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "support/file_size_limit.h"
#include "support/headless.h"
#include "ui/console.h"

namespace {

class FullDisk : public HeadlessSession {};

TEST_F(FullDisk, ConfigurationWriteKeepsTheOldFileAndSaysSo) {
  Program.ModelNumber = 5;
  ASSERT_TRUE(WriteConfiguration());
  std::string before;
  ASSERT_TRUE(ReadWholeFile(ConfigurationFileName, before));
  Program.ModelNumber = 9;
  // What the screen says while it waits for the key: the reason on row 23, the question on
  // row 24, nothing run onto row 25; row 23 holds its legend again afterwards.
  ShowMessage(23, "F2 Help");
  for (int column = 1; column <= 80; ++column) PutCell(25, column, Cell{'=', 0x1E});
  std::string reason, question;
  Terminal.WhenIdle = [&] {
    reason = RowText(23);
    question = RowText(24);
    Keys(" ");
  };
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
  EXPECT_EQ(reason.substr(2, 36), "Settings not saved in VXPCONFG.DAT: ") << reason;
  EXPECT_EQ(question.substr(2, 28), "Press spacebar to continue: ") << question;
  EXPECT_EQ(RowText(25), std::string(80, '='));
  EXPECT_EQ(RowText(23).substr(2, 7), "F2 Help");
  EXPECT_EQ(ListRegularFiles(".").size(), 1u);  // no temporary file left behind
  EXPECT_TRUE(SaveConfiguration());             // with room again, the setting is kept
}

}  // namespace
