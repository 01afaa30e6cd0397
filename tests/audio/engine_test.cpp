// The real engine on SDL's disk driver, whose output file is what "heard"
// means here: effects cutting each other off, the synchronous wait, music
// starting over and playing once, failures changing nothing.
//
// Time is kept by the output, not the wall clock: the file grows by one
// mixing buffer at a time, and a busy machine stretches the wall clock's
// pauses and calls but not where a sound lands in the output. So the tests
// wait for so much output to pass, and find what a call started or stopped
// between where the output stood before and after the call.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio/wave.h"
#include "signal.h"

namespace {

using namespace std::chrono_literals;
using testaudio::firstAbove;
using testaudio::firstTone;
using testaudio::lastAbove;
using testaudio::rms;
using testaudio::toneLevel;

constexpr double kHeard = 0.01;  // -40 dBFS: clearly something, not dither
// A call lands in the buffer mixed next, which may already be on its way
// out when the call is made.
constexpr double kMixBuffer = double(audio::kBufferFrames) / audio::kRate;
// The signal measures look through 10 and 20 ms windows, so an edge is found
// up to a window early or late.
constexpr double kWindow = 0.025;

// Where the output stood, in seconds, just before and just after a call.
struct Span {
  double from = 0;
  double to = 0;
  double length() const { return to - from; }
};

// Whether an edge found at `t` is where a call made during `call` puts it.
::testing::AssertionResult heardWithin(double t, Span call) {
  const double earliest = call.from - kWindow;
  const double latest = call.to + kMixBuffer + kWindow;
  if (t >= earliest && t <= latest) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "heard at " << t << " s of output, the call was made between " << call.from
                                       << " s and " << call.to << " s";
}

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    raw_ = dir_.path() / "out.raw";
    setenv("SDL_DISKAUDIOFILE", raw_.c_str(), 1);
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());  // music is opened by bare name
    device_.emplace();
    ASSERT_TRUE(device_->ok());
    ASSERT_EQ(device_->driver(), "disk") << "run with SDL_AUDIODRIVER=disk";
    sound_.emplace(*device_);
    music_.emplace(*device_);
  }
  void TearDown() override {
    close();
    std::filesystem::current_path(home_);
  }
  void close() {
    music_.reset();
    sound_.reset();
    device_.reset();
  }
  // Everything the device put out, once it has been closed.
  testaudio::Mono output() {
    close();
    return testaudio::readRaw(raw_, audio::kRate);
  }
  std::string file(const char* name) const { return (dir_.path() / name).string(); }

  // Seconds of output written so far (16-bit stereo frames).
  double outputSeconds() const { return double(std::filesystem::file_size(raw_)) / (4.0 * audio::kRate); }
  // Where the output stood around `call`.
  Span during(const std::function<void()>& call) const {
    Span s;
    s.from = outputSeconds();
    call();
    s.to = outputSeconds();
    return s;
  }
  // Lets `seconds` of output go by while `going` holds; false if it still
  // holds after them. The wall-clock limit is only there so that a device
  // that stops writing fails the test instead of hanging it.
  bool letPlayWhile(const std::function<bool()>& going, double seconds) const {
    const double until = outputSeconds() + seconds;
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (going() && outputSeconds() < until) {
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "the output stopped at " << outputSeconds() << " s";
        return false;
      }
      std::this_thread::sleep_for(2ms);
    }
    return !going();
  }
  void letPlay(double seconds) const {
    letPlayWhile([] { return true; }, seconds);
  }

  testaudio::TempDir dir_;
  std::filesystem::path raw_;
  std::filesystem::path home_;
  std::optional<audio::Device> device_;
  std::optional<audio::Sound> sound_;
  std::optional<audio::Music> music_;
};

