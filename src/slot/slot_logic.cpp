#include "slot/slot_logic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/sprite_sheet.h"

namespace slot {

namespace {

using S = Symbol;

// Reel 1 carries RO every fifth symbol so that a drawn RO is always in reach,
// and every reel carries BAKU every fifth symbol so a drawn replay always is.
// The rarer symbols are spread so that aiming for them takes some timing.
const std::array<Strip, kReels> kStrips{{
    {S::RO,   S::NUPO, S::BAKU, S::HOU, S::ONO, S::RO,   S::SIMA, S::BAKU, S::WANI, S::ZIZI, S::RO,   S::KUMO,
     S::BAKU, S::NUPO, S::HOU,  S::RO,  S::ONO, S::BAKU, S::SIMA, S::WANI, S::RO,   S::ZIZI, S::BAKU, S::KUMO},
    {S::BAKU, S::HOU,  S::NUPO, S::RO,   S::KUMO, S::BAKU, S::ONO, S::SIMA, S::WANI, S::HOU,  S::BAKU, S::ZIZI,
     S::KUMO, S::NUPO, S::RO,   S::BAKU, S::SIMA, S::ONO,  S::HOU, S::WANI, S::BAKU, S::KUMO, S::ZIZI, S::SIMA},
    {S::BAKU, S::KUMO, S::SIMA, S::NUPO, S::HOU,  S::BAKU, S::ZIZI, S::WANI, S::RO,   S::ONO, S::BAKU, S::KUMO,
     S::HOU,  S::SIMA, S::ZIZI, S::BAKU, S::NUPO, S::KUMO, S::WANI, S::RO,   S::BAKU, S::ONO, S::HOU,  S::SIMA},
}};

struct RoleRow {
  Role role;
  PartialLine line;  // the pay line that makes it
  int pay;
  int freeGames;
  std::uint32_t weight;  // out of kLotteryTotal
};

constexpr std::nullopt_t kAny = std::nullopt;

// The winning line, pay per credit bet, free games, and the lottery; the
// cabinet's pay table shows these rows. Nearly two games in five draw
// something. Pressing blindly returns about 85% of the bets; aiming for the
// drawn symbols returns more, which is the point of the stop buttons.
constexpr std::array<RoleRow, kRoleCount> kRoles{{
    {Role::None, {kAny, kAny, kAny}, 0, 0, 0},
    {Role::RoLeft, {S::RO, kAny, kAny}, 2, 0, 4915},
    {Role::RoRoLeft, {S::RO, S::RO, kAny}, 4, 0, 2048},
    {Role::ThreeNupo, {S::NUPO, S::NUPO, S::NUPO}, 100, 10, 164},
    {Role::ThreeWani, {S::WANI, S::WANI, S::WANI}, 50, 0, 437},
    {Role::ThreeOno, {S::ONO, S::ONO, S::ONO}, 30, 0, 655},
    {Role::ThreeZizi, {S::ZIZI, S::ZIZI, S::ZIZI}, 20, 0, 1092},
    {Role::ThreeHou, {S::HOU, S::HOU, S::HOU}, 15, 0, 1638},
    {Role::ThreeSima, {S::SIMA, S::SIMA, S::SIMA}, 10, 0, 2048},
    {Role::ThreeKumo, {S::KUMO, S::KUMO, S::KUMO}, 8, 0, 2621},
    {Role::ThreeRo, {S::RO, S::RO, S::RO}, 6, 0, 655},
    {Role::ThreeBaku, {S::BAKU, S::BAKU, S::BAKU}, 0, 1, 8978},
}};

constexpr bool rolesInEnumOrder() {
  for (std::size_t i = 0; i < kRoles.size(); ++i)
    if (kRoles[i].role != Role(i)) return false;
  return true;
}
// A row left out would be filled with Role::None and found here.
static_assert(rolesInEnumOrder(), "row() indexes the table by Role, one row each");

const RoleRow& row(Role r) { return kRoles[std::size_t(r)]; }

int placesFixed(const PartialLine& line) {
  return int(std::count_if(line.begin(), line.end(), [](const auto& s) { return s.has_value(); }));
}

// For steering a reel that can no longer bring up its drawn role: a free game
// is worth about one bet.
int valueOf(Role r) { return payFor(r) + freeGamesFor(r); }

long long wrap(long long position) {
  long long m = position % kStripLength;
  return m < 0 ? m + kStripLength : m;
}

// A partial line as a number: per reel 0 for "not stopped", else symbol + 1.
int lineIndex(const PartialLine& line) {
  int index = 0;
  for (const auto& s : line) index = index * (kSymbolCount + 1) + (s ? int(*s) + 1 : 0);
  return index;
}

constexpr int kPartialLines = (kSymbolCount + 1) * (kSymbolCount + 1) * (kSymbolCount + 1);

// For every partial line, the roles (one bit each) it can still become,
// found once by trying every full line.
const std::array<std::uint16_t, kPartialLines>& reachableRoles() {
  static const auto table = [] {
    std::array<std::uint16_t, kPartialLines> t{};
    for (int a = 0; a < kSymbolCount; ++a)
      for (int b = 0; b < kSymbolCount; ++b)
        for (int c = 0; c < kSymbolCount; ++c) {
          const std::array<Symbol, kReels> full{Symbol(a), Symbol(b), Symbol(c)};
          const auto bit = std::uint16_t(1u << int(roleOf(full[0], full[1], full[2])));
          for (int known = 0; known < (1 << kReels); ++known) {
            PartialLine line;
            for (int r = 0; r < kReels; ++r) {
              if (known & (1 << r)) line[r] = full[r];
            }
            t[lineIndex(line)] |= bit;
          }
        }
    return t;
  }();
  return table;
}

bool canBecome(const PartialLine& line, Role r) { return reachableRoles()[lineIndex(line)] & (1u << int(r)); }

int lowestValue(const PartialLine& line) {
  const unsigned roles = reachableRoles()[lineIndex(line)];
  int lowest = std::numeric_limits<int>::max();
  for (int r = 0; r < kRoleCount; ++r) {
    if (roles & (1u << r)) lowest = std::min(lowest, valueOf(Role(r)));
  }
  return lowest;
}

}  // namespace

// The pictures' catalogue says which sprite each symbol shows.
constexpr bool oneSpriteEachSymbol() {
  for (int s = 0; s < kSymbolCount; ++s)
    if (gfx::picturesOfSymbol(s) != 1) return false;
  return gfx::picturesOfSymbol(kSymbolCount) == 0;
}
static_assert(oneSpriteEachSymbol(), "every reel symbol has one sprite in the catalogue");

const char* symbolName(Symbol s) { return gfx::pictureOfSymbol(int(s)).name; }

const PartialLine& winningLine(Role r) { return row(r).line; }

Role roleOf(Symbol left, Symbol middle, Symbol right) {
  const std::array<Symbol, kReels> line{left, middle, right};
  Role best = Role::None;
  int bestFixed = 0;
  for (const RoleRow& r : kRoles) {
    bool matches = true;
    for (int i = 0; i < kReels; ++i) matches = matches && (!r.line[i] || *r.line[i] == line[i]);
    const int fixed = placesFixed(r.line);
    if (matches && fixed > bestFixed) {
      best = r.role;
      bestFixed = fixed;
    }
  }
  return best;
}

int payFor(Role r) { return row(r).pay; }
int freeGamesFor(Role r) { return row(r).freeGames; }
std::uint32_t lotteryWeight(Role r) { return row(r).weight; }

int reelsInRole(Role r) { return placesFixed(row(r).line); }

const Strip& strip(int reel) { return kStrips[std::size_t(reel)]; }

Symbol symbolAt(int reel, long long position) { return kStrips[std::size_t(reel)][std::size_t(wrap(position))]; }

int chooseSlip(int reel, long long earliest, Role drawn, const PartialLine& stopped) {
  PartialLine line = stopped;
  for (int k = 0; k <= kMaxSlip; ++k) {
    line[reel] = symbolAt(reel, earliest + k);
    if (canBecome(line, drawn)) return k;
  }
  int best = 0;
  int bestValue = std::numeric_limits<int>::max();
  for (int k = 0; k <= kMaxSlip; ++k) {
    line[reel] = symbolAt(reel, earliest + k);
    int v = lowestValue(line);
    if (v < bestValue) {
      best = k;
      bestValue = v;
    }
  }
  return best;
}

// ---- Reel ----

Reel::Reel(int position) : segments_{{0.0, double(position), 0.0, 0.0}}, target_(position) {}

void Reel::start(double now, double delay) {
  const double x = double(wrap(restPosition()));
  const double a = kTopSpeed / kSpinUpTime;
  const double go = now + delay;
  fullSpeedAt_ = go + kSpinUpTime;
  segments_ = {
      {now, x, 0.0, 0.0}, {go, x, 0.0, a}, {fullSpeedAt_, x + 0.5 * a * kSpinUpTime * kSpinUpTime, kTopSpeed, 0.0}};
  target_.reset();
  restTime_ = std::numeric_limits<double>::infinity();
}

long long Reel::earliestStop(double now) const {
  const double x = position(std::max(now, fullSpeedAt_));
  // The small allowance keeps rounding from pushing the stop a symbol later.
  return static_cast<long long>(std::ceil(x + kBrakeDistance - 1e-9));
}

void Reel::stopAt(double now, long long target) {
  const double decide = std::max(now, fullSpeedAt_);
  const double x = position(decide);
  const double brakeFrom = double(target) - kBrakeDistance;
  const double brakeAt = decide + std::max(0.0, (brakeFrom - x) / kTopSpeed);
  const double brakeTime = 2.0 * kBrakeDistance / kTopSpeed;
  const double decel = kTopSpeed * kTopSpeed / (2.0 * kBrakeDistance);
  segments_.push_back({brakeAt, brakeFrom, kTopSpeed, -decel});
  segments_.push_back({brakeAt + brakeTime, double(target), 0.0, 0.0});
  target_ = target;
  restTime_ = brakeAt + brakeTime;
}

const Reel::Segment& Reel::segmentAt(double t) const {
  // Few segments: a linear scan from the back is the simplest and fastest.
  for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) {
    if (it->t0 <= t) return *it;
  }
  return segments_.front();
}

