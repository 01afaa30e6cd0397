// The command line: what each argument list comes to, the scale reaching
// Qt's scale factor, and the real program printing help, version and errors
// with no display at all, while Qt's own options still reach Qt.
#include "app/command_line.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

using Action = app::CommandLine::Action;
Q_DECLARE_METATYPE(Action)

class CommandLineTest : public QObject {
  Q_OBJECT

  // The program with no display of any kind and no platform chosen.
  static QProcessEnvironment bare() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"}) env.remove(name);
    env.insert("SDL_AUDIODRIVER", "dummy");
    static const QTemporaryDir config;  // never the user's own settings
    env.insert("XDG_CONFIG_HOME", config.path());
    return env;
  }

  struct Run {
    int status = -1;
    QString out, err;
    bool running = false;  // still running when the test stopped it
  };
  static Run run(const QStringList& args, QProcessEnvironment env = bare(), int stopAfterMs = 0) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUPORO_PROGRAM), args);
    Run r;
    if (!p.waitForStarted(10000)) return r;
    if (stopAfterMs > 0 && !p.waitForFinished(stopAfterMs)) {
      r.running = true;
      p.kill();
    }
    p.waitForFinished(20000);
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

 private slots:
  void outcomes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Action>("action");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("text");  // the start of the text, or of the error after "nuporo: "
    QTest::newRow("plain start") << QStringList{} << Action::Play << 1.0 << "";
    QTest::newRow("scale 2") << QStringList{"--scale", "2"} << Action::Play << 2.0 << "";
    QTest::newRow("scale=1.5") << QStringList{"--scale=1.5"} << Action::Play << 1.5 << "";
    QTest::newRow("one dash") << QStringList{"-scale", "3"} << Action::Play << 3.0 << "";
    QTest::newRow("top of range") << QStringList{"--scale", "4"} << Action::Play << 4.0 << "";
    QTest::newRow("the last one") << QStringList{"--scale", "2", "--scale", "3"} << Action::Play << 3.0 << "";
    QTest::newRow("Qt's platform") << QStringList{"-platform", "offscreen"} << Action::Play << 1.0 << "";
    QTest::newRow("Qt's style and sheet")
        << QStringList{"-style", "fusion", "-stylesheet=x.qss", "-reverse"} << Action::Play << 1.0 << "";
    QTest::newRow("Qt's and ours") << QStringList{"--platform", "xcb", "-display", ":5", "--scale", "2"} << Action::Play
                                   << 2.0 << "";
    QTest::newRow("help") << QStringList{"--help"} << Action::Help << 1.0 << "Usage: nuporo [options]";
    QTest::newRow("-h") << QStringList{"-h"} << Action::Help << 1.0 << "Usage: nuporo [options]";
    QTest::newRow("version") << QStringList{"--version"} << Action::Version << 1.0 << "nuporo " NUPORO_VERSION "\n";
    QTest::newRow("-v") << QStringList{"-v"} << Action::Version << 1.0 << "nuporo " NUPORO_VERSION "\n";
    QTest::newRow("unknown") << QStringList{"--bogus"} << Action::Error << 1.0 << "unknown option '--bogus'";
    QTest::newRow("unknown with value") << QStringList{"--bogus=3"} << Action::Error << 1.0
                                        << "unknown option '--bogus'";
    QTest::newRow("unknown letter") << QStringList{"-x"} << Action::Error << 1.0 << "unknown option '-x'";
    QTest::newRow("argument") << QStringList{"file.txt"} << Action::Error << 1.0 << "unexpected argument 'file.txt'";
    QTest::newRow("scale missing") << QStringList{"--scale"} << Action::Error << 1.0
                                   << "--scale needs a number from 1 to 4";
    QTest::newRow("record") << QStringList{"--record", "a.replay"} << Action::Play << 1.0 << "";
    QTest::newRow("replay") << QStringList{"--replay=a.replay", "--scale", "2"} << Action::Play << 2.0 << "";
    QTest::newRow("record and replay") << QStringList{"--record", "a", "--replay", "b"} << Action::Error << 1.0
                                       << "--record and --replay cannot be used together";
    QTest::newRow("record missing") << QStringList{"--record"} << Action::Error << 1.0 << "--record needs a file name";
    QTest::newRow("replay empty") << QStringList{"--replay="} << Action::Error << 1.0 << "--replay needs a file name";
    for (const char* bad : {"0.5", "4.5", "0", "-2", "abc", "1,5", "nan", "inf", ""})
      QTest::newRow(qPrintable(QString("scale '%1'").arg(bad)))
          << QStringList{"--scale", bad} << Action::Error << 1.0
          << QString("--scale takes a number from 1 to 4, not '%1'").arg(bad);
  }
  void outcomes() {
    QFETCH(QStringList, args);
    QFETCH(Action, action);
    QFETCH(double, scale);
    QFETCH(QString, text);
    const app::CommandLine c = app::parseCommandLine(QStringList{"/somewhere/nuporo"} + args);
    QCOMPARE(c.action, action);
    QCOMPARE(c.scale, scale);
    if (action == Action::Play) {
      QCOMPARE(c.record, args.contains("--record") ? std::string("a.replay") : std::string());
      QCOMPARE(c.replay, args.contains("--replay=a.replay") ? std::string("a.replay") : std::string());
    }
    if (action == Action::Error) {
      QVERIFY2(c.text.startsWith("nuporo: " + text), qPrintable(c.text));
      QVERIFY(!c.text.contains('\n'));
    } else if (action == Action::Play) {
      QVERIFY(c.text.isEmpty());
    } else {
      QVERIFY2(c.text.startsWith(text), qPrintable(c.text));
    }
  }

  // A file's name reaches the system as the bytes it was typed as, also
  // where they are not UTF-8; text in the arguments stays text.
  void fileNamesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("ASCII") << QByteArray("run.replay");
    QTest::newRow("Japanese") << QByteArray("記録.replay");
    QTest::newRow("beyond the BMP") << QByteArray("\xf0\x9f\x8e\xae.replay");
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.replay");
    QTest::newRow("cut short") << QByteArray("a\xe8\xa8");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80x");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    QTest::newRow("bare continuation") << QByteArray("\x80\xbf\xff\xfe");
  }
  void fileNamesKeepTheirBytes() {
    QFETCH(QByteArray, name);
    std::vector<char*> argv{const_cast<char*>("nuporo"), const_cast<char*>("--record"), name.data()};
    const QStringList args = app::argumentList(int(argv.size()), argv.data());
    const app::CommandLine c = app::parseCommandLine(args);
    QCOMPARE(c.action, Action::Play);
    QCOMPARE(QByteArray::fromStdString(c.record), name);
    // Valid UTF-8 is read as the text it is.
    if (QString::fromUtf8(name).toUtf8() == name) QCOMPARE(args[2], QString::fromUtf8(name));
  }

  void helpNamesEveryOption() {
    const QString help = app::parseCommandLine({"nuporo", "--help"}).text;
    for (const char* word : {"--help", "--version", "--scale <N>", "--record <FILE>", "--replay <FILE>", "-platform",
                             "-stylesheet", "nuporo(6)"})
      QVERIFY2(help.contains(word), word);
    QVERIFY(!help.contains("-qwindowtitle"));  // Qt's options are let by, not listed
  }

  // QT_SCALE_FACTOR becomes the user's own factor times the scale.
  void scaleMultipliesTheUsersFactor_data() {
    QTest::addColumn<QString>("before");  // "-" for unset
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("after");
    QTest::newRow("unset, 2") << "-" << 2.0 << "2";
    QTest::newRow("unset, 1") << "-" << 1.0 << "-";
    QTest::newRow("1.5, 2") << "1.5" << 2.0 << "3";
    QTest::newRow("2, 1 left alone") << "2" << 1.0 << "2";
    QTest::newRow("1.25, 1.5") << "1.25" << 1.5 << "1.875";
    QTest::newRow("nonsense, 3") << "abc" << 3.0 << "3";
  }
  void scaleMultipliesTheUsersFactor() {
    QFETCH(QString, before);
    QFETCH(double, scale);
    QFETCH(QString, after);
    if (before == "-") qunsetenv("QT_SCALE_FACTOR");
    else qputenv("QT_SCALE_FACTOR", before.toUtf8());
    app::applyScale(scale);
    QCOMPARE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR") : QString("-"),
             after);
    qunsetenv("QT_SCALE_FACTOR");
  }

  // No display is needed to ask the program about itself.
  void helpAndVersionWithoutADisplay() {
    const Run help = run({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith("Usage: nuporo [options]\n"), qPrintable(help.out + help.err));
    QCOMPARE(help.err, QString());
    const Run version = run({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QString("nuporo " NUPORO_VERSION "\n"));
    QCOMPARE(version.err, QString());
  }

  void anUnknownOptionIsOneLineAndStatus2() {
    const Run r = run({"--bogus"});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QString("nuporo: unknown option '--bogus' (see 'nuporo --help')\n"));
    const Run scale = run({"--scale", "9"});
    QCOMPARE(scale.status, 2);
    QCOMPARE(scale.err.count('\n'), 1);
  }

  // A replay is checked before anything needs a display: a bad one is one
  // line naming the file and status 2, and a recording that cannot be
  // started likewise, with nothing left behind.
  void aBadReplayOrRecordingIsOneLineAndStatus2() {
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.replay");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("NUPOREPL and then nothing of use");
    file.close();
    const Run replay = run({"--replay", bad});
    QCOMPARE(replay.status, 2);
    QVERIFY2(replay.err.startsWith("nuporo: " + bad + ": "), qPrintable(replay.err));
    QCOMPARE(replay.err.count('\n'), 1);
    // Whole and checked, but play going on after the fatal hit.
    const Run hostile = run({"--replay", NUPORO_REFUSED_REPLAY});
    QCOMPARE(hostile.status, 2);
    QCOMPARE(hostile.err, QString("nuporo: %1: record 1 is at frame tick 3000, but the fatal hit at frame tick 161 "
                                  "stopped the frame ticks, and only closing help or the version window starts them "
                                  "again\n")
                              .arg(NUPORO_REFUSED_REPLAY));

    QProcessEnvironment env = bare();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString nowhere = dir.filePath("no-such-folder/game.replay");
    const Run record = run({"--record", nowhere}, env);
    QCOMPARE(record.status, 2);
    QVERIFY2(record.err.startsWith("nuporo: " + nowhere + ".part: cannot be created"), qPrintable(record.err));
    QCOMPARE(record.err.count('\n'), 1);

    // A FIFO is never waited on.
    const QString fifo = dir.filePath("fifo.replay");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Run fromFifo = run({"--replay", fifo});
    QCOMPARE(fromFifo.status, 2);
    QCOMPARE(fromFifo.err, "nuporo: " + fifo + ": is not a regular file\n");
  }

  // Under a file-size limit too small for the recording's first bytes
  // (ulimit -f 0) the program is not killed: one line and status 2, and no
  // temporary file is left in the way of the next recording.
  void aRecordingPastTheFileSizeLimitIsOneLineAndStatus2() {
    QTemporaryDir dir;
    QProcessEnvironment env = bare();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] {
      const rlimit none{0, 0};
      if (::setrlimit(RLIMIT_FSIZE, &none) != 0) ::_exit(99);
    });
    const QString file = dir.filePath("game.replay");
    p.start(QStringLiteral(NUPORO_PROGRAM), {"--record", file});
    QVERIFY(p.waitForFinished(20000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(err, "nuporo: " + file + ".part: cannot be written: File too large\n");
    QVERIFY2(QDir(dir.path()).isEmpty(), qPrintable(QDir(dir.path()).entryList().join(' ')));
  }

  // A log-out (SIGTERM) while the title window is up, before any game: the
  // program ends as the signal ends it, and the recording of no game leaves
  // nothing behind.
  void aSignalBeforeTheGameLeavesNoRecording() {
    QTemporaryDir dir;
    QProcessEnvironment env = bare();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NUPORO_EVENTS", dir.filePath("events"));
    QProcess p;
    p.setProcessEnvironment(env);
    const QString file = dir.filePath("game.replay");
    p.start(QStringLiteral(NUPORO_PROGRAM), {"--record", file});
    QVERIFY(p.waitForStarted(10000));
    QFile events(dir.filePath("events"));
    const auto reported = [&](const QByteArray& line) {
      return QTest::qWaitFor(
          [&] {
            if (!events.isOpen() && !events.open(QIODevice::ReadOnly)) return false;
            events.seek(0);
            return events.readAll().contains(line);
          },
          30000);
    };
    QVERIFY2(reported("shown About "), "no title window");
    QVERIFY(QFile::exists(file + ".part"));
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);  // ended by the signal
    QVERIFY(reported("end 143\n"));
    QVERIFY(!QFile::exists(file + ".part"));
    QVERIFY(!QFile::exists(file));
  }

  // A recording is renamed into place as the game ends: named as the
  // high-score file, it would replace the record. It is refused before
  // anything else with one line and status 2, and the record stays.
  void aRecordingNeverReplacesTheRecord() {
    QTemporaryDir dir;
    // A copy of the program, so that the record is one of the test's own:
    // beside it, or in the player's data folder.
    const QString game = dir.filePath("game"), data = dir.filePath("data");
    QVERIFY(QDir().mkpath(game) && QDir().mkpath(data + "/nuporo"));
    QVERIFY(QFile::copy(QStringLiteral(NUPORO_PROGRAM), game + "/nuporo"));
    const QString record = NUPORO_SYSTEM_LAYOUT ? data + "/nuporo/nup.dat" : game + "/nup.dat";
    QFile file(record);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("24\r\n");
    file.close();
    QProcessEnvironment env = bare();
    env.insert("XDG_DATA_HOME", data);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(game + "/nuporo", {"--record", record});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             "nuporo: " + record + ": that is the high-score file, which a recording never replaces\n");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("24\r\n"));
    QVERIFY(!QFile::exists(record + ".part"));
  }

  // Started in a folder that has since been removed, a relative name has
  // nothing to mean: one line naming it, status 2, and no window.
  void aRelativeNameInARemovedFolder() {
    QTemporaryDir dir;
    const QByteArray gone = QFile::encodeName(dir.filePath("gone"));
    QVERIFY(QDir(dir.path()).mkdir("gone"));
    QProcessEnvironment env = bare();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([&gone] {
      if (::chdir(gone.constData()) != 0 || ::rmdir(gone.constData()) != 0) ::_exit(99);
    });
    p.start(QStringLiteral(NUPORO_PROGRAM), {"--record", "run.replay"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.startsWith("nuporo: run.replay: ") && err.contains("current folder"), qPrintable(err));
    QCOMPARE(err.count('\n'), 1);
  }

  // The game makes its data folder current as it starts; the paths the user
  // gave in the environment still mean what they meant in the folder it was
  // started in: the soundfont (the music says on stderr when it has none)
  // and the event report.
  void environmentPathsFromTheStartFolder() {
    QTemporaryDir dir;
    QVERIFY(QFile::link(QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"), dir.filePath("font.sf2")));
    QProcessEnvironment env = bare();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_SOUNDFONTS", "font.sf2");
    env.insert("NUPORO_EVENTS", "events");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(NUPORO_PROGRAM));
    QVERIFY(p.waitForStarted(10000));
    QFile events(dir.filePath("events"));
    // The title window is shown once its music has started.
    const bool shown = QTest::qWaitFor(
        [&] {
          if (!events.isOpen() && !events.open(QIODevice::ReadOnly)) return false;
          events.seek(0);
          return events.readAll().contains("shown About ");
        },
        30000);
    p.kill();
    p.waitForFinished();
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(shown, qPrintable("no title window reported in " + events.fileName() + ": " + err));
    QVERIFY2(!err.contains("soundfont"), qPrintable(err));
  }

  // -platform reaches Qt: with the environment naming a platform that does
  // not exist, the program comes up on the one the option names and stays.
  void qtsOwnOptionsStillWork() {
    QTemporaryDir dir;
    QFile sheet(dir.filePath("look.qss"));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("QPushButton { color: black; }\n");
    sheet.close();
    QProcessEnvironment env = bare();
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    const Run r =
        run({"-platform", "offscreen", "-stylesheet", sheet.fileName(), "-style", "fusion", "--scale", "2"}, env, 3000);
    QVERIFY2(r.running, qPrintable(QString("ended with %1: %2").arg(r.status).arg(r.err)));
  }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
