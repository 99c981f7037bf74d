// The channel records of family-1 radios: each record is 11 bytes of the working image, channel
// n at 63 + 11 n, and image byte 62 holds the channel count. The channel editor, the channel
// report and the CSV export and import all address the records through these.
#pragma once

#include <string>

#include "model/image_fields.h"

// The records as the first family's image description lays them out (ChannelRecords, with the
// fields of one record in FirstFamilyImage::Record).
constexpr int FirstRecordAddress = FirstFamilyImage::ChannelRecords.Address;
constexpr int ChannelRecordLength = FirstFamilyImage::ChannelRecords.Stride;
// Channel 15 is the last one with a record: a 17th record would lie on the parameters.
constexpr int LastRecordChannel = FirstFamilyImage::ChannelRecords.Count - 1;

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
// The members of the list record at image address a, as the editor, the report and the CSV
// show them: the hex digits of bytes 1 to 8, at most 15, up to the first F (an F ends the list,
// so a digit after it is no member).
std::string ListMemberDigits(int address);
// Writes a list's members into bytes 1 to 8 of the record at address a: the digits up to the
// first F, then F to the end, so the record holds exactly the members it reads back.
void StoreListMemberDigits(int address, const std::string& digits);
