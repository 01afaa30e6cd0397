#include "audio/device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/library_log.h"

namespace audio {
namespace {

// alsa-lib prints its own complaints to stderr when there is no sound card;
// those are the only noise a card-less machine would make. The error-handler
// hook is looked up in the library SDL has already loaded, if it has.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaHush {
 public:
  AlsaHush() {
    lib_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (lib_) set_ = reinterpret_cast<AlsaSetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(quietAlsa);
  }
  ~AlsaHush() {
    if (set_) set_(nullptr);  // back to alsa-lib's own handler
    if (lib_) dlclose(lib_);
  }
  AlsaHush(const AlsaHush&) = delete;
  AlsaHush& operator=(const AlsaHush&) = delete;

 private:
  void* lib_ = nullptr;
  AlsaSetHandler set_ = nullptr;
};

// FluidSynth initialises libinstpatch for each synthesizer SDL_mixer makes
// (one per music file opened) and closes it again with the synthesizer; the
// GLib types and parameters it registers each time cannot be taken back, so
// every opening of a piece of music left some 2.5 KB behind. One reference
// held for the process's life keeps it initialised once. Looked up in the
// library FluidSynth has already loaded, if it has.
void holdInstPatch() {
  static const bool held = [] {
    void* lib = dlopen("libinstpatch-1.0.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return false;
    auto init = reinterpret_cast<void (*)()>(dlsym(lib, "ipatch_init"));
    if (init) init();
    return init != nullptr;  // the library stays loaded, as it would anyway
  }();
  (void)held;
}

bool openMixer() {
  AlsaHush hush;
  return Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) == 0;
}

}  // namespace

Device::Device() {
  printLibraryMessagesOnce();
  // The user's choice, where there is one; only soundfonts that will do are
  // handed on, so FluidSynth never complains about one we know is bad.
  if (const char* listed = std::getenv(kSoundFontVariable)) listed_ = listed;
  soundFonts_ = findSoundFonts(listed_ ? listed_->c_str() : nullptr);
  ok_ = open();
  if (!ok_) return;
  int channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate_, &format, &channels);
  if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;
  Mix_AllocateChannels(1);
  Mix_VolumeMusic(kMusicVolume);
  if (!soundFonts_.usable.empty()) Mix_SetSoundFonts(joinSoundFonts(soundFonts_.usable).c_str());
  Mix_Init(MIX_INIT_MID);
  holdInstPatch();
  Mix_SetPostMix(&Device::silence, this);
}

void Device::silence(void* device, std::uint8_t* stream, int bytes) {
  // Signed 16-bit samples: all-zero bytes are silence.
  if (static_cast<Device*>(device)->muted_) std::memset(stream, 0, std::size_t(bytes));
}

void Device::setMuted(bool muted) { muted_ = muted; }

void Device::setMusicVolume(int percent) {
  musicPercent_ = percent;
  applyMusicVolume();
}

void Device::setEffectsVolume(int percent) {
  effectsPercent_ = percent;
  if (ok_) Mix_Volume(-1, MIX_MAX_VOLUME * effectsPercent_ / 100);
}

void Device::setTuneLevel(int level) {
  tuneLevel_ = level;
  applyMusicVolume();
}

// SDL_mixer scales a tune's samples (and FluidSynth's gain) in proportion
// to the level, so per cent of the level is per cent of the amplitude.
void Device::applyMusicVolume() const {
  if (ok_) Mix_VolumeMusic(tuneLevel_ * musicPercent_ / 100);
}

bool Device::open() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_AUDIO) == 0) {
    sdlUp_ = true;
    if (openMixer()) return true;
  }
  std::string why = SDL_GetError();
  if (why.empty()) why = "no sound device was found";
  if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlUp_ = false;
  // No usable sound card: the dummy driver keeps time like a real one, so
  // synchronous effects still last as long as they should.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  sdlUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  const bool up = sdlUp_ && openMixer();
  // Said here, once for the run: the device is opened only at the start.
  std::fprintf(stderr, "nuporo: the game plays without sound: %s\n", why.c_str());
  return up;
}

Device::~Device() {
  if (ok_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

const SoundFonts& Device::recheckSoundFonts() {
  SoundFonts now = findSoundFonts(listed_ ? listed_->c_str() : nullptr);
  // With none that will do the music opens nothing, so the old list may stay.
  if (ok_ && !now.usable.empty() && now.usable != soundFonts_.usable)
    Mix_SetSoundFonts(joinSoundFonts(now.usable).c_str());
  soundFonts_ = std::move(now);
  return soundFonts_;
}

int Device::outputLagMs() const {
  if (rate_ <= 0) return 0;
  return 2 * kBufferFrames * 1000 / rate_ + 10;
}

}  // namespace audio
