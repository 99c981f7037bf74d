// The radio's configuration as a YAML document: every image comes back byte for byte, an edit of
// one value changes exactly that value's bytes, a bad document is refused where it is bad and
// leaves the image as it was, and a key left out keeps the base's value.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "files_reports/yaml_image.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/image_values.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/program_state.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"

namespace {

std::vector<std::string> WorkingCells() {
  std::vector<std::string> cells;
  for (int a = 0; a < 256; ++a) cells.push_back(ImageStore[a][WorkingImage]);
  return cells;
}

class YamlImage : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
  }
  void TearDown() override {
    Program = ProgramState{};
    HeadlessSession::TearDown();
  }
  static void UseImage(int model, const std::vector<std::string>& cells) {
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
    UseModel(model);
    RefreshImageSettings();
  }
  static std::string Export(int model, const std::vector<std::string>& cells) {
    UseImage(model, cells);
    return ExportImageYaml(model);
  }
  // A base that shares no byte with the image: what comes back came from the document.
  static std::vector<std::string> OtherBase(const std::vector<std::string>& cells) {
    std::vector<std::string> base;
    for (const std::string& c : cells) base.push_back(c == "5A" ? "A5" : "5A");
    return base;
  }
};

// The addresses where two images differ, with both bytes: "63 15/16".
std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::string out;
  for (size_t k = 0; k < a.size() && k < b.size(); ++k)
    if (a[k] != b[k]) out += std::to_string(k) + " " + a[k] + "/" + b[k] + "; ";
  if (a.size() != b.size()) out += "sizes differ";
  return out;
}

std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return text;
  return text.substr(0, at) + to + text.substr(at + from.size());
}

TEST_F(YamlImage, EveryDefaultImageComesBackByteForByte) {
  for (const ModelRow& row : ModelTable()) {
    SCOPED_TRACE("model " + std::to_string(row.Number));
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(row.Number));
    const std::vector<std::string> cells = WorkingCells();
    const std::string yaml = Export(row.Number, cells);
    ASSERT_FALSE(yaml.empty());
    YamlImport back;
    ASSERT_TRUE(ImportImageYaml(yaml, OtherBase(cells), true, back))
        << back.Refusals.front().Line << ":" << back.Refusals.front().Message << "\n"
        << yaml;
    EXPECT_EQ(back.Model, row.Number);
    EXPECT_EQ(Differences(back.Cells, cells), "");
    EXPECT_TRUE(back.Missing.empty());
  }
}

// Random bytes, and random records of the first family's kinds, so that frequencies, lists and
// blank records all occur.
TEST_F(YamlImage, SeededRandomImagesOfEveryFamilyComeBackByteForByte) {
  for (int model : {3, 9, 11, 16, 17, 20, 25, 29}) {
    std::mt19937 random(static_cast<unsigned>(model));
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE("model " + std::to_string(model) + " round " + std::to_string(round));
      std::vector<std::string> cells;
      for (int a = 0; a < 256; ++a) cells.push_back(HexDigits(random() & 0xFF, 2));
      if (IsFirstFamily(model))
        for (int c = 0; c < 16; ++c) {
          const int a = 63 + 11 * c;
          const int kind = static_cast<int>(random() % 3);
          if (kind == 0) cells[static_cast<size_t>(a)] = "FF";
          if (kind == 1) cells[static_cast<size_t>(a)] = HexDigits(0x81 + random() % 8, 2);
          if (kind == 2)
            for (int k = 0; k < 3; ++k)
              cells[static_cast<size_t>(a + k)] =
                  HexDigits((k == 0 ? 0x15 : (random() % 10) * 16 + random() % 10), 2);
        }
      const std::string yaml = Export(model, cells);
      YamlImport back;
      ASSERT_TRUE(ImportImageYaml(yaml, OtherBase(cells), true, back))
          << back.Refusals.front().Line << ":" << back.Refusals.front().Message << "\n"
          << yaml;
      EXPECT_EQ(Differences(back.Cells, cells), "") << yaml;
    }
  }
}

