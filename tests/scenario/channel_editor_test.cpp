// The channel editor run headless on the screen and form CHANNEL compiled from their sources:
// typing a channel's type, frequencies and tone and finding the record bytes in the working
// image; stepping between channels with keys and clicks on mobile and portable radios; the
// restore key; typed channel numbers that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/channel_editor.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "support/compiled_data.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"

namespace {

constexpr int Channel0 = 63;

class ChannelEditorRun : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ChannelEditor = ChannelEditorState{};
    ASSERT_TRUE(LoadChoiceList());
    ASSERT_NO_FATAL_FAILURE(CompileScreenSources({"CHANNEL"}));
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 3; ++b) ImageStore[a][b] = "FF";
  }
  void Radio(int model, const char* channelCount, int stepCode = 1) {
    UseModel(model);
    ImageByte(62) = channelCount;
    ImageByte(56) = stepCode == 1 ? "01" : "00";
    Program.ChannelStepCode = stepCode;
  }
  // Runs the editor over the scripted input; false when it did not end with F10.
  bool Edit() {
    try {
      EditChannels();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  // The channel digit shown in field 1 (row 4, column 21).
  char ShownChannel() { return RowText(4)[20]; }
  void Down(int times) {
    for (int i = 0; i < times; ++i) Key(Key::Down);
  }
};

// Where a flag's label is written over the form's own, F1 explains the flag the label names.
TEST_F(ChannelEditorRun, FlagHelpFollowsTheLabelOnScreen) {
  const struct {
    const char* Name;
    int Model;
    int Row;  // of the flag field, in column 70
    const char* Label;
    const char* Help;  // a word of the help shown
    const char* NotHelp;
  } cases[] = {
      {"system type 2, field 21", 9, 21, "PQC Squelch When Selected", "squelch opens only",
       "talkaround is"},
      {"system type 1, field 21", 3, 21, "Talkaround Enabled", "talkaround is",
       "squelch opens only"},
      {"model 14, field 20", 14, 20, "Reciever Noise Blanker", "noise blanker is",
       "priority channel."},
      {"model 3, field 20", 3, 20, "Priority Channel", "priority channel.", "noise blanker is"},
  };
  const char* record[] = {"15", "16", "25", "15", "16", "25", "FF", "FF", "FF", "F1", "FF"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Radio(c.Model, "08");
    for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(1) + i) = record[i];
    ChannelEditor.CurrentChannel = 1;
    Click(c.Row, 70);
    Key(Key::F1);
    EXPECT_FALSE(Edit());
    bool labelled = false, helped = false, wrong = false;
    for (int row = 1; row <= 25; ++row) {
      const std::string text = RowText(row);
      labelled = labelled || text.find(c.Label) != std::string::npos;
      helped = helped || text.find(c.Help) != std::string::npos;
      wrong = wrong || text.find(c.NotHelp) != std::string::npos;
    }
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(helped);
    EXPECT_FALSE(wrong);
    ResetFormEditor();
    ForgetHelpBox();
  }
}

TEST_F(ChannelEditorRun, TypedFrequencyAndToneEndUpInTheRecord) {
  Radio(3, "08");
  Key(Key::Tab);  // to the channel type
  Key(Key::Enter);
  Down(1);  // "Normal"
  Key(Key::Enter);
  Keys("151.6125\r");  // a new normal channel asks for its frequency; transmit = receive
  for (int i = 0; i < 4; ++i) Key(Key::Tab);  // from the receive MHz to the signalling mode
  Key(Key::Enter);
  Down(1);  // "QC"
  Key(Key::Enter);
  Key(Key::Enter);  // the tone list, on code 01
  Down(11);         // code 12
  Key(Key::Enter);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  const std::vector<std::string> expected{"15", "16", "12", "15", "16", "12",
                                          "12", "FF", "FF", "FF", "DA"};
  EXPECT_EQ(ChannelRecordBytes(0), expected);
  EXPECT_TRUE(Program.ImageModified);
  EXPECT_EQ(FormValues.Value[5], "6125");  // the 100 Hz digit shown again
  EXPECT_EQ(FormValues.Value[9].substr(0, 2), "12");
}

