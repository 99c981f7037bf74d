// The lines of the family-1 channel report: flag columns, code labels, frequency texts, every
// record kind, the header, which channels are listed, and the column rules of the channel.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files_reports/reports.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/images.h"
#include "support/model_choice.h"

namespace {

// Fixture over shared globals: the choice list, Program, ImageStore and ReportChannel outlive a
// single test, so SetUp brings them to a known state and TearDown resets them again. Tests run on
// model 1 unless they choose another.
class ReportLines : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    // Report texts such as the title come from this choice list. A failed read or load ends the
    // setup here, so the test body does not run and report misleading text differences.
    ASSERT_TRUE(ReadWholeFile(std::string(BEX_SOURCE_DIR) + "/data/choices.dat", bytes));
    ASSERT_TRUE(LoadChoiceListFrom(bytes));
    Program = ProgramState{};
    ResetImageStore();
    // A record that starts with FF prints as Blank, so a channel that a test leaves unwritten is a
    // blank one. The sixteen-channel test relies on this for its first and last lines.
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "FF";
    UseModel(1);
    ReportChannel = ReportChannelState{};
  }
  void TearDown() override {
    ReportChannel = ReportChannelState{};
    Program = ProgramState{};
    ResetImageStore();
    LoadChoiceListFrom("");
  }

  // The report lines written into a channel that is never handed over (no file is made).
  static std::vector<std::string> Lines(bool shortList, const std::string& title = "",
                                        const std::string& stamp = "03-15-2024  12:00:00") {
    OpenReportChannel("lines.txt");
    WriteChannelReport(shortList, title, stamp);
    // Copy the text before the next line resets the channel state, which holds the only copy.
    std::string text = ReportChannel.Text;
    ReportChannel = ReportChannelState{};
    std::vector<std::string> lines;
    size_t from = 0;
    // Cuts the text at CR LF and leaves from just behind the last pair found. For "a\r\nb\r\n" it
    // takes "a", moves from to 3, takes "b", and ends with from at 6, the size of the text.
    for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
      lines.push_back(text.substr(from, end - from));
    // A tail without CR LF is never pushed into lines, so only this comparison reveals it.
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    return lines;
  }

  // The line of channel 0 in the full report (or the list).
  static std::string ChannelZero(bool shortList) {
    std::vector<std::string> lines = Lines(shortList);
    // The list has one header line, so channel 0 is at index 1. The full report has six, indexes 0
    // to 5, as long as the title is short; a long one can push the date onto a line of its own.
    const size_t first = shortList ? 1 : 6;
    // A report that is too short yields a readable mismatch here instead of an access past the end
    // of the vector.
    return lines.size() > first ? lines[first] : "(missing)";
  }
};

// After the two extremes, each case sets a single bit and expects one column to differ from the
// "00" text. Byte 08, for example, turns only the third column from Yes to No, because that bit is
// inverted. The sixth column takes three characters when clear and four when set, so the columns
// behind it shift by one.
TEST_F(ReportLines, FlagsTextTakesEachFieldFromItsOwnBit) {
  struct Case {
    const char* Name;
    const char* Byte;
    const char* Expected;
  } cases[] = {
      {"all clear", "00", "LO  No  Yes No  Yes No No  Yes "},
      {"all set", "FF", "HI  Yes No  Yes No  Yes Yes No  "},
      {"bit 6 power", "40", "HI  No  Yes No  Yes No No  Yes "},
      {"bit 1 second", "02", "LO  Yes Yes No  Yes No No  Yes "},
      {"bit 3 third inverted", "08", "LO  No  No  No  Yes No No  Yes "},
      {"bit 2 fourth", "04", "LO  No  Yes Yes Yes No No  Yes "},
      {"bit 4 fifth inverted", "10", "LO  No  Yes No  No  No No  Yes "},
      {"bit 5 sixth, four wide when set", "20", "LO  No  Yes No  Yes Yes No  Yes "},
      {"bit 0 seventh", "01", "LO  No  Yes No  Yes No Yes Yes "},
      {"bit 7 eighth inverted", "80", "LO  No  Yes No  Yes No No  No  "},
  };
  for (const Case& c : cases) EXPECT_EQ(ChannelFlagsText(c.Byte), c.Expected) << c.Name;
}

