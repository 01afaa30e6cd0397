// The high-score file: how its first item is read, what each failure is
// called, and that a record is written whole or not at all: under a full
// disk, odd files in its place, read-only folders and file systems, other
// users' files and killed writes.
#include "hiscore/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>
#include <tuple>

#include "child.h"
#include "held_lock.h"
#include "hiscore/messages.h"

using hiscore::HiscoreError;
using hiscore::HiscoreStatus;

// Makes the enums usable as column types in the data tables; without it addColumn and QFETCH do
// not compile for them.
Q_DECLARE_METATYPE(hiscore::HiscoreStatus)
Q_DECLARE_METATYPE(hiscore::HiscoreError)

namespace {

// Root passes permission checks and can give files away. Tests that rely on permission bits
// therefore hand the call to an unprivileged child, and tests that need files of another user skip
// when this is false.
bool runningAsRoot() { return ::geteuid() == 0; }

// Opening for writing truncates an existing file and keeps its inode, owner and mode; a symbolic
// link is followed, and a missing file is made. The bytes are out when the function returns, since
// the QFile closes as it goes out of scope.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Gives a marker for a file that cannot be opened, which keeps "no file" apart from "empty file".
// failedWriteKeepsOldRecord compares with the marker where no record existed before.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

// A game folder that the unprivileged user of the child runs can reach.
class Folder {
 public:
  // QTemporaryDir makes its folder with mode 0700, which would stop a child running as nobody at
  // the folder itself.
  Folder() { ::chmod(dir_.path().toLocal8Bit(), 0755); }
  // Runs before dir_ is destroyed, so the folder can be emptied and removed even when a failed
  // check left the test early with the folder still at 0555.
  ~Folder() { unlock(); }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  // Every name in it, sorted.
  QStringList entries() const {
    // The System filter brings in FIFOs and links to nothing, and Hidden brings in dot files, so a
    // leftover of any of these kinds shows in a comparison.
    QStringList names =
        QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
  }
  // Gives write permission back after a test closed the folder. Tests call it as soon as the child
  // has ended, ahead of any check that may return.
  void unlock() const { ::chmod(dir_.path().toLocal8Bit(), 0755); }

 private:
  QTemporaryDir dir_;
};

// What a write should leave alone. The inode tells how the record was written: the same number
// means in place, another means that a new file took the name. Comparing two whole Metas therefore
// also demands a write in place.
struct Meta {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  ino_t inode = 0;
  bool operator==(const Meta&) const = default;
};

// Follows symbolic links, so for a link it describes the target. All fields are zero when stat
// fails. The mask 07777 drops the file type and keeps the permission, set-id and sticky bits.
Meta meta(const QString& path) {
  struct stat st {};
  if (::stat(path.toLocal8Bit(), &st) != 0) return {};
  return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_nlink, st.st_ino};
}

// `text` as a text editor saves it as "Unicode": a byte-order mark and UTF-16.
QByteArray utf16(const QString& text, bool bigEndian) {
  // The mark is U+FEFF in the chosen byte order, so it also tells a reader which order follows.
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (const QChar c : text) {
    // Splits each 16-bit unit into two bytes. The digit 5 is U+0035: little-endian gives 35 00,
    // big-endian 00 35.
    const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
    bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
  }
  return bytes;
}

// Starts `call` in a child that waits until the write end of `release` is
// closed everywhere, so that several children start at the same moment. The
// child's exit status is what `call` returns; it is killed if stuck.
pid_t startReleased(const int release[2], const std::function<int()>& call) {
  // The parent gets the pid back at once, or -1 if the fork failed. The child does not return from
  // here: it ends in _exit, so it runs neither the rest of the test nor the destructors that would
  // remove the folder.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(release[1]);
  ::alarm(20);
  // No byte is ever sent. The read returns 0 once the last write end is closed, which is why the
  // child closes its own inherited copy first: with that open, it would wait for itself until the
  // alarm ends it.
  char byte;
  while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ::_exit(call());
}

