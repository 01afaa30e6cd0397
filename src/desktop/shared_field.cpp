#include "desktop/shared_field.h"

#include <QGuiApplication>
#include <QScreen>
#include <bit>
#include <cstdlib>
#include <vector>

#include "desktop/x11.h"

#if __has_include(<xcb/shm.h>) && __has_include(<sys/shm.h>) && QT_CONFIG(xcb)
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#define NUPORO_HAVE_SHM 1
#endif

namespace desktop {

#ifdef NUPORO_HAVE_SHM

namespace {

using x11::connection;

// Our pixels are 32-bit words 0x00RRGGBB in the machine's byte order: the
// server must keep depth 24 in 32 bits in that order, with those masks.
bool serverTakesOurPixels(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const bool littleEndian = std::endian::native == std::endian::little;
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) return false;
  bool pad32 = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == 24) pad32 = f.data->bits_per_pixel == 32;
  if (!pad32) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual)
        return d.data->depth == 24 && v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
               v.data->blue_mask == 0xFF;
  return false;
}

bool unscaled() {
  for (const QScreen* s : QGuiApplication::screens())
    if (s->devicePixelRatio() != 1.0) return false;
  return true;
}

}  // namespace

std::unique_ptr<SharedField> SharedField::create(std::size_t bytes) {
  xcb_connection_t* c = connection();
  // Qt's own switch for the same shared memory, for servers that offer it badly.
  if (!c || qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM") || !unscaled() || !serverTakesOurPixels(c)) return nullptr;
  auto* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
  const bool shm = version != nullptr;
  std::free(version);
  if (!shm) return nullptr;

  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id == -1) return nullptr;
  void* base = shmat(id, nullptr, 0);
  if (base == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, std::uint32_t(id), 1));
  // Once both sides are attached the segment can be marked for removal: it
  // goes when the last of them lets go, even if we are killed.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {  // a server on another machine cannot see our memory
    std::free(error);
    shmdt(base);
    return nullptr;
  }
  return std::unique_ptr<SharedField>(new SharedField(c, base, bytes, segment));
}

SharedField::~SharedField() {
  if (xcb_connection_t* c = connection()) {
    if (gc_) xcb_free_gc(c, gc_);
    xcb_shm_detach(c, segment_);
    xcb_flush(c);
  }
  shmdt(base_);
}

bool SharedField::suits(WId window) const {
  if (!window) return false;
  auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, xcb_drawable_t(window)), nullptr);
  const bool ok = geometry && geometry->depth == 24;
  std::free(geometry);
  return ok;
}

// The parts go as one put of the box around them, clipped to them by the
// graphics context: two requests a frame however many parts there are, and
// the server copies only the parts.
void SharedField::put(WId window, const gfx::Surface& surface, const QList<QRect>& parts) const {
  if (!window) return;
  QRect box;
  static std::vector<xcb_rectangle_t> clip;  // kept from frame to frame: a frame allocates nothing
  clip.clear();
  for (const QRect& part : parts) {
    if (part.isEmpty()) continue;
    box |= part;
    clip.push_back(
        {std::int16_t(part.x()), std::int16_t(part.y()), std::uint16_t(part.width()), std::uint16_t(part.height())});
  }
  if (clip.empty()) return;
  if (!gc_) {
    gc_ = xcb_generate_id(c_);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c_, gc_, xcb_drawable_t(window), XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  }
  xcb_set_clip_rectangles(c_, XCB_CLIP_ORDERING_UNSORTED, gc_, 0, 0, std::uint32_t(clip.size()), clip.data());
  const auto offset = std::uint32_t(reinterpret_cast<const char*>(surface.data()) - static_cast<const char*>(base_));
  xcb_shm_put_image(c_, xcb_drawable_t(window), gc_, std::uint16_t(surface.stride()),
                    std::uint16_t(surface.ScaleHeight()), std::uint16_t(box.x()), std::uint16_t(box.y()),
                    std::uint16_t(box.width()), std::uint16_t(box.height()), std::int16_t(box.x()),
                    std::int16_t(box.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, offset);
  xcb_flush(c_);
}

#else  // no MIT-SHM here: the play field always paints through Qt

std::unique_ptr<SharedField> SharedField::create(std::size_t) { return nullptr; }
SharedField::~SharedField() = default;
bool SharedField::suits(WId) const { return false; }
void SharedField::put(WId, const gfx::Surface&, const QList<QRect>&) const {}

#endif

bool SharedField::holds(const gfx::Surface& surface) const {
  const auto* p = reinterpret_cast<const char*>(surface.data());
  const auto* base = static_cast<const char*>(base_);
  return p >= base &&
         p + std::size_t(surface.stride()) * std::size_t(surface.ScaleHeight()) * sizeof(gfx::Pixel) <= base + bytes_;
}

SharedField::SharedField(xcb_connection_t* c, void* base, std::size_t bytes, std::uint32_t segment)
    : c_(c), base_(base), bytes_(bytes), segment_(segment) {}

// The segment holds one surface, M(0); anything else asked of it comes from
// ordinary memory.
void* SharedField::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (!lent_ && bytes <= bytes_ && alignment <= alignof(std::max_align_t)) {
    lent_ = true;
    return base_;
  }
  return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void SharedField::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
  if (p == base_) {
    lent_ = false;
    return;
  }
  std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
}

}  // namespace desktop
