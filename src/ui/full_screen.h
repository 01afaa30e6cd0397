// The main window in full screen: the client square at the largest whole
// scale that fits the screen, centred on black, with the menu bar, the play
// field and the label beneath it enlarged alike; and back to the window's own
// scale and place. F11 goes in and out, Esc goes out, and the window
// manager's own full-screen request comes here as well. A switch is done,
// and reported, once the window manager has the window in full screen or
// back in its own size and place on the screen.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

class QLabel;
class QMainWindow;
class QWidget;

namespace ui {

class PlayField;

// The largest whole number k (at least 1) with a client square of `client`
// pixels and a menu bar `menu` pixels high, both times k, fitting `screen`,
// all in the screen's own pixels.
int wholeScaleFor(QSize screen, int client, int menu);

class FullScreen : public QObject {
 public:
  struct Parts {
    QMainWindow* window;
    QWidget* client;  // the central square: the field and the label
    PlayField* field;
    QLabel* label;
  };
  explicit FullScreen(Parts parts);

  bool on() const { return on_; }
  // F11 and Esc: true when the key was taken.
  bool key(int qtKey);
  // Into full screen or out of it; nothing while a switch is not done yet.
  void toggle();
  // Follows the window's state, whoever changed it.
  void stateChanged();
  // How much larger than at the window's own scale things are drawn now.
  double zoom() const { return zoom_; }

 private:
  void enlarge();
  void restore();
  void setZoom(double zoom);
  void takeKeyboard();
  void show();   // the window, as `want_` says
  void watch();  // until the window manager has it as `want_` says
  void look();
  bool settled();
  void done();

  Parts parts_;
  QWidget* stage_ = nullptr;  // black, all of the screen below the menu bar
  QPoint place_;              // the window's client area's, before
  bool on_ = false;
  int scale_ = 1;      // the whole scale in full screen
  bool want_ = false;  // full screen, for the switch under way
  bool switching_ = false;
  bool hidden_ = false;  // hidden to be shown anew, once the window manager has let it go
  bool remapped_ = false;
  bool looking_ = false;
  QRect seen_;  // the window's client area at the last look
  QTimer poll_;
  QElapsedTimer since_;
  double zoom_ = 1.0;
  int menuHeight_ = 0;  // the menu bar's, at the window's own scale
};

}  // namespace ui
