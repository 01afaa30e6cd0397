// The heap in use, for the soaks: malloc's count of the bytes handed out and
// not yet freed (glibc's mallinfo2).
#pragma once

#include <malloc.h>

#include <cstddef>

namespace bench {

inline std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

}  // namespace bench
