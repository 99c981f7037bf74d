// Reading and programming a radio from start to end against the in-process simulated radio on
// a virtual clock, with the supplied choice list: the messages the user sees, the bytes that end
// up in the working image and in the radio, and every fault ending in a reported failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sim_radio.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "support/outcomes.h"
#include "ui/ui_state.h"

namespace {

class RadioSession : public HeadlessSession {
 protected:
  SimSerialDevice* Port = nullptr;

  void SetUp() override {
    HeadlessSession::SetUp();
    Program.VersionNumber = 29;
    ASSERT_TRUE(LoadChoiceList());
  }

  // The program set to `model`, as the opening form leaves it.
  void CurrentModel(int model) { UseModel(model); }
  // A radio of `model`, asleep, holding a recognisable image of its model.
  SimRadio& Radio(int model) {
    Port = &InstallTestRadio(model);
    HoldSuppliedDefault(Port->Radio, model);
    std::string error;
    Port->Open("/dev/sim", error);
    return Port->Radio;
  }
  SimRadio& Sim() { return Port->Radio; }
  // The default file of the radio's model in the working directory, as the radio holds it, for
  // the reload after a model change.
  void DefaultFileFromRadio() {
    char name[16];
    std::snprintf(name, sizeof name, "DEFLT%02d.EEP", Sim().Model);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(name, SimRadioImageText(Sim()), error)) << error;
  }
  // Keys for the questions after a dump, which drops every key typed before its end.
  void KeysAfterDump(const std::string& text) {
    for (char c : text) KeyAt(Clock.Now + 100000000, static_cast<unsigned char>(c));
  }
  std::string Row(int row) { return ScreenRowText(row); }
  int Image(int address, int buffer) { return HexValue(ImageStore[address][buffer]); }
  // The working image's bytes from..to were written into the radio unchanged.
  void ExpectRadioHolds(int from, int to) {
    for (int a = from; a <= to; ++a) {
      EXPECT_EQ(Sim().Memory[a], Image(a, WorkingImage)) << "address " << a;
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Reading.

TEST_F(RadioSession, ReadOfASleepingRadioFillsTheWorkingImage) {
  CurrentModel(3);
  Radio(3);
  KeysAfterDump("   ");
  ReadRadio();
  EXPECT_TRUE(ScreenHas(ReadOkText));
  EXPECT_EQ(Program.ImageOrigin, 1);
  EXPECT_FALSE(Program.ImageModified);
  EXPECT_TRUE(Sim().ProgrammingMode);
  for (int a = 1; a < 256; ++a) EXPECT_EQ(Image(a, WorkingImage), Sim().Memory[a]) << a;
  EXPECT_EQ(ImageStore[0][WorkingImage], "00");
  EXPECT_EQ(Program.ModelNumber, 3);
}

// A radio whose image holds the marks of a write that did not finish is read, and the user is
// told so, for the models whose radios leave those marks; the sub-type D radios do not.
TEST_F(RadioSession, ReadTellsOfAWriteThatDidNotFinish) {
  const struct {
    int Model;
    bool Marked;
    bool Told;
  } cases[] = {
      {3, true, true},
      {16, true, true},
      {23, true, false},
      {3, false, false},
  };
  const std::string notice = Choice(39);
  ASSERT_FALSE(notice.empty());
  for (const auto& c : cases) {
    ClearScreen();
    CurrentModel(c.Model);
    Radio(c.Model);
    if (c.Marked) {
      Sim().Memory[0x22] = 0x81;
      Sim().Memory[0x25] = 0x81;
      Sim().Memory[0xFE] = 0xCB;
    }
    KeysAfterDump("   ");
    EXPECT_TRUE(ReadRadio().Ok()) << c.Model;
    EXPECT_EQ(ScreenHas(notice), c.Told) << "model " << c.Model << (c.Marked ? " marked" : "");
  }
}

TEST_F(RadioSession, ReadOfAShortImageRadio) {
  CurrentModel(22);
  Radio(22);
  KeysAfterDump("NNN");  // keep the model whatever the image looks like
  ReadRadio();
  EXPECT_TRUE(ScreenHas(ReadOkText));
  for (int a = 0; a < 128; ++a) EXPECT_EQ(Image(a, WorkingImage), Sim().Memory[a]) << a;
  EXPECT_EQ(Program.RadioSubCode, Sim().SubCode);
}

TEST_F(RadioSession, ReadOfAnotherModelOffersTheChange) {
  struct Case {
    const char* Name;
    const char* Answer;
    int ModelAfter;
  };
  for (const Case& c : {Case{"Declined", "N", 1}, Case{"Accepted", "Y", 3}}) {
    SCOPED_TRACE(c.Name);
    CurrentModel(1);
    Radio(3);
    DefaultFileFromRadio();
    KeysAfterDump(std::string(c.Answer) + "    ");
    ReadRadio();
    EXPECT_EQ(WorkingImageHex(), RadioMemoryHex(Sim())) << "the image read is kept";
    EXPECT_EQ(Program.ModelNumber, c.ModelAfter);
    Terminal.Script.clear();
  }
}

TEST_F(RadioSession, ReadOfADeadRadioFails) {
  CurrentModel(3);
  Radio(3).Faults = {{SimFault::DropEcho, 1, -1}};
  FillWorkingImage(7);
  const std::string before = ImageStore[100][WorkingImage];
  Keys(" ");
  ReadRadio();
  EXPECT_FALSE(ScreenHas(ReadOkText));
  EXPECT_TRUE(ScreenHas("FAILED. Check model selection"));
  EXPECT_EQ(ImageStore[100][WorkingImage], before);
}

TEST_F(RadioSession, ReadStopsOnEscape) {
  CurrentModel(3);
  Radio(3);
  FillWorkingImage(9);
  const std::string before = ImageStore[100][WorkingImage];
  Key(Key::Escape);
  Keys(" ");
  ReadRadio();
  EXPECT_FALSE(ScreenHas(ReadOkText));
  EXPECT_TRUE(ScreenHas("stopped by Escape"));
  EXPECT_EQ(ImageStore[100][WorkingImage], before);
}

struct ReadFaultCase {
  const char* Name;
  SimFault Fault;
};

class ReadFault : public RadioSession, public ::testing::WithParamInterface<ReadFaultCase> {};

TEST_P(ReadFault, EndsInAReportedFailure) {
  CurrentModel(3);
  Radio(3).Faults = {GetParam().Fault};
  KeysAfterDump("    ");
  ReadRadio();
  EXPECT_FALSE(ScreenHas(ReadOkText));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFault,
    ::testing::Values(ReadFaultCase{"UnpluggedDuringDump", {SimFault::Hangup, 120, 1}},
                      ReadFaultCase{"CorruptedEchoes", {SimFault::CorruptEcho, 1, -1}}),
    [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// Programming.

struct LettersCase {
  const char* Name;
  int Model;
  int UserLevel;
  const char* Letters;
};

class Letters : public RadioSession, public ::testing::WithParamInterface<LettersCase> {};

TEST_P(Letters, OnlyTheLevelsLettersAreAccepted) {
  const LettersCase& c = GetParam();
  CurrentModel(c.Model);
  Program.UserLevel = c.UserLevel;
  Radio(c.Model);
  EXPECT_EQ(ProgramRadioLetters(), c.Letters);
  // Letters outside the set ask again; "Q" then leaves without a word to the radio. Had any of
  // them been taken, the radio would have been spoken to.
  std::string refused;
  for (char l : std::string("CPBQTAX")) {
    if (std::string(c.Letters).find(l) == std::string::npos) refused += l;
  }
  Keys(refused + "Q");
  ProgramRadio();
  EXPECT_EQ(Sim().ReceivedCount, 0);
  EXPECT_TRUE(Terminal.Script.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Letters,
                         ::testing::Values(LettersCase{"FamilyOneLevel0", 3, 0, "CPBQ"},
                                           LettersCase{"FamilyOneLevel1", 3, 1, "CPBQTA"},
                                           LettersCase{"FamilyTwoLevel1", 17, 1, "CQ"},
                                           LettersCase{"FamilyTwoLevel2", 17, 2, "CAQ"},
                                           LettersCase{"FamilyThreeLevel3", 22, 3, "CAQ"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(RadioSession, BothWritesChannelsParametersAndStamp) {
  CurrentModel(11);
  Radio(11).ProgrammingMode = true;  // answers "V": read at once, without the wake-up
  FillWorkingImage(0);
  Program.ProgrammerId = "1A";
  Keys("B");
  KeysAfterDump(" ");
  ProgramRadio();
  EXPECT_TRUE(ScreenHas(ProgrammedOkText));
  EXPECT_TRUE(ScreenHas("Radio programmed OK."));
  EXPECT_FALSE(ScreenHas("not read back"));
  ExpectRadioHolds(2, 33);
  ExpectRadioHolds(37, 39);
  ExpectRadioHolds(51, 238);
  ExpectRadioHolds(245, 253);
  ExpectRadioHolds(255, 255);
  EXPECT_EQ(ImageStore[245][WorkingImage], "00");
  EXPECT_EQ(ImageStore[246][WorkingImage], "1A");
  EXPECT_FALSE(Program.ImageModified);
}

TEST_F(RadioSession, CheckReadRefusesARadioOfAnotherModel) {
  CurrentModel(3);
  Radio(1);  // asleep: the program reads it first
  FillWorkingImage(1);
  Keys("C");
  KeysAfterDump("  ");
  ProgramRadio();
  EXPECT_FALSE(ScreenHas(ProgrammedOkText));
  EXPECT_TRUE(Sim().StoreLog.empty());
  EXPECT_FALSE(ScreenHas("Radio programmed OK."));
}

// The identification cannot tell the bands apart: an awake radio of another band that answers
// as the current model does is read all the same, refused, and gets nothing; it was not woken
// (an awake radio is dumped at once).
TEST_F(RadioSession, AnAwakeRadioOfAnotherBandIsRefused) {
  CurrentModel(3);
  Radio(4).ProgrammingMode = true;
  FillWorkingImage(2);
  Keys("C");
  KeysAfterDump("  ");
  ProgramRadio();
  EXPECT_FALSE(ScreenHas(ProgrammedOkText));
  EXPECT_TRUE(Sim().StoreLog.empty());
  EXPECT_TRUE(ScreenHas("The radio is an M20 450 MOB, not the current model!"));
  EXPECT_FALSE(ScreenHas("Radio programmed OK."));
}

// A read image is the read radio's model: its channels go back into that radio, and into no
// radio once the model change it offered was declined (the radio is then not touched at all).
TEST_F(RadioSession, AReadImageIsWrittenOnlyWhileItIsOfTheCurrentModel) {
  struct Case {
    const char* Name;
    int Current;
    bool Written;
  };
  for (const Case& c : {Case{"SameModel", 3, true}, Case{"ChangeDeclined", 1, false}}) {
    SCOPED_TRACE(c.Name);
    CurrentModel(c.Current);
    Radio(3);
    KeysAfterDump(c.Current == 3 ? "   " : "N    ");
    ReadRadio();
    ASSERT_EQ(WorkingImageHex(), RadioMemoryHex(Sim())) << "the image read is kept";
    ASSERT_EQ(Program.ModelNumber, c.Current);
    Terminal.Script.clear();
    const long exchangedBefore = static_cast<long>(Sim().StoreLog.size());
    Keys("C");
    KeysAfterDump("   ");
    ProgramRadio();
    EXPECT_EQ(ScreenHas(ProgrammedOkText), c.Written) << Row(23);
    EXPECT_EQ(static_cast<long>(Sim().StoreLog.size()) > exchangedBefore, c.Written);
    EXPECT_EQ(ScreenHas("Radio programmed OK."), c.Written);
    EXPECT_EQ(ScreenHas("The radio data in the PC is for the M20 150 MOB"), !c.Written);
    Terminal.Script.clear();
  }
}

TEST_F(RadioSession, WriteAllWithTheMobileAdaptor) {
  CurrentModel(11);
  Radio(11).ProgrammingMode = true;
  FillWorkingImage(3);
  for (int a = 40; a <= 50; ++a) Sim().Memory[a] = 0xEE;
  Program.UserLevel = 2;
  Keys("A");
  KeysAfterDump(" ");
  ProgramRadio();
  EXPECT_TRUE(ScreenHas(ProgrammedOkText));
  ASSERT_FALSE(Sim().StoreLog.empty());
  EXPECT_EQ(Sim().StoreLog[0], "S22818181818181");
  ExpectRadioHolds(1, 39);
  ExpectRadioHolds(51, 238);
  ExpectRadioHolds(245, 255);
  for (int a = 40; a <= 50; ++a) EXPECT_EQ(Sim().Memory[a], 0xEE) << a;
  // Levels 0 to 2 stamp the date and identification and write 245..248 once more.
  EXPECT_EQ(Sim().StoreLog.back().substr(0, 3), "SF5");
}

TEST_F(RadioSession, WriteAllAtLevelThreeDoesNotStamp) {
  CurrentModel(11);
  Radio(11).ProgrammingMode = true;
  FillWorkingImage(4);
  Program.UserLevel = 3;
  const std::string stamp = ImageStore[247][WorkingImage];
  Keys("A");
  KeysAfterDump(" ");
  ProgramRadio();
  EXPECT_TRUE(ScreenHas(ProgrammedOkText));
  EXPECT_EQ(ImageStore[247][WorkingImage], stamp);
  EXPECT_EQ(Sim().StoreLog.back().substr(0, 3), "SFF");
}

TEST_F(RadioSession, WriteAllWithThePortableAdaptorAsksForTheTuningBytes) {
  CurrentModel(9);
  Radio(9).ProgrammingMode = true;
  FillWorkingImage(5);
  Program.UserLevel = 1;
  Keys("A");
  KeysAfterDump("Y ");
  ProgramRadio();
  EXPECT_TRUE(ScreenHas(ProgrammedOkText));
  ExpectRadioHolds(1, 238);
}

struct ShortModelCase {
  const char* Name;
  int Model;
  const char* Letter;
  int LastWritten;
};

class ShortModels : public RadioSession, public ::testing::WithParamInterface<ShortModelCase> {};

TEST_P(ShortModels, WriteTheirRanges) {
  const ShortModelCase& c = GetParam();
  CurrentModel(c.Model);
  Program.UserLevel = 2;
  Radio(c.Model).ProgrammingMode = true;
  FillWorkingImage(11);
  Keys(c.Letter);
  KeysAfterDump("  ");
  ProgramRadio();
  EXPECT_TRUE(ScreenHas(ProgrammedOkText));
  ExpectRadioHolds(0, c.LastWritten);
  EXPECT_EQ(Sim().StoreLog.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortModels,
                         ::testing::Values(ShortModelCase{"FamilyTwoChannels", 17, "C", 16},
                                           ShortModelCase{"FamilyTwoAll", 18, "A", 16},
                                           ShortModelCase{"FamilyThreeAll", 22, "A", 127},
                                           ShortModelCase{"ModelTwentyNineAll", 29, "A", 127}),
                         [](const auto& test) { return std::string(test.param.Name); });

// Channels of a third-family radio: the radio is always read first, then two stores whose
// first one is three bytes shorter at user level 0.
struct FamilyThreeCase {
  const char* Name;
  int Model;
  int UserLevel;
  size_t FirstLength;
};

class FamilyThreeChannels : public RadioSession,
                            public ::testing::WithParamInterface<FamilyThreeCase> {};

TEST_P(FamilyThreeChannels, ReadThenTwoStores) {
  // Every store of the list goes out, as --full-write sends them: the case counts them.
  RadioLink.StoreOnlyDifferences = false;
  const FamilyThreeCase& c = GetParam();
  CurrentModel(c.Model);
  Program.UserLevel = c.UserLevel;
  Radio(c.Model);
  for (int a = 0; a < 256; ++a) {
    const char* digits = "0123456789ABCDEF";
    const int v = Sim().Memory[a];
    ImageStore[a][WorkingImage] = std::string{digits[v >> 4], digits[v & 15]};
  }
  std::string name;
  for (int a = 0; a < 256; ++a) ImageStore[a][ReceivedImage] = ImageStore[a][WorkingImage];
  // No image is recognised as model 29; its radio's image is a third-family one of no model.
  if (IdentifyModel(ReceivedImage, name) != (c.Model == 29 ? 0 : c.Model)) {
    GTEST_SKIP() << "the supplied image of this model is not recognised";
  }
  Keys("C");
  KeysAfterDump("  ");
  ProgramRadio();
  EXPECT_TRUE(ScreenHas(ProgrammedOkText));
  ASSERT_EQ(Sim().StoreLog.size(), 2u);
  EXPECT_EQ(Sim().StoreLog[0].size(), c.FirstLength);
  EXPECT_EQ(Sim().StoreLog[1].substr(0, 3), "S4B");
  EXPECT_EQ(Sim().StoreLog[1].size(), 3u + 2 * 52);
}

INSTANTIATE_TEST_SUITE_P(Cases, FamilyThreeChannels,
                         ::testing::Values(FamilyThreeCase{"Level0", 22, 0, 3 + 2 * 72},
                                           FamilyThreeCase{"Level1", 25, 1, 3 + 2 * 75},
                                           FamilyThreeCase{"ModelTwentyNine", 29, 1, 3 + 2 * 75}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(RadioSession, ChannelsOfAModelWithoutLayoutAreNotClaimedWritten) {
  CurrentModel(0);
  Radio(3).ProgrammingMode = true;
  Keys("C");
  KeysAfterDump("  ");
  ProgramRadio();
  EXPECT_FALSE(ScreenHas(ProgrammedOkText));
  EXPECT_TRUE(Sim().StoreLog.empty());
  EXPECT_FALSE(ScreenHas("Radio programmed OK."));
}

// The merge takes the radio's bits only from positions its dump carried: a full dump never
// carries address 0, whose "00" in the received image is a filler, not the radio's bits.
TEST_F(RadioSession, FamilyTwoMergeKeepsTheRadiosCalibrationBits) {
  struct Case {
    const char* Name;
    int Dumped;
    const char* AddressZero;
  };
  for (const Case& c : {Case{"ShortDump", 17, "FA"}, Case{"FullDump", 255, "C5"}}) {
    SCOPED_TRACE(c.Name);
    ImageStore[0][WorkingImage] = ImageStore[2][WorkingImage] = ImageStore[3][WorkingImage] = "C5";
    ImageStore[0][ReceivedImage] = ImageStore[2][ReceivedImage] = ImageStore[3][ReceivedImage] =
        "3A";
    ImageStore[11][WorkingImage] = "11";
    ImageStore[11][ReceivedImage] = "9B";
    ImageStore[12][WorkingImage] = "12";
    ImageStore[12][ReceivedImage] = "9C";
    RadioLink.DumpedBytes = c.Dumped;
    MergeRadioBits();
    EXPECT_EQ(ImageStore[0][WorkingImage], c.AddressZero);
    for (int a : {2, 3}) EXPECT_EQ(ImageStore[a][WorkingImage], "FA") << a;
    EXPECT_EQ(ImageStore[11][WorkingImage], "9B");
    EXPECT_EQ(ImageStore[12][WorkingImage], "12");
  }
}

// A second-family write against a radio that dumps a short image or a full one: address 0 gets
// the radio's calibration bits only when the dump carried it, and a success over an address the
// radio cannot send back names it, even when the radio keeps that byte wrong.
struct AddressZeroCase {
  const char* Name;
  int ShortImage;  // what the radio dumps: 17 bytes from address 0, or 0 for 255 pairs from 1
  bool KeepsAddressZeroWrong;
  int RadioAddressZero;  // what the radio holds at address 0 afterwards
  bool Passes;
  const char* Closing;
};

class AddressZero : public RadioSession, public ::testing::WithParamInterface<AddressZeroCase> {};

TEST_P(AddressZero, IsMergedOnlyFromADumpThatCarriedIt) {
  // Every store of the list goes out, as --full-write sends them: the case counts them.
  RadioLink.StoreOnlyDifferences = false;
  const AddressZeroCase& c = GetParam();
  CurrentModel(17);
  Radio(17).ShortImage = c.ShortImage;
  Sim().Memory[0] = 0x1F;  // the radio's calibration bits 5..0
  for (int a = 0; a < 256; ++a) {
    const char* digits = "0123456789ABCDEF";
    const int v = Sim().Memory[a];
    ImageStore[a][WorkingImage] = std::string{digits[v >> 4], digits[v & 15]};
  }
  ImageStore[0][WorkingImage] = "20";  // the file's byte 0
  if (c.KeepsAddressZeroWrong) Sim().Faults = {{SimFault::KeepWrong, 0, 1}};
  Keys("C");
  KeysAfterDump("  ");
  ProgramRadio();
  EXPECT_EQ(ScreenHas(ProgrammedOkText), c.Passes);
  EXPECT_EQ(Sim().Memory[0], c.RadioAddressZero);
  EXPECT_NE(RowText(23).find(c.Closing), std::string::npos) << RowText(23);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressZero,
    ::testing::Values(
        AddressZeroCase{"ShortDumpMerges", 17, false, 0x1F, true, "Radio programmed OK."},
        AddressZeroCase{"ShortDumpFindsAWrongByte", 17, true, 0x1E, false,
                        "FAILED. 1 address holds other bytes, the first 00"},
        AddressZeroCase{"FullDumpKeepsTheFilesByte", 0, false, 0x20, true,
                        "Radio programmed OK, but address 0 cannot be read back from this "
                        "radio."},
        AddressZeroCase{"FullDumpNamesAByteItCannotCheck", 0, true, 0x21, true,
                        "Radio programmed OK, but address 0 cannot be read back from this "
                        "radio."}),
    [](const auto& test) { return std::string(test.param.Name); });

struct WriteFaultCase {
  const char* Name;
  SimFault Fault;
};

class WriteFault : public RadioSession, public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(WriteFault, NeverEndsInProgrammedOk) {
  CurrentModel(11);
  Radio(11).ProgrammingMode = true;
  FillWorkingImage(6);
  Sim().Faults = {GetParam().Fault};
  Keys("B");
  KeysAfterDump("      ");
  ProgramRadio();
  EXPECT_FALSE(ScreenHas(ProgrammedOkText));
  EXPECT_FALSE(ScreenHas("Radio programmed OK."));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFault,
    ::testing::Values(WriteFaultCase{"EchoesStopMidWay", {SimFault::DropEcho, 200, -1}},
                      WriteFaultCase{"EchoesCorruptedMidWay", {SimFault::CorruptEcho, 300, -1}},
                      WriteFaultCase{"RadioStallsMidWay", {SimFault::Stall, 250, -1}},
                      WriteFaultCase{"UnpluggedMidWay", {SimFault::Disconnect, 220, 1}}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(RadioSession, EscapeDuringAWriteStopsBetweenCommands) {
  CurrentModel(11);
  Radio(11).ProgrammingMode = true;
  FillWorkingImage(8);
  Keys("B");
  // After the check read, while the channels go out.
  KeyAt(Clock.Now + 8000000, Key::Escape);
  KeyAt(Clock.Now + 8000000, ' ');
  ProgramRadio();
  EXPECT_FALSE(ScreenHas(ProgrammedOkText));
  EXPECT_FALSE(ScreenHas("Radio programmed OK."));
  ASSERT_EQ(Sim().StoreLog.size(), 1u);  // the channels store finished; nothing after it
  ExpectRadioHolds(63, 238);
}

// Escape at each moment of a write: before the first store nothing goes out; during a store
// that store ends and the next one is not sent (a question between them does not take it).
struct EscapeCase {
  const char* Name;
  int Model;
  bool Awake;
  const char* Letter;
  int64_t EscapeAfterMicros;
  size_t Stores;  // store commands the radio carried out
  const char* Closing;
};

class EscapeDuringWrite : public RadioSession, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeDuringWrite, SendsNoStoreAfterIt) {
  const EscapeCase& c = GetParam();
  CurrentModel(c.Model);
  Program.UserLevel = 1;
  Radio(c.Model).ProgrammingMode = c.Awake;
  FillWorkingImage(8);
  Keys(c.Letter);
  KeyAt(Clock.Now + c.EscapeAfterMicros, Key::Escape);
  KeysAfterDump(" ");
  ProgramRadio();
  EXPECT_FALSE(ScreenHas(ProgrammedOkText));
  EXPECT_FALSE(ScreenHas("Radio programmed OK."));
  EXPECT_EQ(Sim().StoreLog.size(), c.Stores);
  EXPECT_NE(RowText(23).find(c.Closing), std::string::npos) << RowText(23);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeDuringWrite,
    ::testing::Values(
        EscapeCase{"DuringTheCheckReadOfAnAwakeRadio", 11, true, "C", 2000000, 0,
                   "Programming stopped by Escape. Nothing was written."},
        EscapeCase{"DuringTheWakeUpOfASleepingRadio", 11, false, "C", 300000, 0,
                   "Programming stopped by Escape. Nothing was written."},
        EscapeCase{"DuringTheDumpOfASleepingRadio", 11, false, "C", 4000000, 0,
                   "Programming stopped by Escape. Nothing was written."},
        EscapeCase{"DuringTheStoreBeforeTheTuningQuestion", 7, true, "A", 6500000, 2,
                   "Stopped by Escape. The radio keeps only the stores sent before it."},
        EscapeCase{"AsTheAnswerToTheTuningQuestion", 7, true, "A", 12000000, 2,
                   "Stopped by Escape. The radio keeps only the stores sent before it."}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(RadioSession, KeptWrongByteIsFoundByTheReadBack) {
  // A radio that echoes correctly but keeps a wrong byte: the echo check cannot see it, the
  // read-back after the write does, and nothing says the radio was programmed.
  CurrentModel(11);
  Radio(11).ProgrammingMode = true;
  FillWorkingImage(10);
  MarkImageModified();
  Sim().Faults = {{SimFault::KeepWrong, 100, 1}};
  Keys("C");
  KeysAfterDump(" ");
  ProgramRadio();
  EXPECT_FALSE(ScreenHas(ProgrammedOkText));
  EXPECT_FALSE(ScreenHas("Radio programmed OK."));
  EXPECT_NE(RowText(23).find("FAILED. 1 address holds other bytes, the first 64"),
            std::string::npos)
      << RowText(23);
  EXPECT_NE(Sim().Memory[100], Image(100, WorkingImage));
  // The radio's bytes stay in the received image for the buffer utility's differences.
  EXPECT_EQ(Image(100, ReceivedImage), Sim().Memory[100]);
  EXPECT_TRUE(Program.ImageModified);  // the channels are not in the radio
}

TEST_F(RadioSession, WithoutReadBackTheWriteEndsAtItsEchoes) {
  CurrentModel(11);
  Radio(11).ProgrammingMode = true;
  FillWorkingImage(10);
  RadioLink.VerifyWrites = false;
  Sim().Faults = {{SimFault::KeepWrong, 100, 1}};
  Keys("C");
  KeysAfterDump(" ");
  ProgramRadio();
  EXPECT_TRUE(ScreenHas(ProgrammedOkText));
  EXPECT_FALSE(ScreenHas("Checking what the radio holds.."));
  // The success says what it rests on: the echoes, not a read-back.
  EXPECT_TRUE(ScreenHas("Radio programmed OK. It was not read back.")) << Row(23);
  EXPECT_EQ(Sim().StoreLog.back().substr(0, 3), "SF5");  // the stamps were the last store
}

}  // namespace
