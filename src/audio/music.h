// Music: the multimedia command strings the game sends ("close all",
// "open s1.mid", "play s1.mid"), played through SDL_mixer's FluidSynth MIDI
// backend. A device opened by "open NAME" is known by NAME and plays once,
// from its beginning to its end; after that it stays silent until it is
// closed and opened again. A command that fails changes nothing.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/device.h"

struct _Mix_Music;

namespace audio {

// One parsed command. Words are separated by blanks; the verbs are matched
// without regard to case, names exactly as written.
struct Command {
  enum class Verb { CloseAll, Open, Play };
  Verb verb;
  std::string name;  // the file (open) or the alias (play)
  bool operator==(const Command&) const = default;
};

// The command, or nothing when it is not one this player knows.
std::optional<Command> parseCommand(std::string_view text);

class Music {
 public:
  explicit Music(Device& device);
  ~Music();
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  // Carries out one command; returns at once. Music files are opened
  // relative to the current directory, by the name as written, and only
  // when they are regular files: a FIFO is named, never waited on.
  void mciSendString(std::string_view command);

  // Aliases of the open devices, oldest first (for diagnostics and tests).
  std::vector<std::string> openNames() const;

 private:
  struct Opened {
    std::string alias;
    _Mix_Music* music = nullptr;
    bool started = false;  // plays once: a started device never starts again
    int volume = 0;        // the mixer's music volume it plays at
  };

  void closeAll();
  void open(const std::string& file);
  void play(const std::string& alias);
  Opened* find(std::string_view alias);

  Device& device_;
  std::vector<Opened> opened_;
  std::set<std::string> reported_;
  std::set<std::string> soundFontsSaid_;  // each problem with them once
};

}  // namespace audio
