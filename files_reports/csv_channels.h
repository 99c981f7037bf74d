// The first family's channels as CSV in the common column layout of open radio-programming
// tools (Location,Name,Frequency,Duplex,Offset,Tone,...).
//
// Columns as written: Frequency in MHz with six decimals. Duplex and Offset from the receive
// and transmit frequencies: "" (same), "+" or "-" with the offset, "split" with the transmit
// frequency in Offset when the two lie more than 15 MHz apart, "off" for a receive-only
// channel. The signalling modes:
//   1 None             Tone ""
//   2 QC               Tone "TSQL", rToneFreq = cToneFreq = the tone
//   3 QC Encode Only   Tone "Tone", rToneFreq = the tone
//   4 DQC              Tone "DTCS", DtcsCode, DtcsPolarity "NN"
//   5 DQC Invert       "DTCS", "RR"
//   6 DQC Inv Rx       "DTCS", "NR" (polarity is transmit then receive)
//   7 DQC Inv Tx       "DTCS", "RN"
//   8 DQC Encode       Tone "Cross", CrossMode "DTCS->", DtcsCode, "NN"
//   9 QC/PQC           as 2, with "PQC ddd" in Comment
//  10 QC/PQC Enc Only  as 3, with "PQC ddd" in Comment
//  11 PQC Only         Tone "", with "PQC ddd" in Comment
//  12 QC Dec/Enc       Tone "Cross", CrossMode "Tone->Tone", rToneFreq the transmitted
//                      (second) tone, cToneFreq the decoded (first) one
// TStep is the image's channel step. Power is the model's nominal power at the channel's
// setting, "5.0W" below 10 W and whole watts ("25W") above (ModelPower). Skip "S" for a channel
// that is not scanned. Comment holds, separated by "; ", what has no column:
// "PQC ddd", "digit N" (channel digit), "release N" (transmit release, PttRel position),
// "talkaround channel" (channel type 7), the flags "busy lockout", "time-out timer off",
// "compander", "monitor", "priority", "talkaround enabled". A signalling code the radio does not
// take (a QC code beyond its list, a digital or paging code the lists lack, digits of no mode)
// leaves the tone columns empty and is named in Comment as the report names it: "code QC 45",
// "code DQC 024". Only a record the columns cannot give back exactly also carries "bex:" and the
// ten hex digits of record bytes 6 to 10, or all 22 of the record when even its frequency bytes
// do not come back. A list record is no row but a comment line where its row would stand,
// "# bex channel 14: list 82 <type>: 0 1 2" (marker and member channels, and "; bex:" with the
// record when it needs it), which other tools keep. An empty channel has no row.
#pragma once

#include <string>
#include <vector>

// The column names, in order.
extern const char* const CsvChannelColumns;

// The channels in use of the working image, one row each after the header.
std::string ExportChannelsCsv();
// Stores the rows into the channel records of the working image. Columns are found by header
// name in any case (older, shorter headers work; Location and Frequency are needed). A column the
// file does not have keeps what each channel holds for it, as a channel without a row keeps its
// record; an empty Power, an empty DtcsPolarity beside a digital code and an empty Offset beside
// + or - take their defaults (high, NN, none) and are told; an empty Comment holds none of the
// settings Comment carries, told where the channel holds some. Raw bytes in Comment give way to
// the columns changed since the export (in value: "67" is the tone "67.0"), which is told: only
// for the parts the changed columns stand for, the rest is kept from the raw bytes. Blank lines and
// lines whose first cell begins with "#" are passed over wherever they stand, but for the list
// lines of ours ("# bex channel 5: list 82 ...: 0 1 2"), which give that channel's list record; a
// row for the same channel wins over its list line, which is told. Channels without a row keep
// their records and are named in `told`; a row with an empty or zero Frequency and no list
// empties its channel. Power takes "Low", "High" (any case) or watts, the nearer of the model's
// two levels. A row the radio cannot represent (frequency off the raster of the image's
// channel step or outside the model's band, a tone not in the radio's list, a digital or paging
// code the lists lack, a channel the radio does not use, a power that is no power) is refused:
// every such row is named in `refused` as "line N: why", and the working image is left as it
// was. Every value the records cannot keep (a name, the user's notes, NFM, watts between the
// levels, columns the radio has no setting for) is told in `told`, one text per kind with its
// lines; when strict, each such value refuses its line instead, and so does an empty cell whose
// default would change what the channel holds. An Offset beside an empty Duplex and a TStep
// (the image has one channel step for all) stand for nothing the radio holds and pass quietly.
bool ImportChannelsCsv(const std::string& csv, bool strict, std::vector<std::string>& told,
                       std::vector<std::string>& refused);