TEST_F(Engine, AnEffectIsCutOffByTheNextAndNothingResumes) {
  testaudio::writeTone(file("long.wav"), 500, 2.0);
  testaudio::writeTone(file("short.wav"), 2000, 0.2);
  const Span firstCall = during([&] { sound_->sndPlaySound(file("long.wav"), audio::kAsync); });
  // Waiting for the sound would let all of its 2 s go out first.
  EXPECT_LT(firstCall.length(), 1.0) << "an asynchronous effect must not wait";
  letPlay(0.3);
  const Span secondCall = during([&] { sound_->sndPlaySound(file("short.wav"), audio::kAsync); });
  letPlay(0.7);
  const testaudio::Mono out = output();

  const double first = firstTone(out, 500, 0.1);
  ASSERT_GE(first, 0) << "the first effect was never heard";
  EXPECT_TRUE(heardWithin(first, firstCall)) << "the first effect did not start when asked";
  const double second = firstTone(out, 2000, 0.1, first);
  ASSERT_GT(second, first) << "the second effect was never heard";
  EXPECT_TRUE(heardWithin(second, secondCall)) << "the second effect did not start when asked";
  EXPECT_GT(toneLevel(out, 500, first + 0.05, second - 0.05), 0.2);
  EXPECT_GT(toneLevel(out, 2000, second + 0.03, second + 0.17), 0.2);
  EXPECT_LT(toneLevel(out, 500, second + 0.03, second + 0.17), 0.01) << "the first effect plays on beneath the second";
  EXPECT_LT(rms(out, second + 0.25, out.seconds()), 0.001) << "sound after the second effect ended";
}

TEST_F(Engine, AnEmptyPathStopsTheEffectPlaying) {
  testaudio::writeTone(file("long.wav"), 500, 1.0);
  const Span start = during([&] { sound_->sndPlaySound(file("long.wav"), audio::kAsync); });
  letPlay(0.2);
  const Span stop = during([&] { sound_->sndPlaySound("", audio::kAsync); });
  letPlay(0.5);
  const testaudio::Mono out = output();
  const double on = firstAbove(out, kHeard);
  ASSERT_GE(on, 0);
  EXPECT_TRUE(heardWithin(on, start));
  EXPECT_TRUE(heardWithin(lastAbove(out, kHeard), stop)) << "the effect did not stop when asked";
}

TEST_F(Engine, ASynchronousEffectReturnsOnlyOnceItHasBeenHeardToItsEnd) {
  testaudio::writeTone(file("half.wav"), 1000, 0.5);
  letPlay(0.1);
  const Span call = during([&] { sound_->sndPlaySound(file("half.wav"), audio::kNoDefault); });
  // What the device had put out by the moment the call returned.
  const testaudio::Mono atReturn = testaudio::readRaw(raw_, audio::kRate);

  EXPECT_GE(call.length(), 0.5) << "the call returned before the sound's length of output had gone out";
  const double on = firstTone(atReturn, 1000, 0.1);
  ASSERT_GE(on, 0) << "nothing of the sound had been put out when the call returned";
  const double off = lastAbove(atReturn, kHeard);
  EXPECT_GE(off - on, 0.48) << "the call returned before the end of the sound was put out";
  EXPECT_GE(atReturn.seconds() - off, 0.01) << "the call returned right at the end, with no silence after it";
  EXPECT_LT(atReturn.seconds() - off, 0.3) << "the call held on well after the end of the sound";
}

// The program asked to end while the game-over sound holds it: the wait
// stops as soon as it is asked to, not at the sound's end.
TEST_F(Engine, ASynchronousEffectStopsWaitingWhenAsked) {
  testaudio::writeTone(file("long.wav"), 1000, 2.0);
  letPlay(0.1);
  double askedAt = 1e9;
  sound_->stopWaitingWhen([&] { return outputSeconds() >= askedAt; });
  const Span call = during([&] {
    askedAt = outputSeconds() + 0.3;
    sound_->sndPlaySound(file("long.wav"), audio::kNoDefault);
  });
  EXPECT_GE(call.length(), 0.3 - kMixBuffer);
  // Well short of the sound's 2 s, however busy the machine.
  EXPECT_LT(call.length(), 1.0) << "the call held on after it was asked to stop waiting";
}

