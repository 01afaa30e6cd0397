// Reads the screen of the X display in $DISPLAY for the whole-program tests.
//   screen_probe shot FILE                       the whole screen as a PNG
//   screen_probe find WINDOW X Y W H RRGGBB      pixels of that colour
//   screen_probe ink WINDOW X Y W H RRGGBB       pixels of any other colour
//   screen_probe digest WINDOW X Y W H           a digest of the pixels there
//   screen_probe autorepeat off                  held keys no longer repeat
// The rectangle is in the window's own pixels (WINDOW: an X window id in
// decimal or 0x hex). find and ink print the box around the pixels they
// found, "LEFT TOP RIGHT BOTTOM" (inclusive, in the window's pixels), or
// "none".
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif
#include <xcb/xcb.h>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: screen_probe shot FILE | {find|ink} WINDOW X Y W H RRGGBB | digest WINDOW X Y W H | "
               "autorepeat off\n");
  return 64;
}

// Where the window's top-left pixel lies on the screen.
bool windowOrigin(unsigned long window, QPoint& origin) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* c = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  auto* reply = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, xcb_window_t(window), screen->root, 0, 0), nullptr);
  if (!reply) return false;
  origin = QPoint(reply->dst_x, reply->dst_y);
  std::free(reply);
  return true;
}

// The pixels of the rectangle given as WINDOW X Y W H in argv[2] to argv[6].
bool grab(char** argv, QRect& box, QImage& image) {
  const unsigned long window = std::strtoul(argv[2], nullptr, 0);
  box = QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
  QPoint origin;
  if (!windowOrigin(window, origin)) {
    std::fprintf(stderr, "screen_probe: no window %s\n", argv[2]);
    return false;
  }
  image = QGuiApplication::primaryScreen()
              ->grabWindow(0, origin.x() + box.x(), origin.y() + box.y(), box.width(), box.height())
              .toImage()
              .convertToFormat(QImage::Format_RGB32);
  return true;
}

int digest(char** argv) {
  QRect box;
  QImage image;
  if (!grab(argv, box, image)) return 1;
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (int y = 0; y < image.height(); ++y)
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
  std::printf("%s\n", hash.result().toHex().constData());
  return 0;
}

int probe(bool same, char** argv) {
  const QRgb colour = QRgb(std::strtoul(argv[7], nullptr, 16)) & 0xFFFFFF;
  QRect box;
  QImage image;
  if (!grab(argv, box, image)) return 1;
  QRect found;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (((image.pixel(x, y) & 0xFFFFFF) == colour) == same) found |= QRect(x, y, 1, 1);
  if (found.isNull()) {
    std::printf("none\n");
  } else {
    found.translate(box.topLeft());
    std::printf("%d %d %d %d\n", found.left(), found.top(), found.right(), found.bottom());
  }
  return 0;
}

// The server's own key repeat, for a test that holds a key down for long.
int autorepeatOff() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return 1;
  const std::uint32_t mode = XCB_AUTO_REPEAT_MODE_OFF;
  xcb_connection_t* c = x11->connection();
  xcb_generic_error_t* error =
      xcb_request_check(c, xcb_change_keyboard_control_checked(c, XCB_KB_AUTO_REPEAT_MODE, &mode));
  std::free(error);
  return error ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "shot") == 0)
    return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
  if (argc == 8 && std::strcmp(argv[1], "find") == 0) return probe(true, argv);
  if (argc == 8 && std::strcmp(argv[1], "ink") == 0) return probe(false, argv);
  if (argc == 7 && std::strcmp(argv[1], "digest") == 0) return digest(argv);
  if (argc == 3 && std::strcmp(argv[1], "autorepeat") == 0 && std::strcmp(argv[2], "off") == 0) return autorepeatOff();
  return usage();
}
