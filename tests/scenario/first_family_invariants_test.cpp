// Properties of the first family's editors, held over every first-family model on its default
// image and on seeded random images (the same ones each run):
// - every item a field offers (pick list entry, number in its range, Y/N) stores and reads back
//   as itself, and the CSV export of the channel gives the record back;
// - opening an editor, moving through every field, channel and page and leaving without an
//   edit changes no byte;
// - every accepted typed value reads back as itself, and every refused one leaves the image as
//   it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "editors/channel_editor.h"
#include "editors/params_editor.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/compiled_data.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

namespace {

constexpr int FamilyOneModels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24};
constexpr unsigned RandomImages = 4;  // per model, besides the default image

using Image = std::vector<std::string>;

std::string Hex2(int v) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", v & 0xFF);
  return text;
}

std::string Digits2(int v) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", v % 100);
  return text;
}

class FirstFamilyInvariants : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    ASSERT_NO_FATAL_FAILURE(CompileScreenSources({"CHANNEL", "PARAMS1", "PARAMS2"}));
  }

  // Image `index` of a model: 0 its default image, else a random image from seed `index`.
  void LoadImage(int model, unsigned index) {
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(model, true));
    if (index > 0) Randomize(model * 1000u + index);
    UseModel(model);
    RefreshImageSettings();
    ChannelEditor = ChannelEditorState{};
    ResetFormEditor();
    ForgetHelpBox();
    Ui.CurrentScreenName.clear();
  }

  // Channel count, step, feature flags, tones and every channel record at random: empty
  // records, lists, normal channels with random digits and codes, and records of any bytes.
  void Randomize(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    ImageByte(62) = Hex2(1 + pick(16));
    ImageByte(56) = Hex2((HexValue(ImageByte(56)) & 0xFC) | pick(3));
    ImageByte(20) = Hex2(pick(256));
    for (int a : {52, 53, 54, 55}) ImageByte(a) = Hex2(pick(256));
    const char* markers[] = {"81", "82", "83", "86", "87", "88"};
    for (int c = 0; c <= LastRecordChannel; ++c) {
      const int a = ChannelRecordAddress(c);
      switch (pick(4)) {
        case 0:
          for (int k = 0; k < 11; ++k) ImageByte(a + k) = "FF";
          break;
        case 1:
          ImageByte(a) = markers[pick(6)];
          for (int k = 1; k < 11; ++k) ImageByte(a + k) = Hex2(pick(256));
          break;
        case 2: {
          for (int k = 0; k < 6; ++k) ImageByte(a + k) = Digits2(pick(100));
          ImageByte(a) = Digits2(13 + pick(40));
          ImageByte(a + 3) = Digits2(13 + pick(40));
          for (int k = 6; k < 9; ++k)
            ImageByte(a + k) = pick(3) == 0 ? "FF" : Digits2(pick(100)).substr(0, 1) + "F";
          ImageByte(a + 6) = Digits2(pick(100));
          ImageByte(a + 9) = Hex2(pick(256));
          ImageByte(a + 10) = Hex2(pick(256));
          break;
        }
        default:
          for (int k = 0; k < 11; ++k) ImageByte(a + k) = Hex2(pick(256));
          break;
      }
    }
  }

  static Image Working() {
    Image image;
    for (int a = 0; a < 256; ++a) image.push_back(ImageStore[a][WorkingImage]);
    return image;
  }

  static std::string Differences(const Image& before, const Image& after) {
    std::string text;
    for (int a = 0; a < 256; ++a)
      if (before[a] != after[a]) text += " " + std::to_string(a) + ":" + before[a] + ">" + after[a];
    return text;
  }

  // The channel form shown for channel c, as the editor shows it.
  static void OpenChannel(int channel) {
    ChannelEditor.CurrentChannel = channel;
    ShowChannelScreen();
  }

  // Field f's text as the screen shows it.
  static std::string Shown(int f) {
    std::string t = FormValues.Value[f];
    const int width = FieldDefs[f].LastColumn - FieldDefs[f].FirstColumn + 1;
    if (static_cast<int>(t.size()) > width) t.resize(static_cast<size_t>(width));
    return TrimRight(TrimLeft(t));
  }

  // The pick list the form editor offers for field f.
  static std::vector<std::string> Offered(int f) {
    std::vector<std::string> entries;
    for (int row = 0; row < ScreenTable.Rows(); ++row) {
      const std::string& head = ScreenTable.At(row, 0);
      if (head.empty() || ChoiceNumber(head) != f) continue;
      for (int column = 1; !ScreenTable.At(row, column).empty(); ++column)
        entries.push_back(ScreenTable.At(row, column));
      break;
    }
    return entries;
  }

  // Puts a value into field f of channel c as the form editor would, stores and reads back.
  static bool Put(int channel, int f, const std::string& value) {
    std::string v = value;
    v.resize(static_cast<size_t>(FieldDefs[f].LastColumn - FieldDefs[f].FirstColumn + 1), ' ');
    FormValues.Value[f] = v;
    const bool stored = StoreChannelForm(channel);
    LoadChannelForm(channel);
    return stored;
  }

  static std::string Cut(int f, std::string text) {
    const int width = FieldDefs[f].LastColumn - FieldDefs[f].FirstColumn + 1;
    if (static_cast<int>(text.size()) > width) text.resize(static_cast<size_t>(width));
    return TrimRight(TrimLeft(text));
  }

  // A normal channel on the model's band and raster, in channel c.
  static void PutNormalChannel(int channel) {
    long low = 0, high = 0;
    ASSERT_TRUE(BandLimits(low, high));
    const long raster = RasterUnits();
    const long units = (low + high) / 2 / raster * raster;
    const int a = ChannelRecordAddress(channel);
    for (int k = 0; k < 11; ++k) ImageByte(a + k) = "FF";
    const std::string text = FrequencyText(units);
    WriteChannelFrequency(a, FrequencyKind::Receive, text.substr(0, 3), text.substr(4));
    WriteChannelFrequency(a, FrequencyKind::Transmit, text.substr(0, 3), text.substr(4));
    ImageByte(a + 9) = "F1";
  }

  // The CSV row of channel c gives its record back.
  static void ExpectCsvGivesTheImageBack(int channel, const std::string& what) {
    const Image before = Working();
    const std::string csv = ExportChannelsCsv();
    std::string kept;
    size_t start = 0;
    for (int line = 0; start < csv.size(); ++line) {
      size_t end = csv.find('\n', start);
      if (end == std::string::npos) end = csv.size();
      const std::string row = csv.substr(start, end - start + 1);
      if (line == 0 || row.rfind(std::to_string(channel) + ",", 0) == 0 ||
          row.rfind("# bex channel " + std::to_string(channel) + ":", 0) == 0)
        kept += row;
      start = end + 1;
    }
    std::vector<std::string> told, refused;
    EXPECT_TRUE(ImportChannelsCsv(kept, false, told, refused))
        << what << ": " << (refused.empty() ? "" : refused[0]);
    EXPECT_EQ(Differences(before, Working()), "") << what;
  }

  bool RunChannelEditor() {
    try {
      EditChannels();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  bool RunParametersEditor() {
    try {
      EditParameters();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
};

TEST_F(FirstFamilyInvariants, MovingThroughTheEditorsWithoutAnEditChangesNoByte) {
  for (int model : FamilyOneModels)
    for (unsigned index = 0; index <= RandomImages; ++index) {
      SCOPED_TRACE("model " + std::to_string(model) + " image " + std::to_string(index));
      ASSERT_NO_FATAL_FAILURE(LoadImage(model, index));
      const Image before = Working();
      const int channels = LastChannelInUse() - FirstChannelInUse() + 1;
      for (int c = 0; c < channels; ++c) {
        for (int k = 0; k < 23; ++k) Key(Key::Tab);  // every field and round to the first
        for (int k = 0; k < 3; ++k) Key(Key::ShiftTab);
        Key(Key::Down);
        Key(Key::Up);
        Key(Key::F4);
        Key(Key::PgUp);
      }
      for (int c = 0; c < channels; ++c) Key(Key::PgDn);
      Keys("1");  // a channel typed into field 1
      Key(Key::Tab);
      Key(Key::Home);
      Key(Key::F10);
      ASSERT_TRUE(RunChannelEditor());
      EXPECT_EQ(Differences(before, Working()), "") << "channel editor";

      Ui.CurrentScreenName.clear();
      for (int k = 0; k < 28; ++k) Key(Key::Tab);
      Key(Key::Down);
      Key(Key::Up);
      if (Program.SystemType == 2) {
        Key(Key::PgDn);
        for (int k = 0; k < 16; ++k) Key(Key::Tab);
        Key(Key::PgUp);
      }
      Key(Key::F10);
      ASSERT_TRUE(RunParametersEditor());
      EXPECT_EQ(Differences(before, Working()), "") << "parameters editor";
    }
}

TEST_F(FirstFamilyInvariants, EveryOfferedChannelItemStoresAndReadsBackAsItself) {
  for (int model : FamilyOneModels)
    for (unsigned index = 0; index <= 1; ++index) {
      SCOPED_TRACE("model " + std::to_string(model) + " image " + std::to_string(index));
      ASSERT_NO_FATAL_FAILURE(LoadImage(model, index));
      const int c = FirstChannelInUse();
      ASSERT_NO_FATAL_FAILURE(PutNormalChannel(c));
      OpenChannel(c);
      const Image base = Working();
      auto restore = [&]() {
        for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = base[a];
        LoadChannelForm(c);
      };
      // Channel types, transmit releases, flags and channel digits.
      for (const std::string& type : Offered(2)) {
        EXPECT_TRUE(Put(c, 2, type)) << type << ": " << ChannelEditor.Refusal;
        EXPECT_EQ(Shown(2), Cut(2, type)) << type;
        ExpectCsvGivesTheImageBack(c, type);
        restore();
      }
      for (const std::string& release : Offered(13)) {
        if (FieldDefs[13].Protected != 0) break;
        EXPECT_TRUE(Put(c, 13, release));
        EXPECT_EQ(Shown(13), Cut(13, release));
      }
      for (int f = 14; f <= 21; ++f)
        for (const char* yn : {"Y", "N"}) {
          EXPECT_TRUE(Put(c, f, yn));
          EXPECT_EQ(Shown(f), yn) << "field " << f;
        }
      for (int digit = static_cast<int>(FieldDefs[12].Minimum);
           digit <= static_cast<int>(FieldDefs[12].Maximum); ++digit) {
        EXPECT_TRUE(Put(c, 12, std::to_string(digit)));
        EXPECT_EQ(Shown(12), std::to_string(digit));
      }
      ExpectCsvGivesTheImageBack(c, "flags and digits");
      restore();
      // Every signalling mode, and in it every code its fields offer.
      for (const std::string& mode : Offered(8)) {
        SCOPED_TRACE(mode);
        restore();
        ASSERT_TRUE(Put(c, 8, mode)) << ChannelEditor.Refusal;
        ASSERT_EQ(Shown(8), Cut(8, mode));
        for (int f : {9, 10, 11}) {
          if (FieldDefs[f].Protected != 0) continue;
          const Image modeBase = Working();
          for (const std::string& code : Offered(f)) {
            EXPECT_TRUE(Put(c, f, code)) << code;
            EXPECT_EQ(Shown(f), Cut(f, code)) << "field " << f;
            EXPECT_EQ(Shown(8), Cut(8, mode)) << "field " << f << " " << code;
          }
          ExpectCsvGivesTheImageBack(c, mode);
          for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = modeBase[a];
          LoadChannelForm(c);
        }
      }
    }
}

TEST_F(FirstFamilyInvariants, TypedFrequenciesReadBackAsThemselvesOrLeaveTheImageUnchanged) {
  for (int model : FamilyOneModels)
    for (unsigned index = 0; index <= 1; ++index) {
      SCOPED_TRACE("model " + std::to_string(model) + " image " + std::to_string(index));
      ASSERT_NO_FATAL_FAILURE(LoadImage(model, index));
      const int c = FirstChannelInUse();
      ASSERT_NO_FATAL_FAILURE(PutNormalChannel(c));
      OpenChannel(c);
      long low = 0, high = 0;
      ASSERT_TRUE(BandLimits(low, high));
      const long raster = RasterUnits();
      const long first = (low + raster - 1) / raster * raster, last = high / raster * raster;
      struct Typed {
        std::string Mhz, Fraction;
        bool OnBandAndRaster;
      };
      std::vector<Typed> cases;
      auto add = [&](long units, bool valid) {
        const std::string t = FrequencyText(units);
        cases.push_back({t.substr(0, 3), t.substr(4), valid});
      };
      for (long u : {first, last, first + raster, (first + last) / 2 / raster * raster})
        add(u, true);
      for (long k = 1; k <= 8; ++k) add(first + k * raster * 37, true);
      for (long u : {first + 1, first + raster / 2 + 1, last - 1}) add(u, false);  // off raster
      for (long u : {first - raster, last + raster, 8200000L, 9999990L, 0L, 1100000L})
        add(u, false);  // outside the band; list markers; receive-only marker
      cases.push_back({"", "6250", false});
      cases.push_back({"1-5", "0000", false});
      cases.push_back({"15", "+000", false});
      for (int mhzField : {4, 6})
        for (const Typed& t : cases) {
          SCOPED_TRACE(std::to_string(mhzField) + ": " + t.Mhz + "." + t.Fraction);
          LoadChannelForm(c);
          const Image before = Working();
          FormValues.Value[mhzField] = t.Mhz;
          FormValues.Value[mhzField + 1] = t.Fraction;
          const bool stored = StoreChannelForm(c);
          LoadChannelForm(c);
          if (stored) {
            EXPECT_EQ(FormValues.Value[mhzField], t.Mhz);
            EXPECT_EQ(FormValues.Value[mhzField + 1], t.Fraction);
          } else {
            EXPECT_EQ(Differences(before, Working()), "");
            EXPECT_FALSE(ChannelEditor.Refusal.empty());
          }
          // Model 16 regroups its digits: a frequency it cannot hold that way is refused.
          if (model != 16) {
            EXPECT_EQ(stored, t.OnBandAndRaster) << ChannelEditor.Refusal;
          }
          for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = before[a];
        }
    }
}

TEST_F(FirstFamilyInvariants, TypedParametersReadBackAsThemselvesOrLeaveTheImageUnchanged) {
  for (int model : FamilyOneModels)
    for (unsigned index = 0; index <= 1; ++index) {
      SCOPED_TRACE("model " + std::to_string(model) + " image " + std::to_string(index));
      ASSERT_NO_FATAL_FAILURE(LoadImage(model, index));
      // The step list comes from the table the last screen loaded: the opening form's or the
      // channel editor's.
      for (const char* table : {"HelloScr", "ChanScr"}) {
        int row = 0, column = 0, item = 0;
        std::string section = table;
        LoadScreenTable(1, row, column, item, section);
        ShowParamsScreen();
        const std::vector<std::string> steps = Offered(22);
        EXPECT_FALSE(steps.empty()) << table;
        for (const std::string& step : steps) {
          FieldValue(22) = step;
          StoreParamsForm();
          LoadParamsForm();
          EXPECT_EQ(FieldValueTrimmed(22), TrimRight(TrimLeft(step))) << table;
        }
      }
      ShowParamsScreen();
      // Whole numbers each field holds as itself: field, lowest, highest.
      struct Range {
        int Field, Low, High;
      };
      std::vector<Range> ranges = {{4, 0, 255}, {19, 1, 16}};
      if (Program.SystemType != 0) ranges.push_back({8, 1, 51});
      for (const Range& r : ranges)
        for (int v = r.Low; v <= r.High; ++v) {
          FieldValue(r.Field) = std::to_string(v);
          ASSERT_TRUE(FormatField(r.Field));
          StoreParamsForm();
          LoadParamsForm();
          EXPECT_EQ(ChoiceNumber(FieldValue(r.Field)), v) << "field " << r.Field;
          EXPECT_EQ(FieldValueTrimmed(r.Field).size(),
                    std::to_string(v).size() + (r.Field == 8 && v < 10))
              << "field " << r.Field << " shows " << FieldValue(r.Field);
        }
      // Fields kept in steps (milliseconds in 60ths of a second, half seconds, tones as
      // divisors): every value the form takes shows back as what the bytes hold, and that shown
      // value typed again stores the same bytes.
      struct Steps {
        int Field;
        double Low, High, Step;
      };
      std::vector<Steps> steps = {{5, 0, 2100, 37},
                                  {6, 0, 4250, 53},
                                  {13, 0, 4250, 61},
                                  {12, 0, FieldDefs[12].Maximum, 0.5},
                                  {14, 0, 127.5, 0.5}};
      if (Program.SystemType != 0) {
        steps.push_back({9, 200, 3000, 97});
        steps.push_back({10, 200, 3000, 89});
      }
      for (const Steps& r : steps)
        for (double v = r.Low; v <= r.High; v += r.Step) {
          char typed[32];
          std::snprintf(typed, sizeof typed, "%g", v);
          FieldValue(r.Field) = typed;
          ASSERT_TRUE(FormatField(r.Field)) << "field " << r.Field << " " << typed;
          StoreParamsForm();
          LoadParamsForm();
          ApplyParamsAvailability();
          const Image stored = Working();
          const std::string shown = FieldValue(r.Field);
          FieldValue(r.Field) = shown;  // typed again over the field
          ParamsEditor.Loaded[static_cast<size_t>(r.Field)].clear();
          ASSERT_TRUE(FormatField(r.Field)) << "field " << r.Field << " shows " << shown;
          StoreParamsForm();
          EXPECT_EQ(Differences(stored, Working()), "")
              << "field " << r.Field << " typed " << typed << " shows " << shown;
          LoadParamsForm();
          ApplyParamsAvailability();
        }
      for (int f : {12, 14}) {
        FieldValue(f) = "128";
        EXPECT_FALSE(FormatField(f)) << "field " << f << " takes a count its byte cannot hold";
      }
      if (Program.SystemType != 2) continue;
      // PARAMS2 field 1: a rate the form takes is stored, and the rate then shown stores the
      // same divider again (byte 39 follows the rate typed, not the divider); a rate it
      // refuses never reaches the image.
      Ui.CurrentScreenName = "PARAMS2";
      ShowScreen();
      LoadParams2Form();
      for (long rate : {2L, 3L, 50L, 100L, 1200L, 2554L}) {
        FieldValue(1) = std::to_string(rate);
        ASSERT_TRUE(FormatField(1)) << rate;
        ASSERT_TRUE(StoreParams2Form()) << rate;
        LoadParams2Form();
        const Image stored = Working();
        const double shown = NumericValue(FieldValue(1));
        EXPECT_NEAR(shown, static_cast<double>(rate), shown * shown / 83333.0) << rate;
        FieldValue(1) = std::to_string(RoundHalfEven(shown));
        StoreParams2Form();
        EXPECT_EQ(ImageByte(37) + ImageByte(38), stored[37] + stored[38]) << rate;
      }
      for (const char* rate : {"0", "1", "2555", "99999", "-5"}) {
        FieldValue(1) = rate;
        EXPECT_FALSE(FormatField(1)) << rate;
      }
    }
}

}  // namespace
