#include "desktop/activation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "desktop/x11.h"

namespace desktop {

namespace {

constexpr int kWatchMs = 1000;
// A window manager hands the keyboard on within a few event loops of our
// window going; a player takes far longer to switch to another program.
constexpr int kHandOffMs = 200;
constexpr int kPollMs = 40;
constexpr int kHandOverPollMs = 5;
// How long a window opened without the keyboard refuses it, once mapped.
constexpr int kQuietMs = 1000;

class Activation : public QObject {
 public:
  static constexpr const char* kName = "activation";

  explicit Activation(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QString::fromLatin1(kName));
    connect(&poll_, &QTimer::timeout, this, [this] { check(); });
    since_.start();
    poll_.start(kPollMs);
    request();
  }

 private:
  // The player is in a menu or another window is in front: not ours to take.
  bool blocked() const {
    QWidget* modal = QApplication::activeModalWidget();
    return QApplication::activePopupWidget() || (modal && modal != window_) || !window_->isVisible() ||
           window_->isMinimized();
  }

  // Another program's window had the keyboard just as ours went: the window
  // manager handed it there by itself (a player takes longer to switch).
  bool handedOff() const { return !hadIt_ && since_.elapsed() < kHandOffMs; }

  void request() {
    if (x11::keyboardFocus().holder == x11::Holder::Other && !handedOff()) return;
    // Straight to the window: QWidget::activateWindow() does nothing while a
    // window of ours that is about to go (the help window) still has the
    // keyboard.
    if (QWindow* handle = window_->windowHandle(); handle && !blocked()) handle->requestActivate();
  }

  void check() {
    if (since_.elapsed() > kWatchMs) {
      deleteLater();
      return;
    }
    const x11::Focus focus = x11::keyboardFocus();
    switch (focus.holder) {
      case x11::Holder::Other:
        if (handedOff()) {
          request();
        } else {
          // The player went to another program: the keyboard is theirs to keep.
          deleteLater();
        }
        return;
      case x11::Holder::Us:
      case x11::Holder::Nobody:
        if (focus.window == window_->internalWinId())
          hadIt_ = true;
        else
          request();
        return;
      case x11::Holder::Unknown:
        if (QGuiApplication::focusWindow() != window_->windowHandle()) request();
        return;
    }
  }

  QWidget* window_;
  QTimer poll_;
  QElapsedTimer since_;
  bool hadIt_ = false;  // the window has had the keyboard since the request
};

// Opened without the keyboard: once the window is on the screen it asks for
// the player's attention (_NET_WM_STATE_DEMANDS_ATTENTION), and it takes the
// keyboard again when the player clicks it, or after a while, when the
// window manager has long done with its mapping.
class QuietOpening : public QObject {
 public:
  explicit QuietOpening(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    connect(&poll_, &QTimer::timeout, this, [this] { checkMapped(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && !poll_.isActive()) poll_.start(kPollMs);
    if (event->type() == QEvent::MouseButtonPress) takeKeyboardAgain(true);
    return false;
  }

 private:
  void checkMapped() {
    QWindow* handle = window_->windowHandle();
    if (handle && !handle->isExposed()) return;
    poll_.stop();
    // Asked of the window manager straight away: Qt takes a modal window for
    // the active one and would not ask.
    constexpr std::uint32_t kAdd = 1, kFromApplication = 1;
    x11::tellWindowManager(window_->internalWinId(), "_NET_WM_STATE",
                           {kAdd, x11::atom("_NET_WM_STATE_DEMANDS_ATTENTION"), 0, kFromApplication, 0});
    QTimer::singleShot(kQuietMs, this, [this] { takeKeyboardAgain(false); });
  }

  void takeKeyboardAgain(bool clicked) {
    QWindow* handle = window_->windowHandle();
    if (!handle || !(handle->flags() & Qt::WindowDoesNotAcceptFocus)) return;
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    if (clicked) handle->requestActivate();
  }

  QWidget* window_;
  QTimer poll_;
};

// Whether the window has the keyboard, as the X server says where it can.
bool hasKeyboard(QWidget* window) {
  const x11::Focus focus = x11::keyboardFocus();
  if (focus.holder == x11::Holder::Unknown) return QGuiApplication::focusWindow() == window->windowHandle();
  return focus.holder == x11::Holder::Us && focus.window == window->internalWinId();
}

class DismissWhenLeft : public QObject {
 public:
  DismissWhenLeft(QWidget* window, std::function<void()> dismiss)
      : QObject(window), window_(window), dismiss_(std::move(dismiss)) {
    connect(&poll_, &QTimer::timeout, this, [this] { check(); });
    since_.start();
    poll_.start(kHandOverPollMs);
  }

 private:
  void check() {
    if (hasKeyboard(window_) && since_.elapsed() < kWatchMs) return;
    poll_.stop();
    deleteLater();
    dismiss_();
  }

  QWidget* window_;
  std::function<void()> dismiss_;
  QTimer poll_;
  QElapsedTimer since_;
};

}  // namespace

void dismissOnceKeyboardLeaves(QWidget* window, std::function<void()> dismiss) {
  if (!window || !window->isVisible() || !hasKeyboard(window)) {
    dismiss();
    return;
  }
  new DismissWhenLeft(window, std::move(dismiss));
}

bool anotherProgramHasKeyboard() { return x11::keyboardFocus().holder == x11::Holder::Other; }

void openWithoutStealingKeyboard(QWidget* window) {
  if (!window || !anotherProgramHasKeyboard()) return;
  // Mapped with a user time of 0, which window managers read as "do not
  // give it the keyboard".
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  // Qt asks for a modal window to be activated as soon as it is mapped; a
  // window that takes no keyboard is not.
  window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  new QuietOpening(window);
}

void activate(QWidget* window) {
  if (!window) return;
  window->raise();
  // A new request replaces one still running.
  for (QObject* earlier :
       window->findChildren<QObject*>(QString::fromLatin1(Activation::kName), Qt::FindDirectChildrenOnly))
    delete earlier;
  new Activation(window);
}

}  // namespace desktop
