// Properties of the second- and third-family screens over every model of both families, on the
// supplied default image and on random valid images (fixed seeds, so a failure repeats). The
// quick run takes one random image of each model; with BEX_FULL_SWEEP set (the slow ctest entry
// scenario.single_screens_full_sweep) it takes four:
//   - every item a field offers (its pick list, the limits of its range) is stored and shows
//     again as itself;
//   - moving through every field and leaving without an edit changes no byte;
//   - a typed value is either stored and shown again as typed, or refused with the image
//     left exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "editors/screen_store.h"
#include "editors/second_family_editor.h"
#include "editors/third_family_editor.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/files.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

namespace {

// One screen under test: its models and how it is opened, stored and left.
struct Screen {
  const char* Name;
  std::vector<int> Models;
  void (*Show)();
  void (*Decode)();
  bool (*Store)(int field);
  void (*Run)();
  int Fields;
};

const Screen Screens[] = {
    {"Gzk", {17, 18, 19, 20, 21}, ShowGzkScreen, DecodeGzkImage, StoreGzkEdit, GzkEditor, 36},
    {"Hnw", {22, 25, 26, 27, 28, 29}, ShowHnwScreen, DecodeHnwImage, StoreHnwEdit, HnwEditor, 32},
};

// The random images of each model: the quick run samples one, the full sweep takes four.
int RandomImages() {
  return std::getenv("BEX_FULL_SWEEP") != nullptr ? 4 : 1;
}

// The image bytes a field's value is kept in (from the layout of each family's image): an
// accepted value changes no other byte.
struct FieldBytes {
  std::vector<int> Fields;
  std::vector<int> Bytes;
};
const std::vector<FieldBytes> GzkBytes = {
    {{1}, {4, 5, 6, 7, 14, 15, 16}},  // a model change stores the frequencies for its band
    {{2, 11, 16, 20}, {16}},
    {{3, 4, 5}, {4, 5}},
    {{6}, {2, 8}},
    {{7, 8, 9}, {6, 7}},
    {{10}, {3, 9}},
    {{12, 22, 23}, {15}},
    {{13, 14, 15, 21, 24, 25, 32}, {14}},
    {{17, 18, 35}, {0}},
    {{19, 26, 31}, {10}},
    {{28}, {12}},
    {{29, 30}, {13}},
    {{33}, {2}},
    {{34}, {3}},
    {{36}, {11}},
};
const std::vector<FieldBytes> HnwBytes = {
    {{1, 2}, {0, 1, 2}},
    {{3, 4}, {3, 4, 5, 6, 7, 8, 9, 116}},  // from 300 MHz up the finer synthesizer grid
    {{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
     {32,  33,  34,  35,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,
      59,  60,  61,  62,  63,  64,  65,  66,  96,  97,  98,  99,  100, 101, 102,
      103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 117}},
    {{17}, {126}},
    {{18}, {18, 19, 20}},
    {{19, 23}, {116}},
    {{20}, {115}},
    {{21}, {23, 24, 25, 26, 27, 28, 29, 30, 31}},
    {{22}, {21, 22}},
    {{24}, {11, 12}},
    {{25}, {16}},
    {{26}, {17}},
    {{27}, {13, 14}},
    {{30}, {75, 76, 77, 78, 79, 80, 81, 82, 83, 84}},
    {{31}, {72, 73, 74}},
    {{32}, {6, 7, 8, 9, 116}},
};

bool FieldMayChange(bool gzk, int field, int address) {
  for (const FieldBytes& f : gzk ? GzkBytes : HnwBytes)
    if (std::find(f.Fields.begin(), f.Fields.end(), field) != f.Fields.end())
      return std::find(f.Bytes.begin(), f.Bytes.end(), address) != f.Bytes.end();
  return false;
}

std::string HexByte(int v) {
  return HexDigits(v & 0xFF, 2);
}

std::string Bcd(int v) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", v % 100);
  return text;
}

// A random family-2 image of the model: every byte random where any value is valid, the code
// bytes holding a tone number or a 9-bit code, the frequencies a table number or a count on the
// raster of the band, the channel type one of the list, the model bits the model's.
void RandomGzkImage(int model, std::mt19937& rng) {
  auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int a = 0; a < 256; ++a) ImageByte(a) = "00";
  for (int a = 0; a <= 16; ++a) ImageByte(a) = HexByte(any(256));
  const bool uhf = model == 18 || model == 20 || model == 21;
  const int bits[5][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 1, 1}};
  const int* m = bits[model - 17];
  SetImageByteValue(14, (ImageByteValue(14) & ~0x10) | m[0] << 4);
  SetImageByteValue(15, (ImageByteValue(15) & ~0x0C) | m[1] << 3 | m[2] << 2);
  SetImageByteValue(16, (ImageByteValue(16) & ~0x0F) | m[3] << 3 | any(6));
  for (int i = 0; i < 2; ++i) {
    if (any(2) == 0) {
      SetImageByteValue(2 + i, ImageByteValue(2 + i) & 0x7F);
      ImageByte(8 + i) = Bcd(1 + any(56));
    }
    if (any(2) == 0) {
      ImageByte(4 + 2 * i) = "00";
      ImageByte(5 + 2 * i) = Bcd(1 + any(model == 21 ? 15 : 30));
    } else {
      const int count = uhf ? 32000 + any(9600) : 27200 + any(7600);
      ImageByte(4 + 2 * i) = HexByte(count >> 8);
      ImageByte(5 + 2 * i) = HexByte(count);
    }
  }
}

