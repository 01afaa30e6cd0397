// Grabs a window of the X display as the screen shows it and checks the
// play field in it: every field pixel must be a uniform N x N block of
// screen pixels. Optionally saves the grab as a PNG.
//   window_blocks WINDOW-ID SCALE FIELD-X FIELD-Y [OUT.png]
// FIELD-X and FIELD-Y: the field's first drawable pixel in the window, in
// screen pixels. Prints what it found; the status is 0 when every block is
// uniform.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <set>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 5) {
    std::fprintf(stderr, "usage: window_blocks WINDOW-ID SCALE FIELD-X FIELD-Y [OUT.png]\n");
    return 2;
  }
  const WId window = WId(QByteArray(argv[1]).toULongLong(nullptr, 0));
  const int n = QByteArray(argv[2]).toInt();
  const int fx = QByteArray(argv[3]).toInt(), fy = QByteArray(argv[4]).toInt();
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
  if (shot.isNull() || n < 1) {
    std::fprintf(stderr, "window_blocks: nothing grabbed of window %s\n", argv[1]);
    return 2;
  }
  if (argc > 5 && !shot.save(QString::fromLocal8Bit(argv[5]))) {
    std::fprintf(stderr, "window_blocks: cannot write %s\n", argv[5]);
    return 2;
  }
  constexpr int kField = 417;
  if (fx + kField * n > shot.width() || fy + kField * n > shot.height()) {
    std::fprintf(stderr, "window_blocks: a %dx%d grab has no room for a field of %d-pixel blocks at (%d, %d)\n",
                 shot.width(), shot.height(), n, fx, fy);
    return 1;
  }
  int uneven = 0;
  std::set<QRgb> colours;
  for (int by = 0; by < kField; ++by)
    for (int bx = 0; bx < kField; ++bx) {
      const QRgb c = shot.pixel(fx + bx * n, fy + by * n);
      colours.insert(c);
      bool same = true;
      for (int j = 0; j < n && same; ++j)
        for (int i = 0; i < n && same; ++i) same = shot.pixel(fx + bx * n + i, fy + by * n + j) == c;
      if (!same) ++uneven;
    }
  std::printf("window %dx%d; field %dx%d blocks of %dx%d pixels, %d not uniform, %zu colours\n", shot.width(),
              shot.height(), kField, kField, n, n, uneven, colours.size());
  return uneven == 0 ? 0 : 1;
}
