// The channel records of family-1 radios: each record is 11 bytes of the working image, channel
// n at 63 + 11 n, and image byte 62 holds the channel count. The channel editor, the channel
// report and the CSV export and import all address the records through these.
#pragma once

constexpr int FirstRecordAddress = 63;
constexpr int ChannelRecordLength = 11;
// Channel 15 is the last one with a record: a 17th record would lie on the parameters.
constexpr int LastRecordChannel = 15;

// Image address of channel n's record.
int ChannelRecordAddress(int channel);
// The channel count N of image byte 62, limited to 1..16.
int ChannelCountInUse();
// The lowest and highest channel in use: mobile radios 0..N-1, portable radios 1..N below 15
// channels, else 0..N (never beyond the last record).
int FirstChannelInUse();
int LastChannelInUse();
// Whether the radio offers the full set of channel types (system type 2 with bit position 4 of
// image byte 20 set).
bool FullChannelTypes();