TEST_F(Engine, MusicStartsFromItsBeginningAfterCloseOpenPlay) {
  testaudio::writeNoteMidi(file("tune.mid"), 80, 69, 0.4, 3.0);  // A4 = 440 Hz, then 2.6 s of rest
  music_->mciSendString("open tune.mid");
  const Span firstPlay = during([&] { music_->mciSendString("play tune.mid"); });
  // Playing to the end would hold the caller for the piece's 3 s.
  EXPECT_LT(firstPlay.length(), 1.5) << "play must return at once";
  letPlay(1.2);
  music_->mciSendString("close all");
  music_->mciSendString("open tune.mid");
  const Span secondPlay = during([&] { music_->mciSendString("play tune.mid"); });
  letPlay(0.8);
  const testaudio::Mono out = output();

  const double first = firstTone(out, 440, 0.02);
  ASSERT_GE(first, 0) << "the music was never heard";
  EXPECT_TRUE(heardWithin(first, firstPlay)) << "the music did not start when played";
  EXPECT_GT(rms(out, first, first + 0.3), kHeard);
  const double again = firstTone(out, 440, 0.02, first + 0.7);
  ASSERT_GT(again, first) << "the music did not start again";
  EXPECT_TRUE(heardWithin(again, secondPlay)) << "the music did not start again from its beginning when played";
  EXPECT_LT(toneLevel(out, 440, first + 0.8, again - 0.05), 0.005);
}

TEST_F(Engine, MusicThatHasEndedStaysSilentUntilClosedAndOpenedAgain) {
  testaudio::writeNoteMidi(file("tune.mid"), 80, 69, 0.3, 0.6);
  music_->mciSendString("open tune.mid");
  music_->mciSendString("play tune.mid");
  ASSERT_TRUE(letPlayWhile([] { return Mix_PlayingMusic() != 0; }, 8.0)) << "the piece never ended";
  music_->mciSendString("play tune.mid");  // an ended device does not start over
  letPlay(0.6);
  music_->mciSendString("close all");
  music_->mciSendString("open tune.mid");
  const Span reopened = during([&] { music_->mciSendString("play tune.mid"); });
  letPlay(0.6);
  const testaudio::Mono out = output();

  const double first = firstTone(out, 440, 0.02);
  ASSERT_GE(first, 0);
  const double next = firstTone(out, 440, 0.02, first + 0.5);
  ASSERT_GT(next, first);
  EXPECT_TRUE(heardWithin(next, reopened)) << "the music sounded again before it was opened again";
}

// Half the volume is half the amplitude, at once, also of a sound already
// playing: the same steady tone before and after the change.
TEST_F(Engine, TheEffectsVolumeScalesTheEffectPlaying) {
  testaudio::writeTone(file("long.wav"), 1000, 1.2);
  sound_->sndPlaySound(file("long.wav"), audio::kAsync);
  letPlay(0.4);
  const Span change = during([&] { device_->setEffectsVolume(50); });
  letPlay(0.5);
  const testaudio::Mono out = output();
  const double on = firstTone(out, 1000, 0.1);
  ASSERT_GE(on, 0) << "the effect was never heard";
  const double full = toneLevel(out, 1000, on + 0.05, change.from - kMixBuffer);
  const double after = change.to + kMixBuffer + kWindow;
  const double half = toneLevel(out, 1000, after, after + 0.3);
  ASSERT_GT(full, 0.1);
  EXPECT_NEAR(half / full, 0.5, 0.03) << "at 100 %: " << full << ", at 50 %: " << half;
}

