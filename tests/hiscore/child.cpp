/*
 * Forks a child that changes its own surroundings, makes one call there and sends the outcome as
 * text down a pipe, which the parent reads until it closes or a deadline passes. The child sets
 * itself up in a fixed order, first the mount, then the change of user, then the limits, because a
 * mount made as root needs the rights that the change of user gives up. A child that cannot set
 * itself up reports a skip and makes no call. The parent looks at the exit status before the text,
 * since a child killed during the call has sent nothing.
 */
#include "child.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testchild {

namespace {

const passwd* nobody() { return ::getpwnam("nobody"); }

bool writeProcFile(const char* name, const std::string& text) {
  std::ofstream file(name);
  file << text;
  return static_cast<bool>(file.flush());
}

// A mount namespace of the child's own, with `folder` bound read-only over
// itself. Root needs nothing more; anyone else needs a user namespace.
std::string mountReadOnly(const std::string& folder) {
  if (::geteuid() != 0) {
    // Both ids are read before unshare: inside the new namespace they show as the overflow id
    // until the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("no user namespace for a read-only mount: ") + std::strerror(errno);
    const std::string u = std::to_string(uid), g = std::to_string(gid);
    // The kernel accepts a gid_map from an unprivileged process only after setgroups is denied, so
    // the order counts. Each map covers a single id, mapped to itself: user 1000 writes "1000 1000
    // 1".
    if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", u + " " + u + " 1") ||
        !writeProcFile("/proc/self/gid_map", g + " " + g + " 1"))
      return "cannot map the user into the user namespace";
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return std::string("no mount namespace for a read-only mount: ") + std::strerror(errno);
  }
  // Private propagation comes first so that the bind does not spread to the parent's namespace. A
  // plain bind does not take the read-only flag, so a remount of it follows.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    return std::string("cannot mount a folder read-only: ") + std::strerror(errno);
  return {};
}

std::string dropPrivileges() {
  if (::geteuid() != 0) return {};
  const passwd* user = nobody();
  if (!user) return "there is no user nobody to run as";
  // The uid goes last: without root the process could no longer change its groups.
  if (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)
    return std::string("cannot become nobody: ") + std::strerror(errno);
  return {};
}

// What the child sends back: "S" and a note when it could not set itself up,
// else "R" and the result's fields, one a line.
std::string childBody(const Setup& setup, const std::function<hiscore::HiscoreResult()>& call) {
  if (!setup.readOnlyFolder.empty())
    if (std::string why = mountReadOnly(setup.readOnlyFolder); !why.empty()) return "S" + why;
  if (setup.unprivileged)
    if (std::string why = dropPrivileges(); !why.empty()) return "S" + why;
  // The default action of SIGXFSZ dumps core; a limit of zero keeps a core file from being
  // written.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  std::signal(SIGXFSZ, setup.ignoreFileSizeSignal ? SIG_IGN : SIG_DFL);
  if (setup.fileSizeLimit != RLIM_INFINITY) {
    const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "Scannot set the file size limit";
  }
  const hiscore::HiscoreResult r = call();
  std::ostringstream out;
  out << 'R' << static_cast<int>(r.error) << '\n' << r.value << '\n' << r.path << '\n' << r.detail;
  return out.str();
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

Run parse(const std::string& out) {
  Run run;
  if (out.empty()) {
    run.end = Run::End::skipped;
    run.note = "the child said nothing";
    return run;
  }
  if (out[0] == 'S') {
    run.end = Run::End::skipped;
    run.note = out.substr(1);
    return run;
  }
  std::istringstream in(out.substr(1));
  std::string error, value;
  std::getline(in, error);
  std::getline(in, value);
  std::getline(in, run.result.path);
  // The detail comes last and is read up to a NUL, in effect to the end of the text, so it may
  // contain line breaks. The path ends at its own line.
  std::getline(in, run.result.detail, '\0');
  run.end = Run::End::result;
  run.result.error = static_cast<hiscore::HiscoreError>(std::stoi(error));
  run.result.value = static_cast<std::int16_t>(std::stoi(value));
  return run;
}

}  // namespace

uid_t unprivilegedUid() {
  if (::geteuid() != 0) return ::getuid();
  const passwd* user = nobody();
  return user ? user->pw_uid : 65534;
}

gid_t unprivilegedGid() {
  if (::geteuid() != 0) return ::getgid();
  const passwd* user = nobody();
  return user ? user->pw_gid : 65534;
}

Run inChild(const Setup& setup, const std::function<hiscore::HiscoreResult()>& call, int timeoutMs) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {Run::End::skipped, {}, 0, "no pipe"};
  const pid_t pid = ::fork();
  if (pid < 0) return {Run::End::skipped, {}, 0, "no fork"};
  if (pid == 0) {
    ::close(fds[0]);
    writeAll(fds[1], childBody(setup, call));
    ::_exit(0);
  }
  ::close(fds[1]);

  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool timedOut = false;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    // Clamped at 0 because poll takes a negative timeout as no timeout at all, which would undo
    // the deadline.
    const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = true;
      break;
    }
    char buffer[512];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut)
    return {Run::End::timedOut, {}, 0, "the call did not return within " + std::to_string(timeoutMs) + " ms"};
  if (WIFSIGNALED(status)) return {Run::End::signalled, {}, WTERMSIG(status), "killed by a signal"};
  return parse(out);
}

}  // namespace testchild