double Reel::position(double t) const {
  const Segment& s = segmentAt(t);
  const double tau = std::max(0.0, t - s.t0);
  if (s.v0 == 0.0 && s.a == 0.0) return s.x0;  // exact at rest
  return s.x0 + s.v0 * tau + 0.5 * s.a * tau * tau;
}

double Reel::speed(double t) const {
  const Segment& s = segmentAt(t);
  const double tau = std::max(0.0, t - s.t0);
  return std::max(0.0, s.v0 + s.a * tau);
}

Reel::State Reel::state(double t) const {
  const Segment& s = segmentAt(t);
  if (s.a > 0.0) return State::SpinningUp;
  if (s.a < 0.0) return State::Braking;
  return s.v0 == 0.0 ? State::Rest : State::Spinning;
}

long long Reel::restPosition() const { return target_.value_or(0); }

void Reel::forget(double t) {
  while (segments_.size() > 1 && segments_[1].t0 <= t) segments_.erase(segments_.begin());
}

// ---- Rng ----

std::uint32_t Rng::below(std::uint32_t n) {
  // Reject the few top values that would favour small results.
  const std::uint32_t threshold = (0u - n) % n;
  std::uint32_t r;
  do {
    r = static_cast<std::uint32_t>(engine_());
  } while (r < threshold);
  return r % n;
}

