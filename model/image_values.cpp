#include "model/image_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "model/choices.h"
#include "model/image.h"
#include "model/image_values_internal.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/numbers.h"

namespace ImageValues {

int ByteAt(int address) {
  return address >= 0 && address < 256 ? ImageByteValue(address) : 0;
}

void SetBits(int address, int mask, int value) {
  const int kept = ByteAt(address) & ~mask & 0xFF;
  SetImageByteValue(address, kept | (value & mask));
}

int FieldBits(int address, int mask) {
  int shift = 0;
  while (shift < 8 && ((mask >> shift) & 1) == 0) ++shift;
  return (ByteAt(address) & mask) >> shift;
}

void SetFieldBits(int address, int mask, int value) {
  int shift = 0;
  while (shift < 8 && ((mask >> shift) & 1) == 0) ++shift;
  SetBits(address, mask, value << shift);
}

std::string NumberText(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

bool ParseDecimal(const std::string& text, double& value) {
  if (text.empty() || text.size() > 40) return false;
  size_t i = 0;
  if (text[i] == '-' || text[i] == '+') ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value);
}

}  // namespace ImageValues

namespace {
using namespace ImageValues;

std::vector<std::string> ItemsText(const std::vector<std::string>& items) {
  std::string all;
  for (size_t i = 0; i < items.size(); ++i) all += (i == 0 ? "\"" : ", \"") + items[i] + "\"";
  return {all};
}

// A text of the document as a message shows it: cut after forty characters.
std::string Echo(const std::string& text) {
  constexpr size_t Longest = 40;
  return text.size() <= Longest ? text : text.substr(0, Longest) + "...";
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The text in the form the value reads back as, or why it is no value of the kind.
std::string Normalized(const ValueSpec& spec, const std::string& text, std::string& normal) {
  double v = 0;
  switch (spec.Kind) {
    case ValueKind::Number:
    case ValueKind::Frequency: {
      for (const std::string& item : spec.Items)
        if (LowerCase(text) == LowerCase(item)) {
          normal = item;
          return "";
        }
      const std::string range = NumberText(spec.Low) + " to " + NumberText(spec.High) +
                                (spec.Unit.empty() ? "" : " " + spec.Unit);
      if (!ParseDecimal(text, v))
        return "\"" + Echo(text) + "\" is no number: give " + range +
               (spec.Items.empty() ? "" : " or \"" + spec.Items[0] + "\"");
      if (v < spec.Low - 1e-9 || v > spec.High + 1e-9)
        return NumberText(v) + " is outside " + range;
      if (spec.Step > 0) {
        const double steps = (v - spec.Low) / spec.Step;
        if (std::fabs(steps - std::round(steps)) > 1e-6)
          return NumberText(v) + " is not a multiple of " + NumberText(spec.Step) +
                 (spec.Unit.empty() ? "" : " " + spec.Unit) + " (" + range + ")";
      }
      normal = NumberText(v);
      return "";
    }
    case ValueKind::Flag:
      if (UpperCase(text) == "Y" || UpperCase(text) == "N") {
        normal = UpperCase(text);
        return "";
      }
      return "\"" + Echo(text) + "\" is no flag: give \"Y\" or \"N\"";
    case ValueKind::Choice:
    case ValueKind::Code:
      for (const std::string& item : spec.Items)
        if (LowerCase(text) == LowerCase(item)) {
          normal = item;
          return "";
        }
      if (spec.Kind == ValueKind::Code && spec.Items.empty()) {
        normal = text;
        return "";
      }
      return "\"" + Echo(text) + "\" is not in the list: " + ItemsText(spec.Items)[0];
    case ValueKind::Text:
      if (static_cast<int>(text.size()) > spec.Length)
        return "\"" + Echo(text) + "\" is longer than " + std::to_string(spec.Length) +
               " characters";
      for (char c : text)
        if (c < 0x20 || c > 0x7E)
          return "the text holds a character the radio cannot show (printable ASCII only)";
      normal = text;
      return "";
    case ValueKind::Hex: {
      const std::string upper = UpperCase(text);
      if (static_cast<int>(upper.size()) > spec.Length)
        return "\"" + Echo(text) + "\" is longer than " + std::to_string(spec.Length) +
               " hex digits";
      if (spec.ExactLength && static_cast<int>(upper.size()) != spec.Length)
        return "\"" + Echo(text) + "\" is not " + std::to_string(spec.Length) +
               " hex digits: give exactly " + std::to_string(spec.Length);
      for (char c : upper)
        if (!IsHexDigit(c)) return "\"" + Echo(text) + "\" is not hex digits (0-9, A-F)";
      normal = upper;
      return "";
    }
  }
  return "unknown kind";
}

bool SameValue(const ValueSpec& spec, const std::string& a, const std::string& b) {
  double x = 0, y = 0;
  if ((spec.Kind == ValueKind::Number || spec.Kind == ValueKind::Frequency) && ParseDecimal(a, x) &&
      ParseDecimal(b, y))
    return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
  return a == b;
}

using Snapshot = std::vector<std::string>;

Snapshot TakeSnapshot() {
  Snapshot s(256);
  for (int a = 0; a < 256; ++a) s[static_cast<size_t>(a)] = ImageByte(a);
  return s;
}

void PutBack(const Snapshot& s) {
  for (int a = 0; a < 256; ++a) ImageByte(a) = s[static_cast<size_t>(a)];
}

const ValueEntry* FindEntry(const ValueSection& section, const ValueSpec& value) {
  for (const SectionEntries& s : EntriesOf(ModelFamily(section)))
    if (s.Section.Key == section.Key)
      for (const ValueEntry& e : s.Entries)
        if (e.Spec.Key == value.Key) return &e;
  return nullptr;
}

}  // namespace

namespace ImageValues {

int ModelFamily(const ValueSection& section) {
  return section.Family;
}

const std::vector<SectionEntries>& EntriesOf(int family) {
  static const std::vector<SectionEntries> none;
  static std::map<int, std::vector<SectionEntries>> built;
  if (family < FirstFamily || family > ThirdFamily) return none;
  auto found = built.find(family);
  if (found == built.end())
    found = built
                .emplace(family, family == FirstFamily    ? FirstFamilyEntries()
                                 : family == SecondFamily ? SecondFamilyEntries()
                                                          : ThirdFamilyEntries())
                .first;
  return found->second;
}

}  // namespace ImageValues

const std::vector<ValueSection>& ValueSectionsOf(int model) {
  static const std::vector<ValueSection> none;
  static std::map<int, std::vector<ValueSection>> built;
  const ModelRow* row = FindModelRow(model);
  if (row == nullptr) return none;
  auto found = built.find(model);
  if (found != built.end()) return found->second;
  std::vector<ValueSection> sections;
  for (const SectionEntries& s : EntriesOf(row->Family)) {
    if (s.Offered && !s.Offered(model)) continue;
    ValueSection section = s.Section;
    section.Values.clear();
    for (const ValueEntry& e : s.Entries) {
      if (e.Offered && !e.Offered(model)) continue;
      ValueSpec spec = e.Spec;
      if (e.Limits) e.Limits(model, spec);
      section.Values.push_back(spec);
    }
    sections.push_back(section);
  }
  // The lists come from the choice list: kept only once it is loaded.
  if (ChoiceCount == 0) {
    static std::vector<ValueSection> unloaded;
    unloaded = sections;
    return unloaded;
  }
  return built.emplace(model, sections).first->second;
}

bool ReadImageValue(const ValueSection& section, int index, const ValueSpec& value,
                    std::string& text) {
  text.clear();
  const ValueEntry* e = FindEntry(section, value);
  if (e == nullptr || !e->Read(index, text)) {
    text.clear();
    return false;
  }
  // Shown only when storing the text gives back every byte as it is.
  const Snapshot before = TakeSnapshot();
  const bool stores = StoreImageValue(section, index, value, text).empty();
  const bool same = stores && TakeSnapshot() == before;
  PutBack(before);
  if (!same) text.clear();
  return same;
}

std::string StoreImageValue(const ValueSection& section, int index, const ValueSpec& value,
                            const std::string& text) {
  const ValueEntry* e = FindEntry(section, value);
  if (e == nullptr) return "no such value";
  std::string normal;
  const std::string why = Normalized(value, text, normal);
  if (!why.empty()) return why;
  const Snapshot before = TakeSnapshot();
  const std::string refused = e->Store(index, normal);
  if (!refused.empty()) {
    PutBack(before);
    return refused;
  }
  std::string back;
  if (!e->Read(index, back) || !SameValue(value, back, normal)) {
    PutBack(before);
    // A text is quoted, so that blanks and an empty text show.
    const bool number = value.Kind == ValueKind::Number || value.Kind == ValueKind::Frequency;
    const auto shown = [&](const std::string& t) { return number ? t : "\"" + Echo(t) + "\""; };
    return shown(normal) + " cannot be held exactly" +
           (back.empty() && number ? std::string() : ": the radio would hold " + shown(back));
  }
  return "";
}

std::string NotOfferedReason(int model, const std::string& section, const std::string& key) {
  for (const SectionEntries& s : EntriesOf(FamilyOf(model))) {
    if (s.Section.Key != section) continue;
    const std::string type = "a radio of system type " + std::to_string(SystemTypeOf(model));
    if (s.Offered && !s.Offered(model))
      return section + " is not offered on " + type + " (its screen is not shown)";
    for (const ValueEntry& e : s.Entries)
      if (e.Spec.Key == key && e.Offered && !e.Offered(model))
        return key + " is not offered on " + type + " (its screen does not take it)";
  }
  return "";
}

std::vector<RawBytes> RawBytesOf(int model) {
  int covered[256] = {};
  for (const ValueSection& section : ValueSectionsOf(model)) {
    const int count = section.Count == 0 ? 1 : section.Count;
    for (int index = 0; index < count; ++index)
      for (const ValueSpec& value : section.Values) {
        std::string text;
        const ValueEntry* e = FindEntry(section, value);
        if (e == nullptr || !ReadImageValue(section, index, value, text)) continue;
        for (const Bits& b : e->Covers(index))
          if (b.Address >= 0 && b.Address < 256) covered[b.Address] |= b.Mask;
      }
  }
  std::vector<RawBytes> runs;
  for (int a = 0; a < 256; ++a) {
    if ((covered[a] & 0xFF) == 0xFF) continue;
    if (runs.empty() || runs.back().Address + static_cast<int>(runs.back().Bytes.size()) != a ||
        runs.back().Bytes.size() >= 16)
      runs.push_back(RawBytes{a, {}});
    runs.back().Bytes.push_back(ByteAt(a));
  }
  return runs;
}