// Waits for the child and so reaps it. A child killed by a signal gives 128 plus the signal's
// number: the alarm's SIGALRM, 14, gives 142. That can't be mistaken for the small codes 0 to 3
// that the children return themselves.
int exitStatus(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An ACL as the kernel stores it in system.posix_acl_access or _default:
// version 2, then entries of tag, permissions and id, sorted by tag and id.
QByteArray acl(std::initializer_list<std::tuple<quint16, quint16, quint32>> entries) {
  // Entries are appended in the order given, so the caller has to keep them sorted. The version
  // takes 4 bytes and an entry 2 + 2 + 4 = 8, so a list of five entries comes to 4 + 5 * 8 = 44
  // bytes.
  QByteArray bytes;
  const auto put = [&](auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
  put(quint32(2));
  for (const auto& [tag, permissions, id] : entries) {
    put(tag);
    put(permissions);
    put(id);
  }
  return bytes;
}
enum : quint16 { kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20 };
// The id in entries whose tag already says whom they mean, such as the owner or the mask; an entry
// for a named user carries a real id.
constexpr quint32 kNoId = 0xFFFFFFFF;

// Every extended attribute of the file, by name.
QMap<QByteArray, QByteArray> attributes(const QString& path) {
  // A map sorts by name, so two snapshots compare equal whatever order the file system lists the
  // names in.
  QMap<QByteArray, QByteArray> found;
  QByteArray names(4096, '\0');
  const ssize_t size = ::listxattr(path.toLocal8Bit(), names.data(), names.size());
  // listxattr returns the names one after another, each ended by a NUL, so the split leaves an
  // empty piece at the end, which the loop skips. A failed call counts as no attributes.
  for (const QByteArray& name : names.left(size < 0 ? 0 : size).split('\0')) {
    if (name.isEmpty()) continue;
    QByteArray value(65536, '\0');
    const ssize_t n = ::getxattr(path.toLocal8Bit(), name, value.data(), value.size());
    // An attribute that is listed but cannot be read is kept with an empty value, so its presence
    // still counts in a comparison.
    found.insert(name, value.left(n < 0 ? 0 : n));
  }
  return found;
}

// Makes a file look `seconds` old.
void age(const QString& path, int seconds) {
  // Access and modification time are both moved back, which lets a test have an old file without
  // waiting for it to age.
  const timespec then{std::time(nullptr) - seconds, 0};
  const timespec times[2] = {then, then};
  QCOMPARE(::utimensat(AT_FDCWD, path.toLocal8Bit(), times, 0), 0);
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, once for each row of the
// matching _data slot. The tests build their own temporary folders and hand nothing on to each
// other, so a new one can go anywhere. They go from parsing bytes, through reading and writing
// files, to other users, locks and several writers at once.
class HiscoreTest : public QObject {
  Q_OBJECT

 private slots:
  void parses_data();
  void parses();
  void recordRoundTrips();
  void readsFiles_data();
  void readsFiles();
  void readsUtf16Files_data();
  void readsUtf16Files();
  void unreadableFile();
  void messageNamesFileAndReason_data();
  void messageNamesFileAndReason();
  void shorterRecordReplacesLongerOne();
  void createsMissingFile();
  void notARegularFile_data();
  void notARegularFile();
  void failedWriteKeepsOldRecord_data();
  void failedWriteKeepsOldRecord();
  void recordInAFolderWeMayNotWrite();
  void keepsOwnerGroupModeAndLinks_data();
  void keepsOwnerGroupModeAndLinks();
  void keepsAclAndAttributes_data();
  void keepsAclAndAttributes();
  void symbolicLinkOfAnotherUser_data();
  void symbolicLinkOfAnotherUser();
  void filesNotOurs_data();
  void filesNotOurs();
  void placeOfTheRecord_data();
  void placeOfTheRecord();
  void leftoversOfAKilledWrite();
  void anotherProgramsLock_data();
  void anotherProgramsLock();
  void lowerScoreKeepsHigherRecord();
  void copiesAtOnce_data();
  void copiesAtOnce();
};

// The rows fix the rule for the first item: blanks and line ends before it are skipped, a blank,
// comma or line end closes it, and the number at its start counts. An item that doesn't start with
// a number is a valid 0, not an error. Errors are left for input with no item and for numbers
// outside -32768 to 32767.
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
  // The item need not be on the first line: an empty line is skipped like blanks.
  QTest::newRow("empty first line") << QByteArray("\r\n57\r\n") << HiscoreStatus::ok << 57;
  QTest::newRow("not a number") << QByteArray("abc") << HiscoreStatus::ok << 0;
  // A comma at the start closes an item of no characters. That makes a valid 0, unlike a file of
  // blanks alone, which is empty.
  QTest::newRow("comma first") << QByteArray(",57") << HiscoreStatus::ok << 0;
  QTest::newRow("sign alone") << QByteArray("-\r\n") << HiscoreStatus::ok << 0;
  QTest::newRow("digits then letters") << QByteArray("57abc") << HiscoreStatus::ok << 57;
  QTest::newRow("fraction") << QByteArray("57.9") << HiscoreStatus::ok << 57;
  QTest::newRow("plus sign") << QByteArray("+5") << HiscoreStatus::ok << 5;
  QTest::newRow("negative") << QByteArray("-5\r\n") << HiscoreStatus::ok << -5;
  QTest::newRow("leading zeros") << QByteArray("000057") << HiscoreStatus::ok << 57;
  QTest::newRow("byte-order mark") << QByteArray(
                                          "\xEF\xBB\xBF"
                                          "57\r\n")
                                   << HiscoreStatus::ok << 57;
  QTest::newRow("largest") << QByteArray("32767") << HiscoreStatus::ok << 32767;
  QTest::newRow("smallest") << QByteArray("-32768") << HiscoreStatus::ok << -32768;
  QTest::newRow("one past largest") << QByteArray("32768") << HiscoreStatus::overflow << 0;
  QTest::newRow("one past smallest") << QByteArray("-32769") << HiscoreStatus::overflow << 0;
  // Far more digits than any built-in integer type holds, so the parser must notice the overflow
  // before its own arithmetic wraps.
  QTest::newRow("very long number") << QByteArray(400, '9') << HiscoreStatus::overflow << 0;
  // Counting digits isn't enough to find an overflow: "000057" above has six and is fine, while
  // these sixteen stand for 40000, which is over 32767.
  QTest::newRow("overflow hidden by zeros") << QByteArray("0000000000040000") << HiscoreStatus::overflow << 0;
  QTest::newRow("empty") << QByteArray() << HiscoreStatus::empty << 0;
  QTest::newRow("only blanks and line ends") << QByteArray("  \r\n\t\r\n") << HiscoreStatus::empty << 0;
  // The mark is taken off before the check for emptiness, so it does not count as an item.
  QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << HiscoreStatus::empty << 0;
}

void HiscoreTest::parses() {
  QFETCH(QByteArray, bytes);
  QFETCH(HiscoreStatus, status);
  QFETCH(int, value);
  // The view carries the length, so the parser is given the bytes of the row and no more; the
  // bytes need no terminator.
  const hiscore::HiscoreParse parsed = hiscore::parseHiscore(std::string_view(bytes.constData(), bytes.size()));
  QCOMPARE(parsed.status, status);
  QCOMPARE(int(parsed.value), value);
}

void HiscoreTest::recordRoundTrips() {
  QCOMPARE(QByteArray::fromStdString(hiscore::hiscoreRecord(57)), QByteArray("57\r\n"));
  QCOMPARE(QByteArray::fromStdString(hiscore::hiscoreRecord(0)), QByteArray("0\r\n"));
  // Takes in both ends of the 16-bit range, where a mistake in the sign or the width would show,
  // and the step from 299 to 300, where a cut to 8 bits would also be noticed.
  for (int v : {-32768, -5, 0, 1, 299, 300, 32767}) {
    const auto parsed = hiscore::parseHiscore(hiscore::hiscoreRecord(static_cast<std::int16_t>(v)));
    QCOMPARE(parsed.status, HiscoreStatus::ok);
    QCOMPARE(int(parsed.value), v);
  }
}

// Repeats the main cases of parses_data through a real file and adds those that depend on its
// size. As there, the value is 0 for every row with an error.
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
  // Only the first megabyte is read: a number must lie within it.
  const QByteArray megabyte(1 << 20, ' ');
  // 1048576 - 4 = 1048572 blanks and the 4 bytes of "57\r\n" fill the first megabyte exactly, so
  // the number ends inside the part that is read.
  QTest::newRow("number ending the first megabyte") << megabyte.left((1 << 20) - 4) + "57\r\n"
                                                    << HiscoreError::none << 57;
  // The number starts at byte 1048576, just past the part that is read. The error is blankStart,
  // not empty: the file does hold more, and calling it empty would be untrue.
  QTest::newRow("a megabyte of blanks, then a number") << megabyte + "57\r\n" << HiscoreError::blankStart << 0;
  QTest::newRow("a megabyte of line ends, then more")
      << QByteArray(1 << 20, '\n') + " " << HiscoreError::blankStart << 0;
  // Exactly one megabyte with nothing after it is empty. The reader thus has to tell a file that
  // ends at the limit from one that goes on, for which the row above has a single blank more.
  QTest::newRow("a megabyte of blanks and no more") << megabyte << HiscoreError::empty << 0;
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
  // The result names the file as the caller gave it, since the messages are built from that path.
  QCOMPARE(QString::fromStdString(result.path), path);
  QCOMPARE(readBytes(path), bytes);  // reading never changes the file
}

void HiscoreTest::readsUtf16Files_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<HiscoreError>("error");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("item");  // the first item as the reader saw it
  // Both byte orders go through the same rows; the prefix LE or BE keeps the row names apart.
  for (const bool big : {false, true}) {
    const QString order = big ? "BE" : "LE";
    const auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(order + ", " + name)); };
    row("record") << utf16("1500\r\n", big) << HiscoreError::none << 1500 << "1500";
    row("blanks, more lines") << utf16(" \t1500\r\n8\r\n", big) << HiscoreError::none << 1500 << "1500";
    row("negative") << utf16("-5", big) << HiscoreError::none << -5 << "-5";
    // The blank ends the item before the character outside ASCII, which must not disturb the
    // number.
    row("Japanese after it") << utf16("57 点", big) << HiscoreError::none << 57 << "57";
    // The item comes back as UTF-8 whatever the file's encoding was, so it can be compared, and
    // shown, as text.
    row("not a number") << utf16("点数", big) << HiscoreError::none << 0 << "点数";
    // The mark, two units and the extra byte make 2 + 4 + 1 = 7 bytes. The last one forms no whole
    // unit and is left out, instead of spoiling the 42.
    row("odd last byte") << utf16("42", big) + 'x' << HiscoreError::none << 42 << "42";
    row("overflow") << utf16("40000\r\n", big) << HiscoreError::overflow << 0 << "40000";
    row("only the mark") << utf16("", big) << HiscoreError::empty << 0 << "";
  }
}

