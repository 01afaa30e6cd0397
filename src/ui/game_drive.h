// Who drives the game: the player, whose keys reach the key handlers and
// whose timers the core switches, or a replay, whose clock alone runs the
// frames. The main window holds one and hands it each of the player's game
// keys and each switch of the core's timers; which it is, is decided once,
// when the window is given a replay.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "desktop/pace_timer.h"
#include "input/repeats.h"

namespace ui {

class GameDrive {
 public:
  virtual ~GameDrive() = default;
  // A game key of the keyboard: pressed (the X server's repeats too), really
  // released, and all let go when the window loses the keyboard.
  virtual void keyboardDown(std::int16_t code) = 0;
  virtual void keyboardUp(std::int16_t code) = 0;
  virtual void keyboardLost() = 0;
  // A key of a game controller's.
  virtual void controllerDown(std::int16_t code) = 0;
  virtual void controllerUp(std::int16_t code) = 0;
  // TimerALL and Timer1, as the core switches them.
  virtual void setFrameTimer(bool on) = 0;
  virtual void setGameOverTimer(bool on) = 0;
  // The clock that pausing stops and resuming starts.
  virtual desktop::PaceTimer& frameClock() = 0;
  virtual bool isReplay() const = 0;
};

// What the player's drive hands on to.
struct PlayerKeyHandlers {
  std::function<void(std::int16_t)> down, up;   // Form_KeyDown, Form_KeyUp
  std::function<input::RepeatTiming()> repeat;  // the keyboard's, at each press
  std::function<bool()> repeatsReachGame;       // no window of ours in front
};

// The player drives: the keys go to the key handlers, each held key
// repeating on its own, and the core switches TimerALL and Timer1.
class PlayerDrive : public GameDrive {
 public:
  PlayerDrive(PlayerKeyHandlers handlers, desktop::PaceTimer& frameTimer, desktop::PaceTimer& gameOverTimer);

  void keyboardDown(std::int16_t code) override;
  void keyboardUp(std::int16_t code) override;
  void keyboardLost() override;
  void controllerDown(std::int16_t code) override { handlers_.down(code); }
  void controllerUp(std::int16_t code) override { handlers_.up(code); }
  void setFrameTimer(bool on) override { frameTimer_.setEnabled(on); }
  void setGameOverTimer(bool on) override { gameOverTimer_.setEnabled(on); }
  desktop::PaceTimer& frameClock() override { return frameTimer_; }
  bool isReplay() const override { return false; }

 private:
  // Each held key repeats on its own; the X server's repeats, of the key
  // pressed last alone, are passed over.
  void repeatHeldKeys();
  void armRepeats();

  PlayerKeyHandlers handlers_;
  desktop::PaceTimer& frameTimer_;
  desktop::PaceTimer& gameOverTimer_;
  std::vector<std::int16_t> held_;  // key codes pressed and not yet released
  input::Repeats repeats_;          // of the held keys that repeat
  QTimer repeatTimer_;              // due at the next of them
};

// A replay drives: its clock runs the frames, the core's switches of its
// timers go nowhere, and the player's game keys steer nothing.
class ReplayDrive : public GameDrive {
 public:
  explicit ReplayDrive(desktop::PaceTimer& clock) : clock_(clock) {}

  void keyboardDown(std::int16_t) override {}
  void keyboardUp(std::int16_t) override {}
  void keyboardLost() override {}
  void controllerDown(std::int16_t) override {}
  void controllerUp(std::int16_t) override {}
  void setFrameTimer(bool) override {}
  void setGameOverTimer(bool) override {}
  desktop::PaceTimer& frameClock() override { return clock_; }
  bool isReplay() const override { return true; }

 private:
  desktop::PaceTimer& clock_;
};

}  // namespace ui
