/*
 * Locates channel records in the working image, derives the range of channels in use, and converts
 * list members between digit text and record bytes. Everything goes through ImageByte, so results
 * follow the currently selected buffer. Reading and storing members share one cut, at the first F
 * or 15 digits.
 */
#include "model/channel_record.h"

#include <algorithm>
#include <string>

#include "model/image.h"
#include "model/image_fields.h"
#include "model/program_state.h"

int ChannelRecordAddress(int channel) {
  return FirstRecordAddress + ChannelRecordLength * channel;
}

int ChannelCountInUse() {
  std::string count = ImageByte(FirstFamilyImage::ChannelCount.Address);
  // A count byte of "00" gives 1 and "FF" gives 16, so the range of channels is never empty.
  return std::clamp(HexValue(count), 1, FirstFamilyImage::ChannelRecords.Count);
}

int FirstChannelInUse() {
  return Program.PortableAdaptor && ChannelCountInUse() < 15 ? 1 : 0;
}

int LastChannelInUse() {
  const int n = ChannelCountInUse();
  if (!Program.PortableAdaptor) return n - 1;
  return std::min(n, LastRecordChannel);
}

bool FullChannelTypes() {
  const ImageField& f = FirstFamilyImage::FullChannelTypes;
  return Program.SystemType == 2 && HexToBits(ImageByte(f.Address))[f.FlagPosition() - 1] == '1';
}

namespace {
// Bytes 1 to 8 of a list record hold 16 digits; the last is always a filler.
constexpr size_t ListDigits = 16;
constexpr size_t MostMembers = 15;
}  // namespace

std::string ListMemberDigits(int address) {
  std::string digits;
  const RecordField& f = FirstFamilyImage::Record::ListMembers;
  for (int k = 0; k < f.Length; ++k) digits += ImageByte(address + f.Offset + k);
  digits = digits.substr(0, std::min(digits.find('F'), MostMembers));
  return digits;
}

void StoreListMemberDigits(int address, const std::string& digits) {
  std::string cells = digits.substr(0, std::min(digits.find('F'), MostMembers));
  // Padding clears old members too: "123" is stored as "12", "3F", then "FF" to the end.
  cells.resize(ListDigits, 'F');
  const RecordField& f = FirstFamilyImage::Record::ListMembers;
  for (int k = 0; k < f.Length; ++k)
    ImageByte(address + f.Offset + k) = cells.substr(static_cast<size_t>(2 * k), 2);
}
