#include "audio/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace audio {

DataFile::DataFile(const std::string& path) {
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is
  // then turned away; it changes nothing for a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    // A socket is never opened, but it is no file either.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) notRegular_ = true;
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error_ = errno;
    ::close(fd);
    return;
  }
  error_ = 0;
  if (!S_ISREG(st.st_mode)) {
    notRegular_ = true;
    ::close(fd);
    return;
  }
  fd_ = fd;
  size_ = std::uint64_t(st.st_size);
}

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

DataFile::DataFile(DataFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), notRegular_(other.notRegular_), size_(other.size_) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    notRegular_ = other.notRegular_;
    size_ = other.size_;
  }
  return *this;
}

std::string DataFile::reason() const {
  if (ok()) return {};
  return notRegular_ ? "not a regular file" : std::strerror(error_);
}

int DataFile::release() { return std::exchange(fd_, -1); }

}  // namespace audio
