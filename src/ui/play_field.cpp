#include "ui/play_field.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "game/state.h"
#include "gfx/frame_changes.h"
#include "look/controls.h"

namespace ui {

std::unique_ptr<desktop::SharedField> PlayField::sharedMemory() {
  return desktop::SharedField::create(std::size_t(game::kField) * std::size_t(game::kField) * sizeof(gfx::Pixel));
}

PlayField::PlayField(const gfx::Surface& field, const desktop::SharedField* shared, QWidget* parent)
    : QWidget(parent),
      field_(field),
      // Format_RGB32 takes the surface's 0x00RRGGBB pixels as they are: its
      // top byte is ignored.
      image_(reinterpret_cast<const uchar*>(field.data()), field.allocatedWidth(), field.ScaleHeight(),
             qsizetype(field.stride()) * qsizetype(sizeof(gfx::Pixel)), QImage::Format_RGB32),
      width_(game::kFieldOuter) {
  setObjectName("M(0)");
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (shared && shared->holds(field)) {
    screen_ = new desktop::FieldWindow(field, *shared, this);
    screen_->setGeometry(inside());
    if (!screen_->suits()) paintThroughQt();
  }
}

// The window's pixels are not the ones the server keeps for us: paint as
// anywhere else.
void PlayField::paintThroughQt() {
  delete screen_;
  screen_ = nullptr;
  update();
}

QRect PlayField::inside() const {
  const int b = int(game::kFieldBorder * zoom_ + 0.5);
  return QRect(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
}

// Where the surface's renderer keeps count of what changed, only that;
// else the whole frame.
QList<QRect> PlayField::changed() {
  QList<QRect> parts;
  if (gfx::FrameChanges* changes = field_.changes()) {
    const std::vector<gfx::Rect> changed = changes->takeChanged();
    parts.reserve(qsizetype(changed.size()));
    for (const gfx::Rect& r : changed) parts.append(QRect(r.x, r.y, r.w, r.h));
  } else {
    parts.append(QRect(0, 0, field_.ScaleWidth(), field_.ScaleHeight()));
  }
  return parts;
}

void PlayField::showFrame() {
  const QList<QRect> parts = changed();
  if (sharesFrames()) {
    screen_->show(parts);
    return;
  }
  const QRect in = inside();
  const int b = game::kFieldBorder;
  const QTransform zoom = QTransform::fromScale(zoom_, zoom_);
  for (const QRect& part : parts) update(zoom.mapRect(QRectF(part.translated(b, b))).toAlignedRect().intersected(in));
}

void PlayField::setWidth(int width) {
  width_ = width;
  place();
}

void PlayField::setZoom(double zoom) {
  zoom_ = zoom;
  place();
  resizeEvent(nullptr);
}

void PlayField::place() {
  resize(int(width_ * zoom_ + 0.5), int(game::kFieldOuter * zoom_ + 0.5));
  update();
}

void PlayField::resizeEvent(QResizeEvent*) {
  if (!screen_) return;
  const QRect in = inside();
  screen_->setGeometry(in);
  screen_->setVisible(!in.isEmpty() && zoom_ == 1.0);
}

void PlayField::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // One image pixel to one screen pixel; on a scaled screen each becomes a
  // block, never a blur.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (zoom_ != 1.0) return paintZoomed(p);
  const QRect in = inside();
  // A frame repaints only the inside; the edge only when it was uncovered.
  if (!in.contains(event->rect())) drawSunkenEdge(p, rect());
  if (screen_) return;
  for (const QRect& r : event->region()) {
    const QRect part = in.intersected(r);
    if (!part.isEmpty()) p.drawImage(part, image_, part.translated(-in.topLeft()));
  }
}

// Drawn at zoom 1 through the painter's scale; what needs no repainting is
// clipped away by the painter.
void PlayField::paintZoomed(QPainter& p) {
  p.scale(zoom_, zoom_);
  const QRect outer(0, 0, width_, game::kFieldOuter);
  drawSunkenEdge(p, outer);
  const int b = game::kFieldBorder;
  const QRect in = outer.adjusted(b, b, -b, -b);
  if (!in.isEmpty()) p.drawImage(in, image_, QRect(QPoint(0, 0), in.size()));
}

}  // namespace ui
