// The miscellaneous menu on the headless platform: its screen, the printer and data folder
// settings as kept in the configuration, the shell, the memory display and the entries that
// depend on the family or the model.
#include "files_reports/misc_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/config.h"
#include "model/choices.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "scenario/core_session.h"
#include "support/headless.h"
#include "support/model_choice.h"
#include "ui/ui_state.h"

namespace {

// Runs the miscellaneous menu directly on the headless platform and checks its screen rows, tones,
// settings and configuration file. Run queues the keys and calls the menu; a script that ends in
// Q, R or Escape lets it return, and a shorter one leaves it waiting with its last screen still
// there to examine. Settings live in the global Program, so tests set a field before Run and
// compare it afterwards, with Saved reading the same field back from the file. The last tests
// reach the menu through the main menu of the whole program instead.
class MiscScenario : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    UseModel(3);  // a first-family radio without a channel selector
  }
  // True when the menu returned, false when it was left waiting for more keys.
  bool Run(const std::string& keys) {
    Keys(keys);
    try {
      MiscMenu();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  // The settings as the configuration file holds them now.
  ProgramState Saved() {
    // Parsing writes into the global Program, so the current settings are put aside and restored
    // afterwards. Program is reset in between so that a setting missing from the file shows its
    // default and not the value in memory.
    const ProgramState now = Program;
    Program = ProgramState{};
    std::string bytes;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(ReadWholeFile(ConfigurationFileName, bytes));
    ParseConfiguration(bytes);
    const ProgramState saved = Program;
    Program = now;
    return saved;
  }
  int TonesOf(int hertz) const {
    int n = 0;
    for (int t : Tones()) n += t == hertz;
    return n;
  }
};

TEST_F(MiscScenario, ShowsItsScreenAndAsksForAPick) {
  EXPECT_FALSE(Run(""));
  EXPECT_TRUE(ScreenHas("Miscellaneous Menu"));
  EXPECT_TRUE(ScreenHas("Data folder for radio data files"));
  EXPECT_NE(RowText(19).find("Pick One: "), std::string::npos);
}

TEST_F(MiscScenario, LeavesOnQREscapeAndRingsForOtherKeys) {
  for (const char* keys : {"Q", "r", "\x1b", "ZQ", "9R"}) {
    Speaker.Tones.clear();
    ASSERT_TRUE(Run(keys)) << keys;
    // The key that leaves is silent and any key before it rings once: "ZQ" gives 2 - 1 = 1 tone,
    // "Q" alone gives none.
    EXPECT_EQ(Tones().size(), std::string(keys).size() - 1) << keys;
  }
}

TEST_F(MiscScenario, PrinterSelectionIsSavedOnEachKey) {
  struct Case {
    const char* Name;
    int Before;
    const char* Keys;
    int After;
  };
  const Case cases[] = {
      {"2 then Enter selects LPT2", 1, "S2\rQ", 2},
      {"x selects LPT1", 2, "Sx\rQ", 1},
      {"the last key counts", 1, "S21\rQ", 1},
  };
  for (const Case& c : cases) {
    Program.PrinterPort = c.Before;
    // Removes the file of the case before, so that what Saved reads was written by this one.
    unlink(ConfigurationFileName);
    Speaker.Tones.clear();
    ASSERT_TRUE(Run(c.Keys)) << c.Name;
    EXPECT_EQ(Program.PrinterPort, c.After) << c.Name;
    EXPECT_EQ(Saved().PrinterPort, c.After) << c.Name;
    // Only the keys typed as the new value sound at 2000 Hz; S, Enter and Q are the three taken
    // off. "S21\rQ" has 5 keys and so gives 2 tones.
    EXPECT_EQ(TonesOf(2000), static_cast<int>(std::string(c.Keys).size()) - 3) << c.Name;
  }
}

TEST_F(MiscScenario, PrinterQuestionNamesThePort) {
  Program.PrinterPort = 2;
  EXPECT_FALSE(Run("S"));
  EXPECT_NE(RowText(20).find("Selected Printer is now LPT2: .  Press Enter or Type New Value: "),
            std::string::npos)
      << RowText(20);
}

TEST_F(MiscScenario, EnterAloneKeepsThePrinterWithoutSaving) {
  Program.PrinterPort = 2;
  ASSERT_TRUE(Run("S\rQ"));
  EXPECT_EQ(Program.PrinterPort, 2);
  EXPECT_FALSE(FileExists(ConfigurationFileName));
}

TEST_F(MiscScenario, ATypedFolderIsKeptSavedAndShownOnTheNextPass) {
  ASSERT_EQ(mkdir("radio", 0755), 0);
  // The folder is typed without a closing slash and kept with one, so that a file name can be put
  // straight after it.
  EXPECT_FALSE(Run("Pradio\r"));
  EXPECT_EQ(Program.DataDirectory, "radio/");
  EXPECT_EQ(Saved().DataDirectory, "radio/");
  EXPECT_NE(RowText(23).find("Radio data files are kept in: radio/"), std::string::npos)
      << RowText(23);
}

TEST_F(MiscScenario, BackslashesInATypedFolderAreSlashes) {
  ASSERT_EQ(mkdir("Sites", 0755), 0);
  // The whole path has to exist before it is typed, since a missing folder is refused.
  ASSERT_EQ(mkdir("Sites/North", 0755), 0);
  ASSERT_TRUE(Run("PSites\\North\rQ\rQ"));
  EXPECT_EQ(Program.DataDirectory, "Sites/North/");
  EXPECT_EQ(Saved().DataDirectory, "Sites/North/");
}

TEST_F(MiscScenario, DefaultFolderComesBackWithoutSaving) {
  // This folder need not exist: it is put into Program directly, past the check that a typed
  // folder goes through.
  Program.DataDirectory = "elsewhere/";
  ASSERT_TRUE(Run("Pd\r\rQ"));
  EXPECT_EQ(Program.DataDirectory, "./");
  EXPECT_FALSE(FileExists(ConfigurationFileName));
}

TEST_F(MiscScenario, FoldersThatCannotHoldFilesAreRefused) {
  // Mode 0555 allows reading and entering but not writing, so the folder exists and still cannot
  // take a file.
  ASSERT_EQ(mkdir("locked", 0555), 0);
  struct Case {
    const char* Name;
    const char* Keys;
    const char* Message;
  };
  const Case cases[] = {
      {"missing", "Pnowhere\r", "The folder nowhere/ does not exist."},
      {"unwritable", "Plocked\r", "The folder locked/ cannot be written to."},
  };
  // The loop uses only EXPECT, so a failing case does not leave the test before the permissions
  // are put back below.
  for (const Case& c : cases) {
    if (geteuid() == 0 && std::string(c.Name) == "unwritable") continue;  // root writes anywhere
    Program.DataDirectory = "./";
    EXPECT_FALSE(Run(c.Keys)) << c.Name;
    EXPECT_NE(RowText(22).find(c.Message), std::string::npos) << c.Name << ": " << RowText(22);
    EXPECT_EQ(Program.DataDirectory, "./") << c.Name;
    EXPECT_FALSE(FileExists(ConfigurationFileName)) << c.Name;
    // The run above ended waiting in the middle of the menu; the next case starts from fresh
    // input.
    ResetInput();
  }
  chmod("locked", 0755);
}

TEST_F(MiscScenario, ShellIsStartedAndTheMenuComesBack) {
  EXPECT_FALSE(Run("D"));
  EXPECT_EQ(ShellCalls(), 1);
  EXPECT_NE(RowText(19).find("Pick One: "), std::string::npos);
}

TEST_F(MiscScenario, MemoryUseShowsFourFigures) {
  EXPECT_FALSE(Run("M"));
  EXPECT_EQ(RowText(1).substr(0, 18), "CURRENT MEMORY USE");
  // Each line is a kind of free memory: a number of bytes, "unlimited" (no data or stack
  // limit), or "not known" (the heap under a memory checker).
  for (int row = 3; row <= 6; ++row) {
    const std::string text = RowText(row);
    EXPECT_EQ(text.substr(0, 4), "Free") << text;
    EXPECT_TRUE(text.find(" bytes") != std::string::npos ||
                text.find(" unlimited") != std::string::npos ||
                text.find(" not known") != std::string::npos)
        << text;
  }
  EXPECT_NE(RowText(23).find("Press spacebar to continue"), std::string::npos);
}

TEST_F(MiscScenario, TerminalModeIsOfferedAndDeclined) {
  EXPECT_FALSE(Run("Tn"));
  // Declined: the menu is back.
  EXPECT_NE(RowText(19).find("Pick One: "), std::string::npos);
  ResetInput();
  EXPECT_FALSE(Run("T"));
  EXPECT_NE(RowText(22).find("Terminal mode sends every key straight to the radio."),
            std::string::npos);
  EXPECT_NE(RowText(23).find("The radio's answers are shown as they arrive.  ALT+Q returns here."),
            std::string::npos);
  EXPECT_NE(RowText(24).find("Start terminal mode (Y/N): "), std::string::npos);
}

TEST_F(MiscScenario, EntriesOutsideTheirFamilyOrModelOnlyRing) {
  struct Case {
    const char* Name;
    int Model;
    const char* Keys;
  };
  const Case cases[] = {
      {"initialization on family 2", 17, "1Q"},
      {"chip label on family 3", 22, "2Q"},
      {"chip label on family 2", 17, "2Q"},
      {"pot calibration without a selector", 3, "CQ"},
  };
  for (const Case& c : cases) {
    UseModel(c.Model);
    Speaker.Tones.clear();
    ASSERT_TRUE(Run(c.Keys)) << c.Name;
    // Exactly one tone: the refused entry rings and the Q after it leaves silently. An entry that
    // opened would have taken the Q itself or shown more than a ring.
    EXPECT_EQ(Tones().size(), 1u) << c.Name;
    EXPECT_EQ(ShellCalls(), 0) << c.Name;
  }
}

// From the whole program: main-menu M opens the menu, and leaving it brings the main menu back
// with the setting made there kept.
class MiscFromMainMenu : public core_session::Session {};

TEST_F(MiscFromMainMenu, MOpensTheMenuAndQReturnsToTheMainMenu) {
  Configure(3);
  // Y passes the opening form, a small m opens the menu, S2 and Enter choose the printer, and Q
  // leaves this menu only, so the program is still running.
  Keys("YmS2\rQ");
  EXPECT_EQ(Run(), -1);
  // Row 19 tells the two menus apart: the miscellaneous menu has its "Pick One: " there, the main
  // menu the current model.
  EXPECT_EQ(RowText(19).substr(51, 15), "Current Model: ") << RowText(19);
  EXPECT_EQ(Program.PrinterPort, 2);
}

TEST_F(MiscFromMainMenu, MShowsTheMiscellaneousScreen) {
  Configure(3);
  Keys("YM");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Ui.CurrentScreenName, "MISCMENU");  // shown by its stored name
  EXPECT_TRUE(ScreenHas("Miscellaneous Menu"));
}

}  // namespace
