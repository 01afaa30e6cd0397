// Writes our two pieces of music as Standard MIDI Files into the given
// directory (the committed ones live in assets/):  make_music DIR
#include <cstdio>
#include <exception>
#include <string>

#include "songs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_music DIR\n");
    return 2;
  }
  try {
    const std::pair<const char*, compose::Song> pieces[] = {{"s1.mid", songs::titleTune()},
                                                            {"Bg.mid", songs::gameTune()}};
    for (const auto& [name, song] : pieces) {
      const std::string path = std::string(argv[1]) + "/" + name;
      const smf::File file = compose::toSmf(song);
      smf::writeFile(path, file);
      std::printf("%s: %.1f s\n", path.c_str(), smf::lengthSeconds(file));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_music: %s\n", e.what());
    return 1;
  }
  return 0;
}
