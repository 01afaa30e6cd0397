// A window without a title bar (the title and help windows): its client area
// sits inside a raised frame that the window draws itself, since window
// managers draw nothing there.
#pragma once

#include <QColor>
#include <QDialog>
#include <QSize>
#include <QString>

namespace ui {

// The client area of `clientSize` inside the frame, in the default window
// font, centred, off the taskbar, destroyed once gone.
class FramedWindow : public QDialog {
  Q_OBJECT

 public:
  FramedWindow(const QString& name, QSize clientSize, bool dialogFrame, const QColor& background, QWidget* parent);
  QWidget* client() const { return client_; }

 protected:
  // Hides the window and has it destroyed. Hiding, not closing, so that Qt's
  // "last window closed" never quits the program in the moment before the
  // main window appears; exec() destroys a modal window on its return, and a
  // window shown normally goes here.
  void dismiss();
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* client_ = nullptr;
  bool dialogFrame_;
};

}  // namespace ui
