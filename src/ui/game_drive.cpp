#include "ui/game_drive.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "ui/keys.h"

namespace ui {

PlayerDrive::PlayerDrive(PlayerKeyHandlers handlers, desktop::PaceTimer& frameTimer, desktop::PaceTimer& gameOverTimer)
    : handlers_(std::move(handlers)), frameTimer_(frameTimer), gameOverTimer_(gameOverTimer) {
  repeatTimer_.setObjectName("repeats");
  repeatTimer_.setSingleShot(true);
  repeatTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&repeatTimer_, &QTimer::timeout, [this] { repeatHeldKeys(); });
}

void PlayerDrive::keyboardDown(std::int16_t code) {
  // A key already down: the X server's repeat, which would count twice
  // beside ours. One held since before the window had the keyboard is new
  // here.
  if (std::find(held_.begin(), held_.end(), code) != held_.end()) return;
  held_.push_back(code);
  if (repeatsWhenHeld(code)) {
    repeats_.press(code, handlers_.repeat(), input::Clock::now());
    armRepeats();
  }
  handlers_.down(code);
}

void PlayerDrive::keyboardUp(std::int16_t code) {
  std::erase(held_, code);
  repeats_.release(code);
  handlers_.up(code);
}

void PlayerDrive::keyboardLost() {
  // The release itself goes to whichever window has the keyboard now, so the
  // hero would drift on for ever behind it.
  const auto held = std::exchange(held_, {});
  repeats_.releaseAll();
  for (std::int16_t code : held) handlers_.up(code);
}

void PlayerDrive::repeatHeldKeys() {
  const auto due = repeats_.due(input::Clock::now());
  if (handlers_.repeatsReachGame())
    for (const int code : due) handlers_.down(std::int16_t(code));
  armRepeats();
}

void PlayerDrive::armRepeats() {
  const auto next = repeats_.next();
  if (!next) {
    repeatTimer_.stop();
    return;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - input::Clock::now());
  repeatTimer_.start(int(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
}

}  // namespace ui
