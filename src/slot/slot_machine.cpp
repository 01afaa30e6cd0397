#include "slot/slot_machine.h"

#include <QFont>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "gfx/sprite_sheet.h"

namespace slot {

namespace {

using gfx::Pic;
using slot::Role;
using slot::SlotGame;
using slot::Symbol;
using Phase = slot::SlotGame::Phase;

// ---- The layout: every place on the cabinet, in the control's pixels ----

constexpr QSize kControl(442, 421);
// The reward window shows 440 x 418 of the control; keep everything inside.
constexpr QSize kVisible(440, 418);

namespace cabinet {
// Gold trim along the part the window shows, a dark line just inside it.
constexpr QRectF kTrim(2, 2, kVisible.width() - 4, kVisible.height() - 4);
constexpr double kTrimCorner = 10;
// Half-pixel edges let the one-pixel pen fill whole pixels: centred on 4.5 it covers 4 to 5, while
// the two-pixel trim centred on 2 covers 1 to 3.
constexpr QRectF kTrimInner(4.5, 4.5, kVisible.width() - 9, kVisible.height() - 9);
constexpr double kTrimInnerCorner = 8;
// The framed panels (reels, pay table, messages): a gold bevel round a dark face.
constexpr int kBevelCorner = 8;
constexpr int kFaceCorner = 5;
}  // namespace cabinet

namespace sign {
// Also the area follow() repaints while the machine is idle, so whatever moves or changes in the
// sign has to stay inside it. The heroes reach from y 11 to 41, the box from 6 to 46.
constexpr QRect kBox(8, 6, 424, 40);
constexpr int kCorner = 9;
constexpr double kBulbInset = 5;  // the bulbs' track inside the box
// Twice 30 and twice 3 make 66 bulbs. Keep that total a multiple of three: one bulb in three is
// lit, and another total would show a seam where the chase closes on itself.
constexpr int kBulbsAcross = 30;
constexpr int kBulbsDown = 3;
constexpr double kBulbRadius = 2.4;
constexpr QRect kLettering = kBox.adjusted(10, 8, -10, -8);
constexpr QPoint kShadow(2, 2);
constexpr int kTitlePx = 22;
// The hero at both ends, in from the lettering's ends and raised above it.
constexpr QSize kHero(34, 30);
constexpr int kHeroInset = 6;
constexpr int kHeroRaise = 3;
}  // namespace sign

namespace reels {
constexpr QRect kWindow(10, 52, 276, 162);
constexpr int kFaceInset = 5;
constexpr int kLeft = 20;
// The 80 pixels of a reel and a gap of 8, which puts the reels at 20, 108 and 196.
constexpr int kPitch = 88;  // from one reel's left edge to the next
constexpr int kTop = 58;
constexpr int kWidth = 80;
constexpr int kHeight = 150;
// The 150-pixel reel shows two and a half cells: the whole one on the pay line and 45 pixels above
// and below it.
constexpr int kCell = 60;          // one symbol's height on the drum
constexpr QSize kCellArt(72, 52);  // a symbol's picture fits this, centred in its cell
// A second cell above is needed in mid-scroll: the first one's top lies at 43 plus the scroll, so
// once that passes 15 pixels a gap would open below the reel's top at 58.
constexpr int kCellsAround = 2;    // cells drawn above and below the pay line's
constexpr int kLineY = kTop + kHeight / 2;
constexpr int kLineInset = 10;  // the pay line's ends inside the window
constexpr int kArrowInset = 3;  // its arrows' tips
constexpr int kArrowLength = 7;
constexpr int kArrowHalf = 6;
// "Game over" above the middle, how to play again below it.
constexpr int kGameOverRaise = 20;
constexpr int kGameOverPx = 28;
constexpr int kAgainDrop = 30;
constexpr int kAgainPx = 15;
constexpr QRect reel(int i) { return QRect(kLeft + i * kPitch, kTop, kWidth, kHeight); }
}  // namespace reels

namespace buttons {
// A stop button under each reel, the others in a row under the meters.
constexpr int kStopTop = 222;
constexpr int kStopHeight = 36;
constexpr QRect stop(int i) { return QRect(reels::reel(i).left(), kStopTop, reels::kWidth, kStopHeight); }
constexpr QRect kBet(20, 314, 80, 40);
// Written out, not derived: 108 is the second reel's left edge and 108 + 168 = 276 the third one's
// end. The stop buttons follow a change of the reels' layout by themselves, but these three do
// not.
constexpr QRect kStart(108, 314, 168, 40);
constexpr QRect kReset(294, 314, 138, 40);
constexpr int kLetteringPx = 12;
}  // namespace buttons

namespace payTable {
constexpr QRect kBox(294, 52, 138, 216);
constexpr QRect kFace = kBox.adjusted(4, 4, -4, -4);
constexpr QRect kTitle(kFace.left(), kFace.top() + 1, kFace.width(), 17);
constexpr int kTitlePx = 12;
constexpr int kFirstRowTop = kFace.top() + 19;
// Eleven roles pay or grant something, so the rows run from y 75 to 251, and the note takes 14
// pixels more before the box ends at 268. There is no room for a twelfth row at this height.
constexpr int kRowHeight = 16;
// Within a row: three icons from the left, the pay at the right.
constexpr QSize kIcon(16, 16);
constexpr int kIconLeft = 4;
// The icons start at 4, 22 and 40 and the last ends at 56, just short of the text at 60.
constexpr int kIconPitch = 18;
constexpr int kAnyPx = 11;  // the dash for any symbol
constexpr int kTextLeft = 60;
constexpr int kTextRight = 4;
constexpr int kTextPx = 12;
constexpr int kLitCorner = 3;
constexpr QRect lit(const QRect& row) { return row.adjusted(2, -1, -2, 0); }
// The note on the bonus, under the last row.
constexpr int kNoteHeight = 14;
constexpr int kNotePx = 11;
}  // namespace payTable

namespace meters {
constexpr int kLabelPx = 12;
constexpr int kSmallLabelPx = 11;
constexpr QRect kCreditsLabel(20, 262, 112, 14);
constexpr QRect kCredits(20, 277, 112, 30);
constexpr QRect kBetLabel(140, 262, 64, 14);
constexpr int kBetLampX = 152;  // the first lamp's centre
constexpr int kBetLampY = 292;
// Lamps of 17 pixels stand at 152, 172 and 192. A fourth would be centred on 212, where the payout
// meter begins, so a higher kMaxBet needs a new layout.
constexpr int kBetLampPitch = 20;
constexpr double kBetLampRadius = 8.5;
constexpr QRect kPayoutLabel(212, 262, 72, 14);
constexpr QRect kPayout(212, 277, 72, 30);
constexpr QRect kBonusLampLabel(294, 272, 70, 14);
constexpr QPointF kBonusLamp(329, 298);
constexpr double kBonusLampRadius = 9;
// Has to hold the lamp with its outline, or an idle blink would leave an old rim behind. The lamp
// reaches 9.75 pixels from its centre, so across it takes 319.25 to 338.75 of the 317 to 341 here.
constexpr QRect kBonusLampArea(317, 286, 24, 24);  // repainted while it blinks
constexpr QRect kFreeLabel(366, 272, 66, 14);
constexpr QRect kFree(374, 286, 50, 24);
}  // namespace meters

namespace board {  // the messages along the bottom
constexpr QRect kBox(10, 362, 422, 50);
constexpr QRect kFace = kBox.adjusted(4, 4, -4, -4);
constexpr QRect kFirstLine(kFace.left(), kFace.top() + 2, kFace.width(), 22);
constexpr int kFirstPx = 16;
constexpr QRect kSecondLine(kFace.left(), kFace.top() + 24, kFace.width(), 16);
constexpr int kSecondPx = 12;
}  // namespace board

// ---- Timing ----

constexpr double kFlashTime = 3.0;        // seconds a fresh win blinks
// Twice the sign's faster pace of 14 steps a second, so each of those steps falls on a beat. Other
// blinks show up to one beat late, about 36 ms.
constexpr double kBeatsPerSecond = 28.0;  // fast enough for every idle blink

// ---- The art ----

// The stand-in colour of each symbol, for a reel whose picture is missing.
const std::array<QColor, kSymbolCount> kStandIn{{
    QColor(255, 120, 170), QColor(60, 170, 70), QColor(120, 140, 180),  // NUPO WANI ONO
    QColor(150, 90, 200), QColor(170, 110, 50), QColor(40, 160, 140),   // ZIZI HOU SIMA
    QColor(190, 210, 235), QColor(240, 200, 40), QColor(240, 100, 30),  // KUMO RO BAKU
}};

QString fileName(Pic id, int index) { return QString::fromStdString(gfx::pictureFileName(id, index)); }

// The picture goes through fitted() as a loaded one does. For a reel cell of 72 x 52 the scale of
// 1.3 is floored to 1, so the ten-pixel name stays as sharp as it was drawn.
QImage standIn(Symbol s) {
  QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so without this the corners outside the rounded
  // square would show noise.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 30, 30), 2));
  p.setBrush(kStandIn[std::size_t(s)]);
  p.drawRoundedRect(QRectF(2, 2, 36, 36), 8, 8);
  QFont f = p.font();
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, symbolName(s));
  return img;
}

// The machine's lettering: its window's face, at a size of its own.
QFont uiFont(const QFont& face, int px, bool bold = true) {
  // Takes only the face from the given font and sets size and weight anew, so callers can pass the
  // painter's current font whatever the last label left in it.
  QFont f(face);
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

// Fits a picture into a box: whole-number enlargement keeps pixel art crisp,
// larger pictures are reduced smoothly.
QImage fitted(const QImage& pic, QSize box, QSize canvas) {
  // The tighter direction decides, so the whole picture fits. A 32 x 32 picture in a 72 x 52 box
  // gets min(2.25, 1.62) = 1.62, floored to 1; in a 16 x 16 box it gets 0.5 and is smoothed. The
  // picture must not be empty, which symbolPicture() ensures.
  double scale = std::min(double(box.width()) / pic.width(), double(box.height()) / pic.height());
  Qt::TransformationMode mode = Qt::SmoothTransformation;
  if (scale >= 1.0) {
    scale = std::floor(scale);
    mode = Qt::FastTransformation;
  }
  const QSize size(std::max(1, int(std::lround(pic.width() * scale))),
                   std::max(1, int(std::lround(pic.height() * scale))));
  const QImage scaled = pic.scaled(size, Qt::IgnoreAspectRatio, mode);
  // The canvas may be larger than the box. A reel picture is fitted to 72 x 52 but centred on the
  // full 80 x 60 cell, so paintReel() can draw it at the cell's corner without any offsets.
  QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.drawImage((canvas.width() - size.width()) / 2, (canvas.height() - size.height()) / 2, scaled);
  return out;
}

// A steady clock, since a change of the system's time of day would otherwise freeze the reels or
// make them jump.
std::int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::uint32_t freshSeed() {
  std::random_device device;
  // The standard allows random_device to repeat the same numbers on each run; mixing in the
  // clock's low, fast-changing bits still gives different seeds then.
  return device() ^ std::uint32_t(steadyMilliseconds());
}

// Seven-segment meters, lit as the game's own score digits are.
void paintDigit(QPainter& p, QRectF r, int bits, const QColor& on, const QColor& off) {
  const double t = r.width() * 0.18;  // stroke
  const double x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
  const double ym = (y0 + y1) / 2;
  // One horizontal stroke as a long hexagon centred on y. Its points stop 0.6 of a stroke short of
  // the digit's sides, which leaves the thin gaps between neighbouring segments.
  auto h = [&](double y) {
    QPolygonF poly{{x0 + t * 0.6, y}, {x0 + t * 1.1, y - t / 2}, {x1 - t * 1.1, y - t / 2},
                   {x1 - t * 0.6, y}, {x1 - t * 1.1, y + t / 2}, {x0 + t * 1.1, y + t / 2}};
    return poly;
  };
  auto v = [&](double x, double ya, double yb) {
    QPolygonF poly{{x, ya + t * 0.6}, {x + t / 2, ya + t * 1.1}, {x + t / 2, yb - t * 1.1},
                   {x, yb - t * 0.6}, {x - t / 2, yb - t * 1.1}, {x - t / 2, ya + t * 1.1}};
    return poly;
  };
  // The outer strokes' centre lines lie half a stroke inside the rectangle, so that their full
  // thickness stays within it.
  const double xl = x0 + t / 2, xr = x1 - t / 2, yt = y0 + t / 2, yb = y1 - t / 2;
  // The position in this array is the bit number: 0 top, 1 upper right, 2 lower right, 3 bottom, 4
  // lower left, 5 upper left, 6 middle. It has to agree with gfx::kDigitSegments. Bits 1 and 2
  // alone light the two right strokes, a figure 1.
  const std::array<QPolygonF, 7> seg{h(yt), v(xr, yt, ym), v(xr, ym, yb), h(yb), v(xl, ym, yb), v(xl, yt, ym), h(ym)};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    // Dark segments are drawn too, in the dim colour, so an unused place still shows a faint 8.
    p.setBrush((bits >> i) & 1 ? on : off);
    p.drawPolygon(seg[std::size_t(i)]);
  }
}

void paintNumber(QPainter& p, QRect box, int value, int digits, const QColor& on) {
  p.setPen(QPen(QColor(90, 80, 70), 2));
  p.setBrush(QColor(18, 8, 8));
  p.drawRoundedRect(box, 4, 4);
  // About a sixth of the lit colour plus a little warmth: (255, 60, 40) gives (62, 18, 14).
  const QColor off(on.red() / 6 + 20, on.green() / 6 + 8, on.blue() / 6 + 8);
  const double dw = (box.width() - 10.0) / digits;
  // A value too large for the meter shows as nines, so 120 free games on two digits read 99, and a
  // negative one shows as 0. The power of ten has to fit an int, which allows up to nine digits.
  value = std::clamp(value, 0, int(std::pow(10, digits)) - 1);
  // Leading places are blanks, not zeros: 42 on five digits gives three spaces, and a space is
  // passed on below as no lit segments.
  const QString text = QString::number(value).rightJustified(digits, ' ');
  for (int i = 0; i < digits; ++i) {
    const QRectF r(box.left() + 5 + i * dw + dw * 0.12, box.top() + 5, dw * 0.76, box.height() - 10);
    const QChar c = text[i];
    paintDigit(p, r, c.isDigit() ? gfx::kDigitSegments[std::size_t(c.digitValue())] : 0, on, off);
  }
}

void paintLamp(QPainter& p, QPointF centre, double radius, const QColor& colour, bool lit, const QString& label) {
  // The gradient's centre sits up and to the left of the lamp's, so the highlight looks like light
  // falling on a dome.
  QRadialGradient g(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
  if (lit) {
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.35, colour);
    g.setColorAt(1, colour.darker(160));
  } else {
    g.setColorAt(0, colour.darker(250));
    g.setColorAt(1, colour.darker(450));
  }
  p.setPen(QPen(QColor(40, 20, 20), 1.5));
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
  if (!label.isEmpty()) {
    p.setPen(lit ? QColor(60, 20, 0) : QColor(150, 120, 110));
    p.setFont(uiFont(p.font(), int(radius * 0.9)));
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter, label);
  }
}

