#include "app/session.h"

#include "desktop/activation.h"
#include "desktop/key_repeat.h"
#include "ui/help_window.h"
#include "ui/hiscore_file.h"
#include "ui/picture_loader.h"
#include "ui/result_window.h"
#include "ui/title_window.h"

namespace app {

// The core hands its sound flags straight to the waveform player.
static_assert(unsigned(game::SoundMode::Async) == audio::kAsync);
static_assert(unsigned(game::SoundMode::SyncNoDefault) == audio::kNoDefault);

namespace {

// A held pad button repeats as a held key does on this desktop.
input::RepeatTiming padRepeat() {
  const desktop::KeyRepeat r = desktop::keyRepeat();
  return {r.enabled, r.delay, r.interval};
}

}  // namespace

Session::Session()
    : sound_(device_),
      music_(device_),
      sheet_(ui::resourcePictureLoader()),
      router_(main_),
      controllers_(padRepeat(), router_.sink()) {}

Session::~Session() = default;

void Session::start() {
  auto* title = new ui::TitleWindow([this](std::string_view c) { sendMusic(c); }, [this] { resumePlay(); });
  title->show();
  desktop::activate(title);
}

void Session::sendMusic(std::string_view command) { music_.mciSendString(command); }

void Session::resumePlay() {
  if (!main_) main_ = std::make_unique<ui::MainWindow>(sheet_, mainWindowServices());
  main_->setFrameTimerEnabled(true);
  main_->show();
  main_->takeKeyboard();
}

void Session::showResult(QWidget* parent) {
  auto* result = new ui::ResultWindow([this] { sheet_.release(); }, parent);
  // The game ends by itself: a player who went to another program meanwhile
  // keeps the keyboard there.
  desktop::execWithoutStealingKeyboard(result);
}

void Session::showHelp(QWidget* parent) { (new ui::HelpWindow([this] { resumePlay(); }, parent))->exec(); }

void Session::showVersion(QWidget* parent) {
  (new ui::TitleWindow([this](std::string_view c) { sendMusic(c); }, [this] { resumePlay(); }, parent))->exec();
}

ui::MainWindowServices Session::mainWindowServices() {
  ui::MainWindowServices s;
  s.sound = [this](const std::string& path, unsigned flags) { sound_.sndPlaySound(path, flags); };
  s.music = [this](std::string_view command) { sendMusic(command); };
  s.readHiscore = [] {
    const std::string path = ui::hiscorePath();
    ui::preparePlayerRecord(path);  // a player's first game in the system layout
    return ui::HISCORE_READ(path);
  };
  s.showResult = [this](QWidget* parent) { showResult(parent); };
  s.showHelp = [this](QWidget* parent) { showHelp(parent); };
  s.showVersion = [this](QWidget* parent) { showVersion(parent); };
  s.toggleMute = [this] { device_.setMuted(!device_.muted()); };
  return s;
}

}  // namespace app
