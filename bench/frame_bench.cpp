// The cost of composing one frame: our BitBlt against QPainter's raster
// operations on QImage and against plain row copies of the same bytes, and
// the cost of a whole tick with the game logic.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "game/state.h"
#include "game/tick.h"
#include "test_pictures.h"

namespace {

using gfx::Pic;
using gfx::Surface;

// One transfer of the frame: destination, place, size, source and its corner.
struct Transfer {
  Surface* dest;
  int x, y, w, h;
  const Surface* src;
  int sx, sy;
  std::uint32_t rop;
};

// Level 4, every enemy in view, an explosion running: the frame's 113
// transfers in their order.
struct Scene {
  game::QuietOutside out;
  gfx::SpriteSheet sheet{test::standInPicture};
  game::Game g{out, sheet};
  std::vector<Transfer> list;

  Scene() {
    game::Form_Load(g);
    game::GameState& v = g.v;
    v.LEVEL = 4;
    v.HOU_X = 60, v.HOU_Y = 80;
    v.ZIZI_X = 150, v.ZIZI_Y = 120;
    v.WANI_X = 250, v.WANI_Y = 60;
    v.ONO_X = 330, v.ONO_Y = 200;
    v.KUMO_X = 120, v.KUMO_Y = 150;
    v.BAKU_STATE = 1;
    for (int i = 0; i < game::kShots; ++i) {
      v.RO_X[i] = 20 + 17 * i;
      v.RO_Y[i] = 400 - 15 * i;
    }
    build();
  }

  // The frame's transfers for the state as it is now.
  void build() {
    const game::GameState& v = g.v;
    list.clear();
    Surface& back = g.M[game::BACK];
    auto masked = [&](Pic mask, Pic sprite, int index, int x, int y, int w, int h) {
      list.push_back({&back, x, y, w, h, &sheet(mask, index), 0, 0, gfx::SRCERASE});
      list.push_back({&back, x, y, w, h, &sheet(sprite, index), 0, 0, gfx::SRCINVERT});
    };
    for (int k = 0; k < 42; ++k) list.push_back({&back, 0, 10 * k, 417, 10, &sheet(Pic::GR), 0, 0, gfx::SRCCOPY});
    for (int i = 0; i < 3; ++i) masked(Pic::SIMAM, Pic::SIMA, 0, v.SIMA_X[i], v.SIMA_Y[i], 100, 120);
    for (int i = 0; i < game::kShots; ++i) {
      list.push_back({&back, v.RO_X[i], v.RO_Y[i], 20, 20, &sheet(Pic::ROM), 0, 0, gfx::SRCERASE});
      list.push_back({&back, v.RO_X[i], v.RO_Y[i], 20, 20, &sheet(Pic::RO, i), 0, 0, gfx::SRCINVERT});
    }
    masked(Pic::NUPOM, Pic::NUPO, 0, v.NUPO_X, v.NUPO_Y, 35, 35);
    masked(Pic::KUMOM, Pic::KUMO, 0, v.KUMO_X, v.KUMO_Y, 80, 50);
    masked(Pic::HOUM, Pic::HOU, 0, v.HOU_X, v.HOU_Y, 40, 40);
    masked(Pic::ZIZIM, Pic::ZIZI, 0, v.ZIZI_X, v.ZIZI_Y, 50, 50);
    masked(Pic::WANIM, Pic::WANI, 0, v.WANI_X, v.WANI_Y, 70, 70);
    masked(Pic::ONOM, Pic::ONO, 0, v.ONO_X, v.ONO_Y, 30, 50);
    masked(Pic::BAKUM, Pic::BAKU, 0, v.HOU_X, v.HOU_Y, 40, 40);
    list.push_back({&back, 0, 0, 417, 32, &g.M[game::PANEL], 0, 0, gfx::SRCPAINT});
    for (int d = 0; d < 3; ++d)
      list.push_back({&back, 18 * d, 0, 18, 22, &sheet(Pic::SU), 18 * (d + 3), 0, gfx::SRCCOPY});
    list.push_back({&back, 310, 8, 100, 16, &sheet(Pic::BAR, 1), 30, 0, gfx::SRCCOPY});
    list.push_back({&back, 310, 8, 100, 16, &sheet(Pic::BAR, 0), 0, 0, gfx::SRCAND});
    list.push_back({&g.M[game::FIELD], 0, 0, 417, 417, &back, 0, 0, gfx::SRCCOPY});
  }
};

// Our renderer, masked pairs fused into one pass as the game draws them.
void composeOurs(const std::vector<Transfer>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Transfer& t = list[i];
    if (t.rop == gfx::SRCERASE && i + 1 < list.size() && list[i + 1].rop == gfx::SRCINVERT) {
      gfx::MaskedBlt(*t.dest, t.x, t.y, t.w, t.h, *t.src, *list[i + 1].src);
      ++i;
    } else {
      gfx::BitBlt(*t.dest, t.x, t.y, t.w, t.h, *t.src, t.sx, t.sy, t.rop);
    }
  }
}