void paintBevel(QPainter& p, QRect r, int radius) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(250, 225, 140));
  g.setColorAt(0.5, QColor(190, 140, 50));
  g.setColorAt(1, QColor(110, 70, 20));
  p.setPen(QPen(QColor(60, 30, 10), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, radius, radius);
}

void paintLabel(QPainter& p, QRect r, const QString& text, int px, const QColor& c, int align = Qt::AlignCenter) {
  // The font, pen and brush set by these helpers stay in the painter afterwards. Code that draws
  // next must set what it needs and not count on earlier values.
  p.setFont(uiFont(p.font(), px));
  p.setPen(QColor(0, 0, 0, 160));
  p.drawText(r.translated(1, 1), align, text);
  p.setPen(c);
  p.drawText(r, align, text);
}

// The places are %1 text, %2 edge, then %3 to %5 the gradient from top to bottom; a pressed button
// is filled with %5 alone. A percent sign followed by a digit anywhere else in the sheet would be
// taken for a place too.
constexpr const char kButtonStyle[] = R"(
QPushButton {
  color: %1; border: 2px solid %2; border-radius: 8px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:0.5 %4, stop:1 %5);
}
QPushButton:pressed { background: %5; padding-top: 2px; }
QPushButton:disabled {
  color: #8a7470; border: 2px solid #2a1818;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6a5250, stop:1 #3a2826);
}
)";