// A random family-3 image of the model: frequencies of any six digits, code groups as the
// screen keeps them (up to four tones or two digital codes, in code order, with their flags),
// the other settings random within what each byte holds.
void RandomHnwImage(int model, std::mt19937& rng) {
  auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int a = 0; a < 256; ++a) ImageByte(a) = "00";
  for (int a = 0; a < 6; ++a) ImageByte(a) = Bcd(any(100));
  const int constants[][5] = {{22, 0x06, 0xB0, 0x0A, 0x03}, {25, 0x06, 0xB0, 0x09, 0x01},
                              {26, 0x06, 0xB0, 0x09, 0x01}, {27, 0x08, 0x5C, 0x19, 0x01},
                              {28, 0x06, 0xB0, 0x09, 0x01}, {29, 0x06, 0xB0, 0x09, 0x01}};
  // The model code of byte 116 bits 6-4.
  const int modelCode = model == 22   ? 1
                        : model == 25 ? 4
                        : model == 26 ? 2
                        : model == 27 ? 3
                        : model == 28 ? 5
                                      : 7;
  for (const auto& c : constants)
    if (c[0] == model)
      for (int k = 0; k < 4; ++k) SetImageByteValue(6 + k, c[1 + k]);
  for (int a : {11, 12, 16, 17, 18, 19, 20, 21, 22, 127}) SetImageByteValue(a, any(256));
  ImageByte(13) = ImageByte(14) = any(2) ? "FF" : "00";
  const char allowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-";
  const int length = any(10);
  for (int k = 0; k < 9; ++k) {
    int v = k == 0 && length == 0 ? 0 : 255;
    if (k < length) {
      const char c = allowed[any(38)];
      v = c == '/' ? 91 : c == '-' ? 92 : c;
    }
    SetImageByteValue(23 + k, v);
  }
  for (int a = 72; a <= 74; ++a) SetImageByteValue(a, any(256));
  for (int a = 75; a <= 84; ++a) SetImageByteValue(a, 32 + any(95));
  const int alert = any(2) ? 1 + any(56) : 128 + any(104);
  SetImageByteValue(126, alert == 52 ? 44 : alert);

  // The groups.
  std::vector<int> chosen;
  const bool digital = any(3) == 0;
  const int count = digital ? any(3) : any(5);
  while (static_cast<int>(chosen.size()) < count) {
    const int c = digital ? 57 + any(96) : 1 + any(56);
    if (c == 44 || c == 52 || std::find(chosen.begin(), chosen.end(), c) != chosen.end()) continue;
    chosen.push_back(c);
  }
  std::sort(chosen.begin(), chosen.end());
  for (int a = 32; a <= 35; ++a) ImageByte(a) = "FE";
  int listed = 0, byte115 = any(2) << 2, byte117 = any(16) << 4;
  for (int g = 1; g <= static_cast<int>(chosen.size()); ++g) {
    const int c = chosen[g - 1];
    const int bit = (c - 1) % 8, byte = (c - 1) / 8;
    SetImageByteValue(HnwEnabledCodes + byte, ImageByteValue(HnwEnabledCodes + byte) | 1 << bit);
    if (any(2))
      SetImageByteValue(HnwRxOnlyCodes + byte, ImageByteValue(HnwRxOnlyCodes + byte) | 1 << bit);
    if (any(2)) SetImageByteValue(32 + listed++, c <= 56 ? c : c - 56 + 127);
    if (c <= 56 && g >= 2) byte115 |= 1 << (2 + g);
    if (c > 56) byte117 |= any(4) << (2 * (g - 1));
  }
  SetImageByteValue(115, byte115 | (any(2) << 7) | (any(2) << 1) | any(2));
  SetImageByteValue(117, byte117);
  SetImageByteValue(
      116, modelCode << 4 | any(2) << 3 | any(2) << 2 | any(2) << 1 | (model == 27 ? any(2) : 1));
}