// The export of one random image read over another random image: whatever the base holds
// (records of other kinds, blank records, records starting with FF whose other bytes are not),
// the document gives its image back.
TEST_F(YamlImage, ARandomImageComesBackOverARandomBase) {
  auto randomImage = [](int model, std::mt19937& random) {
    std::vector<std::string> cells;
    for (int a = 0; a < 256; ++a) cells.push_back(HexDigits(random() & 0xFF, 2));
    if (IsFirstFamily(model))
      for (int c = 0; c < 16; ++c) {
        const size_t a = static_cast<size_t>(63 + 11 * c);
        const int kind = static_cast<int>(random() % 4);
        if (kind == 0)
          for (size_t k = 0; k < 11; ++k) cells[a + k] = "FF";
        if (kind == 1) cells[a] = "FF";  // FF first, the other bytes not
        if (kind == 2) cells[a] = HexDigits(0x81 + random() % 8, 2);
        if (kind == 3) cells[a] = "15";
      }
    return cells;
  };
  for (int model : {3, 11, 17, 25, 27}) {
    std::mt19937 random(static_cast<unsigned>(model) * 7u);
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE("model " + std::to_string(model) + " round " + std::to_string(round));
      const std::vector<std::string> cells = randomImage(model, random);
      const std::vector<std::string> base = randomImage(model, random);
      const std::string yaml = Export(model, cells);
      YamlImport back;
      ASSERT_TRUE(ImportImageYaml(yaml, base, true, back))
          << back.Refusals.front().Line << ":" << back.Refusals.front().Message << "\n"
          << yaml;
      EXPECT_EQ(Differences(back.Cells, cells), "") << yaml;
    }
  }
}

// A record the document makes blank is all FF, whatever the base's record held.
TEST_F(YamlImage, ABlankRecordIsAllFfOverAnyBase) {
  ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(1));
  const std::vector<std::string> cells = WorkingCells();
  const std::string yaml = Export(1, cells);
  for (int byte : {0, 4, 10}) {
    SCOPED_TRACE("byte " + std::to_string(byte) + " of channel 2");
    std::vector<std::string> base = cells;
    base[static_cast<size_t>(85 + byte)] = "12";
    YamlImport back;
    ASSERT_TRUE(ImportImageYaml(yaml, base, true, back)) << back.Refusals.front().Message;
    EXPECT_EQ(Differences(back.Cells, cells), "");
  }
}

// A record that changes kind starts from what the channel screen gives a new record of that
// kind, and what the document leaves out of it is told as those defaults.
TEST_F(YamlImage, ARecordOfAnotherKindStartsFromTheNewRecordsDefaults) {
  ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(1));
  std::vector<std::string> base = WorkingCells();
  for (size_t k = 0; k < 11; ++k) base[63 + 11 + k] = "FF";  // channel 1 empty
  struct Case {
    const char* Record;
    const char* Values;
    const char* Bytes;  // channel 1's 11 bytes
    bool Defaults;      // values left out, taken as the defaults
  };
  const Case cases[] = {
      // Simplex, normal, standard release, digit F, no code, scan on, the other flags off.
      {"channel", "  receive_mhz: 151.5\n", "15 15 00 15 15 00 FF FF FF FF CA", true},
      {"list", "", "82 FF FF FF FF FF FF FF FF FF FF", true},
      {"list", "  list_type: Group List\n  members: \"12\"\n", "83 12 FF FF FF FF FF FF FF FF FF",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Record) + " " + c.Values);
    const std::string yaml =
        std::string("model: 1\nchannels:\n- channel: 1\n  record: ") + c.Record + "\n" + c.Values;
    YamlImport back;
    ASSERT_TRUE(ImportImageYaml(yaml, base, false, back)) << back.Refusals.front().Message;
    std::string bytes;
    for (size_t k = 0; k < 11; ++k) bytes += (k == 0 ? "" : " ") + back.Cells[63 + 11 + k];
    EXPECT_EQ(bytes, c.Bytes);
    EXPECT_EQ(back.Defaulted.empty(), !c.Defaults);
    for (const std::string& key : back.Defaulted) EXPECT_EQ(key.rfind("channels[1].", 0), 0u);
    for (const std::string& key : back.Missing)
      EXPECT_EQ(key.find("channels[1]."), std::string::npos) << key;
  }
  // A new channel needs its frequency, as on the channel screen.
  YamlImport refused;
  EXPECT_FALSE(ImportImageYaml("model: 1\nchannels:\n- channel: 1\n  record: channel\n", base,
                               false, refused));
  ASSERT_EQ(refused.Refusals.size(), 1u);
  EXPECT_NE(refused.Refusals[0].Message.find("needs receive_mhz"), std::string::npos);
}