QString buttonStyle(const char* text, const char* edge, const char* top, const char* mid, const char* bottom) {
  return QString(kButtonStyle).arg(text, edge, top, mid, bottom);
}

// The rules' own rows, biggest pay first and the free game last. The bonus
// is starred; the note under the table says what it grants.
std::vector<PayRow> payTableOfTheRules() {
  std::vector<PayRow> rows;
  for (int r = 0; r < slot::kRoleCount; ++r) {
    const Role role = Role(r);
    const int pay = slot::payFor(role);
    const int free = slot::freeGamesFor(role);
    // Drops Role::None. ThreeBaku pays nothing either, but its free game keeps it in the table.
    if (pay == 0 && free == 0) continue;
    QString text = pay > 0 ? QString::number(pay) : QString("もう%1回").arg(free);
    if (role == Role::ThreeNupo) text += "★";
    rows.push_back({role, slot::winningLine(role), text});
  }
  // The present rules come out as 100, 50, 30, 20, 15, 10, 8, 6, 4, 2 and 0, the last being
  // ThreeBaku. Equal pays would keep the order of Role.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const PayRow& a, const PayRow& b) { return slot::payFor(a.role) > slot::payFor(b.role); });
  return rows;
}

// The red pay line across the reels, with an arrow at each end.
void paintPayLine(QPainter& p) {
  p.setPen(QPen(QColor(230, 30, 30, 220), 2));
  using namespace reels;
  p.drawLine(kWindow.left() + kLineInset, kLineY, kWindow.right() - kLineInset, kLineY);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 60, 40));
  const int l = kWindow.left() + kArrowInset, r = kWindow.right() - kArrowInset;
  p.drawPolygon(QPolygon{{l, kLineY - kArrowHalf}, {l + kArrowLength, kLineY}, {l, kLineY + kArrowHalf}});
  p.drawPolygon(QPolygon{{r, kLineY - kArrowHalf}, {r - kArrowLength, kLineY}, {r, kLineY + kArrowHalf}});
}