TEST_F(ChannelEditorRun, TheFormShowsTheRecordOfTheChannel) {
  Radio(3, "08");
  const char* record[] = {"44", "01", "25", "45", "01", "25", "02", "3F", "FF", "F5", "FF"};
  for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(2) + i) = record[i];
  ChannelEditor.CurrentChannel = 2;
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(ShownChannel(), '2');
  EXPECT_NE(RowText(4).find("Normal"), std::string::npos);
  EXPECT_EQ(RowText(8).substr(20, 8), "440.1250");
  EXPECT_EQ(RowText(9).substr(20, 8), "450.1250");
  EXPECT_EQ(RowText(11).substr(20, 3), "DQC");
  EXPECT_EQ(RowText(12).substr(20, 3), "023");
  EXPECT_EQ(RowText(15).substr(20, 2), " 5");
}

struct SteppingCase {
  const char* Name;
  int Model;
  const char* Count;
  int Start;
  std::vector<int> Keys;  // PgUp, PgDn, or a click on row 24 at column -(code)
  char Shown;             // field 1 at the end
};

TEST_F(ChannelEditorRun, SteppingBetweenChannels) {
  const SteppingCase cases[] = {
      {"mobile, 8 channels, forward round", 3, "08", 6, {Key::PgUp, Key::PgUp}, '0'},
      {"mobile, 8 channels, back round", 3, "08", 1, {Key::PgDn, Key::PgDn}, '7'},
      {"mobile, there and back", 3, "08", 7, {Key::PgUp, Key::PgDn}, '7'},
      {"portable, 8 channels, forward round", 7, "08", 7, {Key::PgUp, Key::PgUp}, '1'},
      {"portable, 8 channels, back round", 7, "08", 2, {Key::PgDn, Key::PgDn}, '8'},
      {"portable, 16 channels: forward past channel 16", 7, "10", 14, {Key::PgUp, Key::PgUp}, '0'},
      {"portable, 16 channels: back past channel 16",
       7,
       "10",
       1,
       {Key::PgDn, Key::PgDn, Key::PgDn},
       'E'},
      {"portable, 16 channels: the last channel", 7, "10", 14, {Key::PgUp}, 'F'},
      {"buttons on row 24", 3, "08", 3, {-30, -30, -50}, '4'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ChannelEditor.CurrentChannel = c.Start;
    Radio(c.Model, c.Count);
    for (int key : c.Keys) {
      if (key < -20 && key > -62)
        Click(24, -key);
      else
        Key(key);
    }
    Key(Key::F10);
    ASSERT_TRUE(Edit());
    EXPECT_EQ(ShownChannel(), c.Shown);
    EXPECT_EQ(FormValues.Value[1][0], c.Shown);
    for (int a = 239; a <= 249; ++a) EXPECT_EQ(ImageByte(a), "FF") << a;
  }
}

struct TypedChannelCase {
  const char* Name;
  int Model;
  const char* Count;
  const char* Typed;
  char Shown;
  bool Beeps;
};

TEST_F(ChannelEditorRun, TypedChannelNumbers) {
  const TypedChannelCase cases[] = {
      {"mobile, in use", 3, "08", "5", '5', false},
      {"mobile, the count itself", 3, "08", "8", '1', true},
      {"mobile, not hex", 3, "08", "Z", '1', true},
      {"portable, the count itself", 7, "08", "8", '8', false},
      {"portable, channel 0 below 15 channels", 7, "08", "0", '1', true},
      {"portable, channel 0 with 15 channels", 7, "0F", "0", '0', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Speaker.Tones.clear();
    ChannelEditor.CurrentChannel = 1;
    Radio(c.Model, c.Count);
    Keys(c.Typed);
    Key(Key::F10);
    ASSERT_TRUE(Edit());
    EXPECT_EQ(ShownChannel(), c.Shown);
    EXPECT_EQ(ChannelEditor.CurrentChannel, c.Shown - '0');
    EXPECT_EQ(!Tones().empty(), c.Beeps);
  }
}

TEST_F(ChannelEditorRun, RestoreTakesTheRecordFromTheImageItCameFrom) {
  Radio(3, "08");
  const char* fromFile[] = {"15", "00", "00", "15", "00", "00", "FF", "FF", "FF", "F1", "FF"};
  const char* fromRadio[] = {"16", "00", "00", "16", "00", "00", "FF", "FF", "FF", "F2", "FF"};
  for (int i = 0; i < 11; ++i) {
    ImageStore[Channel0 + 11 + i][FileImage] = fromFile[i];
    ImageStore[Channel0 + 11 + i][ReceivedImage] = fromRadio[i];
  }
  ChannelEditor.CurrentChannel = 1;
  Program.ImageOrigin = 2;
  Key(Key::F3);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(ChannelRecordBytes(1),
            std::vector<std::string>(std::begin(fromFile), std::end(fromFile)));
  EXPECT_EQ(RowText(8).substr(20, 3), "150");

  Program.ImageOrigin = 1;
  Click(23, 40);  // the restore button
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(ChannelRecordBytes(1),
            std::vector<std::string>(std::begin(fromRadio), std::end(fromRadio)));
  EXPECT_EQ(RowText(8).substr(20, 3), "160");
}

TEST_F(ChannelEditorRun, ExitButtonLeavesTheEditor) {
  Radio(3, "08");
  Click(23, 66);
  EXPECT_TRUE(Edit());
  EXPECT_EQ(Ui.CurrentScreenName, "CHANNEL");
}

// Frequencies the radio cannot take are refused with the reason on the screen and the record
// left as it was; the MHz typed first is stored when it makes a good frequency on its own.
TEST_F(ChannelEditorRun, RefusedFrequenciesLeaveTheRecordAndSayWhy) {
  struct Case {
    const char* Name;
    const char* Typed;  // from the receive MHz on
    const char* Message;
    const char* Rx;  // record bytes 0-2 afterwards
    int Field;       // the field the cursor goes back to, as typed
  };
  const Case cases[] = {
      {"a list marker as first byte", "820", "136.0000 .. 174.0000", "151625", 4},
      {"outside the band", "462", "136.0000 .. 174.0000", "151625", 4},
      {"off the raster", "1551237", "Off the 12.5 kHz raster: 155.1125 or 155.1250", "155625", 5},
      {"blank MHz", "   ", "A normal channel needs a frequency", "151625", 4},
      {"not digits", "1-5", "Value out of range!", "151625", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ChannelEditor = ChannelEditorState{};
    ResetFormEditor();
    ForgetHelpBox();
    Radio(3, "08");
    const char* record[] = {"15", "16", "25", "15", "16", "25", "FF", "FF", "FF", "F1", "00"};
    for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(0) + i) = record[i];
    Key(Key::Tab);
    Key(Key::Tab);  // to the receive MHz
    Keys(c.Typed);
    EXPECT_FALSE(Edit());  // the script ends with the reason on the screen
    bool shown = false;
    for (int row = 1; row <= 25; ++row)
      shown = shown || RowText(row).find(c.Message) != std::string::npos;
    EXPECT_TRUE(shown) << c.Message;
    const std::vector<std::string> bytes = ChannelRecordBytes(0);
    EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], c.Rx);
    EXPECT_EQ(bytes[3] + bytes[4] + bytes[5], "151625");
    EXPECT_EQ(FormState.CurrentField, c.Field);  // back on the field to type it again
    Terminal.Script.clear();
  }
}