// The same tune played twice, the second time turned down to 50 % as it
// starts: the same stretch of it has half the amplitude.
TEST_F(Engine, TheMusicVolumeScalesTheTunePlaying) {
  testaudio::writeNoteMidi(file("tune.mid"), 80, 69, 0.6, 1.0);
  music_->mciSendString("open tune.mid");
  music_->mciSendString("play tune.mid");
  letPlay(1.2);
  music_->mciSendString("close all");
  music_->mciSendString("open tune.mid");
  music_->mciSendString("play tune.mid");
  device_->setMusicVolume(50);
  letPlay(0.8);
  const testaudio::Mono out = output();
  const double first = firstTone(out, 440, 0.005);
  ASSERT_GE(first, 0) << "the music was never heard";
  const double second = firstTone(out, 440, 0.005, first + 1.1);
  ASSERT_GT(second, first) << "the music did not play again";
  const double full = rms(out, first + 0.1, first + 0.4);
  const double half = rms(out, second + 0.1, second + 0.4);
  ASSERT_GT(full, kHeard);
  EXPECT_NEAR(half / full, 0.5, 0.05) << "at 100 %: " << full << ", at 50 %: " << half;
}

TEST_F(Engine, CommandsThatFailChangeNothing) {
  ::alarm(30);  // a file waited on fails the test instead of hanging it
  testaudio::writeNoteMidi(file("tune.mid"), 80, 69, 2.0, 2.5);
  std::ofstream(file("notes.txt")) << "not music";
  std::ofstream(file("fake.mid")) << "not music either";
  ::mkfifo(file("fifo.mid").c_str(), 0600);
  music_->mciSendString("open tune.mid");
  music_->mciSendString("play tune.mid");
  letPlay(0.3);
  testing::internal::CaptureStderr();
  for (const char* command :
       {"open missing.mid", "open tune.mid", "open notes.txt", "open fake.mid", "open fifo.mid", "play missing.mid",
        "play", "stop tune.mid", "", "close", "open a.mid b.mid", "play tune.mid"})
    music_->mciSendString(command);
  const std::string errors = testing::internal::GetCapturedStderr();
  ::alarm(0);
  EXPECT_EQ(music_->openNames(), std::vector<std::string>{"tune.mid"});
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_NE(errors.find("missing.mid"), std::string::npos) << errors;
  EXPECT_NE(errors.find("fake.mid"), std::string::npos) << errors;
  EXPECT_NE(errors.find("nuporo: cannot open music file fifo.mid: not a regular file\n"), std::string::npos) << errors;
  letPlay(0.8);
  const testaudio::Mono out = output();
  // One unbroken note: nothing restarted or stopped it.
  const double on = firstTone(out, 440, 0.02);
  ASSERT_GE(on, 0);
  for (double t = on + 0.1; t < on + 1.0; t += 0.1) EXPECT_GT(toneLevel(out, 440, t, t + 0.1), 0.01) << "at " << t;
}

// The game's end: the game-over sound to its end over the music, then the
// music stops.
TEST_F(Engine, MusicPlaysOnBeneathASynchronousEffectUntilClosedAfterIt) {
  testaudio::writeNoteMidi(file("tune.mid"), 80, 57, 3.0, 3.5);  // A3 = 220 Hz
  testaudio::writeTone(file("over.wav"), 2000, 0.5);
  music_->mciSendString("open tune.mid");
  music_->mciSendString("play tune.mid");
  letPlay(0.3);
  sound_->sndPlaySound(file("over.wav"), audio::kNoDefault);
  const Span closed = during([&] { music_->mciSendString("close all"); });
  letPlay(0.3);
  const testaudio::Mono out = output();

  const double music = firstTone(out, 220, 0.02);
  const double effect = firstTone(out, 2000, 0.1);
  ASSERT_GE(music, 0);
  ASSERT_GT(effect, music);
  EXPECT_GT(toneLevel(out, 2000, effect + 0.02, effect + 0.45), 0.2);
  EXPECT_GT(toneLevel(out, 220, effect + 0.02, effect + 0.45), 0.02) << "the music stopped under the effect";
  EXPECT_LT(rms(out, closed.to + kMixBuffer + kWindow, out.seconds()), 0.003) << "the music went on after close all";
}

