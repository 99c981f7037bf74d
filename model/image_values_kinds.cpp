// The builders of the value table's common kinds: flags, numbers of bits or bytes, list items
// by bits, hex digits and text.
#include <algorithm>
#include <cmath>

#include "model/choices.h"
#include "model/image.h"
#include "model/image_values_internal.h"
#include "model/numbers.h"
#include "model/signalling.h"

namespace ImageValues {

int NoRecord(int) {
  return 0;
}

namespace {
std::vector<Bits> Span(int address, int length, int mask) {
  std::vector<Bits> bits;
  for (int k = 0; k < length; ++k) bits.push_back({address + k, k == 0 ? mask : 0xFF});
  return bits;
}
}  // namespace

ValueEntry FlagValue(const char* key, RecordBase base, int address, int mask, bool inverted) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Flag;
  e.Spec.Items = {"Y", "N"};
  e.Read = [=](int index, std::string& text) {
    const bool set = (ByteAt(base(index) + address) & mask) != 0;
    text = set != inverted ? "Y" : "N";
    return true;
  };
  e.Store = [=](int index, const std::string& text) {
    const bool set = (text == "Y") != inverted;
    SetBits(base(index) + address, mask, set ? mask : 0);
    return std::string();
  };
  e.Covers = [=](int index) { return std::vector<Bits>{{base(index) + address, mask}}; };
  return e;
}

ValueEntry BitsNumber(const char* key, RecordBase base, int address, int mask, const char* unit,
                      int low, int high) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Number;
  e.Spec.Unit = unit;
  e.Spec.Low = low;
  e.Spec.High = high;
  e.Spec.Step = 1;
  e.Read = [=](int index, std::string& text) {
    text = std::to_string(FieldBits(base(index) + address, mask));
    return true;
  };
  e.Store = [=](int index, const std::string& text) {
    SetFieldBits(base(index) + address, mask, static_cast<int>(RoundHalfEven(NumericValue(text))));
    return std::string();
  };
  e.Covers = [=](int index) { return std::vector<Bits>{{base(index) + address, mask}}; };
  return e;
}

ValueEntry ScaledNumber(const char* key, int address, int length, int mask, double scale,
                        const char* unit, double low, double high, double step) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Number;
  e.Spec.Unit = unit;
  e.Spec.Low = low;
  e.Spec.High = high;
  e.Spec.Step = step;
  const int shift = [&] {
    int s = 0;
    while (s < 8 && ((mask >> s) & 1) == 0) ++s;
    return s;
  }();
  auto raw = [=]() {
    if (length == 2) return ByteAt(address) << 8 | ByteAt(address + 1);
    return (ByteAt(address) & mask) >> shift;
  };
  e.Read = [=](int, std::string& text) {
    text = NumberText(raw() * scale);
    return true;
  };
  e.Store = [=](int, const std::string& text) {
    const long long v = RoundHalfEven(NumericValue(text) / scale);
    const long long most = length == 2 ? 0xFFFF : (mask >> shift);
    if (v < 0 || v > most) return text + " does not fit its bytes";
    if (length == 2) {
      SetImageByteValue(address, v >> 8);
      SetImageByteValue(address + 1, v);
    } else {
      SetBits(address, mask, static_cast<int>(v << shift));
    }
    return std::string();
  };
  e.Covers = [=](int) { return Span(address, length, length == 2 ? 0xFF : mask); };
  return e;
}

ValueEntry BitsChoice(const char* key, RecordBase base, int address, int mask,
                      std::vector<std::string> items) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Choice;
  e.Spec.Items = items;
  e.Read = [=](int index, std::string& text) {
    const int v = FieldBits(base(index) + address, mask);
    if (v >= static_cast<int>(items.size())) return false;
    text = items[static_cast<size_t>(v)];
    return true;
  };
  e.Store = [=](int index, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == text) {
        SetFieldBits(base(index) + address, mask, static_cast<int>(i));
        return std::string();
      }
    return text + " is not in the list";
  };
  e.Covers = [=](int index) { return std::vector<Bits>{{base(index) + address, mask}}; };
  return e;
}

ValueEntry HexBytes(const char* key, RecordBase base, int address, int length) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Hex;
  e.Spec.Length = 2 * length;
  e.Spec.ExactLength = true;
  e.Read = [=](int index, std::string& text) {
    text.clear();
    for (int k = 0; k < length; ++k) text += HexDigits(ByteAt(base(index) + address + k), 2);
    return true;
  };
  e.Store = [=](int index, const std::string& text) {
    if (static_cast<int>(text.size()) != 2 * length)
      return "give " + std::to_string(2 * length) + " hex digits";
    for (int k = 0; k < length; ++k)
      ImageByte(base(index) + address + k) = text.substr(static_cast<size_t>(2 * k), 2);
    return std::string();
  };
  e.Covers = [=](int index) { return Span(base(index) + address, length, 0xFF); };
  return e;
}

ValueEntry TextBytes(const char* key, int address, int length) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Text;
  e.Spec.Length = length;
  // Shown without its trailing blanks; stored blank-padded.
  e.Read = [=](int, std::string& text) {
    text.clear();
    for (int k = 0; k < length; ++k) text += static_cast<char>(ByteAt(address + k));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return true;
  };
  e.Store = [=](int, const std::string& text) {
    for (int k = 0; k < length; ++k)
      SetImageByteValue(address + k, k < static_cast<int>(text.size())
                                         ? static_cast<unsigned char>(text[static_cast<size_t>(k)])
                                         : ' ');
    return std::string();
  };
  e.Covers = [=](int) { return Span(address, length, 0xFF); };
  return e;
}

std::string QcTone(int position) {
  const std::string item = QcCodeText(position);
  return Trim(item.substr(std::min<size_t>(2, item.size())));
}

int QcPositionOfTone(const std::string& tone, int last) {
  for (int k = 1; k <= last; ++k)
    if (QcTone(k) == tone) return k;
  return 0;
}

std::vector<std::string> SectionTexts(const char* section, int most) {
  std::vector<std::string> items;
  for (int k = 1; k <= most; ++k) {
    const std::string item = SectionItem(section, k);
    if (item.empty()) break;
    items.push_back(item);
  }
  return items;
}

bool MhzText(const std::string& mhz, const std::string& fraction, std::string& text) {
  if (mhz.size() != 3 || fraction.size() != 4) return false;
  for (char c : mhz + fraction)
    if (c < '0' || c > '9') return false;
  text = mhz + "." + fraction;
  return true;
}

long long MhzUnits(const std::string& text) {
  return RoundHalfEven(NumericValue(text) * 10000.0);
}

}  // namespace ImageValues