// A refused fraction keeps the cursor on the fraction with the digits as typed, and stores
// nothing; every further try to leave it (Tab, paging, F10) shows the reason again, and the
// corrected digits go into the fraction, not into the MHz.
TEST_F(ChannelEditorRun, ARefusedFractionStaysAsTypedUnderTheCursor) {
  struct Case {
    const char* Name;
    int Model;
    int Fraction;            // the field typed into
    std::vector<int> After;  // keys after the refused fraction and its Tab
    bool Corrected;          // the fraction is typed again on the raster, then F10
  };
  const Case cases[] = {
      {"receive, refused", 12, 5, {}, false},
      {"receive, Tab again", 12, 5, {Key::Tab}, false},
      {"receive, PgUp", 12, 5, {Key::PgUp}, false},
      {"receive, F10", 12, 5, {Key::F10}, false},
      {"receive, corrected", 12, 5, {}, true},
      {"transmit, refused", 16, 7, {}, false},
      {"transmit, F10", 16, 7, {Key::F10}, false},
      {"transmit, corrected", 16, 7, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ChannelEditor = ChannelEditorState{};
    ResetFormEditor();
    ForgetHelpBox();
    for (int a = 0; a < 256; ++a) ImageByte(a) = "FF";
    Radio(c.Model, "08");
    long low = 0, high = 0;
    ASSERT_TRUE(BandLimits(low, high));
    const long base = (low + high) / 2 / 10000 * 10000 + 5000;  // xxx.5000
    const std::string mhz = FrequencyText(base).substr(0, 3);
    const int a = ChannelRecordAddress(5);
    for (auto kind : {FrequencyKind::Receive, FrequencyKind::Transmit})
      WriteChannelFrequency(a, kind, mhz, "5000");
    ImageByte(a + 9) = "F1";
    ImageByte(a + 10) = "00";
    const std::vector<std::string> before = ChannelRecordBytes(5);
    const std::string refused = FrequencyText(base - RasterUnits() - 1).substr(4, 4);
    const std::string good = FrequencyText(base - RasterUnits()).substr(4, 4);
    ChannelEditor.CurrentChannel = 5;
    Key(Key::CtrlHome);
    for (int f = 1; f < c.Fraction; ++f)
      if (f != 3) Key(Key::Tab);  // field 3 (list members) is not offered on a normal channel
    Keys(refused);
    Key(Key::Tab);
    for (int k : c.After) Key(k);
    if (c.Corrected) {
      Keys(good);
      Key(Key::Tab);
      Key(Key::F10);
      ASSERT_TRUE(Edit());
      const FrequencyKind kind = c.Fraction == 5 ? FrequencyKind::Receive : FrequencyKind::Transmit;
      const FrequencyKind other =
          c.Fraction == 5 ? FrequencyKind::Transmit : FrequencyKind::Receive;
      std::string m, f;
      ReadChannelFrequency(a, kind, m, f);
      EXPECT_EQ(m + "." + f, mhz + "." + good);
      ReadChannelFrequency(a, other, m, f);
      EXPECT_EQ(m + "." + f, mhz + ".5000");
    } else {
      EXPECT_FALSE(Edit());  // F10 does not leave with the refused value
      EXPECT_EQ(FormState.CurrentField, c.Fraction);
      EXPECT_EQ(TrimRight(FormValues.Value[c.Fraction]), refused);
      EXPECT_EQ(TrimRight(FormValues.Value[c.Fraction - 1]), mhz);
      EXPECT_NE(RowText(FieldDefs[c.Fraction].Row).find(mhz + "." + refused), std::string::npos);
      EXPECT_TRUE(HelpBoxShown());
      EXPECT_EQ(ChannelRecordBytes(5), before);
      EXPECT_EQ(ChannelEditor.CurrentChannel, 5);
    }
    Terminal.Script.clear();
  }
}

// A list record of a kind the model's type list does not offer (a vote list, marker 87, where
// only the short list is shown): opening the type list and pressing Enter, or Escape, keeps it.
TEST_F(ChannelEditorRun, ATypeTheListDoesNotOfferIsKeptByEnterWithoutAChoice) {
  for (int close : {Key::Enter, Key::Escape}) {
    SCOPED_TRACE(close);
    ChannelEditor = ChannelEditorState{};
    ResetFormEditor();
    ForgetHelpBox();
    Radio(12, "08");
    ImageByte(20) = "00";  // bit 4 clear: the short type list
    ASSERT_FALSE(FullChannelTypes());
    const std::vector<std::string> record{"87", "01", "2F", "FF", "FF", "FF",
                                          "FF", "FF", "FF", "FF", "FF"};
    for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(1) + i) = record[i];
    ChannelEditor.CurrentChannel = 1;
    Key(Key::Tab);  // to the channel type
    Key(Key::Enter);
    Key(close);
    Key(Key::F10);
    ASSERT_TRUE(Edit());
    EXPECT_EQ(ChannelRecordBytes(1), record);
    EXPECT_FALSE(Program.ImageModified);
    Terminal.Script.clear();
  }
}