void paintGameOver(QPainter& p) {
  // Sets no pen: paintPayLine() runs just before and leaves the painter without one, so the
  // darkening gets no outline.
  p.setBrush(QColor(0, 0, 0, 170));
  using namespace reels;
  p.drawRect(kWindow.adjusted(kFaceInset, kFaceInset, -kFaceInset, -kFaceInset));
  paintLabel(p, kWindow.translated(0, -kGameOverRaise), "ゲームオーバー", kGameOverPx, QColor(255, 90, 80));
  paintLabel(p, kWindow.translated(0, kAgainDrop), "リセットでもう一回！", kAgainPx, QColor(255, 240, 200));
}

}  // namespace

QImage spriteThroughMask(const QImage& sprite, const QImage& mask) {
  // Gives each pixel 32 bits with an alpha channel, which the loop needs both to read rows as QRgb
  // and to clear pixels.
  QImage out = sprite.convertToFormat(QImage::Format_ARGB32);
  // Without a mask of the sprite's own size the sprite is returned whole, as pixels could not be
  // matched one to one.
  if (mask.isNull() || mask.size() != sprite.size()) return out;
  const QImage m = mask.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    // The non-const scanLine() makes the image detach from shared data, so the caller's sprite
    // keeps its pixels even when the conversion had nothing to do.
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const auto* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Masks are black and white; read anything lighter than mid-grey as white.
      if (qGray(mrow[x]) >= 128) row[x] = qRgba(0, 0, 0, 0);
    }
  }
  return out;
}

QImage symbolPicture(Symbol s, const QString& folder) {
  const gfx::PictureInfo& art = gfx::pictureOfSymbol(int(s));
  const QImage sprite(folder + fileName(art.id, art.symbolFrame));
  if (sprite.isNull()) return standIn(s);
  // The symbol's catalogue entry must name a mask. The mask's file may still be missing: it then
  // loads as a null image and the sprite shows unmasked.
  const QImage pic =
      spriteThroughMask(sprite, QImage(folder + fileName(*art.mask, gfx::maskIndex(art.id, art.symbolFrame))));
  // A mask that hides everything would leave a blank on the reel.
  for (int y = 0; y < pic.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(pic.constScanLine(y));
    for (int x = 0; x < pic.width(); ++x) {
      // One pixel that is not fully transparent is enough, so an ordinary picture ends the search
      // early.
      if (qAlpha(row[x]) > 0) return pic;
    }
  }
  return standIn(s);
}

// Plays with a random seed on the real clock. The constructor below takes both from its caller, so
// the same seed and times give the same game again.
SlotMachine::SlotMachine(QWidget* parent) : SlotMachine(freshSeed(), steadyMilliseconds, parent) {}

