/*
 * Thin wrappers over POSIX file calls that hand failures back as errno numbers: Fd owns the
 * descriptor, writeAll fills the file and the sync functions push it to the disk.
 */
#include "files/posix_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

int Fd::close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

void Fd::reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

int Fd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// release() empties the object first, so the destructor does not try a failed close again. With
// nothing held, the result is EBADF.
int Fd::close() { return close(release()); }

std::string errorText(int error) { return std::strerror(error); }

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int writeAll(int fd, const void* bytes, std::size_t size, off_t offset) {
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = offset == kAtPosition ? ::write(fd, at, size) : ::pwrite(fd, at, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    // If 4 of 10 bytes went out at offset 100, the next turn writes the other 6 at 104.
    at += n;
    size -= static_cast<std::size_t>(n);
    if (offset != kAtPosition) offset += n;
  }
  return 0;
}

int syncAndClose(Fd& fd) {
  // On a failed fsync the descriptor stays open in `fd`, whose reset or destructor closes it
  // later.
  if (::fsync(fd.get()) != 0) return errno;
  return fd.close();
}

int syncFolder(int folder) {
  if (::fsync(folder) != 0 && errno != EINVAL) return errno;
  return 0;
}

int syncFolder(const std::string& folder) {
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok()) return 0;
  return syncFolder(dir.get());
}

}  // namespace files
