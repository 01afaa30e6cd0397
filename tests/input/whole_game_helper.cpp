// One whole game played with a game controller and nothing else, through
// the program's own session: SDL's virtual pad is plugged in before the
// session starts, as a pad that is there when the game is launched, and a
// script works its buttons and stick as a player would, from the title
// window to the result window's 終わる, which ends the program. Each step
// is printed for the test to check. Run from a program directory of its own
// that holds nup.dat.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/session.h"
#include "game/state.h"
#include "look/fonts.h"
#include "ui/main_window.h"
#include "virtual_pad.h"

namespace {

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QWidget* shown(const QString& name) {
  const auto windows = QApplication::topLevelWidgets();
  for (QWidget* w : windows)
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

QString focusIn(QWidget* window) { return window->focusWidget() ? window->focusWidget()->objectName() : QString(); }

// The script: each step waits for its condition, acts, and hands on to the next.
class Player : public QObject {
 public:
  explicit Player(test::VirtualPad& pad) : pad_(pad) {
    connect(&timer_, &QTimer::timeout, this, [this] { step(); });
    timer_.start(20);
    clock_.start();
    next([this] { return title(); });
  }

 private:
  using Step = std::function<bool()>;  // true when done

  void next(Step s) {
    step_ = std::move(s);
    since_ = clock_.elapsed();
  }
  qint64 waited() const { return clock_.elapsed() - since_; }
  ui::MainWindow* main() const { return qobject_cast<ui::MainWindow*>(shown("MEIN")); }

  void step() {
    if (clock_.elapsed() > 150000) {
      say("the game did not end within 150 s");
      std::exit(1);
    }
    countShots();
    if (step_) step_();
  }

  void countShots() {
    if (auto* m = main()) {
      const std::int16_t now = m->game().v.RO_NEXT;
      shots_ += (now - lastShot_ + 22) % 22;
      lastShot_ = now;
    }
  }

  void tap(SDL_GameControllerButton b, Step then) {
    pad_.button(b, true);
    next([this, b, then] {
      if (waited() < 60) return false;
      pad_.button(b, false);
      next(then);
      return true;
    });
  }

  bool title() {
    if (!shown("About")) return false;
    say("title window shown");
    tap(SDL_CONTROLLER_BUTTON_A, [this] { return mainShown(); });
    return true;
  }

  bool mainShown() {
    ui::MainWindow* m = main();
    if (!m || shown("About")) return false;
    say("the south button pressed OK: main window shown");
    lastShot_ = m->game().v.RO_NEXT;
    shots_ = 0;
    // HOU falls straight onto the hero at the start: shots from under it score.
    pad_.button(SDL_CONTROLLER_BUTTON_A, true);
    next([this] { return fired(); });
    return true;
  }

  bool fired() {
    if (waited() < 2000) return false;
    pad_.button(SDL_CONTROLLER_BUTTON_A, false);
    say(shots_ > 1 ? "the held south button fired again and again" : QString("%1 shots").arg(shots_));
    heroX_ = main()->game().v.NUPO_X;
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    next([this] { return steered(); });
    return true;
  }

  bool steered() {
    if (waited() < 150) return false;
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    const int x = main()->game().v.NUPO_X;
    say(x < heroX_ ? "the stick steered the hero left"
                   : QString("the hero did not move: x %1 to %2").arg(heroX_).arg(x));
    next([this] { return gameOver(); });
    return true;
  }

  bool gameOver() {
    ui::MainWindow* m = main();
    if (m->frameTimerEnabled() || !m->gameOverTimerEnabled()) return false;
    say(QString("game over with %1 points").arg(game::SCORE));
    pad_.button(SDL_CONTROLLER_BUTTON_A, true);  // held on into the result window
    next([this] { return resultShown(); });
    return true;
  }

  bool resultShown() {
    QWidget* result = QApplication::activeModalWidget();
    if (!result || result->objectName() != "frmend") return false;
    next([this] { return heldPressedNothing(); });
    return true;
  }

  bool heldPressedNothing() {
    if (waited() < 800) return false;  // well past the repeat delay
    say("result window shown; the held south button pressed nothing");
    pad_.button(SDL_CONTROLLER_BUTTON_A, false);
    next([this] {
      if (waited() < 60) return false;
      tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, [this] { return focusSaid("right"); });
      return true;
    });
    return true;
  }

  bool focusSaid(const char* shoulder) {
    if (waited() < 60) return false;
    QWidget* result = QApplication::activeModalWidget();
    say(QString("the %1 shoulder moved the focus to %2").arg(shoulder, focusIn(result)));
    if (QString(shoulder) == "right") {
      tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, [this] { return focusSaid("left"); });
    } else {
      say("pressing the focused button with the south button");
      tap(SDL_CONTROLLER_BUTTON_A, [this] {
        if (waited() > 3000) {
          say("the program is still running after 終わる");
          std::exit(1);
        }
        return false;
      });
    }
    return true;
  }

  test::VirtualPad& pad_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 since_ = 0;
  Step step_;
  std::int16_t lastShot_ = 0;
  int shots_ = 0;
  int heroX_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Nuporo");
  ui::installFontSubstitutions();

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    say(QString("SDL's joysticks: %1").arg(SDL_GetError()));
    return 1;
  }
  test::VirtualPad pad;
  if (!pad.ok()) {
    say(QString("no virtual pad: %1").arg(SDL_GetError()));
    return 1;
  }

  app::Session session;
  session.start();
  Player player(pad);
  return QApplication::exec();
}
