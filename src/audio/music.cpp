/*
 * Turns the game's text commands into SDL_mixer calls. A string is split into words and parsed
 * into a Command, which opens, plays or closes entries of opened_, the list that opening and
 * playing both search by alias. Opening checks the name and the first bytes, then prefers a
 * pre-rendered tune and falls back to live synthesis. A file has to be opened before it can be
 * played. reported_ and soundFontsSaid_ hold what was already complained about, so that repeats
 * stay quiet.
 */
#include "audio/music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "audio/data_file.h"
#include "audio/sdl_file.h"
#include "audio/tune.h"

namespace audio {
namespace {

// The results are views into text, which must outlive them; parseCommand copies the name it keeps.
// "play s1.mid" is cut at 0 to 4 and 5 to 11, and blank text gives an empty list.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return out;
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    out.push_back(text.substr(at, end - at));
    at = end;
  }
}

bool sameWord(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The sequencer is chosen by the file's extension; nothing else is music here.
bool isMidiName(std::string_view file) {
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = file.substr(dot + 1);
  return sameWord(ext, "mid") || sameWord(ext, "midi") || sameWord(ext, "rmi");
}

// FluidSynth takes any bytes at load time and fails only when playing, so
// a file that is not MIDI at all is turned away here (SMF or RIFF RMID).
bool looksLikeMidi(SDL_RWops* rw) {
  char head[12] = {};
  // A file shorter than 12 bytes is refused too. In a RIFF file bytes 4 to 7 are the size, so the
  // form type is compared at offset 8.
  const bool whole = SDL_RWread(rw, head, 1, sizeof head) == sizeof head;
  // Back to the start, because openMidi is given this same reader.
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  const bool ok = whole && (std::memcmp(head, "MThd", 4) == 0 ||
                            (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "RMID", 4) == 0));
  if (!ok) SDL_SetError("not a MIDI file");
  return ok;
}

}  // namespace

std::optional<Command> parseCommand(std::string_view text) {
  const std::vector<std::string_view> w = words(text);
  // A name with a blank in it makes three words, so the whole command is ignored.
  if (w.size() != 2) return std::nullopt;
  if (sameWord(w[0], "close") && sameWord(w[1], "all")) return Command{Command::Verb::CloseAll, ""};
  if (sameWord(w[0], "open")) return Command{Command::Verb::Open, std::string(w[1])};
  if (sameWord(w[0], "play")) return Command{Command::Verb::Play, std::string(w[1])};
  return std::nullopt;
}

Music::Music(Device& device) : device_(device) {}

Music::~Music() { closeAll(); }

void Music::mciSendString(std::string_view text) {
  const std::optional<Command> command = parseCommand(text);
  if (!command || !device_.ok()) return;
  switch (command->verb) {
    case Command::Verb::CloseAll: closeAll(); break;
    case Command::Verb::Open: open(command->name); break;
    case Command::Verb::Play: play(command->name); break;
  }
}

std::vector<std::string> Music::openNames() const {
  std::vector<std::string> names;
  for (const Opened& o : opened_) names.push_back(o.alias);
  return names;
}

void Music::closeAll() {
  if (opened_.empty()) return;
  // Playback stops before the music it reads from is freed.
  Mix_HaltMusic();
  for (Opened& o : opened_) Mix_FreeMusic(o.music);
  opened_.clear();
}

void Music::open(const std::string& file) {
  if (find(file)) return;  // the alias is taken
  Mix_Music* music = nullptr;
  int volume = kMusicVolume;
  std::string passedOver;
  if (!isMidiName(file)) {
    SDL_SetError("not a MIDI file name");
  } else if (DataFile midi(file); !midi.ok()) {
    SDL_SetError("%s", midi.reason().c_str());
  } else if (const int fd = midi.fd(); SDL_RWops* rw = handToSdl(std::move(midi))) {
    // fd is only the number, read before the move; the descriptor now belongs to rw, so it is good
    // only until rw is closed.
    Tune tune;
    if (!looksLikeMidi(rw)) {
      SDL_RWclose(rw);
    } else if (tune = openPrerendered(file, fd); tune.music) {  // needs no soundfont
      SDL_RWclose(rw);
      music = tune.music;
      volume = tune.volume;
    } else if (const std::string& problem = device_.recheckSoundFonts().problem; !problem.empty()) {
      // Without a soundfont SDL_mixer would only blame the file (or a
      // missing timidity.cfg); the soundfont is the cause, said once.
      SDL_RWclose(rw);
      if (soundFontsSaid_.insert(problem).second) std::fprintf(stderr, "nuporo: no music: %s\n", problem.c_str());
      return;
    } else {
      // Saved first, as the next line replaces the tune that carries it.
      passedOver = tune.passedOver;
      tune = openMidi(rw);
      music = tune.music;
      volume = tune.volume;
    }
  }
  if (!passedOver.empty() && reported_.insert(passedOver).second)
    std::fprintf(stderr, "nuporo: cannot open music file %s; %s plays through the synthesizer\n", passedOver.c_str(),
                 file.c_str());
  if (!music) {
    if (reported_.insert(file).second)
      std::fprintf(stderr, "nuporo: cannot open music file %s: %s\n", file.c_str(), SDL_GetError());
    return;
  }
  opened_.push_back({file, music, false, volume});
}

void Music::play(const std::string& alias) {
  Opened* device = find(alias);
  if (!device || device->started) return;
  device_.setTuneLevel(device->volume);
  // A failed start leaves started false, so a later play command tries again.
  if (Mix_PlayMusic(device->music, 0) == 0) device->started = true;
}

Music::Opened* Music::find(std::string_view alias) {
  // The pointer is good only until opened_ next grows or is cleared.
  auto it = std::ranges::find(opened_, alias, &Opened::alias);
  return it == opened_.end() ? nullptr : &*it;
}

}  // namespace audio
