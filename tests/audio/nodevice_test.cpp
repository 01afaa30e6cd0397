// Without a usable sound card (here faked through the environment: a driver
// that does not exist, or ALSA pointed at a device that does not exist) the
// game runs on the dummy driver: one line says that it plays without sound
// and SDL's reason, once however much is played, and the synchronous effect
// still lasts as long as the sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/music.h"
#include "audio/sound.h"
#include "signal.h"

namespace {

// The start of SDL's reason for the way of failing the environment sets up.
std::string sdlReason() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && std::string(driver) == "alsa") return "ALSA: Couldn't open audio device";
  return std::string("Audio target '") + (driver ? driver : "") + "' not available";
}

TEST(NoDevice, TheGameRunsOnInSilenceAndSaysWhyOnce) {
  testaudio::TempDir dir;
  testaudio::writeTone(dir.path() / "tone.wav", 440, 0.4);
  testaudio::writeNoteMidi(dir.path() / "tune.mid", 80, 69, 0.5, 1.0);
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());

  testing::internal::CaptureStderr();
  {
    audio::Device device;
    EXPECT_TRUE(device.ok());
    EXPECT_EQ(device.driver(), "dummy");
    audio::Sound sound(device);
    audio::Music music(device);
    music.mciSendString("close all");
    music.mciSendString("open tune.mid");
    music.mciSendString("play tune.mid");
    EXPECT_EQ(music.openNames(), std::vector<std::string>{"tune.mid"});
    sound.sndPlaySound((dir.path() / "tone.wav").string(), audio::kAsync);
    const auto start = std::chrono::steady_clock::now();
    sound.sndPlaySound((dir.path() / "tone.wav").string(), audio::kNoDefault);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.4);
    music.mciSendString("close all");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string said = "nuporo: the game plays without sound: " + sdlReason();
  EXPECT_EQ(err.substr(0, said.size()), said) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  std::filesystem::current_path(home);
}

}  // namespace