// The digits before the first F decide the form. Two digits are a tone, looked up for its text;
// three or four are a digital code, with the fourth as its mode, except that 9 as third digit
// marks an encode-only tone. Five digits are a pair: 12038F splits into 12 and 03 with 8 as the
// mark, 12123F into 12 and 123. One digit or six give no text at all.
TEST_F(ReportLines, CodeLabelAndTextFollowTheLeadingDigits) {
  struct Case {
    const char* Name;
    const char* Digits;
    const char* Label;
    const char* Text;
  } cases[] = {
      {"tone by number", "12FFFF", "QC", "12  97.4"},
      {"tone 00 is the first tone", "00FFFF", "QC", "01  67.0"},
      {"tone beyond the list: no column", "99FFFF", "", ""},
      {"tone with encode-only mark", "129FFF", "QC/EO", "12"},
      {"digital code", "023FFF", "DQC", "023"},
      {"digital code inverted receive", "0231FF", "DQC INV RX", "023"},
      {"digital code inverted transmit", "0232FF", "DQC INV TX", "023"},
      {"digital code inverted", "0233FF", "DQC INVERT", "023"},
      {"digital code encode only", "0239FF", "DQC ENCODE", "023"},
      {"digital code unknown mode", "0234FF", "DQC,??????", "023"},
      {"two tones decode and encode", "12038F", "QC/DE/EN", "12/03"},
      {"tone and paging code", "12123F", "QC/PQC", "12/123"},
      {"no code", "FFFFFF", "", ""},
      {"one digit", "1FFFFF", "", ""},
      {"six digits", "123456", "", ""},
      {"first digit F hides the rest", "F12345", "", ""},
  };
  for (const Case& c : cases) {
    // Both outputs start with leftover text, so a path that returns without clearing them fails in
    // the cases that expect empty strings.
    std::string label = "stale", text = "stale";
    ChannelCodeText(std::string(c.Digits).substr(0, 6), label, text);
    EXPECT_EQ(label, c.Label) << c.Name;
    EXPECT_EQ(text, c.Text) << c.Name;
  }
}

// Three record bytes give six digits and a seventh is derived. Step code 0 appends 0. Step code 1
// appends 0 after a last digit of 0 or 5 and otherwise 5, so 450126 becomes 4501265 while 450125
// becomes 4501250. The regrouped figures need both model 16 and the bit in byte 56: the same
// record and byte on model 1 print the plain digits.
TEST_F(ReportLines, FrequencyTextAddsTheHundredHertzDigit) {
  struct Case {
    const char* Name;
    int Model;
    int StepCode;
    const char* Byte56;
    const char* Record;
    const char* Receive;
    const char* Transmit;
  } cases[] = {
      {"step code 0 appends 0", 1, 0, "00", "45 01 26 45 01 20", "4501260", "4501200"},
      {"step code 1 appends 5 after other digits", 1, 1, "01", "45 01 26 45 01 25", "4501265",
       "4501250"},
      {"step code 1 appends 0 after 0 or 5", 1, 1, "01", "45 01 20 45 01 25", "4501200", "4501250"},
      {"model 16 without divider bit", 16, 0, "00", "45 01 26 46 01 26", "4501260", "4601260"},
      {"model 16 divider regrouped, receive offset", 16, 1, "01", "45 01 26 46 01 26", "2197250",
       "2301250"},
      {"divider bit on another model is ignored", 1, 1, "01", "45 01 26 46 01 26", "4501265",
       "4601265"},
  };
  for (const Case& c : cases) {
    UseModel(c.Model);
    // Set after UseModel, so the step code of the case holds whatever the model choice puts into
    // Program.
    Program.ChannelStepCode = c.StepCode;
    ImageByte(56) = c.Byte56;
    SetChannelRecord(2, c.Record);
    EXPECT_EQ(ChannelFrequencyText(2, false), c.Receive) << c.Name;
    EXPECT_EQ(ChannelFrequencyText(2, true), c.Transmit) << c.Name;
  }
}

