// The signalling fields of the channel form over the supplied choice list: which field gets
// which list item and protected word for every mode, the DPLS pick list, the PQC 443 label, and
// the bytes written back, with the refusals and the stop on an unknown mode.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editors/channel_signalling.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/program_end.h"
#include "support/headless.h"
#include "ui/console.h"
#include "ui/form_editor.h"

namespace {

// Channel 3's record starts at 63 + 33 = 96, which puts its code bytes 6 to 8 at 102 to 104.
constexpr int Record = 63 + 11 * 3;
// A field that still holds this text after a read was not written, which an empty string could not
// show.
constexpr const char* Untouched = "untouched";

// Runs the signalling read and write directly on one record, without loading a whole channel.
// Tests set either the three code bytes or fields 9 to 11, pass the record address, and check the
// other side.
class ChannelSignalling : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "FF";
    Program.SystemType = 1;
    FreshForm();
  }
  // The form as the channel editor leaves it before the signalling fields are read.
  void FreshForm() {
    FieldDefs.assign(22, FieldDef{});
    FormValues.Resize(21);
    // The three code fields start closed and marked, so a protection word of 0 or a new text
    // afterwards is the reader's doing.
    for (int f = 9; f <= 11; ++f) {
      FormValues.Value[f] = Untouched;
      FieldDefs[f].Protected = -1;
    }
    int row = 0, column = 0, item = 0;
    std::string section = "ChanScr";
    // Reloading restores the QC list in row 2, which a DPLS read replaces; otherwise the next case
    // would start with the DPLS codes there.
    LoadScreenTable(1, row, column, item, section);
  }
  void Code(const char* b6, const char* b7, const char* b8) {
    ImageByte(Record + 6) = b6;
    ImageByte(Record + 7) = b7;
    ImageByte(Record + 8) = b8;
  }
  std::array<std::string, 3> CodeBytes() {
    return {ImageByte(Record + 6), ImageByte(Record + 7), ImageByte(Record + 8)};
  }
};

struct ReadCase {
  const char* Name;
  int SystemType;
  const char* Bytes[3];
  int Mode;
  std::string Field9, Field10, Field11;  // Untouched: left as the caller set it
  int Protected9, Protected10, Protected11;
};

