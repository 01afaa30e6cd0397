// What ends the process, seen from outside: the helper program runs each case
// in a child process, and the test reads its exit status and what it printed.
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "held_lock.h"

namespace {

// Runs a helper program in a child process for each case and compares its exit status, its
// standard output and the bytes left on disk with what the row expects. The tests stage the record
// in a temporary folder, hand its path to the helper as an argument, and read the file again
// afterwards. runHelper covers the cases that run straight through and packs the outcome into a
// Run. The held-lock test drives its own QProcess, because it has to act while the helper is still
// waiting. The failure cases also require the old record to be unchanged.
struct Run {
  int status = -1;
  QString out;
};

// fullDisk: every write to a file fails, as on a full disk (a file size
// limit of 0, with the signal for it ignored, so write() says EFBIG).
Run runHelper(const QStringList& args, bool fullDisk = false) {
  // Errors go straight to the test's own stderr, so Run::out holds standard output alone and can
  // be compared whole.
  QProcess helper;
  helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (fullDisk)
    helper.setChildProcessModifier([] {
      // An ignored signal stays ignored across exec, so the helper inherits this. With the default
      // action SIGXFSZ would kill it, and the status would be -1 instead of the 1 the tests
      // expect.
      std::signal(SIGXFSZ, SIG_IGN);
      // Set in the child only, so the test can still write its own files. The limit covers files,
      // not pipes, so the helper can still print.
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_FSIZE, &none);
    });
  helper.start(QStringLiteral(NUPORO_UI_HELPER), args);
  if (!helper.waitForFinished(60000)) {
    // The second wait reaps the killed child before its partial output is read. Status -2 keeps a
    // timeout apart from a crash, which gives -1.
    helper.kill();
    helper.waitForFinished();
    return {-2, "timed out: " + QString::fromUtf8(helper.readAllStandardOutput())};
  }
  Run run;
  // exitCode() means nothing after a crash, so that becomes -1, a status no test expects.
  run.status = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
  run.out = QString::fromUtf8(helper.readAllStandardOutput());
  return run;
}

QByteArray readBytes(const QString& path) {
  struct stat st {};
  // Checked before opening, because opening a FIFO for reading would block until a writer came.
  if (::stat(path.toLocal8Bit(), &st) == 0 && S_ISFIFO(st.st_mode)) return "<FIFO>";
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
  // Closed on return, so the bytes are on disk before a helper starts.
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// What the faults of the write tests start from; returns nup.dat's path.
QString prepare(const QTemporaryDir& dir, const QString& fault) {
  // Only the path is made up here; the missing folder is what makes the write fail. "full disk"
  // takes the ordinary file below, since its fault is applied by runHelper.
  if (fault == "no folder") return dir.filePath("no such folder/nup.dat");
  const QString path = dir.filePath("nup.dat");
  if (fault == "FIFO") {
    ::mkfifo(path.toLocal8Bit(), 0666);
  } else {
    writeFile(path, "24\r\n");
  }
  return path;
}

// Matched with startsWith, so it also proves that nothing was printed before the box.
const QString kErrorBox = "box caption=Nuporo icon=3 ";
const QString kHeldNote =
    "ほかのプログラムがハイスコアのファイルを使っていて、新記録を保存できませんでした。"
    "「終わる」を押すと、もう一度保存します。";

}  // namespace

class EndTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void endLeavesNestedLoopsAtOnce();
  void readFailureEndsProgram_data();
  void readFailureEndsProgram();
  void writeFailureEndsProgram_data();
  void writeFailureEndsProgram();
  void quitButtonEndsProgram_data();
  void quitButtonEndsProgram();
  void failedRecordEndsBeforeResultShows_data();
  void failedRecordEndsBeforeResultShows();
  void heldRecordIsKeptForARetry_data();
  void heldRecordIsKeptForARetry();
};

void EndTest::endLeavesNestedLoopsAtOnce() {
  // The 7 passed in has to come back as the exit status; a normal end would give 0.
  const Run run = runHelper({"nested-end", "7"});
  QCOMPARE(run.status, 7);
  // No close handler, no return into either caller, no destructor.
  QCOMPARE(run.out, QString("ending\n"));
}

