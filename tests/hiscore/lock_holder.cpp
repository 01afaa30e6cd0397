// Holds a lock on a file as another program would, until its standard input
// closes: the tests run it as another user to see that the game neither
// waits for long nor fails to read because of it.
//   lock_holder KIND FILE
// KIND: flock-shared, flock-exclusive (as flock -s and flock -x), read or
// write (fcntl's record locks on the whole file; write opens it for writing).
// Prints "locked" once it holds the lock; status 1 when it cannot.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lock_holder KIND FILE\n");
    return 2;
  }
  const std::string kind = argv[1];
  const int fd = ::open(argv[2], kind == "write" ? O_RDWR : O_RDONLY);
  int locked = -1;
  if (fd >= 0 && kind.starts_with("flock-")) locked = ::flock(fd, kind == "flock-shared" ? LOCK_SH : LOCK_EX);
  if (fd >= 0 && (kind == "read" || kind == "write")) {
    struct flock lock {};
    lock.l_type = kind == "read" ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    locked = ::fcntl(fd, F_SETLKW, &lock);
  }
  if (locked != 0) {
    std::fprintf(stderr, "lock_holder: %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  for (char byte;;) {
    const ssize_t n = ::read(0, &byte, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) return 0;
  }
}
