// The channel report from the user's side: the questions, a report into a file, onto the
// printer and on the screen, a printer that is not ready, a file that cannot be written, the
// printed text screen, the main-menu entries that show the report, and the report of a file
// from the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/report_command.h"
#include "files_reports/radio_files.h"
#include "files_reports/reports.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "scenario/core_session.h"
#include "support/file_size_limit.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "support/program_run.h"
#include "ui/console.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

namespace {

// A printer whose ports take jobs into memory while they are ready.
class JobPrinter : public PrinterDevice {
 public:
  // Indexed by port number, so slots 1 and 2 stand for LPT1 and LPT2. Slot 0 is a filler that
  // Ready does not read.
  bool PortReady[3] = {false, true, true};
  // Kept apart from PortReady so that a test can let the ready check pass and still have Print
  // refuse the job.
  bool TakesJobs = true;
  std::string Missing;
  // Looking up a port with [] adds an empty entry for it, so a test that expects Jobs.empty() must
  // not index the map first.
  std::map<int, std::vector<std::string>> Jobs;
  std::string MissingSoftware() const override { return Missing; }
  // The range test comes before the array access, so a port outside 1 and 2 counts as not ready
  // instead of reading past PortReady.
  bool Ready(int port) override { return port >= 1 && port <= 2 && PortReady[port]; }
  // A refused job returns before Jobs is touched, which leaves the map empty for the tests that
  // check that nothing was printed.
  bool Print(int port, const std::string& job, std::string& error) override {
    if (!Ready(port) || !TakesJobs) {
      error = "the queue stopped";
      return false;
    }
    Jobs[port].push_back(job);
    return true;
  }
};

// Fixture for the report tests: a first-family radio with three filled channels in the working
// image and an in-memory printer. The fixture owns the printer and Platform holds only a pointer
// to it, so the printer is usable just as long as the test runs.
class Report : public core_session::Session {
 protected:
  JobPrinter Printer;

  void SetUp() override {
    core_session::Session::SetUp();
    // Set after the base SetUp, so that this printer is the one in place when the test body
    // starts.
    Platform.Printer = &Printer;
    ASSERT_TRUE(LoadChoiceList());
    UseModel(1);
    // The whole image is filled with FF before the three records go in, so channels 3 to F keep
    // all-FF records and the report lists them as Blank.
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "FF";
    // The report prints the first three bytes, 45 01 26, as 4501260 and the next three, 46 01 26,
    // as 4601260. The row checks further down rest on these digits.
    SetChannelRecord(0, "45 01 26 46 01 26 12 FF FF 80 00");
    SetChannelRecord(1, "82 01 FF");
    SetChannelRecord(2, "15 00 00 15 00 00 02 3F FF 05 FF");
    // Comes after the last change to the image bytes, so that the settings are refreshed from the
    // finished image.
    RefreshImageSettings();
  }

  // Runs the report entry with the keys given; the script running out ends it.
  void RunReport(const std::string& keys) {
    Keys(keys);
    std::string destination, selection;
    try {
      // Swallowing the exception leaves the screen as it stood when the keys ran out, and that is
      // the screen the tests then examine.
      ChannelReport(destination, selection, false);
    } catch (const core_session::ScriptExhausted&) {
    }
  }

  // The text of the report as a channel holds it, for the settings the test made.
  static std::string Expected(bool shortList, const std::string& title) {
    // Takes the text straight from the report channel, without the questions and without a file on
    // disk. The text includes the stamp of the moment of this call, so a test compares it with a
    // report made at the same clock time.
    OpenReportChannel("expected.txt");
    WriteChannelReport(shortList, title, ReportStampText());
    std::string text = ReportChannel.Text;
    // Replacing the state drops the held text and leaves no destination set, so a report run
    // afterwards starts from a fresh channel.
    ReportChannel = ReportChannelState{};
    return text;
  }

  // A file that cannot be read gives the marker text, so one comparison can check either the
  // contents or the absence of a file.
  static std::string FileText(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : "(no file)";
  }

