// Reading and writing nup.dat: the file work behind the game's two calls,
// handing back what went wrong instead of acting on it. What the player is
// told is hiscore/messages'; showing it and ending the program belong to
// ui/hiscore_file.
#pragma once

#include <cstdint>
#include <string>

#include "hiscore/record.h"

namespace hiscore {

enum class HiscoreError {
  none,
  missing,     // no file at the path
  unreadable,  // present but cannot be opened or read
  empty,
  overflow,
  unwritable,  // cannot be created, written or put in place
  blankStart,  // nothing but blanks and line ends in all that is read of it
  busy,        // another program kept it locked while we waited to write
};

struct HiscoreResult {
  HiscoreError error = HiscoreError::none;
  std::int16_t value = 0;  // what was read, when error is none
  std::string path;
  std::string detail;  // the system's own words, where it gave any

  bool ok() const { return error == HiscoreError::none; }
};

// Only a regular file is read; a FIFO or a device is unreadable, never waited
// on. Nor is a lock: the reader takes a read lock if it can have one at once,
// and otherwise reads the file until two reads in a row agree.
// Both calls refuse a record that someone else could set, erase or swap:
// every folder on the way (the one named, and that of each symbolic link
// followed) must be ours or root's and closed to everyone else. They refuse
// a file with more than one name too, which may be a hard link planted as a
// trap for one of the player's own files.
HiscoreResult readHiscoreFile(const std::string& path);
// Reports success only once every byte of the record is on disk; a failure
// leaves the old record whole. Under a write lock on the file (fcntl's, which
// only a program that may write the file can hold against a reader) the
// stored number is read again: if another copy of the game has meanwhile
// stored one at least as high, that one stays, the call succeeds, and
// `value` is that number rather than `score`. The lock is waited for a
// second at most: a file that another program holds longer is `busy`, and
// nothing is changed. A missing file is made afresh, whole before it has the
// name and never over one that another copy made meanwhile, which is then
// read under the lock as any other. A file of ours in a folder we may write
// is replaced: the record goes to a temporary file "nup.dat.nuporo-XXXXXX"
// beside it, which is renamed over it. Any other file (another user's, one
// reached through a symbolic link, one in a folder we may not write) is
// rewritten in place, keeping its owner, group, mode and the link. A new
// file gets the old one's ACL and user attributes; a file with attributes of
// any other kind is rewritten in place. Temporary files of ours that a
// killed run left behind go once a write succeeds.
HiscoreResult writeHiscoreFile(const std::string& path, std::int16_t score);

// A player's first record: makes the missing folders on the way to `path`
// (mode 0700 under the umask, as for a user's data folders) and creates
// `path` holding `score`, mode 0644 under the umask. Anything already there
// under that name, also one made meanwhile by another copy of the game, is
// left as it is and the result is ok; reading it then says what it is. A
// folder that someone else could write is refused, as the reading would.
HiscoreResult createHiscoreFile(const std::string& path, std::int16_t score);

// Whether a file renamed to `other` would take the place of the record at
// `path`, there or not: the same name in the same folder, as `path` gives
// it or where its symbolic links lead, or another name for the record's
// file. A link to the record is not its place: a rename replaces the link.
bool takesRecordsPlace(const std::string& other, const std::string& path);

}  // namespace hiscore
