// What the window tests share: finding a window's controls by name, reading
// their text and pixels, running a step while a nested event loop is open,
// and the checks that every window's table of controls, fonts, frames and
// backgrounds goes through.
#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "look/colours.h"

namespace test {

using Log = std::vector<std::string>;

inline QWidget* child(QWidget* window, const QString& name) {
  auto* widget = window->findChild<QWidget*>(name);
  if (!widget) qWarning("no control named %s", qPrintable(name));
  return widget;
}

inline QString textOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  return {};
}

// Client-area pixel of a window, as painted.
inline QColor pixel(QWidget* client, int x, int y) { return client->grab().toImage().pixelColor(x, y); }

// Runs `step` every few milliseconds while a nested event loop is open.
inline QTimer* every(QObject* owner, std::function<void()> step) {
  auto* timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, owner, std::move(step));
  timer->start(2);
  return timer;
}

// The control `name` of window `w` sits in `box` and shows `text`.
inline void checkControl(QWidget* w, const QString& name, const QRect& box, const QString& text) {
  QWidget* control = child(w, name);
  QVERIFY(control);
  QCOMPARE(control->geometry(), box);
  QCOMPARE(textOf(control), text);
}

// The control's font as asked for, its text colour, and no background of its own.
inline void checkFontAndColour(QWidget* w, const QString& name, const QString& family, int pixels, bool bold,
                               bool italic, const QColor& colour) {
  QWidget* control = child(w, name);
  QVERIFY(control);
  const QFont font = control->font();
  QCOMPARE(font.family(), family);
  QCOMPARE(font.pixelSize(), pixels);
  QCOMPARE(font.bold(), bold);
  QCOMPARE(font.italic(), italic);
  QCOMPARE(control->palette().color(QPalette::WindowText), colour);
  QVERIFY(!control->autoFillBackground());  // transparent
}

// Caption, size and the title bar's buttons.
inline void checkFrame(QWidget* w, const QString& caption, const QSize& size, bool fixed, bool titleBar,
                       bool closeBox) {
  QCOMPARE(w->windowTitle(), caption);
  QCOMPARE(w->size(), size);
  QCOMPARE(w->minimumSize() == w->maximumSize(), fixed);
  const Qt::WindowFlags flags = w->windowFlags();
  QCOMPARE(!(flags & Qt::FramelessWindowHint), titleBar);
  if (titleBar) {
    QVERIFY(flags & Qt::CustomizeWindowHint);  // only the buttons asked for
    QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), closeBox);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  }
}

// The background inside a self-drawn frame `frame` pixels wide, and, where
// there is one, the frame raised: light top and left, dark bottom and right.
inline void checkBackground(QWidget* w, const QColor& background, int frame) {
  const QImage image = w->grab().toImage();
  QCOMPARE(image.pixelColor(frame + 1, frame + 1), background);
  QCOMPARE(image.pixelColor(image.width() - frame - 2, image.height() - frame - 2), background);
  if (frame == 0) return;
  const int right = image.width() - 1, bottom = image.height() - 1;
  QCOMPARE(image.pixelColor(10, 0), ui::syscolor::ButtonLight);
  QCOMPARE(image.pixelColor(0, 10), ui::syscolor::ButtonLight);
  QCOMPARE(image.pixelColor(10, 1), ui::syscolor::ButtonHighlight);
  QCOMPARE(image.pixelColor(10, bottom), ui::syscolor::ButtonDarkShadow);
  QCOMPARE(image.pixelColor(right, 10), ui::syscolor::ButtonDarkShadow);
  QCOMPARE(image.pixelColor(right - 1, 10), ui::syscolor::ButtonShadow);
  if (frame == 3) QCOMPARE(image.pixelColor(10, 2), ui::syscolor::ButtonFace);
}

}  // namespace test