// Moving to another channel by typing its number stores nothing, so records the form cannot
// show exactly (a list of 16 members, a stored marker 86, QC code 54 on a system-type-1 radio
// with release bits 00, signalling 00 read as a paging-only code) keep every byte.
TEST_F(ChannelEditorRun, MovingToATypedChannelRewritesNoRecord) {
  Radio(3, "08");
  const std::vector<std::vector<std::string>> records = {
      {"82", "01", "23", "45", "67", "89", "AB", "CD", "E0", "12", "34"},
      {"86", "01", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
      {"15", "16", "25", "15", "16", "25", "54", "FF", "FF", "C5", "00"},
      {"15", "16", "25", "15", "16", "25", "00", "11", "1F", "F5", "00"},
  };
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(c) + i) = records[c][i];
  ChannelEditor.CurrentChannel = 0;
  Keys("1230");
  Key(Key::F4);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(ShownChannel(), '0');
  for (int c = 0; c < 4; ++c) EXPECT_EQ(ChannelRecordBytes(c), records[c]) << c;
  EXPECT_FALSE(Program.ImageModified);
}

// An empty channel made normal asks for its frequency: Enter alone keeps it empty, a frequency
// the radio takes makes a simplex channel, one it does not is refused.
TEST_F(ChannelEditorRun, ANewNormalChannelAsksForItsFrequency) {
  struct Case {
    const char* Name;
    const char* Answer;
    std::vector<std::string> Record;
  };
  const std::vector<std::string> empty(11, "FF");
  const Case cases[] = {
      {"Enter alone", "", empty},
      {"a good frequency",
       "151.6125",
       {"15", "16", "12", "15", "16", "12", "FF", "FF", "FF", "FF", "DA"}},
      {"outside the band", "820", empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ChannelEditor = ChannelEditorState{};
    ResetFormEditor();
    ForgetHelpBox();
    Radio(3, "08");
    for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(0) + i) = "FF";
    Key(Key::Tab);
    Key(Key::Enter);
    Down(1);  // "Normal"
    Key(Key::Enter);
    Keys(c.Answer);
    Key(Key::Enter);
    Key(Key::F10);
    Edit();
    EXPECT_EQ(ChannelRecordBytes(0), c.Record);
    Terminal.Script.clear();
  }
}