Role drawRole(Rng& rng) {
  std::uint32_t r = rng.below(kLotteryTotal);
  for (const RoleRow& row : kRoles) {
    if (r < row.weight) return row.role;
    r -= row.weight;
  }
  return Role::None;
}

// ---- SlotGame ----

SlotGame::SlotGame(std::uint32_t seed) : rng_(seed) {
  for (Reel& r : reels_) r = Reel(int(rng_.below(kStripLength)));
}

Symbol SlotGame::lineSymbol(int i) const { return symbolAt(i, std::llround(reels_[i].position(now_))); }

bool SlotGame::canStart() const { return phase_ == Phase::Ready && (freeGames_ > 0 || credits_ > 0); }

bool SlotGame::canStop(int reel) const {
  return phase_ == Phase::Spinning && reel >= 0 && reel < kReels && !reels_[reel].hasTarget();
}

bool SlotGame::canChangeBet() const { return phase_ == Phase::Ready && freeGames_ == 0 && credits_ > 0; }

bool SlotGame::changeBet(double now) {
  advance(now);
  if (!canChangeBet()) return false;
  int next = bet_ % kMaxBet + 1;
  bet_ = next > credits_ ? 1 : next;
  return true;
}

bool SlotGame::start(double now) {
  advance(now);
  if (!canStart()) return false;
  if (freeGames_ > 0) {
    --freeGames_;  // free games keep the bet they were won with
  } else {
    bet_ = std::min(bet_, credits_);
    credits_ -= bet_;
  }
  Role drawn = drawRole(rng_);
  if (drawn == Role::ThreeNupo) bonusHeld_ = true;
  // A held bonus waits in every game that draws nothing else.
  if (bonusHeld_ && (drawn == Role::None || drawn == Role::ThreeNupo)) drawn = Role::ThreeNupo;
  drawn_ = drawn;
  lastRole_ = Role::None;
  lastPayout_ = 0;
  for (int i = 0; i < kReels; ++i) reels_[i].start(now_, 0.06 * i);
  phase_ = Phase::Spinning;
  return true;
}