  // Searches every tone recorded so far, so in a test with several runs a match may come from an
  // earlier one.
  bool ToneSounded(int hertz) {
    for (int h : Speaker.Tones)
      if (h == hertz) return true;
    return false;
  }

  // A radio data file of the working image with the model line given ("" for none).
  static std::string ImageFileText(const std::string& modelLine) {
    std::string text;
    for (int a = 0; a < 256; ++a) text += ImageStore[a][WorkingImage] + "\r\n";
    if (!modelLine.empty()) text += modelLine + "\r\n\r\n";
    return text;
  }
};

TEST_F(Report, FullReportIntoAFileHoldsTheLinesWithoutAFormFeed) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("OUT.TXT", std::string(10000, 'x'), error));  // replaced whole
  const std::string expected = Expected(false, "SITE A");  // before the clock moves on
  // The keys in order: F for the full report, the title and Enter, F for a file, its name and
  // Enter, then Y because OUT.TXT already exists.
  RunReport("FSITE A\rFOUT.TXT\rY");
  const std::string text = FileText("OUT.TXT");
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.find('\f'), std::string::npos);
  EXPECT_NE(text.find("0 * 4501260  4601260  QC "), std::string::npos);
  EXPECT_NE(text.find(", SITE A"), std::string::npos);
  EXPECT_TRUE(ReportChannel.Destination.empty()) << "the channel is closed";
}

TEST_F(Report, QuestionsAreAskedOnTheirRows) {
  // The script holds only the first answer, so the run ends at the title question with both
  // prompts still on the screen.
  Keys("C");
  std::string destination, selection;
  try {
    ChannelReport(destination, selection, false);
  } catch (const core_session::ScriptExhausted&) {
  }
  EXPECT_EQ(RowText(23).substr(2, 67),
            "Report: C)hannel report, F)ull report, L)ist only (other key quits)");
  EXPECT_EQ(RowText(24).substr(2, 29), "Report title (Enter for none)");
}

TEST_F(Report, ShortListIntoAFile) {
  // L is followed directly by the destination letter, because the short list asks for no title. No
  // Y is needed, as LIST.TXT does not exist yet.
  RunReport("LFLIST.TXT\r");
  EXPECT_EQ(FileText("LIST.TXT"), Expected(true, ""));
}

TEST_F(Report, AnotherKeyEndsTheReportWithoutAQuestion) {
  // The keys after X would name a file if the report went on, so a missing OUT.TXT shows that X
  // ended it.
  RunReport("XFOUT.TXT\r");
  EXPECT_FALSE(FileExists("OUT.TXT"));
  EXPECT_EQ(RowText(24).find("Report title (Enter for none)"), std::string::npos);
}

TEST_F(Report, PrinterGetsTheReportAsOneJob) {
  struct Case {
    const char* Name;
    int Port;
    const char* Keys;
    bool ShortList;
    const char* Title;
  } cases[] = {
      {"full report on LPT1 ends with a form feed", 1, "CBENCH\rP", false, "BENCH"},
      {"full report on LPT2", 2, "F\rP", false, ""},
      {"short list ends with a form feed too", 1, "LP", true, ""},
  };
  for (const Case& c : cases) {
    // Print appends to the list of its port, so without this the count of one job would fail from
    // the second case using that port.
    Printer.Jobs.clear();
    Program.PrinterPort = c.Port;
    RunReport(c.Keys);
    ASSERT_EQ(Printer.Jobs[c.Port].size(), 1u) << c.Name;
    // 3 minus the port gives the other one: 2 for port 1 and 1 for port 2.
    EXPECT_EQ(Printer.Jobs[3 - c.Port].size(), 0u) << c.Name;
    // Only the printed form ends with a form feed and a line end; the rest is the same text that
    // goes into a file.
    EXPECT_EQ(Printer.Jobs[c.Port][0], Expected(c.ShortList, c.Title) + "\f\r\n") << c.Name;
    EXPECT_NE(RowText(24).find("Printing. Please wait"), std::string::npos) << c.Name;
  }
}