void HiscoreTest::readsUtf16Files() {
  QFETCH(QByteArray, bytes);
  QFETCH(HiscoreError, error);
  QFETCH(int, value);
  QFETCH(QString, item);
  QTemporaryDir dir;
  const QString path = dir.filePath("nup.dat");
  writeBytes(path, bytes);
  const hiscore::HiscoreResult result = hiscore::readHiscoreFile(path.toStdString());
  QCOMPARE(result.error, error);
  QCOMPARE(int(result.value), value);
  // The file reader's result has no field for the item, so the same bytes are parsed directly to
  // see it.
  const auto parsed = hiscore::parseHiscore(std::string_view(bytes.constData(), bytes.size()));
  QCOMPARE(QString::fromStdString(parsed.item), item);
  // The rest is for rows that were read without an error. The score of 2000 is above the largest
  // value in the table, 1500, so the write does change the file.
  if (error != HiscoreError::none) return;
  // A record beats it in the usual form, one number and CR LF.
  QVERIFY(hiscore::writeHiscoreFile(path.toStdString(), 2000).ok());
  // The UTF-16 text and its mark are gone: a record is written as plain bytes whatever form it had
  // before.
  QCOMPARE(readBytes(path), QByteArray("2000\r\n"));
}

// Takes one path through two states, first with nothing there and then with a folder of that name,
// so that missing and unreadable are told apart. The last part needs permission bits that count.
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
  // An empty set of permissions is mode 0000, which stops the owner too.
  QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
  const hiscore::HiscoreResult result = hiscore::readHiscoreFile(locked.toStdString());
  QCOMPARE(result.error, HiscoreError::unreadable);
  // The wording is the system's and is not fixed here; it must only be there, for the message to
  // give a reason.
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
  QTest::newRow("blank start") << HiscoreError::blankStart << "no number in the first megabyte";
  QTest::newRow("busy") << HiscoreError::busy << "another program holds it locked";
}

// Fills in a result by hand, so messages for errors that are hard to bring about can be checked
// without a file. Both the path and the reason must appear in the text.
void HiscoreTest::messageNamesFileAndReason() {
  QFETCH(HiscoreError, error);
  QFETCH(QString, reason);
  hiscore::HiscoreResult result;
  result.error = error;
  result.path = "/games/nuporo/nup.dat";
  // The detail means different things: for an overflow it is the item that was too large, for
  // unreadable and unwritable the system's reason. The remaining errors get a detail too, though
  // their rows expect only fixed words.
  result.detail = error == HiscoreError::overflow ? "40000" : "Permission denied";
  const QString message = QString::fromStdString(hiscore::hiscoreErrorMessage(result));
  QVERIFY2(message.contains("/games/nuporo/nup.dat"), qPrintable(message));
  QVERIFY2(message.contains(reason), qPrintable(message));
}

void HiscoreTest::shorterRecordReplacesLongerOne() {
  QTemporaryDir dir;
  const QString path = dir.filePath("nup.dat");
  // The old record is 7 bytes and the new one 4. Written over the start without cutting the file,
  // it would leave "57\r\n4\r\n", which still reads as 57; only the comparison of bytes shows it.
  writeBytes(path, "-1234\r\n");
  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path.toStdString(), 57);
  QVERIFY2(result.ok(), result.detail.c_str());
  QCOMPARE(readBytes(path), QByteArray("57\r\n"));
  // Nothing left beside it: the temporary file became the record.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"nup.dat"});
}

void HiscoreTest::createsMissingFile() {
  Folder folder;
  const QString path = folder.file("nup.dat");
  // The mask belongs to the whole process, so the old one is put back right after the call. With
  // 022 a plain new file gets 0666 & ~022 = 0644.
  const mode_t mask = ::umask(022);
  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path.toStdString(), 0);
  ::umask(mask);
  QVERIFY2(result.ok(), result.detail.c_str());
  QCOMPARE(readBytes(path), QByteArray("0\r\n"));
  // The mode a plain new file gets, not the private one of a temporary file.
  QCOMPARE(meta(path).mode, mode_t(0644));
  QCOMPARE(folder.entries(), QStringList{"nup.dat"});

  // Writing a record makes a missing file but not a missing folder, unlike createHiscoreFile. The
  // detail has to carry the system's reason.
  const QString nowhere = folder.file("gone/nup.dat");
  const hiscore::HiscoreResult missing = hiscore::writeHiscoreFile(nowhere.toStdString(), 0);
  QCOMPARE(missing.error, HiscoreError::unwritable);
  QVERIFY2(missing.detail.find("No such file or directory") != std::string::npos, missing.detail.c_str());
}

void HiscoreTest::notARegularFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("FIFO") << "fifo"
                        << "it is a FIFO, not a regular file";
  QTest::newRow("device behind a link") << "device"
                                        << "it is a character device, not a regular file";
  QTest::newRow("directory") << "directory"
                             << "directory";
  QTest::newRow("link to nothing") << "dangling"
                                   << "symbolic link to nothing (No such file or directory)";
}

// Puts something other than a regular file in the record's place, then reads and writes it. Both
// calls must refuse with the same reason, each under its own error, and leave the object as it
// was.
void HiscoreTest::notARegularFile() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  Folder folder;
  const std::string path = folder.file("nup.dat").toStdString();
  if (kind == "fifo") QCOMPARE(::mkfifo(path.c_str(), 0666), 0);
  if (kind == "device") QCOMPARE(::symlink("/dev/null", path.c_str()), 0);
  if (kind == "directory") QCOMPARE(::mkdir(path.c_str(), 0755), 0);
  if (kind == "dangling") QCOMPARE(::symlink("gone.dat", path.c_str()), 0);
  // lstat looks at the entry itself: for the device and dangling rows that is the link, which a
  // rename over it would replace.
  struct stat before {};
  QCOMPARE(::lstat(path.c_str(), &before), 0);

  // In a child, so that a call that waits for a writer fails the test
  // instead of hanging it.
  const testchild::Run read = testchild::inChild(
      {}, [&] { return hiscore::readHiscoreFile(path); }, 5000);
  // The call's result means something only when the child reached its end. The limit of 5000 ms
  // covers a call stuck on opening a FIFO, which reports timedOut here.
  QVERIFY2(read.end == testchild::Run::End::result, read.note.c_str());
  QCOMPARE(read.result.error, HiscoreError::unreadable);
  QVERIFY2(QString::fromStdString(read.result.detail).contains(reason), read.result.detail.c_str());

  const testchild::Run write = testchild::inChild(
      {}, [&] { return hiscore::writeHiscoreFile(path, 57); }, 5000);
  QVERIFY2(write.end == testchild::Run::End::result, write.note.c_str());
  QCOMPARE(write.result.error, HiscoreError::unwritable);
  QVERIFY2(QString::fromStdString(write.result.detail).contains(reason), write.result.detail.c_str());

  struct stat after {};
  QCOMPARE(::lstat(path.c_str(), &after), 0);
  // The same type, mode and inode mean that the entry was neither replaced nor turned into a file.
  // For the FIFO this also rules out a new one under the same name.
  QCOMPARE(after.st_mode, before.st_mode);
  QCOMPARE(after.st_ino, before.st_ino);
  QCOMPARE(folder.entries(), QStringList{"nup.dat"});
}

