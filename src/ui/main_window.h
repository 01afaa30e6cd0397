// The main window MEIN: the play field M(0) showing each finished frame, the
// label beneath it, the menus, the three timers (TimerALL, REN, Timer1) and
// the key preview that feeds the game's key handlers through whoever drives
// the game (ui/game_drive.h: the player, or a replay). It owns the game
// record and is the game core's outside: timers, field width, sound, music,
// the result window and the high-score file all go through here.
//
// Every window and control carries its game name as its objectName ("MEIN",
// "M(0)", "Label1", "TimerALL", the menu items "End", "Help", "BAR"): the
// tests, and anyone reading the game's design, find them by those names.
#pragma once

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/pace_timer.h"
#include "desktop/shared_field.h"
#include "game/state.h"
#include "game/tick.h"
#include "settings/settings.h"
#include "ui/full_screen.h"
#include "ui/game_drive.h"
#include "ui/play_field.h"

class QKeyEvent;

namespace ui {

// What reaches the game core, in the order it comes, for a recording.
enum class CoreEvent {
  KeyDown,          // code: the key code
  KeyUp,            // code: the key code
  FrameTick,        // TimerALL
  LevelTick,        // REN
  ShrinkTick,       // Timer1
  PauseForHelp,     // the help window stops play
  PauseForVersion,  // the version window stops play
  Resume,           // play goes on after either
};

// What the main window needs from the program around it.
struct MainWindowServices {
  std::function<void(const std::string& path, unsigned flags)> sound;  // waveform player
  std::function<void(std::string_view command)> music;                 // multimedia commands
  std::function<std::int16_t()> readHiscore;                           // HISCORE_READ
  std::function<void(QWidget* parent)> showResult;                     // frmend, modally
  std::function<void(QWidget* parent)> showHelp;                       // HHelp, modally
  std::function<void(QWidget* parent)> showVersion;                    // About, modally
  std::function<void()> toggleMute;                                    // every sound and the music
  // Optional: the settings window, modally (the menu item is there either way).
  std::function<void(QWidget* parent)> showSettings;
  // Optional. Told of each event just before the core gets it.
  std::function<void(CoreEvent event, std::int16_t code)> coreEvent;
  // Optional: the seed of the random source's one reseed; the clock's when empty.
  std::function<std::uint64_t()> clockSeed;
  // Optional: the player quits (the quit item, or OK on the farewell), just
  // before the program ends.
  std::function<void()> quitting;
  // Optional: the keyboard's repeat, asked at each press of a key that
  // repeats; the desktop's (desktop::keyRepeat) when empty.
  std::function<input::RepeatTiming()> keyRepeat;
};

constexpr auto kTickPeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double>(1.0 / game::kTicksPerSecond));

class MainWindow : public QMainWindow, private game::Outside {
  Q_OBJECT
 public:
  // Creates the window and runs its load handler: the program's directory
  // becomes current, the game is set up and the high score read.
  MainWindow(gfx::SpriteSheet& sheet, MainWindowServices services, QWidget* parent = nullptr);
  ~MainWindow() override;

  static QString caption();
  // What the random source's reseed takes from the clock when nothing else
  // gives its seed.
  static std::uint64_t clockReading();

  // TimerALL.Enabled, as the title and help windows switch it: play stops
  // and goes on. During a replay it is the replay's clock.
  void setFrameTimerEnabled(bool on);
  bool frameTimerEnabled() const { return drive_->frameClock().isEnabled(); }

  // From now on a replay drives the game: one clock at the frame rate calls
  // `step` instead of the three timers, which the core switches no more, and
  // the player's keys reach only what is not the game's (pause, mute, the
  // menus). The frame timer's switch starts and stops that clock. Call
  // before play first starts.
  void driveByReplay(std::function<void()> step);
  bool replaying() const { return drive_->isReplay(); }
  bool gameOverTimerEnabled() const { return Timer1->isEnabled(); }

  game::Game& game() { return game_; }
  PlayField* playField() const { return M0; }

  // Handlers, public so that tests can drive them as the window system would.
  void TimerALL_Timer();
  void REN_Timer();
  void Timer1_Timer();
  void End_Click();
  void Help_Click();
  void BAR_Click();
  // 設定 → 設定...: the settings window, with the game paused as help pauses it.
  void Settings_Click();
  // The keys the player chose: the main window turns them into the core's.
  void setKeys(const settings::Keys& keys) { keys_ = keys; }
  // The key handlers: the keyboard's key preview and the game controllers
  // both come here. The game ignores the shift state, so none is passed.
  void Form_KeyDown(std::int16_t keyCode);
  void Form_KeyUp(std::int16_t keyCode);
  // A key of the player's, from the keyboard or a game controller: to the
  // key handlers above, unless a replay drives the game.
  void playerKeyDown(std::int16_t keyCode);
  void playerKeyUp(std::int16_t keyCode);

  // F11: full screen, or back to the window.
  void toggleFullScreen() { fullScreen_->toggle(); }
  bool fullScreen() const { return fullScreen_->on(); }

  // Play starts or resumes: the window comes to the front, becomes the
  // active window and M(0) has the keyboard.
  void takeKeyboard();

 protected:
  void closeEvent(QCloseEvent* event) override;  // Form_QueryUnload
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // game::Outside
  void setFrameTimer(bool enabled) override;
  void setGameOverTimer(bool enabled) override;
  void setFieldWidth(int units) override;
  void playSound(std::string_view file, game::SoundMode mode) override;
  void sendMusic(std::string_view command) override;
  void showResult() override;
  std::int16_t readHiscore() override;
  std::uint64_t clockSeed() override;

  void buildClient();
  void installKeyPreview();
  // The load handler: the game is set up, the high score read, the timers started.
  void Form_Load();
  void buildTimers();
  void buildMenus();
  void keyDown(const QKeyEvent& key);
  void keyUp(const QKeyEvent& key);
  // Whether a repeat made now reaches the game: not while a window of ours
  // is in front.
  bool repeatsReachGame() const;
  // Runs a handler; a picture that cannot be loaded ends the program with a message.
  template <typename Handler>
  void guarded(Handler&& handler);
  void note(CoreEvent event, std::int16_t code = 0);
  void pause(CoreEvent why);

  // Members are built in this order. The shared field comes before the game:
  // M(0) is allocated in it, and freed before it goes.
  MainWindowServices services_;
  std::unique_ptr<desktop::SharedField> sharedField_;
  game::Game game_;
  QWidget* client_ = nullptr;
  PlayField* M0 = nullptr;
  QLabel* Label1 = nullptr;
  desktop::PaceTimer* TimerALL = nullptr;
  QTimer* REN = nullptr;
  desktop::PaceTimer* Timer1 = nullptr;
  std::unique_ptr<GameDrive> drive_;  // the player's, until a replay is given
  FullScreen* fullScreen_ = nullptr;
  settings::Keys keys_ = settings::defaultKeys();
  bool paused_ = false;    // by the help, version or settings window
  bool farewell_ = false;  // the farewell is on its way or open
  long long ticks_ = 0;    // frame ticks run, for the report
};

}  // namespace ui