// A list's type by the text the channel screen shows; markers that are no list type, and the
// vote and dual priority lists where the radio does not offer them, are refused.
TEST_F(YamlImage, AListTypeIsTheChannelScreensText) {
  struct Case {
    int Model;
    bool FullTypes;
    const char* Type;
    const char* Marker;  // "" when refused
  };
  const Case cases[] = {
      {11, false, "Scan Ch. List w/Talkback", "82"},
      {11, false, "Prio Ch. List w/Talkback", "81"},
      {11, false, "Group List", "83"},
      {11, true, "Vote List", "87"},
      {11, true, "Dual Prio List", "88"},
      {11, false, "Vote List", ""},
      {3, false, "Dual Prio List", ""},
      {11, false, "4", ""},
      {11, false, "Normal", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Model) + " " + c.Type);
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(c.Model));
    std::vector<std::string> base = WorkingCells();
    base[20] = HexDigits((std::stoi(base[20], nullptr, 16) & ~0x10) | (c.FullTypes ? 0x10 : 0), 2);
    const std::string yaml = "model: " + std::to_string(c.Model) +
                             "\nchannels:\n- channel: 1\n  record: list\n  list_type: \"" + c.Type +
                             "\"\n";
    YamlImport back;
    const bool taken = ImportImageYaml(yaml, base, false, back);
    EXPECT_EQ(taken, std::string(c.Marker) != "");
    if (taken) {
      EXPECT_EQ(back.Cells[74], c.Marker);
    }
  }
}

// What a radio's screens do not offer is no value of its document: the call code, the alert
// tones and the system parameters screen of a system type 0 radio are refused with the reason,
// and the call code takes the codes the parameters screen takes.
TEST_F(YamlImage, AValueTheRadioDoesNotOfferIsRefused) {
  struct Case {
    int Model;
    const char* Document;
    const char* Says;  // "" when taken
    int Address;
    const char* Byte;
  };
  const Case cases[] = {
      {1, "parameters:\n  call_code: \"05\"\n", "not offered on a radio of system type 0", 0, ""},
      {1, "parameters:\n  first_alert_tone: 1000\n", "not offered", 0, ""},
      {1, "system_parameters:\n  stun: \"N\"\n", "system_parameters is not offered", 0, ""},
      {3, "system_parameters:\n  stun: \"N\"\n", "system_parameters is not offered", 0, ""},
      {11, "parameters:\n  call_code: \"52\"\n", "not in the list", 0, ""},
      {11, "parameters:\n  call_code: \"0A\"\n", "not in the list", 0, ""},
      {11, "parameters:\n  call_code: \"51\"\n", "", 51, "51"},
      {11, "parameters:\n  call_code: \"FF\"\n", "", 51, "FF"},
      {11, "system_parameters:\n  stun: \"Y\"\n", "", -1, ""},
      {1, "channels:\n- channel: 0\n  transmit_release: \"Standard\"\n", "not offered", 0, ""},
      // A base station that always stores 6.25 kHz.
      {25, "settings:\n  synthesizer_step: \"5.0 kHz\"\n", "not in the list", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Model) + " " + c.Document);
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(c.Model));
    YamlImport back;
    const bool taken = ImportImageYaml("model: " + std::to_string(c.Model) + "\n" + c.Document,
                                       WorkingCells(), false, back);
    EXPECT_EQ(taken, std::string(c.Says).empty());
    if (!taken) {
      ASSERT_FALSE(back.Refusals.empty());
      EXPECT_NE(back.Refusals.front().Message.find(c.Says), std::string::npos)
          << back.Refusals.front().Message;
    } else if (c.Address >= 0) {
      EXPECT_EQ(back.Cells[static_cast<size_t>(c.Address)], c.Byte);
    }
  }
  // The model's document has no such keys.
  ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(1));
  const std::string yaml = Export(1, WorkingCells());
  for (const char* key : {"call_code", "alert_tone", "system_parameters", "battery_saver"})
    EXPECT_EQ(yaml.find(key), std::string::npos) << key;
}

