// The slot machine's rules: the pay line, the stop control, reel motion and
// the credits, played without a screen.
#include "slot/slot_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace slot;
using Phase = SlotGame::Phase;

// What the cabinet's pay table promises, per credit bet, written out here so
// that the tests do not check the rules against themselves.
struct Promise {
  Role role;
  int pay;
  int freeGames;
};
const std::vector<Promise> kPayTable{
    {Role::None, 0, 0},       {Role::RoLeft, 2, 0},    {Role::RoRoLeft, 4, 0},   {Role::ThreeNupo, 100, 10},
    {Role::ThreeWani, 50, 0}, {Role::ThreeOno, 30, 0}, {Role::ThreeZizi, 20, 0}, {Role::ThreeHou, 15, 0},
    {Role::ThreeSima, 10, 0}, {Role::ThreeKumo, 8, 0}, {Role::ThreeRo, 6, 0},    {Role::ThreeBaku, 0, 1},
};

const Promise& promised(Role r) {
  return *std::find_if(kPayTable.begin(), kPayTable.end(), [r](const Promise& p) { return p.role == r; });
}

// How much a line is worth to the player, worst first: a free game is worth
// less than the smallest win.
int rank(Role r) {
  static const std::vector<Role> worstFirst{Role::None,      Role::ThreeBaku, Role::RoLeft,    Role::RoRoLeft,
                                            Role::ThreeRo,   Role::ThreeKumo, Role::ThreeSima, Role::ThreeHou,
                                            Role::ThreeZizi, Role::ThreeOno,  Role::ThreeWani, Role::ThreeNupo};
  return int(std::find(worstFirst.begin(), worstFirst.end(), r) - worstFirst.begin());
}

Role lineRole(const SlotGame& g) { return roleOf(g.lineSymbol(0), g.lineSymbol(1), g.lineSymbol(2)); }

// A player who presses the stops at random moments, left to right, then
// waits for the reels to rest. Returns the time after the game.
double playBlind(SlotGame& g, Rng& hands, double t) {
  EXPECT_TRUE(g.start(t));
  for (int r = 0; r < kReels; ++r) {
    t += 0.2 + hands.unit() * 1.5;
    EXPECT_TRUE(g.stop(r, t));
  }
  t += 2.0;
  g.advance(t);
  EXPECT_NE(g.phase(), Phase::Spinning);
  return t;
}

// ---- the pay line ----

struct LineCase {
  Symbol a, b, c;
  Role role;
};

TEST(PayLine, RoleOfEveryKindOfLine) {
  using S = Symbol;
  const std::vector<LineCase> cases{
      {S::NUPO, S::NUPO, S::NUPO, Role::ThreeNupo},
      {S::WANI, S::WANI, S::WANI, Role::ThreeWani},
      {S::ONO, S::ONO, S::ONO, Role::ThreeOno},
      {S::ZIZI, S::ZIZI, S::ZIZI, Role::ThreeZizi},
      {S::HOU, S::HOU, S::HOU, Role::ThreeHou},
      {S::SIMA, S::SIMA, S::SIMA, Role::ThreeSima},
      {S::KUMO, S::KUMO, S::KUMO, Role::ThreeKumo},
      {S::BAKU, S::BAKU, S::BAKU, Role::ThreeBaku},
      {S::RO, S::RO, S::RO, Role::ThreeRo},
      {S::RO, S::RO, S::HOU, Role::RoRoLeft},
      {S::RO, S::HOU, S::RO, Role::RoLeft},
      {S::RO, S::HOU, S::HOU, Role::RoLeft},
      // RO counts from the left reel only.
      {S::HOU, S::RO, S::RO, Role::None},
      {S::HOU, S::HOU, S::RO, Role::None},
      {S::NUPO, S::NUPO, S::WANI, Role::None},
      {S::WANI, S::NUPO, S::NUPO, Role::None},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(roleOf(c.a, c.b, c.c), c.role) << symbolName(c.a) << " " << symbolName(c.b) << " " << symbolName(c.c);
  }
}

TEST(PayLine, PaysWhatTheCabinetPromises) {
  ASSERT_EQ(kPayTable.size(), std::size_t(kRoleCount));
  for (const Promise& p : kPayTable) {
    EXPECT_EQ(payFor(p.role), p.pay) << int(p.role);
    EXPECT_EQ(freeGamesFor(p.role), p.freeGames) << int(p.role);
  }
}