// clockStart_ calls the member clock_, since the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so the class must declare clock_ before
// clockStart_. The start value makes seconds() begin at 0, as the game's own time does.
SlotMachine::SlotMachine(std::uint32_t seed, Clock clock, QWidget* parent)
    : QWidget(parent), game_(seed), clock_(std::move(clock)), clockStart_(clock_()) {
  setObjectName("slot1");
  setFixedSize(kControl);
  setFocusPolicy(Qt::StrongFocus);
  // Tells Qt not to clear the control before painting, so paintEvent() has to cover each pixel
  // itself; paintCabinet() does so by filling the whole rectangle first.
  setAttribute(Qt::WA_OpaquePaintEvent);

  for (int s = 0; s < slot::kSymbolCount; ++s) {
    const QImage pic = slot::symbolPicture(Symbol(s), ":/pictures/");
    // The cell's canvas is as wide as the reel and as high as one symbol, ready to be stacked.
    // Scaling happens here once, so that a frame only has to copy images.
    cells_[std::size_t(s)] = fitted(pic, reels::kCellArt, QSize(reels::kWidth, reels::kCell));
    icons_[std::size_t(s)] = fitted(pic, payTable::kIcon, payTable::kIcon);
    if (Symbol(s) == Symbol::NUPO) hero_ = fitted(pic, sign::kHero, sign::kHero);
  }
  payRows_ = payTableOfTheRules();

  const QString red = buttonStyle("white", "#3a0808", "#ff7a6a", "#d82a20", "#8a1008");
  for (int i = 0; i < slot::kReels; ++i) {
    // Shown on the buttons only; the keys themselves are read in keyPressEvent(), and the two have
    // to be changed together.
    static constexpr std::array<const char*, slot::kReels> kKeys{"Z / 1", "X / 2", "C / 3"};
    QPushButton* b = makeButton(("stopButton" + std::to_string(i + 1)).c_str(),
                                QString("ストップ\n%1").arg(kKeys[std::size_t(i)]), buttons::stop(i));
    b->setStyleSheet(red);
    // The reel number is captured by value, because the loop's variable is gone by the time the
    // button is clicked.
    connect(b, &QPushButton::clicked, this, [this, i] { pressStop(i); });
    stopButtons[std::size_t(i)] = b;
  }
  betButton = makeButton("betButton", "ベット\nB", buttons::kBet);
  betButton->setStyleSheet(buttonStyle("white", "#08183a", "#8ab0ff", "#2a5ad8", "#102a80"));
  connect(betButton, &QPushButton::clicked, this, &SlotMachine::pressBet);

  startButton = makeButton("startButton", "スタート\nSpace / Enter", buttons::kStart);
  startButton->setStyleSheet(buttonStyle("#3a1800", "#3a2000", "#fff2a0", "#f0b020", "#b06a00"));
  connect(startButton, &QPushButton::clicked, this, &SlotMachine::pressStart);

  resetButton = makeButton("resetButton", "リセット\nR", buttons::kReset);
  resetButton->setStyleSheet(buttonStyle("white", "#0a2a10", "#90e090", "#30a040", "#106020"));
  connect(resetButton, &QPushButton::clicked, this, &SlotMachine::pressReset);

  frameTimer_.setTimerType(Qt::PreciseTimer);
  // Motion is worked out from the clock and not from the number of ticks, so a late tick drops a
  // frame but does not slow the reels. The timer is started in showEvent().
  frameTimer_.setInterval(16);  // about 60 frames a second
  connect(&frameTimer_, &QTimer::timeout, this, &SlotMachine::tick);

  // Sets the buttons for a fresh game before the first tick; otherwise Reset and the stops would
  // look usable until then.
  refreshButtons();
}

QPushButton* SlotMachine::makeButton(const char* name, const QString& text, const QRect& place) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(name);
  b->setGeometry(place);
  b->setFont(uiFont(font(), buttons::kLetteringPx));
  // The machine keeps the focus so its keys always reach it; Enter must not
  // fall through to a dialog's default button either.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

double SlotMachine::seconds() const { return double(clock_() - clockStart_) / 1000.0; }

void SlotMachine::tick() {
  // May end the game. settledAt() then differs from seenSettle_ until follow() has run, so the
  // tick that ends a game counts as moving below, even though the phase is Ready again.
  game_.advance(seconds());
  // While nothing moves only the sign's bulbs and the bonus lamp change, a
  // few times a second; repainting just them keeps an idle machine cheap.
  const bool moving = game_.phase() == Phase::Spinning || shownCredits_ < game_.credits() || winFlashing(game_.now()) ||
                      game_.settledAt() != seenSettle_;
  // One more full repaint follows the last moving tick. It removes the highlight of a win that has
  // just stopped blinking, which the small idle repaint would leave standing in the reels and the
  // pay table.
  follow(moving || wasMoving_);
  wasMoving_ = moving;
}

void SlotMachine::pressStart() {
  // The result is not needed: the game refuses a start out of turn by itself. It has advanced to
  // the new time even then, and perhaps ended a game, so follow() is called in either case.
  game_.start(seconds());
  follow();
}

void SlotMachine::pressStop(int reel) {
  // Only fixes where the reel will come to rest. The reel brakes over the following ticks, and the
  // game ends in advance() once the last one has stopped.
  game_.stop(reel, seconds());
  follow();
}

void SlotMachine::pressBet() {
  game_.changeBet(seconds());
  follow();
}

void SlotMachine::pressReset() {
  game_.reset(seconds());
  follow();
}

void SlotMachine::follow(bool repaintAll) {
  const double now = game_.now();
  // Time since the last call, whether that came from a tick or a press, so extra presses between
  // ticks do not make the credit meter count faster.
  const double dt = std::max(0.0, now - lastTick_);
  lastTick_ = now;

  // True once for each finished game, as settledAt() moves on only when a game ends.
  if (game_.settledAt() != seenSettle_) {
    seenSettle_ = game_.settledAt();
    // Role::None has no reels and starts no flash; ThreeBaku has three and flashes although it
    // pays nothing. The flash counts from when the reels came to rest, not from when a tick
    // noticed it.
    if (slot::reelsInRole(game_.lastRole()) > 0) flashFrom_ = seenSettle_;
  }

  // The credit meter counts a win up like coins dropping in, quicker for big
  // wins; a bet is taken off at once.
  const double target = game_.credits();
  if (target < shownCredits_) {
    shownCredits_ = target;
  } else {
    // Credits per second: a gap of 300 starts at 450 and slows as it closes, and below about 13
    // credits the steady 20 takes over, so the end does not crawl.
    const double rate = std::max(20.0, (target - shownCredits_) * 1.5);
    // Stopping exactly on the target matters, because tick() treats the machine as moving for as
    // long as the meter shows less than the credits.
    shownCredits_ = std::min(target, shownCredits_ + rate * dt);
  }

  refreshButtons();
  const int beat = int(std::floor(now * kBeatsPerSecond));
  if (repaintAll) {
    update();
  } else if (beat != lastBeat_) {
    // paintEvent() still goes through the whole drawing, but Qt clips it to the updated areas and
    // leaves the rest of the control as it was.
    update(sign::kBox);
    update(meters::kBonusLampArea);
  }
  // Noted after a full repaint as well, so that an idle tick within the same beat does not paint
  // again.
  lastBeat_ = beat;
}

void SlotMachine::refreshButtons() {
  // The buttons ask the game what it would accept and keep no rules of their own. Keys bypass this
  // state and rely on the game refusing the move.
  startButton->setEnabled(game_.canStart());
  for (int i = 0; i < slot::kReels; ++i) stopButtons[std::size_t(i)]->setEnabled(game_.canStop(i));
  betButton->setEnabled(game_.canChangeBet());
  resetButton->setEnabled(game_.phase() == Phase::GameOver);
}