// The columns combine freely: a limit on file size stands in for a full disk, the lock for missing
// rights, and linked selects the write in place instead of the one through a temporary file. All
// rows expect the same outcome, an unwritable error and an unchanged folder.
void HiscoreTest::failedWriteKeepsOldRecord_data() {
  QTest::addColumn<QByteArray>("old");    // "" for no file at all
  QTest::addColumn<bool>("linked");       // reached through a symbolic link of ours: written in place
  QTest::addColumn<qint64>("sizeLimit");  // file size limit, -1 for none
  QTest::addColumn<QString>("lock");      // "", "permissions" or "read-only mount"
  QTest::addColumn<int>("score");
  QTest::addColumn<QString>("reason");

  const QByteArray old = "-1234\r\n";
  // A limit of 0 makes the first byte written to any regular file fail with EFBIG. The pipe that
  // carries the result back is not a regular file, so the child can still report.
  QTest::newRow("every write fails, own file") << old << false << 0LL << "" << 57 << "File too large";
  QTest::newRow("every write fails, in place") << old << true << 0LL << "" << 57 << "File too large";
  QTest::newRow("every write fails, no file yet") << QByteArray() << false << 0LL << "" << 57 << "File too large";
  // The first three bytes go in, the rest does not: the old ones go back.
  QTest::newRow("write cut short in place") << QByteArray("12\r\n") << true << 3LL << "" << 123 << "File too large";
  QTest::newRow("read-only file in a read-only folder")
      << old << false << -1LL << "permissions" << 57 << "Permission denied";
  QTest::newRow("read-only file system") << old << false << -1LL << "read-only mount" << 57 << "Read-only file system";
  QTest::newRow("read-only file system, no file yet")
      << QByteArray() << false << -1LL << "read-only mount" << 57 << "Read-only file system";
}

void HiscoreTest::failedWriteKeepsOldRecord() {
  QFETCH(QByteArray, old);
  QFETCH(bool, linked);
  QFETCH(qint64, sizeLimit);
  QFETCH(QString, lock);
  QFETCH(int, score);
  QFETCH(QString, reason);
  Folder folder;
  const QString path = folder.file("nup.dat");
  // The target is relative and so is looked up in the same folder. A link whose owner is the user
  // running the test is followed, so the record's bytes live in real.dat.
  if (linked) QCOMPARE(::symlink("real.dat", path.toLocal8Bit()), 0);
  if (!old.isEmpty()) writeBytes(linked ? folder.file("real.dat") : path, old);
  // Taken before the call as the list to end with: it includes the link and its target where there
  // is one, and is empty where no file exists yet.
  const QStringList before = folder.entries();

  testchild::Setup setup;
  // With the limit of 3, "123" takes the place of the first three bytes of "12\r\n". Putting
  // "12\r" back fits under the limit, but the fourth byte can't be written again. The row
  // therefore passes only if the write in place doesn't cut the file before it has succeeded.
  if (sizeLimit >= 0) setup.fileSizeLimit = static_cast<rlim_t>(sizeLimit);
  if (lock == "permissions") {
    // Closed to everyone but root, and the child is not root.
    QCOMPARE(::chmod(path.toLocal8Bit(), 0444), 0);
    // The folder is closed as well as the file. Were it open, its owner could still make a new
    // file there and rename it over the read-only one.
    QCOMPARE(::chmod(folder.path().toLocal8Bit(), 0555), 0);
    setup.unprivileged = true;
  }
  // The mount is made in the child's own namespace, so the parent can still look into the folder
  // and remove it afterwards.
  if (lock == "read-only mount") setup.readOnlyFolder = folder.path().toStdString();

  const testchild::Run run = testchild::inChild(
      setup, [&] { return hiscore::writeHiscoreFile(path.toStdString(), static_cast<std::int16_t>(score)); });
  // The mode goes back before any check, since a skip or a failure below returns from the test at
  // once.
  folder.unlock();
  if (run.end == testchild::Run::End::skipped) QSKIP(run.note.c_str());
  QVERIFY2(run.end == testchild::Run::End::result, run.note.c_str());
  QCOMPARE(run.result.error, HiscoreError::unwritable);
  // The path reported is the one asked for, even where a link led to real.dat.
  QCOMPARE(QString::fromStdString(run.result.path), path);
  const QString detail = QString::fromStdString(run.result.detail);
  QVERIFY2(detail.contains(reason), qPrintable(detail));
  // The remark that the file is read-only fits just the row that set mode 0444. On a read-only
  // file system or a full disk it would send the player after the wrong cause.
  QVERIFY2(!detail.contains("the file is read-only") || lock == "permissions", qPrintable(detail));
  // The old record whole, and nothing left beside it.
  QCOMPARE(readBytes(path), old.isEmpty() ? QByteArray("<unreadable>") : old);
  // A temporary file left by the failed attempt would show here as an extra name.
  QCOMPARE(folder.entries(), before);
}

void HiscoreTest::recordInAFolderWeMayNotWrite() {
  // A shared installation: the folder is not the player's, the file is
  // open to everyone. The record goes in place; owner and mode stay.
  Folder folder;
  // Mode 0666 lets the child write the file, while 0555 on the folder stops it from making a
  // temporary file beside it. Writing in place is the one way left.
  const QString path = folder.file("nup.dat");
  writeBytes(path, "-1234\r\n");
  QCOMPARE(::chmod(path.toLocal8Bit(), 0666), 0);
  QCOMPARE(::chmod(folder.path().toLocal8Bit(), 0555), 0);
  const Meta before = meta(path);

  testchild::Setup setup;
  setup.unprivileged = true;
  const testchild::Run run =
      testchild::inChild(setup, [&] { return hiscore::writeHiscoreFile(path.toStdString(), 57); });
  folder.unlock();
  if (run.end == testchild::Run::End::skipped) QSKIP(run.note.c_str());
  QVERIFY2(run.end == testchild::Run::End::result, run.note.c_str());
  QVERIFY2(run.result.ok(), run.result.detail.c_str());
  QCOMPARE(readBytes(path), QByteArray("57\r\n"));
  // Compares the inode along with owner, group, mode and links, so this also proves that the same
  // file was written.
  QCOMPARE(meta(path), before);
  QCOMPARE(folder.entries(), QStringList{"nup.dat"});
}

// A replacement is expected for a file of our own. In the other two rows it would lose something,
// the other user's ownership or the link, so there the bytes have to be written into the existing
// file.
void HiscoreTest::keepsOwnerGroupModeAndLinks_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("replaced");  // a new file took the name
  QTest::newRow("another user's file") << "other owner" << false;
  QTest::newRow("symbolic link") << "symbolic link" << false;
  QTest::newRow("own file, its mode and group") << "own file" << true;
}

