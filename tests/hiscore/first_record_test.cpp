// A player's first record in an installed game: where it goes (the XDG base
// directory rules), how it is made (folders as needed, 0 inside, never over
// a file that is already there), and how a damaged one is started over.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "hiscore/messages.h"
#include "hiscore/store.h"
#include "ui/hiscore_file.h"

// Lets the enum be a column type in the data tables and be fetched by QFETCH.
Q_DECLARE_METATYPE(hiscore::HiscoreError)

namespace {

// The marker stands for a file that cannot be opened, so that a missing record does not compare
// equal to an empty one.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

// Permission bits without the file type, or 0 when stat fails, which differs from the modes
// expected below.
mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

class FirstRecordTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected modes depend on the mask: a file asked for with 0666 comes out as 0666 & ~022 =
  // 0644, whatever mask the shell had.
  void initTestCase() { ::umask(022); }

  void playerPath_data() {
    QTest::addColumn<QByteArray>("xdg");  // "-" for unset
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_DATA_HOME set") << QByteArray("/data") << QByteArray("/home/p") << "/data/nuporo/nup.dat";
    QTest::newRow("unset") << QByteArray("-") << QByteArray("/home/p") << "/home/p/.local/share/nuporo/nup.dat";
    QTest::newRow("empty") << QByteArray("") << QByteArray("/home/p") << "/home/p/.local/share/nuporo/nup.dat";
    QTest::newRow("relative is ignored") << QByteArray("data") << QByteArray("/home/p")
                                         << "/home/p/.local/share/nuporo/nup.dat";
    QTest::newRow("no home") << QByteArray("-") << QByteArray("-") << QString();
  }
  void playerPath() {
    QFETCH(QByteArray, xdg);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    // Turns "-" into a null pointer, as getenv gives for an unset variable, while an empty value
    // stays a pointer to an empty string. The two cases reach playerHiscorePath differently but
    // must give the same path.
    const auto arg = [](const QByteArray& v) { return v == "-" ? nullptr : v.constData(); };
    QCOMPARE(QString::fromStdString(ui::playerHiscorePath(arg(xdg), arg(home))), expected);
  }

  // Starts with nothing below the temporary folder, so four levels have to be made. The inner
  // folder and one of its parents are both checked for 0700, since a mode applied to the last
  // level alone would leave the others at the mask's default. The file itself is 0644.
  void madeWithItsFolders() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("home/.local/share/nuporo");
    const QString path = folder + "/nup.dat";
    const hiscore::HiscoreResult made = hiscore::createHiscoreFile(path.toStdString(), 0);
    QVERIFY2(made.ok(), hiscore::hiscoreErrorMessage(made).c_str());
    QCOMPARE(readBytes(path), QByteArray("0\r\n"));
    QCOMPARE(modeOf(path), mode_t(0644));
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(dir.filePath("home/.local")), mode_t(0700));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"nup.dat"});  // no temporary left
    QCOMPARE(hiscore::readHiscoreFile(path.toStdString()).value, std::int16_t(0));
  }

  // Asking for a first record of 0 where 57 already stands succeeds and changes nothing. The mode
  // is set to 0600, unlike the 0644 of a newly made record, so a file that was replaced would show
  // even if its bytes were copied.
  void anExistingFileIsKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("nup.dat");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("57\r\n");
    }
    ::chmod(path.toLocal8Bit().constData(), 0600);
    QVERIFY(hiscore::createHiscoreFile(path.toStdString(), 0).ok());
    QCOMPARE(readBytes(path), QByteArray("57\r\n"));
    QCOMPARE(modeOf(path), mode_t(0600));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"nup.dat"});
  }

  // A damaged record locks the player out until they start over, which in
  // this layout means deleting it: the next game makes a new one holding 0.
  void startingOverAfterADamagedRecord_data() {
    QTest::addColumn<hiscore::HiscoreError>("error");
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("empty") << hiscore::HiscoreError::empty << true;
    QTest::newRow("overflow") << hiscore::HiscoreError::overflow << true;
    QTest::newRow("no number") << hiscore::HiscoreError::blankStart << true;
    QTest::newRow("unreadable: permissions, not the record") << hiscore::HiscoreError::unreadable << false;
    QTest::newRow("unwritable") << hiscore::HiscoreError::unwritable << false;
    QTest::newRow("missing: made before it is read") << hiscore::HiscoreError::missing << false;
  }
  void startingOverAfterADamagedRecord() {
    QFETCH(hiscore::HiscoreError, error);
    QFETCH(bool, deleteIt);
    const QString hint = QString::fromStdString(hiscore::startOverHint(error, true));
    QCOMPARE(hint.contains("to start over, delete this file: the record starts again at 0"), deleteIt);
    // The other errors must give no hint at all, not merely a different one: deleting the file
    // would not cure them.
    QVERIFY2(deleteIt || hint.isEmpty(), qPrintable(hint));
  }

  // A nuporo folder that someone else made, or may write, is not where the
  // player's record is kept: that user could set or erase it.
  void aFolderOfOthersIsRefused_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("open to everyone") << "0777"
                                      << "others may write its folder";
    QTest::newRow("another user's") << "nobody"
                                    << "belongs to another user (nobody)";
  }
  void aFolderOfOthersIsRefused() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    // The row for a folder open to everyone needs no rights and runs for any user.
    if (how == "nobody" && ::geteuid() != 0) QSKIP("only root can give a folder to another user");
    QTemporaryDir dir;
    const QString folder = dir.filePath("nuporo");
    QVERIFY(QDir(dir.path()).mkdir("nuporo"));
    // chmod sets the mode outright, because mkdir is subject to the mask of 022 and could not give
    // 0777.
    QCOMPARE(::chmod(folder.toLocal8Bit().constData(), how == "0777" ? 0777 : 0755), 0);
    // The expected reason spells the owner as nobody, so this id must have that name on the
    // machine.
    if (how == "nobody") QCOMPARE(::chown(folder.toLocal8Bit().constData(), 65534, 65534), 0);
    const QString path = folder + "/nup.dat";
    const hiscore::HiscoreResult made = hiscore::createHiscoreFile(path.toStdString(), 0);
    QCOMPARE(made.error, hiscore::HiscoreError::unwritable);
    const QString message = QString::fromStdString(hiscore::hiscoreErrorMessage(made));
    QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    // Hidden and system entries are listed too: a refusal must come before even a temporary file
    // is made in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
  }

  // A plain file named share blocks the path, so making share/nuporo below it fails with ENOTDIR,
  // for root as well. The message has to name both the record and the folder that could not be
  // made.
  void aFolderThatCannotBeMadeIsNamed() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("share"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where a folder should be
    blocker.close();
    const QString path = dir.filePath("share/nuporo/nup.dat");
    const hiscore::HiscoreResult made = hiscore::createHiscoreFile(path.toStdString(), 0);
    QCOMPARE(made.error, hiscore::HiscoreError::unwritable);
    const QString message = QString::fromStdString(hiscore::hiscoreErrorMessage(made));
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(message.contains(dir.filePath("share/nuporo")) && message.contains("Not a directory"),
             qPrintable(message));
  }
};

// Runs without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(FirstRecordTest)
#include "first_record_test.moc"
