// A whole game played with a game controller alone: the helper runs the
// program's session from a program directory of its own; the test checks
// each step it reports, that 終わる ended it, and the record it wrote: the
// shots from under HOU at the start score.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class WholeGameTest : public QObject {
  Q_OBJECT

 private slots:
  void aControllerPlaysAWholeGame() {
    // A tree laid out as the build's layout installs it: the program, its
    // sounds and music where it looks for them, and the record, beside the
    // program in the folder layout, the player's own in the system layout.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    const QString bin = root.filePath(QStringLiteral(NUPORO_INSTALL_BINDIR));
    const QString data = root.filePath(QStringLiteral(NUPORO_INSTALL_DATADIR));
    QVERIFY(root.mkpath(bin) && root.mkpath(data));
    const QString program = QDir(bin).filePath("whole_game_helper");
    QVERIFY(QFile::copy(QStringLiteral(NUPORO_WHOLE_GAME_HELPER), program));
    const QDir build(QStringLiteral(NUPORO_DATA_DIR));  // the sounds and music
    for (const QString& media : build.entryList({"*.wav", "*.mid"}, QDir::Files))
      QVERIFY(QFile::copy(build.filePath(media), QDir(data).filePath(media)));
    const bool system = NUPORO_SYSTEM_LAYOUT;
    const QString home = root.filePath("player");  // XDG_DATA_HOME in the system layout
    QVERIFY(!system || root.mkpath(home + "/nuporo"));
    QFile record(system ? home + "/nuporo/nup.dat" : QDir(bin).filePath("nup.dat"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write("0\r\n");
    record.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_DATA_HOME", home);                       // never the user's own record
    env.insert("XDG_CONFIG_HOME", root.filePath("config"));  // nor settings
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setWorkingDirectory(QDir::tempPath());  // the game finds its files beside itself
    child.start(program, {});
    QVERIFY(child.waitForFinished(170000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(out));

    QString steps = out;
    const QRegularExpression points("game over with (-?\\d+) points");
    const auto match = points.match(out);
    QVERIFY2(match.hasMatch(), qPrintable(out));
    const int score = match.captured(1).toInt();
    steps.replace(points, "game over with N points");
    QCOMPARE(steps, QString::fromUtf8("title window shown\n"
                                      "the south button pressed OK: main window shown\n"
                                      "the held south button fired again and again\n"
                                      "the stick steered the hero left\n"
                                      "game over with N points\n"
                                      "result window shown; the held south button pressed nothing\n"
                                      "the right shoulder moved the focus to Command2\n"
                                      "the left shoulder moved the focus to Command1\n"
                                      "pressing the focused button with the south button\n"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    QVERIFY2(score > 0, qPrintable(out));
    QCOMPARE(record.readAll(), QByteArray::number(score) + "\r\n");
  }
};

QTEST_GUILESS_MAIN(WholeGameTest)
#include "whole_game_test.moc"