TEST_F(Report, PrinterNotReadyPrintsNothing) {
  Printer.PortReady[1] = false;
  RunReport("C\rP");
  EXPECT_TRUE(Printer.Jobs.empty());
  EXPECT_NE(
      RowText(24).find(" PRINTER NOT READY.  Check your connections. Press spacebar to continue"),
      std::string::npos)
      << RowText(24);
  // A printer that fails the ready check sounds 500 Hz, while one that passes it and then refuses
  // the job sounds 1000 Hz, so the tone tells the two paths apart.
  EXPECT_TRUE(ToneSounded(500));
  EXPECT_FALSE(ReportChannel.IsOpen);
}

TEST_F(Report, AMachineWithoutThePrintingSoftwareNamesWhatToInstall) {
  Printer.Missing = "the CUPS client (cups-client)";
  Printer.PortReady[1] = false;
  RunReport("C\rP");
  EXPECT_TRUE(Printer.Jobs.empty());
  EXPECT_NE(RowText(24).find(" Printing needs the CUPS client (cups-client). Press spacebar"),
            std::string::npos)
      << RowText(24);
  // The two causes exclude each other on the row: advice about connections would mislead when the
  // software itself is absent.
  EXPECT_EQ(RowText(24).find("Check your connections"), std::string::npos) << RowText(24);
  EXPECT_FALSE(ReportChannel.IsOpen);

  // A job refused for the same reason after the check passed says so too.
  Printer.PortReady[1] = true;
  // With the port ready again the report gets as far as Print, so the message must now come from
  // the handling of the refused job.
  Printer.TakesJobs = false;
  RunReport("C\rP");
  EXPECT_NE(RowText(24).find(" Printing needs the CUPS client (cups-client)."), std::string::npos)
      << RowText(24);
}

TEST_F(Report, PrinterThatRefusesTheJobIsSaidSo) {
  Printer.TakesJobs = false;
  RunReport("C\rP");
  EXPECT_TRUE(Printer.Jobs.empty());
  EXPECT_NE(RowText(24).find("Printer not ready.  Check it, then press a key"), std::string::npos)
      << RowText(24);
  EXPECT_TRUE(ToneSounded(1000));
}

TEST_F(Report, FileInAMissingDirectoryIsReported) {
  // No Y follows the name: the missing directory is reported without a question about replacing a
  // file.
  RunReport("C\rFNO_SUCH_DIR/OUT.TXT\r");
  EXPECT_NE(RowText(23).find("Cannot write NO_SUCH_DIR/OUT.TXT"), std::string::npos) << RowText(23);
  EXPECT_NE(RowText(24).find("Report not written."), std::string::npos) << RowText(24);
}

TEST_F(Report, FileThatCannotBeWrittenKeepsTheOldReport) {
  std::filesystem::create_directory("ro");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("ro/OUT.TXT", "old report\r\n", error));
  // In this order: a sanitizer build checks each type the failing report meets the first time
  // it meets it, which needs a descriptor that the second fault leaves none of.
  const struct {
    const char* Name;
    bool NoNewFile;  // else the file may not grow past a few bytes, as on a full disk
  } cases[] = {
      {"the disk fills while writing", false},
      {"the folder takes no new file", true},
  };
  for (const auto& c : cases) {
    if (c.NoNewFile) {
      // Each fault object lives only inside its own branch, so the file and the directory are
      // examined after it has gone out of scope.
      NoNewFiles none;
      ASSERT_TRUE(none.Applied);
      RunReport("C\rFro/OUT.TXT\rY");
    } else {
      // Four bytes are fewer than any report needs, so the write starts and then fails part of the
      // way through.
      FileSizeLimit full(4);
      ASSERT_TRUE(full.Applied);
      RunReport("C\rFro/OUT.TXT\rY");
    }
    EXPECT_EQ(FileText("ro/OUT.TXT"), "old report\r\n") << c.Name;
    EXPECT_NE(RowText(23).find("Cannot write ro/OUT.TXT"), std::string::npos)
        << c.Name << ": " << RowText(23);
    // No temporary file is left beside the report.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("ro"), {}), 1) << c.Name;
  }
}