// The channel digit as the channel screen shows and takes it: F is shown as 0, and 0 stores F;
// a stored 0, which the screen never writes, travels raw.
TEST_F(YamlImage, TheChannelDigitIsTheChannelScreensValue) {
  ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(1));
  const std::vector<std::string> cells = WorkingCells();
  const ValueSection* channels = nullptr;
  for (const ValueSection& s : ValueSectionsOf(1))
    if (s.Key == "channels") channels = &s;
  ASSERT_NE(channels, nullptr);
  const ValueSpec* digit = nullptr;
  for (const ValueSpec& v : channels->Values)
    if (v.Key == "channel_digit") digit = &v;
  ASSERT_NE(digit, nullptr);
  EXPECT_EQ(digit->High, 14);
  UseImage(1, cells);
  std::string text;
  for (const auto& [typed, nibble] :
       std::vector<std::pair<const char*, int>>{{"0", 15}, {"7", 7}, {"14", 14}}) {
    SCOPED_TRACE(typed);
    ASSERT_EQ(StoreImageValue(*channels, 0, *digit, typed), "");
    EXPECT_EQ(std::stoi(ImageStore[72][WorkingImage], nullptr, 16) & 0x0F, nibble);
    ASSERT_TRUE(ReadImageValue(*channels, 0, *digit, text));
    EXPECT_EQ(text, typed);
  }
  EXPECT_NE(StoreImageValue(*channels, 0, *digit, "15"), "");
  std::vector<std::string> zero = cells;
  zero[72] = HexDigits(std::stoi(cells[72], nullptr, 16) & 0xF0, 2);
  UseImage(1, zero);
  EXPECT_FALSE(ReadImageValue(*channels, 0, *digit, text));
  YamlImport back;
  ASSERT_TRUE(ImportImageYaml(Export(1, zero), OtherBase(zero), true, back));
  EXPECT_EQ(Differences(back.Cells, zero), "");
}