bool SlotGame::stop(int reel, double now) {
  advance(now);
  if (!canStop(reel)) return false;
  PartialLine line;
  for (int i = 0; i < kReels; ++i) {
    if (reels_[i].hasTarget()) line[i] = symbolAt(i, reels_[i].restPosition());
  }
  Reel& r = reels_[reel];
  const long long earliest = r.earliestStop(now_);
  r.stopAt(now_, earliest + chooseSlip(reel, earliest, drawn_, line));
  return true;
}

bool SlotGame::reset(double now) {
  advance(now);
  if (phase_ != Phase::GameOver) return false;
  credits_ = kStartCredits;
  bet_ = 1;
  freeGames_ = 0;
  bonusHeld_ = false;
  bonusLamp_ = false;
  lastRole_ = Role::None;
  lastPayout_ = 0;
  phase_ = Phase::Ready;
  return true;
}

void SlotGame::advance(double now) {
  now_ = std::max(now_, now);  // the clock is steady; ignore a step back
  if (phase_ == Phase::Spinning) {
    double end = 0.0;
    bool allFixed = true;
    for (const Reel& r : reels_) {
      allFixed = allFixed && r.hasTarget();
      end = std::max(end, r.restTime());
    }
    if (allFixed && now_ >= end) {
      settledAt_ = end;
      settle();
    }
  }
  for (Reel& r : reels_) r.forget(now_);
}

void SlotGame::settle() {
  const Role role = roleOf(symbolAt(0, reels_[0].restPosition()), symbolAt(1, reels_[1].restPosition()),
                           symbolAt(2, reels_[2].restPosition()));
  lastRole_ = role;
  lastPayout_ = payFor(role) * bet_;
  credits_ = std::min(kMaxCredits, credits_ + lastPayout_);
  freeGames_ += freeGamesFor(role);
  if (role == Role::ThreeNupo) bonusHeld_ = false;
  bonusLamp_ = bonusHeld_;
  if (freeGames_ == 0 && bet_ > credits_) bet_ = std::max(1, credits_);
  phase_ = (credits_ == 0 && freeGames_ == 0) ? Phase::GameOver : Phase::Ready;
}

}  // namespace slot
