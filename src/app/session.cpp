/*
 * Owns the parts of a run and ties them together with callbacks. start() shows the title window,
 * whose OK reaches resumePlay(); that builds the main window from the functions gathered in
 * mainWindowServices(), and the window then calls back here for sound, dialogs, seeds and
 * recording events. An empty main_ is the sign that the game has not begun, and the recording's
 * end depends on it: abandoned before, finished with an outcome after. The callbacks capture
 * `this`, which holds because a session is neither copied nor moved.
 */
#include "app/session.h"

#include <QTimer>
#include <cstdio>
#include <utility>

#include "desktop/activation.h"
#include "desktop/key_repeat.h"
#include "desktop/process_signals.h"
#include "desktop/report.h"
#include "look/message_box.h"
#include "replay/player.h"
#include "settings/file.h"
#include "ui/help_window.h"
#include "ui/hiscore_file.h"
#include "ui/picture_loader.h"
#include "ui/program.h"
#include "ui/result_window.h"
#include "ui/settings_window.h"
#include "ui/title_window.h"

namespace app {

// The core hands its sound flags straight to the waveform player.
static_assert(unsigned(game::SoundMode::Async) == audio::kAsync);
static_assert(unsigned(game::SoundMode::SyncNoDefault) == audio::kNoDefault);

namespace {

QString notFinished(const std::string& failure) {
  return QStringLiteral("The recording could not be finished: %1.").arg(ui::readable(failure));
}

}  // namespace

Session::Session(SessionSettings settings, std::unique_ptr<Recording> recording, std::unique_ptr<Playback> playback)
    : settings_(std::move(settings)),
      sound_(device_),
      music_(device_),
      sheet_(ui::resourcePictureLoader()),
      router_(main_),
      // A held pad button repeats as a held key does on this desktop.
      controllers_(desktop::keyRepeat(), router_.sink()),
      recording_(std::move(recording)),
      playback_(std::move(playback)) {
  // The saved volumes and mute reach the device before start() can set the title's music going.
  hear(settings_.stored);
  if (recording_) {
    recording_->onFailure([this](const std::string& what) { recordingFailed(what); });
    recording_->onLimit([this] { return outcomeNow(); },
                        [this](const std::string& failure) { recordingFull(failure); });
    // However the program ends before the game began (a bad record, a
    // signal), the recording of no game leaves nothing behind.
    ui::beforeEnd([this] {
      if (recording_ && !main_) recording_->abandon();
    });
    desktop::serveEndSignals([this](int signal) { endBySignal(signal); });
    sound_.stopWaitingWhen(desktop::endSignalPending);
  }
}

Session::~Session() = default;

void Session::start() {
  auto* title = new ui::TitleWindow([this](std::string_view c) { sendMusic(c); }, [this] { resumePlay(); });
  title->show();
  desktop::activate(title);
}

void Session::sendMusic(std::string_view command) { music_.mciSendString(command); }

void Session::resumePlay() {
  if (!main_) {
    // While the constructor runs main_ is still empty, so a service called from it must not need
    // main_, as outcomeNow() does.
    main_ = std::make_unique<ui::MainWindow>(sheet_, mainWindowServices());
    main_->setKeys(settings_.stored.keys);
    if (playback_) playback_->attach(*main_, [this](std::string_view c) { sendMusic(c); });
    // This is a toggle, so it runs once, on the new window; repeated at a later resume it would
    // leave full screen again.
    if (fullScreen_) main_->toggleFullScreen();
  }
  // Runs at each resume, even after a replay has ended; Playback::step() then turns the clock off
  // at the next beat.
  main_->setFrameTimerEnabled(true);
  main_->show();
  main_->takeKeyboard();
}

void Session::showResult(QWidget* parent) {
  // Comes before the result window, whose exec blocks until it is closed: by then the file is in
  // place or its failure has been told.
  if (recording_) finishRecording(replay::EndBy::Result);
  ui::ResultWindow* result = nullptr;
  if (playback_) {
    // Marks the replay as ended before the result window's event loop starts, so that a beat
    // arriving in that loop stops the clock instead of playing on.
    playback_->gameEnded();
    result = new ui::ResultWindow([this] { sheet_.release(); }, ui::ResultWindow::Replayed{playback_->recordedScore()},
                                  parent);
  } else {
    result = new ui::ResultWindow([this] { sheet_.release(); }, parent);
  }
  // The game ends by itself: a player who went to another program meanwhile
  // keeps the keyboard there.
  desktop::execWithoutStealingKeyboard(result);
}

void Session::showHelp(QWidget* parent) {
  (new ui::HelpWindow([this] { resumePlay(); }, parent))->exec();
}

void Session::showVersion(QWidget* parent) {
  (new ui::TitleWindow([this](std::string_view c) { sendMusic(c); }, [this] { resumePlay(); }, parent))->exec();
}

void Session::hear(const settings::Settings& s) {
  device_.setMusicVolume(s.musicVolume);
  device_.setEffectsVolume(s.effectsVolume);
  device_.setMuted(s.mute);
}

void Session::showSettings(QWidget* parent) {
  ui::SettingsWindow window(settings_.stored,
                            {[this](const settings::Settings& s) { hear(s); },
                             [this](const settings::Settings& s) { return settings::save(settings_.path, s); }},
                            parent);
  if (window.exec() == QDialog::Accepted) {
    // The stored settings change only on acceptance, so a cancelled window leaves the keys as they
    // were. Play resumes either way.
    settings_.stored = window.chosen();
    if (main_) main_->setKeys(settings_.stored.keys);
  }
  resumePlay();
}

// Dereferences main_, so the game must exist; endBySignal() tests for that itself, while
// finishRecording() is reached through the main window's own services.
replay::Outcome Session::outcomeNow() const { return {game::SCORE, replay::frameDigest(main_->game().M[game::FIELD])}; }

void Session::finishRecording(replay::EndBy how) {
  // A recording that has already stopped returns an empty text, so an earlier failure is not told
  // twice.
  const std::string failure = recording_->finish(how, outcomeNow());
  if (failure.empty()) return;
  ui::noteFailure();
  showMessage(main_.get(), notFinished(failure), QMessageBox::Critical);
}

void Session::recordingFull(const std::string& failure) {
  if (!failure.empty()) ui::noteFailure();
  // Told once the core has done with the tick at hand; the game goes on
  // behind the message.
  QTimer::singleShot(0, main_.get(), [this, failure] {
    if (!failure.empty()) return showMessage(main_.get(), notFinished(failure), QMessageBox::Critical);
    showMessage(main_.get(),
                QStringLiteral("The recording has reached its limit of two hours of play and is in place in %1. "
                               "The game goes on unrecorded.")
                    .arg(ui::readable(recording_->path())),
                QMessageBox::Information);
  });
}

void Session::endBySignal(int signal) {
  // Before the game there is no outcome to write, and the recording is left to the hook set in the
  // constructor. A failure goes to stderr because a message box would hold up the end until
  // someone answered it.
  if (recording_ && main_) {
    const std::string failure = recording_->finish(replay::EndBy::Quit, outcomeNow());
    if (!failure.empty()) std::fprintf(stderr, "nuporo: the recording could not be finished: %s\n", failure.c_str());
  }
  ui::endProgramBySignal(signal);
}

void Session::recordingFailed(const std::string& what) {
  ui::noteFailure();
  // Told once the core has done with the event at hand; the game goes on
  // behind the message.
  QTimer::singleShot(0, main_.get(), [this, what] {
    showMessage(main_.get(),
                QStringLiteral("The recording stopped: %1. The game goes on unrecorded.").arg(ui::readable(what)),
                QMessageBox::Warning);
  });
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
  s.showSettings = [this](QWidget* parent) { showSettings(parent); };
  s.toggleMute = [this] {
    device_.setMuted(!device_.muted());
    // Keeps the stored copy in step, so that the settings window is given the mute as it now
    // stands; the file is not written here.
    settings_.stored.mute = device_.muted();
    desktop::report::say("mute %s", device_.muted() ? "on" : "off");
  };
  if (recording_) {
    s.coreEvent = [this](ui::CoreEvent e, std::int16_t code) { recording_->note(e, code); };
    s.clockSeed = [this] { return recording_->nextSeed(); };
    s.quitting = [this] { finishRecording(replay::EndBy::Quit); };
  }
  // Has to follow the general services, because it replaces the readHiscore set above. In a plain
  // game, with neither recording nor replay, clockSeed is not assigned at all.
  if (playback_) {
    // A replay leaves the player's record alone: nothing in the game depends
    // on the high score.
    s.readHiscore = [] { return std::int16_t(0); };
    s.clockSeed = [this] { return playback_->nextSeed(); };
  }
  return s;
}

}  // namespace app
