// The plain POSIX file work that the record and the replays share: a
// descriptor that closes itself, the system's words for an error, a path's
// folder and last name, writing all of some bytes, and the two steps that
// put a finished file's bytes and then its name on the disk. Errors are
// errno values (0 for none), handed back and never acted on: what a failure
// means, and what the player is told, is each caller's. No Qt.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace files {

// Owns one open descriptor, or none (-1).
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes the one held, if any, and holds `fd`.
  void reset(int fd = -1);
  // Hands the descriptor over, holding none.
  int release();
  // Closes now, holding none; 0 or the error. close() is where some file
  // systems report a failed write.
  int close();

 private:
  static int close(int fd);
  int fd_;
};

std::string errorText(int error);

// "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// Where writeAll writes when given no offset: at the file's own position,
// which moves on.
inline constexpr off_t kAtPosition = -1;

// Writes all `size` bytes at `offset`, going on after an interrupted or a
// short write; 0 or the error (EIO for a write that wrote nothing).
int writeAll(int fd, const void* bytes, std::size_t size, off_t offset = kAtPosition);

// The bytes of a finished file on the disk, then the file closed; 0 or the
// error of the first that failed.
int syncAndClose(Fd& fd);

// After a rename, so that a power cut cannot bring back what the name held
// before: the folder's entries on the disk. 0 also where the file system
// cannot sync a folder (EINVAL); the error otherwise.
int syncFolder(int folder);
// The same by the folder's path; 0 when it cannot be opened for reading, as
// such a folder cannot be synced at all.
int syncFolder(const std::string& folder);

}  // namespace files
