// The visible play field M(0): the frame the tick has finished, inside its
// sunken edge.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

class QPainter;

#include "desktop/field_window.h"
#include "desktop/shared_field.h"
#include "gfx/surfaces.h"

namespace ui {

// The visible play field: a 2-pixel sunken edge around the frame, shown one
// to one (nearest neighbour on a scaled screen), straight from the pixels of
// the surface M(0), which the frame tick fills. Where M(0) lives in memory
// shared with the X server, the inside is a native window of its own that the
// server fills from that memory; elsewhere it is painted through Qt.
class PlayField : public QWidget {
  Q_OBJECT
 public:
  // Memory for M(0) that the X server shares, sized for the field; null
  // where the server cannot show our pixels from it.
  static std::unique_ptr<desktop::SharedField> sharedMemory();

  // `field` is M(0); `shared`, when given, is the memory it was allocated in.
  PlayField(const gfx::Surface& field, const desktop::SharedField* shared, QWidget* parent = nullptr);
  // Shows the frame the surface holds now: of the inside of the edge, the
  // parts that changed since the last frame shown.
  void showFrame();
  // The surface's pixels as an image (no copy of its own).
  const QImage& frame() const { return image_; }
  // Whether frames go to the X server straight from the shared memory.
  bool sharesFrames() const { return screen_ != nullptr && zoom_ == 1.0; }
  // The field at `width` pixels (of its outer width; it narrows at the end)
  // and as high as it is, both times the zoom.
  void setWidth(int width);
  // Every pixel of the field and its edge drawn `zoom` times as large (in
  // full screen), in blocks; the shared memory is passed over meanwhile.
  void setZoom(double zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect inside() const;
  void place();
  void paintThroughQt();
  void paintZoomed(QPainter& p);
  QList<QRect> changed();
  const gfx::Surface& field_;
  QImage image_;
  desktop::FieldWindow* screen_ = nullptr;  // the inside, where the server fills it
  int width_;                               // before the zoom
  double zoom_ = 1.0;
};

}  // namespace ui
