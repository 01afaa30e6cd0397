// What the program settles as it starts: a user's choice of Qt platform or
// style seen on the command line, the one line and status 1 with no display
// at all, with one that is not there and with no Wayland compositor (the
// real program, run as a child), the classic style and palette by default
// and a user's style kept.
#include "app/startup.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <vector>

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

Run runProgram(const QStringList& unset, const QStringList& set, int ms = 10000, const QStringList& args = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& name : unset) env.remove(name);
  for (const QString& pair : set) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
  env.insert("SDL_AUDIODRIVER", "dummy");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(NUPORO_PROGRAM), args);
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

  void platformOptionsAndTheirValues_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("value");  // "-" for none
    QTest::newRow("-platform X") << QStringList{"-platform", "xcb"} << "xcb";
    QTest::newRow("--platform X") << QStringList{"--platform", "xcb"} << "xcb";
    QTest::newRow("-platform=X") << QStringList{"-platform=offscreen"} << "offscreen";
    QTest::newRow("the last counts") << QStringList{"-platform", "xcb", "-platform", "bogus"} << "bogus";
    QTest::newRow("no value") << QStringList{"-platform"} << "-";
    QTest::newRow("another option") << QStringList{"-platformtheme", "gtk3"} << "-";
  }
  void platformOptionsAndTheirValues() {
    QFETCH(QStringList, args);
    QFETCH(QString, value);
    std::vector<QByteArray> bytes;
    for (const QString& a : args) bytes.push_back(a.toUtf8());
    std::vector<char*> argv{const_cast<char*>("nuporo")};
    for (QByteArray& b : bytes) argv.push_back(b.data());
    const auto got = app::start::qtOptionValue(int(argv.size()), argv.data(), "platform");
    QCOMPARE(got ? QString::fromStdString(*got) : QString("-"), value);
  }

  void platformsThatAreNotInstalled_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("missing");
    QTest::newRow("installed") << "xcb" << false;
    QTest::newRow("in other case") << "XCB" << false;
    QTest::newRow("with options") << "xcb:nomitshm" << false;
    QTest::newRow("a list, the second installed") << "wayland;xcb" << false;
    QTest::newRow("not installed") << "bogus" << true;
    QTest::newRow("a list of none installed") << "bogus;wayland" << true;
    QTest::newRow("empty") << "" << true;
  }
  void platformsThatAreNotInstalled() {
    QFETCH(QString, asked);
    QFETCH(bool, missing);
    const std::string reason = app::start::missingPlatformReason(asked.toStdString(), {"offscreen", "xcb"});
    QCOMPARE(!reason.empty(), missing);
    if (missing) QVERIFY2(reason.find("offscreen, xcb") != std::string::npos, reason.c_str());
    // Where no platform could be found at all, Qt speaks for itself.
    QVERIFY(app::start::missingPlatformReason(asked.toStdString(), {}).empty());
  }

  // Qt aborts (status 134, a core dump) on a platform it cannot load.
  void aPlatformThatIsNotInstalledIsNamed_data() {
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("QT_QPA_PLATFORM") << QStringList{"QT_QPA_PLATFORM=bogus"} << QStringList{};
    QTest::newRow("-platform") << QStringList{} << QStringList{"-platform", "bogus"};
  }
  void aPlatformThatIsNotInstalledIsNamed() {
    QFETCH(QStringList, set);
    QFETCH(QStringList, args);
    const Run run = runProgram({"QT_QPA_PLATFORM"}, set, 10000, args);
    QVERIFY(run.finished);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains("\"bogus\"") && run.err.contains("offscreen"), qPrintable(run.err));
  }

  // Qt aborts (status 134) on a Wayland platform with no compositor to
  // speak to; the program names what is missing instead.
  void noWaylandCompositorIsNamed_data() {
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QString>("named");  // in the one line, after "nuporo: "; @RUN: the runtime folder
    QTest::newRow("wayland") << QStringList{"QT_QPA_PLATFORM=wayland"}
                             << "cannot connect to the Wayland display at @RUN/wayland-0: No such file or directory";
    QTest::newRow("wayland-egl, a display of its own")
        << QStringList{"QT_QPA_PLATFORM=wayland-egl", "WAYLAND_DISPLAY=w-1"}
        << "cannot connect to the Wayland display at @RUN/w-1: No such file or directory";
    QTest::newRow("no runtime folder") << QStringList{"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR="}
                                       << "cannot connect to the Wayland display wayland-0: XDG_RUNTIME_DIR is not set";
    QTest::newRow("wayland, then X") << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:4093"}
                                     << "at @RUN/wayland-0: No such file or directory; cannot open the display "
                                        "DISPLAY=:4093";
    // Without a platform or a DISPLAY, Qt goes for the WAYLAND_DISPLAY.
    QTest::newRow("WAYLAND_DISPLAY alone")
        << QStringList{"WAYLAND_DISPLAY=wayland-7"} << "at @RUN/wayland-7: No such file or directory";
  }
  void noWaylandCompositorIsNamed() {
    QFETCH(QStringList, set);
    QFETCH(QString, named);
    const std::vector<std::string> installed = app::start::installedPlatforms();
    QVERIFY2(std::count(installed.begin(), installed.end(), "wayland") == 1,
             "Qt's Wayland platform is not installed (qt6-wayland, in scripts/setup.sh)");
    QTemporaryDir runtime;
    set.prepend("XDG_RUNTIME_DIR=" + runtime.path());
    const Run run = runProgram({"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"}, set);
    QVERIFY(run.finished);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.startsWith("nuporo: ") && run.err.contains(named.replace("@RUN", runtime.path())),
             qPrintable(run.err));
  }

  // A compositor that answers is let be: the check connects as
  // libwayland-client would, to the same socket.
  void aWaylandCompositorThatAnswers_data() {
    QTest::addColumn<QString>("listen");   // the socket a compositor listens on, in the runtime folder
    QTest::addColumn<QString>("display");  // WAYLAND_DISPLAY; ABS: the socket's full path
    QTest::addColumn<QString>("problem");  // "" when it answers
    QTest::newRow("wayland-0") << "wayland-0"
                               << ""
                               << "";
    QTest::newRow("named") << "w-2"
                           << "w-2"
                           << "";
    QTest::newRow("absolute") << "w-3"
                              << "ABS"
                              << "";
    QTest::newRow("another socket") << "wayland-1"
                                    << ""
                                    << "wayland-0: No such file or directory";
    QTest::newRow("a socket nobody listens on") << "-dead"
                                                << "dead"
                                                << "dead: Connection refused";
  }
  void aWaylandCompositorThatAnswers() {
    QFETCH(QString, listen);
    QFETCH(QString, display);
    QFETCH(QString, problem);
    QTemporaryDir runtime;
    const bool dead = listen.startsWith('-');
    const QByteArray path = QFile::encodeName(runtime.filePath(dead ? listen.mid(1) : listen));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()) + 1);
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(fd, 4), 0);
    if (dead) ::close(fd);  // the socket file stays
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    if (display.isEmpty()) qunsetenv("WAYLAND_DISPLAY");
    else qputenv("WAYLAND_DISPLAY", display == "ABS" ? path : display.toUtf8());
    qunsetenv("WAYLAND_SOCKET");
    const QString got = QString::fromStdString(app::start::cannotStart("wayland"));
    if (!dead) ::close(fd);
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("WAYLAND_DISPLAY");
    if (problem.isEmpty()) QVERIFY2(got.isEmpty(), qPrintable(got));
    else QVERIFY2(got.endsWith(runtime.path() + "/" + problem), qPrintable(got));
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