QImage toImage(const Surface& s) {
  QImage img(s.ScaleWidth(), s.ScaleHeight(), QImage::Format_RGB32);
  for (int y = 0; y < s.ScaleHeight(); ++y)
    for (int x = 0; x < s.ScaleWidth(); ++x) img.setPixel(x, y, 0xFF000000u | s.at(x, y));
  return img;
}

QPainter::CompositionMode modeFor(std::uint32_t rop) {
  switch (rop) {
    case gfx::SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case gfx::SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case gfx::SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case gfx::SRCAND: return QPainter::RasterOp_SourceAndDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// The same frame as a Qt programmer would draw it.
struct QtScene {
  QImage back, field;
  std::vector<QImage> sources;
  struct Op {
    QImage* dest;
    int x, y, w, h;
    const QImage* src;
    int sx, sy;
    QPainter::CompositionMode mode;
  };
  std::vector<Op> ops;

  explicit QtScene(Scene& s) {
    back = toImage(s.g.M[game::BACK]);
    field = toImage(s.g.M[game::FIELD]);
    sources.reserve(s.list.size());
    for (const Transfer& t : s.list) sources.push_back(toImage(*t.src));
    for (std::size_t i = 0; i < s.list.size(); ++i) {
      const Transfer& t = s.list[i];
      const bool toField = t.dest == &s.g.M[game::FIELD];
      const QImage* src = t.src == &s.g.M[game::BACK] ? &back : &sources[i];
      ops.push_back({toField ? &field : &back, t.x, t.y, t.w, t.h, src, t.sx, t.sy, modeFor(t.rop)});
    }
  }

  void compose() {
    QPainter p;
    QImage* open = nullptr;
    for (const Op& o : ops) {
      if (o.dest != open) {
        if (open) p.end();
        p.begin(o.dest);
        open = o.dest;
      }
      p.setCompositionMode(o.mode);
      p.drawImage(QPoint(o.x, o.y), *o.src, QRect(o.sx, o.sy, o.w, o.h));
    }
    if (open) p.end();
  }
};

// Plain row copies of every transfer's clipped rectangle: the bytes the frame
// has to move, at memory speed.
void composeBound(const std::vector<Transfer>& list) {
  for (const Transfer& t : list) {
    const gfx::ClipRect c = gfx::clipTransfer(*t.dest, t.x, t.y, t.w, t.h, *t.src, t.sx, t.sy);
    for (int j = c.j0; j < c.j1; ++j)
      std::memcpy(t.dest->row(t.y + j) + t.x + c.i0, t.src->row(t.sy + j) + t.sx + c.i0,
                  std::size_t(c.i1 - c.i0) * sizeof(gfx::Pixel));
  }
}

bool samePixels(const Surface& s, const QImage& img) {
  for (int y = 0; y < s.ScaleHeight(); ++y)
    for (int x = 0; x < s.ScaleWidth(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != s.at(x, y)) return false;
  return true;
}

// The worst case: the frame composed and copied whole, as after anything
// that makes the renderer forget what changed.
void BM_Frame(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.g.changes.forget();
    composeOurs(s.list);
    benchmark::DoNotOptimize(s.g.M[game::FIELD].data());
  }
  state.counters["transfers"] = double(s.list.size());
}
BENCHMARK(BM_Frame);

// A typical frame of play beside that worst case: the same scene with most
// shots parked outside the field and everything on the move at its own
// speed from frame to frame (islands 1 pixel, the cloud 5, the enemies 5 to
// 10), so that the renderer redoes and copies only what changed, about 4 %
// of the field. Each frame's transfers are listed outside the timing.
void BM_Frame_Typical(benchmark::State& state) {
  Scene s;
  game::GameState& v = s.g.v;
  for (int i = 4; i < game::kShots; ++i) v.RO_X[i] = v.RO_Y[i] = -10000;
  std::int16_t* moving[] = {&v.SIMA_Y[0], &v.SIMA_Y[1], &v.SIMA_Y[2], &v.KUMO_Y,
                            &v.HOU_Y,     &v.ZIZI_Y,    &v.WANI_Y,    &v.ONO_Y};
  const int speed[] = {1, 1, 1, 5, 10, 5, 7, 9};
  double changed = 0, frames = 0;
  composeOurs(s.list);
  s.g.changes.takeChanged();
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < std::size(moving); ++i)
      *moving[i] = std::int16_t(*moving[i] + speed[i] > 417 ? -120 : *moving[i] + speed[i]);
    s.build();
    state.ResumeTiming();
    composeOurs(s.list);
    for (const gfx::Rect& r : s.g.changes.takeChanged()) changed += double(r.w) * r.h;
    ++frames;
  }
  state.counters["changed_pixels"] = changed / frames;
  state.counters["compared_tiles"] = double(s.g.changes.comparedTiles()) / double(s.g.changes.partialFrames());
}
BENCHMARK(BM_Frame_Typical);