TEST_F(Report, FullDiskKeepsTheOldReportAndSaysSo) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("OUT.TXT", "old report\r\n", error));
  {
    // The old report is 12 bytes long and fits under the limit of 16, but the new one does not.
    // Its failure must leave those 12 bytes as they were.
    FileSizeLimit full(16);
    ASSERT_TRUE(full.Applied);
    RunReport("C\rFOUT.TXT\rY");
  }
  EXPECT_EQ(FileText("OUT.TXT"), "old report\r\n");
  EXPECT_NE(RowText(23).find("Cannot write OUT.TXT"), std::string::npos) << RowText(23);
}

// A report never takes the place of the configuration, a radio image or a file the program
// reads, and replaces any other file only on Y; it says where it went.
TEST_F(Report, ReportFileAsksBeforeReplacingAndNeverReplacesTheProgramsFiles) {
  std::string error;
  std::string image;
  // Has the 256 byte lines but no model line, and it must still be recognised as radio data when
  // it is stored under the name RADIO1.BAK.
  for (int a = 0; a < 256; ++a) image += "00\r\n";
  struct Case {
    const char* Name;
    const char* File;
    const char* Old;  // nullptr: no file there before
    const char* Keys;
    bool Written;
    const char* Row23;
    const char* Row24;
  } cases[] = {
      {"new file", "NEW.TXT", nullptr, "", true,
       "Report written to NEW.TXT in the working directory.", "Press spacebar to continue"},
      {"existing file, answer Y", "OLD.TXT", "old", "Y", true,
       "Report written to OLD.TXT in the working directory.", "Press spacebar to continue"},
      {"existing file, answer N", "OLD.TXT", "old", "N", false, "",
       "OLD.TXT is unchanged: report not written."},
      {"configuration file", "VXPCONFG.DAT", "config", "", false,
       "VXPCONFG.DAT is the configuration file: a report never replaces it.",
       "Report not written."},
      {"configuration file in lower case", "./vxpconfg.dat", "config", "", false,
       "is the configuration file", "Report not written."},
      {"radio data file", "RADIO1.EEP", "image", "", false, "RADIO1.EEP is a radio data file",
       "Report not written."},
      {"new name of a radio data file", "NEW.eep", nullptr, "", false, "is a radio data file",
       "Report not written."},
      {"radio image under another name", "RADIO1.BAK", "image", "", false,
       "RADIO1.BAK is a radio data file", "Report not written."},
      {"choice list", "choices.dat", "list", "", false, "is a file the program reads",
       "Report not written."},
  };
  // The cases cover both ways a file is protected: by name, even with other letter case, a leading
  // ./ or no file there yet, and by content, as for the image named RADIO1.BAK.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Two cases share OLD.TXT, so each one starts by removing whatever an earlier case may have
    // left under its name.
    std::remove(c.File);
    // The word image in the table stands for the 256-line text built above; any other word is
    // itself the old content.
    std::string old = c.Old == nullptr ? "" : std::string(c.Old) == "image" ? image : c.Old;
    if (c.Old != nullptr) {
      ASSERT_TRUE(WriteFileAtomically(c.File, old, error));
    }
    // Made before the run, because the report carries the time and the run may move the clock on.
    const std::string expected = Expected(false, "");
    RunReport(std::string("C\rF") + c.File + "\r" + c.Keys);
    if (c.Written) {
      EXPECT_EQ(FileText(c.File), expected);
    } else {
      EXPECT_EQ(FileText(c.File), c.Old == nullptr ? "(no file)" : old);
    }
    EXPECT_NE(RowText(23).find(c.Row23), std::string::npos) << RowText(23);
    EXPECT_NE(RowText(24).find(c.Row24), std::string::npos) << RowText(24);
    // A message longer than 80 columns would run over from row 24 into row 25, so a blank last row
    // shows that the text kept to its place.
    EXPECT_EQ(RowText(25), std::string(80, ' '));
    std::remove(c.File);
    // Keys a refused report did not read would otherwise answer the questions of the next case.
    ResetInput();
  }
}

