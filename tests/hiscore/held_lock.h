// Another program holding a lock on a file: lock_holder (lock_holder.cpp),
// run as the user nobody where the tests run as root, so that the lock is
// another user's. It holds the lock from the constructor's return until
// release() or the destructor.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace testlock {

class HeldLock {
 public:
  // kind: flock-shared, flock-exclusive, read or write, as lock_holder takes.
  HeldLock(const QString& kind, const QString& path) {
    QString program = QStringLiteral(NUPORO_LOCK_HOLDER);
    QStringList args{kind, path};
    if (::geteuid() == 0) {
      const QString setpriv = QStandardPaths::findExecutable("setpriv");
      const passwd* nobody = ::getpwnam("nobody");
      if (setpriv.isEmpty() || !nobody) {
        skipped_ = "running as root, and there is no user nobody (or no setpriv) to hold the lock as";
        return;
      }
      args = QStringList{"--reuid=" + QString::number(nobody->pw_uid), "--regid=" + QString::number(nobody->pw_gid),
                         "--clear-groups", program} +
             args;
      program = setpriv;
    }
    holder_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder_.start(program, args);
    // Until it says so or ends: a condition, not a time.
    while (!holder_.canReadLine() && holder_.state() != QProcess::NotRunning) holder_.waitForReadyRead(20000);
    if (holder_.readLine() == "locked\n") return;
    failure_ = "the lock holder did not take its lock (status " + QString::number(holder_.exitCode()) + ")";
  }
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void release() {
    if (holder_.state() == QProcess::NotRunning) return;
    holder_.closeWriteChannel();
    holder_.waitForFinished(20000);
  }
  // Why the test cannot be run here (QSKIP), or why it went wrong.
  const QString& skipped() const { return skipped_; }
  const QString& failure() const { return failure_; }

 private:
  QProcess holder_;
  QString skipped_, failure_;
};

}  // namespace testlock
