#include "desktop/held_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "desktop/report.h"
#include "desktop/x11.h"

namespace desktop {

namespace {

// One watcher for the whole program: it sees every key event as it reaches a
// window, before any widget of that window does.
class HeldKeyGate : public QObject {
 public:
  static HeldKeyGate& instance() {
    static QPointer<HeldKeyGate> gate;
    if (!gate) gate = new HeldKeyGate(qApp);
    return *gate;
  }

  void add(QWidget* window) {
    windows_.push_back(window);
    window->installEventFilter(&shown_);
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* window = qobject_cast<QWindow*>(receiver);
    if (!window) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    const bool passed = pass(window, key);
    if (report::on() && key.type() == QEvent::KeyPress) reportPress(window, key, passed);
    return !passed;
  }

 private:
  explicit HeldKeyGate(QObject* parent) : QObject(parent), shown_(this) { qApp->installEventFilter(this); }

  // Once a window exists on the X server, it is told the keys down as each
  // focus comes to it.
  class Shown : public QObject {
   public:
    explicit Shown(HeldKeyGate* gate) : gate_(gate) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::Show) return false;
      auto* window = static_cast<QWidget*>(watched);
      window->removeEventFilter(this);
      x11::watchKeysOnFocus(window->internalWinId(), [gate = gate_](const std::vector<std::uint32_t>& keys) {
        // What is not down now was let go, whether its release came by or not.
        gate->heldBefore_ = std::set<std::uint32_t>(keys.begin(), keys.end());
      });
      return false;
    }

   private:
    HeldKeyGate* gate_;
  };

  // X11's key code where there is one, else Qt's key.
  static std::uint32_t keyOf(const QKeyEvent& key) {
    return key.nativeScanCode() ? key.nativeScanCode() : 0x10000u + std::uint32_t(key.key());
  }

  bool gated(QWindow* window) {
    std::erase_if(windows_, [](const QPointer<QWidget>& w) { return !w; });
    return std::any_of(windows_.begin(), windows_.end(),
                       [window](const QPointer<QWidget>& w) { return w->windowHandle() == window; });
  }

  // Qt tells an automatic repeat's release from a real one by the press
  // that follows it; where the keyboard moved in between, it takes the
  // repeat's release for a real one. The X server knows.
  bool stillDown(std::uint32_t id) const {
    if (!heldBefore_.count(id)) return false;
    const auto down = x11::keysDown();
    return std::find(down.begin(), down.end(), id) != down.end();
  }

  static void reportPress(const QWindow* window, const QKeyEvent& key, bool passed) {
    QByteArray name = "?";
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == window)
        name = w->objectName().isEmpty() ? QByteArray(w->metaObject()->className()) : w->objectName().toLatin1();
    report::say("keypress %s %u %s %s", name.constData(), key.nativeScanCode(), key.isAutoRepeat() ? "repeat" : "new",
                passed ? "passed" : "held");
  }

  bool pass(QWindow* window, const QKeyEvent& key) {
    const std::uint32_t id = keyOf(key);
    const bool fresh = !heldBefore_.count(id) && pressedIn_.count(id) && pressedIn_[id] == window;
    if (key.type() == QEvent::KeyPress && !key.isAutoRepeat()) {
      // Qt marks a press as a repeat only when it saw the key go down; one
      // held since before the keyboard came here may look new.
      if (heldBefore_.count(id) && gated(window)) return false;
      pressedIn_[id] = window;
      return true;
    }
    if (key.type() == QEvent::KeyRelease && !key.isAutoRepeat() && !stillDown(id)) {
      heldBefore_.erase(id);
      pressedIn_.erase(id);
    }
    return fresh || !gated(window);
  }

  Shown shown_;
  std::vector<QPointer<QWidget>> windows_;
  std::set<std::uint32_t> heldBefore_;           // down when a gated window got the keyboard
  std::map<std::uint32_t, QWindow*> pressedIn_;  // where each key's last press went
};

}  // namespace

void ignoreKeysHeldBefore(QWidget* window) {
  if (window) HeldKeyGate::instance().add(window);
}

}  // namespace desktop
