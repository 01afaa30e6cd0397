// Recording and replaying through the main window on the offscreen platform:
// the events a recording gets, in order, with the seed; a replay through the
// window giving the frames the core gives when driven directly; the player's
// keys steering nothing during a replay; and a replay that comes out
// otherwise than recorded said so.
#include <QTemporaryDir>
#include <QTest>

#include "app/playback.h"
#include "app/recording.h"
#include "game/state.h"
#include "game/tick.h"
#include "quiet_main.h"
#include "replay/player.h"
#include "replay/rules.h"
#include "replay/run.h"
#include "ui/program.h"

using replay::Event;
using replay::Kind;

class ReplayTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::string file(const char* name) const { return dir_.filePath(name).toStdString(); }

  // A main window whose core events go to `recording`.
  static std::unique_ptr<ui::MainWindow> recordedMain(gfx::SpriteSheet& sheet, app::Recording& recording,
                                                      ui::MainWindowServices s = test::quietServices()) {
    s.coreEvent = [&recording](ui::CoreEvent e, std::int16_t code) { recording.note(e, code); };
    s.clockSeed = [&recording] { return recording.nextSeed(); };
    auto w = std::make_unique<ui::MainWindow>(sheet, s);
    w->setFrameTimerEnabled(false);
    return w;
  }

  // A game of `frames` frame ticks recorded through the window: the hero
  // steered to and fro and firing, a level tick now and then. Ends by quitting.
  replay::Replay recordGame(const char* name, int frames, std::uint64_t seed) {
    gfx::SpriteSheet sheet(test::standInPicture);
    app::Recording recording(file(name), seed);
    auto w = recordedMain(sheet, recording);
    game::SCORE = 0;
    for (int i = 0; i < frames; ++i) {
      if (i % 40 == 0) w->Form_KeyDown(i % 80 == 0 ? 37 : 39);
      if (i % 40 == 25) w->Form_KeyUp(i % 80 == 25 ? 37 : 39);
      if (i % 6 == 0) w->Form_KeyDown(90);
      if (i % 300 == 150) w->REN_Timer();
      w->TimerALL_Timer();
    }
    const replay::Outcome outcome{game::SCORE, replay::frameDigest(w->game().M[game::FIELD])};
    if (const std::string failure = recording.finish(replay::EndBy::Quit, outcome); !failure.empty())
      qFatal("%s", failure.c_str());
    return replay::readReplay(file(name));
  }

  // Runs a replay through a main window, one clock beat at a time; the
  // digest of the field after each.
  static std::vector<std::uint64_t> playThroughWindow(app::Playback& playback, ui::MainWindowServices s) {
    gfx::SpriteSheet sheet(test::standInPicture);
    game::SCORE = 0;
    s.clockSeed = [&playback] { return playback.nextSeed(); };
    ui::MainWindow w(sheet, s);
    playback.attach(w, [](std::string_view) {});
    std::vector<std::uint64_t> digests;
    while (!playback.ended()) {
      playback.step();
      digests.push_back(replay::frameDigest(w.game().M[game::FIELD]));
    }
    digests.pop_back();  // the beat that found the end ran nothing
    return digests;
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void recordsEachEventInOrderWithTheSeed() {
    gfx::SpriteSheet sheet(test::standInPicture);
    app::Recording recording(file("order.replay"), 1234);
    ui::MainWindowServices s = test::quietServices();
    auto w = recordedMain(sheet, recording, s);
    game::Outside& outside = w->game().out;

    w->TimerALL_Timer();
    w->TimerALL_Timer();
    QTest::keyPress(w->windowHandle(), Qt::Key_Left);  // the key preview
    QCOMPARE(outside.clockSeed(), std::uint64_t(1234));
    QCOMPARE(outside.clockSeed(), std::uint64_t(1235));
    w->TimerALL_Timer();
    w->REN_Timer();
    w->Help_Click();
    w->REN_Timer();                  // the level timer runs on behind the help window
    w->setFrameTimerEnabled(true);   // its button
    w->setFrameTimerEnabled(false);  // (the test runs the ticks itself)
    w->Form_KeyUp(37);
    w->BAR_Click();
    w->setFrameTimerEnabled(true);
    w->setFrameTimerEnabled(false);
    w->TimerALL_Timer();
    w->Timer1_Timer();
    const replay::Outcome outcome{game::SCORE, replay::frameDigest(w->game().M[game::FIELD])};
    QCOMPARE(recording.finish(replay::EndBy::Quit, outcome), std::string());

    const replay::Replay r = replay::readReplay(file("order.replay"));
    QCOMPARE(r.header.seed, std::uint64_t(1234));
    QCOMPARE(r.header.programVersion, std::string(NUPORO_VERSION));
    const std::vector<Event> expected = {
        {Kind::KeyDown, 37, 2},
        {Kind::LevelTick, 0, 3},
        {Kind::Pause, std::int16_t(replay::PauseBy::Help), 3},
        {Kind::LevelTick, 0, 3},
        {Kind::Resume, 0, 3},
        {Kind::KeyUp, 37, 3},
        {Kind::Pause, std::int16_t(replay::PauseBy::Version), 3},
        {Kind::Resume, 0, 3},
        {Kind::ShrinkTick, 0, 4},
        {Kind::End, std::int16_t(replay::EndBy::Quit), 4},
    };
    QCOMPARE(r.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QCOMPARE(int(r.events[i].kind), int(expected[i].kind));
      QCOMPARE(r.events[i].code, expected[i].code);
      QCOMPARE(r.events[i].frame, expected[i].frame);
    }
    QCOMPARE(r.outcome, outcome);
  }

  // The first title's OK starts play; that is no resumption.
  void theFirstStartIsNoResume() {
    gfx::SpriteSheet sheet(test::standInPicture);
    app::Recording recording(file("start.replay"), 1);
    auto w = recordedMain(sheet, recording);
    w->setFrameTimerEnabled(true);
    w->setFrameTimerEnabled(false);
    QCOMPARE(recording.finish(replay::EndBy::Quit, {}), std::string());
    const replay::Replay r = replay::readReplay(file("start.replay"));
    QCOMPARE(r.events.size(), std::size_t(1));
  }

  void windowGivesTheCoresFrames() {
    const replay::Replay r = recordGame("frames.replay", 2000, 0x5EED);
    std::vector<std::uint64_t> direct;
    gfx::SpriteSheet sheet(test::standInPicture);
    const replay::RunResult run = replay::run(r, sheet, [&](std::uint64_t, std::uint32_t, const gfx::Surface& f) {
      direct.push_back(replay::frameDigest(f));
    });
    QCOMPARE(run.outcome, r.outcome);
    QVERIFY(run.outcome.score > 0);  // the shots hit something: the game was no still life

    app::Playback playback(r, "frames.replay");
    const std::vector<std::uint64_t> windowed = playThroughWindow(playback, test::quietServices());
    QCOMPARE(windowed.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i)
      if (windowed[i] != direct[i]) QFAIL(qPrintable(QString("the frames differ from step %1 on").arg(i + 1)));
    QVERIFY(playback.matched());
  }

  void aReplayThatComesOutOtherwiseSaysSo() {
    replay::Replay r = recordGame("otherwise.replay", 300, 7);
    r.outcome.score = std::int16_t(r.outcome.score + 1);
    app::Playback playback(r, "otherwise.replay");
    playThroughWindow(playback, test::quietServices());
    QVERIFY(playback.ended());
    QVERIFY(!playback.matched());
    QCOMPARE(app::outcomeDifference({3, 0xab}, {4, 0xab}), std::string("the score 3, not the recorded 4"));
    QCOMPARE(app::outcomeDifference({3, 0xab}, {3, 0xac}),
             std::string("the last frame's digest 00000000000000ab, not the recorded 00000000000000ac"));
    QCOMPARE(app::outcomeDifference({3, 0xab}, {3, 0xab}), std::string());
  }

  // During a replay the arrows, Z and a controller's keys steer nothing; P
  // still pauses it, its clock with it.
  void keysSteerNothingDuringAReplay() {
    const replay::Replay r = recordGame("keys.replay", 10, 3);
    app::Playback playback(r, "keys.replay");
    gfx::SpriteSheet sheet(test::standInPicture);
    ui::MainWindowServices s = test::quietServices();
    int helps = 0;
    s.showHelp = [&helps](QWidget*) { ++helps; };
    ui::MainWindow w(sheet, s);
    playback.attach(w, [](std::string_view) {});
    QVERIFY(w.replaying());

    const game::GameState before = w.game().v;
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Z}) {
      QTest::keyPress(w.windowHandle(), key);
      QTest::keyRelease(w.windowHandle(), key);
    }
    w.playerKeyDown(37);  // as a controller's d-pad sends it
    w.playerKeyDown(90);
    QVERIFY(w.game().v == before);

    w.setFrameTimerEnabled(true);
    QVERIFY(w.frameTimerEnabled());
    QTest::keyClick(w.windowHandle(), Qt::Key_P);
    QCOMPARE(helps, 1);
    QVERIFY(!w.frameTimerEnabled());
    w.setFrameTimerEnabled(true);  // the help window's button
    QVERIFY(w.frameTimerEnabled());
    w.setFrameTimerEnabled(false);
  }

  // A game past the format's two hours, the hero sent off the field where
  // nothing reaches it, recorded through the main window as the program
  // records it: the file ends at the limit with an end of its own, in place,
  // the game goes on unrecorded and without a failure, and the readers play
  // it to that end with the outcome it had there.
  void aGamePastTheLimitIsRecordedUpToIt() {
    const std::string path = file("long.replay");
    app::Recording recording(path, 42);
    gfx::SpriteSheet sheet(test::standInPicture);
    auto w = recordedMain(sheet, recording);
    game::SCORE = 0;
    int failures = 0, ends = 0;
    recording.onFailure([&failures](const std::string&) { ++failures; });
    replay::Outcome atLimit{};
    recording.onLimit(
        [&] {
          return atLimit = {game::SCORE, replay::frameDigest(w->game().M[game::FIELD])};
        },
        [&ends](const std::string& failure) {
          ++ends;
          QCOMPARE(failure, std::string());
        });
    const std::uint32_t levelEvery = game::kLevelIntervalMs * game::kTicksPerSecond / 1000;
    w->Form_KeyDown(37);
    for (std::uint32_t frame = 0; frame < replay::kMaxFrames + 100; ++frame) {
      if (frame == 64) w->Form_KeyUp(37);
      if (frame % levelEvery == levelEvery - 1) w->REN_Timer();
      w->TimerALL_Timer();
    }
    w->Form_KeyDown(90);
    QCOMPARE(ends, 1);
    QCOMPARE(failures, 0);
    QCOMPARE(w->game().v.DAMAGE, std::int16_t(0));  // nothing reached the hero: the game goes on

    const replay::Replay r = replay::loadReplay(path);  // the reader and its rules
    QCOMPARE(r.header.format, replay::kFormatVersion);
    QCOMPARE(r.events.back().kind, Kind::End);
    QCOMPARE(r.events.back().code, std::int16_t(replay::EndBy::Limit));
    QCOMPARE(r.events.back().frame, replay::kMaxFrames);
    QCOMPARE(r.outcome, atLimit);
    const replay::RunResult run = replay::run(r, sheet);  // the replay tool's run
    QCOMPARE(run.frames, replay::kMaxFrames);
    QCOMPARE(run.resultAt, std::uint64_t(0));
    QCOMPARE(run.outcome, atLimit);
  }

  // Each visit to the version window took a person's while in the game; a
  // beat that a replay passes through many of switches the music once, as
  // the last visit left it, instead of holding the window for every one.
  void aBeatOfManyVersionVisitsSwitchesTheMusicOnce() {
    replay::Replay r;
    r.header = {"test", 1};
    for (int i = 0; i < 500; ++i)
      r.events.insert(
          r.events.end(),
          {{Kind::Pause, std::int16_t(replay::PauseBy::Version), 2}, {Kind::LevelTick, 0, 2}, {Kind::Resume, 0, 2}});
    r.events.push_back({Kind::Pause, std::int16_t(replay::PauseBy::Version), 2});
    r.events.push_back({Kind::Resume, 0, 2});
    r.events.push_back({Kind::End, std::int16_t(replay::EndBy::Quit), 3});
    app::Playback playback(r, "visits.replay");
    gfx::SpriteSheet sheet(test::standInPicture);
    ui::MainWindowServices s = test::quietServices();
    s.clockSeed = [&playback] { return playback.nextSeed(); };
    ui::MainWindow w(sheet, s);
    std::vector<std::string> music;
    playback.attach(w, [&music](std::string_view c) { music.emplace_back(c); });
    std::vector<std::vector<std::string>> beats;
    while (!playback.ended()) {
      music.clear();
      playback.step();
      beats.push_back(music);
    }
    const std::vector<std::string> visit{"close all", "open s1.mid", "play s1.mid",
                                         "close all", "open Bg.mid", "play Bg.mid"};
    QCOMPARE(beats.size(), std::size_t(4));
    QVERIFY(beats[0].empty() && beats[1].empty());
    QCOMPARE(beats[2], visit);  // the visits after frame tick 2, then the third
    QVERIFY(beats[3].empty());
    QCOMPARE(w.game().v.LEVEL, std::int16_t(500));
  }
};

QTEST_MAIN(ReplayTest)
#include "replay_test.moc"