struct Unplayable {
  const char* name;
  void (*make)(const std::filesystem::path&);
};

void PrintTo(const Unplayable& u, std::ostream* os) { *os << u.name; }

class UnplayableFile : public Engine, public ::testing::WithParamInterface<Unplayable> {};

TEST_P(UnplayableFile, GivesTheDefaultSoundEachTimeOrSilenceWhenSynchronous) {
  const std::string path = file(GetParam().name);
  GetParam().make(path);
  ::alarm(30);  // a file waited on fails the test instead of hanging it
  testing::internal::CaptureStderr();
  sound_->sndPlaySound(path, audio::kAsync);
  letPlay(0.5);
  sound_->sndPlaySound(path, audio::kAsync);
  letPlay(0.5);
  const Span call = during([&] { sound_->sndPlaySound(path, audio::kNoDefault); });
  // Well short of the 0.36 s default sound, and of any wait for a sound.
  EXPECT_LT(call.length(), 0.2) << "an unplayable file must not hold the caller";
  letPlay(0.4);
  const std::string errors = testing::internal::GetCapturedStderr();
  ::alarm(0);
  const testaudio::Mono out = output();

  const double first = firstAbove(out, kHeard);
  ASSERT_GE(first, 0) << "no default sound";
  EXPECT_GT(toneLevel(out, 1318.5, first, first + 0.1), 0.05) << "not our default sound";
  const double second = firstAbove(out, kHeard, first + 0.4);
  ASSERT_GT(second, first) << "no default sound the second time";
  EXPECT_LT(lastAbove(out, kHeard), second + 0.45) << "the synchronous call made a sound";
  // Named once, with a reason, however often it is asked for.
  const std::size_t at = errors.find(path + ":");
  EXPECT_NE(at, std::string::npos) << errors;
  EXPECT_EQ(errors.find(path, at + 1), std::string::npos) << errors;
}

void nothing(const std::filesystem::path&) {}
void text(const std::filesystem::path& p) { std::ofstream(p) << "this is not a sound\n"; }
void empty(const std::filesystem::path& p) { std::ofstream{p}; }
void folder(const std::filesystem::path& p) { std::filesystem::create_directory(p); }
void noSamples(const std::filesystem::path& p) { audio::wave::writeFile(p.string(), audio::wave::Pcm{}); }
void fifo(const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); }

INSTANTIATE_TEST_SUITE_P(Files, UnplayableFile,
                         ::testing::Values(Unplayable{"missing.wav", nothing}, Unplayable{"text.wav", text},
                                           Unplayable{"empty.wav", empty}, Unplayable{"folder.wav", folder},
                                           Unplayable{"silent.wav", noSamples}, Unplayable{"fifo.wav", fifo}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           return n.substr(0, n.find('.'));
                         });

TEST(Signals, OpeningTheDeviceLeavesInterruptAndTerminateToTheProgram) {
  struct sigaction before[2], after[2];
  sigaction(SIGINT, nullptr, &before[0]);
  sigaction(SIGTERM, nullptr, &before[1]);
  {
    testaudio::TempDir dir;
    setenv("SDL_DISKAUDIOFILE", (dir.path() / "out.raw").c_str(), 1);
    audio::Device device;
    ASSERT_TRUE(device.ok());
    sigaction(SIGINT, nullptr, &after[0]);
    sigaction(SIGTERM, nullptr, &after[1]);
  }
  EXPECT_EQ(after[0].sa_handler, before[0].sa_handler);
  EXPECT_EQ(after[1].sa_handler, before[1].sa_handler);
}

}  // namespace
