// The pre-rendered tunes: each built FLAC file holds, sample for sample, what
// a fresh render of its MIDI file through our instruments gives; the music
// player plays it whenever it belongs to the MIDI file and the mixer runs as
// it was rendered for, with or without a soundfont, and synthesises live
// otherwise.
#include "audio/prerendered.h"

#include <FLAC/stream_decoder.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audio/device.h"
#include "audio/music.h"
#include "instruments.h"

namespace fs = std::filesystem;
namespace pre = audio::prerendered;

namespace {

std::string built(const std::string& name) { return std::string(NUPORO_DATA_DIR) + "/" + name; }

struct Decoded {
  unsigned rate = 0, channels = 0;
  std::vector<std::int16_t> samples;
};

FLAC__StreamDecoderWriteStatus onFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* data) {
  auto* d = static_cast<Decoded*>(data);
  d->rate = frame->header.sample_rate;
  d->channels = frame->header.channels;
  for (unsigned i = 0; i < frame->header.blocksize; ++i)
    for (unsigned c = 0; c < frame->header.channels; ++c) d->samples.push_back(std::int16_t(buffer[c][i]));
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}
void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
  static_cast<Decoded*>(data)->channels = 0;
}

Decoded decode(const std::string& path) {
  Decoded d;
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  EXPECT_EQ(FLAC__stream_decoder_init_file(decoder, path.c_str(), onFrame, nullptr, onError, &d),
            FLAC__STREAM_DECODER_INIT_STATUS_OK);
  EXPECT_TRUE(FLAC__stream_decoder_process_until_end_of_stream(decoder));
  FLAC__stream_decoder_delete(decoder);
  return d;
}

class Tune : public ::testing::TestWithParam<const char*> {};

TEST_P(Tune, HoldsAFreshRenderSampleForSampleAndTheDigestsOfWhatItCameFrom) {
  const std::string midi = built(std::string(GetParam()) + ".mid");
  const Decoded file = decode(pre::fileFor(midi));
  const audio::wave::Pcm fresh = instruments::renderFile(midi, pre::kRate);
  EXPECT_EQ(file.rate, unsigned(fresh.sampleRate));
  EXPECT_EQ(file.channels, unsigned(fresh.channels));
  ASSERT_EQ(file.samples.size(), fresh.samples.size());
  EXPECT_TRUE(file.samples == fresh.samples);
  const auto tags = pre::flacTags(pre::fileFor(midi));
  ASSERT_TRUE(tags);
  EXPECT_NE(std::find(tags->begin(), tags->end(), std::string(pre::kMidiTag) + "=" + *pre::digestOfFile(midi)),
            tags->end());
}

INSTANTIATE_TEST_SUITE_P(Built, Tune, ::testing::Values("s1", "Bg"));

// A folder with Bg.mid and its pre-rendered file, as the program's folder has.
struct Folder {
  fs::path dir = fs::temp_directory_path() / ("nuporo-prerendered-" + std::to_string(::getpid()));
  Folder() {
    fs::create_directories(dir);
    fs::copy_file(built("Bg.mid"), dir / "Bg.mid", fs::copy_options::overwrite_existing);
    fs::copy_file(built("Bg.flac"), dir / "Bg.flac", fs::copy_options::overwrite_existing);
  }
  ~Folder() { fs::remove_all(dir); }
  std::string midi() const { return (dir / "Bg.mid").string(); }
};

struct LookUpCase {
  const char* name;
  std::function<void(Folder&, pre::Wanted&)> change;
  bool plays;
  const char* problem = "";  // what is said about the pre-rendered file
};
void PrintTo(const LookUpCase& c, std::ostream* os) { *os << c.name; }

class LookUp : public ::testing::TestWithParam<LookUpCase> {};