void SlotMachine::keyPressEvent(QKeyEvent* event) {
  // Gives the reel from 0 at the left, or -1 for a key that stops none.
  auto stopKey = [](int key) {
    switch (key) {
      case Qt::Key_Z:
      case Qt::Key_1: return 0;
      case Qt::Key_X:
      case Qt::Key_2: return 1;
      case Qt::Key_C:
      case Qt::Key_3: return 2;
      default: return -1;
    }
  };
  const int key = event->key();
  const int reel = stopKey(key);
  const bool ours = reel >= 0 || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                    key == Qt::Key_B || key == Qt::Key_R;
  if (!ours) {
    QWidget::keyPressEvent(event);  // Escape and the like belong to the window
    return;
  }
  // Accepted before the test for repeats, so that a held key's repeats end here too and are not
  // passed on to the parent.
  event->accept();
  if (event->isAutoRepeat()) return;  // a held key must not stop every reel at once
  if (reel >= 0) {
    pressStop(reel);
  } else if (key == Qt::Key_B) {
    pressBet();
  } else if (key == Qt::Key_R) {
    pressReset();
  } else if (game_.phase() == Phase::Spinning) {
    // Start during a spin stops the reels one by one from the left.
    for (int i = 0; i < slot::kReels; ++i) {
      // A reel already told to stop is passed over, and the break limits each press to one reel,
      // so three presses stop all three. While the last one is still braking a further press does
      // nothing.
      if (game_.canStop(i)) {
        pressStop(i);
        break;
      }
    }
  } else {
    pressStart();
  }
}

void SlotMachine::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  frameTimer_.start();
}

void SlotMachine::hideEvent(QHideEvent* event) {
  // The clock runs on while hidden, so the first tick after showing covers the whole gap at once.
  // Reels not yet stopped are simply still spinning, and a game whose reels were all stopped ends
  // at its proper time in the past.
  frameTimer_.stop();
  QWidget::hideEvent(event);
}

bool SlotMachine::winFlashing(double t) const {
  // A negative flashFrom_ means no win yet. Starting the next game ends the blinking early, since
  // the reels no longer show the winning line.
  return flashFrom_ >= 0 && game_.phase() != Phase::Spinning && t - flashFrom_ < kFlashTime;
}

// ---- painting ----

void SlotMachine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The time of the last advance, not a fresh look at the clock, so that reels, blinks and meters
  // agree within the frame.
  const double t = game_.now();
  paintCabinet(p);
  paintMarquee(p, t);
  paintReels(p, t);
  paintPayTable(p);
  paintMeters(p, t);
  paintMessage(p, t);
}

void SlotMachine::paintCabinet(QPainter& p) const {
  QLinearGradient body(0, 0, 0, kControl.height());
  body.setColorAt(0, QColor(150, 24, 40));
  body.setColorAt(0.55, QColor(110, 14, 30));
  body.setColorAt(1, QColor(60, 8, 20));
  p.fillRect(rect(), body);
  // Gold trim along the part the window shows.
  p.setPen(QPen(QColor(230, 180, 70), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(cabinet::kTrim, cabinet::kTrimCorner, cabinet::kTrimCorner);
  p.setPen(QPen(QColor(90, 40, 10), 1));
  p.drawRoundedRect(cabinet::kTrimInner, cabinet::kTrimInnerCorner, cabinet::kTrimInnerCorner);
}

void SlotMachine::paintMarquee(QPainter& p, double t) const {
  using namespace sign;
  p.setPen(QPen(QColor(60, 30, 10), 1));
  p.setBrush(QColor(34, 10, 30));
  p.drawRoundedRect(kBox, kCorner, kCorner);

  // Bulbs chase round the sign; faster and in colours during a bonus.
  const bool party = game_.freeGames() > 0 || (winFlashing(t) && game_.lastRole() == Role::ThreeNupo);
  const int step = int(std::floor(t * (party ? 14.0 : 6.0)));
  const QRectF track = QRectF(kBox).adjusted(kBulbInset, kBulbInset, -kBulbInset, -kBulbInset);
  const int across = kBulbsAcross, down = kBulbsDown;
  int n = 0;
  auto bulb = [&](double x, double y) {
    // With step 0 bulbs 0, 3, 6 are lit, with step 1 bulbs 2, 5, 8. The bulbs are numbered
    // clockwise, so the light runs anticlockwise.
    const bool lit = (n + step) % 3 == 0;
    QColor c = party ? QColor::fromHsv((n * 25 + step * 10) % 360, 200, 255) : QColor(255, 210, 90);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? c : c.darker(330));
    p.drawEllipse(QPointF(x, y), kBulbRadius, kBulbRadius);
    ++n;
  };
  // Each side draws its first corner and leaves its last to the next side, so no corner gets two
  // bulbs and the numbering runs on unbroken.
  for (int i = 0; i < across; ++i) bulb(track.left() + track.width() * i / across, track.top());
  for (int i = 0; i < down; ++i) bulb(track.right(), track.top() + track.height() * i / down);
  for (int i = across; i > 0; --i) bulb(track.left() + track.width() * i / across, track.bottom());
  for (int i = down; i > 0; --i) bulb(track.left(), track.top() + track.height() * i / down);

  const QRect inner = kLettering;
  p.drawImage(inner.left() + kHeroInset, inner.top() - kHeroRaise, hero_);
  // Uses the canvas width, which is the same for any picture, so both heroes stand equally far in
  // from the ends.
  p.drawImage(inner.right() - kHeroInset - hero_.width(), inner.top() - kHeroRaise, hero_);

  QString title = "ぬぽろスロット";
  if (game_.freeGames() > 0) title = QString("ボーナス のこり%1回").arg(game_.freeGames());
  p.setFont(uiFont(p.font(), kTitlePx));
  p.setPen(QColor(0, 0, 0, 180));
  p.drawText(inner.translated(kShadow), Qt::AlignCenter, title);
  QLinearGradient gold(0, inner.top(), 0, inner.bottom());
  gold.setColorAt(0, QColor(255, 250, 200));
  gold.setColorAt(0.5, QColor(255, 200, 40));
  gold.setColorAt(1, QColor(220, 120, 20));
  p.setPen(QPen(QBrush(gold), 1));
  p.drawText(inner, Qt::AlignCenter, title);
}

void SlotMachine::paintReels(QPainter& p, double t) const {
  using reels::kFaceInset;
  paintBevel(p, reels::kWindow, cabinet::kBevelCorner);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 10, 10));
  p.drawRoundedRect(reels::kWindow.adjusted(kFaceInset, kFaceInset, -kFaceInset, -kFaceInset), cabinet::kFaceCorner,
                    cabinet::kFaceCorner);

  // A fresh win blinks the symbols that make it.
  const int winners = winFlashing(t) ? slot::reelsInRole(game_.lastRole()) : 0;
  // On for the first half of each 0.3 seconds, counted from the win, so the blink starts lit. It
  // has an effect only on reels counted as winners.
  const bool blinkOn = std::fmod(t - flashFrom_, 0.3) < 0.15;
  for (int i = 0; i < slot::kReels; ++i) paintReel(p, i, t, i < winners, blinkOn);

  paintPayLine(p);
  if (game_.phase() == Phase::GameOver) paintGameOver(p);
}

