// Opening a sound, music or soundfont file by its name for reading, never
// waiting on it: a FIFO or a device put in a file's place would hold the
// game in open() or read() for ever, so only a regular file is opened, and
// what is checked is what was opened. The file is then read through the
// descriptor held here (or handed on to SDL by audio/sdl_file), never opened
// by name again. Plain C++ and POSIX; no SDL.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

namespace audio {

class DataFile {
 public:
  DataFile() = default;
  // Opens `path` read-only; ok() or why not.
  explicit DataFile(const std::string& path);
  ~DataFile();
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Why it is not open: the path names something that is not a regular
  // file (a FIFO, a device, a folder), or the system's error number.
  bool notRegular() const { return notRegular_; }
  int error() const { return error_; }
  // As a message ends: "not a regular file", "No such file or directory".
  std::string reason() const;
  std::uint64_t size() const { return size_; }
  // Gives the descriptor up to the caller, who closes it.
  int release();

 private:
  int fd_ = -1;
  int error_ = EBADF;
  bool notRegular_ = false;
  std::uint64_t size_ = 0;
};

}  // namespace audio