TEST(PayLine, BiggerRolesPayMore) {
  // The pay table on the cabinet lists roles in this order, best first.
  const std::vector<Role> order{Role::ThreeNupo, Role::ThreeWani, Role::ThreeOno, Role::ThreeZizi, Role::ThreeHou,
                                Role::ThreeSima, Role::ThreeKumo, Role::ThreeRo,  Role::RoRoLeft,  Role::RoLeft};
  for (std::size_t i = 1; i < order.size(); ++i) {
    EXPECT_GT(payFor(order[i - 1]), payFor(order[i])) << i;
  }
  EXPECT_EQ(payFor(Role::None), 0);
  EXPECT_EQ(freeGamesFor(Role::ThreeBaku), 1);
  EXPECT_GT(freeGamesFor(Role::ThreeNupo), 0);
}

// ---- the stop control ----

// Every way three presses can fall, in every order, for every drawn role:
// the drawn role comes up whenever the presses left it within reach, and a
// missed role never turns into a better one. Blanks, replays and single RO
// are always within reach.
TEST(StopControl, DrawnRoleComesUpWhenInReachAndNothingBetterEver) {
  std::array<int, kReels> order{0, 1, 2};
  std::vector<std::array<int, kReels>> orders;
  do orders.push_back(order);
  while (std::next_permutation(order.begin(), order.end()));

  for (int role = 0; role < kRoleCount; ++role) {
    const Role drawn = Role(role);
    const bool alwaysInReach = drawn == Role::None || drawn == Role::ThreeBaku || drawn == Role::RoLeft;
    for (int e0 = 0; e0 < kStripLength; ++e0)
      for (int e1 = 0; e1 < kStripLength; ++e1)
        for (int e2 = 0; e2 < kStripLength; ++e2) {
          const std::array<long long, kReels> earliest{e0, e1, e2};
          bool inReach = false;
          for (int k0 = 0; k0 <= kMaxSlip && !inReach; ++k0)
            for (int k1 = 0; k1 <= kMaxSlip && !inReach; ++k1)
              for (int k2 = 0; k2 <= kMaxSlip && !inReach; ++k2)
                inReach = roleOf(symbolAt(0, e0 + k0), symbolAt(1, e1 + k1), symbolAt(2, e2 + k2)) == drawn;
          if (alwaysInReach) {
            ASSERT_TRUE(inReach) << role << " " << e0 << " " << e1 << " " << e2;
          }

          for (const auto& o : orders) {
            PartialLine line;
            for (int reel : o) {
              const int slip = chooseSlip(reel, earliest[reel], drawn, line);
              ASSERT_GE(slip, 0);
              ASSERT_LE(slip, kMaxSlip);
              line[reel] = symbolAt(reel, earliest[reel] + slip);
            }
            const Role got = roleOf(*line[0], *line[1], *line[2]);
            if (inReach) {
              ASSERT_EQ(got, drawn) << role << " " << e0 << " " << e1 << " " << e2;
            } else {
              ASSERT_LT(rank(got), rank(drawn)) << role << " " << e0 << " " << e1 << " " << e2;
            }
          }
        }
  }
}

// ---- reel motion ----

// A stop pressed at various moments: before the reel moves, while it spins
// up, right at top speed and later.
TEST(ReelMotion, BrakesSmoothlyOntoAWholeSymbolWhereverStopped) {
  const double delay = 0.1;
  const std::vector<double> stopTimes{0.0, 0.05, delay + 0.1, delay + kSpinUpTime, 0.77, 1.234, 3.0};
  for (double stopAt : stopTimes) {
    for (int slip = 0; slip <= kMaxSlip; ++slip) {
      SCOPED_TRACE(testing::Message() << "stop at " << stopAt << " slip " << slip);
      Reel reel(7);
      reel.start(0.0, delay);
      const long long earliest = reel.earliestStop(stopAt);
      const double fullSpeed = delay + kSpinUpTime;
      // Braking cannot begin before it is pressed, nor before top speed.
      EXPECT_GE(double(earliest) - kBrakeDistance + 1e-9, reel.position(std::max(stopAt, fullSpeed)));
      reel.stopAt(stopAt, earliest + slip);

      const double dt = 0.001;
      double last = reel.position(0.0);
      EXPECT_EQ(last, 7.0);
      for (double t = dt; t < reel.restTime() + 0.5; t += dt) {
        const double x = reel.position(t);
        ASSERT_GE(x, last - 1e-12) << "ran backwards at " << t;
        ASSERT_LE(x - last, kTopSpeed * dt + 1e-9) << "jumped at " << t;
        ASSERT_LE(reel.speed(t), kTopSpeed + 1e-9);
        last = x;
      }
      EXPECT_EQ(reel.position(reel.restTime()), double(earliest + slip));
      EXPECT_EQ(reel.state(reel.restTime()), Reel::State::Rest);
      EXPECT_NEAR(reel.speed(reel.restTime() - 1e-6), 0.0, 1e-3);
      // Short: never more than the slip and the brake at full speed.
      EXPECT_LT(reel.restTime() - std::max(stopAt, fullSpeed), (kMaxSlip + 2.0) / kTopSpeed + 0.2);
    }
  }
}

