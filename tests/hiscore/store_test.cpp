// The high-score file: how its first item is read, what each failure is
// called, and that a record is written whole or not at all.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "hiscore/store.h"

using hiscore::HiscoreError;
using hiscore::HiscoreStatus;

Q_DECLARE_METATYPE(hiscore::HiscoreStatus)
Q_DECLARE_METATYPE(hiscore::HiscoreError)

namespace {

bool runningAsRoot() { return ::geteuid() == 0; }

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

}  // namespace

class HiscoreTest : public QObject {
  Q_OBJECT

 private slots:
  void parses_data();
  void parses();
  void recordRoundTrips();
  void readsFiles_data();
  void readsFiles();
  void unreadableFile();
  void messageNamesFileAndReason_data();
  void messageNamesFileAndReason();
  void shorterRecordReplacesLongerOne();
  void createsMissingFile();
  void failedWriteKeepsOldRecord_data();
  void failedWriteKeepsOldRecord();
};

void HiscoreTest::parses_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<HiscoreStatus>("status");
  QTest::addColumn<int>("value");

  QTest::newRow("plain record") << QByteArray("57\r\n") << HiscoreStatus::ok << 57;
  QTest::newRow("no line end") << QByteArray("57") << HiscoreStatus::ok << 57;
  QTest::newRow("blanks then comma") << QByteArray("  57,x") << HiscoreStatus::ok << 57;
  QTest::newRow("tab before and after") << QByteArray("\t57\t9") << HiscoreStatus::ok << 57;
  QTest::newRow("more lines after") << QByteArray("57\r\n1234\r\nabc\r\n") << HiscoreStatus::ok << 57;
  QTest::newRow("bare LF line end") << QByteArray("57\n") << HiscoreStatus::ok << 57;
  QTest::newRow("empty first line") << QByteArray("\r\n57\r\n") << HiscoreStatus::ok << 57;
  QTest::newRow("not a number") << QByteArray("abc") << HiscoreStatus::ok << 0;
  QTest::newRow("comma first") << QByteArray(",57") << HiscoreStatus::ok << 0;
  QTest::newRow("sign alone") << QByteArray("-\r\n") << HiscoreStatus::ok << 0;
  QTest::newRow("digits then letters") << QByteArray("57abc") << HiscoreStatus::ok << 57;
  QTest::newRow("fraction") << QByteArray("57.9") << HiscoreStatus::ok << 57;
  QTest::newRow("plus sign") << QByteArray("+5") << HiscoreStatus::ok << 5;
  QTest::newRow("negative") << QByteArray("-5\r\n") << HiscoreStatus::ok << -5;
  QTest::newRow("leading zeros") << QByteArray("000057") << HiscoreStatus::ok << 57;
  QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "57\r\n") << HiscoreStatus::ok << 57;
  QTest::newRow("largest") << QByteArray("32767") << HiscoreStatus::ok << 32767;
  QTest::newRow("smallest") << QByteArray("-32768") << HiscoreStatus::ok << -32768;
  QTest::newRow("one past largest") << QByteArray("32768") << HiscoreStatus::overflow << 0;
  QTest::newRow("one past smallest") << QByteArray("-32769") << HiscoreStatus::overflow << 0;
  QTest::newRow("very long number") << QByteArray(400, '9') << HiscoreStatus::overflow << 0;
  QTest::newRow("overflow hidden by zeros") << QByteArray("0000000000040000") << HiscoreStatus::overflow << 0;
  QTest::newRow("empty") << QByteArray() << HiscoreStatus::empty << 0;
  QTest::newRow("only blanks and line ends") << QByteArray("  \r\n\t\r\n") << HiscoreStatus::empty << 0;
  QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << HiscoreStatus::empty << 0;
}

void HiscoreTest::parses() {
  QFETCH(QByteArray, bytes);
  QFETCH(HiscoreStatus, status);
  QFETCH(int, value);
  const hiscore::HiscoreParse parsed = hiscore::parseHiscore(std::string_view(bytes.constData(), bytes.size()));
  QCOMPARE(parsed.status, status);
  QCOMPARE(int(parsed.value), value);
}

void HiscoreTest::recordRoundTrips() {
  QCOMPARE(QByteArray::fromStdString(hiscore::hiscoreRecord(57)), QByteArray("57\r\n"));
  QCOMPARE(QByteArray::fromStdString(hiscore::hiscoreRecord(0)), QByteArray("0\r\n"));
  for (int v : {-32768, -5, 0, 1, 299, 300, 32767}) {
    const auto parsed = hiscore::parseHiscore(hiscore::hiscoreRecord(static_cast<std::int16_t>(v)));
    QCOMPARE(parsed.status, HiscoreStatus::ok);
    QCOMPARE(int(parsed.value), v);
  }
}

void HiscoreTest::readsFiles_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<HiscoreError>("error");
  QTest::addColumn<int>("value");
  QTest::newRow("57") << QByteArray("57\r\n") << HiscoreError::none << 57;
  QTest::newRow("blanks, comma") << QByteArray("  57,x") << HiscoreError::none << 57;
  QTest::newRow("more lines") << QByteArray("57\r\n8\r\n") << HiscoreError::none << 57;
  QTest::newRow("abc") << QByteArray("abc\r\n") << HiscoreError::none << 0;
  QTest::newRow("-5") << QByteArray("-5\r\n") << HiscoreError::none << -5;
  QTest::newRow("32767") << QByteArray("32767\r\n") << HiscoreError::none << 32767;
  QTest::newRow("32768") << QByteArray("32768\r\n") << HiscoreError::overflow << 0;
  QTest::newRow("empty") << QByteArray() << HiscoreError::empty << 0;
  // A large file costs no more than its first part.
  QTest::newRow("huge") << QByteArray("12 ") + QByteArray(3 << 20, 'x') << HiscoreError::none << 12;
}