void EndTest::readFailureEndsProgram_data() {
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<bool>("startOver");  // says how to start over (in the folder layout)
  QTest::newRow("missing") << "missing" << QByteArray() << "file not found" << true;
  QTest::newRow("unreadable") << "directory" << QByteArray() << "not readable" << false;
  QTest::newRow("empty") << "file" << QByteArray() << "empty" << true;
  // One more than 32767, the largest signed 16-bit value.
  QTest::newRow("overflow") << "file" << QByteArray("32768\r\n") << "overflow: 32768" << true;
  QTest::newRow("blanks only") << "file" << QByteArray(" \r\n\r\n") << "no number" << true;
  // A helper that waited for a writer would run into runHelper's timeout and report -2 instead of
  // 1.
  QTest::newRow("FIFO: no wait for a writer") << "fifo" << QByteArray() << "FIFO, not a regular file" << false;
  // The empty reason marks the row that must succeed: the leading blank and the line end are
  // skipped and 57 is read.
  QTest::newRow("good record") << "file" << QByteArray(" 57\r\n") << "" << false;
}

void EndTest::readFailureEndsProgram() {
  QFETCH(QString, setup);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  QFETCH(bool, startOver);
  QTemporaryDir dir;
  const QString path = dir.filePath("nup.dat");
  if (setup == "directory") QVERIFY(QDir(dir.path()).mkdir("nup.dat"));
  if (setup == "fifo") QCOMPARE(::mkfifo(path.toLocal8Bit(), 0666), 0);
  // The block closes the file, and so flushes it, before the helper opens it.
  if (setup == "file") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  const Run run = runHelper({"read", path});
  if (reason.isEmpty()) {
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString("value 57\n"));
    return;
  }
  QCOMPARE(run.status, 1);
  QVERIFY2(run.out.startsWith(kErrorBox), qPrintable(run.out));
  QVERIFY2(run.out.contains(path), qPrintable(run.out));
  QVERIFY2(run.out.contains(reason), qPrintable(run.out));
  // The folder layout says to put a 0 in the file; the system layout, whose
  // player's record is made before it is read and so is never missing, says
  // to delete it.
  const bool system = NUPORO_SYSTEM_LAYOUT;
  const char* hint = system ? "to start over, delete this file" : "to start over, put a number in this file: 0";
  // Checked both ways: the hint must be absent where starting over is no remedy. For "missing",
  // startOver is true, yet the system layout expects no hint.
  QCOMPARE(run.out.contains(hint), startOver && !(system && setup == "missing"));
  QVERIFY2(!run.out.contains("value"), qPrintable(run.out));
  // A failed read must leave the path as it was. A missing file and a directory both come back as
  // "<unreadable>".
  const QByteArray after = setup == "file" ? bytes : QByteArray(setup == "fifo" ? "<FIFO>" : "<unreadable>");
  QCOMPARE(readBytes(path), after);
}

void EndTest::writeFailureEndsProgram_data() {
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("reason");
  QTest::newRow("no folder") << "no folder"
                             << "No such file or directory";
  QTest::newRow("full disk") << "full disk"
                             << "File too large";
  QTest::newRow("FIFO") << "FIFO"
                        << "FIFO, not a regular file";
}

void EndTest::writeFailureEndsProgram() {
  QFETCH(QString, fault);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  const QString path = prepare(dir, fault);
  const QByteArray before = readBytes(path);
  const Run run = runHelper({"write", path, "57"}, fault == "full disk");
  QCOMPARE(run.status, 1);
  QVERIFY2(run.out.startsWith(kErrorBox), qPrintable(run.out));
  QVERIFY2(run.out.contains(path) && run.out.contains("not writable") && run.out.contains(reason), qPrintable(run.out));
  QVERIFY2(!run.out.contains("written"), qPrintable(run.out));
  QCOMPARE(readBytes(path), before);
  // Counts what is left beside the record, so a leftover temporary file would show. System takes
  // in FIFOs and Hidden takes in dot files; the 1 is nup.dat itself.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), fault == "no folder" ? 0 : 1);

  // The counterpart without a fault: the same command succeeds on a good path. dir_ is shared by
  // the rows, so the first one creates the file and later ones overwrite it.
  const QString good = dir_.filePath("nup.dat");
  QCOMPARE(runHelper({"write", good, "57"}).out, QString("written\n"));
  QCOMPARE(readBytes(good), QByteArray("57\r\n"));
}

void EndTest::quitButtonEndsProgram_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("score");
  QTest::addColumn<QByteArray>("after");
  // 25 beats the stored 24 and replaces it; 3 in the next row does not, so 24 stays.
  QTest::newRow("Enter after a new record") << "return" << 25 << QByteArray("25\r\n");
  QTest::newRow("Space without a record") << "space" << 3 << QByteArray("24\r\n");
}

