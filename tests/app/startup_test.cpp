// What the program settles as it starts: a user's choice of Qt platform or
// style seen on the command line, the one line and status 1 with no display
// at all (the real program, run as a child), the classic style and palette
// by default and a user's style kept.
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <vector>

#include "app/startup.h"
#include "look/colours.h"

namespace {

bool hasOption(std::vector<const char*> args, const char* name) {
  args.insert(args.begin(), "nuporo");
  return app::start::hasQtOption(int(args.size()), const_cast<char**>(args.data()), name);
}

// Runs the real program with the environment changed as given; gives its
// status and what it wrote to stderr, or kills it after `ms` and says so.
struct Run {
  bool finished = false;
  int status = -1;
  QString err;
};

Run runProgram(const QStringList& unset, const QStringList& set, int ms = 10000) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& name : unset) env.remove(name);
  for (const QString& pair : set) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
  env.insert("SDL_AUDIODRIVER", "dummy");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(NUPORO_PROGRAM), {});
  Run run;
  run.finished = p.waitForFinished(ms);
  if (!run.finished) {
    p.kill();
    p.waitForFinished();
  }
  run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void qtOptionsOnTheCommandLine() {
    QVERIFY(hasOption({"-platform", "offscreen"}, "platform"));
    QVERIFY(hasOption({"--platform", "xcb"}, "platform"));
    QVERIFY(hasOption({"-style=fusion"}, "style"));
    QVERIFY(hasOption({"--style", "fusion"}, "style"));
    QVERIFY(!hasOption({"-platformtheme", "gtk3"}, "platform"));
    QVERIFY(!hasOption({"platform"}, "platform"));
    QVERIFY(!hasOption({}, "style"));
  }

  void noDisplayReason() {
    using app::start::noDisplayReason;
    const std::string reason = noDisplayReason(nullptr, nullptr, false);
    QVERIFY(reason.find("DISPLAY") != std::string::npos);
    QVERIFY(reason.find("WAYLAND_DISPLAY") != std::string::npos);
    QCOMPARE(noDisplayReason("", "", false), reason);
    QVERIFY(noDisplayReason(":0", nullptr, false).empty());
    QVERIFY(noDisplayReason(nullptr, "wayland-0", false).empty());
    QVERIFY(noDisplayReason(nullptr, nullptr, true).empty());  // the user chose a platform
  }

  void withoutADisplayTheProgramSaysSoAndEnds() {
    const Run run = runProgram({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {});
    QVERIFY(run.finished);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains("DISPLAY") && run.err.contains("WAYLAND_DISPLAY"), qPrintable(run.err));
  }

  void aDisplayThatIsNotThereIsNamed() {
    const Run run = runProgram({"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {"DISPLAY=:4093"});
    QVERIFY(run.finished);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("DISPLAY=:4093"), qPrintable(run.err));
  }

  void aUsersPlatformWins() {
    // Without a display, but on the platform the user chose: the title
    // window is up and waits for the player.
    const Run run = runProgram({"DISPLAY", "WAYLAND_DISPLAY"}, {"QT_QPA_PLATFORM=offscreen"}, 1500);
    QVERIFY2(!run.finished, qPrintable(run.err));
  }

  void classicStyleByDefault() {
    app::applyDefaultStyle({});
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    QPushButton button;
    QCOMPARE(button.palette().color(QPalette::Button), ui::syscolor::ButtonFace);
    QCOMPARE(button.palette().color(QPalette::Shadow), ui::syscolor::ButtonDarkShadow);
  }

  void aUsersStyleIsKept() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    app::StartChoices user;
    user.userStyle = true;
    app::applyDefaultStyle(user);
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
