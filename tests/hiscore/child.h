// Runs one call on the score file in a child process set up as a fault
// needs: a file size limit (a full disk without root), another user (so
// that permission bits count where the tests run as root), or a folder
// mounted read-only in a mount namespace of the child's own. The parent gets
// the call's result back, or how the child ended, and never waits for ever.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <string>

#include "hiscore/store.h"

namespace testchild {

struct Setup {
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool ignoreFileSizeSignal = true;  // SIGXFSZ ignored: writes fail with EFBIG
  bool unprivileged = false;         // as root, run as the user nobody
  std::string readOnlyFolder;        // bound read-only over itself first
};

struct Run {
  enum class End { result, skipped, signalled, timedOut };
  End end = End::timedOut;
  hiscore::HiscoreResult result;
  int signal = 0;
  std::string note;  // why it was skipped, or what went wrong
};

Run inChild(const Setup& setup, const std::function<hiscore::HiscoreResult()>& call, int timeoutMs = 20000);

// The unprivileged user's ids, as the child takes them on (the current ones
// when not root).
uid_t unprivilegedUid();
gid_t unprivilegedGid();

}  // namespace testchild