void EndTest::quitButtonEndsProgram() {
  QFETCH(QString, key);
  QFETCH(int, score);
  QFETCH(QByteArray, after);
  QTemporaryDir dir;
  const QString path = dir.filePath("nup.dat");
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("24\r\n");
  }
  const Run run = runHelper({"result", path, QString::number(score), "24", key});
  QCOMPARE(run.status, 0);
  QCOMPARE(run.out, QString("constructed\nshown\nsheet released\n"));
  QCOMPARE(readBytes(path), after);
}

void EndTest::failedRecordEndsBeforeResultShows_data() {
  QTest::addColumn<QString>("fault");
  QTest::newRow("no folder") << "no folder";
  QTest::newRow("full disk") << "full disk";
}

void EndTest::failedRecordEndsBeforeResultShows() {
  QFETCH(QString, fault);
  QTemporaryDir dir;
  const QString path = prepare(dir, fault);
  const QByteArray before = readBytes(path);
  // 25 against 24 is a new record, so a write is attempted, and its failure has to end the run
  // before any window appears.
  const Run run = runHelper({"result", path, "25", "24", "return"}, fault == "full disk");
  QCOMPARE(run.status, 1);
  QVERIFY2(run.out.startsWith(kErrorBox), qPrintable(run.out));
  QVERIFY2(run.out.contains(path) && run.out.contains("not writable"), qPrintable(run.out));
  QVERIFY2(!run.out.contains("constructed") && !run.out.contains("shown"), qPrintable(run.out));
  // The old record is still there for the next run.
  QCOMPARE(readBytes(path), before);
}

void EndTest::heldRecordIsKeptForARetry_data() {
  QTest::addColumn<bool>("letGo");  // the other program lets go before 終わる
  QTest::newRow("let go before 終わる") << true;
  QTest::newRow("still held at 終わる") << false;
}

void EndTest::heldRecordIsKeptForARetry() {
  // Another user holds a lock on the record beside the program that keeps
  // a new record out: the window opens all the same, says so, and keeps
  // the score; 終わる tries again, and says when that fails too.
  QFETCH(bool, letGo);
  // QTemporaryDir opens its folder to the owner alone. The chmod calls on folder and file let the
  // other user reach the record and read it.
  QTemporaryDir dir;
  ::chmod(QFile::encodeName(dir.path()), 0755);
  const QString path = dir.filePath("nup.dat");
  writeFile(path, "24\r\n");
  ::chmod(QFile::encodeName(path), 0644);
  testlock::HeldLock lock("read", path);
  // Asked before failure(), so a machine where the lock cannot be set up skips the test instead of
  // failing it.
  if (!lock.skipped().isEmpty()) QSKIP(qPrintable(lock.skipped()));
  QVERIFY2(lock.failure().isEmpty(), qPrintable(lock.failure()));

  QProcess helper;
  helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  helper.start(QStringLiteral(NUPORO_UI_HELPER), {"result-wait", path, "25", "24"});
  QString out;
  // Output can arrive in pieces, so reading goes on until the note's line is complete. If the
  // helper stops or stays silent, the loop ends and the comparison below shows what did arrive.
  while (!out.contains("note ") || !out.endsWith('\n')) {
    if (!helper.waitForReadyRead(60000)) break;
    out += QString::fromUtf8(helper.readAllStandardOutput());
  }
  QCOMPARE(out, QString("constructed\nshown\nnote %1\n").arg(kHeldNote));
  QCOMPARE(readBytes(path), QByteArray("24\r\n"));

  // Has to come before "go": the retry must already find the lock gone.
  if (letGo) lock.release();
  helper.write("go\n");
  helper.closeWriteChannel();
  QVERIFY(helper.waitForFinished(60000));
  // The earlier lines were drained above, so this holds only what was printed after "go".
  out = QString::fromUtf8(helper.readAllStandardOutput());
  if (letGo) {
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(out, QString("sheet released\n"));
    QCOMPARE(readBytes(path), QByteArray("25\r\n"));
    return;
  }
  QCOMPARE(helper.exitCode(), 1);
  QVERIFY2(out.startsWith(kErrorBox) && out.contains(path) && out.contains("another program holds it locked"),
           qPrintable(out));
  QVERIFY2(!out.contains("sheet released"), qPrintable(out));
  QCOMPARE(readBytes(path), QByteArray("24\r\n"));
}

// No GUI application is needed here, since the windows open in the helper's process.
QTEST_GUILESS_MAIN(EndTest)
#include "end_test.moc"
