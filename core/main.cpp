// bexprog: the Bexlan transceiver programmer.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("bexprog %s\n", BEX_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("Usage: bexprog [options] [command tail]\n");
      return 0;
    }
  }
  return 0;
}