void HiscoreTest::readsFiles() {
  QFETCH(QByteArray, bytes);
  QFETCH(HiscoreError, error);
  QFETCH(int, value);
  QTemporaryDir dir;
  const QString path = dir.filePath("nup.dat");
  writeBytes(path, bytes);
  const hiscore::HiscoreResult result = hiscore::readHiscoreFile(path.toStdString());
  QCOMPARE(result.error, error);
  QCOMPARE(int(result.value), value);
  QCOMPARE(QString::fromStdString(result.path), path);
  QCOMPARE(readBytes(path), bytes);  // reading never changes the file
}

void HiscoreTest::unreadableFile() {
  QTemporaryDir dir;
  const QString missing = dir.filePath("nup.dat");
  QCOMPARE(hiscore::readHiscoreFile(missing.toStdString()).error, HiscoreError::missing);

  // A folder where the file should be is unreadable, whoever runs the test.
  QVERIFY(QDir(dir.path()).mkdir("nup.dat"));
  QCOMPARE(hiscore::readHiscoreFile(missing.toStdString()).error, HiscoreError::unreadable);

  if (runningAsRoot()) QSKIP("permission bits do not stop root from reading; the folder case above stands in");
  const QString locked = dir.filePath("locked.dat");
  writeBytes(locked, "57\r\n");
  QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
  const hiscore::HiscoreResult result = hiscore::readHiscoreFile(locked.toStdString());
  QCOMPARE(result.error, HiscoreError::unreadable);
  QVERIFY(!result.detail.empty());
}

void HiscoreTest::messageNamesFileAndReason_data() {
  QTest::addColumn<HiscoreError>("error");
  QTest::addColumn<QString>("reason");
  QTest::newRow("missing") << HiscoreError::missing << "file not found";
  QTest::newRow("unreadable") << HiscoreError::unreadable << "not readable: Permission denied";
  QTest::newRow("empty") << HiscoreError::empty << "empty";
  QTest::newRow("overflow") << HiscoreError::overflow << "overflow: 40000";
  QTest::newRow("unwritable") << HiscoreError::unwritable << "not writable: Permission denied";
}

void HiscoreTest::messageNamesFileAndReason() {
  QFETCH(HiscoreError, error);
  QFETCH(QString, reason);
  hiscore::HiscoreResult result;
  result.error = error;
  result.path = "/games/nuporo/nup.dat";
  result.detail = error == HiscoreError::overflow ? "40000" : "Permission denied";
  const QString message = QString::fromStdString(hiscore::hiscoreErrorMessage(result));
  QVERIFY2(message.contains("/games/nuporo/nup.dat"), qPrintable(message));
  QVERIFY2(message.contains(reason), qPrintable(message));
}

void HiscoreTest::shorterRecordReplacesLongerOne() {
  QTemporaryDir dir;
  const QString path = dir.filePath("nup.dat");
  writeBytes(path, "1234\r\n");
  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path.toStdString(), 57);
  QVERIFY2(result.ok(), result.detail.c_str());
  QCOMPARE(readBytes(path), QByteArray("57\r\n"));
  // Nothing left beside it: the temporary file became the record.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"nup.dat"});
}

void HiscoreTest::createsMissingFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath("nup.dat");
  QVERIFY(hiscore::writeHiscoreFile(path.toStdString(), 0).ok());
  QCOMPARE(readBytes(path), QByteArray("0\r\n"));
}

void HiscoreTest::failedWriteKeepsOldRecord_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("read-only directory") << "read-only directory";
  QTest::newRow("read-only file") << "read-only file";
  QTest::newRow("directory in place of the file") << "directory";
  QTest::newRow("directory does not exist") << "no directory";
}

void HiscoreTest::failedWriteKeepsOldRecord() {
  QFETCH(QString, how);
  QTemporaryDir dir;
  const QString game = dir.filePath("game");
  QVERIFY(QDir().mkpath(game));
  QString path = game + "/nup.dat";
  const QByteArray old = "1234\r\n";

  if (how == "read-only directory" || how == "read-only file") {
    if (runningAsRoot()) QSKIP("permission bits do not stop root from writing; the directory cases stand in");
    writeBytes(path, old);
    const QString locked = how == "read-only file" ? path : game;
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  } else if (how == "directory") {
    QVERIFY(QDir(game).mkdir("nup.dat"));
  } else {
    path = dir.filePath("gone/nup.dat");
  }

  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path.toStdString(), 57);
  QFile::setPermissions(game, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QCOMPARE(result.error, HiscoreError::unwritable);
  QCOMPARE(QString::fromStdString(result.path), path);
  QVERIFY(!result.detail.empty());
  if (how.startsWith("read-only")) {
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(game).entryList(QDir::Files | QDir::Hidden), QStringList{"nup.dat"});
  }
}

QTEST_GUILESS_MAIN(HiscoreTest)
#include "store_test.moc"
