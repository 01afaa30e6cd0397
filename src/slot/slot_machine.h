// The reward window's slot machine slot1: a self-contained control of
// 442 x 421 pixels that paints the cabinet, the three reels, the pay table,
// the meters and the messages, and owns the buttons and keys that play it.
// The rules live in slot_logic; this file only shows them and feeds them
// time and input. It needs no settings and no calls from its window.
//
// Reel symbols are the game's own sprites from the resources under
// :/pictures, drawn through their masks; a picture that is missing or
// cannot be read is replaced by a plain stand-in so the machine always works.
#pragma once

#include <QImage>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "slot/slot_logic.h"

namespace slot {

// The sprite with every pixel that its mask leaves white made transparent
// (mask black = sprite pixel). A mask of another size, or none, is ignored.
QImage spriteThroughMask(const QImage& sprite, const QImage& mask);

// The symbol's picture from `folder` ("NUPO_0.png" with "NUPOM_0.png" and so
// on), or a stand-in with the symbol's name when it cannot be read or its
// mask leaves nothing to see.
QImage symbolPicture(Symbol s, const QString& folder);

// One row of the pay table as the cabinet shows it.
struct PayRow {
  Role role;
  PartialLine line;  // an empty place shows a dash: any other symbol
  QString text;      // the pay, or the free game it grants instead
};

class SlotMachine : public QWidget {
  Q_OBJECT

 public:
  // Milliseconds on a steady clock.
  using Clock = std::function<std::int64_t()>;

  explicit SlotMachine(QWidget* parent = nullptr);
  // A machine with a fixed lottery seed and its own clock, for play that
  // must repeat exactly.
  SlotMachine(std::uint32_t seed, Clock clock, QWidget* parent = nullptr);

  const slot::SlotGame& game() const { return game_; }
  // The credit meter's reading; it counts up to the credits after a win.
  int shownCredits() const { return int(shownCredits_); }
  // The pay table as painted: every role that pays or grants free games,
  // drawn from the rules, biggest pay first.
  const std::vector<PayRow>& payRows() const { return payRows_; }

 public slots:
  // One animation frame: reads the clock, moves the reels and repaints.
  void tick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  double seconds() const;
  void pressStart();
  void pressStop(int reel);
  void pressBet();
  void pressReset();
  // Catches up with the game after input or time, refreshes the buttons and
  // repaints all, or only what changes while the machine stands still.
  void follow(bool repaintAll = true);
  void refreshButtons();
  QPushButton* makeButton(const char* name, const QString& text, const QRect& place);

  void paintCabinet(QPainter& p) const;
  void paintMarquee(QPainter& p, double t) const;
  void paintReels(QPainter& p, double t) const;
  void paintReel(QPainter& p, int reel, double t, bool winner, bool blinkOn) const;
  void paintPayTable(QPainter& p) const;
  void paintPayRow(QPainter& p, const QRect& box, const PayRow& row, bool lit) const;
  void paintMeters(QPainter& p, double t) const;
  void paintMessage(QPainter& p, double t) const;
  QString message() const;
  bool winFlashing(double t) const;

  slot::SlotGame game_;
  Clock clock_;
  std::int64_t clockStart_ = 0;
  QTimer frameTimer_;

  std::array<QImage, slot::kSymbolCount> cells_;  // one reel cell per symbol
  std::array<QImage, slot::kSymbolCount> icons_;  // pay-table size
  QImage hero_;                                   // for the sign
  std::vector<PayRow> payRows_;

  double lastTick_ = 0.0;
  double shownCredits_ = slot::kStartCredits;
  double seenSettle_ = -1.0;
  double flashFrom_ = -1.0;  // when the last win began to flash
  bool wasMoving_ = false;
  int lastBeat_ = -1;

  QPushButton* startButton = nullptr;
  std::array<QPushButton*, slot::kReels> stopButtons{};
  QPushButton* betButton = nullptr;
  QPushButton* resetButton = nullptr;
};

}  // namespace slot
