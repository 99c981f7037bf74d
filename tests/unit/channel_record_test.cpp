// Channel records read into the channel form and written back from it, over the supplied choice
// list: every channel type, the list members, the channel digit, the flags, the pick lists the
// editor adjusts, and the stepping between the channels in use.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editors/channel_editor.h"
#include "files_reports/csv_channels.h"
#include "files_reports/reports.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/program_state.h"
#include "support/headless.h"
#include "support/images.h"
#include "ui/console.h"
#include "ui/form_editor.h"

namespace {

using Record = std::array<const char*, 11>;

// Each test starts from the same state: a working image filled with FF, a fresh editor state, the
// supplied choice list and a blank form. A test writes just the bytes or fields it depends on,
// runs a load or store, then compares fields, protection words or the 11 record bytes.
class ChannelRecord : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    // The editor state is global, so a current channel, refusal text or second tone row left by an
    // earlier test would carry over without this reset.
    ChannelEditor = ChannelEditorState{};
    ASSERT_TRUE(LoadChoiceList());
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "FF";
    // Byte 62 holds the channel count in hex; 08 puts eight channels in use until a test sets
    // another count.
    ImageByte(62) = "08";
    Radio(1, 0);
    FieldDefs.assign(22, FieldDef{});
    FormValues.Resize(21);
  }
  // Model, system type and channel-step code as the model table and image would give them.
  void Radio(int systemType, int stepCode, bool fullTypes = false) {
    Program.SystemType = systemType;
    Program.ChannelStepCode = stepCode;
    // Byte 20 at 10 together with system type 2 brings in the vote and dual priority lists and the
    // full list names; with 00 the names are cut short and those two types leave the pick list.
    ImageByte(20) = fullTypes ? "10" : "00";
  }
  // In a frequency record bytes 0-2 are receive, 3-5 transmit, 6-8 the signalling code, 9 the
  // release and channel digit, and 10 the flags. In a list record byte 0 is the marker and the
  // members follow as hex digits.
  void PutRecord(int channel, const Record& bytes) {
    for (int i = 0; i < 11; ++i) ImageByte(ChannelRecordAddress(channel) + i) = bytes[i];
  }
  // Copying into strings makes EXPECT_EQ compare text; comparing the const char* entries
  // themselves would compare addresses.
  static std::vector<std::string> Bytes(const Record& r) { return {r.begin(), r.end()}; }
  std::string Field(int f) { return FormValues.Value[f]; }
  // 0 is an open field, -1 one closed by the channel type, signalling mode or system type, and 1 a
  // field of an empty record.
  int Protection(int f) { return FieldDefs[f].Protected; }
};

struct RoundTripCase {
  const char* Name;
  int SystemType;
  bool FullTypes;
  Record Bytes;
  const char* ChannelType;  // field 2 as loaded
};