// Tab on the last field a record offers goes round to field 1.
TEST_F(ChannelEditorRun, TabOnTheLastFieldGoesRoundToTheFirst) {
  Radio(3, "08");
  const char* list[] = {"82", "01", "2F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"};
  for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(0) + i) = list[i];
  Key(Key::Tab);
  Key(Key::Tab);  // the members, the last field of a list record
  Key(Key::Tab);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(FormState.CurrentField, 1);
}

// The QC lists offer the codes a channel of the radio holds: up to 38, or 53 on system type 2;
// a code the record holds beyond them is shown as its digits.
TEST_F(ChannelEditorRun, QcListsEndWithTheHighestCodeTheRadioHolds) {
  struct Case {
    int Model;
    const char* Last;
  };
  for (const Case& c : {Case{3, "38"}, Case{9, "53"}}) {
    SCOPED_TRACE(c.Model);
    ChannelEditor = ChannelEditorState{};
    Radio(c.Model, "08");
    const int channel = Program.PortableAdaptor ? 1 : 0;
    const char* record[] = {"15", "16", "25", "15", "16", "25", "57", "FF", "FF", "F1", "00"};
    for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(channel) + i) = record[i];
    ChannelEditor.CurrentChannel = channel;
    Key(Key::F10);
    ASSERT_TRUE(Edit());
    EXPECT_EQ(FormValues.Value[9].substr(0, 2), "57");
    std::string last;
    for (int row = 0; row < ScreenTable.Rows(); ++row) {
      if (ChoiceNumber(ScreenTable.At(row, 0)) != 9) continue;
      for (int k = 1; !ScreenTable.At(row, k).empty(); ++k) last = ScreenTable.At(row, k);
      break;
    }
    EXPECT_EQ(last.substr(0, 2), c.Last);
  }
}

}  // namespace

// F10 typed while a pick list is open belongs to the list, and the editor leaves only when the
// list is closed, so the list's saved screen is never painted over the next screen.
TEST_F(ChannelEditorRun, TheExitKeyWaitsForAnOpenListToClose) {
  Radio(3, "10");
  Key(Key::Tab);    // to the channel type
  Key(Key::Enter);  // its list opens
  Key(Key::F10);    // stays with the list
  Key(Key::Escape);
  Key(Key::F10);
  ASSERT_TRUE(Edit());
  EXPECT_EQ(ListOpen, ListOpenCode::Closed);
  EXPECT_EQ(ImageByte(ChannelRecordAddress(0)), "FF");  // Escape changed nothing
}

TEST_F(ChannelEditorRun, ANewScreenForgetsAnOpenList) {
  Radio(3, "10");
  Key(Key::Tab);
  Key(Key::Enter);  // the list opens over the channel screen
  EXPECT_FALSE(Edit());
  ASSERT_EQ(ListOpen, ListOpenCode::Open);
  ShowChannelScreen();  // a new screen: what lay under the list is gone
  EXPECT_EQ(ListOpen, ListOpenCode::Closed);
  // Whatever the screen shows now must stay when the list is taken away.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) PutCell(row, column, Cell{'X', 0x07});
  std::vector<std::string> entries{"A"};
  int selection = 1, key = 0, action = MenuAction::Remove;
  VertMenu(entries, selection, 1, 0, key, action, Ui.ColourScheme);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row), std::string(80, 'X')) << row;
}