TEST(ReelMotion, RestartsFromWhereItRested) {
  Reel reel(3);
  reel.start(0.0, 0.0);
  reel.stopAt(1.0, reel.earliestStop(1.0) + 2);
  const double rest = reel.restTime();
  const double at = reel.position(rest);
  reel.forget(rest + 1.0);
  reel.start(rest + 1.0, 0.0);
  // The same symbol, with the position brought back onto the strip.
  EXPECT_EQ(std::fmod(reel.position(rest + 1.0), kStripLength), std::fmod(at, kStripLength));
  EXPECT_EQ(reel.state(rest + 1.0 + kSpinUpTime / 2), Reel::State::SpinningUp);
}

// ---- the game and its credits ----

TEST(Game, EveryGameIsPaidByTheTable) {
  SlotGame g(12345);
  Rng hands(99);
  double t = 0.0;
  int wins = 0;
  for (int n = 0; n < 400; ++n) {
    if (g.phase() == Phase::GameOver) g.reset(t);
    if (g.canChangeBet() && n % 7 == 0) g.changeBet(t);
    const int credits = g.credits();
    const int freeGames = g.freeGames();
    const int bet = std::min(g.bet(), credits);
    t = playBlind(g, hands, t);
    for (int r = 0; r < kReels; ++r) {
      ASSERT_EQ(g.reelPosition(r), std::round(g.reelPosition(r))) << "reel " << r;
    }
    const Role role = lineRole(g);
    ASSERT_EQ(g.lastRole(), role);
    const int paid = freeGames > 0 ? 0 : bet;
    const int usedFree = freeGames > 0 ? 1 : 0;
    const int playedBet = freeGames > 0 ? g.bet() : bet;
    ASSERT_EQ(g.lastPayout(), promised(role).pay * playedBet);
    ASSERT_EQ(g.credits(), std::min(kMaxCredits, credits - paid + g.lastPayout())) << n;
    ASSERT_EQ(g.freeGames(), freeGames - usedFree + promised(role).freeGames) << n;
    wins += g.lastPayout() > 0;
  }
  EXPECT_GT(wins, 20);
}

TEST(Game, BetCyclesWithinTheCreditsAndOnlyBetweenGames) {
  SlotGame g(1);
  EXPECT_EQ(g.bet(), 1);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(g.changeBet(0.0));
    seen.push_back(g.bet());
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
  ASSERT_TRUE(g.start(0.0));
  EXPECT_EQ(g.credits(), kStartCredits - 2);
  EXPECT_FALSE(g.canChangeBet());
  EXPECT_FALSE(g.changeBet(0.1));
  EXPECT_EQ(g.bet(), 2);
}

TEST(Game, RunsOutOfCreditsIntoGameOverAndResets) {
  SlotGame g(777);
  Rng hands(5);
  double t = 0.0;
  g.changeBet(t);
  g.changeBet(t);
  ASSERT_EQ(g.bet(), 3);
  int games = 0;
  while (g.phase() != Phase::GameOver && games < 20000) {
    t = playBlind(g, hands, t);
    ASSERT_GE(g.credits(), 0);
    // With fewer credits than the bet, the bet shrinks to what is left.
    if (g.freeGames() == 0 && g.credits() > 0) {
      ASSERT_LE(g.bet(), g.credits());
    }
    ++games;
  }
  ASSERT_EQ(g.phase(), Phase::GameOver);
  EXPECT_EQ(g.credits(), 0);
  EXPECT_EQ(g.freeGames(), 0);
  EXPECT_FALSE(g.canStart());
  EXPECT_FALSE(g.start(t));
  EXPECT_FALSE(g.changeBet(t));

  ASSERT_TRUE(g.reset(t));
  EXPECT_EQ(g.phase(), Phase::Ready);
  EXPECT_EQ(g.credits(), kStartCredits);
  EXPECT_EQ(g.bet(), 1);
  EXPECT_FALSE(g.bonusLamp());
  EXPECT_FALSE(g.reset(t)) << "a purse is only refilled after game over";
}

// Plays with presses timed so that each reel can bring up `want`.
double playAiming(SlotGame& g, Symbol want, double t) {
  EXPECT_TRUE(g.start(t));
  for (int r = 0; r < kReels; ++r) {
    t += 0.5;
    for (int guard = 0; guard < 10000; ++guard, t += 0.005) {
      const long long e = g.reel(r).earliestStop(t);
      bool reachable = false;
      for (int k = 0; k <= kMaxSlip; ++k) reachable = reachable || symbolAt(r, e + k) == want;
      if (reachable) break;
    }
    EXPECT_TRUE(g.stop(r, t));
  }
  t += 2.0;
  g.advance(t);
  return t;
}

