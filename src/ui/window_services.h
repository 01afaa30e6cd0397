// What every window of the game leans on: where the program lives, ending the
// run at once, the font names the windows ask for and the Debian fonts behind
// them, the classic system colours, message boxes, a hand-drawn frame for the
// windows without a title bar, and keeping windows off the taskbar.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QMessageBox>
#include <QString>

class QLabel;
class QPainter;
class QRect;
class QWidget;

namespace ui {

// Directory of the running executable (not the current directory).
QString programDir();
// programDir() + "/" + name.
QString programFile(const QString& name);
void makeProgramDirCurrent();

// Ends the process at once, also from inside nested event loops: no close
// handler runs and control never comes back to the caller.
[[noreturn]] void endProgram(int status = 0);

// The game's maker, as the credit lines name it.
inline const QString kMaker = QStringLiteral("ヌポロ工房");

// The font names the windows ask for.
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kPopFace = QStringLiteral("HGP創英角ﾎﾟｯﾌﾟ体");

// Maps every name above to an installed font; call once the QApplication exists.
void installFontSubstitutions();
// A font sized in points of a 96-dpi screen, whatever the real screen says.
QFont pointFont(const QString& family, double points, bool bold = false, bool italic = false);
// The font a window uses where nothing else is asked for.
QFont defaultWindowFont();

// System colours, as the classic desktop scheme paints them.
namespace syscolor {
inline const QColor ButtonFace{212, 208, 200};
inline const QColor ButtonText{0, 0, 0};
inline const QColor Highlight{10, 36, 106};
inline const QColor HighlightText{255, 255, 255};
inline const QColor ActiveBorder{212, 208, 200};
inline const QColor WindowText{0, 0, 0};
inline const QColor ButtonHighlight{255, 255, 255};  // 3-D highlight
inline const QColor ButtonLight{212, 208, 200};      // 3-D light
inline const QColor ButtonShadow{128, 128, 128};     // 3-D shadow
inline const QColor ButtonDarkShadow{64, 64, 64};    // 3-D dark shadow
}  // namespace syscolor

// Gives a widget a solid background colour.
void setBackground(QWidget* widget, const QColor& colour);

// A label as the windows use them: transparent, one line, clipped to its box.
QLabel* addLabel(QWidget* parent, const QString& name, const QRect& box, const QString& text,
                 const QFont& font, const QColor& colour, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// Draws a raised edge just inside `outer` (two pixels: light outside, then
// highlight, against dark shadow and shadow on the bottom and right), and, for
// a dialog frame, one more pixel of button face inside it.
void drawRaisedFrame(QPainter& painter, const QRect& outer, bool dialogFrame);
// Width of what drawRaisedFrame paints.
constexpr int kDialogFrameWidth = 3;
constexpr int kThinFrameWidth = 2;

// Draws a picture surface's sunken edge just inside `outer` (two pixels:
// shadow outside, then dark shadow, against highlight and light on the
// bottom and right).
void drawSunkenEdge(QPainter& painter, const QRect& outer);

// A window without a title bar: its client area of `clientSize` sits inside a
// raised frame the window draws itself (window managers draw nothing there),
// in the default window font, centred, off the taskbar, destroyed once gone.
class FramedWindow : public QDialog {
  Q_OBJECT

 public:
  FramedWindow(const QString& name, QSize clientSize, bool dialogFrame, const QColor& background,
               QWidget* parent);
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

// Keeps a top-level window off the taskbar. On X11 it sets
// _NET_WM_STATE_SKIP_TASKBAR before the first show; elsewhere it does nothing.
void setSkipTaskbar(QWidget* window);

// Places a top-level window so that its frame is centred on its screen.
void centreOnScreen(QWidget* window);

// Modal box captioned "Nuporo" with one OK button; returns when dismissed.
// Timers go on firing while it is open.
void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon);

}  // namespace ui
