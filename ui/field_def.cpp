// The 64-byte on-disk form of a field record: little-endian words, IEEE doubles.
#include <cstring>

#include "ui/form_types.h"

namespace {

// Going through the unsigned type keeps the two's complement bits of a negative value: -2 becomes
// 0xFFFE and is stored as FE, then FF.
void PutWord(unsigned char* out, int offset, int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  out[offset] = static_cast<unsigned char>(v & 0xFF);
  out[offset + 1] = static_cast<unsigned char>(v >> 8);
}

int16_t GetWord(const unsigned char* in, int offset) {
  // The bytes join as an int, so the narrowing to 16 bits is what brings the sign back: FE FF
  // gives 65534, then -2.
  return static_cast<int16_t>(static_cast<uint16_t>(in[offset] | (in[offset + 1] << 8)));
}

void PutDouble(unsigned char* out, int offset, double value) {
  uint64_t bits = 0;
  // Copying the bits and then shifting them out fixes the byte order in the record whatever the
  // host's own order is.
  std::memcpy(&bits, &value, sizeof bits);
  for (int k = 0; k < 8; ++k) out[offset + k] = static_cast<unsigned char>(bits >> (8 * k));
}

double GetDouble(const unsigned char* in, int offset) {
  uint64_t bits = 0;
  // Each byte is widened before the shift, since shifting a plain int by 32 or more is undefined.
  for (int k = 0; k < 8; ++k) bits |= static_cast<uint64_t>(in[offset + k]) << (8 * k);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Copies all N characters with no terminator, so N must fit the gap before the next offset:
// ChoicePair at 12 has 8 bytes before Unused1 at 20.
template <size_t N>
void PutChars(unsigned char* out, int offset, const std::array<char, N>& chars) {
  for (size_t k = 0; k < N; ++k) out[offset + k] = static_cast<unsigned char>(chars[k]);
}

template <size_t N>
void GetChars(const unsigned char* in, int offset, std::array<char, N>& chars) {
  for (size_t k = 0; k < N; ++k) chars[k] = static_cast<char>(in[offset + k]);
}

}  // namespace

void EncodeFieldDef(const FieldDef& def, unsigned char out[64]) {
  std::memset(out, 0, FieldDefSize);
  PutWord(out, 0, def.Position);
  PutWord(out, 2, def.Row);
  PutWord(out, 4, def.FirstColumn);
  PutWord(out, 6, def.LastColumn);
  PutWord(out, 8, def.Length);
  PutWord(out, 10, static_cast<int16_t>(def.Type));
  PutChars(out, 12, def.ChoicePair);
  PutChars(out, 20, def.Unused1);
  PutWord(out, 32, def.Decimals);
  PutWord(out, 34, def.Unused2);
  PutWord(out, 36, def.Protected);
  PutWord(out, 38, def.LastRowOrSubtype);
  PutDouble(out, 40, def.Minimum);
  PutDouble(out, 48, def.Maximum);
  PutChars(out, 56, def.Currency);
}

// The offsets must match EncodeFieldDef one for one; change both together.
FieldDef DecodeFieldDef(const unsigned char in[64]) {
  FieldDef def;
  def.Position = GetWord(in, 0);
  def.Row = GetWord(in, 2);
  def.FirstColumn = GetWord(in, 4);
  def.LastColumn = GetWord(in, 6);
  def.Length = GetWord(in, 8);
  def.Type = static_cast<FieldType>(GetWord(in, 10));
  GetChars(in, 12, def.ChoicePair);
  GetChars(in, 20, def.Unused1);
  def.Decimals = GetWord(in, 32);
  def.Unused2 = GetWord(in, 34);
  def.Protected = GetWord(in, 36);
  def.LastRowOrSubtype = GetWord(in, 38);
  def.Minimum = GetDouble(in, 40);
  def.Maximum = GetDouble(in, 48);
  GetChars(in, 56, def.Currency);
  return def;
}
