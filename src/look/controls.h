// The plain pieces the windows are built from: labels as the game uses them,
// and the 3-D edges (raised window frames, the play field's sunken edge).
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QLabel;
class QPainter;
class QRect;
class QWidget;

namespace ui {

// A label as the windows use them: transparent, one line, clipped to its box.
QLabel* addLabel(QWidget* parent, const QString& name, const QRect& box, const QString& text, const QFont& font,
                 const QColor& colour, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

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

}  // namespace ui