class SingleScreens : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    GzkState = GzkStateType{};
    HnwState = HnwStateType{};
    ASSERT_TRUE(LoadChoiceList());
    LoadScreenLibrary();
    Program.VersionNumber = 29;
    Program.UserLevel = 3;  // every field open
  }

  // Calls f for every model of the screen on its default image and on the random images,
  // with a text naming the case.
  template <typename F>
  void ForEveryImage(const Screen& screen, F f) {
    for (int model : screen.Models) {
      for (int k = 0; k <= RandomImages(); ++k) {
        UseModel(model);
        std::string name = std::string(screen.Name) + " model " + std::to_string(model);
        if (k == 0) {
          ASSERT_TRUE(LoadSuppliedDefault(model)) << name;
          name += " default image";
        } else {
          std::mt19937 rng(static_cast<unsigned>(1000 * model + k));
          if (model <= 21)
            RandomGzkImage(model, rng);
          else
            RandomHnwImage(model, rng);
          name += " random image " + std::to_string(k);
        }
        f(name);
      }
    }
  }

  // The pick list the form editor offers for a field: the table row whose cell 0 names it.
  static std::vector<std::string> PickList(int field) {
    std::vector<std::string> items;
    for (int row = 0; row < ScreenTable.Rows(); ++row) {
      if (ChoiceNumber(ScreenTable.At(row, 0)) != field) continue;
      for (int c = 1; !ScreenTable.At(row, c).empty(); ++c) items.push_back(ScreenTable.At(row, c));
      break;
    }
    return items;
  }

  static bool Open(int field) {
    return field < static_cast<int>(FieldDefs.size()) && FieldDefs[field].Protected == 0;
  }

  static std::string Padded(int field, std::string text) {
    const FieldDef& def = FieldDefs[field];
    text.resize(std::max(0, def.LastColumn - def.FirstColumn + 1), ' ');
    return text;
  }

  // The used code groups of the third-family screen as (mode, code) texts.
  static std::vector<std::string> Groups() {
    std::vector<std::string> groups;
    for (int g = 1; g <= 4; ++g) {
      const std::string mode = FieldValueTrimmed(3 * g + 2);
      if (mode == SectionItem("QCMODE", 1) || mode == SectionItem("QCMODE", 2)) continue;
      groups.push_back(mode + "|" + FieldValueTrimmed(3 * g + 3));
    }
    return groups;
  }

  // Stores one value typed into a field the way a left field does, and checks the result: the
  // value shows again as typed, or the image is left as it was. Returns whether it was stored.
  static bool TypeInto(const Screen& screen, int field, const std::string& text,
                       const std::string& name) {
    const std::string before = WorkingImageHex();
    const std::vector<std::string> groupsBefore = Groups();
    FieldValue(field) = Padded(field, text);
    if (!FormatField(field)) {
      // The form editor's own limits refuse it before the editor sees it.
      screen.Decode();
      return false;
    }
    const std::string typed = FieldValue(field);
    const bool stored = screen.Store(field);
    screen.Decode();
    if (!stored) {
      EXPECT_EQ(WorkingImageHex(), before)
          << name << ": field " << field << " refused (" << text << ") yet changed the image";
      return false;
    }
    const std::string after = WorkingImageHex();
    for (int a = 0; a < 256; ++a)
      if (after.compare(2 * a, 2, before, 2 * a, 2) != 0 &&
          !FieldMayChange(screen.Fields == 36, field, a))
        ADD_FAILURE() << name << ": field " << field << " took (" << text << ") and changed byte "
                      << a << " from " << before.substr(2 * a, 2) << " to "
                      << after.substr(2 * a, 2);
    const bool group = screen.Fields == 32 && field >= 5 && field <= 16;
    if (!group) {
      EXPECT_TRUE(SameFieldValue(field, typed, FieldValue(field)))
          << name << ": field " << field << " took (" << typed << ") and shows ("
          << FieldValue(field) << ")";
    } else if (field % 3 == 0) {  // a group's code shows in one of the groups
      const std::vector<std::string> groups = Groups();
      const bool shown = std::any_of(groups.begin(), groups.end(), [&](const std::string& g) {
        return g.substr(g.find('|') + 1) == TrimRight(typed);
      });
      EXPECT_TRUE(shown) << name << ": code (" << typed << ") of field " << field
                         << " is in no group";
      EXPECT_EQ(groups.size(), groupsBefore.size()) << name << ": field " << field;
    } else if (field % 3 == 2) {  // a group's mode: used groups shows it, unused ones drop
      const std::vector<std::string> groups = Groups();
      const std::string mode = TrimRight(typed);
      if (mode == SectionItem("QCMODE", 1) || mode == SectionItem("QCMODE", 2)) {
        EXPECT_LE(groups.size(), groupsBefore.size()) << name << ": field " << field;
      } else {
        const bool shown = std::any_of(groups.begin(), groups.end(), [&](const std::string& g) {
          return g.substr(0, g.find('|')) == mode;
        });
        EXPECT_TRUE(shown) << name << ": mode (" << typed << ") of field " << field
                           << " is in no group";
      }
    }
    return true;
  }
};

