// The rules of the reward window's slot machine, without any painting: the
// three reel strips and how a reel spins up, runs and brakes onto a symbol,
// the pay table, the per-game lottery and the stop control that steers each
// reel within a few symbols of where the player pressed, and the credits.
//
// Everything is deterministic for a given seed and given times, so the
// machine can be played in tests without a screen. Times are seconds on the
// caller's steady clock; reel positions are in symbols (a whole number is a
// symbol resting on the pay line, growing positions scroll the strip down).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace slot {

enum class Symbol : std::uint8_t { NUPO, WANI, ONO, ZIZI, HOU, SIMA, KUMO, RO, BAKU };
inline constexpr int kSymbolCount = 9;
static_assert(kSymbolCount == int(Symbol::BAKU) + 1, "one count for every symbol");

// The sprite's name, for labels and stand-in pictures.
const char* symbolName(Symbol s);

// What the pay line shows once all three reels rest. Cherries-like rules:
// RO counts only from the left reel.
enum class Role : std::uint8_t {
  None,
  RoLeft,     // RO on reel 1, not on reel 2
  RoRoLeft,   // RO on reels 1 and 2, not on reel 3
  ThreeNupo,  // bonus
  ThreeWani,
  ThreeOno,
  ThreeZizi,
  ThreeHou,
  ThreeSima,
  ThreeKumo,
  ThreeRo,
  ThreeBaku,  // replay: the next game is free
};
inline constexpr int kRoleCount = 12;
static_assert(kRoleCount == int(Role::ThreeBaku) + 1, "one count for every role");

inline constexpr int kReels = 3;

// A pay line reel by reel from the left, with places not (yet) fixed empty.
using PartialLine = std::array<std::optional<Symbol>, kReels>;

// The line that makes the role: its empty places take any symbol (all empty
// for None). Of the lines a pay line matches, the one with most symbols wins.
const PartialLine& winningLine(Role r);
Role roleOf(Symbol left, Symbol middle, Symbol right);

// Credits paid per credit bet.
int payFor(Role r);
// Free games a role grants at the same bet.
int freeGamesFor(Role r);
// How many reels, counted from the left, make up the role (for the flashing).
int reelsInRole(Role r);

inline constexpr int kStripLength = 24;
using Strip = std::array<Symbol, kStripLength>;
const Strip& strip(int reel);
// The symbol at a whole position; any integer, wrapping around the strip.
Symbol symbolAt(int reel, long long position);

// The stop control may let a reel run on by up to this many symbols past the
// earliest one it could brake onto.
inline constexpr int kMaxSlip = 4;

// How far (0..kMaxSlip) reel `reel` runs on past `earliest` so that the
// game's drawn role comes up. When the role cannot come up any more, the
// slip that keeps the line's smallest possible payout lowest.
int chooseSlip(int reel, long long earliest, Role drawn, const PartialLine& stopped);

// Reel motion: rest, spin-up at constant acceleration, top speed, and a
// constant-deceleration brake over the last kBrakeDistance symbols.
inline constexpr double kTopSpeed = 9.0;       // symbols per second
inline constexpr double kSpinUpTime = 0.30;    // seconds from rest to top speed
inline constexpr double kBrakeDistance = 1.0;  // symbols

class Reel {
 public:
  enum class State { Rest, SpinningUp, Spinning, Braking };

  explicit Reel(int position = 0);

  // Starts from rest after `delay` seconds.
  void start(double now, double delay);
  // The first whole position the reel can brake onto if told to stop at
  // `now` (a stop during spin-up takes effect at top speed).
  long long earliestStop(double now) const;
  // Brakes onto `target`, which must not lie before earliestStop(now).
  void stopAt(double now, long long target);

  double position(double t) const;
  double speed(double t) const;
  State state(double t) const;
  // Whether its resting place is fixed (braking, or told to stop, or at rest).
  bool hasTarget() const { return target_.has_value(); }
  // When the reel comes to rest; only meaningful once it has a target.
  double restTime() const { return restTime_; }
  // The whole position it rests on (or will rest on once stopping).
  long long restPosition() const;
  // Forgets motion before `t`; positions before it are no longer asked for.
  void forget(double t);

 private:
  struct Segment {
    double t0;  // start time
    double x0;  // position at t0
    double v0;  // speed at t0
    double a;   // acceleration
  };
  const Segment& segmentAt(double t) const;

  std::vector<Segment> segments_;  // in time order; the last one lasts forever
  std::optional<long long> target_;
  double restTime_ = 0.0;
  double fullSpeedAt_ = 0.0;
};

// Uniform draws from a seeded Mersenne twister; our own bounded draw so the
// sequence is the same with every standard library.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : engine_(seed) {}
  // 0 <= result < n, n > 0.
  std::uint32_t below(std::uint32_t n);
  // 0 <= result < 1.
  double unit() { return below(1u << 24) / double(1u << 24); }

 private:
  std::mt19937 engine_;
};

// The per-game lottery: weights out of kLotteryTotal.
inline constexpr std::uint32_t kLotteryTotal = 65536;
std::uint32_t lotteryWeight(Role r);
Role drawRole(Rng& rng);

inline constexpr int kStartCredits = 50;
inline constexpr int kMaxBet = 3;
inline constexpr int kMaxCredits = 99999;

class SlotGame {
 public:
  enum class Phase { Ready, Spinning, GameOver };

  explicit SlotGame(std::uint32_t seed);

  Phase phase() const { return phase_; }
  int credits() const { return credits_; }
  int bet() const { return bet_; }
  int freeGames() const { return freeGames_; }
  // The bonus was drawn and not yet lined up; lit once a game ends with it.
  bool bonusLamp() const { return bonusLamp_; }
  Role lastRole() const { return lastRole_; }
  int lastPayout() const { return lastPayout_; }
  // Time of the last advance.
  double now() const { return now_; }
  // When the last game ended (all reels at rest); negative before the first.
  double settledAt() const { return settledAt_; }

  const Reel& reel(int i) const { return reels_[i]; }
  double reelPosition(int i) const { return reels_[i].position(now_); }
  // The symbol on the pay line of a reel at rest.
  Symbol lineSymbol(int i) const;

  bool canStart() const;
  bool canStop(int reel) const;
  bool canChangeBet() const;

  // Each returns whether it did anything; all first advance to `now`.
  bool changeBet(double now);  // 1, 2, 3, 1...
  bool start(double now);
  bool stop(int reel, double now);
  bool reset(double now);  // only after game over: a fresh purse

  // Moves time on; ends the game when the last reel comes to rest.
  void advance(double now);

 private:
  void settle();

  Rng rng_;
  std::array<Reel, kReels> reels_;
  Phase phase_ = Phase::Ready;
  int credits_ = kStartCredits;
  int bet_ = 1;
  int freeGames_ = 0;
  bool bonusHeld_ = false;
  bool bonusLamp_ = false;
  Role drawn_ = Role::None;
  Role lastRole_ = Role::None;
  int lastPayout_ = 0;
  double now_ = 0.0;
  double settledAt_ = -1.0;
};

}  // namespace slot
