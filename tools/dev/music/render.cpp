/*
 * Plays a MIDI file through a FluidSynth synthesizer and collects the output as interleaved stereo
 * 16-bit samples. The player advances as blocks are rendered, so the loop in renderMidi drives
 * both the music and its own end.
 */
#include "render.h"

#include <fluidsynth.h>

#include <memory>
#include <stdexcept>

namespace render {
namespace {

// The C delete function is part of the type, so the smart pointers need no stored function
// pointer.
template <auto Delete>
struct Deleter {
  template <class T>
  void operator()(T* p) const {
    Delete(p);
  }
};

// FluidSynth's own chatter (soundfont notices) is not for our output.
void quiet(int, const char*, void*) {}

}  // namespace

Options gameOptions(const std::string& soundFont) {
  Options o;
  o.soundFont = soundFont;
  o.rate = audio::kRate;
  o.gain = 1.2 * audio::kMusicVolume / 128.0;  // as SDL_mixer sets FluidSynth's gain
  o.tailSeconds = 0;                           // SDL_mixer stops the music when the player is done
  return o;
}

audio::wave::Pcm renderMidi(const std::string& midiPath, const Options& options) {
  fluid_set_log_function(FLUID_WARN, quiet, nullptr);
  fluid_set_log_function(FLUID_INFO, quiet, nullptr);
  // Settings, synth and player are declared in this order because each uses the one before; they
  // are destroyed in reverse, also when a throw leaves early.
  std::unique_ptr<fluid_settings_t, Deleter<delete_fluid_settings>> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", options.rate);
  fluid_settings_setnum(settings.get(), "synth.gain", options.gain);
  // Time is counted in rendered samples instead of the system clock, which lets rendering run
  // faster than real time.
  fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
  std::unique_ptr<fluid_synth_t, Deleter<delete_fluid_synth>> synth(new_fluid_synth(settings.get()));
  if (!synth) throw std::runtime_error("cannot start FluidSynth");
  if (fluid_synth_sfload(synth.get(), options.soundFont.c_str(), 1) == FLUID_FAILED)
    throw std::runtime_error(options.soundFont + ": cannot load the soundfont");
  std::unique_ptr<fluid_player_t, Deleter<delete_fluid_player>> player(new_fluid_player(synth.get()));
  if (!player || fluid_player_add(player.get(), midiPath.c_str()) != FLUID_OK)
    throw std::runtime_error(midiPath + ": not a MIDI file FluidSynth can play");
  fluid_player_play(player.get());

  audio::wave::Pcm pcm;
  pcm.sampleRate = options.rate;
  pcm.channels = 2;
  constexpr int kBlock = 512;
  std::int16_t block[2 * kBlock];
  auto renderBlock = [&] {
    // Both channels share one buffer: left starts at 0, right at 1, each stepping by 2.
    fluid_synth_write_s16(synth.get(), kBlock, block, 0, 2, block, 1, 2);
    pcm.samples.insert(pcm.samples.end(), block, block + 2 * kBlock);
  };
  while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) renderBlock();
  // The tail is rounded up to whole blocks: one second at 44100 takes 87 blocks, or 44544 frames.
  for (long n = 0; n < long(options.tailSeconds * options.rate); n += kBlock) renderBlock();
  return pcm;
}

}  // namespace render
