// The whole program at play, side by side with the reference window. Starts
// an Xvfb and a window manager for each of the two (on displays it picks
// itself), so that each X server's CPU time is that program's alone; then the
// game from a fresh program folder; presses Return on the title and starts
// the reference window with the game's music, so that both play the same bars
// of Bg.mid on the same audio driver. The hero is kept out of harm's way,
// sent drifting off the field with an arrow key held down. Over the same
// rounds of play it reads the CPU time of each program and of each one's X
// server (the scheduler's per-thread counts), and each one's ticks from its NUPORO_TICK_TRACE file. Then
// it closes the main window, so that the game runs behind the farewell box;
// plays a second game to its end for the game-over timer; and last runs the
// paced timer alone behind a modal window and a message box.
//   nuporo_whole_bench [--seconds S] [--rounds N] [--wm openbox|icewm|...]
//                      [--game PATH] [--reference PATH]
// The game's sound and music files are taken from beside PATH.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/tick.h"
#include "intervals.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::nanoseconds(1s) / game::kTicksPerSecond;

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// ------------------------------------------------------------ processes

struct Child {
  pid_t pid = -1;
  std::string name;
};

std::vector<Child> g_children;

void stopChildren() {
  for (auto it = g_children.rbegin(); it != g_children.rend(); ++it)
    if (it->pid > 0) ::kill(it->pid, SIGTERM);
  for (auto& c : g_children)
    if (c.pid > 0) ::waitpid(c.pid, nullptr, 0);
  g_children.clear();
}

// Starts argv[0] with `env` added to ours, in `dir` if given; its output goes
// to `log`, its errors there too or to `errors`. `keepFd` stays open in the
// child (Xvfb's -displayfd).
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, const std::string& dir,
            const std::string& log, int keepFd = -1, const std::string& errors = "") {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int err = errors.empty() ? out : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) ::close(fd);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  g_children.push_back({pid, argv[0]});
  return pid;
}

bool running(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

// Runs a short command to its end (xdotool).
void run(const std::vector<std::string>& argv, const std::string& log,
         const std::map<std::string, std::string>& env = {}) {
  const pid_t pid = spawn(argv, env, "", log);
  ::waitpid(pid, nullptr, 0);
  std::erase_if(g_children, [pid](const Child& c) { return c.pid == pid; });
}

void stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  std::erase_if(g_children, [pid](const Child& c) { return c.pid == pid; });
}

// The time a whole process has run on a CPU, in seconds: the sum over its
// threads of the scheduler's own count in nanoseconds
// (/proc/PID/task/*/schedstat), far finer than utime + stime, which come in
// steps of the kernel's 100 Hz clock. Falls back to those where the kernel
// keeps no schedstat.
double cpuSeconds(pid_t pid) {
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  long long ns = 0;
  bool any = false;
  for (const auto& t : fs::directory_iterator(tasks, ec)) {
    std::ifstream in(t.path() / "schedstat");
    long long run = 0;
    if (in >> run) {
      ns += run;
      any = true;
    }
  }
  if (any) return double(ns) * 1e-9;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = all.rfind(')');
  if (close == std::string::npos) fail("cannot read /proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(all.substr(close + 2));
  std::string f;
  long long utime = 0, stime = 0;
  // Fields from the state (3rd) on; utime and stime are the 14th and 15th.
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoll(f);
    if (i == 15) stime = std::stoll(f);
  }
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// ------------------------------------------------------------ X

struct X {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t clientList = 0, wmPid = 0, wmCheck = 0, netName = 0, utf8 = 0;

  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
  }
  explicit X(const std::string& display) {
    c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) fail("cannot connect to " + display);
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    clientList = atom("_NET_CLIENT_LIST");
    wmPid = atom("_NET_WM_PID");
    wmCheck = atom("_NET_SUPPORTING_WM_CHECK");
    netName = atom("_NET_WM_NAME");
    utf8 = atom("UTF8_STRING");
  }
  ~X() { xcb_disconnect(c); }

  std::vector<std::uint32_t> cardinals(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 4096), nullptr);
    std::vector<std::uint32_t> out;
    if (r && r->format == 32) {
      auto* v = static_cast<std::uint32_t*>(xcb_get_property_value(r));
      out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
  }
  std::string name(xcb_window_t w) {
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, netName, utf8, 0, 1024), nullptr);
    std::string s;
    if (r) s.assign(static_cast<char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    std::free(r);
    return s;
  }
  bool viewable(xcb_window_t w) {
    auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return v;
  }
  bool focused(xcb_window_t w) {
    auto* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool f = r && r->focus == w;
    std::free(r);
    return f;
  }
  bool managerRunning() { return !cardinals(root, wmCheck, XCB_ATOM_WINDOW).empty(); }

  // A managed, viewable window of `pid` whose name starts with `prefix`.
  std::optional<xcb_window_t> shown(pid_t pid, const std::string& prefix = "") {
    for (std::uint32_t w : cardinals(root, clientList, XCB_ATOM_WINDOW)) {
      const auto p = cardinals(w, wmPid, XCB_ATOM_CARDINAL);
      if (p.empty() || pid_t(p[0]) != pid) continue;
      if (!prefix.empty() && name(w).rfind(prefix, 0) != 0) continue;
      if (viewable(w)) return w;
    }
    return std::nullopt;
  }
};