void BM_Frame_QPainter(benchmark::State& state) {
  Scene s;
  QtScene q(s);
  // Both ways must give the same picture before their speeds mean anything.
  composeOurs(s.list);
  q.compose();
  if (!samePixels(s.g.M[game::FIELD], q.field)) {
    state.SkipWithError("QPainter frame differs from ours");
    return;
  }
  for (auto _ : state) {
    q.compose();
    benchmark::DoNotOptimize(q.field.constBits());
  }
}
BENCHMARK(BM_Frame_QPainter);

void BM_Frame_Bound(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    composeBound(s.list);
    benchmark::DoNotOptimize(s.g.M[game::FIELD].data());
  }
}
BENCHMARK(BM_Frame_Bound);

void BM_Tick(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    game::TimerALL_Timer(s.g);
    benchmark::DoNotOptimize(s.g.M[game::FIELD].data());
  }
}
BENCHMARK(BM_Tick);

// A typical frame of play: the tick of a game left to run from its start
// (islands, cloud, enemies and the panel on the move, the hero drifting),
// where the renderer redoes and copies only what changed. A new game when
// one ends, outside the timing.
void BM_Tick_Play(benchmark::State& state) {
  game::QuietOutside out;
  gfx::SpriteSheet sheet{test::standInPicture};
  auto g = std::make_unique<game::Game>(out, sheet);
  game::Form_Load(*g);
  double changed = 0, frames = 0;
  long long ticks = 0;
  for (auto _ : state) {
    if (g->over || ++ticks % 4000 == 0) {
      state.PauseTiming();
      g = std::make_unique<game::Game>(out, sheet);
      game::Form_Load(*g);
      state.ResumeTiming();
    }
    game::TimerALL_Timer(*g);
    for (const gfx::Rect& r : g->changes.takeChanged()) changed += double(r.w) * r.h;
    ++frames;
  }
  state.counters["changed_pixels"] = changed / frames;
  state.counters["compared_tiles"] = double(g->changes.comparedTiles()) / double(g->changes.partialFrames());
  state.counters["copied_tiles"] = double(g->changes.copiedTiles()) / double(g->changes.partialFrames());
}
BENCHMARK(BM_Tick_Play);

}  // namespace

BENCHMARK_MAIN();