void HiscoreTest::keepsOwnerGroupModeAndLinks() {
  QFETCH(QString, how);
  QFETCH(bool, replaced);
  Folder folder;
  const QString path = folder.file("nup.dat");
  // Checks on metadata use this path and checks on the record's bytes use the name the game opens;
  // the two differ only for the symbolic link.
  QString data = path;  // where the bytes live
  if (how == "symbolic link") {
    data = folder.file("real.dat");
    QCOMPARE(::symlink("real.dat", path.toLocal8Bit()), 0);
  }
  writeBytes(data, "-1234\r\n");
  if (how == "other owner") {
    if (!runningAsRoot()) QSKIP("only root can give a file to another user");
    // A new file made by root would belong to root, so a replaced file would show in the owner and
    // group compared below. Mode 0664 has a group bit that the usual mask takes away.
    QCOMPARE(::chown(data.toLocal8Bit(), testchild::unprivilegedUid(), testchild::unprivilegedGid()), 0);
    QCOMPARE(::chmod(data.toLocal8Bit(), 0664), 0);
  }
  if (how == "own file") {
    // A group other than the one a new file would get, where that can be.
    const gid_t group = runningAsRoot() ? testchild::unprivilegedGid() : ::getegid();
    // A uid of -1 leaves the owner as it is and changes the group alone.
    QCOMPARE(::chown(data.toLocal8Bit(), static_cast<uid_t>(-1), group), 0);
    // 0640 differs both from the 0600 of a private temporary file and from the 0644 of a plain new
    // one, so a mode that was not carried over shows.
    QCOMPARE(::chmod(data.toLocal8Bit(), 0640), 0);
  }
  const Meta before = meta(data);
  struct stat link {};
  QCOMPARE(::lstat(path.toLocal8Bit(), &link), 0);

  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path.toStdString(), 57);
  QVERIFY2(result.ok(), result.detail.c_str());
  QCOMPARE(readBytes(path), QByteArray("57\r\n"));
  const Meta after = meta(data);
  QCOMPARE(after.uid, before.uid);
  QCOMPARE(after.gid, before.gid);
  QCOMPARE(after.mode, before.mode);
  QCOMPARE(after.links, before.links);
  // The old file still exists while the new one is written, so the two cannot share an inode
  // number, and a replacement is sure to show as a difference.
  QCOMPARE(after.inode != before.inode, replaced);
  struct stat linkAfter {};
  QCOMPARE(::lstat(path.toLocal8Bit(), &linkAfter), 0);
  // The name must stay a link if it was one; a rename onto it would have put a regular file in its
  // place.
  QCOMPARE(S_ISLNK(linkAfter.st_mode), S_ISLNK(link.st_mode));
}

// Three rows allow a replacement, provided that the new file ends with the same attributes as the
// old one. The row for the folder's default ACL is the reverse case: the new file inherits entries
// that the old one did not have, and they must not stay.
void HiscoreTest::keepsAclAndAttributes_data() {
  QTest::addColumn<QByteArray>("name");  // of the attribute on the file, "" for none
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QByteArray>("folderDefault");  // a default ACL on the folder
  QTest::addColumn<bool>("replaced");
  // The ACL names the same user that the child becomes, so the last part of the test can act as
  // that user.
  const quint32 nobody = testchild::unprivilegedUid();
  // As setfacl -m u:nobody:rw on a 0640 file: the group bits show the mask.
  const QByteArray named =
      acl({{kUserObj, 6, kNoId}, {kUser, 6, nobody}, {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOther, 0, kNoId}});
  QTest::newRow("ACL naming another user") << QByteArray("system.posix_acl_access") << named << QByteArray() << true;
  QTest::newRow("user attribute") << QByteArray("user.origin") << QByteArray("hand-made") << QByteArray() << true;
  QTest::newRow("no ACL, the folder's default one") << QByteArray() << QByteArray() << named << true;
  // One we cannot copy faithfully: the file is written in place.
  QTest::newRow("trusted attribute") << QByteArray("trusted.origin") << QByteArray("x") << QByteArray() << false;
}

void HiscoreTest::keepsAclAndAttributes() {
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, value);
  QFETCH(QByteArray, folderDefault);
  QFETCH(bool, replaced);
  // The kernel keeps the trusted attributes for privileged processes; others can neither set them
  // nor see them.
  if (name.startsWith("trusted.") && !runningAsRoot()) QSKIP("only root can set a trusted attribute");
  Folder folder;
  const QString path = folder.file("nup.dat");
  writeBytes(path, "-1234\r\n");
  QCOMPARE(::chmod(path.toLocal8Bit(), 0640), 0);
  // Reports success as a bool and leaves errno from setxattr for the caller, whose skip message
  // uses it.
  const auto set = [](const QString& file, const QByteArray& attribute, const QByteArray& bytes) {
    return ::setxattr(file.toLocal8Bit(), attribute, bytes.constData(), bytes.size(), 0) == 0;
  };
  if (!name.isEmpty() && !set(path, name, value))
    QSKIP(qPrintable("this file system takes no " + name + ": " + QString::fromLocal8Bit(std::strerror(errno))));
  // Set after the record was made, so the old file has no inherited ACL; a file created from here
  // on would get one.
  if (!folderDefault.isEmpty() && !set(folder.path(), "system.posix_acl_default", folderDefault))
    QSKIP(qPrintable("this file system takes no default ACL: " + QString::fromLocal8Bit(std::strerror(errno))));
  // Taken after the attributes are set, because an access ACL changes the mode that stat shows.
  // Under `named` the group bits hold the mask, so the 0640 set above reads as 0660.
  const Meta before = meta(path);
  const auto attributesBefore = attributes(path);

  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path.toStdString(), 57);
  QVERIFY2(result.ok(), result.detail.c_str());
  QCOMPARE(readBytes(path), QByteArray("57\r\n"));
  const Meta after = meta(path);
  QCOMPARE(after.inode != before.inode, replaced);
  // Holds in both directions: nothing lost from the old file and nothing gained from the folder's
  // default.
  QCOMPARE(attributes(path), attributesBefore);
  QCOMPARE(after.mode, before.mode);
  QCOMPARE(after.gid, before.gid);

  // The user the ACL names can still set a record.
  if (name != "system.posix_acl_access" || !runningAsRoot()) return;
  // The folder is 0755 and belongs to root, so the child cannot replace the file and must open it
  // for writing. Only the ACL's entry for that user permits this, as the file gives others no
  // rights. The score of 58 beats the 57 just written.
  testchild::Setup setup;
  setup.unprivileged = true;
  const testchild::Run run =
      testchild::inChild(setup, [&] { return hiscore::writeHiscoreFile(path.toStdString(), 58); });
  if (run.end == testchild::Run::End::skipped) QSKIP(run.note.c_str());
  QVERIFY2(run.end == testchild::Run::End::result && run.result.ok(), run.result.detail.c_str());
  QCOMPARE(readBytes(path), QByteArray("58\r\n"));
}

// The folder decides, not just the owner of the link. Where the group may write the folder, even
// our own link is refused; where only we may write it, another user's link is followed.
void HiscoreTest::symbolicLinkOfAnotherUser_data() {
  QTest::addColumn<QString>("folderMode");  // "shared": the group may write it
  QTest::addColumn<QString>("linkBy");      // "other" or "us"
  QTest::addColumn<QString>("reason");      // why it is refused; "" for followed
  // The rows count on the unprivileged user's group having the name nogroup, as the message spells
  // it out.
  const QString shared = "the group nogroup may write its folder";
  QTest::newRow("planted by another member of the group") << "shared"
                                                          << "other" << shared;
  QTest::newRow("another user's link in a folder only we may write") << "private"
                                                                     << "other"
                                                                     << "";
  // The group could as well replace the link.
  QTest::newRow("our own link in a shared folder") << "shared"
                                                   << "us" << shared;
}