// An edit by text changes the bytes of that value and no other byte.
TEST_F(YamlImage, AnEditOfOneValueChangesExactlyItsBytes) {
  struct Case {
    int Model;
    const char* From;
    const char* To;
    std::vector<std::pair<int, const char*>> Bytes;  // address, new byte
  };
  const Case cases[] = {
      // Channel 0's receive frequency: record bytes 63..65 hold 151625 (12.5 kHz raster).
      {11, "receive_mhz: 151.6250", "receive_mhz: 152.0125", {{63, "15"}, {64, "20"}, {65, "12"}}},
      // A tone: 500000 / 1250 = 400 = 0190; on system type 2 the alert tone filter (bytes 28
      // and 29) is set from both tones as the parameters screen sets it.
      {11, "first_alert_tone: 1000.0", "first_alert_tone: 1250", {{52, "01"}, {53, "90"}}},
      {11,
       "first_alert_tone: 1000.0\n  second_alert_tone: 1501.5",
       "first_alert_tone: 1250\n  second_alert_tone: 1250",
       {{52, "01"}, {53, "90"}, {54, "01"}, {55, "90"}, {28, "20"}, {29, "7F"}}},
      {11, "time_out_timer: 30", "time_out_timer: 60", {{23, "3C"}}},
      // The scan dwell: a count of half seconds on system type 2, one bit of eight on type 1.
      {11, "scan_dwell: 0.5", "scan_dwell: 2", {{32, "04"}}},
      {3, "scan_dwell: 0.5", "scan_dwell: 2", {{32, "08"}}},
      {11, "transmitter_type: \"T\"", "transmitter_type: \"M\"", {{56, "11"}}},
      {11, "battery_saver: \"N\"", "battery_saver: \"Y\"", {{20, "80"}}},
      {11, "scan: \"Y\"", "scan: \"N\"", {{73, "10"}}},
      // Signalling by the lists' texts: QC code 05 is 77.0 Hz; a DQC code's digits and mode.
      {11, "signalling: \"None\"", "signalling: \"QC\"\n  qc_code: \"77.0\"", {{69, "05"}}},
      {11,
       "signalling: \"None\"",
       "signalling: DQC Inv Rx\n  dqc_code: \"023\"",
       {{69, "02"}, {70, "31"}}},
      // The second family: a frequency of the band table by its position, a digital code
      // (octal 023 in byte 8, its kind in bits 7..6 of byte 2).
      {17, "first_mhz: 151.5050", "first_mhz: 151.5125", {{4, "00"}, {5, "02"}}},
      {17, "first_code: \"No tone\"", "first_code: \"DQC 023\"", {{2, "A0"}, {8, "13"}}},
      {25, "fan: \"Thermostat\"", "fan: Always On", {{13, "FF"}, {14, "FF"}}},
      {25, "receive_mhz: 451.0250", "receive_mhz: 451.0375", {{0, "45"}, {1, "10"}, {2, "37"}}},
      {20, "scrambler: \"N\"", "scrambler: Y", {}},
      {25, "time_out_timer: 10", "time_out_timer: 20", {{11, "96"}, {12, "00"}}},
      // The base station's identification as its screen stores it ("/" 5B, "-" 5C, FF after),
      // and its call tone: 500000 / (6 x 1004) = 83 = 0053, 6 x 1004 / 32 = 188 = BC.
      {27,
       "identification: \"\"",
       "identification: \"AB/1-\"",
       {{23, "41"}, {24, "42"}, {25, "5B"}, {26, "31"}, {27, "5C"}}},
      {27, "call_tone: 149.9", "call_tone: 1004", {{18, "BC"}, {19, "00"}, {20, "53"}}},
      // The synthesizer step writes the model's constants with its grid bit, as the screen does.
      {27,
       "synthesizer_step: \"5.0 kHz\"",
       "synthesizer_step: \"6.25 kHz\"",
       {{6, "03"}, {7, "58"}, {8, "0A"}, {9, "01"}, {116, "31"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.From) + " -> " + c.To);
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(c.Model));
    const std::vector<std::string> cells = WorkingCells();
    const std::string yaml = Replaced(Export(c.Model, cells), c.From, c.To);
    YamlImport back;
    ASSERT_TRUE(ImportImageYaml(yaml, cells, true, back)) << back.Refusals.front().Message;
    std::vector<std::string> wanted = cells;
    for (const auto& [address, byte] : c.Bytes) wanted[static_cast<size_t>(address)] = byte;
    if (c.Bytes.empty()) {
      // The second family's scrambler: byte 14 bit 6.
      wanted[14] = HexDigits(std::stoi(cells[14], nullptr, 16) | 0x40, 2);
    }
    EXPECT_EQ(Differences(back.Cells, wanted), "");
  }
}

