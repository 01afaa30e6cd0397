// The main window in full screen, as the screen shows it.
//   full_screen_check look WINDOW-ID SCALE [OUT.png]
//     Grabs the window: below the menu bar it must be black but for one
//     square of 423 x SCALE pixels, centred (to a pixel) across and in the
//     height below the menu bar, whose play field is in uniform SCALE x SCALE
//     blocks. Prints what it found; the status is 0 when all holds.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int look(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const WId window = WId(QByteArray(argv[2]).toULongLong(nullptr, 0));
  const int n = QByteArray(argv[3]).toInt();
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
  if (shot.isNull() || n < 1) return std::fprintf(stderr, "full_screen_check: nothing grabbed\n"), 2;
  if (argc > 4) shot.save(QString::fromLocal8Bit(argv[4]));
  const QRgb black = qRgb(0, 0, 0);
  const int w = shot.width(), h = shot.height();
  // The menu bar runs across the top; the black begins below it, at the
  // right-hand edge, which no square of a centred field reaches.
  int menu = 0;
  while (menu < h && shot.pixel(w - 1, menu) != black) ++menu;
  if (menu == 0 || menu >= h) return std::printf("no menu bar above black at the right-hand edge\n"), 1;
  // What is not black below the menu bar: its bounding box.
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = menu; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shot.pixel(x, y) != black) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  const int side = 423 * n;
  std::printf("window %dx%d, menu bar %d high, square %dx%d at (%d, %d)\n", w, h, menu, right - left + 1,
              bottom - top + 1, left, top);
  if (right - left + 1 != side || bottom - top + 1 != side)
    return std::printf("the square is not %d wide and high\n", side), 1;
  if (std::abs(2 * left + side - w) > 1 || std::abs(2 * top + side - (h + menu)) > 1)
    return std::printf("the square is not centred\n"), 1;
  // The play field: its sunken edge is 2 x n pixels, then 417 blocks.
  const int fx = left + 2 * n, fy = top + 2 * n;
  int uneven = 0;
  for (int by = 0; by < 417; ++by)
    for (int bx = 0; bx < 417; ++bx) {
      const QRgb c = shot.pixel(fx + bx * n, fy + by * n);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          if (shot.pixel(fx + bx * n + i, fy + by * n + j) != c) ++uneven, i = j = n;
    }
  std::printf("field blocks of %dx%d: %d not uniform\n", n, n, uneven);
  return uneven == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "look") == 0) return look(argc, argv);
  std::fprintf(stderr, "usage: full_screen_check look WINDOW-ID SCALE [OUT.png]\n");
  return 2;
}