void SlotMachine::paintReel(QPainter& p, int i, double t, bool winner, bool blinkOn) const {
  using namespace reels;
  const QRect reel = reels::reel(i);
  p.save();
  // The cells reach past the reel at top and bottom. The clip cuts them off, and restore() at the
  // end lifts it again for the next reel.
  p.setClipRect(reel);
  QLinearGradient drum(reel.topLeft(), reel.topRight());
  drum.setColorAt(0, QColor(225, 215, 190));
  drum.setColorAt(0.5, QColor(255, 252, 240));
  drum.setColorAt(1, QColor(215, 205, 180));
  p.fillRect(reel, drum);

  // Whole pixels from one rounding, so all cells move together.
  const long long offset = std::llround(game_.reel(i).position(t) * kCell);
  // Rounds down for negative offsets too, where plain division would round towards zero. Offset
  // 130 gives base 2 and a rest of 10; offset -10 gives base -1 and a rest of 50. The rest thus
  // stays within 0 to 59.
  const long long base = offset >= 0 ? offset / kCell : -((-offset + kCell - 1) / kCell);
  const int rem = int(offset - base * kCell);
  for (int j = -kCellsAround; j <= kCellsAround; ++j) {
    // A growing rest moves the cells down, and later symbols of the strip lie higher. At rest the
    // middle cell starts at 133 - 30 = 103 and is centred on the pay line.
    const int top = kLineY - kCell / 2 + rem - j * kCell;
    const Symbol s = slot::symbolAt(i, base + j);
    if (j == 0 && winner) {
      p.fillRect(QRect(reel.left(), top, kWidth, kCell),
                 blinkOn ? QColor(255, 240, 80, 230) : QColor(255, 220, 120, 110));
    }
    // A faint trail at speed makes the 60 Hz steps read as motion.
    const double v = game_.reel(i).speed(t);
    if (v > 3.0) {
      // Half of what the reel moves in a sixtieth of a second. At top speed that is 4.5, rounded
      // to 5 pixels, so the ghosts lie 5 and 10 pixels above, where the symbol has just been.
      const int d = int(std::lround(v * kCell / 120.0));
      p.setOpacity(0.30);
      p.drawImage(reel.left(), top - d, cells_[std::size_t(s)]);
      p.setOpacity(0.15);
      p.drawImage(reel.left(), top - 2 * d, cells_[std::size_t(s)]);
      p.setOpacity(1.0);
    }
    p.drawImage(reel.left(), top, cells_[std::size_t(s)]);
    p.setPen(QPen(QColor(180, 165, 140), 1));
    p.drawLine(reel.left(), top, reel.right(), top);
  }
  // The drum curves away at the top and bottom.
  QLinearGradient shade(reel.topLeft(), reel.bottomLeft());
  shade.setColorAt(0, QColor(0, 0, 0, 190));
  shade.setColorAt(0.3, QColor(0, 0, 0, 0));
  shade.setColorAt(0.7, QColor(0, 0, 0, 0));
  shade.setColorAt(1, QColor(0, 0, 0, 190));
  // Laid over the finished cells, so that the symbols darken along with the drum.
  p.fillRect(reel, shade);
  p.restore();
}

void SlotMachine::paintPayTable(QPainter& p) const {
  using namespace payTable;
  paintBevel(p, kBox, cabinet::kBevelCorner);
  const QRect inner = kFace;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 20, 50));
  p.drawRoundedRect(inner, cabinet::kFaceCorner, cabinet::kFaceCorner);
  paintLabel(p, kTitle, "配当表 (×ベット)", kTitlePx, QColor(255, 230, 120));

  int y = kFirstRowTop;
  // Role::None has no row in the table, so it stands for lighting none.
  const Role lit = winFlashing(game_.now()) ? game_.lastRole() : Role::None;
  for (const PayRow& row : payRows_) {
    paintPayRow(p, QRect(inner.left(), y, inner.width(), kRowHeight), row, row.role == lit);
    y += kRowHeight;
  }
  paintLabel(p, QRect(inner.left(), y, inner.width(), kNoteHeight),
             QString("★ボーナス: フリー%1回").arg(slot::freeGamesFor(Role::ThreeNupo)), kNotePx, QColor(255, 140, 200));
}

