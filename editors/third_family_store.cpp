// The store of one change on the third family's screen: the image bits each setting owns, the
// check that the change reads back as typed and alters nothing else, the nearest values a
// refusal offers, and the pick lists that offer only what the image can hold.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/screen_store.h"
#include "editors/single_screen.h"
#include "editors/third_family_editor.h"
#include "editors/third_family_shared.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_table.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"

namespace third_family {

namespace {

// Every byte of a field, as a store unit owns it.
std::vector<UnitBits> BytesOf(const ImageField& f) {
  std::vector<UnitBits> bits;
  for (int a = f.Address; a <= f.LastAddress(); ++a) bits.push_back({a, 0xFF});
  return bits;
}

}  // namespace

// The kinds of code group g may hold beside the other groups: tones unless another group holds
// a digital code; digital codes in groups 1 and 2 unless another group holds a tone.
void AllowedKinds(int g, bool& tones, bool& digital) {
  bool otherTone = false, otherDigital = false;
  for (int h = 1; h <= 4; ++h) {
    if (h == g) continue;
    const int m = ModeOf(GroupModeField(h));
    if (m <= 2) continue;
    (ToneMode(m) ? otherTone : otherDigital) = true;
  }
  tones = !otherDigital;
  digital = g <= 2 && !otherTone;
}

// The code number (1..152) a group's code field names for its mode, 0 when none.
int GroupCode(int g) {
  const int m = ModeOf(GroupModeField(g));
  if (m <= 2) return 0;
  const std::string key = CodeKey(GroupCodeField(g));
  if (ToneMode(m)) {
    const int p = ListPosition(key, "QCCodes");
    return p == 0 || p == 44 || p == 52 ? 0 : p;
  }
  const int p = ListPosition(key, "DPLS");
  return p >= 1 && p <= LastCode - ToneCodes ? p + ToneCodes : 0;
}

// Replaces the pick list of a list field (the ScreenTable row whose cell 0 names it).
void SetPickList(int field, const std::vector<std::string>& items) {
  for (int row = 0; row < ScreenTable.Rows(); ++row) {
    if (ChoiceNumber(ScreenTable.At(row, 0)) != field) continue;
    for (int c = 1; c < ScreenTable.Columns(); ++c)
      ScreenTable.Set(row, c, c - 1 < static_cast<int>(items.size()) ? items[c - 1] : "");
    return;
  }
}

// The items of a list section, item p at position p (position 0 empty), as SectionItem gives
// them one by one.
std::vector<std::string> SectionItems(const std::string& section) {
  std::vector<std::string> items(1);
  std::string name = section;
  int index = 0, number = 0;
  bool found = false;
  FindSection(name, index, number, found);
  for (int i = index + 1; found && i <= ChoiceCount; ++i) {
    const std::string& item = Choice(i);
    if (item == "x" || item == "Y") break;
    items.push_back(item);
  }
  return items;
}

// The pick lists offer only what the image can hold and show again: the modes a group can take
// beside the others; the tones of the bitmaps (not 44, "no tone", nor 52, both stored as 53)
// or their 96 digital codes, less the codes other groups hold; for the call code every code but
// tone 52, which it stores as 44. The code and flag of a group without a code are closed.
void OfferStorableChoices() {
  std::vector<std::string> toneItems = SectionItems("QCCodes"), codeItems = SectionItems("DPLS");
  toneItems.resize(std::max<size_t>(toneItems.size(), ToneCodes + 1));
  auto codeItem = [&](int p) {
    return p < static_cast<int>(codeItems.size()) ? codeItems[p] : std::string();
  };
  for (int g = 1; g <= 4; ++g) {
    bool tones = false, digital = false;
    AllowedKinds(g, tones, digital);
    std::vector<std::string> modes = {ModeItem(g == 1 ? 2 : 1)};
    for (int m = 3; m <= 9; ++m)
      if (ToneMode(m) ? tones : digital) modes.push_back(ModeItem(m));
    SetPickList(GroupModeField(g), modes);

    const int m = ModeOf(GroupModeField(g));
    SetFieldProtected(GroupCodeField(g), m <= 2 ? -1 : 0);
    SetFieldProtected(GroupListedField(g), m <= 2 ? -1 : 0);
    std::vector<int> taken;
    for (int h = 1; h <= 4; ++h)
      if (h != g) taken.push_back(GroupCode(h));
    auto free = [&](int code) {
      return std::find(taken.begin(), taken.end(), code) == taken.end();
    };
    std::vector<std::string> codes;
    if (m > 2 && ToneMode(m)) {
      for (int c = 1; c <= ToneCodes; ++c)
        if (c != 44 && c != 52 && free(c)) codes.push_back(toneItems[c]);
    } else if (m > 2) {
      for (int c = ToneCodes + 1; c <= LastCode; ++c)
        if (free(c)) codes.push_back(codeItem(c - ToneCodes));
    }
    SetPickList(GroupCodeField(g), codes);
  }
  std::vector<std::string> alert;
  for (int c = 1; c <= ToneCodes; ++c)
    if (c != 52) alert.push_back(toneItems[c]);
  for (int p = 1; p < static_cast<int>(codeItems.size()) && p + 127 <= 255; ++p)
    alert.push_back(codeItems[p]);
  SetPickList(hnw01_form::CallCode, alert);

  // The synthesizer grid decides how the frequencies show: a choice is offered when it is kept
  // (not turned into the fine grid by a transmit frequency from 300 MHz up) and shows both
  // frequencies as they are shown now.
  std::vector<std::string> synths;
  for (int choice = 1; choice <= 2; ++choice) {
    const bool fine = choice == 2;
    bool keeps = fine || FieldValue(hnw01_form::TransmitMhz).empty() ||
                 FieldValue(hnw01_form::TransmitMhz)[0] <= '2';
    for (int first : {ThirdFamilyImage::ReceiveFrequency.Address,
                      ThirdFamilyImage::TransmitFrequency.Address}) {
      const std::string d = StoredDigits(first);
      if (d.size() == 6 &&
          FractionShown(d.substr(3, 3), fine) !=
              FractionShown(d.substr(3, 3), Bit(ThirdFamilyImage::FineStep.Address,
                                                ThirdFamilyImage::FineStep.Shift())))
        keeps = false;
    }
    if (keeps || !HasSynthesizerChoice(Program.ModelNumber))
      synths.push_back(SectionItem("Hnsynths", choice));
  }
  SetPickList(hnw01_form::SynthesizerStep, synths);
}

// The image bits each setting owns, with the fields that show it. The transmit frequency also
// chooses the synthesizer (from 300 MHz up), so the transmit MHz may change the synthesizer step
// shown.
std::vector<StoreUnit> HnwUnits() {
  return [] {
    std::vector<StoreUnit> u = {
        {{hnw01_form::ReceiveMhz, hnw01_form::ReceiveFraction},
         BytesOf(ThirdFamilyImage::ReceiveFrequency)},
        {{hnw01_form::TransmitMhz, hnw01_form::TransmitFraction},
         BytesOf(ThirdFamilyImage::TransmitFrequency)},
        {{hnw01_form::CallCode}, BytesOf(ThirdFamilyImage::CallCode)},
        {{hnw01_form::CallTone},
         {{ThirdFamilyImage::CallToneScale.Address, 0xFF},
          {ThirdFamilyImage::CallTone.At(), 0xFF},
          {ThirdFamilyImage::CallTone.At() + 1, 0xFF}}},
        {{hnw01_form::TimeOutTimer}, BytesOf(ThirdFamilyImage::TimeOut)},
        {{hnw01_form::TransmitAudio}, BytesOf(ThirdFamilyImage::TransmitAudio)},
        {{hnw01_form::ReceiveAudio}, BytesOf(ThirdFamilyImage::ReceiveAudio)},
        {{hnw01_form::Identification}, {}},
        {{hnw01_form::HangTime}, BytesOf(ThirdFamilyImage::HangTime)},
        {{hnw01_form::Fan}, BytesOf(ThirdFamilyImage::FanMode)},
        {{hnw01_form::SynthesizerStep},
         {{ThirdFamilyImage::ModelCode.Address,
           JoinedMask({ThirdFamilyImage::ModelCode, ThirdFamilyImage::FineStep})},
          {ThirdFamilyImage::SynthesizerConstants.At(), 0xFF},
          {ThirdFamilyImage::SynthesizerConstants.At() + 1, 0xFF},
          {ThirdFamilyImage::SynthesizerConstants.At() + 2, 0xFF},
          {ThirdFamilyImage::SynthesizerConstants.At() + 3, 0xFF}}},
        {{hnw01_form::FreeText}, {}},
        {{hnw01_form::SerialNumber}, BytesOf(ThirdFamilyImage::SerialNumber)},
        {{hnw01_form::BusyLockout},
         {{ThirdFamilyImage::BusyLockout.Address, ThirdFamilyImage::BusyLockout.Mask}}},
        {{hnw01_form::LowPower},
         {{ThirdFamilyImage::LowPower.Address, ThirdFamilyImage::LowPower.Mask}}},
        {{hnw01_form::Talkaround},
         {{ThirdFamilyImage::Talkaround.Address, ThirdFamilyImage::Talkaround.Mask}}},
    };
    u[7].Bits = BytesOf(ThirdFamilyImage::Identification);
    u[11].Bits = BytesOf(ThirdFamilyImage::FreeText);
    StoreUnit groups;
    for (int f = hnw01_form::Group1Mode; f <= hnw01_form::Group4Listed; ++f)
      groups.Fields.push_back(f);
    groups.Bits = BytesOf(ThirdFamilyImage::ListedCodes);
    for (int a = 0; a < BitmapBytes; ++a) {
      groups.Bits.push_back({HnwEnabledCodes + a, 0xFF});
      groups.Bits.push_back({HnwRxOnlyCodes + a, 0xFF});
    }
    groups.Bits.push_back(
        {ThirdFamilyImage::GroupFlags.Address, ThirdFamilyImage::GroupFlags.Mask});
    groups.Bits.push_back(
        {ThirdFamilyImage::GroupModes.Address, ThirdFamilyImage::GroupModes.Mask});
    u.push_back(groups);
    return u;
  }();
}

// A used group as the screen shows it: mode, code (empty when the code field names none of the
// mode's codes: the store then picks the default) and listed flag.
struct GroupShown {
  int Mode;
  int Code;
  bool Listed;
};
std::vector<GroupShown> UsedGroups() {
  std::vector<GroupShown> groups;
  for (int g = 1; g <= 4; ++g) {
    const int m = ModeOf(GroupModeField(g));
    if (m <= 2) continue;
    groups.push_back({m, GroupCode(g), UpperCased(FieldValueTrimmed(GroupListedField(g))) == "Y"});
  }
  return groups;
}

// Whether the groups shown hold the groups typed, in any order (the image keeps them in the
// order of their codes). A typed group without a code matches a shown one of its mode.
bool SameGroups(std::vector<GroupShown> typed, std::vector<GroupShown> shown) {
  if (typed.size() != shown.size()) return false;
  for (int pass = 0; pass < 2; ++pass) {
    for (auto t = typed.begin(); t != typed.end();) {
      if ((pass == 0) != (t->Code != 0)) {
        ++t;
        continue;
      }
      auto s = std::find_if(shown.begin(), shown.end(), [&](const GroupShown& g) {
        return g.Mode == t->Mode && g.Listed == t->Listed && (t->Code == 0 || g.Code == t->Code);
      });
      if (s == shown.end()) return false;
      shown.erase(s);
      t = typed.erase(t);
    }
  }
  return shown.empty();
}

// Why a typed frequency cannot be stored as itself, "" when it can: digits only, and a fraction
// the screen shows again (on the image's synthesizer grid).
std::string FrequencyRefusal(int mhzField, int fractionField) {
  const std::string mhz = FieldValue(mhzField), fraction = FieldValue(fractionField);
  if (!PlainDigits(mhz) || !PlainDigits(fraction))
    return "Digits only: (" + TrimRight(mhz) + "." + TrimRight(fraction) + ")";
  const long long f = static_cast<long long>(NumericValue(fraction));
  const long long step =
      Bit(ThirdFamilyImage::FineStep.Address, ThirdFamilyImage::FineStep.Shift()) ? 125 : 50;
  if (f % step == 0) return "";
  char text[96];
  const long long m = static_cast<long long>(NumericValue(mhz));
  const long long below = f / step * step, above = below + step;
  std::snprintf(text, sizeof text,
                "Not on the channel raster: (%03lld.%04lld)\rnearest %03lld.%04lld", m, f, m,
                below);
  std::string out = text;
  if (above <= 9999) {
    std::snprintf(text, sizeof text, " or %03lld.%04lld", m, above);
    out += text;
  }
  return out;
}

// StoreHnwEdit without its refusal on the screen: why the change was refused, "" when stored.
std::string StoreHnwChange(int field) {
  FieldValue(HnwFields);
  const std::vector<StoreUnit> units = HnwUnits();
  const bool modified = Program.ImageModified;
  const ImageSnapshot before = SnapshotImage(ThirdFamilyImage::ImageLength - 1);
  const std::vector<std::string> typed = FormValues.Value;
  const std::vector<GroupShown> typedGroups = UsedGroups();

  DecodeHnwFields();
  const std::vector<std::string> asWasForm = FormValues.Value;
  auto refuse = [&](const std::string& why) {
    RestoreImage(before);
    FormValues.Value = asWasForm;
    DecodeHnwFields();
    MarkImageModified(modified);
    return why;
  };

  FormValues.Value = typed;
  if (field >= hnw01_form::ReceiveMhz && field <= hnw01_form::TransmitFraction) {
    const int mhz =
        field <= hnw01_form::ReceiveFraction ? hnw01_form::ReceiveMhz : hnw01_form::TransmitMhz;
    const std::string why = FrequencyRefusal(mhz, mhz + 1);
    if (!why.empty()) return refuse(why);
  }
  FormValues.Value = asWasForm;
  EncodeHnwForm();
  const ImageSnapshot asWas = SnapshotImage(ThirdFamilyImage::ImageLength - 1);
  RestoreImage(before);
  FormValues.Value = typed;
  EncodeHnwForm();
  const ImageSnapshot edited = SnapshotImage(ThirdFamilyImage::ImageLength - 1);
  const int unit = UnitOfField(units, field);
  MergeChangedUnits(before, asWas, edited, units, unit);
  DecodeHnwFields();

  // The change must read back as typed and leave every other setting as it was shown.
  const bool groups = GroupField(field);
  if (groups && !SameGroups(typedGroups, UsedGroups()))
    return refuse("These code groups cannot be stored together: (" +
                  TrimLeft(TrimRight(typed[field])) + ")");
  for (int i = 1; i <= HnwFields; ++i) {
    if (GroupField(i)) {
      if (!groups && !SameFieldValue(i, asWasForm[i], FormValues.Value[i]))
        return refuse("This change would alter another setting.");
      continue;
    }
    if (field == hnw01_form::TransmitMhz && i == hnw01_form::SynthesizerStep)
      continue;  // from 300 MHz up the finer synthesizer grid
    const bool inUnit = unit >= 0 && UnitOfField(units, i) == unit;
    if (SameFieldValue(i, inUnit ? typed[i] : asWasForm[i], FormValues.Value[i])) continue;
    if (inUnit)
      return refuse("This value cannot be stored: (" + TrimLeft(TrimRight(typed[i])) + ")");
    return refuse("This change would alter another setting.");
  }
  MarkImageModified(modified || SnapshotImage(ThirdFamilyImage::ImageLength - 1) != before);
  return "";
}

// The accepted values nearest to a refused number, found by trying the values of the field's
// display steps on either side within its limits; "" when there are none near.
std::string NearestAccepted(int field, const std::string& typed) {
  if (field < 1 || field >= static_cast<int>(FieldDefs.size())) return "";
  const FieldDef& def = FieldDefs[field];
  if (def.Type != FieldType::Single || def.Decimals < 0) return "";
  const ImageSnapshot image = SnapshotImage(ThirdFamilyImage::ImageLength - 1);
  const std::vector<std::string> form = FormValues.Value;
  const bool modified = Program.ImageModified;
  double step = 1;
  for (int k = 0; k < def.Decimals; ++k) step /= 10;
  const double value = NumericValue(typed);
  std::string found[2];
  for (int side = 0; side < 2; ++side) {
    for (int k = 1; k <= 200; ++k) {
      const double v = value + (side == 0 ? -k : k) * step;
      if (v < def.Minimum - step / 2 || v > def.Maximum + step / 2) break;
      const std::string text = Masked(v, 0, def.Decimals);
      FormValues.Value = form;
      FormValues.Value[field] = text;
      const bool accepted = StoreHnwChange(field).empty();
      RestoreImage(image);
      if (accepted) {
        found[side] = text;
        break;
      }
    }
  }
  FormValues.Value = form;
  MarkImageModified(modified);
  if (found[0].empty() && found[1].empty()) return "";
  if (found[0].empty() || found[1].empty()) return "\rnearest " + found[0] + found[1];
  return "\rnearest " + found[0] + " or " + found[1];
}

}  // namespace third_family

using namespace third_family;

bool StoreHnwEdit(int field) {
  const bool known = field >= 1 && field <= HnwFields;
  const std::string typed = known ? FieldValue(field) : "";
  std::string why = StoreHnwChange(field);
  if (why.empty()) {
    OfferStorableChoices();
    return true;
  }
  if (known) {
    const std::vector<std::string> form = FormValues.Value;
    FormValues.Value[field] = typed;
    why += NearestAccepted(field, typed);
    FormValues.Value = form;
  }
  DecodeHnwImage();
  RefuseEdit(field, why);
  return false;
}