// Seconds from `start` until a window of `pid` is shown (and, if asked,
// has the keyboard focus that the window manager gives a new window); polls
// every millisecond.
double waitShown(X& x, pid_t pid, Clock::time_point start, const std::string& prefix, double timeout,
                 const std::string& what, bool focus = false) {
  while (secondsSince(start) < timeout) {
    const auto w = x.shown(pid, prefix);
    if (w && (!focus || x.focused(*w))) return secondsSince(start);
    if (!running(pid)) fail(what + " ended before its window showed");
    std::this_thread::sleep_for(1ms);
  }
  fail(what + ": no window " + (focus ? "with the focus " : "") + "within " + std::to_string(int(timeout)) + " s");
}

// A key pressed and let go every `period` on `display` until stopped, as a
// keyboard would: one XTEST request each way. (xdotool's `key` looks up the
// keyboard's mapping and state each time, which costs that X server more
// than the key itself.)
class Presser {
 public:
  Presser(const std::string& display, xcb_keysym_t keysym, std::chrono::milliseconds period) {
    c_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c_)) fail("cannot connect to " + display);
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, std::uint8_t(count)), nullptr);
    if (!map) fail("no keyboard mapping on " + display);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (int i = 0; i < count && !code_; ++i)
      if (syms[i * map->keysyms_per_keycode] == keysym) code_ = std::uint8_t(setup->min_keycode + i);
    std::free(map);
    if (!code_) fail("no key for that keysym on " + display);
    root_ = xcb_setup_roots_iterator(setup).data->root;
    thread_ = std::thread([this, period] {
      for (auto next = Clock::now(); !stop_; next += period) {
        for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE})
          xcb_test_fake_input(c_, type, code_, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(c_);
        std::this_thread::sleep_until(next + period);
      }
    });
  }
  ~Presser() {
    stop_ = true;
    thread_.join();
    xcb_disconnect(c_);
  }
  Presser(const Presser&) = delete;
  Presser& operator=(const Presser&) = delete;

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  std::uint8_t code_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// ------------------------------------------------------------ traces

// The times (seconds on the monotonic clock) of one timer's events.
std::vector<double> traceOf(const std::string& file, const std::string& timer, double from = 0, double to = 1e300) {
  std::ifstream in(file);
  std::vector<double> t;
  std::string name;
  long long ns = 0;
  while (in >> name >> ns) {
    const double s = double(ns) * 1e-9;
    if (name == timer && s >= from && s <= to) t.push_back(s);
  }
  return t;
}

// The thread CPU time of the handlers of one timer's events in [from, to],
// in seconds, and how many there were.
std::pair<double, std::size_t> handlerCpu(const std::string& file, const std::string& timer, double from, double to) {
  std::ifstream in(file);
  std::string name;
  long long ns = 0;
  double at = -1, sum = 0;
  std::size_t n = 0;
  while (in >> name >> ns) {
    if (name == timer) at = double(ns) * 1e-9;
    else if (name == timer + ":cpu" && at >= from && at <= to) {
      sum += double(ns) * 1e-9;
      ++n;
    }
  }
  return {sum, n};
}

double monotonicNow() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

std::string paceText(const bench::Steps& p) {
  if (p.events < 3) return "no ticks traced (" + std::to_string(p.events) + ")";
  char s[160];
  std::snprintf(s, sizeof s, "%7.3f Hz  s.d. %.3f ms  min %.3f  max %.3f ms  (%zu events)", p.hz, p.sdMs, p.minMs,
                p.maxMs, p.events);
  return s;
}

// ------------------------------------------------------------ the machine