// Long names are cut from the left so that every message keeps to its row: the end of each
// text is still on the row it was written on.
TEST_F(Report, MessagesAboutALongFileNameKeepToTheirRows) {
  // With /REPORT.TXT the path has 45 + 1 + 10 = 56 characters. The message that the report was
  // written takes 18 + 56 + 1 = 75 columns and fits whole, while the one that the file is
  // unchanged would take 56 + 34 = 90 and has to be cut.
  const std::string dir(45, 'd');  // the typed name fills the rest of the row
  std::filesystem::create_directory(dir);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir + "/REPORT.TXT", "old", error));
  struct Case {
    const char* Name;
    std::string File;
    const char* Keys;
    int Row;
    const char* End;
    bool Cut;
  } cases[] = {
      {"replace question", dir + "/REPORT.TXT", "", 24,
       "d/REPORT.TXT exists. Replace it with the report (Y/N)?: ", true},
      {"written", dir + "/REPORT.TXT", "Y", 23, "d/REPORT.TXT.", false},
      {"kept", dir + "/REPORT.TXT", "N", 24, "d/REPORT.TXT is unchanged: report not written.",
       true},
      {"refused", dir + "/X.EEP", "", 23,
       "d/X.EEP is a radio data file: a report never replaces it.", true},
      {"cannot be written", dir + "/m/O.TXT", "", 23, "d/m/O.TXT: no such file", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RunReport("C\rF" + c.File + "\r" + c.Keys);
    // The expected text starts inside the file name and runs to the end of the message, so finding
    // it shows that the cut took characters from the left only.
    EXPECT_NE(RowText(c.Row).find(c.End), std::string::npos) << RowText(c.Row);
    // The dots mark a shortened name. Comparing with Cut checks both directions, so a name that
    // fits must not be shortened.
    EXPECT_EQ(RowText(c.Row).find("...") != std::string::npos, c.Cut) << RowText(c.Row);
    EXPECT_EQ(RowText(25), std::string(80, ' '));
    ResetInput();
  }
}

TEST_F(Report, EmptyFileNameWritesNothing) {
  RunReport("C\rF\r");
  EXPECT_NE(RowText(24).find("Report not written."), std::string::npos) << RowText(24);
}

TEST_F(Report, ReportOnTheScreen) {
  Keys(" ");
  try {
    ShowChannelReport();
  } catch (const core_session::ScriptExhausted&) {
  }
  EXPECT_EQ(RowText(1), std::string(80, ' '));
  EXPECT_EQ(RowText(2).substr(0, 22), "BEXLAN RADIO REPORT:  ");
  int year, month, day, hour, minute, second;
  // The expected stamp is built from the same virtual clock the report uses, so no real time
  // enters the comparison.
  Clock.Today(year, month, day, hour, minute, second);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d  %02d:%02d:%02d", month, day, year, hour,
                minute, second);
  // The stamp is 10 + 2 + 8 = 20 characters long and fills columns 60 to 79; the offset of 59
  // counts from zero.
  EXPECT_EQ(RowText(2).substr(59, 20), stamp);
  EXPECT_EQ(RowText(6).substr(0, 42), "CH   RX FREQ  TX FREQ  SIGNALLING         ");
  // Channel n stands on row 7 + n, so channel 0 is here and channel F, the sixteenth, is on row
  // 22.
  EXPECT_EQ(RowText(7).substr(0, 25), "0 * 4501260  4601260  QC ");
  EXPECT_EQ(RowText(8).substr(0, 38), "1   01                Normal Scan List");
  EXPECT_EQ(RowText(9).substr(0, 29), "2   1500000  1500000  DQC 023");
  EXPECT_EQ(RowText(10).substr(0, 9), "3   Blank");
  EXPECT_EQ(RowText(22).substr(0, 9), "F   Blank");
  EXPECT_EQ(RowText(23).substr(2, 15), "  System  0 .  ");
  EXPECT_EQ(RowText(25).substr(2, 30), "  Press spacebar to continue: ");
}

