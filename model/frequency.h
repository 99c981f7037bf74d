// Channel frequencies, synthesizer settings and audio tone codes of family-1 images.
#pragma once

#include <string>

// A channel record holds the receive frequency in record bytes 0-2 and the transmit frequency
// in bytes 3-5, six decimal digits; the 100 Hz digit is implied by the channel-step code
// (Program.ChannelStepCode). On model 16 with bit 0 of image byte 56 set the stored digits are
// regrouped for the synthesizer divider and converted on the way in and out.
enum class FrequencyKind { Receive, Transmit };
// Gives the MHz text (3 digits) and the fraction text (4 digits) of a channel frequency.
void ReadChannelFrequency(int recordAddress, FrequencyKind which, std::string& mhz,
                          std::string& fraction);
// Stores MHz (3 digits) and fraction (4 digits) into the record's three bytes; the 100 Hz digit
// is dropped.
void WriteChannelFrequency(int recordAddress, FrequencyKind which, const std::string& mhz,
                           const std::string& fraction);
// Writes bits 1..0 of image byte 56 and bytes 57-61 for a SynthStep list position (1: 5 kHz,
// anything else: 12.5 kHz) and the model's band.
void WriteSynthSettings(int stepPosition, int model);
// The step text held in bits 1..0 of image byte 56: "5.0", "12.5" or "25.0".
std::string StepText();
// A tone in Hz (200..3000, else 457.9) stored as 500000 / f, high byte first at address.
void ToneToCode(const std::string& tone, int address);
// The tone held at address and address + 1, as "####.#" (6 characters).
std::string CodeToTone(int address);

// The channel frequencies a family-1 model tunes, in 100 Hz units: the VHF range for bands 1
// and 3 (the radios of band 3 differ in their synthesizer injection, not in range), UHF for
// band 2. False for a model without a band (Program.ModelNumber).
bool BandLimits(long& low, long& high);
// The channel raster of the image's step code (bits 1..0 of image byte 56), in 100 Hz units,
// and its name ("12.5 kHz").
long RasterUnits();
std::string RasterText();
// The raster frequencies next to `units` below and above (both `units` when it lies on it).
void NearestOnRaster(long units, long& below, long& above);
// A frequency in 100 Hz units as the channel form shows it: "151.6125".
std::string FrequencyText(long units);

// The second family's two frequencies (i 0 or 1, SecondFamilyImage::Frequencies), in the band
// the image's UHF bit names. Its seven digits in 100 Hz units, as the screen shows them: "00nn"
// is table position nn (counted in 12.5 kHz from the model's fixed raster start where it has
// one, else the band table's item nn), any other value the synthesizer count of 5 kHz (VHF) or
// 12.5 kHz (UHF) steps.
std::string SecondFamilyFrequencyDigits(int i);
// Stores frequency i from 100 Hz units: by its table position where it has one, else as the
// synthesizer count.
void StoreSecondFamilyFrequency(int i, long long units);
// The band table position of a frequency in 100 Hz units, 0 when the table does not hold it.
int SecondFamilyTablePosition(long long units, bool uhf);
// The image's band bit (byte 15 bit 2): true for UHF.
bool SecondFamilyUhf();

// The third family's frequencies: six decimal digits from byte `first` on (three of MHz, three
// of the fraction), the 100 Hz digit implied by the synthesizer grid.
// The fraction field's text (four digits) of the last three stored digits, on the fine grid
// (6.25 kHz steps) or the coarse one (5 kHz).
std::string FractionShown(const std::string& d, bool fine);
// The MHz (three digits) and fraction (four digits) texts the screen shows, on the image's grid
// (byte 116 bit 0).
void ReadThirdFamilyFrequency(int first, std::string& mhz, std::string& fraction);
// Stores three MHz digits and the first three fraction digits (decimal digits only).
void WriteThirdFamilyFrequency(int first, const std::string& mhz, const std::string& fraction);