// The first byte picks the kind of line. In a channel record, bytes 0 to 2 are the receive digits,
// 3 to 5 the transmit digits, 6 to 8 the code, 9 the mark and the D column, and 10 the flags. The
// mark needs bit 7 set and bit 6 clear in byte 9: 80 and BF print the star, C5 does not. The low
// digit goes to the D column, with F shown as 0.
TEST_F(ReportLines, ChannelLineForEveryRecordKind) {
  struct Case {
    const char* Name;
    const char* Record;
    // Held as std::string because several expected texts are joined from pieces with computed
    // padding. Members and padding add up to 22 characters, so the list label starts in column 23:
    // "0   123" is 7 characters plus 15 blanks.
    std::string Full;
    std::string List;
  } cases[] = {
      {"blank", "FF 45 01 26", "0   Blank", "0   Blank"},
      {"kind 80 prints only the digit", "80 45 01 26 45 01 26 12 FF FF 00", "0 ", "0 "},
      {"kind 89 prints only the digit", "89 12 FF", "0 ", "0 "},
      {"kind 00 is below the channel range", "00 45 01 26 45 01 26", "0 ", "0 "},
      {"kind 7A is above the channel range", "7A 45 01 26 45 01 26", "0 ", "0 "},
      {"normal scan list", "82 12 3F FF", "0   123" + std::string(15, ' ') + "Normal Scan List",
       "0   123" + std::string(15, ' ') + "Normal Scan List"},
      {"normal scan list 88", "88 45 FF", "0   45" + std::string(16, ' ') + "Normal Scan List",
       "0   45" + std::string(16, ' ') + "Normal Scan List"},
      {"priority scan list 81", "81 1F FF", "0   1" + std::string(17, ' ') + "Priority Scan List",
       "0   1" + std::string(17, ' ') + "Priority Scan List"},
      {"priority scan list 87", "87 FF", "0   " + std::string(18, ' ') + "Priority Scan List",
       "0   " + std::string(18, ' ') + "Priority Scan List"},
      {"trunking list 83", "83 AB CF FF", "0   ABC" + std::string(15, ' ') + "Trunking List",
       "0   ABC" + std::string(15, ' ') + "Trunking List"},
      {"trunking list 86", "86 01 FF", "0   01" + std::string(16, ' ') + "Trunking List",
       "0   01" + std::string(16, ' ') + "Trunking List"},
      {"normal channel with tone, marked", "45 01 26 46 01 26 12 FF FF 80 00",
       "0 * 4501260  4601260  QC 12  97.4         0   LO  No  Yes No  Yes No No  Yes ",
       "0 * 4501260  4601260  QC 12  97.4 "},
      {"normal channel without code keeps the flag column", "45 01 26 46 01 26 FF FF FF 03 FF",
       "0   4501260  4601260                      3   HI  Yes No  Yes No  Yes Yes No  ",
       "0   4501260  4601260  "},
      {"bits 7 and 6 both set: no mark", "01 50 00 01 50 00 02 3F FF C5 00",
       "0   0150000  0150000  DQC 023             5   LO  No  Yes No  Yes No No  Yes ",
       "0   0150000  0150000  DQC 023 "},
      {"low digit F of byte 9 shown as 0", "45 01 26 46 01 26 FF FF FF BF 00",
       "0 * 4501260  4601260                      0   LO  No  Yes No  Yes No No  Yes ",
       "0 * 4501260  4601260  "},
  };
  for (const Case& c : cases) {
    // Many cases give fewer than the eleven bytes of a record. Filling it with FF first keeps the
    // tail of the previous case out of this one.
    SetChannelRecord(0, "FF FF FF FF FF FF FF FF FF FF FF");
    SetChannelRecord(0, c.Record);
    EXPECT_EQ(ChannelZero(false), c.Full) << c.Name;
    EXPECT_EQ(ChannelZero(true), c.List) << c.Name;
  }
}

