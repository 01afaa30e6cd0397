#include "input/controllers.h"

#include <SDL.h>

#include <QDir>

namespace input {

namespace {

constexpr auto kDevInput = "/dev/input";

bool padButton(Uint8 sdl, Button& out) {
  switch (sdl) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Button::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Button::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Button::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Button::Right; return true;
    case SDL_CONTROLLER_BUTTON_A: out = Button::South; return true;
    case SDL_CONTROLLER_BUTTON_START: out = Button::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = Button::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = Button::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = Button::Back; return true;
    default: return false;
  }
}

}  // namespace

Controllers::Controllers(RepeatTiming timing, Sink sink, QObject* parent)
    : QObject(parent), keys_(timing), sink_(std::move(sink)) {
  // SDL must not take over Ctrl+C, and with no window of its own it would
  // otherwise hold the pads' events back as if the game were in the background.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  up_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!up_) return;

  timer_.setInterval(kPollInterval);
  connect(&timer_, &QTimer::timeout, this, &Controllers::pump);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    watchDevices();
    lookForDevices();
  });
  watchDevices();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openPad(i);
  // SDL has queued an "added" event for each pad just opened; the first
  // pump takes them in and finds nothing new.
  lookForDevices();
}

Controllers::~Controllers() {
  if (!up_) return;
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
  open_.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Controllers::watchDevices() {
  // /dev/input may come into being only with the first input device.
  const bool haveInput = QDir(QString::fromLatin1(kDevInput)).exists();
  const QString wanted = QString::fromLatin1(haveInput ? kDevInput : "/dev");
  const QStringList watched = watcher_.directories();
  if (watched == QStringList{wanted}) return;
  if (!watched.isEmpty()) watcher_.removePaths(watched);
  watcher_.addPath(wanted);
}

void Controllers::lookForDevices() {
  if (!up_) return;
  lookUntil_ = Clock::now() + kLookFor;
  if (!timer_.isActive()) timer_.start();
}

void Controllers::openPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (open_.count(id)) {
    SDL_GameControllerClose(pad);  // already ours: SDL counts each open
    return;
  }
  open_[id] = pad;
}

void Controllers::closePad(int instance) {
  auto it = open_.find(instance);
  if (it == open_.end()) return;
  SDL_GameControllerClose(it->second);
  open_.erase(it);
  send(keys_.removed(instance, Clock::now()));
}

void Controllers::send(const PadKeys::Events& events) {
  pending_.insert(pending_.end(), events.begin(), events.end());
  while (!pending_.empty()) {
    const KeyEvent e = pending_.front();
    pending_.pop_front();
    sink_(e);
  }
}

void Controllers::pump() {
  if (!up_) return;
  SDL_GameControllerUpdate();
  const auto now = Clock::now();
  SDL_Event events[32];
  int n = 0;
  while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE)) > 0) {
    for (int i = 0; i < n; ++i) {
      const SDL_Event& e = events[i];
      Button button{};
      switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (open_.count(e.cbutton.which) && padButton(e.cbutton.button, button))
            send(keys_.button(e.cbutton.which, button, e.type == SDL_CONTROLLERBUTTONDOWN, now));
          break;
        case SDL_CONTROLLERAXISMOTION:
          if (!open_.count(e.caxis.which)) break;
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            send(keys_.axis(e.caxis.which, Axis::LeftX, e.caxis.value, now));
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            send(keys_.axis(e.caxis.which, Axis::LeftY, e.caxis.value, now));
          break;
        default: break;
      }
    }
  }
  // Nothing else in the program reads SDL's queue; what is left there
  // (joystick-level copies of the same events, audio devices) would only
  // pile up.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  send(keys_.repeats(now));

  if (open_.empty() && !keys_.anyHeld() && now >= lookUntil_) timer_.stop();
}

}  // namespace input
