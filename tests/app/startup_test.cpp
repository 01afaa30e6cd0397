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
