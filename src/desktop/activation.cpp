#include "desktop/activation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace desktop {

namespace {

constexpr int kWatchMs = 1000;
constexpr int kPollMs = 40;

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

  void request() {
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
    if (QGuiApplication::focusWindow() != window_->windowHandle()) request();
  }

  QWidget* window_;
  QTimer poll_;
  QElapsedTimer since_;
};

}  // namespace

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