// The machine's own wake-up jitter over the same interval: a bare timerfd
// on the same grid of game ticks, in a thread of this driver.
class Floor {
 public:
  void start() {
    thread_ = std::thread([this] {
      const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
      if (fd < 0) return;
      auto deadline = Clock::now();
      while (!stop_) {
        deadline += kTick;
        const auto ns = deadline.time_since_epoch() / 1ns;
        itimerspec at{};
        at.it_value = {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        timerfd_settime(fd, TFD_TIMER_ABSTIME, &at, nullptr);
        std::uint64_t n = 0;
        if (::read(fd, &n, sizeof n) == sizeof n) times_.push_back(monotonicNow());
      }
      ::close(fd);
    });
  }
  std::vector<double> finish() {
    stop_ = true;
    thread_.join();
    return times_;
  }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<double> times_;
};

// ------------------------------------------------------------ the run

struct Options {
  double seconds = 4;
  int rounds = 3;
  std::string wm = "openbox";
  fs::path game, reference, pace;
};

Options parse(int argc, char** argv) {
  Options o;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  o.game = self.parent_path() / "nuporo";
  o.reference = self / "nuporo_reference";
  o.pace = self / "nuporo_pace_bench";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) fail("usage: " + a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--seconds") o.seconds = std::stod(v);
    else if (a == "--rounds") o.rounds = std::stoi(v);
    else if (a == "--wm") o.wm = v;
    else if (a == "--game") o.game = v;
    else if (a == "--reference") o.reference = v;
    else fail("unknown option " + a);
  }
  if (o.seconds <= 0 || o.rounds < 1) fail("--seconds and --rounds must be above 0");
  if (!fs::exists(o.game)) fail("no game at " + o.game.string());
  if (!fs::exists(o.reference)) fail("no reference window at " + o.reference.string());
  return o;
}

// A program folder of its own: the game, its sound and music files beside
// it, and a high score of 0, so that no stored record is touched.
fs::path programFolder(const fs::path& work, const fs::path& game) {
  const fs::path dir = work / "game";
  fs::create_directories(dir);
  fs::copy_file(game, dir / "nuporo");
  for (const auto& e : fs::directory_iterator(game.parent_path())) {
    const auto ext = e.path().extension();
    if (ext == ".wav" || ext == ".mid" || ext == ".flac") fs::copy_file(e.path(), dir / e.path().filename());
  }
  std::ofstream(dir / "nup.dat", std::ios::binary) << "0\r\n";
  return dir;
}

struct Server {
  std::string display;
  pid_t pid = -1;
};

Server startXvfb(const fs::path& work, const std::string& name) {
  int fds[2];
  if (::pipe(fds) != 0) fail("pipe");
  // Without key repeat (-r), so that a key held down stays one press.
  const pid_t pid =
      spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-r", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
            "", (work / (name + ".log")).string(), fds[1]);
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (::poll(&p, 1, 10000) > 0) {
    char ch;
    if (::read(fds[0], &ch, 1) != 1 || ch == '\n') break;
    number += ch;
  }
  ::close(fds[0]);
  if (number.empty()) fail("Xvfb did not start; see " + (work / (name + ".log")).string());
  return {":" + number, pid};
}

// A window manager on `display`, running once it has said so.
void startManager(const std::string& wm, const std::string& display, const fs::path& work) {
  X x(display);
  spawn({wm}, {{"DISPLAY", display}}, "", (work / ("wm" + display.substr(1) + ".log")).string());
  for (auto t = Clock::now(); !x.managerRunning(); std::this_thread::sleep_for(10ms))
    if (secondsSince(t) > 10) fail(wm + " did not start on " + display);
}

const std::string kMainCaption = "ヌポロ的空中飛行";

// Return on the title window until the main window shows: a press that
// arrives before the title has seen its focus come is one the title takes
// for a key already down, and ignores.
template <typename Keys>
void pressOk(X& x, pid_t game, const Keys& keys) {
  for (int i = 0; i < 20; ++i) {
    keys({"key", "Return"});
    for (auto t = Clock::now(); secondsSince(t) < 0.5; std::this_thread::sleep_for(5ms))
      if (x.shown(game, kMainCaption)) return;
  }
}

int countCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int benchmark(const Options& o) {
  char tmpl[] = "/tmp/nuporo-bench.XXXXXX";
  if (!::mkdtemp(tmpl)) fail("cannot make a work folder in /tmp");
  const fs::path work = tmpl;
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      stopChildren();
      std::error_code ec;
      if (std::uncaught_exceptions() == 0) fs::remove_all(dir, ec);  // else keep the logs
      else std::fprintf(stderr, "nuporo_whole_bench: logs kept in %s\n", dir.c_str());
    }
  } cleanup{work};

  const fs::path dir = programFolder(work, o.game);
  const Server gameServer = startXvfb(work, "xvfb-game"), refServer = startXvfb(work, "xvfb-reference");
  const std::string display = gameServer.display;
  ::setenv("DISPLAY", display.c_str(), 1);
  X x(display), xr(refServer.display);
  startManager(o.wm, display, work);
  startManager(o.wm, refServer.display, work);
  std::this_thread::sleep_for(300ms);  // let them settle before the programs come

  const char* driver = std::getenv("SDL_AUDIODRIVER");
  std::map<std::string, std::string> env{{"QT_QPA_PLATFORM", "xcb"}, {"SDL_AUDIODRIVER", driver ? driver : "dummy"}};
  const auto keys = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    run(args, (work / "xdotool.log").string());
  };
  const std::string gameTrace = (work / "game.trace").string();
  const std::string refTrace = (work / "reference.trace").string();

  // The game to its title, then play; the reference starts at the same
  // moment as the game's music, so that both play the same bars of Bg.mid.
  env["NUPORO_TICK_TRACE"] = gameTrace;
  auto t0 = Clock::now();
  const pid_t game = spawn({(dir / "nuporo").string()}, env, work.string(), (work / "game.log").string());
  const double gameStart = waitShown(x, game, t0, "", 10, "the game");
  waitShown(x, game, t0, "", 10, "the game", true);
  pressOk(x, game, keys);
  env["NUPORO_TICK_TRACE"] = refTrace;
  t0 = Clock::now();
  auto refEnv = env;
  refEnv["DISPLAY"] = refServer.display;
  // Bg.mid alone, so that the reference synthesises it live as it always has.
  const fs::path refDir = work / "reference";
  fs::create_directories(refDir);
  fs::copy_file(dir / "Bg.mid", refDir / "Bg.mid");
  const pid_t ref =
      spawn({o.reference.string(), refDir.string()}, refEnv, refDir.string(), (work / "reference.log").string());
  const double refStart = waitShown(xr, ref, t0, "", 10, "the reference window");
  waitShown(x, game, Clock::now(), kMainCaption, 10, "the main window");
  // The window manager may leave the focus elsewhere; the player would click
  // the game's window then.
  const xcb_window_t main = *x.shown(game, kMainCaption);
  if (!x.focused(main)) keys({"windowactivate", "--sync", std::to_string(main)});
  waitShown(x, game, Clock::now(), kMainCaption, 5, "the main window", true);

  // The hero, sent drifting off the field with the left arrow held down
  // before the first enemy arrives, stays safe there; the game goes on as
  // always, and a shot every tenth of a second adds the shots' sound.
  keys({"keydown", "Left"});
  auto fire = std::make_unique<Presser>(display, xcb_keysym_t('z'), 100ms);
  std::this_thread::sleep_for(1s);

  std::printf(
      "Whole program at play beside the reference window: Xvfb %s (game) and %s (reference), %s, "
      "%d CPUs, audio %s\n",
      display.c_str(), refServer.display.c_str(), o.wm.c_str(), countCpus(), env["SDL_AUDIODRIVER"].c_str());
  std::printf("start-up (exec to window shown): game title %.3f s, reference %.3f s\n", gameStart, refStart);
  std::printf("CPU %% of one core, %d rounds of %.1f s side by side:\n", o.rounds, o.seconds);
  std::printf("  round    game  its X    sum   reference  its X    sum   ratio of the sums\n");
  Floor floor;
  floor.start();
  const double from = monotonicNow();
  // The four processes: game, its server, reference, its server.
  const pid_t measured[4] = {game, gameServer.pid, ref, refServer.pid};
  auto times = [&] {
    std::array<double, 4> t{};
    for (int i = 0; i < 4; ++i) t[i] = cpuSeconds(measured[i]);
    return t;
  };
  auto row = [](const char* label, const std::array<double, 4>& a, const std::array<double, 4>& b, double wall) {
    std::array<double, 4> p{};
    for (int i = 0; i < 4; ++i) p[i] = 100 * (b[i] - a[i]) / wall;
    const double game = p[0] + p[1], ref = p[2] + p[3];
    std::printf("  %5s  %6.2f  %5.2f  %6.2f  %9.2f  %5.2f  %6.2f   %5.2f\n", label, p[0], p[1], game, p[2], p[3], ref,
                ref > 0 ? game / ref : 0.0);
    return std::pair{p, ref > 0 ? game / ref : 0.0};
  };
  const auto all0t = times();
  const auto all0 = Clock::now();
  std::vector<double> ratios;
  std::array<std::vector<double>, 4> parts;
  for (int r = 1; r <= o.rounds; ++r) {
    const auto t0r = times();
    const auto m0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    const auto t1r = times();
    const auto [p, ratio] = row(std::to_string(r).c_str(), t0r, t1r, secondsSince(m0));
    ratios.push_back(ratio);
    for (int i = 0; i < 4; ++i) parts[i].push_back(p[i]);
  }
  const double wall = secondsSince(all0);
  row("all", all0t, times(), wall);
  std::printf("  median of the rounds: game %.2f + %.2f, reference %.2f + %.2f, ratio %.2f\n", median(parts[0]),
              median(parts[1]), median(parts[2]), median(parts[3]), median(ratios));
  const double to = monotonicNow();
  const auto machine = floor.finish();
  fire.reset();
  const auto ticks = traceOf(gameTrace, "TimerALL", from, to);
  if (ticks.empty() || to - ticks.back() > 0.1) {
    // Say whether it ended, and how, or still runs (then where its threads wait).
    int status = 0;
    std::string how = "it still runs; its threads wait in:";
    if (::waitpid(game, &status, WNOHANG) == game) {
      how = WIFSIGNALED(status) ? "it was ended by signal " + std::to_string(WTERMSIG(status))
                                : "it exited with status " + std::to_string(WEXITSTATUS(status));
      std::erase_if(g_children, [game](const Child& c) { return c.pid == game; });
    } else {
      std::error_code ec;
      for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(game) + "/task", ec)) {
        std::ifstream comm(t.path() / "comm"), wchan(t.path() / "wchan");
        std::string c, w;
        std::getline(comm, c);
        std::getline(wchan, w);
        how += " " + c + " (" + w + ")";
      }
    }
    fail("the game stopped during the measurement: " + how);
  }
  const auto [tickCpu, tickCount] = handlerCpu(gameTrace, "TimerALL", from, to);
  if (tickCount > 0)
    std::printf("  of the game's, the frame ticks themselves: %.2f (%.0f us a tick)\n", 100 * tickCpu / wall,
                1e6 * tickCpu / double(tickCount));
  std::printf("ticks over the same %.1f s:\n", wall);
  std::printf("  game TimerALL    %s\n", paceText(bench::stepsOf(ticks)).c_str());
  std::printf("  reference        %s\n", paceText(bench::stepsOf(traceOf(refTrace, "reference", from, to))).c_str());
  std::printf("  bare timerfd     %s\n", paceText(bench::stepsOf(machine)).c_str());
  stop(ref);

  // Behind the farewell box (the close box, as the window manager sends it).
  keys({"key", "alt+F4"});
  std::this_thread::sleep_for(300ms);
  const double boxFrom = monotonicNow();
  std::this_thread::sleep_for(3s);
  const double boxTo = monotonicNow();
  std::printf("behind the farewell box:\n  game TimerALL    %s\n",
              paceText(bench::stepsOf(traceOf(gameTrace, "TimerALL", boxFrom, boxTo))).c_str());
  stop(game);
  keys({"keyup", "Left"});

  // A second game, left alone until the hero is lost: the game-over timer.
  const std::string endTrace = (work / "end.trace").string();
  env["NUPORO_TICK_TRACE"] = endTrace;
  t0 = Clock::now();
  const pid_t end = spawn({(dir / "nuporo").string()}, env, work.string(), (work / "game.log").string());
  waitShown(x, end, t0, "", 10, "the second game", true);
  pressOk(x, end, keys);
  std::vector<double> t1;
  for (auto t = Clock::now(); secondsSince(t) < 120; std::this_thread::sleep_for(100ms)) {
    t1 = traceOf(endTrace, "Timer1");
    if (t1.size() >= 41 || !running(end)) break;
  }
  std::printf("game over, a second game:\n  game Timer1      %s\n", paceText(bench::stepsOf(t1)).c_str());
  stop(end);

  // The paced timer alone, behind a modal window and a message box too.
  std::fflush(stdout);
  const std::string paceOut = (work / "pace.out").string();
  const pid_t pace = spawn({o.pace.string()}, env, "", paceOut, -1, (work / "pace.log").string());
  ::waitpid(pace, nullptr, 0);
  std::erase_if(g_children, [pace](const Child& c) { return c.pid == pace; });
  std::ifstream paceText(paceOut);
  std::cout << paceText.rdbuf();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  try {
    return benchmark(parse(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nuporo_whole_bench: %s\n", e.what());
    stopChildren();
    return 1;
  }
}
