// Seeded random pairs of images for the tests of a write that stores only what differs: a
// radio's memory and a working image that holds it with some changes, from none to every byte.
#pragma once

#include <cstdint>
#include <string>

struct ImagePair {
  uint8_t Radio[256];
  uint8_t Working[256];
};

// The pair of `seed`: the radio's memory random; the working image the same with a random
// number of changes (none, a few single bytes, a few runs, or everywhere), so that runs, gaps
// of every length and range edges all come up over the seeds.
ImagePair RandomImagePair(uint32_t seed);
// The bytes as two upper-case hex digits each.
void HexBytes(const uint8_t (&bytes)[256], std::string (&hex)[256]);
