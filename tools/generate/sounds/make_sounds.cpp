// Writes our sound effects as 16-bit PCM WAV files into the given directory
// (the committed ones live in assets/):  make_sounds DIR
#include <cstdio>
#include <exception>
#include <string>

#include "effects.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds DIR\n");
    return 2;
  }
  try {
    for (const sounds::Effect& e : sounds::allEffects()) {
      const std::string path = std::string(argv[1]) + "/" + e.file;
      audio::wave::writeFile(path, e.pcm);
      std::printf("%s: %.3f s\n", path.c_str(), e.pcm.seconds());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