// Every refusal names its line and column, all of them in one run, and the working image is
// left as it was.
TEST_F(YamlImage, ABadDocumentIsRefusedWhereItIsBadAndChangesNothing) {
  struct Case {
    const char* Name;
    std::string Document;
    int Line, Column;
    const char* Says;
  };
  const std::string head = "model: 11\nparameters:\n";
  const Case cases[] = {
      {"wrong type", head + "  time_out_timer: soon\n", 3, 19, "is no number"},
      {"out of range", head + "  time_out_timer: 300\n", 3, 19, "outside 0 to 255 s"},
      {"not in the list", head + "  channel_step: \"7.5\"\n", 3, 17, "not in the list"},
      {"not held exactly", head + "  key_up_delay: 70\n", 3, 17, "cannot be held exactly"},
      {"an F in a list's members",
       "model: 11\nchannels:\n- channel: 1\n  record: list\n  members: \"1F2\"\n", 5, 12,
       "an F ends the list"},
      {"a tone held as its nearest", head + "  first_alert_tone: 3000\n", 3, 21,
       "3000 cannot be held exactly: the radio would hold 2994"},
      {"blanks are quoted", "model: 27\nsettings:\n  free_text: \"   \"\n", 3, 14,
       "\"   \" cannot be held exactly: the radio would hold \"\""},
      {"off the band", "model: 11\nchannels:\n- channel: 2\n  record: channel\n  receive_mhz: 90\n",
       5, 16, "outside 136 to 174 MHz"},
      {"a tone not in the list",
       "model: 11\nchannels:\n- channel: 0\n  signalling: QC\n  qc_code: \"77.1\"\n", 5, 12,
       "not in the list"},
      {"a code the mode does not use", "model: 11\nchannels:\n- channel: 0\n  dqc_code: \"023\"\n",
       4, 13, "dqc_code is not used by None signalling"},
      {"a scan dwell a type-1 radio cannot hold", "model: 3\nparameters:\n  scan_dwell: 5\n", 3, 15,
       "outside 0.5 to 4 s"},
      {"nested deeper than a document", "model: 11\nchannels:\n- channel: [[[1]]]\n", 3, 13,
       "nested deeper"},
      {"duplicate key", head + "  stun: \"N\"\n  time_out_timer: 3\n  time_out_timer: 4\n", 5, 3,
       "duplicate key"},
      {"duplicate channel", "model: 11\nchannels:\n- channel: 1\n- channel: 1\n", 4, 12, "again"},
      {"a tab", "model: 11\nparameters:\n\ttime_out_timer: 3\n", 3, 1, "not YAML"},
      {"not YAML", "model: [11\n", 2, 1, "not YAML"},
      {"not a mapping", "just some words\n", 1, 1, "must be a mapping"},
      {"empty", "", 1, 1, "empty"},
      {"no model", "parameters:\n  stun: N\n", 1, 1, "model: N is missing"},
      {"no such model", "model: 99\n", 1, 8, "model must be"},
      {"raw past the end", "model: 11\nraw:\n  255: \"00 00\"\n", 3, 8, "past the image's last"},
      {"anchor", "model: 11\nparameters: &p\n  stun: N\n", 2, 13, "anchors"},
      {"two documents", "model: 11\n---\nmodel: 11\n", 2, 1, "second document"},
      {"a long number is cut in the message",
       head + "  time_out_timer: " + std::string(100000, '7') + "\n", 3, 19,
       "\"7777777777777777777777777777777777777777...\" is no number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(11));
    const std::vector<std::string> before = WorkingCells();
    YamlImport back;
    EXPECT_FALSE(ImportImageYaml(c.Document, before, false, back));
    ASSERT_FALSE(back.Refusals.empty());
    EXPECT_EQ(back.Refusals.front().Line, c.Line) << back.Refusals.front().Message;
    EXPECT_EQ(back.Refusals.front().Column, c.Column) << back.Refusals.front().Message;
    EXPECT_NE(back.Refusals.front().Message.find(c.Says), std::string::npos)
        << back.Refusals.front().Message;
    EXPECT_TRUE(back.Cells.empty());
    EXPECT_EQ(WorkingCells(), before);
  }
}

TEST_F(YamlImage, EveryRefusalOfADocumentIsToldInOneRun) {
  ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(11));
  YamlImport back;
  EXPECT_FALSE(ImportImageYaml(
      "model: 11\nparameters:\n  time_out_timer: 300\n  stun: maybe\n  channel_step: 7\n",
      WorkingCells(), false, back));
  ASSERT_EQ(back.Refusals.size(), 2u);  // stun is in the second page's section: unknown here
  EXPECT_EQ(back.Refusals[0].Line, 3);
  EXPECT_EQ(back.Refusals[1].Line, 5);
  ASSERT_EQ(back.Unknown.size(), 1u);
  EXPECT_NE(back.Unknown[0].find("stun"), std::string::npos);
  // In the document's order, though the parameters are stored before the channels.
  YamlImport ordered;
  EXPECT_FALSE(ImportImageYaml(
      "model: 11\nchannels:\n- channel: 0\n  scan: maybe\nparameters:\n  time_out_timer: 300\n",
      WorkingCells(), false, ordered));
  ASSERT_EQ(ordered.Refusals.size(), 2u);
  EXPECT_EQ(ordered.Refusals[0].Line, 4);
  EXPECT_EQ(ordered.Refusals[1].Line, 6);
}