// A list names at most fifteen members, up to its first F: an odd record is listed as the
// channel editor shows it, whatever its later bytes hold.
TEST_F(ReportLines, ListMembersEndAtTheFirstFOrAfterFifteen) {
  // In the first case the ten bytes after 82 hold twenty digits and no F, so only the limit of
  // fifteen ends the list, at the 1 that follows E. In the other cases the first F ends it,
  // whether it is the high or the low digit of its byte.
  const struct {
    const char* Name;
    const char* Record;
    const char* Members;
  } cases[] = {
      {"no F in the record", "82 12 34 56 78 9A BC DE 12 34 56", "123456789ABCDE1"},
      {"a member after an F", "82 12 F4 FF", "12"},
      {"F in a high digit", "82 12 3F 45 FF", "123"},
      {"F as a low digit", "82 1F 2F FF", "1"},
      {"digits past FF", "82 12 FF 34", "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetChannelRecord(0, "FF FF FF FF FF FF FF FF FF FF FF");
    SetChannelRecord(0, c.Record);
    // An ordinary channel right behind the list shows that the list line took exactly one line and
    // that the next channel starts in its usual columns.
    SetChannelRecord(1, "45 01 26 46 01 26 FF FF FF 00 00");
    std::vector<std::string> lines = Lines(true);
    ASSERT_GE(lines.size(), 3u);
    std::string expected = std::string("0   ") + c.Members;
    // Pads to 22 characters so that the label begins in column 23. Even fifteen members fit, since
    // 4 + 15 is 19.
    expected.resize(22, ' ');
    EXPECT_EQ(lines[1], expected + "Normal Scan List");
    EXPECT_EQ(lines[2].substr(0, 12), "1   4501260 ");
  }
}

// The options text joins two independent choices: the system type gives RDO for 0 and 1 and PME
// for 2, while models 14 and 15 give NB in place of SPC.
TEST_F(ReportLines, HeaderOfTheFullReport) {
  struct Case {
    const char* Name;
    int Model;
    int SystemType;
    const char* Options;
  } cases[] = {
      {"radio system, wide band", 1, 0, "RDO SPC"},
      {"system type 1 is still radio", 1, 1, "RDO SPC"},
      {"system type 2", 1, 2, "PME SPC"},
      {"model 14 narrow band", 14, 1, "RDO NB "},
      {"model 15 narrow band", 15, 2, "PME NB "},
  };
  for (const Case& c : cases) {
    UseModel(c.Model);
    Program.SystemType = c.SystemType;
    std::vector<std::string> lines = Lines(false, "SITE A");
    ASSERT_GE(lines.size(), 6u) << c.Name;
    EXPECT_EQ(lines[0], "") << c.Name;
    // The date starts in column 60, so the title is padded to 59 characters. The resize would cut
    // a longer title, which is why that case has a test of its own.
    std::string second = Choice(60) + ModelNameOf(c.Model) + ", SITE A";
    second.resize(59, ' ');
    EXPECT_EQ(lines[1], second + "03-15-2024  12:00:00") << c.Name;
    EXPECT_EQ(lines[2], "") << c.Name;
    EXPECT_EQ(lines[3], "") << c.Name;
    EXPECT_EQ(lines[4], std::string("CHANNEL PLAN      Options: ") + c.Options) << c.Name;
    EXPECT_EQ(lines[5],
              "CH   RX FREQ  TX FREQ  SIGNALLING         D   PWR TOT BSY MON SCN CMP TLK PRI")
        << c.Name;
  }
  // Model 15 and system type 2 are still set from the last case, yet the header of the short list
  // shows neither options nor the title passed in.
  std::vector<std::string> list = Lines(true, "ignored");
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0], "CHANNEL PLAN");
}

// The fixed text has 22 characters, and the comma, blank and title add 42, so even without the
// model name the line is past column 59. The tab to column 60 then lies behind the line and moves
// the date to the next one, after 59 blanks.
TEST_F(ReportLines, HeaderWithALongTitleMovesTheDateToTheNextLine) {
  std::vector<std::string> lines = Lines(false, std::string(40, 'T'));
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[1], "BEXLAN RADIO REPORT:  " + ModelNameOf(1) + ", " + std::string(40, 'T'));
  EXPECT_EQ(lines[2], std::string(59, ' ') + "03-15-2024  12:00:00");
}

