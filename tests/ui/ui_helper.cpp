// A small program for the tests of what ends the process: it runs one case
// given on its command line and prints what happened, and what any message
// box said, so the test can check the output and the exit status.
//   ui_helper nested-end STATUS
//   ui_helper read PATH
//   ui_helper write PATH SCORE
//   ui_helper result PATH SCORE HISCORE KEY     (KEY: return or space)
//   ui_helper result-wait PATH SCORE HISCORE    (says what the window notes
//                                                about the record, then
//                                                presses Enter once a line
//                                                comes on stdin)
//   ui_helper taskbar                           (on a real X display)
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/state.h"
#include "look/fonts.h"
#include "look/message_box.h"
#include "ui/help_window.h"
#include "ui/hiscore_file.h"
#include "ui/program.h"
#include "ui/result_window.h"
#include "ui/title_window.h"

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif
#include <xcb/xcb.h>

namespace {

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Answers every message box: prints its caption, icon and text, then OK.
void answerBoxes(QObject* owner) {
  auto* timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      say(QString("box caption=%1 icon=%2 text=%3")
              .arg(box->windowTitle())
              .arg(box->icon())
              .arg(box->text().replace('\n', " | ")));
      box->done(QMessageBox::Ok);
    }
  });
  timer->start(5);
}

class Watched : public QWidget {
 protected:
  void closeEvent(QCloseEvent* event) override {
    say("close handler ran");
    event->accept();
  }
};

struct OnExit {
  ~OnExit() { say("destructor ran"); }
};

int nestedEnd(int status) {
  OnExit onExit;
  Watched main;
  main.show();
  QTimer::singleShot(0, &main, [&main, status] {
    // Two nested loops deep: a message box, and a modal dialog inside it.
    QTimer::singleShot(20, &main, [&main, status] {
      QDialog dialog(&main);
      QTimer::singleShot(20, &dialog, [status] {
        say("ending");
        ui::endProgram(status);
      });
      dialog.exec();
      say("returned into the dialog's caller");
    });
    ui::showMessage(&main, "nested", QMessageBox::Warning);
    say("returned into the message box's caller");
  });
  QApplication::exec();
  say("left the event loop");
  return 0;
}

int readCase(const char* path) {
  answerBoxes(qApp);
  say(QString("value %1").arg(ui::HISCORE_READ(path)));
  return 0;
}

int writeCase(const char* path, int score) {
  answerBoxes(qApp);
  ui::HISCORE_WRITE(path, static_cast<std::int16_t>(score));
  say("written");
  return 0;
}

int resultCase(const char* path, int score, int hiscore, const QString& key, bool wait = false) {
  answerBoxes(qApp);
  game::SCORE = static_cast<std::int16_t>(score);
  game::HISCORE = static_cast<std::int16_t>(hiscore);
  auto* w = new ui::ResultWindow([] { say("sheet released"); }, nullptr, path);
  say("constructed");
  QTimer::singleShot(0, w, [w, key, wait] {
    if (!QTest::qWaitForWindowActive(w, 60000)) say("result window not active");
    say("shown");
    if (wait) {
      const auto* note = w->findChild<QLabel*>(QStringLiteral("Label4"));
      say("note " + (note && note->isVisible() ? note->text() : QString("none")));
      char line[64];
      if (!std::fgets(line, sizeof line, stdin)) say("no line on stdin");
    }
    QTest::keyClick(QApplication::focusWidget(), key == "space" ? Qt::Key_Space : Qt::Key_Return);
  });
  w->exec();
  say("returned into the result window's caller");
  return 0;
}

// Whether a shown window still carries _NET_WM_STATE_SKIP_TASKBAR.
bool skipsTaskbar(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* c = x11->connection();
  auto atom = [c](const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
  };
  const xcb_atom_t state = atom("_NET_WM_STATE"), skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
  auto* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM, 0, 64), nullptr);
  bool found = false;
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) found = found || atoms[i] == skip;
  }
  std::free(reply);
  return found;
}

int taskbarCase() {
  if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    say("not on X11");
    return 2;
  }
  auto* title = new ui::TitleWindow([](std::string_view) {}, [] {});
  auto* help = new ui::HelpWindow([] {});
  game::SCORE = game::HISCORE = 0;
  auto* result = new ui::ResultWindow([] {}, nullptr, "/nonexistent/nup.dat");
  for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(help), static_cast<QWidget*>(result)}) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w, 60000)) say(w->objectName() + " not exposed");
  }
  // The window manager's word on the windows it has just taken on, however
  // long a busy machine makes it.
  (void)QTest::qWaitFor([&] { return skipsTaskbar(title) && skipsTaskbar(help); }, 60000);
  const bool ok = skipsTaskbar(title) && skipsTaskbar(help) && !skipsTaskbar(result);
  say(QString("About %1, HHelp %2, frmend %3")
          .arg(skipsTaskbar(title))
          .arg(skipsTaskbar(help))
          .arg(skipsTaskbar(result)));
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::installFontSubstitutions();
  const QStringList args = QCoreApplication::arguments();
  const QString mode = args.value(1);
  if (mode == "nested-end" && argc == 3) return nestedEnd(std::atoi(argv[2]));
  if (mode == "read" && argc == 3) return readCase(argv[2]);
  if (mode == "write" && argc == 4) return writeCase(argv[2], std::atoi(argv[3]));
  if (mode == "result" && argc == 6) return resultCase(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), args[5]);
  if (mode == "result-wait" && argc == 5)
    return resultCase(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), "return", true);
  if (mode == "taskbar") return taskbarCase();
  std::fprintf(stderr, "ui_helper: unknown case\n");
  return 64;
}