// Plays the case of a link that leads a privileged writer to a private file. When the link is
// refused, the file keeps its text and mode; when it is followed, the record does go into it.
void HiscoreTest::symbolicLinkOfAnotherUser() {
  QFETCH(QString, folderMode);
  QFETCH(QString, linkBy);
  QFETCH(QString, reason);
  if (!runningAsRoot()) QSKIP("only root can act as another user of the folder's group");
  // The player's private file elsewhere, which a planted link points at.
  Folder home;
  const QString secret = home.file("private.txt");
  writeBytes(secret, "my own words\n");
  QCOMPARE(::chmod(secret.toLocal8Bit(), 0600), 0);

  Folder folder;
  const QString path = folder.file("nup.dat");
  if (folderMode == "shared") {
    // Root stays the owner and the group becomes the other user's. With 0775 that user can add
    // names to the folder without owning it.
    QCOMPARE(::chown(folder.path().toLocal8Bit(), static_cast<uid_t>(-1), testchild::unprivilegedGid()), 0);
    QCOMPARE(::chmod(folder.path().toLocal8Bit(), 0775), 0);
  }
  if (linkBy == "other" && folderMode == "shared") {
    // The other user plants it: the folder's group lets them.
    testchild::Setup setup;
    setup.unprivileged = true;
    // The link is made in a child so that it truly belongs to the other user. A HiscoreResult is
    // all the pipe can carry, so its error field serves as the yes or no of symlink.
    const testchild::Run plant = testchild::inChild(setup, [&] {
      hiscore::HiscoreResult r;
      if (::symlink(secret.toLocal8Bit(), path.toLocal8Bit()) != 0) r.error = HiscoreError::unwritable;
      return r;
    });
    QVERIFY2(plant.end == testchild::Run::End::result && plant.result.ok(), "the other user could not plant the link");
  } else {
    QCOMPARE(::symlink(secret.toLocal8Bit(), path.toLocal8Bit()), 0);
    // The folder is closed to the other user here, so root makes the link and gives it away.
    // lchown changes the link itself; chown would follow it and hand over the private file.
    if (linkBy == "other")
      QCOMPARE(::lchown(path.toLocal8Bit(), testchild::unprivilegedUid(), testchild::unprivilegedGid()), 0);
  }

  const hiscore::HiscoreResult read = hiscore::readHiscoreFile(path.toStdString());
  const hiscore::HiscoreResult write = hiscore::writeHiscoreFile(path.toStdString(), 57);
  if (reason.isEmpty()) {
    QVERIFY2(write.ok(), write.detail.c_str());
    // The text starts with no number and so counts as 0, which 57 beats. The change in the target
    // proves that the link was followed.
    QCOMPARE(readBytes(secret), QByteArray("57\r\n"));
    return;
  }
  QCOMPARE(readBytes(secret), QByteArray("my own words\n"));
  QCOMPARE(write.error, HiscoreError::unwritable);
  QVERIFY2(QString::fromStdString(write.detail).contains(reason), write.detail.c_str());
  QCOMPARE(read.error, HiscoreError::unreadable);
  QVERIFY2(QString::fromStdString(read.detail).contains(reason), read.detail.c_str());
  QCOMPARE(meta(secret).mode, mode_t(0600));
  // A refused write leaves the link as it was, neither removed nor replaced by a file.
  QCOMPARE(QFileInfo(path).symLinkTarget(), secret);
}

// Rows with a reason expect a refusal of both reading and writing; the one with an empty reason is
// the counterpart, a shared folder that has to keep working.
void HiscoreTest::filesNotOurs_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("reason");  // "" where the record is read and written
  QTest::newRow("a hard link planted as nup.dat") << "hard link"
                                                  << "it has 2 hard links";
  QTest::newRow("a folder others may write") << "folder 0777"
                                             << "others may write its folder";
  QTest::newRow("a folder of another user") << "folder of nobody"
                                            << "belongs to another user (nobody)";
  QTest::newRow("a folder another group may write") << "folder of nogroup"
                                                    << "the group nogroup may write";
  // The folder has the same mode, 0775, as in the nogroup row. What differs is the group: here it
  // is the one the test itself runs with, so no foreign group gains the right to write.
  QTest::newRow("a folder our own group alone may write") << "folder of our group"
                                                          << "";
  QTest::newRow("a link into a folder others may write") << "link out"
                                                         << "others may write its folder";
}

void HiscoreTest::filesNotOurs() {
  // Another user who can change the record, or a second name for another
  // file that a record would overwrite: refused, with the reason, before
  // anything is read or written.
  QFETCH(QString, how);
  QFETCH(QString, reason);
  if (how.contains("nobody") || how.contains("nogroup") || how == "folder of our group")
    if (!runningAsRoot()) QSKIP("only root can give a folder to another user or group");
  Folder home;  // the player's own files, elsewhere
  const QString secret = home.file("private.txt");
  // Starts with a number on purpose: a reader that accepted the hard link would return 4321
  // without an error, so the refusal cannot come from the contents.
  writeBytes(secret, "4321 my own words\n");
  Folder folder;
  const QString path = folder.file("nup.dat");
  QString data = path;  // where the record's bytes are
  if (how == "hard link") {
    // Both names now lead to one inode with a link count of 2, and writing to either would change
    // the private file.
    QCOMPARE(::link(secret.toLocal8Bit(), path.toLocal8Bit()), 0);
    data = secret;
  } else if (how == "link out") {
    ::chmod(home.path().toLocal8Bit(), 0777);
    // The record's own folder is in order here and the open one is where the link leads. The row
    // passes only if the target's folder is checked too.
    data = home.file("real.dat");
    QCOMPARE(::symlink(data.toLocal8Bit(), path.toLocal8Bit()), 0);
    writeBytes(data, "24\r\n");
  } else {
    writeBytes(path, "24\r\n");
  }
  const QByteArray folderPath = folder.path().toLocal8Bit();
  if (how == "folder 0777") QCOMPARE(::chmod(folderPath, 0777), 0);
  // The -1 leaves the group alone, so the owner is the one thing wrong with the folder.
  if (how == "folder of nobody") QCOMPARE(::chown(folderPath, testchild::unprivilegedUid(), -1), 0);
  if (how == "folder of nogroup" || how == "folder of our group") {
    QCOMPARE(::chown(folderPath, -1, how == "folder of nogroup" ? testchild::unprivilegedGid() : ::getegid()), 0);
    QCOMPARE(::chmod(folderPath, 0775), 0);
  }
  const QByteArray before = readBytes(data);
  const QStringList entries = folder.entries();

  // Both calls run before any check, so the comparisons at the end cover what either of them might
  // have changed.
  const hiscore::HiscoreResult read = hiscore::readHiscoreFile(path.toStdString());
  const hiscore::HiscoreResult write = hiscore::writeHiscoreFile(path.toStdString(), 57);
  ::chmod(home.path().toLocal8Bit(), 0755);
  if (reason.isEmpty()) {
    // The accepted row starts from 24, which 57 beats, so both the value read and the record
    // written can be seen.
    QVERIFY2(read.ok() && read.value == 24, read.detail.c_str());
    QVERIFY2(write.ok(), write.detail.c_str());
    QCOMPARE(readBytes(path), QByteArray("57\r\n"));
    return;
  }
  QCOMPARE(read.error, HiscoreError::unreadable);
  QVERIFY2(QString::fromStdString(read.detail).contains(reason), read.detail.c_str());
  QCOMPARE(write.error, HiscoreError::unwritable);
  QVERIFY2(QString::fromStdString(write.detail).contains(reason), write.detail.c_str());
  // For the hard link this is the private file, for the link out the file in the open folder, and
  // otherwise nup.dat itself.
  QCOMPARE(readBytes(data), before);
  QCOMPARE(readBytes(secret), QByteArray("4321 my own words\n"));
  QCOMPARE(folder.entries(), entries);
}

