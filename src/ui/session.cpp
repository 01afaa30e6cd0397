/*
 * Holds what lasts for the whole run (sound, music, sprite sheet, key routing, main window) and
 * connects the windows through callbacks. start() shows the title window, whose callback leads to
 * resumePlay(); that creates the main window and hands it the services through which it plays
 * sound and opens the other windows.
 */
#include "ui/session.h"

#include "hiscore/record.h"
#include "input/key_repeat.h"
#include "ui/activation.h"
#include "ui/help_window.h"
#include "ui/hiscore_file.h"
#include "ui/picture_loader.h"
#include "ui/program.h"
#include "ui/result_window.h"
#include "ui/title_window.h"

namespace ui {

// The core hands its sound flags straight to the waveform player.
static_assert(unsigned(game::SoundMode::Async) == audio::kAsync);
static_assert(unsigned(game::SoundMode::SyncNoDefault) == audio::kNoDefault);

// The router's callbacks look at main_ at each call, since it is null until the first
// resumePlay(); until then key codes are dropped.
Session::Session()
    : sound_(device_),
      music_(device_),
      sheet_(resourcePictureLoader()),
      router_({[this]() -> QWidget* { return main_.get(); },
               [this](std::int16_t code) { if (main_) main_->Form_KeyDown(code); },
               [this](std::int16_t code) { if (main_) main_->Form_KeyUp(code); }}),
      controllers_(input::desktopKeyRepeat(), [this](const input::KeyEvent& e) { router_.deliver(e); }) {}

Session::~Session() = default;

void Session::start() {
  auto* title = new TitleWindow([this](std::string_view c) { sendMusic(c); }, [this] { resumePlay(); });
  title->show();
  activate(title);
}

void Session::sendMusic(std::string_view command) { music_.mciSendString(command); }

void Session::resumePlay() {
  // Later calls, from the help or version window, find main_ set and bring the same window back
  // with its frame timer running.
  if (!main_) main_ = std::make_unique<MainWindow>(sheet_, mainWindowServices());
  main_->setFrameTimerEnabled(true);
  main_->show();
  main_->takeKeyboard();
}

MainWindowServices Session::mainWindowServices() {
  MainWindowServices s;
  s.sound = [this](const std::string& path, unsigned flags) { sound_.sndPlaySound(path, flags); };
  s.music = [this](std::string_view command) { sendMusic(command); };
  s.readHiscore = [] { return HISCORE_READ(programFile(QString::fromLatin1(hiscore::kFileName)).toStdString()); };
  s.showResult = [this](QWidget* parent) {
    (new ResultWindow([this] { sheet_.release(); }, parent))->exec();
  };
  s.showHelp = [this](QWidget* parent) { (new HelpWindow([this] { resumePlay(); }, parent))->exec(); };
  s.showVersion = [this](QWidget* parent) {
    (new TitleWindow([this](std::string_view c) { sendMusic(c); }, [this] { resumePlay(); }, parent))->exec();
  };
  return s;
}

}  // namespace ui
