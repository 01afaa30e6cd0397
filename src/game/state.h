// The game record of the main window, the two program-wide score values, the
// random source, and the new-game setup Form_Load.
//
// Every variable is signed 16-bit except the shot coordinates, which are
// signed 32-bit. The record is plain data: the handlers of tick, player,
// enemies, shots, damage and panel read and change it in place.
//
// The short names are the game's own, romanised Japanese:
//   NUPO  the hero                 RO     a shot (a ring of 22 slots)
//   HOU   the angry ball           ZIZI   the caped flier (joins at level 1)
//   WANI  the crocodile (level 3)  ONO    the axe (level 4)
//   KUMO  the cloud                SIMA   an island (slots 0 to 2 in play)
//   BAKU  the explosion            SU     the strip of score digits
//   BAR   the life gauge           GR     the background strip
//   SUZI  scoring a point          KURAU  taking a hit; the tenth ends the game
//   REN   the level timer          PIC    the sprite sheet
//   TimerALL, Timer1  the frame timer and the game-over timer
//   M(0), M(1), M(2)  the play field, the back buffer, the status panel
// A name with a trailing M is a sprite's mask (NUPOM, ROM, ...). The
// explosion has one frame counter per cause, BAKU_FRAME1, 2, 3 and 5: WANI
// (state 3) and ONO (state 4) share BAKU_FRAME3, so there is no BAKU_FRAME4.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <limits>

#include "game/outside.h"
#include "gfx/frame_changes.h"
#include "gfx/sprite_sheet.h"
#include "gfx/surfaces.h"

namespace game {

// Program-wide: points of the running game, and the stored high score.
extern std::int16_t SCORE;
extern std::int16_t HISCORE;

constexpr int kShots = 22;
constexpr int kIslands = 4;  // slot 3 exists but is never drawn or moved

// The main window's game variables, in their declared order.
struct GameState {
  std::int16_t NUPO_X = 0;
  std::int16_t NUPO_Y = 0;
  std::int16_t KUMO_X = 0;
  std::int16_t KUMO_Y = 0;
  // The background's row cursor. Only the tick uses it and it is 0 between
  // ticks, but it is one of the main window's variables, kept with them in
  // their declared order.
  std::int16_t STRIP_Y = 0;
  std::int16_t NUPO_FRAME = 0;
  std::int16_t RO_NEXT = 0;
  std::int16_t KEY_UP = 0;
  std::int16_t KEY_DOWN = 0;
  std::int16_t KEY_LEFT = 0;
  std::int16_t KEY_RIGHT = 0;
  std::array<std::int32_t, kShots> RO_X{};
  std::array<std::int32_t, kShots> RO_Y{};
  std::int16_t HOU_X = 0;
  std::int16_t HOU_Y = 0;
  std::array<std::int16_t, kIslands> SIMA_X{};
  std::array<std::int16_t, kIslands> SIMA_Y{};
  std::int16_t BAKU_STATE = 0;
  std::int16_t BAKU_FRAME1 = 0;
  std::int16_t LEVEL = 0;
  std::int16_t ZIZI_X = 0;
  std::int16_t ZIZI_Y = 0;
  std::int16_t BAKU_FRAME2 = 0;
  std::int16_t BAKU_FRAME3 = 0;
  std::int16_t WANI_X = 0;
  std::int16_t WANI_Y = 0;
  std::int16_t WANI_FRAME = 0;
  std::int16_t ONO_X = 0;
  std::int16_t ONO_Y = 0;
  std::int16_t SU_ONES = 0;
  std::int16_t SU_TENS = 0;
  std::int16_t SU_HUNDREDS = 0;
  std::int16_t DAMAGE = 0;
  std::int16_t BAKU_FRAME5 = 0;

  bool operator==(const GameState&) const = default;
};

// Uniform pseudo-random source in [0, 1): a 64-bit linear congruential
// generator with a fixed start state, so every run deals the same values
// until the first reseed.
class Random {
 public:
  static constexpr std::uint64_t kStartState = 0x4E55504F524F0001ULL;
  // The largest value next() gives, 1 - 2^-24; the smallest is 0.
  static constexpr double kLargest = double((1u << 24) - 1) / double(1u << 24);

  double next();
  // floor(r x a + b)
  std::int16_t draw(double a, double b);
  void reseed(std::uint64_t seed);
  std::uint64_t state() const { return state_; }

  // For tests: the next draws take these values of r, in order; then the
  // generator goes on from where it stood. A reseed keeps them.
  void deal(std::initializer_list<double> r) { dealt_.insert(dealt_.end(), r); }

 private:
  std::uint64_t state_ = kStartState;
  std::deque<double> dealt_;
};

// The three surfaces of the main window.
enum Surf { FIELD = 0, BACK = 1, PANEL = 2 };
constexpr int kFieldOuter = 421;                                  // M(0) outer size in pixels
constexpr int kFieldBorder = 2;                                   // sunken edge on each side
constexpr int kField = 417;                                       // drawable size of M(0) and M(1)
constexpr int kPanelHeight = 32;                                  // drawable height of M(2)
constexpr int kUnitsPerPixel = 15;                                // the window system's width unit
constexpr gfx::Pixel kFieldBackground = gfx::rgb(200, 200, 200);  // scroll-bar grey
constexpr gfx::Pixel kBackBackground = gfx::rgb(0, 0, 0);
constexpr gfx::Pixel kPanelBackground = gfx::rgb(128, 0, 128);

// Everything the main window's game handlers work on.
struct Game {
  // `fieldMemory` holds M(0)'s pixels: the window may show the frame straight
  // from memory it shares with the window system.
  Game(Outside& outside, gfx::SpriteSheet& sheet,
       std::pmr::memory_resource* fieldMemory = std::pmr::get_default_resource());

  GameState v;
  std::array<gfx::Surface, 3> M;
  // What changed on M(1) and M(0) from one frame to the next, so that each
  // frame moves only that; the frames come out as if composed whole.
  gfx::FrameChanges changes{M[BACK], M[FIELD]};
  int fieldWidthUnits = kFieldOuter * kUnitsPerPixel;  // M(0).Width
  // Set when the play field has narrowed away and the result window opens:
  // from then on no tick, no hit and no game-over timer event does anything,
  // even if the frame timer was switched on again during the shrink.
  bool over = false;
  // Off: the rules alone, nothing drawn or shown. Everything that decides a
  // game (moves, hits, the timers' switches) is the same, and far quicker:
  // a replay's check runs whole games this way before they are shown.
  bool draws = true;
  Random rnd;
  Outside& out;
  gfx::SpriteSheet& PIC;
};

// Draws picture `sprite`(index) through the mask the catalogue gives it into
// the back buffer at (x, y), at the sprite's size. A mask that is no array
// (ROM) serves every index of its sprite.
void drawMasked(Game& g, gfx::Pic sprite, int index, int x, int y);

// Load handler of the main window: sets up a new game and reads the high
// score.
void Form_Load(Game& g);

// Saturating 16-bit arithmetic for the values that could run out of range.
constexpr std::int16_t addSat16(int a, int b) {
  const int s = a + b;
  if (s > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (s < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return std::int16_t(s);
}
constexpr std::int32_t addSat32(std::int64_t a, std::int64_t b) {
  const std::int64_t s = a + b;
  if (s > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (s < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(s);
}

}  // namespace game
