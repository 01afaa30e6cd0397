/*
 * Watches the whole application through one event filter and reports when a top-level widget is
 * shown, hidden or changes state. The filter exists only if reporting was on when it was asked
 * for, and qApp owns it.
 */
#include "app/window_report.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "desktop/report.h"

namespace app {
namespace {

QByteArray nameOf(const QObject& o) {
  return o.objectName().isEmpty() ? QByteArray(o.metaObject()->className()) : o.objectName().toLatin1();
}

class WindowReport : public QObject {
 public:
  explicit WindowReport(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
        // Child widgets get these events too; isWindow() drops them. internalWinId() is 0 without
        // a native window, where winId() would create one.
        if (auto* w = qobject_cast<QWidget*>(receiver); w && w->isWindow())
          desktop::report::say("%s %s 0x%llx", event->type() == QEvent::Show ? "shown" : "hidden",
                               nameOf(*w).constData(), (unsigned long long)w->internalWinId());
        break;
      case QEvent::WindowStateChange:
        // Maximised and full-screen windows also count as "normal" here.
        if (auto* w = qobject_cast<QWidget*>(receiver); w && w->isWindow())
          desktop::report::say("state %s %s", nameOf(*w).constData(), w->isMinimized() ? "minimised" : "normal");
        break;
      default: break;
    }
    // False lets the event travel on to its receiver.
    return false;
  }
};

}  // namespace

void reportWindows() {
  if (desktop::report::on()) new WindowReport(qApp);
}

}  // namespace app