TEST_P(LookUp, PlaysThePrerenderedFileOnlyWhenTheMidiFileAndTheMixerMatch) {
  Folder f;
  pre::Wanted w{f.midi(), pre::kRate, pre::kChannels};
  if (GetParam().change) GetParam().change(f, w);
  ::alarm(30);  // a file waited on fails the test instead of hanging it
  const pre::Found found = pre::lookUp(w);
  ::alarm(0);
  EXPECT_EQ(found.file.ok(), GetParam().plays);
  EXPECT_EQ(found.path, (f.dir / "Bg.flac").string());
  EXPECT_EQ(found.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookUp,
    ::testing::Values(
        LookUpCase{"AllMatch", nullptr, true},
        LookUpCase{"SomeoneElsesMidi", [](Folder& f, pre::Wanted&) { std::ofstream(f.midi(), std::ios::app) << '\0'; },
                   false},
        LookUpCase{"AnotherRate", [](Folder&, pre::Wanted& w) { w.rate = 48000; }, false},
        LookUpCase{"Mono", [](Folder&, pre::Wanted& w) { w.channels = 1; }, false},
        LookUpCase{"NoFlacFile", [](Folder& f, pre::Wanted&) { fs::remove(f.dir / "Bg.flac"); }, false},
        LookUpCase{"NotFlac", [](Folder& f, pre::Wanted&) { std::ofstream(f.dir / "Bg.flac") << "MThd"; }, false},
        LookUpCase{"CutShort", [](Folder& f, pre::Wanted&) { fs::resize_file(f.dir / "Bg.flac", 40); }, false},
        LookUpCase{"Fifo",
                   [](Folder& f, pre::Wanted&) {
                     fs::remove(f.dir / "Bg.flac");
                     ::mkfifo((f.dir / "Bg.flac").c_str(), 0600);
                   },
                   false, "not a regular file"},
        LookUpCase{"Folder",
                   [](Folder& f, pre::Wanted&) {
                     fs::remove(f.dir / "Bg.flac");
                     fs::create_directory(f.dir / "Bg.flac");
                   },
                   false, "not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Through the music player on the dummy driver: which decoder plays, at
// which volume, with the soundfont there or not.
struct PlayerCase {
  const char* name;
  const char* soundFonts;  // SDL_SOUNDFONTS; null: the build's
};
void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }

class Player : public ::testing::TestWithParam<PlayerCase> {};

TEST_P(Player, PlaysThePrerenderedTuneAtFullVolumeWhateverTheSoundfontAndTheMidiFileLiveAtTheMusicVolume) {
  Folder f;
  const fs::path was = fs::current_path();
  fs::current_path(f.dir);
  if (GetParam().soundFonts) ::setenv("SDL_SOUNDFONTS", GetParam().soundFonts, 1);
  else ::unsetenv("SDL_SOUNDFONTS");
  const bool fontThere = !GetParam().soundFonts;
  {
    audio::Device device;
    ASSERT_TRUE(device.ok());
    audio::Music music(device);
    music.mciSendString("open Bg.mid");
    music.mciSendString("play Bg.mid");
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_FLAC);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    music.mciSendString("close all");
    EXPECT_FALSE(Mix_PlayingMusic());
    std::ofstream("Bg.mid", std::ios::app) << '\0';  // no longer the tune it was rendered from
    music.mciSendString("open Bg.mid");
    music.mciSendString("play Bg.mid");
    EXPECT_EQ(Mix_PlayingMusic() != 0, fontThere);  // live synthesis needs the soundfont
    if (fontThere) {
      EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_MID);
      EXPECT_EQ(Mix_VolumeMusic(-1), audio::kMusicVolume);
    }
  }
  ::unsetenv("SDL_SOUNDFONTS");
  fs::current_path(was);
}

INSTANTIATE_TEST_SUITE_P(Cases, Player,
                         ::testing::Values(PlayerCase{"BuildsSoundfont", nullptr},
                                           PlayerCase{"NoSoundfont", "/nonexistent/none.sf2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO in place of the MIDI file or of its pre-rendered file: never waited
// on, one line naming it, and the tune plays live when only the FLAC file is
// one.
TEST(MusicFiles, AFifoInPlaceOfEitherFileIsNamedAndNotWaitedOn) {
  Folder f;
  const fs::path was = fs::current_path();
  fs::current_path(f.dir);
  {
    audio::Device device;
    ASSERT_TRUE(device.ok());
    audio::Music music(device);
    fs::remove("Bg.flac");
    ::mkfifo("Bg.flac", 0600);
    ::alarm(30);  // a file waited on fails the test instead of hanging it
    testing::internal::CaptureStderr();
    music.mciSendString("open Bg.mid");
    music.mciSendString("play Bg.mid");
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_MID);
    music.mciSendString("close all");
    fs::remove("Bg.mid");
    ::mkfifo("Bg.mid", 0600);
    music.mciSendString("open Bg.mid");
    EXPECT_TRUE(music.openNames().empty());
    const std::string said = testing::internal::GetCapturedStderr();
    ::alarm(0);
    EXPECT_EQ(said,
              "nuporo: cannot open music file Bg.flac: not a regular file; Bg.mid plays through the synthesizer\n"
              "nuporo: cannot open music file Bg.mid: not a regular file\n");
  }
  fs::current_path(was);
}

}  // namespace