TEST_F(Report, OtherFamiliesHaveNoChannelReport) {
  UseModel(17);
  // A report on the screen blanks row 1, so this mark survives only if nothing was drawn. There is
  // no catch here: asking for a key would end the test with an exception.
  Video.Cells[0][0].Ch = 'x';
  ShowChannelReport();
  EXPECT_EQ(RowText(1)[0], 'x');
}

TEST_F(Report, PrintScreenSendsEveryRowWithCrLf) {
  ClearScreen();
  WriteTextAttr(1, 1, "TOP ROW", 0x07);
  WriteTextAttr(25, 71, "LAST CELLS", 0x07);
  // Cells counts rows and columns from zero, unlike WriteTextAttr, so this is the first cell of
  // row 3. In the job the line character becomes U+2500, which takes three bytes in UTF-8.
  Video.Cells[2][0].Ch = 0xC4;  // a box-drawing line
  PrintScreen(2);
  ASSERT_EQ(Printer.Jobs[2].size(), 1u);
  const std::string& job = Printer.Jobs[2][0];
  std::vector<std::string> rows;
  // Collects only the pieces that end in CR LF, so text after the last line end would not show up
  // in rows. The check of the job's last two bytes covers that.
  for (size_t from = 0, end; (end = job.find("\r\n", from)) != std::string::npos; from = end + 2)
    rows.push_back(job.substr(from, end - from));
  // Exactly 25 rows also rules out a closing form feed like that of a printed report, which would
  // count as a 26th row.
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "TOP ROW" + std::string(73, ' '));
  EXPECT_EQ(rows[2].substr(0, 3), "\u2500");
  EXPECT_EQ(rows[24], std::string(70, ' ') + "LAST CELLS");
  EXPECT_EQ(job.substr(job.size() - 2), "\r\n");
}

TEST_F(Report, PrintScreenOnAPrinterNotReady) {
  Printer.PortReady[1] = false;
  Keys(" ");
  try {
    PrintScreen(1);
  } catch (const core_session::ScriptExhausted&) {
  }
  EXPECT_TRUE(Printer.Jobs.empty());
  EXPECT_TRUE(ToneSounded(1000));
  EXPECT_NE(RowText(24).find("Printer not ready.  Check it, then press a key"), std::string::npos)
      << RowText(24);

  // The port is still not ready, but with a name in Missing the message must change from checking
  // the printer to what has to be installed.
  Printer.Missing = "the CUPS client (cups-client)";
  Keys(" ");
  try {
    PrintScreen(1);
  } catch (const core_session::ScriptExhausted&) {
  }
  EXPECT_TRUE(Printer.Jobs.empty());
  EXPECT_NE(RowText(24).find(" Printing needs the CUPS client (cups-client).  Press a key"),
            std::string::npos)
      << RowText(24);
}

TEST_F(Report, TextViewerPrintsThePageOnP) {
  std::string error;
  // The viewer ends a page at this line of 75 spaces, two more and a dash. The file holds two such
  // pages, and P must print only the one on the screen.
  const std::string marker = std::string(75, ' ') + "  -";
  ASSERT_TRUE(WriteFileAtomically(
      "page.txt", "first line\r\nsecond line\r\n" + marker + "\r\nnext page\r\n" + marker + "\r\n",
      error));
  Keys("PQ");
  int count = 0;
  try {
    ShowTextFile("page.txt", count);
  } catch (const core_session::ScriptExhausted&) {
  }
  ASSERT_EQ(Printer.Jobs[1].size(), 1u);
  // The ten characters of the line are followed by spaces, as the job holds screen rows filled out
  // to their width and not the lines of the file.
  EXPECT_EQ(Printer.Jobs[1][0].substr(0, 12), "first line  ");
  EXPECT_NE(Printer.Jobs[1][0].find("second line"), std::string::npos);
  EXPECT_EQ(Printer.Jobs[1][0].find("next page"), std::string::npos);
}