TEST_F(SingleScreens, EveryOfferedItemIsStoredAndShownAgain) {
  for (const Screen& screen : Screens) {
    ForEveryImage(screen, [&](const std::string& name) {
      screen.Show();
      const std::string base = WorkingImageHex();
      const std::vector<std::string> form = FormValues.Value;
      for (int field = 1; field <= screen.Fields; ++field) {
        if (!Open(field)) continue;
        std::vector<std::string> offers = PickList(field);
        const FieldDef& def = FieldDefs[field];
        if (offers.empty() && def.Type != FieldType::Toggle && def.Maximum > def.Minimum) {
          char low[32], high[32];
          std::snprintf(low, sizeof low, "%.*f", std::max<int>(0, def.Decimals), def.Minimum);
          std::snprintf(high, sizeof high, "%.*f", std::max<int>(0, def.Decimals), def.Maximum);
          offers = {low, high};
        }
        if (def.Type == FieldType::Toggle) offers = {"Y", "N"};
        for (const std::string& item : offers) {
          EXPECT_TRUE(TypeInto(screen, field, item, name))
              << name << ": field " << field << " offers (" << item << ") but refuses it";
          // Back to the image under test for the next item.
          for (int a = 0; a < 256; ++a) ImageByte(a) = base.substr(2 * a, 2);
          FormValues.Value = form;
          screen.Decode();
        }
      }
    });
  }
}

TEST_F(SingleScreens, MovingThroughEveryFieldAndLeavingChangesNoByte) {
  for (const Screen& screen : Screens) {
    ForEveryImage(screen, [&](const std::string& name) {
      const std::string before = WorkingImageHex();
      for (int k = 0; k < screen.Fields + 2; ++k) Key(Key::Tab);
      for (int k = 0; k < screen.Fields + 2; ++k) Key(Key::ShiftTab);
      Key(Key::PgDn);
      Key(Key::PgUp);
      Key(Key::F10);
      try {
        screen.Run();
      } catch (const ScriptExhausted&) {
        ADD_FAILURE() << name << ": the editor did not leave on F10";
      }
      EXPECT_EQ(WorkingImageHex(), before) << name;
    });
  }
}

TEST_F(SingleScreens, TypedValuesAreStoredAsTypedOrRefusedWithoutAChange) {
  std::mt19937 rng(7);
  auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (const Screen& screen : Screens) {
    ForEveryImage(screen, [&](const std::string& name) {
      screen.Show();
      const std::string base = WorkingImageHex();
      const std::vector<std::string> form = FormValues.Value;
      for (int field = 1; field <= screen.Fields; ++field) {
        if (!Open(field) || !PickList(field).empty() || FieldDefs[field].Type == FieldType::Toggle)
          continue;
        const FieldDef& def = FieldDefs[field];
        const int width = std::max(1, def.LastColumn - def.FirstColumn + 1);
        std::vector<std::string> texts;
        for (int k = 0; k < 8; ++k) {
          std::string text;
          if (def.Type == FieldType::Digits || def.Type == FieldType::Integer) {
            for (int c = 0; c < width; ++c) text += static_cast<char>('0' + any(10));
          } else if (def.Type == FieldType::Single) {
            char number[32];
            const double span = def.Maximum - def.Minimum;
            std::snprintf(number, sizeof number, "%.*f", std::max<int>(0, def.Decimals + any(2)),
                          def.Minimum + span * any(1001) / 1000.0);
            text = number;
          } else {
            const char pool[] = "ABCXYZ0189/-. ab*";
            for (int c = 0; c < width; ++c) text += pool[any(17)];
          }
          texts.push_back(text);
        }
        // The band edges and the wrap past the top of the count.
        if (def.Type == FieldType::Digits)
          texts.insert(texts.end(), {"999", "136", "174", "400", "462", "520"});
        for (const std::string& text : texts) {
          TypeInto(screen, field, text, name);
          for (int a = 0; a < 256; ++a) ImageByte(a) = base.substr(2 * a, 2);
          FormValues.Value = form;
          screen.Decode();
        }
      }
    });
  }
}

}  // namespace