// The question is whether putting a file at the second path would cost the player the record. When
// the record's name is a link, both the link and its target count. A different link that merely
// points at the record does not: replacing that link leaves the record where it was.
void HiscoreTest::placeOfTheRecord_data() {
  QTest::addColumn<QString>("record");  // the record's name, in the folder "game"
  QTest::addColumn<QString>("other");   // what another file is put in place as
  QTest::addColumn<bool>("takesPlace");
  QTest::newRow("the same name") << "nup.dat"
                                 << "game/nup.dat" << true;
  QTest::newRow("upwards and back") << "nup.dat"
                                    << "game/sub/../nup.dat" << true;
  QTest::newRow("through a link to the folder") << "nup.dat"
                                                << "linked/nup.dat" << true;
  // Neither path exists, so the answer has to come from the folder and the name, not from
  // comparing inodes.
  QTest::newRow("not there yet") << "none.dat"
                                 << "game/none.dat" << true;
  QTest::newRow("where the record's link leads") << "link.dat"
                                                 << "game/real.dat" << true;
  QTest::newRow("the record's link itself") << "link.dat"
                                            << "game/link.dat" << true;
  // second.dat is a hard link to nup.dat, so the names differ while the inode is the same.
  QTest::newRow("another name for its file") << "nup.dat"
                                             << "game/second.dat" << true;
  QTest::newRow("another file beside it") << "nup.dat"
                                          << "game/run.replay" << false;
  QTest::newRow("a link to the record") << "nup.dat"
                                        << "game/to-record" << false;
  QTest::newRow("the same name elsewhere") << "nup.dat"
                                           << "sub/nup.dat" << false;
}

void HiscoreTest::placeOfTheRecord() {
  QFETCH(QString, record);
  QFETCH(QString, other);
  QFETCH(bool, takesPlace);
  QTemporaryDir dir;
  QDir top(dir.path());
  QVERIFY(top.mkpath("game/sub") && top.mkpath("sub"));
  writeBytes(dir.filePath("game/nup.dat"), "24\r\n");
  writeBytes(dir.filePath("game/real.dat"), "24\r\n");
  // Exists beside the record but shares neither name nor inode with it, which makes it the plain
  // negative case.
  writeBytes(dir.filePath("game/run.replay"), "");
  QCOMPARE(::link(dir.filePath("game/nup.dat").toLocal8Bit(), dir.filePath("game/second.dat").toLocal8Bit()), 0);
  QCOMPARE(::symlink("real.dat", dir.filePath("game/link.dat").toLocal8Bit()), 0);
  QCOMPARE(::symlink("nup.dat", dir.filePath("game/to-record").toLocal8Bit()), 0);
  // A second way to the same folder: linked/nup.dat and game/nup.dat are one file under two paths
  // that differ as text.
  QCOMPARE(::symlink("game", dir.filePath("linked").toLocal8Bit()), 0);
  const std::string recordPath = dir.filePath("game/" + record).toStdString();
  // The order of the arguments matters: first the path about to be written, then the record.
  QCOMPARE(hiscore::takesRecordsPlace(dir.filePath(other).toStdString(), recordPath), takesPlace);
}

// Goes through the life of a temporary file: left behind by a killed child, spared while it is
// fresh, and removed by a later write once it is old. Files that merely resemble it are there
// throughout and must outlast every write.
void HiscoreTest::leftoversOfAKilledWrite() {
  Folder folder;
  const QString path = folder.file("nup.dat");
  writeBytes(path, "-1234\r\n");

  // Killed while writing: the file size signal at its default action.
  testchild::Setup setup;
  // With a limit of 0 and the signal not ignored, the first byte written to a file ends the child.
  // It has no chance to tidy up, as with a real kill.
  setup.fileSizeLimit = 0;
  setup.ignoreFileSizeSignal = false;
  const testchild::Run run =
      testchild::inChild(setup, [&] { return hiscore::writeHiscoreFile(path.toStdString(), 57); });
  QCOMPARE(int(run.end), int(testchild::Run::End::signalled));
  QCOMPARE(run.signal, SIGXFSZ);
  QCOMPARE(readBytes(path), QByteArray("-1234\r\n"));
  const QStringList left = folder.entries();
  // The record and one temporary file. The write goes to the second, which is why the record is
  // still whole after the kill.
  QCOMPARE(left.size(), 2);
  const QString temporary = left.at(0) == "nup.dat" ? left.at(1) : left.at(0);
  // The name is the record's own, then the fixed middle part, then six letters or digits. Cleaning
  // up relies on this form, so a change to it has to be made here as well.
  QVERIFY2(QRegularExpression("^nup\\.dat\\.nuporo-[A-Za-z0-9]{6}$").match(temporary).hasMatch(),
           qPrintable(temporary));

  // Files that are not ours stay, whatever their age.
  QStringList others = {"nup.dat.nuporo-abc", "other.dat.nuporo-abcdef", "nup.dat.nuporo-abcdef.bak"};
  // "nobody" has six letters, so this name fits the form exactly. Its owner, changed below, is the
  // one thing that keeps it from being removed.
  if (runningAsRoot()) others << "nup.dat.nuporo-nobody";
  for (const QString& name : others) {
    writeBytes(folder.file(name), "");
    // An hour is well beyond the 120 seconds that suffice for the real leftover, so the age is not
    // what saves these files.
    age(folder.file(name), 3600);
  }
  if (runningAsRoot())
    QCOMPARE(::chown(folder.file("nup.dat.nuporo-nobody").toLocal8Bit(), testchild::unprivilegedUid(), -1), 0);

  // Just made, it may be another copy's write in progress: it stays.
  QVERIFY(hiscore::writeHiscoreFile(path.toStdString(), 58).ok());
  QVERIFY(folder.entries().contains(temporary));

  // Old, it is a leftover: the next good write takes it away.
  age(folder.file(temporary), 120);
  QVERIFY(hiscore::writeHiscoreFile(path.toStdString(), 59).ok());
  QCOMPARE(readBytes(path), QByteArray("59\r\n"));
  QStringList expected = others;
  expected << "nup.dat";
  // entries() returns sorted names, so the expected list has to be sorted too.
  expected.sort();
  QCOMPARE(folder.entries(), expected);
}

// The flock rows succeed because Linux keeps flock locks and fcntl record locks apart on a local
// file system. The game's write is held up by the record locks alone, shared or exclusive.
void HiscoreTest::anotherProgramsLock_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("written");  // the record goes in at once; else the write says busy
  QTest::newRow("flock -s") << "flock-shared" << true;
  QTest::newRow("flock -x") << "flock-exclusive" << true;
  // A program that may only read the file can hold up a write, for a moment.
  QTest::newRow("a read lock") << "read" << false;
  QTest::newRow("a write lock on a file open to all") << "write" << false;
}

