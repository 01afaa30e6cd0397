/*
 * Lays score and gauge over the back buffer, then copies that buffer to the visible field, so
 * drawStatus must run before present.
 */
#include "game/panel.h"

namespace game {

using gfx::Pic;

void drawStatus(Game& g) {
  if (!g.draws) return;
  gfx::Surface& back = g.M[BACK];
  const gfx::Surface& band = g.M[PANEL];
  gfx::BitBlt(back, 0, 0, kField, band.ScaleHeight(), band, 0, 0, gfx::SRCPAINT);
  const gfx::Surface& digits = g.PIC(Pic::SU);
  // The SU_ fields are pixel offsets into the strip, not digits: 12 points put SU_TENS at kDigitW
  // and SU_ONES at twice that.
  gfx::BitBlt(back, 0, 0, kDigitW, kDigitH, digits, g.v.SU_HUNDREDS, 0, gfx::SRCCOPY);
  gfx::BitBlt(back, kDigitW, 0, kDigitW, kDigitH, digits, g.v.SU_TENS, 0, gfx::SRCCOPY);
  gfx::BitBlt(back, 2 * kDigitW, 0, kDigitW, kDigitH, digits, g.v.SU_ONES, 0, gfx::SRCCOPY);
  // DAMAGE is the source column: after three hits the copy starts at 30. The AND must follow, as
  // this copy overwrites the same pixels.
  gfx::BitBlt(back, kGaugeX, kGaugeY, kGaugeW, kGaugeH, g.PIC(Pic::BAR, 1), g.v.DAMAGE, 0, gfx::SRCCOPY);
  gfx::BitBlt(back, kGaugeX, kGaugeY, kGaugeW, kGaugeH, g.PIC(Pic::BAR, 0), 0, 0, gfx::SRCAND);
}

void present(Game& g) {
  if (!g.draws) return;
  const gfx::Surface& back = g.M[BACK];
  gfx::BitBlt(g.M[FIELD], 0, 0, back.ScaleWidth(), back.ScaleHeight(), back, 0, 0, gfx::SRCCOPY);
}

}  // namespace game
