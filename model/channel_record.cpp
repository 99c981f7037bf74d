/*
 * Turns a channel number into the address of its record and derives the channels in use from image
 * byte 62 and the portable setting. Nothing is cached, so results follow the working image.
 */
#include "model/channel_record.h"

#include <algorithm>
#include <string>

#include "model/image.h"
#include "model/program_state.h"

int ChannelRecordAddress(int channel) {
  return FirstRecordAddress + ChannelRecordLength * channel;
}

int ChannelCountInUse() {
  std::string count = ImageByte(62);
  return std::clamp(HexValue(count), 1, 16);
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
  return Program.SystemType == 2 && HexToBits(ImageByte(20))[3] == '1';
}