void HiscoreTest::anotherProgramsLock() {
  // The record beside the program, as shipped: anyone may read it, and so
  // lock it. The start of a game never waits for another user's lock, and
  // a new record waits for one only briefly.
  QFETCH(QString, kind);
  QFETCH(bool, written);
  Folder folder;
  const QString path = folder.file("nup.dat");
  writeBytes(path, "24\r\n");
  // The holder opens the file for writing to take a write lock. Where it runs as nobody it needs
  // the 0666 for that; for the other kinds the right to read is enough.
  QCOMPARE(::chmod(path.toLocal8Bit(), kind == "write" ? 0666 : 0644), 0);
  // The lock is in place when the constructor returns, so no waiting is needed here. The object
  // must live until the calls below are done, as its destructor lets go.
  testlock::HeldLock lock(kind, path);
  // Asked before failure(): on a machine without the means to run the holder as another user, no
  // lock is held and the rest would prove nothing.
  if (!lock.skipped().isEmpty()) QSKIP(qPrintable(lock.skipped()));
  QVERIFY2(lock.failure().isEmpty(), qPrintable(lock.failure()));

  // In children, so that a call stuck on the lock fails the test.
  const testchild::Run read = testchild::inChild({}, [&] { return hiscore::readHiscoreFile(path.toStdString()); });
  QVERIFY2(read.end == testchild::Run::End::result, read.note.c_str());
  QVERIFY2(read.result.ok(), read.result.detail.c_str());
  // The reader gets the record in all four rows, even with a write lock held on the file.
  QCOMPARE(int(read.result.value), 24);
  const testchild::Run write =
      testchild::inChild({}, [&] { return hiscore::writeHiscoreFile(path.toStdString(), 57); });
  QVERIFY2(write.end == testchild::Run::End::result, write.note.c_str());
  if (written) {
    QVERIFY2(write.result.ok(), write.result.detail.c_str());
    QCOMPARE(readBytes(path), QByteArray("57\r\n"));
    return;
  }
  // busy is kept apart from unwritable: the record may go in on a later try, whereas a lack of
  // rights would not pass by itself.
  QCOMPARE(write.result.error, HiscoreError::busy);
  QCOMPARE(readBytes(path), QByteArray("24\r\n"));
  QCOMPARE(folder.entries(), QStringList{"nup.dat"});
  // Once it lets go, the record goes in.
  lock.release();
  // release() waits for the holder to end, so this write does not compete with it and may run in
  // the test's own process.
  const hiscore::HiscoreResult again = hiscore::writeHiscoreFile(path.toStdString(), 57);
  QVERIFY2(again.ok(), again.detail.c_str());
  QCOMPARE(readBytes(path), QByteArray("57\r\n"));
}

void HiscoreTest::lowerScoreKeepsHigherRecord() {
  // Another copy set 1500 while this one played, having read 0: its 57 is a
  // record to it, but the higher one stays.
  Folder folder;
  const QString path = folder.file("nup.dat");
  writeBytes(path, "1500\r\n");
  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path.toStdString(), 57);
  QVERIFY2(result.ok(), result.detail.c_str());
  // Keeping the higher record is a success, and the value returned is the one now in the file. A
  // caller can thus learn that its 57 was not the record after all.
  QCOMPARE(int(result.value), 1500);
  QCOMPARE(readBytes(path), QByteArray("1500\r\n"));
}

// The three rows go through the three ways of writing: a new file takes the name, the bytes go in
// through a link, or the file is made from nothing.
void HiscoreTest::copiesAtOnce_data() {
  QTest::addColumn<QString>("start");  // what nup.dat is as they begin
  QTest::addColumn<QList<int>>("scores");
  QTest::newRow("two copies, own file replaced") << "file" << QList<int>{7, 12345};
  QTest::newRow("two copies, symbolic link in place") << "symbolic link" << QList<int>{1500, 5};
  // The file vanished during the game: each copy makes it afresh.
  QTest::newRow("three copies, no file") << "missing" << QList<int>{5, 1500, 12345};
}

void HiscoreTest::copiesAtOnce() {
  // Copies end their games at the same moment, each with a record over the
  // 0 they read, while another starts and reads the file. Records of
  // different lengths, so that a write cut short or overwritten shows; the
  // order in which the copies start turns with each round.
  QFETCH(QString, start);
  QFETCH(QList<int>, scores);
  Folder folder;
  const QString path = folder.file("nup.dat");
  const std::string name = path.toStdString();
  // Whatever the order of the writes, this is what has to be left, since a lower score gives way
  // to a higher one.
  const int highest = *std::max_element(scores.begin(), scores.end());
  if (start == "symbolic link") QCOMPARE(::symlink("real.dat", path.toLocal8Bit()), 0);
  // In the link's case real.dat doesn't exist yet: writing through the link makes it.
  writeBytes(path, "0\r\n");
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    if (start == "missing") QFile::remove(path);
    else writeBytes(path, "0\r\n");  // in place, keeping the link
    // Moves the first score to the end: {5, 1500, 12345} becomes {1500, 12345, 5}. With three
    // scores each comes first in 100 of the 300 rounds.
    std::rotate(scores.begin(), scores.begin() + 1, scores.end());
    // A new pipe for every round holds back that round's children. They are all forked before the
    // parent closes its ends, which is the signal to start.
    int release[2];
    QCOMPARE(::pipe(release), 0);
    QList<pid_t> writers;
    for (const int score : scores)
      writers << startReleased(
          release, [&] { return hiscore::writeHiscoreFile(name, static_cast<std::int16_t>(score)).ok() ? 0 : 1; });
    // The reader says what it saw: 0 for 0 or no file yet, 1 for a number
    // one of the copies wrote, 2 for any other, 3 for an error.
    const pid_t reader = startReleased(release, [&] {
      // Runs at the same time as the writers, so it may see the starting value or any record on
      // its way up, but not a mixture of two.
      const hiscore::HiscoreResult read = hiscore::readHiscoreFile(name);
      // A missing file is a fair sight only in the row that removes it. Elsewhere the name must
      // exist at every moment, even while a new file takes it over.
      if (read.error == HiscoreError::missing && start == "missing") return 0;
      if (!read.ok()) return 3;
      return read.value == 0 ? 0 : scores.contains(read.value) ? 1 : 2;
    });
    ::close(release[0]);
    ::close(release[1]);
    bool allWritten = true;
    // exitStatus stands first in the condition so that it is called for every writer. The other
    // way round, one failure would leave the remaining children without a wait.
    for (const pid_t writer : writers) allWritten = exitStatus(writer) == 0 && allWritten;
    const int seen = exitStatus(reader);
    // Read once the writers and the reader have all ended, so it is the final state of the round.
    const QByteArray found = readBytes(path);
    QByteArray order;
    for (const int score : scores) order += QByteArray::number(score) + " ";
    // Gathers the round, the order of the scores, the bytes found and the reader's code, because a
    // failure that depends on timing may not come again when the test is repeated.
    const QByteArray what = "round " + QByteArray::number(round) + " (" + order.trimmed() + "): file \"" +
                            found.toPercentEncoding() + "\", reader " + QByteArray::number(seen);
    QVERIFY2(allWritten, what + ": a write failed");
    // Writing a score that merely beat the 0 read at the start would sometimes leave the lower
    // one. The check holds only if a copy compares with the file as it stands at its turn.
    QVERIFY2(found == QByteArray::number(highest) + "\r\n", what + ": not the highest record");
    // Codes 0 and 1 are the permitted sights; 2, 3 and anything from a killed reader, 128 and up,
    // fail.
    QVERIFY2(seen <= 1, what + ": the reader saw a number that nobody wrote, or failed");
    if (start == "symbolic link") QVERIFY(QFileInfo(path).isSymLink());
  }
}

// A main function without a GUI application, so the tests run on a machine with no display.
QTEST_GUILESS_MAIN(HiscoreTest)
#include "store_test.moc"
