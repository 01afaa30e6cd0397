// Renders a MIDI file to a WAV file through the game's soundfont, to listen
// to or measure our music:  render_midi IN.mid OUT.wav [GAIN]
#include <cstdio>
#include <exception>
#include <string>

#include "audio/device.h"
#include "render.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: render_midi IN.mid OUT.wav [GAIN]\n");
    return 2;
  }
  render::Options options;
  options.soundFont = audio::kSoundFont;
  options.gain = argc == 4 ? std::stod(argv[3]) : 1.2 * audio::kMusicVolume / 128.0;
  try {
    audio::wave::writeFile(argv[2], render::renderMidi(argv[1], options));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render_midi: %s\n", e.what());
    return 1;
  }
  return 0;
}