TEST_F(YamlImage, AKeyLeftOutKeepsTheBaseValueAndStrictRefusesIt) {
  ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(11));
  std::vector<std::string> base = WorkingCells();
  base[23] = "2D";  // the base's time-out timer: 45 s
  const std::string full = Export(11, WorkingCells());
  const std::string left = Replaced(full, "  time_out_timer: 30\n", "");
  YamlImport back;
  ASSERT_TRUE(ImportImageYaml(left, base, false, back));
  EXPECT_EQ(back.Cells[23], "2D");
  EXPECT_EQ(back.Missing, std::vector<std::string>{"parameters.time_out_timer"});
  YamlImport strict;
  EXPECT_FALSE(ImportImageYaml(left, base, true, strict));
  ASSERT_EQ(strict.Refusals.size(), 1u);
  EXPECT_NE(strict.Refusals[0].Message.find("parameters.time_out_timer is left out"),
            std::string::npos);
  // An unknown key: told, and refused with --strict at its line.
  const std::string unknown = Replaced(full, "  stun:", "  stunned: \"N\"\n  stun:");
  YamlImport told;
  EXPECT_TRUE(ImportImageYaml(unknown, base, false, told));
  EXPECT_EQ(told.Unknown.size(), 1u);
  YamlImport refused;
  EXPECT_FALSE(ImportImageYaml(unknown, base, true, refused));
  ASSERT_EQ(refused.Refusals.size(), 1u);
  EXPECT_NE(refused.Refusals[0].Message.find("unknown key \"stunned\""), std::string::npos);
}

// A document without its raw bytes takes them from the base, and says so; a model_name that is
// not the model's is told. --strict refuses both.
TEST_F(YamlImage, AMissingRawAndAWrongModelNameAreToldAndStrictRefusesThem) {
  ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(11));
  const std::string full = Export(11, WorkingCells());
  ASSERT_NE(full.find("\nraw:\n"), std::string::npos);
  const std::string noRaw = full.substr(0, full.find("\nraw:\n") + 1);
  const std::string named = Replaced(full, "model_name: \"", "model_name: \"X");
  YamlImport told;
  ASSERT_TRUE(ImportImageYaml(noRaw, WorkingCells(), false, told));
  EXPECT_EQ(told.Missing, std::vector<std::string>{"raw"});
  YamlImport refused;
  EXPECT_FALSE(ImportImageYaml(noRaw, WorkingCells(), true, refused));
  ASSERT_EQ(refused.Refusals.size(), 1u);
  EXPECT_NE(refused.Refusals[0].Message.find("raw is left out"), std::string::npos);
  YamlImport noticed;
  ASSERT_TRUE(ImportImageYaml(named, WorkingCells(), false, noticed));
  ASSERT_EQ(noticed.Notices.size(), 1u);
  EXPECT_NE(noticed.Notices[0].find("is not model 11's name"), std::string::npos);
  YamlImport strict;
  EXPECT_FALSE(ImportImageYaml(named, WorkingCells(), true, strict));
  ASSERT_EQ(strict.Refusals.size(), 1u);
  const std::string before = named.substr(0, named.find("model_name"));
  EXPECT_EQ(strict.Refusals[0].Line, 1 + std::count(before.begin(), before.end(), '\n'));
  EXPECT_NE(strict.Refusals[0].Message.find("is not model 11's name"), std::string::npos);
}

// Without a base the model's default image is the base.
TEST_F(YamlImage, WithoutABaseTheModelsDefaultImageIsTheBase) {
  ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(11));
  const std::vector<std::string> defaults = WorkingCells();
  FillWorkingImage(7);
  YamlImport back;
  ASSERT_TRUE(ImportImageYaml("model: 11\nparameters:\n  time_out_timer: 60\n", {}, false, back));
  std::vector<std::string> wanted = defaults;
  wanted[23] = "3C";
  EXPECT_EQ(back.Cells, wanted);
  EXPECT_FALSE(back.Missing.empty());
}

// Every value a document shows stores and reads back as itself.
TEST_F(YamlImage, EveryValueShownReadsBackAsItself) {
  for (int model : {11, 20, 25}) {
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(model));
    UseModel(model);
    RefreshImageSettings();
    for (const ValueSection& section : ValueSectionsOf(model))
      for (const ValueSpec& spec : section.Values) {
        std::string text, back;
        if (!ReadImageValue(section, 0, spec, text)) continue;
        std::vector<std::string> offered = spec.Items;
        if (spec.Kind == ValueKind::Number) offered = {text};
        for (const std::string& value : offered) {
          SCOPED_TRACE(section.Key + "." + spec.Key + " = " + value);
          if (!StoreImageValue(section, 0, spec, value).empty()) continue;
          EXPECT_TRUE(ReadImageValue(section, 0, spec, back));
          EXPECT_EQ(back, value);
        }
      }
  }
}

}  // namespace