// A portable with up to 14 channels counts from 1; from 15 on the list is the full 0 to 15, the
// same as for a mobile. A count of zero gives an empty list, not channel 0.
TEST_F(ReportLines, ChannelsListedByAdaptorAndCount) {
  struct Case {
    const char* Name;
    bool Portable;
    int Count;
    std::vector<int> Channels;
  } cases[] = {
      {"mobile lists 0 to 15 whatever the count",
       false,
       4,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"portable with 8 channels", true, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"portable with 14 channels", true, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"portable with 15 channels",
       true,
       15,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"portable with 16 channels has records 0 to 15 only",
       true,
       16,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"portable with no channels", true, 0, {}},
  };
  for (const Case& c : cases) {
    Program.PortableAdaptor = c.Portable;
    Program.ChannelCount = c.Count;
    EXPECT_EQ(ReportedChannels(), c.Channels) << c.Name;
  }
}

// Bytes 239 to 249 are parameters, not a channel: whatever they hold, no line comes of them.
TEST_F(ReportLines, PortableOfSixteenChannelsListsNoChannelFromTheParameterBytes) {
  UseModel(16);  // a portable
  Program.ChannelCount = 16;
  ImageByte(56) = "00";                                      // no divider regrouping
  SetChannelRecord(16, "45 01 26 46 01 26 FF FF FF 00 00");  // bytes 239 to 249
  for (bool shortList : {false, true}) {
    std::vector<std::string> lines = Lines(shortList);
    // Sixteen channel lines follow one header line in the list and six in the full report. Any
    // line made from record 16 would raise these sums.
    ASSERT_EQ(lines.size(), shortList ? 17u : 22u);
    // Counting back from the end finds the first channel line for either header length. Channel
    // numbers print as one hex digit, so the sixteenth line starts with F.
    EXPECT_EQ(lines[lines.size() - 16], "0   Blank");
    EXPECT_EQ(lines.back(), "F   Blank");
    for (const std::string& line : lines) EXPECT_EQ(line.find("4501260"), std::string::npos);
  }
}

// Columns count from 1 and lines are 80 wide. After "ab", a tab to 5 adds two blanks and the next
// character lands in column 5. A tab to a column already passed ends the line first and then pads
// the new one.
TEST_F(ReportLines, ChannelColumnsTabsAndWidth) {
  struct Step {
    enum { Write, Tab, End } Kind;
    std::string Text;
    // Read only for Tab steps; Text is read only for Write steps.
    int Column;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    std::string Expected;
  } cases[] = {
      {"tab pads to the column",
       {{Step::Write, "ab", 0}, {Step::Tab, "", 5}, {Step::Write, "c", 0}},
       "ab  c\r\n"},
      {"tab to the current column stays",
       {{Step::Write, "abcd", 0}, {Step::Tab, "", 5}, {Step::Write, "e", 0}},
       "abcde\r\n"},
      {"tab behind the line goes to the next line",
       {{Step::Write, "abcdef", 0}, {Step::Tab, "", 3}, {Step::Write, "x", 0}},
       "abcdef\r\n  x\r\n"},
      {"a line reaching the width goes on in the next line",
       {{Step::Write, std::string(85, 'w'), 0}},
       std::string(80, 'w') + "\r\n" + "wwwww\r\n"},
      {"exactly the width stays one line",
       {{Step::Write, std::string(80, 'w'), 0}},
       std::string(80, 'w') + "\r\n"},
      {"empty lines", {{Step::End, "", 0}, {Step::End, "", 0}}, "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    OpenReportChannel("columns.txt");
    for (const Step& s : c.Steps) {
      if (s.Kind == Step::Write) ReportWrite(s.Text);
      if (s.Kind == Step::Tab) ReportTab(s.Column);
      if (s.Kind == Step::End) ReportEndLine();
    }
    // Ends a line still in progress so that its text reaches Text. The condition matters for the
    // case of empty lines, where both are already ended and another call would add a third CR LF.
    if (!ReportChannel.Line.empty()) ReportEndLine();
    EXPECT_EQ(ReportChannel.Text, c.Expected) << c.Name;
    ReportChannel = ReportChannelState{};
  }
}

}  // namespace
