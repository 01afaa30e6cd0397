// The game controllers: SDL's game-controller subsystem (without SDL's
// video, so SDL has no window and is told to deliver pad events all the
// same), the pads plugged in at the start and at any time later, and the
// pumping of SDL's events from the Qt event loop.
//
// Nothing runs while no pad is attached: a watch on /dev/input, where every
// new pad appears, wakes the pump for a few seconds of looking. While a pad
// is attached, or a key is held, its events are read every 8 ms. Each key
// the pads make goes to the sink.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <map>

#include "input/pad_keys.h"

struct _SDL_GameController;

namespace input {

class Controllers : public QObject {
  Q_OBJECT
 public:
  using Sink = std::function<void(const KeyEvent&)>;

  static constexpr std::chrono::milliseconds kPollInterval{8};
  static constexpr std::chrono::seconds kLookFor{3};

  Controllers(RepeatTiming timing, Sink sink, QObject* parent = nullptr);
  ~Controllers() override;
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;

  // Whether SDL's game-controller subsystem came up; without it, nothing happens.
  bool available() const { return up_; }
  int attached() const { return int(open_.size()); }
  bool pumping() const { return timer_.isActive(); }

  // A device may have come or gone: pump for a while so that SDL sees it.
  void lookForDevices();
  // Reads what the pads did since the last pump, opens new pads, closes the
  // ones gone, and sends the keys and repeats that are due.
  void pump();

 private:
  void openPad(int deviceIndex);
  void closePad(int instance);
  void watchDevices();
  // Keys go out in the order they came, also when one of them opens a
  // modal window whose event loop pumps again before the rest are sent.
  void send(const PadKeys::Events& events);

  PadKeys keys_;
  Sink sink_;
  std::deque<KeyEvent> pending_;
  bool up_ = false;
  std::map<int, _SDL_GameController*> open_;  // by SDL instance id
  QTimer timer_;
  QFileSystemWatcher watcher_;
  Clock::time_point lookUntil_{};
};

}  // namespace input