void SlotMachine::paintPayRow(QPainter& p, const QRect& box, const PayRow& row, bool lit) const {
  using namespace payTable;
  if (lit) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 80, 110));
    // Qualified because the parameter lit hides the layout's function of the same name.
    p.drawRoundedRect(payTable::lit(box), kLitCorner, kLitCorner);
  }
  for (int k = 0; k < slot::kReels; ++k) {
    const QRect cell(QPoint(box.left() + kIconLeft + k * kIconPitch, box.top()), kIcon);
    if (const auto& s = row.line[std::size_t(k)]) {
      p.drawImage(cell.topLeft(), icons_[std::size_t(*s)]);
    } else {
      p.setPen(QColor(150, 140, 170));
      p.setFont(uiFont(p.font(), kAnyPx));
      p.drawText(cell, Qt::AlignCenter, "－");
    }
  }
  const QRect textBox(box.left() + kTextLeft, box.top(), box.width() - kTextLeft - kTextRight, box.height());
  paintLabel(p, textBox, row.text, kTextPx, row.role == Role::ThreeNupo ? QColor(255, 140, 200) : QColor(240, 240, 255),
             Qt::AlignRight | Qt::AlignVCenter);
}

void SlotMachine::paintMeters(QPainter& p, double t) const {
  using namespace meters;
  const QColor label(255, 235, 180);
  paintLabel(p, kCreditsLabel, "クレジット", kLabelPx, label);
  paintNumber(p, kCredits, shownCredits(), 5, QColor(255, 60, 40));

  paintLabel(p, kBetLabel, "ベット", kLabelPx, label);
  for (int b = 1; b <= slot::kMaxBet; ++b) {
    // Lamps up to the bet are lit, so a bet of 2 lights 1 and 2.
    paintLamp(p, QPointF(kBetLampX + (b - 1) * kBetLampPitch, kBetLampY), kBetLampRadius, QColor(255, 200, 40),
              b <= game_.bet(), QString::number(b));
  }

  paintLabel(p, kPayoutLabel, "配当", kLabelPx, label);
  const bool blink = winFlashing(t) && std::fmod(t - flashFrom_, 0.4) < 0.2;
  const int payout = game_.phase() == Phase::Spinning ? 0 : game_.lastPayout();
  // Three digits are enough: the best line pays 100 per credit, 300 at the highest bet.
  paintNumber(p, kPayout, payout, 3, blink ? QColor(255, 255, 160) : QColor(255, 170, 40));

  // The bonus lamp lights when a bonus waits to be lined up.
  paintLabel(p, kBonusLampLabel, "ぬぽランプ", kSmallLabelPx, label);
  // Lit for 0.55 of every 0.8 seconds of game time, independent of any win. On an idle machine the
  // change becomes visible through follow()'s small repaint.
  const bool lampOn = game_.bonusLamp() && std::fmod(t, 0.8) < 0.55;
  paintLamp(p, kBonusLamp, kBonusLampRadius, QColor(255, 80, 170), lampOn, "");
  paintLabel(p, kFreeLabel, "フリー", kSmallLabelPx, label);
  paintNumber(p, kFree, game_.freeGames(), 2, QColor(80, 255, 120));
}

// Each text has exactly one line break, since paintMessage() draws the first two lines in two
// sizes and would drop a third.
QString SlotMachine::message() const {
  switch (game_.phase()) {
    case Phase::GameOver: return "クレジットがなくなっちゃった…\nリセット(R)でもう一回！";
    case Phase::Spinning:
      // bonusLamp() changes when a game ends and not when one starts, so the hint does not give
      // away a bonus drawn for the spin in progress.
      return game_.freeGames() > 0 || game_.bonusLamp() ? "ねらって止めろ！\nストップ: Z X C  または  1 2 3"
                                                        : "ストップで止めろ！\nストップ: Z X C  または  1 2 3";
    case Phase::Ready: break;
  }
  const QString next = game_.freeGames() > 0
                           ? QString("フリーゲーム のこり%1回、スタートでどうぞ").arg(game_.freeGames())
                           : QString("ベット(B)を決めてスタート！");
  // settledAt() is negative until the first game has ended; before that lastRole() is None and
  // would read as a miss.
  if (game_.settledAt() < 0) return "ぬぽろスロットへようこそ！\n" + next;
  switch (game_.lastRole()) {
    case Role::ThreeNupo:
      return QString("ぬぽぬぽぬぽ！！ ボーナス%1回！\n").arg(slot::freeGamesFor(Role::ThreeNupo)) + next;
    case Role::ThreeBaku: return QString("ドカーン！ もう%1回タダ！\n").arg(slot::freeGamesFor(Role::ThreeBaku)) + next;
    case Role::None:
      if (game_.bonusLamp()) return "ぬぽランプ点灯！ ぬぽを3つそろえろ！\n" + next;
      return "はずれ～ だめだめね。\n" + next;
    // The payout already includes the bet: ThreeWani at a bet of 2 shows 100.
    default: return QString("あたり！ 配当 %1\n").arg(game_.lastPayout()) + next;
  }
}

void SlotMachine::paintMessage(QPainter& p, double t) const {
  paintBevel(p, board::kBox, cabinet::kBevelCorner);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(10, 24, 18));
  p.drawRoundedRect(board::kFace, cabinet::kFaceCorner, cabinet::kFaceCorner);
  const QStringList lines = message().split('\n');
  const bool big = winFlashing(t) && std::fmod(t - flashFrom_, 0.5) < 0.25;
  // value() gives an empty string for a line that is not there, where indexing would be out of
  // range.
  paintLabel(p, board::kFirstLine, lines.value(0), board::kFirstPx,
             big ? QColor(255, 255, 255) : QColor(120, 255, 160));
  paintLabel(p, board::kSecondLine, lines.value(1), board::kSecondPx, QColor(170, 210, 190));
}

}  // namespace slot