TEST_F(ChannelSignalling, ReadFillsTheFieldsOfEachMode) {
  const std::string qc1 = QcCodeText(1), qc12 = QcCodeText(12), qc34 = QcCodeText(34);
  // The digits after the first code tell the modes apart. 12 FF is QC 12 alone and 12 9F its
  // encode-only form. 02 3F is DPLS 023, where a last digit of 3 means invert and 9 encode. 11 1F
  // after a QC code is PQC 111, and 34 8F is a second QC code. 44 in byte 6 marks PQC only, so
  // field 9 shows QC 1 but stays closed.
  const ReadCase cases[] = {
      {"no code", 1, {"FF", "FF", "FF"}, 1, Untouched, Untouched, Untouched, -1, -1, -1},
      {"QC", 1, {"12", "FF", "FF"}, 2, qc12, Untouched, Untouched, 0, -1, -1},
      {"QC above 38 on system 1: the digits held",
       1,
       {"45", "FF", "FF"},
       2,
       "45",
       Untouched,
       Untouched,
       0,
       -1,
       -1},
      {"QC 57 on system 2: the digits held",
       2,
       {"57", "FF", "FF"},
       2,
       "57",
       Untouched,
       Untouched,
       0,
       -1,
       -1},
      {"QC 45 on system 2",
       2,
       {"45", "FF", "FF"},
       2,
       QcCodeText(45),
       Untouched,
       Untouched,
       0,
       -1,
       -1},
      {"QC encode only", 1, {"12", "9F", "FF"}, 3, qc12, Untouched, Untouched, 0, -1, -1},
      {"DPLS", 1, {"02", "3F", "FF"}, 4, DplsCodeText("023"), Untouched, Untouched, 0, -1, -1},
      {"DPLS invert",
       1,
       {"02", "33", "FF"},
       5,
       DplsCodeText("023"),
       Untouched,
       Untouched,
       0,
       -1,
       -1},
      {"DPLS encode",
       1,
       {"75", "49", "FF"},
       8,
       DplsCodeText("754"),
       Untouched,
       Untouched,
       0,
       -1,
       -1},
      {"QC and PQC", 1, {"12", "11", "1F"}, 9, qc12, Untouched, PqcCodeText("111"), 0, -1, 0},
      {"QC and PQC encode",
       1,
       {"12", "34", "49"},
       10,
       qc12,
       Untouched,
       PqcCodeText("344"),
       0,
       -1,
       0},
      {"PQC only", 1, {"44", "11", "1F"}, 11, qc1, Untouched, PqcCodeText("111"), -1, -1, 0},
      {"two QC codes", 1, {"12", "34", "8F"}, 12, qc12, qc34, Untouched, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FreshForm();
    Program.SystemType = c.SystemType;
    Code(c.Bytes[0], c.Bytes[1], c.Bytes[2]);
    // The returned mode is also the item's position in SigMode, which supplies the text of field
    // 8.
    EXPECT_EQ(ReadSignalling(Record), c.Mode);
    EXPECT_EQ(FormValues.Value[8], SectionItem("SigMode", c.Mode));
    EXPECT_EQ(FormValues.Value[9], c.Field9);
    EXPECT_EQ(FormValues.Value[10], c.Field10);
    EXPECT_EQ(FormValues.Value[11], c.Field11);
    EXPECT_EQ(FieldDefs[9].Protected, c.Protected9);
    EXPECT_EQ(FieldDefs[10].Protected, c.Protected10);
    EXPECT_EQ(FieldDefs[11].Protected, c.Protected11);
  }
}

TEST_F(ChannelSignalling, DplsCodesReplaceTheQcListOfField9) {
  EXPECT_EQ(ScreenTable.At(2, 1), QcCodeText(1));
  Code("02", "3F", "FF");
  ReadSignalling(Record);
  // Cell 0 names the field the row serves, so it must stay 9 while cells 1 to 104 take the codes;
  // the empty cell 105 ends the pick list.
  EXPECT_EQ(ScreenTable.At(2, 0), "9");
  EXPECT_EQ(ScreenTable.At(2, 1), SectionItem("DPLS", 1));
  EXPECT_EQ(ScreenTable.At(2, 104), SectionItem("DPLS", 104));
  EXPECT_EQ(ScreenTable.At(2, 105), "");
  EXPECT_EQ(ScreenTable.At(3, 0), "11");  // the PQC row stays
  EXPECT_EQ(ScreenTable.At(3, 1), SectionItem("PQCS", 1));
}

TEST_F(ChannelSignalling, PqcCode443ShowsTheAlertTones) {
  // 01F4 is 500 and 0444 is 1092; 500000 divided by each gives the 1000.0 and 457.9 of the label.
  ImageByte(52) = "01";
  ImageByte(53) = "F4";
  ImageByte(54) = "04";
  ImageByte(55) = "44";
  Code("12", "44", "3F");
  EXPECT_EQ(ReadSignalling(Record), 9);
  EXPECT_EQ(FormValues.Value[11], "443 --- 1000.0  457.9");
  // Clearing the code first means the bytes compared below come from the write, which has to
  // recognise 443 in the computed label.
  Code("FF", "FF", "FF");
  EXPECT_TRUE(WriteSignalling(Record, 9));
  EXPECT_EQ(CodeBytes(), (std::array<std::string, 3>{"12", "44", "3F"}));
}

// Field9After is separate because a write can correct the field: "zz" is replaced by the text of
// QC 1.
struct WriteCase {
  const char* Name;
  int SystemType;
  int Mode;
  std::string Field9, Field10, Field11;
  std::array<std::string, 3> Bytes;
  std::string Field9After;
};

TEST_F(ChannelSignalling, WriteBuildsTheCodeOfEachMode) {
  const std::string qc1 = QcCodeText(1), qc12 = QcCodeText(12), qc44 = QcCodeText(44);
  // PQC text that matches nothing falls back to 111. QC 44 beside a PQC code is stored as 01,
  // although the field keeps its text. DPLS 754 packs as 75 4x, with x = 1 for inverted receive
  // and 2 for inverted transmit. The blanks in "  213" are passed over, giving 21 39.
  const WriteCase cases[] = {
      {"mode 0 counts as none", 1, 0, qc12, "", "", {"FF", "FF", "FF"}, qc12},
      {"none", 1, 1, qc12, "", "", {"FF", "FF", "FF"}, qc12},
      {"QC", 1, 2, qc12, "", "", {"12", "FF", "FF"}, qc12},
      {"QC field matching no item becomes item 1", 1, 2, "zz", "", "", {"01", "FF", "FF"}, qc1},
      {"QC encode only", 1, 3, qc12, "", "", {"12", "9F", "FF"}, qc12},
      {"DPLS", 1, 4, DplsCodeText("023"), "", "", {"02", "3F", "FF"}, DplsCodeText("023")},
      {"DPLS inverted receive",
       1,
       6,
       DplsCodeText("754"),
       "",
       "",
       {"75", "41", "FF"},
       DplsCodeText("754")},
      {"DPLS inverted transmit",
       1,
       7,
       DplsCodeText("754"),
       "",
       "",
       {"75", "42", "FF"},
       DplsCodeText("754")},
      {"QC 44 is no paging tone", 1, 9, qc44, "", PqcCodeText("111"), {"01", "11", "1F"}, qc44},
      {"QC and PQC encode", 1, 10, qc12, "", "  213", {"12", "21", "39"}, qc12},
      {"PQC only, unknown code", 1, 11, qc12, "", "999", {"44", "11", "1F"}, qc12},
      {"two QC codes", 2, 12, qc12, QcCodeText(34), "", {"12", "34", "8F"}, qc12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Program.SystemType = c.SystemType;
    // The cases share one record, so without this a byte the write failed to set could pass on the
    // previous case's value.
    Code("FF", "FF", "FF");
    FormValues.Value[9] = c.Field9;
    FormValues.Value[10] = c.Field10;
    FormValues.Value[11] = c.Field11;
    EXPECT_TRUE(WriteSignalling(Record, c.Mode));
    EXPECT_EQ(CodeBytes(), c.Bytes);
    EXPECT_EQ(FormValues.Value[9], c.Field9After);
  }
}

TEST_F(ChannelSignalling, EveryModeReadsBackWhatWasWritten) {
  for (int systemType : {1, 2}) {
    for (int mode = 1; mode <= 12; ++mode) {
      SCOPED_TRACE("system " + std::to_string(systemType) + ", mode " + std::to_string(mode));
      Program.SystemType = systemType;
      const bool dpls = mode >= 4 && mode <= 8;
      // QC 17 here and QC 23 below lie under system type 1's limit of 38, so the same codes serve
      // both system types.
      FormValues.Value[9] = dpls ? DplsCodeText("162") : QcCodeText(17);
      FormValues.Value[10] = QcCodeText(23);
      FormValues.Value[11] = PqcCodeText("324");
      const std::string f9 = FormValues.Value[9], f10 = FormValues.Value[10];
      const std::string f11 = FormValues.Value[11];
      Code("FF", "FF", "FF");
      ASSERT_TRUE(WriteSignalling(Record, mode));
      // Overwriting the fields forces the texts compared below to come from the stored bytes.
      for (int f = 9; f <= 11; ++f) FormValues.Value[f] = Untouched;
      EXPECT_EQ(ReadSignalling(Record), mode);
      // Mode 1 leaves field 9 alone and mode 11 shows QC 1 there, so neither can return the QC 17
      // text.
      if (mode >= 2 && mode != 11) {
        EXPECT_EQ(FormValues.Value[9], f9);
      }
      if (mode == 12) {
        EXPECT_EQ(FormValues.Value[10], f10);
      }
      if (mode >= 9 && mode <= 11) {
        EXPECT_EQ(FormValues.Value[11], f11);
      }
    }
  }
}

TEST_F(ChannelSignalling, TwoQcCodesAreRefusedOnSystemTypeZero) {
  Program.SystemType = 0;
  Code("FF", "FF", "FF");
  FormValues.Value[9] = QcCodeText(12);
  FormValues.Value[10] = QcCodeText(34);
  // The refusal has to come before any byte is written: the code stays FF FF FF, and the user is
  // told by a tone as well as the false result.
  EXPECT_FALSE(WriteSignalling(Record, 12));
  EXPECT_EQ(CodeBytes(), (std::array<std::string, 3>{"FF", "FF", "FF"}));
  EXPECT_FALSE(Tones().empty());
}

TEST_F(ChannelSignalling, AnUnknownModeEndsTheProgram) {
  Code("FF", "FF", "FF");
  // Valid modes end at 12, so 13 is the first unknown one. The message must be on the screen
  // before ProgramEnd is thrown, since row 10 is read once the exception has been caught.
  EXPECT_THROW(WriteSignalling(Record, 13), ProgramEnd);
  EXPECT_NE(RowText(10).find("Unknown signalling mode in the channel form.  Program stopped."),
            std::string::npos);
  EXPECT_FALSE(Tones().empty());
}

}  // namespace
