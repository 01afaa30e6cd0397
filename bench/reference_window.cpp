// The whole-program benchmark's yardstick: about the least a Qt Widgets
// program can do to show the game's picture with its music. A window of the
// main window's client size repaints a 417 x 417 image at (2, 2) once a game tick,
// each repaint armed for a deadline on the steady clock, while SDL_mixer plays
// Bg.mid through the game's soundfont (the game's own audio device and music
// player, so that the sound side is the same in both programs).
//   nuporo_reference DIR   (DIR holds Bg.mid)
// With NUPORO_TICK_TRACE set, each repaint request is traced as "reference".
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

#include "audio/device.h"
#include "audio/music.h"
#include "desktop/tick_trace.h"
#include "game/tick.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPeriod = std::chrono::nanoseconds(std::chrono::seconds(1)) / game::kTicksPerSecond;
constexpr QRect kField(2, 2, 417, 417);

class Field : public QWidget {
 public:
  Field() : image_(kField.size(), QImage::Format_RGB32) {
    setWindowTitle("Nuporo reference");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(423, 423);
    for (int y = 0; y < image_.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = 0; x < image_.width(); ++x) row[x] = qRgb(x / 2, y / 2, 128);
    }
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    deadline_ = Clock::now() + kPeriod;
    arm();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(kField.topLeft(), image_);
  }

 private:
  void arm() {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
    timer_.start(std::max(wait, std::chrono::milliseconds(0)));
  }
  void tick() {
    const auto now = Clock::now();
    if (now < deadline_) return arm();
    const desktop::TickTrace trace("reference");
    update(kField);
    deadline_ = deadline_ + kPeriod > now ? deadline_ + kPeriod : now + kPeriod;
    arm();
  }

  QImage image_;
  QTimer timer_;
  Clock::time_point deadline_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "usage: nuporo_reference DIR  (a folder holding Bg.mid)\n");
    return 2;
  }
  audio::Device device;
  audio::Music music(device);
  music.mciSendString("open Bg.mid");
  music.mciSendString("play Bg.mid");
  Field field;
  field.show();
  return QApplication::exec();
}
