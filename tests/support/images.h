// Images for tests: the supplied default images, the working image filled or read as hex text,
// and one channel record set or read. Every test that needs an image takes it from here, so an
// image always comes about one way and reads back one way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SimRadio;

// The supplied default image of `model` in the built share folder ("<share>/DEFLTnn.EEP").
std::string SuppliedDefaultPath(int model);
// Resets the image store and puts the supplied default image of `model` into the working image
// (with `everyBuffer`, into the received and the safe copy as well). The model line the file
// carries goes to `fileModel` when given. Fails the test when the file cannot be read; call it
// inside ASSERT_NO_FATAL_FAILURE where the rest of the test needs the image.
void PutSuppliedDefault(int model, bool everyBuffer = false, int* fileModel = nullptr);
// Loads the supplied default image of `model` the way the program loads an image file (all of
// it); true when the screen said it loaded.
bool LoadSuppliedDefault(int model);
// The radio holds the supplied default image of `model`; a plausible image of the model where
// none can be read.
void HoldSuppliedDefault(SimRadio& radio, int model);

// The working image filled with a pattern of `seed`: byte a holds (a * 13 + seed) & 0xFF.
void FillWorkingImage(int seed);
// The working image filled with what `radio` holds.
void WorkingImageFromRadio(const SimRadio& radio);
// `count` bytes of the working image from `address` on, as one string of hex digits.
std::string WorkingBytes(int address, int count);
// The working image's bytes `from` to `to` (both included), as one string of hex digits.
std::string WorkingBytesFromTo(int from, int to);
// The whole working image as one string of hex digits.
std::string WorkingImageHex();
// What `radio` holds, the same way.
std::string RadioMemoryHex(const SimRadio& radio);

// Channel `channel`'s record of the working image from hex digits; blanks between the bytes
// are allowed ("45 01 26 ..."). Bytes beyond the given ones stay as they are.
void SetChannelRecord(int channel, const std::string& hex);
// Channel `channel`'s record of the working image, one hex byte each.
std::vector<std::string> ChannelRecordBytes(int channel);
