// The three radio images and the conversions that read and write image bytes.
#pragma once

#include <string>

// Buffer 0 the received image, 1 the working image, 2 the file image; each cell two upper-case
// hex digits. Tests reset it with ResetImageStore().
constexpr int ReceivedImage = 0, WorkingImage = 1, FileImage = 2;
extern std::string ImageStore[256][3];
void ResetImageStore();
// Image byte n: working-image cell n.
std::string& ImageByte(int address);
// The value of working-image byte n, and a value written into it (its low 8 bits).
int ImageByteValue(int address);
void SetImageByteValue(int address, long long value);
// True when cells first..last of the buffer each hold two hex digits: a restore from that
// buffer has something to give back (before any read the received image is empty).
bool ImageRangeHoldsBytes(int buffer, int first, int last);

int HexValue(std::string& text);
void CheckHex(std::string& text, bool& ok);
std::string HexToBits(std::string text);
unsigned BitsValue(const std::string& bits);
std::string HexDigits(long long value, int width);
// A flag field's text ("Y"/"N") from one bit of a working-image byte, and back.
void GetFlagField(std::string& field, int address, int position, bool inverted);
void SetFlagField(const std::string& field, int address, int position, bool inverted);
void StoreDateStamp(std::string& date, int address);
void ShowDateStamp(std::string& field, int address);
void StoreProgrammerId();
int DateToDayNumber(const std::string& text);
std::string DayNumberToDate(int n);
// Today's date as MM-DD-YYYY from the platform clock.
std::string TodayText();
