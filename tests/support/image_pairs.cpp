/*
 * Draws both images from one generator started with the seed; the seed's remainder by 4 then picks
 * how the working copy is altered.
 */
#include "support/image_pairs.h"

#include <random>

ImagePair RandomImagePair(uint32_t seed) {
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  ImagePair pair{};
  for (int a = 0; a < 256; ++a) pair.Radio[a] = pair.Working[a] = static_cast<uint8_t>(random());
  auto change = [&](int a) {
    // XOR with a value from 1 to 255 always alters the byte. A repeated address starts from Radio
    // again, so it still differs.
    pair.Working[a] = static_cast<uint8_t>(pair.Radio[a] ^ (1 + below(255)));
  };
  switch (seed % 4) {
    case 0:  // the same image
      break;
    case 1:  // a few single bytes
      for (int k = below(8); k >= 0; --k) change(below(256));
      break;
    case 2:  // a few runs with gaps of every length between them
      for (int k = below(6); k >= 0; --k) {
        const int from = below(256);
        const int length = 1 + below(12);
        // A step is 1, or now and then up to 3, leaving at most two bytes unchanged inside a run.
        for (int a = from; a < from + length && a < 256; a += 1 + below(3) * (below(4) == 0))
          change(a);
      }
      break;
    default:  // everywhere
      for (int a = 0; a < 256; ++a) change(a);
      break;
  }
  return pair;
}

void HexBytes(const uint8_t (&bytes)[256], std::string (&hex)[256]) {
  const char* digits = "0123456789ABCDEF";
  for (int a = 0; a < 256; ++a) hex[a] = std::string{digits[bytes[a] >> 4], digits[bytes[a] & 15]};
}