TEST_F(Report, MainMenuEntriesShowTheReport) {
  struct Case {
    const char* Name;
    int Model;
    // Held as key codes, because F9 is a key constant and not a character that a string of keys
    // could carry.
    std::vector<int> Keys;
    bool ReportAsked;  // the question of the reports entry
    bool ReportShown;  // the report on the screen
  } cases[] = {
      {"8 asks for the report on a family-1 radio", 1, {'8'}, true, false},
      {"8 does nothing for a family-2 radio", 17, {'8'}, false, false},
      {"F9 shows the report", 1, {Key::F9}, false, true},
  };
  for (const Case& c : cases) {
    Configure(c.Model);
    Keys("Y");
    for (int k : c.Keys) Key(k);
    EXPECT_EQ(Run(), -1) << c.Name;
    // Comparing the search result with the flag lets one check serve the cases that must show the
    // question and those that must not.
    EXPECT_EQ(
        RowText(23).find("Report: C)hannel report, F)ull report, L)ist only (other key quits)") !=
            std::string::npos,
        c.ReportAsked)
        << c.Name << ": " << RowText(23);
    EXPECT_EQ(RowText(2).find("BEXLAN RADIO REPORT:  ") != std::string::npos, c.ReportShown)
        << c.Name << ": " << RowText(2);
  }
}

// ---------------------------------------------------------------------------------------------
// The command line.

TEST_F(Report, CommandLineReportEqualsTheFileReport) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("R.EEP", ImageFileText("1"), error));
  // The last space answers the request to press the spacebar that follows a written report.
  RunReport("F\rFOUT.TXT\r ");
  std::string out;
  // Clears the model the fixture set, so the command has to take it from the model line of R.EEP.
  Program = ProgramState{};
  EXPECT_EQ(RunReportCommand({"R.EEP"}, out, error), 0) << error;
  EXPECT_EQ(out, FileText("OUT.TXT"));
  EXPECT_EQ(error, "");

  // Program was reset above, so this second report from the questions runs on the state the
  // command left behind.
  RunReport("LFLIST.TXT\r ");
  EXPECT_EQ(RunReportCommand({"--list", "R.EEP"}, out, error), 0) << error;
  EXPECT_EQ(out, FileText("LIST.TXT"));
}

TEST_F(Report, CommandLineModelComesFromTheFileElseFromTheOption) {
  std::string error, out;
  ASSERT_TRUE(WriteFileAtomically("R.EEP", ImageFileText("14"), error));
  ASSERT_TRUE(WriteFileAtomically("BARE.EEP", ImageFileText(""), error));
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    int Model;
  } cases[] = {
      {"the file's model line", {"R.EEP"}, 14},
      {"--model that agrees with the file", {"R.EEP", "--model", "14"}, 14},
      {"--model for a file without a model line", {"BARE.EEP", "--model", "1"}, 1},
      {"--model=N for a file without a model line", {"--model=2", "BARE.EEP"}, 2},
  };
  // The option is accepted before or after the file name and with a space or an equals sign. One
  // that agrees with the file's own model line is no error.
  for (const Case& c : cases) {
    ASSERT_EQ(RunReportCommand(c.Args, out, error), 0) << c.Name << ": " << error;
    EXPECT_NE(out.find(ModelNameOf(c.Model)), std::string::npos) << c.Name;
    EXPECT_NE(out.find(c.Model == 14 ? "RDO NB \r\n" : "RDO SPC\r\n"), std::string::npos) << c.Name;
  }
}

