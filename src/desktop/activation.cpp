#include "desktop/activation.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "desktop/pace_timer.h"
#include "desktop/report.h"
#include "desktop/x11.h"

namespace desktop {

namespace {

constexpr int kWatchMs = 1000;
// A window manager hands the keyboard on within a few event loops of
// minimising our window; a player takes far longer to switch to another
// program.
constexpr int kHandOffMs = 200;
constexpr int kPollMs = 40;
constexpr int kHandOverPollMs = 5;

// Each look asks the X server and waits for its answer: taken at a quiet
// moment of the frame timer, so that the wait never holds up a frame. One
// look at a time.
class Looks {
 public:
  template <typename Look>
  void onTimeout(QTimer& poll, QObject* owner, Look look) {
    QObject::connect(&poll, &QTimer::timeout, owner, [this, owner, look] {
      if (waiting_) return;
      waiting_ = true;
      PaceTimer::atQuietMoment(owner, [this, look] {
        waiting_ = false;
        look();
      });
    });
  }

 private:
  bool waiting_ = false;
};

// Whether the window has the keyboard, as the X server says where it can.
bool hasKeyboard(QWidget* window) {
  const x11::Focus focus = x11::keyboardFocus();
  if (focus.holder == x11::Holder::Unknown) return QGuiApplication::focusWindow() == window->windowHandle();
  return focus.holder == x11::Holder::Us && focus.window == window->internalWinId();
}

class Activation : public QObject {
 public:
  static constexpr const char* kName = "activation";

  Activation(QWidget* window, Reclaim reclaim) : QObject(window), window_(window), reclaim_(reclaim) {
    setObjectName(QString::fromLatin1(kName));
    looks_.onTimeout(poll_, this, [this] { check(); });
    // Known at once, not at the next look: a player may switch away soon after.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
      if (w && w == window_->windowHandle()) hadIt_ = true;
    });
    since_.start();
    poll_.start(kPollMs);
    request();
  }
  ~Activation() override {
    if (report::on()) report::say("activation %s end", qPrintable(window_->objectName()));
  }

 private:
  // The player is in a menu or another window is in front: not ours to take.
  bool blocked() const {
    QWidget* modal = QApplication::activeModalWidget();
    return QApplication::activePopupWidget() || (modal && modal != window_) || !window_->isVisible() ||
           window_->isMinimized();
  }

  // Another program's window has had the keyboard since the window manager
  // minimised ours; a player takes longer to switch.
  bool handedOff() const { return reclaim_ == Reclaim::FromMinimising && !hadIt_ && since_.elapsed() < kHandOffMs; }

  void request() {
    const x11::Focus focus = x11::keyboardFocus();
    if (focus.holder == x11::Holder::Us && focus.window == window_->internalWinId()) {
      hadIt_ = true;
      return;
    }
    if (focus.holder == x11::Holder::Other && !handedOff()) return;
    QWindow* handle = window_->windowHandle();
    if (!handle || blocked()) return;
    // From one window of ours to another the keyboard is ours to pass on,
    // whatever the window manager would make of the request (a busy one may
    // answer only after the title window has gone).
    if (focus.holder == x11::Holder::Us && handle->isExposed()) x11::giveKeyboard(window_->internalWinId());
    // Straight to the window: QWidget::activateWindow() does nothing while a
    // window of ours that is about to go (the help window) still has the
    // keyboard.
    handle->requestActivate();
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
        if (focus.window == window_->internalWinId()) hadIt_ = true;
        else request();
        return;
      case x11::Holder::Unknown:
        if (QGuiApplication::focusWindow() != window_->windowHandle()) request();
        return;
    }
  }

  QWidget* window_;
  Reclaim reclaim_;
  QTimer poll_;
  Looks looks_;
  QElapsedTimer since_;
  bool hadIt_ = false;  // the window has had the keyboard since the request
};

// Asks for the player's attention once the window is on the screen, where
// the window manager can mark it (_NET_WM_STATE_DEMANDS_ATTENTION).
class AttentionOnceMapped : public QObject {
 public:
  explicit AttentionOnceMapped(QWidget* window) : QObject(window), window_(window) {
    looks_.onTimeout(poll_, this, [this] { check(); });
    poll_.start(kPollMs);
  }