// Each record is read into the form and stored again unchanged.
TEST_F(ChannelRecord, EveryChannelTypeStoresBackTheBytesItWasReadFrom) {
  // Byte 0 marks the lists: 81 priority, 82 scan, 83 group, 87 vote, 88 dual priority; FF is an
  // unused channel. Transmit bytes 11 11 11 mean receive only. Talkaround is bit 6 of byte 9 at 0:
  // B3 is 1011 0011, against 1111 0111 for the F7 of the normal channel.
  const RoundTripCase cases[] = {
      {"empty",
       1,
       false,
       {"FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "Not Used"},
      {"normal",
       1,
       false,
       {"15", "16", "12", "15", "60", "00", "12", "FF", "FF", "F7", "5A"},
       "Normal"},
      {"talkaround",
       1,
       false,
       {"45", "01", "25", "45", "60", "00", "02", "3F", "FF", "B3", "FF"},
       "Talkaround"},
      {"receive only",
       1,
       false,
       {"15", "20", "00", "11", "11", "11", "FF", "FF", "FF", "FF", "FF"},
       "Receive Only"},
      {"scan list",
       1,
       false,
       {"82", "01", "2F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "Scan Ch. List "},
      {"priority list",
       1,
       false,
       {"81", "34", "5F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "Prio Ch. List "},
      {"group list",
       1,
       false,
       {"83", "01", "23", "45", "6F", "FF", "FF", "FF", "FF", "FF", "FF"},
       "Group List"},
      {"vote list",
       2,
       true,
       {"87", "12", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "Vote List"},
      {"dual priority list",
       2,
       true,
       {"88", "AB", "CF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "Dual Prio List"},
      {"full scan list text",
       2,
       true,
       {"82", "0E", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "Scan Ch. List w/Talkback"},
      {"paging code",
       2,
       false,
       {"12", "50", "00", "12", "50", "00", "12", "11", "1F", "DA", "FF"},
       "Normal"},
      {"two tones",
       1,
       false,
       {"15", "00", "00", "15", "00", "00", "12", "34", "8F", "E1", "FF"},
       "Normal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The radio is set before the load because the type text depends on it: marker 82 reads as a
    // 14-character cut name without the full types and as the whole name with them.
    Radio(c.SystemType, 1, c.FullTypes);
    PutRecord(2, c.Bytes);
    LoadChannelForm(2);
    EXPECT_EQ(Field(1), "2");
    EXPECT_EQ(Field(2), c.ChannelType);
    // The cases share channel 2 and one form, so the load must replace whatever the previous case
    // left in the fields before the store rebuilds the record from them.
    StoreChannelForm(2);
    EXPECT_EQ(ChannelRecordBytes(2), Bytes(c.Bytes));
  }
}

TEST_F(ChannelRecord, NormalChannelFieldsComeFromTheRecordBytes) {
  // Six packed digits make a frequency: 15 16 12 gives 151 for field 4 and 612 as the start of
  // field 5. Byte 9 is E7 = 1110 0111, and its low digit 7 goes to field 12.
  PutRecord(3, {"15", "16", "12", "15", "60", "00", "12", "FF", "FF", "E7", "3C"});
  Radio(1, 1);
  LoadChannelForm(3);
  EXPECT_EQ(Field(4), "151");
  EXPECT_EQ(Field(5), "6125");  // the 100 Hz digit comes back through the step code
  EXPECT_EQ(Field(6), "156");
  EXPECT_EQ(Field(7), "0000");
  EXPECT_EQ(Field(8), "QC");
  EXPECT_EQ(Field(9).substr(0, 2), "12");
  EXPECT_EQ(Field(12), "7");
  EXPECT_EQ(Field(13), "Squelch Tail");  // bits 5-4 "10"
  // Byte 10 = 3C = 0011 1100; fields 14..21 at bit positions 5 7 3 4 2 6 1 8, 14, 15, 17, 18
  // and 20 inverted.
  const char* flags[] = {"N", "Y", "Y", "N", "Y", "Y", "Y", "N"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Field(14 + i), flags[i]) << "field " << 14 + i;
  for (int f : {4, 5, 6, 7, 8, 9, 12, 13, 14, 21}) EXPECT_EQ(Protection(f), 0) << f;
  // A plain QC code needs field 9 alone, so the second tone and the PQC code are closed.
  EXPECT_EQ(Protection(10), -1);
  EXPECT_EQ(Protection(11), -1);
}

TEST_F(ChannelRecord, SystemTypeZeroFixesTransmitReleaseAndSecondTone) {
  Radio(0, 0);
  // E5 is 1110 0101, whose bits 5-4 mean Squelch Tail, yet the form must show Standard. A store
  // that copied the field back would set those bits to 11 and turn E5 into F5.
  PutRecord(0, {"15", "00", "00", "15", "00", "00", "FF", "FF", "FF", "E5", "FF"});
  LoadChannelForm(0);
  EXPECT_EQ(Field(13), "Standard");
  EXPECT_EQ(Protection(13), -1);
  EXPECT_EQ(Protection(10), -1);
  // The closed field is not the user's change: the stored release stays as it was.
  StoreChannelForm(0);
  EXPECT_EQ(ImageByte(ChannelRecordAddress(0) + 9), "E5");
}

TEST_F(ChannelRecord, EmptyAndListRecordsClearTheOtherFields) {
  PutRecord(1, {"FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"});
  LoadChannelForm(1);
  for (int f = 3; f <= 21; ++f) {
    EXPECT_EQ(Field(f), "") << f;
    EXPECT_EQ(Protection(f), 1) << f;
  }
  // The list record is loaded over the form the empty record closed, so field 3 has to be opened
  // again while the others stay blank. Digits 0 1 2 F read as 012.
  PutRecord(1, {"82", "01", "2F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"});
  LoadChannelForm(1);
  EXPECT_EQ(Field(3), "012");
  EXPECT_EQ(Protection(3), 0);
  for (int f = 4; f <= 21; ++f) EXPECT_EQ(Field(f), "") << f;
}

struct MembersCase {
  const char* Name;
  const char* Field3;
  Record Stored;
  const char* ReadBack;
};

TEST_F(ChannelRecord, ListMembersAreStoredAsHexDigitsUpToTheFirstF) {
  // Digits are packed two to a byte, high digit first, and the rest of the record is filled with
  // F. F therefore cannot be a member, which leaves the fifteen digits 0 to E: in the last case EF
  // holds the fifteenth member and the end.
  const MembersCase cases[] = {
      {"lower-case letter ends the list",
       "0a1",
       {"82", "0F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "0"},
      {"nothing after the end is kept",
       "12 4",
       {"82", "12", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "12"},
      {"an F ends the list",
       "1F4",
       {"82", "1F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "1"},
      {"odd count filled with F",
       "012",
       {"82", "01", "2F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "012"},
      {"blanks are no members",
       "3 4",
       {"82", "3F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "3"},
      {"fifteen members",
       "0123456789ABCDE",
       {"82", "01", "23", "45", "67", "89", "AB", "CD", "EF", "FF", "FF"},
       "0123456789ABCDE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // This is the cut type name with its trailing blank, which the store has to match back to
    // marker 82.
    FormValues.Value[2] = "Scan Ch. List ";
    FormValues.Value[3] = c.Field3;
    StoreChannelForm(4);
    EXPECT_EQ(ChannelRecordBytes(4), Bytes(c.Stored));
    LoadChannelForm(4);
    EXPECT_EQ(Field(3), c.ReadBack);
  }
}

// A list record as the radio may hold it, F digits and all, names the same members in the
// channel editor, the channel report and the CSV export.
TEST_F(ChannelRecord, AListRecordNamesTheSameMembersEverywhere) {
  // These bytes go straight into the image because the store fills everything after the end with F
  // and could not produce them. In 12 F4 the digits are 1, 2, F, 4, and the 4 must not appear.
  const struct {
    const char* Name;
    Record Bytes;
    const char* Members;
  } cases[] = {
      {"a member after an F",
       {"82", "12", "F4", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "12"},
      {"an F as a low digit",
       {"82", "1F", "2F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "1"},
      {"no F at all",
       {"82", "01", "23", "45", "67", "89", "AB", "CD", "E0", "12", "34"},
       "0123456789ABCDE"},
      {"digits after an FF byte",
       {"82", "34", "FF", "56", "FF", "FF", "FF", "FF", "FF", "FF", "FF"},
       "34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PutRecord(1, c.Bytes);
    LoadChannelForm(1);
    EXPECT_EQ(Field(3), c.Members);

    OpenReportChannel("lines.txt");
    WriteChannelReport(true, "", "");
    const std::string report = ReportChannel.Text;
    // Resetting the channel, after its text has been copied, keeps this case's lines out of the
    // next case's search.
    ReportChannel = ReportChannelState{};
    // The line break ties the match to a line start, and the blank after the 1 rules out channels
    // 10 to 15.
    const size_t line = report.find("\r\n1 ");
    ASSERT_NE(line, std::string::npos) << report;
    // The channel number and its padding take four characters from line + 2, so the members begin
    // at line + 6. For members 12 the next blank is at line + 8, which makes the length 6.
    EXPECT_EQ(report.substr(line + 2, report.find(' ', line + 6) - line - 2),
              std::string("1   ") + c.Members);

    const std::string csv = ExportChannelsCsv();
    // If "list 82" is absent, the inner find returns npos and the search from there fails too, so
    // one assertion covers both misses.
    const size_t note = csv.find(':', csv.find("list 82"));
    ASSERT_NE(note, std::string::npos) << csv;
    std::string exported;
    for (size_t i = note + 1;
         i < csv.size() && csv[i] != ';' && csv[i] != ',' && csv[i] != '"' && csv[i] != '\n'; ++i)
      if (csv[i] != ' ') exported += csv[i];
    EXPECT_EQ(exported, c.Members);
  }
}

TEST_F(ChannelRecord, ListRecordWithoutAnyFEndsAtTheRecordEnd) {
  // All twenty digits are used and none is F. The field shows the first fifteen, so the 0 1 2 3 4
  // after the E are not taken as members.
  PutRecord(5, {"83", "01", "23", "45", "67", "89", "AB", "CD", "E0", "12", "34"});
  LoadChannelForm(5);
  EXPECT_EQ(Field(3), "0123456789ABCDE");
  EXPECT_EQ(Field(2), "Group List");
}

// Markers 82 and 86 read as the same text, so the text cannot tell which was stored. With the type
// unchanged the store must keep 86; deriving the marker from the text would give 82.
TEST_F(ChannelRecord, StoredMarker86ReadsAsScanListAndKeepsItsMarkerWhenItsMembersChange) {
  PutRecord(6, {"86", "01", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"});
  LoadChannelForm(6);
  EXPECT_EQ(Field(2), "Scan Ch. List ");
  FormValues.Value[3] = "012";
  StoreChannelForm(6);
  EXPECT_EQ(ChannelRecordBytes(6),
            Bytes({"86", "01", "2F", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF"}));
  // Choosing the type again writes its own marker.
  FormValues.Value[2] = "Group List";
  StoreChannelForm(6);
  EXPECT_EQ(ImageByte(ChannelRecordAddress(6)), "83");
}

// Rx and Tx hold the parts before and after the decimal point. DigitBack is separate because " 7"
// comes back as "7".
struct NormalStoreCase {
  const char* Name;
  const char* Type;
  const char* Rx[2];
  const char* Tx[2];
  const char* Digit;
  const char* Release;
  Record Stored;
  const char* DigitBack;
};

TEST_F(ChannelRecord, NormalChannelsAreWrittenFromTheFields) {
  // A record has room for three fraction digits, so 6250 is stored as 625. In byte 9, A1 = 1010
  // 0001 is talkaround, Squelch Tail (bits 5-4 at 10) and digit 1, while D1 = 1101 0001 has
  // Reverse Burst (01). Digit 12 becomes hex C.
  const NormalStoreCase cases[] = {
      {"digit 0 stored as F",
       "Normal",
       {"151", "6250"},
       {"151", "6250"},
       "0",
       "Standard",
       {"15", "16", "25", "15", "16", "25", "FF", "FF", "FF", "FF", "FF"},
       "0"},
      {"digit 7",
       "Normal",
       {"151", "6250"},
       {"151", "6250"},
       " 7",
       "Standard",
       {"15", "16", "25", "15", "16", "25", "FF", "FF", "FF", "F7", "FF"},
       "7"},
      {"digit 12 stays 12",
       "Normal",
       {"151", "6250"},
       {"151", "6250"},
       "12",
       "Standard",
       {"15", "16", "25", "15", "16", "25", "FF", "FF", "FF", "FC", "FF"},
       "12"},
      {"receive only ignores the transmit fields",
       "Receive Only",
       {"150", "1000"},
       {"160", "0000"},
       "1",
       "Reverse Burst",
       {"15", "01", "00", "11", "11", "11", "FF", "FF", "FF", "D1", "FF"},
       "1"},
      {"talkaround",
       "Talkaround",
       {"151", "0000"},
       {"151", "0000"},
       "1",
       "Squelch Tail",
       {"15", "10", "00", "15", "10", "00", "FF", "FF", "FF", "A1", "FF"},
       "1"},
      {"a short fraction is filled up with 0",
       "Normal",
       {"151", "6"},
       {"152", ""},
       "1",
       "Standard",
       {"15", "16", "00", "15", "20", "00", "FF", "FF", "FF", "F1", "FF"},
       "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Radio(1, 0);
    FormValues.Value[2] = c.Type;
    FormValues.Value[4] = c.Rx[0];
    FormValues.Value[5] = c.Rx[1];
    FormValues.Value[6] = c.Tx[0];
    FormValues.Value[7] = c.Tx[1];
    FormValues.Value[8] = "None";
    FormValues.Value[12] = c.Digit;
    FormValues.Value[13] = c.Release;
    // "N" on the inverted flags and "Y" on the others leave every bit of byte 10 at 1.
    for (int f = 14; f <= 21; ++f)
      FormValues.Value[f] = (f == 16 || f == 19 || f == 21) ? "Y" : "N";
    StoreChannelForm(7);
    EXPECT_EQ(ChannelRecordBytes(7), Bytes(c.Stored)) << ChannelEditor.Refusal;
    // Loading again checks the reverse mapping, such as F back to digit 0, and that a receive-only
    // channel clears the 160 still in field 6.
    LoadChannelForm(7);
    EXPECT_EQ(Field(12), c.DigitBack);
    EXPECT_EQ(Field(2), std::string(c.Type));
    if (std::string(c.Type) == "Receive Only") {
      EXPECT_EQ(Field(6), "");
      EXPECT_EQ(Protection(6), -1);
      EXPECT_EQ(Protection(7), -1);
    }
  }
}

TEST_F(ChannelRecord, FlagsAreWrittenIntoByte10) {
  FormValues.Value[2] = "Normal";
  FormValues.Value[4] = "151";
  FormValues.Value[5] = "0000";
  FormValues.Value[6] = "151";
  FormValues.Value[7] = "0000";
  FormValues.Value[8] = "None";
  FormValues.Value[12] = "1";
  FormValues.Value[13] = "Standard";
  // Byte 10 starts as FF, so the zeros expected at bits 5, 3, 2 and 0 can come from the store
  // alone.
  const char* flags[] = {"Y", "N", "N", "N", "N", "N", "N", "N"};
  for (int i = 0; i < 8; ++i) FormValues.Value[14 + i] = flags[i];
  StoreChannelForm(0);
  // Bits 7..0: pos1 f20 N inv ->1, pos2 f18 N inv ->1, pos3 f16 N ->0, pos4 f17 N inv ->1,
  // pos5 f14 Y inv ->0, pos6 f19 N ->0, pos7 f15 N inv ->1, pos8 f21 N ->0  = 1101 0010.
  EXPECT_EQ(ImageByte(ChannelRecordAddress(0) + 10), "D2");
}

TEST_F(ChannelRecord, ChannelSixteenHasNoRecordToWrite) {
  // Records are 11 bytes long from address 63, so channel 16 would start at 63 + 16 * 11 = 239. A
  // Not Used store writes FF, which the fixture's FF fill would hide; 5A makes a stray write
  // visible.
  for (int a = 239; a <= 249; ++a) ImageByte(a) = "5A";
  FormValues.Value[2] = "Not Used";
  StoreChannelForm(16);
  for (int a = 239; a <= 249; ++a) EXPECT_EQ(ImageByte(a), "5A") << a;
}

TEST_F(ChannelRecord, PickListsFollowTheRadio) {
  // Each tone in the 443 label is 500000 divided by a two-byte hex value: 01F4 is 500 and gives
  // 1000.0, 03E8 is 1000 and gives 500.0.
  ImageByte(52) = "01";
  ImageByte(53) = "F4";
  ImageByte(54) = "03";
  ImageByte(55) = "E8";
  Radio(1, 0);
  SetUpChannelLists();
  const int qc2 = ChannelEditor.SecondQcRow;
  ASSERT_GT(qc2, 5);
  EXPECT_EQ(ScreenTable.At(qc2, 0), "10");
  EXPECT_EQ(ScreenTable.At(qc2, 1), ScreenTable.At(2, 1));
  EXPECT_EQ(ScreenTable.At(qc2, 38).substr(0, 2), "38");
  // An empty cell ends a pick list, so blanking cell 39 in both tone rows limits system type 1 to
  // codes 1 to 38.
  EXPECT_EQ(ScreenTable.At(qc2, 39), "");
  EXPECT_EQ(ScreenTable.At(2, 39), "");
  EXPECT_EQ(ScreenTable.At(0, 3), "Scan Ch. List");
  EXPECT_EQ(ScreenTable.At(0, 8), "");
  EXPECT_EQ(ScreenTable.At(0, 9), "");
  EXPECT_EQ(ScreenTable.At(3, 63), "443 --- 1000.0  500.0");

  Radio(2, 0, true);
  // Setting up again must bring back the entries that were cut for the previous radio.
  SetUpChannelLists();
  EXPECT_EQ(ScreenTable.At(2, 39).substr(0, 2), "39");
  EXPECT_EQ(ScreenTable.At(ChannelEditor.SecondQcRow, 53).substr(0, 2), "53");
  EXPECT_EQ(ScreenTable.At(0, 3), "Scan Ch. List w/Talkback");
  EXPECT_EQ(ScreenTable.At(0, 9), "Dual Prio List");

  Radio(2, 0, false);
  // With FF in byte 52 no tones are worked out, and code 443 keeps its text from the choice list.
  ImageByte(52) = "FF";
  SetUpChannelLists();
  EXPECT_EQ(ScreenTable.At(0, 8), "");
  EXPECT_EQ(ScreenTable.At(3, 63), SectionItem("PQCS", 63));  // the list's own item
}

struct StepCase {
  const char* Name;
  bool Portable;
  const char* Count;
  int From;
  int Next;
  int Previous;
};

TEST_F(ChannelRecord, SteppingStaysOnTheChannelsInUse) {
  // Mobiles use channels 0 to count - 1, so 08 means 0 to 7; a portable with 08 uses 1 to 8. From
  // 0F on the portable has channel 0 as well, and at 10 it wraps between 15 and 0, passing over
  // 16.
  const StepCase cases[] = {
      {"mobile, 8: last to first", false, "08", 7, 0, 6},
      {"mobile, 8: first to last", false, "08", 0, 1, 7},
      {"portable, 8: last to first", true, "08", 8, 1, 7},
      {"portable, 8: first to last", true, "08", 1, 2, 8},
      {"portable, 15: channel 0 in use", true, "0F", 15, 0, 14},
      {"portable, 16: channel 16 is skipped forward", true, "10", 15, 0, 14},
      {"portable, 16: channel 16 is skipped back", true, "10", 0, 1, 15},
      {"mobile, 16", false, "10", 15, 0, 14},
      {"mobile, count 0 counts as 1", false, "00", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Program.PortableAdaptor = c.Portable;
    ImageByte(62) = c.Count;
    ChannelEditor.CurrentChannel = c.From;
    NextChannel();
    EXPECT_EQ(ChannelEditor.CurrentChannel, c.Next);
    ChannelEditor.CurrentChannel = c.From;
    PreviousChannel();
    EXPECT_EQ(ChannelEditor.CurrentChannel, c.Previous);
    // Besides the edges in the table, a forward step from each channel in the range must not land
    // on one without a record.
    for (int start = FirstChannelInUse(); start <= LastChannelInUse(); ++start) {
      ChannelEditor.CurrentChannel = start;
      NextChannel();
      EXPECT_LE(ChannelEditor.CurrentChannel, LastRecordChannel);
    }
  }
}

}  // namespace