TEST(Game, HeldBonusLightsTheLampUntilNupoIsLinedUp) {
  // Find a game that draws the bonus and misses it, by pressing where no
  // NUPO can come up.
  SlotGame g(2024);
  double t = 0.0;
  int games = 0;
  while (!g.bonusLamp() && games++ < 5000) {
    if (g.phase() == Phase::GameOver) g.reset(t);
    ASSERT_TRUE(g.start(t));
    for (int r = 0; r < kReels; ++r) {
      t += 0.5;
      for (int guard = 0; guard < 10000; ++guard, t += 0.005) {
        const long long e = g.reel(r).earliestStop(t);
        bool nupo = false;
        for (int k = 0; k <= kMaxSlip; ++k) nupo = nupo || symbolAt(r, e + k) == Symbol::NUPO;
        if (!nupo) break;
      }
      ASSERT_TRUE(g.stop(r, t));
    }
    t += 2.0;
    g.advance(t);
    ASSERT_NE(g.lastRole(), Role::ThreeNupo);
  }
  ASSERT_TRUE(g.bonusLamp());

  // The bonus stays until caught; aiming for NUPO catches it (a small role
  // drawn in the meantime takes its game first).
  Role got = Role::None;
  for (int tries = 0; tries < 20 && got != Role::ThreeNupo; ++tries) {
    if (g.phase() == Phase::GameOver) break;
    EXPECT_TRUE(g.bonusLamp());
    const int credits = g.credits();
    const int freeGames = g.freeGames();
    const int bet = freeGames > 0 ? g.bet() : std::min(g.bet(), credits);
    t = playAiming(g, Symbol::NUPO, t);
    got = g.lastRole();
    if (got == Role::ThreeNupo) {
      EXPECT_EQ(g.lastPayout(), payFor(Role::ThreeNupo) * bet);
      EXPECT_EQ(g.freeGames(), freeGames - (freeGames > 0) + freeGamesFor(Role::ThreeNupo));
    }
  }
  ASSERT_EQ(got, Role::ThreeNupo);
  EXPECT_FALSE(g.bonusLamp());
}

TEST(Game, FreeGamesCostNothingAndKeepTheirBet) {
  SlotGame g(31337);
  Rng hands(8);
  double t = 0.0;
  g.changeBet(t);  // bet 2
  for (int n = 0; n < 1000 && g.freeGames() == 0; ++n) {
    if (g.phase() == Phase::GameOver) {
      g.reset(t);
      g.changeBet(t);
    }
    t = playBlind(g, hands, t);
  }
  ASSERT_GT(g.freeGames(), 0);
  const int credits = g.credits();
  EXPECT_FALSE(g.canChangeBet());
  EXPECT_FALSE(g.changeBet(t));
  ASSERT_TRUE(g.start(t));
  EXPECT_EQ(g.credits(), credits);
  EXPECT_EQ(g.bet(), 2);
}

TEST(Game, SameSeedAndPressesPlayTheSameGames) {
  auto play = [](std::uint32_t seed) {
    SlotGame g(seed);
    Rng hands(4);
    double t = 0.0;
    std::vector<int> lines;
    for (int n = 0; n < 60; ++n) {
      if (g.phase() == Phase::GameOver) g.reset(t);
      t = playBlind(g, hands, t);
      for (int r = 0; r < kReels; ++r) lines.push_back(int(g.lineSymbol(r)));
    }
    return lines;
  };
  EXPECT_EQ(play(42), play(42));
  EXPECT_NE(play(42), play(43));
}

TEST(Game, TimeNeverRunsBackwards) {
  SlotGame g(3);
  g.advance(5.0);
  g.advance(4.0);
  EXPECT_EQ(g.now(), 5.0);
  ASSERT_TRUE(g.start(4.5));  // late input counts as now
  EXPECT_EQ(g.reel(0).state(5.0), Reel::State::SpinningUp);
}

// Blind pressing over many games keeps about 85% of the bets coming back:
// far from a machine that always or never pays.
TEST(Game, BlindPlayReturnsMostOfTheBets) {
  SlotGame g(2718);
  Rng hands(1);
  double t = 0.0;
  long long in = 0, out = 0;
  for (int n = 0; n < 20000; ++n) {
    if (g.phase() == Phase::GameOver) g.reset(t);
    if (g.freeGames() == 0) in += std::min(g.bet(), g.credits());
    t = playBlind(g, hands, t);
    out += g.lastPayout();
  }
  const double rtp = double(out) / double(in);
  EXPECT_GT(rtp, 0.70);
  EXPECT_LT(rtp, 1.00);
}

}  // namespace
