#include "audio/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "audio/sdl_file.h"
#include "audio/synth.h"

namespace audio {
namespace {

constexpr int kChannel = 0;

Mix_Chunk* fromMemory(const std::string& bytes) {
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
}

// Length of a loaded chunk in milliseconds, at the mixer's output format.
int lengthMs(const Mix_Chunk* chunk) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || rate <= 0) return 0;
  const int frameBytes = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
  return int(std::uint64_t(chunk->alen) * 1000 / std::uint64_t(frameBytes * rate));
}

}  // namespace

std::string defaultSoundWav() {
  synth::Signal chime(22050, 0.36);
  synth::Tone high{.shape = synth::Shape::Sine,
                   .start = 0,
                   .length = 0.14,
                   .fromHz = 1318.5,
                   .toHz = 1318.5,
                   .gain = 0.5,
                   .env = {.attack = 0.003, .decay = 0.05, .release = 0.02}};
  synth::Tone low = high;
  low.start = 0.11;
  low.length = 0.25;
  low.fromHz = low.toHz = 987.8;
  low.env.decay = 0.09;
  synth::add(chime, high);
  synth::add(chime, low);
  synth::normalize(chime, -6);
  const auto bytes = wave::encode(synth::toPcm(chime));
  return std::string(bytes.begin(), bytes.end());
}

void Sound::FreeChunk::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

Sound::Sound(Device& device) : device_(device) {
  if (device_.ok()) fallback_.reset(fromMemory(defaultSoundWav()));
}

Sound::~Sound() {
  if (device_.ok()) Mix_HaltChannel(kChannel);
}

Mix_Chunk* Sound::load(const std::string& path) {
  if (auto it = loaded_.find(path); it != loaded_.end()) return it->second.get();
  Chunk chunk;
  if (SDL_RWops* rw = openForSdl(path)) chunk.reset(Mix_LoadWAV_RW(rw, 1));
  if (chunk && chunk->alen == 0) {
    SDL_SetError("the file holds no sound");
    chunk.reset();
  }
  if (!chunk) {
    // Not kept, so a file that turns up later is played.
    if (reported_.insert(path).second)
      std::fprintf(stderr, "nuporo: cannot play sound file %s: %s\n", path.c_str(), SDL_GetError());
    return nullptr;
  }
  return loaded_.emplace(path, std::move(chunk)).first->second.get();
}

void Sound::sndPlaySound(const std::string& path, unsigned flags) {
  if (!device_.ok() || (flags & ~(kAsync | kNoDefault)) != 0) return;
  if (path.empty()) {
    Mix_HaltChannel(kChannel);
    return;
  }
  Mix_Chunk* chunk = load(path);
  if (!chunk && !(flags & kNoDefault)) chunk = fallback_.get();
  if (!chunk) return;
  Mix_HaltChannel(kChannel);
  if (Mix_PlayChannel(kChannel, chunk, 0) < 0) return;
  if (!(flags & kAsync)) waitForEnd(chunk);
}

// The channel goes quiet when its last samples leave the mixer, a buffer or
// two before they are heard; waiting that lag as well keeps the game's next
// step (the music stopping) after the sound's true end. A device that stops
// consuming cannot hold the game for more than the sound's length and 2 s.
void Sound::waitForEnd(Mix_Chunk* chunk) {
  const auto asked = [this] { return stopWaiting_ && stopWaiting_(); };
  const Uint64 deadline = SDL_GetTicks64() + Uint64(lengthMs(chunk)) + 2000;
  while (Mix_Playing(kChannel) && SDL_GetTicks64() < deadline && !asked()) SDL_Delay(2);
  if (!asked()) SDL_Delay(Uint32(device_.outputLagMs()));
}

}  // namespace audio
