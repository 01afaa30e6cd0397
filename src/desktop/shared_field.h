// The play field's pixels in memory that the X server shares with us
// (MIT-SHM): a frame reaches the window with one small request, with no copy
// of ours, no painter and no backing store in between. M(0) is allocated
// here; where the X server cannot take its pixels as they are (not X11, a
// remote or scaled screen, another pixel layout) there is no shared field
// and the play field paints through Qt from the same surface.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QList>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>

#include "gfx/surfaces.h"

struct xcb_connection_t;

namespace desktop {

class SharedField final : public std::pmr::memory_resource {
 public:
  // A shared segment of `bytes`, attached by the X server; null when the
  // server and screen cannot show our pixels straight from it.
  static std::unique_ptr<SharedField> create(std::size_t bytes);
  ~SharedField() override;
  SharedField(const SharedField&) = delete;
  SharedField& operator=(const SharedField&) = delete;

  // Whether `window` takes our pixels as they are (a 24-bit depth).
  bool suits(WId window) const;
  // Whether the surface's pixels lie in the segment, as they must to be put.
  bool holds(const gfx::Surface& surface) const;
  // Shows `parts` of `surface` (which must live in this segment) at the same
  // places in `window`.
  void put(WId window, const gfx::Surface& surface, const QList<QRect>& parts) const;

 private:
  SharedField(xcb_connection_t* c, void* base, std::size_t bytes, std::uint32_t segment);
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  // The program's one connection, looked up once: asking Qt for it costs
  // more than a frame's put.
  xcb_connection_t* c_;
  void* base_;
  std::size_t bytes_;
  std::uint32_t segment_;  // the X server's id of the segment
  bool lent_ = false;
  mutable std::uint32_t gc_ = 0;
};

}  // namespace desktop
