// Recording a game as it is played into a replay file laid out as
// replay/format says, kept safe on the disk as it grows, and the error for a
// recording that cannot be written.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/posix_file.h"
#include "replay/format.h"

namespace replay {

// The recording could not be written; what() names the file and the reason.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes a game as it is played: the header at once, then each event as it
// comes, flushed to a temporary file beside `path`, so that a killed program
// leaves what was played; finish() puts the whole file in place atomically.
class Recorder {
 public:
  // Throws WriteError when the file cannot be started, leaving nothing
  // behind. The temporary file is `path` + ".part"; one already there (left
  // by a recording that did not finish, or another copy's recording under
  // way) is never overwritten, and the error says which it is and what to
  // do about it.
  Recorder(std::string path, Header header);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Writes the event at once; the data reaches the disk at least once a
  // second. Throws WriteError (a full disk, say, or an event past
  // kMaxFrames, which no reader would take); the file written so far is
  // kept. A temporary file deleted meanwhile is written again; one put in
  // its place by someone else stops the recording.
  void add(const Event& e);
  // Writes the End event at `frame` (the frame ticks run in the whole game,
  // which may be more than the last event's count, at most kMaxFrames) and
  // the outcome, and renames the file into place: the file this recorder
  // wrote, in the folder it began in. One deleted during the game is written
  // again first. Throws WriteError, whose message names only files that are
  // there: the temporary file when it is kept.
  void finish(EndBy how, std::uint32_t frame, const Outcome& outcome);
  // For a run that ends before its game began: the temporary file, holding
  // no play, is removed (when it is still the one written here).
  void abandon();
  bool finished() const { return finished_; }
  const std::string& path() const { return path_; }
  const std::string& partPath() const { return partPath_; }

 private:
  void write(const std::vector<std::byte>& bytes);
  [[noreturn]] void fail(const std::string& reason);
  // What the file in the way at the temporary name is, and what to do.
  std::string inTheWay() const;
  // Takes the file just opened as the one written here.
  void hold();
  // Whether `name` in the folder is the file written here.
  bool holdsName(const std::string& name) const;
  // Removes `name` if it is the file written here, and closes that.
  void removeOurs(const std::string& name);
  // Writes the temporary file afresh from the one held open, which is no
  // longer at its name; "" or why it cannot be.
  std::string writeAgain();
  // Throws WriteError when the file written here is gone from its name and
  // cannot be written there again.
  void keepAtItsName();

  std::string path_;
  std::string partPath_;
  std::string name_;  // path_'s and partPath_'s last parts, in folder_
  std::string partName_;
  files::Fd folder_;  // the folder of both
  files::Fd fd_;
  std::uint64_t device_ = 0;  // the file written here
  std::uint64_t inode_ = 0;
  bool finished_ = false;
  std::uint32_t check_ = 0;      // the last record's check, which the next continues
  std::int64_t lastSyncMs_ = 0;  // steady clock, when the data last reached the disk
};

}  // namespace replay
