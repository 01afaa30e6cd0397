// One run of the program: the audio, the game controllers, the sprite sheet,
// the title and main windows, and the one path by which play starts, pauses
// and resumes; and the game's recording or the replay shown instead of a
// game, when the command line asks for one. main() makes one Session and
// starts it; everything it owns lives until the program ends.
#pragma once

#include <memory>
#include <string_view>

#include "app/playback.h"
#include "app/recording.h"
#include "app/router.h"
#include "audio/device.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "gfx/sprite_sheet.h"
#include "input/controllers.h"
#include "settings/settings.h"
#include "ui/main_window.h"

namespace app {

// The player's settings as the session starts: the file's, and where it is.
struct SessionSettings {
  std::string path;
  settings::Settings stored;
};

class Session {
 public:
  // At most one of `recording` and `playback`.
  explicit Session(SessionSettings settings = {}, std::unique_ptr<Recording> recording = {},
                   std::unique_ptr<Playback> playback = {});

  // The main window opens in full screen.
  void startFullScreen() { fullScreen_ = true; }
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Shows the title window, the first window of every run, with the
  // keyboard, so that Enter presses its OK.
  void start();

 private:
  // What the main window needs; complete before the window exists.
  ui::MainWindowServices mainWindowServices();
  // Play starts or resumes: the title's OK and the help window's button
  // both come here. Creates the main window (and with it the game) the first
  // time, enables its frame timer, shows it and gives it the keyboard, so
  // that the arrows steer at once whatever the window manager would do with
  // a window that has no taskbar button.
  void resumePlay();
  void sendMusic(std::string_view command);
  void showResult(QWidget* parent);
  void showHelp(QWidget* parent);
  void showVersion(QWidget* parent);
  // The settings window; OK saves the file and the keys steer from then on.
  void showSettings(QWidget* parent);
  // The volumes and mute of `s`, heard at once.
  void hear(const settings::Settings& s);
  // How the game stands, for the recording's end.
  replay::Outcome outcomeNow() const;
  // Puts the recording in place with how the game came out; a failure is
  // told to the player.
  void finishRecording(replay::EndBy how);
  void recordingFailed(const std::string& what);
  // The game outlasted what a recording holds and the file ended there
  // (`failure` empty): the player is told.
  void recordingFull(const std::string& failure);
  // A signal asks the program to end (log-out, shutdown, Ctrl+C): a game on
  // is recorded to here as the quit command records it, and the program
  // ends as the signal ends it.
  void endBySignal(int signal);

  // Members are built in this order: the sound and music need the device,
  // the router the (still empty) main window, the controllers the router.
  SessionSettings settings_;  // as saved; mute follows the M key too
  audio::Device device_;
  audio::Sound sound_;
  audio::Music music_;
  gfx::SpriteSheet sheet_;
  std::unique_ptr<ui::MainWindow> main_;
  Router router_;
  input::Controllers controllers_;
  std::unique_ptr<Recording> recording_;
  std::unique_ptr<Playback> playback_;
  bool fullScreen_ = false;
};

}  // namespace app