 private:
  void check() {
    QWindow* handle = window_->windowHandle();
    if (!handle || !handle->isExposed()) return;
    poll_.stop();
    constexpr std::uint32_t kAdd = 1, kFromApplication = 1;
    x11::tellWindowManager(window_->internalWinId(), "_NET_WM_STATE",
                           {kAdd, x11::atom("_NET_WM_STATE_DEMANDS_ATTENTION"), 0, kFromApplication, 0});
    deleteLater();
  }

  QWidget* window_;
  QTimer poll_;
  Looks looks_;
};

// What modality would do, for a dialog shown without it: the program's
// other windows, there when it opens, take no input while it is open.
class InputHold : public QObject {
 public:
  explicit InputHold(QWidget* dialog) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != dialog && w->isVisible()) held_.emplace_back(w);
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Close: return held(receiver);
      default: return false;
    }
  }

 private:
  bool held(QObject* receiver) const {
    QWidget* window = nullptr;
    if (auto* w = qobject_cast<QWidget*>(receiver)) window = w->window();
    for (const QPointer<QWidget>& h : held_)
      if (h && (h == window || h->windowHandle() == receiver)) return true;
    return false;
  }

  std::vector<QPointer<QWidget>> held_;
};

// The dialogs execWithoutKeyboard runs, innermost last.
std::vector<QPointer<QDialog>> heldModal;

// Holds the keyboard in a window that nobody sees until it is taken from it.
class KeyboardHolder : public QObject {
 public:
  explicit KeyboardHolder(WId holder) : QObject(qApp), holder_(holder) {
    looks_.onTimeout(poll_, this, [this] { check(); });
    since_.start();
    poll_.start(kHandOverPollMs);
  }
  ~KeyboardHolder() override { x11::destroyWindow(holder_); }

 private:
  void check() {
    const x11::Focus focus = x11::keyboardFocus();
    if (focus.holder == x11::Holder::Us && focus.window == holder_ && since_.elapsed() < kWatchMs) return;
    poll_.stop();
    deleteLater();
  }

  WId holder_;
  QTimer poll_;
  Looks looks_;
  QElapsedTimer since_;
};

}  // namespace

void holdKeyboardAfter(QWidget* from) {
  if (!from || !hasKeyboard(from)) return;
  const WId holder = x11::createKeyboardHolder();
  if (!holder) return;
  x11::giveKeyboard(holder);
  new KeyboardHolder(holder);
}

void handOverKeyboard(QWidget* from, QWidget* to) {
  if (!from || !to || !to->isVisible() || !hasKeyboard(from)) return;
  x11::giveKeyboard(to->internalWinId());
}

bool anotherProgramHasKeyboard() { return x11::keyboardFocus().holder == x11::Holder::Other; }

int execWithoutStealingKeyboard(QDialog* dialog) {
  if (dialog && !anotherProgramHasKeyboard()) return dialog->exec();
  return execWithoutKeyboard(dialog);
}

int execWithoutKeyboard(QDialog* dialog) {
  if (!dialog) return QDialog::Rejected;
  // Shown as a window of its own, with a user time of 0, which window
  // managers read as "do not give it the keyboard": Qt asks for a modal
  // window to be activated as soon as it is mapped.
  dialog->setAttribute(Qt::WA_ShowWithoutActivating);
  dialog->setWindowModality(Qt::NonModal);
  InputHold hold(dialog);
  const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  QPointer<QDialog> alive(dialog);
  QEventLoop loop;
  QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  new AttentionOnceMapped(dialog);
  heldModal.emplace_back(dialog);
  dialog->show();
  loop.exec(QEventLoop::DialogExec);
  std::erase(heldModal, alive);
  if (!alive) return QDialog::Rejected;
  const int result = dialog->result();
  if (deleteOnClose) delete dialog;
  return result;
}

QWidget* modalWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (auto it = heldModal.rbegin(); it != heldModal.rend(); ++it)
    if (*it && (*it)->isVisible()) return *it;
  return nullptr;
}

void activate(QWidget* window, Reclaim reclaim) {
  if (!window) return;
  window->raise();
  // A new request replaces one still running.
  for (QObject* earlier :
       window->findChildren<QObject*>(QString::fromLatin1(Activation::kName), Qt::FindDirectChildrenOnly))
    delete earlier;
  new Activation(window, reclaim);
}

}  // namespace desktop
