// The rules of the service tools that need no radio: the checksum in a "Z" reply, the pot
// midpoints and store text, the set-up store picked from the radio's codes, the terminal
// macros and byte filter, and the debug menu by user level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/choices.h"
#include "model/terminal_macros.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "radio_link/initialize.h"
#include "radio_link/service_tools.h"

namespace {

// Name becomes the last part of the test's name through the lambda at the end of the suite.
// GoogleTest allows only letters, digits and underscores there, and two cases of one suite may not
// share a name.
struct ReplyCase {
  const char* Name;
  std::string Reply;
  std::string Checksum;  // "" when nothing is stored
};

class ChecksumReply : public ::testing::TestWithParam<ReplyCase> {};

// The position is counted from the end, so whatever comes ahead of the checksum makes no
// difference. In "ZZ5E\r\n" the two characters before CR LF are "5E", and "Z5E\r\n" with one Z
// less gives the same.
TEST_P(ChecksumReply, TakesTheTwoCharactersBeforeTheLastTwo) {
  EXPECT_EQ(ChecksumFromReply(GetParam().Reply), GetParam().Checksum);
}

// Five characters are the shortest reply that yields a checksum. The two characters must be digits
// or capital A to F, otherwise the result is empty. "00" is a real checksum and must stay distinct
// from the empty string that means none was found.
INSTANTIATE_TEST_SUITE_P(Cases, ChecksumReply,
                         ::testing::Values(ReplyCase{"PortableEchoes", "ZZ5E\r\n", "5E"},
                                           ReplyCase{"MobileEcho", "Z5E\r\n", "5E"},
                                           ReplyCase{"FourCharactersAreTooShort", "Z5E\r", ""},
                                           ReplyCase{"Empty", "", ""},
                                           ReplyCase{"LowerCaseIsNotHex", "ZZ5e\r\n", ""},
                                           ReplyCase{"NotHex", "ZZ?G\r\n", ""},
                                           ReplyCase{"ZeroChecksum", "ZZ00\r\n", "00"},
                                           ReplyCase{"ExtraBytesAhead", "~~ZZA7\r\n", "A7"}),
                         [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------

struct MidpointCase {
  const char* Name;
  // The suite keeps all three within one byte, 0 to 0xFF. Previous may be larger than Reading, as
  // in the Falling case.
  int Previous, Reading, Midpoint;
};

class PotMidpoints : public ::testing::TestWithParam<MidpointCase> {};

// A sum that is odd ends in a half, and the half goes to the even neighbour. 0x10 and 0x21 are 16
// and 33, mean 24.5, giving 24 or 0x18. 0x11 and 0x22 are 17 and 34, mean 25.5, giving 26 or 0x1A.
// Plain integer division would give 25 for the second pair, and always rounding up would give 25
// for the first.
TEST_P(PotMidpoints, HalvesRoundToEven) {
  const MidpointCase& c = GetParam();
  EXPECT_EQ(PotMidpoint(c.Previous, c.Reading), c.Midpoint);
}

// At the ends of the range, 0xFE with 0xFF has mean 254.5 and stays at 0xFE, while 0 with 0xFF has
// mean 127.5 and goes up to 0x80. The sum can pass 0xFF, so it must not be held in a single byte.
INSTANTIATE_TEST_SUITE_P(Cases, PotMidpoints,
                         ::testing::Values(MidpointCase{"HalfRoundsDownToEven", 0x10, 0x21, 0x18},
                                           MidpointCase{"HalfRoundsUpToEven", 0x11, 0x22, 0x1A},
                                           MidpointCase{"Exact", 0x10, 0x20, 0x18},
                                           MidpointCase{"Falling", 0x40, 0x21, 0x30},
                                           MidpointCase{"Equal", 0x55, 0x55, 0x55},
                                           MidpointCase{"TopOfTheRange", 0xFE, 0xFF, 0xFE},
                                           MidpointCase{"FromZero", 0, 0xFF, 0x80}),
                         [](const auto& test) { return std::string(test.param.Name); });

struct StoreCase {
  const char* Name;
  // Eleven hex readings in the order they were taken. Each neighbouring pair gives one midpoint,
  // hence ten midpoints.
  std::vector<std::string> Readings;
  std::string Store;
};

class PotStore : public ::testing::TestWithParam<StoreCase> {};

// The text is "S28", then "00", then the ten midpoints as two capital hex digits each. In
// EvenSteps the pair 00 and 20 gives 10, the pair 20 and 40 gives 30, and the last pair F8 and FC
// gives FA.
TEST_P(PotStore, ZeroAtTwentyEightThenTheTenMidpoints) {
  EXPECT_EQ(PotStoreText(GetParam().Readings), GetParam().Store);
}

// A reading that is not two hex digits counts as zero as a whole, so "1\r" is 0 and not 1. It
// affects the midpoints on both sides: with 10, ZZ, 40 the results are 08 and 20. The store still
// has its full length, so later midpoints keep their places.
INSTANTIATE_TEST_SUITE_P(
    Cases, PotStore,
    ::testing::Values(StoreCase{"EvenSteps",
                                {"00", "20", "40", "60", "80", "A0", "C0", "E0", "F0", "F8", "FC"},
                                "S28001030507090B0D0E8F4FA"},
                      StoreCase{"HalvesToEven",
                                {"10", "21", "32", "43", "54", "65", "76", "87", "98", "A9", "BA"},
                                "S2800182A3A4C5C6E7E90A0B2"},
                      StoreCase{"NotHexCountsAsZero",
                                {"10", "ZZ", "40", "1\r", "80", "A0", "C0", "E0", "F0", "F8", "FC"},
                                "S28000820204090B0D0E8F4FA"}),
    [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------

class ChoiceListed : public ::testing::Test {
 protected:
  // The share directory is set first because LoadChoiceList takes no path of its own. A failed
  // ASSERT in SetUp keeps the test body from running, so no test reads choices that were not
  // loaded.
  void SetUp() override {
    SetShareDirectory(BEX_SHARE_DIR);
    ASSERT_TRUE(LoadChoiceList());
  }
};

struct SetupCase {
  const char* Name;
  const char* N;
  const char* V;
  // The table holds an item number and not the expected text, because the parameters are built
  // before SetUp has loaded the choice list.
  int Item;  // choices item; 0: the text "Q"; -1: none
};

// ChoiceListed supplies the loaded list and WithParamInterface adds the parameter. TestWithParam
// would bring in a second Test base next to the one in ChoiceListed.
class PotSetup : public ChoiceListed, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(PotSetup, FirstMatchingRule) {
  const SetupCase& c = GetParam();
  // The item is turned into text here, in the body, when the list is available. A positive number
  // looks up the choice, 0 stands for "Q" and a negative number for the empty string.
  const std::string expected = c.Item > 0 ? Choice(c.Item) : c.Item == 0 ? "Q" : "";
  EXPECT_EQ(PotSetupCommand(c.N, c.V), expected);
}

// The order of the rules shows where two could match. N "11" gives item 6 even with V "CB", but V
// "CB" gives item 7 ahead of the rule for N "14", which gives item 8 with V "47". Moving the "CB"
// rule up or down would break one of these pairs.
INSTANTIATE_TEST_SUITE_P(
    Cases, PotSetup,
    ::testing::Values(SetupCase{"N11", "11", "47", 6}, SetupCase{"N11BeforeCB", "11", "CB", 6},
                      SetupCase{"CBBeforeN14", "14", "CB", 7}, SetupCase{"N14", "14", "47", 8},
                      SetupCase{"N15", "15", "", 9}, SetupCase{"N18", "18", "", 10},
                      SetupCase{"N19", "19", "", 11}, SetupCase{"N20NeedsNoSetup", "20", "", 0},
                      SetupCase{"N23", "23", "", 88}, SetupCase{"UnknownRadio", "12", "47", -1},
                      SetupCase{"NoAnswer", "", "", -1}),
    [](const auto& test) { return std::string(test.param.Name); });

// Every set-up store is a store of one 11-byte channel record at C3, and the clearing store
// after the calibration covers exactly the same bytes.
TEST_F(ChoiceListed, SetupStoresAreElevenByteRecordsAtC3) {
  // These are the positive item numbers of the PotSetup cases. A set-up item added there belongs
  // in this list too.
  for (int item : {6, 7, 8, 9, 10, 11, 88}) {
    // The same checks run for each item, so the trace is what tells in a failure message which
    // item was at fault.
    SCOPED_TRACE("choices item " + std::to_string(item));
    const std::string& store = Choice(item);
    ASSERT_EQ(store.substr(0, 3), "SC3");
    // Three characters for "SC3" and two hex digits for each of the 11 bytes, 25 in all. An ASSERT
    // that fails here ends the whole test, so the items after it are not checked.
    ASSERT_EQ(store.size(), 3u + 22u);
    // Starting at 1 skips the letter S and takes in the address digits C3 as well as the data. The
    // size check above has to come first, since substr(1) throws on an empty string.
    for (char c : store.substr(1))
      EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
    // The clearing store keeps the address and replaces each of the 22 data digits by F, so it
    // fits only if the set-up store has the same start and length.
    EXPECT_EQ(PotClearCommand(store), "SC3" + std::string(22, 'F'));
  }
}

// ---------------------------------------------------------------------------------------------

struct MacroKeyCase {
  const char* Name;
  int Key;
  // 0 means that the key starts no macro.
  int Macro;
};

class MacroKeys : public ::testing::TestWithParam<MacroKeyCase> {};

// Two groups of codes lead to macros 11 and 12: -139 and -140, and also -114 and -115. The codes
// between the groups give 0, checked at both edges with -116 and -138. Positive codes, such as the
// letter 'h', give 0 as well.
TEST_P(MacroKeys, NumberOfTheMacro) {
  EXPECT_EQ(MacroNumber(GetParam().Key), GetParam().Macro);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacroKeys,
    ::testing::Values(MacroKeyCase{"AltF1", Key::AltF1, 1}, MacroKeyCase{"AltF10", -113, 10},
                      MacroKeyCase{"AltF11", -139, 11}, MacroKeyCase{"AltF12", -140, 12},
                      MacroKeyCase{"Code114", -114, 11}, MacroKeyCase{"Code115", -115, 12},
                      MacroKeyCase{"Code116Ignored", -116, 0},
                      MacroKeyCase{"Code138Ignored", -138, 0},
                      MacroKeyCase{"BelowTheRange", -103, 0},
                      MacroKeyCase{"AboveTheRange", -141, 0}, MacroKeyCase{"AltQ", -16, 0},
                      MacroKeyCase{"F1", Key::F1, 0}, MacroKeyCase{"OrdinaryKey", 'h', 0},
                      MacroKeyCase{"NoKey", 0, 0}),
    [](const auto& test) { return std::string(test.param.Name); });

// Sets only the byte and leaves the other members at the defaults of MacroStep.
MacroStep Send(char c) {
  MacroStep s;
  s.Byte = c;
  return s;
}
// The counterpart of Send for a blank in the macro text: only the pause flag is set, and Byte
// keeps its default.
MacroStep Pause() {
  MacroStep s;
  s.Pause = true;
  return s;
}

struct MacroCase {
  const char* Name;
  std::string Macro;
  std::vector<MacroStep> Steps;
};

class MacroDecoding : public ::testing::TestWithParam<MacroCase> {};

// Each character of the text becomes one step, in order. The literal "AB\\" holds three
// characters, A, B and one backslash, and decodes to A, B and CR. Other characters pass with their
// case unchanged, and an empty text gives an empty list.
TEST_P(MacroDecoding, BackslashIsCrAndBlankIsAPause) {
  EXPECT_EQ(DecodeMacro(GetParam().Macro), GetParam().Steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacroDecoding,
    ::testing::Values(MacroCase{"LettersAndBackslash", "AB\\", {Send('A'), Send('B'), Send('\r')}},
                      MacroCase{"DefaultNineWakeUps", "?????????",
                                std::vector<MacroStep>(9, Send('?'))},
                      MacroCase{"BlankPauses", "V \\", {Send('V'), Pause(), Send('\r')}},
                      MacroCase{"LowerCaseKept", "g", {Send('g')}}, MacroCase{"Empty", "", {}}),
    [](const auto& test) { return std::string(test.param.Name); });

// The filter takes at most one byte as a string and returns the text to put on the screen, empty
// for nothing. Since CR passes and LF is dropped, a CR LF pair fed through byte by byte leaves a
// single CR.
TEST(TerminalBytes, BackspaceMovesLeftAndLineFeedIsDropped) {
  EXPECT_EQ(FilterTerminalByte("\b"), std::string(1, '\x1d'));
  EXPECT_EQ(FilterTerminalByte("\n"), "");
  EXPECT_EQ(FilterTerminalByte("\r"), "\r");
  EXPECT_EQ(FilterTerminalByte("\x1b"), "\x1b");  // shown as a cell, not acted on
  EXPECT_EQ(FilterTerminalByte(""), "");
}

// ---------------------------------------------------------------------------------------------

TEST(DebugMenu, LinesByUserLevel) {
  const std::vector<std::string> basic = {">> BEXLAN TRANSCEIVER PROGRAMMER, DEBUG MENU <<",
                                          "1. Display PC Buffer", "2. Channel Pot Calibration",
                                          "T. Terminal Mode", "R. Return"};
  // Levels 0, 1 and 2 share one short menu. The lines are compared whole and in order, so a
  // changed character in a menu text fails here.
  EXPECT_EQ(DebugMenuLines(0), basic);
  EXPECT_EQ(DebugMenuLines(1), basic);
  EXPECT_EQ(DebugMenuLines(2), basic);
  // Level 3 adds six lines between the pot calibration and the terminal mode. The short menu is
  // not simply the start of this one, because T and R stay last.
  const std::vector<std::string> full = {">> BEXLAN TRANSCEIVER PROGRAMMER, DEBUG MENU <<",
                                         "1. Display PC Buffer",
                                         "2. Channel Pot Calibration",
                                         "4. n/a",
                                         "5. n/a/",
                                         "6. Radio Default Files Report",
                                         "7. Change Config User Level",
                                         "8. Dump ROM Contents",
                                         "S. Security Test",
                                         "T. Terminal Mode",
                                         "R. Return"};
  EXPECT_EQ(DebugMenuLines(3), full);
}

struct PickCase {
  const char* Name;
  std::string Answer;
  int Level;
  std::string Pick;
};

class DebugPick : public ::testing::TestWithParam<PickCase> {};

// Letters come back as capitals, so callers need to compare with one case only. An empty result
// means the answer was refused. The same "s" gives "" at level 1 and "S" at level 3.
TEST_P(DebugPick, FilteredBelowLevelThree) {
  const PickCase& c = GetParam();
  EXPECT_EQ(FilterDebugPick(c.Answer, c.Level), c.Pick);
}

// The extended key is a zero byte followed by T. The explicit length 2 is needed, since a string
// built from the bare literal would end at the zero byte and be empty. It is refused at level 1
// although "t" alone passes, so the second byte must not be taken as the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugPick,
    ::testing::Values(
        PickCase{"LowerCaseReturn", "r", 1, "R"}, PickCase{"TerminalAtOne", "t", 1, "T"},
        PickCase{"TildeAtOne", "~", 1, "~"}, PickCase{"EightPassesAtOne", "8", 1, "8"},
        PickCase{"SecurityRefusedAtOne", "s", 1, ""}, PickCase{"SevenRefusedAtTwo", "7", 2, ""},
        PickCase{"QuitRefusedAtTwo", "q", 2, ""}, PickCase{"EscapeRefusedAtOne", "\x1b", 1, ""},
        PickCase{"ExtendedKeyRefusedAtOne", std::string("\0T", 2), 1, ""},
        PickCase{"SecurityAtThree", "s", 3, "S"}, PickCase{"QuitAtThree", "q", 3, "Q"},
        PickCase{"EscapeAtThree", "\x1b", 3, "\x1b"}, PickCase{"SevenAtThree", "7", 3, "7"}),
    [](const auto& test) { return std::string(test.param.Name); });

struct SelectorCase {
  const char* Name;
  const char* Model;
  bool Has;
};

class ChannelSelector : public ::testing::TestWithParam<SelectorCase> {};

// The name must begin with "LMV" or "LMW" in capitals. What follows is not looked at, and a name
// shorter than the prefix, such as "LM", gives false.
TEST_P(ChannelSelector, ByNamePrefix) {
  EXPECT_EQ(HasChannelSelector(GetParam().Model), GetParam().Has);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSelector,
                         ::testing::Values(SelectorCase{"Lmv", "LMV150-16", true},
                                           SelectorCase{"Lmw", "LMW450-8", true},
                                           SelectorCase{"Other", "BXP150-16", false},
                                           SelectorCase{"LowerCase", "lmv150", false},
                                           SelectorCase{"Short", "LM", false},
                                           SelectorCase{"Empty", "", false}),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