TEST_F(Report, CommandLineRefusals) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("GOOD.EEP", ImageFileText("1"), error));
  ASSERT_TRUE(WriteFileAtomically("NOMODEL.EEP", ImageFileText(""), error));
  std::string bad = ImageFileText("1");
  bad.replace(bad.find("\r\n", 0) + 2 + 4 * 3, 2, "XY");  // line 5
  ASSERT_TRUE(WriteFileAtomically("BAD.EEP", bad, error));
  ASSERT_TRUE(WriteFileAtomically("SHORT.EEP", "00\r\n01\r\n", error));
  ASSERT_TRUE(WriteFileAtomically("M99.EEP", ImageFileText(" 99 "), error));
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    // Status 2 is for arguments that are wrong in themselves or contradict the file. Status 1 is
    // for a file that cannot be read or reported on, which includes a file given a second-family
    // model by option.
    int Status;
    const char* Reason;
  } cases[] = {
      {"missing file", {"NONE.EEP"}, 1, "NONE.EEP cannot be read"},
      {"a line that is not a byte", {"BAD.EEP"}, 1, "BAD.EEP line 5 is not a byte"},
      {"too few bytes", {"SHORT.EEP"}, 1, "SHORT.EEP holds 2 bytes"},
      {"no model line", {"NOMODEL.EEP"}, 1, "no model line"},
      {"a second-family model", {"NOMODEL.EEP", "--model", "17"}, 1, "not a first-family radio"},
      {"--model against the file's model line",
       {"GOOD.EEP", "--model", "2"},
       2,
       "GOOD.EEP is a model 1 file; --model 2 is only for a file without a model line"},
      {"a model line that is no model", {"M99.EEP", "--model", "1"}, 1, "not a model 1 to 29"},
      {"model out of range", {"GOOD.EEP", "--model", "30"}, 2, "is not 1 to 29"},
      {"model not a number", {"GOOD.EEP", "--model=x"}, 2, "is not 1 to 29"},
      {"model missing", {"GOOD.EEP", "--model"}, 2, "needs a model number"},
      {"unknown option", {"GOOD.EEP", "--wide"}, 2, "unknown option"},
      {"no file", {}, 2, "no radio data file"},
      {"two files", {"GOOD.EEP", "NOMODEL.EEP"}, 2, "only one"},
  };
  for (const Case& c : cases) {
    // The old text shows that a refusal empties the output, so a caller cannot take an earlier
    // report for the result.
    std::string out = "stale";
    error.clear();
    EXPECT_EQ(RunReportCommand(c.Args, out, error), c.Status) << c.Name;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Name << ": " << error;
    EXPECT_EQ(out, "") << c.Name;
  }
}

}  // namespace

namespace {

// Runs the built program with its standard output and standard error kept apart.
int RunBinary(const std::vector<std::string>& args, std::string& out, std::string& err) {
  const ProgramRun run = RunChild(args, 60);
  out = run.Out;
  err = run.Err;
  return run.Status;
}

// The report without the date and time at the end of its second line.
std::string WithoutStamp(std::string text) {
  // Takes the last 20 characters off the second line. With line ends at 0 and 27 that line has 27
  // - 0 - 2 = 25 characters, and 20 are erased from position 7. Text without a second line end, or
  // with a shorter second line, comes back unchanged.
  const size_t second = text.find("\r\n");
  if (second == std::string::npos) return text;
  const size_t end = text.find("\r\n", second + 2);
  if (end != std::string::npos && end - second - 2 >= 20) text.erase(end - 20, 20);
  return text;
}

}  // namespace

TEST_F(Report, ProgramWritesTheReportToStandardOutput) {
  const std::string program = std::string(BEX_BINARY_DIR) + "/bexprog";
  if (!FileExists(program)) GTEST_SKIP() << "bexprog is not built";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("R.EEP", ImageFileText("1"), error));
  std::string expected;
  // The list is compared whole, which works only because it carries no time of its own. The full
  // report further down needs its stamp removed, since the program run as a child does not share
  // the test's virtual clock.
  ASSERT_EQ(RunReportCommand({"R.EEP", "--list"}, expected, error), 0) << error;
  std::string out, err;
  EXPECT_EQ(RunBinary({program, "report", "R.EEP", "--list"}, out, err), 0) << err;
  EXPECT_EQ(out, expected);
  EXPECT_EQ(err, "");

  ASSERT_EQ(RunReportCommand({"R.EEP"}, expected, error), 0) << error;
  EXPECT_EQ(RunBinary({program, "report", "R.EEP"}, out, err), 0) << err;
  EXPECT_EQ(WithoutStamp(out), WithoutStamp(expected));

  // RunBinary overwrites both texts, so the empty output belongs to this failed run and the reason
  // must arrive on standard error alone.
  EXPECT_NE(RunBinary({program, "report", "MISSING.EEP"}, out, err), 0);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("MISSING.EEP cannot be read"), std::string::npos) << err;
}
