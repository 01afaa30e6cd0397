/*
 * Gives the game's windows their shared look and their place on the desktop. FramedWindow's
 * constructor ties most of it together: it takes the default font, sizes itself as client area
 * plus frame, fills the client through setBackground, then goes off the taskbar and to the centre
 * of the screen. Its paintEvent later draws the frame from one-pixel rings. Fonts are asked for by
 * names that resolve through Qt's application-wide substitution table, so installFontSubstitutions
 * has to fill that table before text is laid out. The taskbar code talks to the X server directly
 * and is compiled only where the xcb headers are found.
 */
#include "ui/window_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif
#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define NUPORO_HAVE_XCB 1
#endif

namespace ui {

QString programDir() { return QCoreApplication::applicationDirPath(); }

QString programFile(const QString& name) { return programDir() + QLatin1Char('/') + name; }

void makeProgramDirCurrent() { QDir::setCurrent(programDir()); }

void endProgram(int status) {
  // Whatever was written to the terminal should still reach it; files were
  // committed by their writers already. Everything else goes with the process.
  std::fflush(nullptr);
  // _Exit runs no atexit handlers or static destructors and need not flush stdio, so the flush has
  // to come first.
  std::_Exit(status);
}

void installFontSubstitutions() {
  // fontconfig alone maps none of these names to a Japanese face, so name the
  // Debian fonts ourselves, best first.
  QFont::insertSubstitutions(kPGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                        QStringLiteral("Noto Sans CJK JP")});
  QFont::insertSubstitutions(kMincho, {QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho"),
                                       QStringLiteral("Noto Serif CJK JP")});
  QFont::insertSubstitutions(kPopFace, {QStringLiteral("Reggae One"), QStringLiteral("IPAPGothic")});
}

QFont pointFont(const QString& family, double points, bool bold, bool italic) {
  QFont font(family);
  // A pixel size keeps the screen's own DPI out of it: 9 points give 9 * 96 / 72 = 12 pixels, 10
  // points give 13.33, rounded to 13.
  font.setPixelSize(qRound(points * 96.0 / 72.0));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QFont defaultWindowFont() { return pointFont(kPGothic, 9); }

void setBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  // A child widget leaves its background unpainted by default, so the palette colour would not
  // show without this.
  widget->setAutoFillBackground(true);
}

QLabel* addLabel(QWidget* parent, const QString& name, const QRect& box, const QString& text,
                 const QFont& font, const QColor& colour, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(box);
  label->setFont(font);
  label->setAlignment(alignment);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAutoFillBackground(false);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

namespace {

// One pixel ring of a 3-D edge: the top and left in one colour, the bottom
// and right (corners included) in the other.
void bevelRing(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  if (r.width() <= 0 || r.height() <= 0) return;
  // The top and left strips stop one pixel short, leaving the top right and bottom left corners to
  // the second colour. For a 4x3 rectangle at (0,0) the top covers x 0 to 2, while the bottom
  // covers x 0 to 3 at y 2.
  painter.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
  painter.fillRect(r.left(), r.top(), 1, r.height() - 1, topLeft);
  painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
  painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
}

}  // namespace

void drawRaisedFrame(QPainter& painter, const QRect& outer, bool dialogFrame) {
  QRect r = outer;
  bevelRing(painter, r, syscolor::ButtonLight, syscolor::ButtonDarkShadow);
  r.adjust(1, 1, -1, -1);
  bevelRing(painter, r, syscolor::ButtonHighlight, syscolor::ButtonShadow);
  if (dialogFrame) {
    r.adjust(1, 1, -1, -1);
    bevelRing(painter, r, syscolor::ButtonFace, syscolor::ButtonFace);
  }
}

void drawSunkenEdge(QPainter& painter, const QRect& outer) {
  QRect r = outer;
  bevelRing(painter, r, syscolor::ButtonShadow, syscolor::ButtonHighlight);
  r.adjust(1, 1, -1, -1);
  bevelRing(painter, r, syscolor::ButtonDarkShadow, syscolor::ButtonLight);
}

FramedWindow::FramedWindow(const QString& name, QSize clientSize, bool dialogFrame,
                           const QColor& background, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dialogFrame_(dialogFrame) {
  setObjectName(name);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(defaultWindowFont());
  const int frame = dialogFrame ? kDialogFrameWidth : kThinFrameWidth;
  // With a dialog frame of 3, a 200x100 client makes a 206x106 window with the client at (3,3).
  // The size must be fixed before centreOnScreen below, which reads it.
  setFixedSize(clientSize.width() + 2 * frame, clientSize.height() + 2 * frame);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->setGeometry(QRect(QPoint(frame, frame), clientSize));
  setBackground(client_, background);
  setSkipTaskbar(this);
  centreOnScreen(this);
}

void FramedWindow::dismiss() {
  hide();
  // Hiding does not trigger WA_DeleteOnClose, so deletion is requested here. It is deferred
  // because the caller may still be running in one of this window's own methods. During exec() Qt
  // clears the attribute and deletes the window itself, so nothing is deleted twice.
  if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

void FramedWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawRaisedFrame(painter, rect(), dialogFrame_);
}

#ifdef NUPORO_HAVE_XCB
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  // Waits for the server's answer. The reply is allocated by xcb and must be freed here; a failed
  // request comes back as XCB_ATOM_NONE.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace
#endif

void setSkipTaskbar(QWidget* window) {
#if defined(NUPORO_HAVE_XCB) && QT_CONFIG(xcb)
  // Null when Qt runs on another platform, such as offscreen, even though xcb was compiled in.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !window) return;
  xcb_connection_t* connection = x11->connection();
  if (!connection) return;
  // winId() creates the native window if there is none yet, so the property can be set before the
  // first show. Window managers read it when the window is mapped.
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

  // Keep whatever states are already there; Qt merges its own into them on show.
  std::vector<xcb_atom_t> atoms;
  const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    // A property that is not set yet has another type, so the list stays empty and only the skip
    // atom is written.
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
      const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      // The length is in bytes and an atom takes four, so 8 bytes are 2 atoms.
      atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  for (xcb_atom_t a : atoms)
    if (a == skip) return;
  atoms.push_back(skip);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
  // xcb buffers requests; without the flush the change could stay unsent.
  xcb_flush(connection);
#else
  (void)window;
#endif
}

void centreOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame(QPoint(0, 0), window->frameGeometry().size());
  // The available area leaves out panels and docks. With 1920x1040 at (0,0) the centre is
  // (959,519), and a 206x106 window lands at (857,467).
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, QStringLiteral("Nuporo"), text, QMessageBox::Ok, parent);
  // One Japanese face for the whole text, not a per-glyph mixture.
  box.setFont(defaultWindowFont());
  box.exec();
}

}  // namespace ui
