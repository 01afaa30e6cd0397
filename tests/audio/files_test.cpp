// Our committed sound and music files: they parse, last as long as their
// roles want, sit at comfortable levels, and the music really sounds when
// played through the game's soundfont.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "audio/device.h"
#include "audio/wave.h"
#include "instruments.h"
#include "render.h"
#include "signal.h"
#include "smf.h"

namespace {

std::string asset(const std::string& name) { return std::string(NUPORO_ASSETS_DIR) + "/" + name; }

// Level is a fraction of full scale: 1.0 gives 0 dB and 0.5 about -6 dB. The floor of 1e-9 turns
// pure silence into -180 dB, since the logarithm of zero would be minus infinity.
double dbfs(double level) { return 20 * std::log10(std::max(level, 1e-9)); }

double peak(const testaudio::Mono& m) {
  float p = 0;
  for (float v : m.s) p = std::max(p, std::abs(v));
  return p;
}

// Takes the raw samples of all channels and not the mono mix, so one channel at its limit counts
// even while the other is quiet.
long fullScaleSamples(const std::vector<std::int16_t>& samples) {
  return std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return s >= 32767 || s <= -32768; });
}

struct Effect {
  const char* file;
  double minSeconds;
  double maxSeconds;
};

// GoogleTest finds this through the argument's namespace and prints the file name in failures
// instead of a dump of the struct's bytes.
void PrintTo(const Effect& e, std::ostream* os) { *os << e.file; }

class EffectFile : public ::testing::TestWithParam<Effect> {};

TEST_P(EffectFile, IsShortLoudEnoughAndCleanAtBothEnds) {
  const audio::wave::Pcm pcm = audio::wave::readFile(asset(GetParam().file));
  const testaudio::Mono m = testaudio::mixDown(pcm.samples, pcm.channels, pcm.sampleRate);
  EXPECT_EQ(pcm.sampleRate, 44100);
  EXPECT_GE(pcm.seconds(), GetParam().minSeconds);
  EXPECT_LE(pcm.seconds(), GetParam().maxSeconds);
  // Accepts peaks from -4 to -2 dBFS, roughly 0.63 to 0.79 of full scale, so the effects sit at
  // about the same level as each other.
  EXPECT_NEAR(dbfs(peak(m)), -3.0, 1.0);
  EXPECT_EQ(fullScaleSamples(pcm.samples), 0);
  EXPECT_GT(dbfs(testaudio::rms(m, 0, m.seconds())), -30) << "too quiet";
  EXPECT_GT(testaudio::rms(m, 0, 0.01), 0.01) << "the sound must start at once";
  // A sound cut off while still loud jumps straight to zero, which is heard as a click, so the
  // last 5 ms must have nearly died away.
  EXPECT_LT(testaudio::rms(m, m.seconds() - 0.005, m.seconds()), 0.01) << "ends with a click";
}

const Effect kEffects[] = {
    {"nu.wav", 0.1, 0.2}, {"bo.wav", 0.3, 0.5}, {"kurau.wav", 0.25, 0.35}, {"nothing.wav", 1.8, 2.2}};

// Test names may hold only letters, digits and underscores, so the extension goes: "nu.wav"
// becomes "nu".
INSTANTIATE_TEST_SUITE_P(Assets, EffectFile, ::testing::ValuesIn(kEffects), [](const auto& info) {
  const std::string n = info.param.file;
  return n.substr(0, n.find('.'));
});

// Zero crossings per second: a rough pitch.
double crossings(const testaudio::Mono& m, double from, double to) {
  // Counts sign changes between neighbouring samples, with zero taken as positive. A pure 440 Hz
  // tone crosses twice a cycle and gives about 880; the caller compares two results, so that
  // factor of two cancels out. The window must lie within the sound, because the samples are
  // indexed directly.
  int n = 0;
  const auto a = std::size_t(from * m.rate), b = std::size_t(to * m.rate);
  for (std::size_t i = a + 1; i < b; ++i) n += (m.s[i - 1] < 0) != (m.s[i] < 0);
  return n / (to - from);
}

TEST(GameOverSound, FallsFromItsFirstNoteToItsLast) {
  const audio::wave::Pcm pcm = audio::wave::readFile(asset("nothing.wav"));
  const testaudio::Mono m = testaudio::mixDown(pcm.samples, pcm.channels, pcm.sampleRate);
  // The second window ends at 1.8 s, the shortest length kEffects allows for this file. The factor
  // 1.5 is the frequency ratio of a perfect fifth.
  EXPECT_GT(crossings(m, 0.0, 0.2), 1.5 * crossings(m, 1.3, 1.8));
}

struct Tune {
  const char* file;
  double minSeconds;
  double maxSeconds;
};

void PrintTo(const Tune& t, std::ostream* os) { *os << t.file; }

// Per channel: notes, pitches, whether a program was chosen before the first.
struct ChannelUse {
  int notes = 0;
  bool programFirst = false;
  bool sawProgram = false;
  // One entry per note, repeats included, so a median over them is weighted by how often each key
  // is played.
  std::vector<int> pitches;
  int largestChord = 0;  // most notes starting on one tick
};

// Adds up note starts minus note ends into *hanging, so 0 means they balance. The program state
// belongs to the channel and not to the track, so a program change in an earlier track counts for
// notes in a later one.
std::map<int, ChannelUse> channels(const smf::File& f, int* hanging) {
  std::map<int, ChannelUse> use;
  *hanging = 0;
  for (const smf::Track& t : f.tracks) {
    std::map<std::pair<int, int>, int> sounding;
    // Made anew for each track, so notes starting together in different tracks don't join into one
    // chord.
    std::map<std::pair<int, std::uint32_t>, int> starts;
    for (const smf::Event& e : t.events) {
      // The status byte holds the message kind in its high half and the channel, from 0, in its
      // low half: 0x99 is a note-on on channel 9. Meta events (0xff) give kind 15 and match no
      // branch.
      const int kind = e.bytes[0] >> 4, ch = e.bytes[0] & 15;
      if (kind == 0xc) use[ch].sawProgram = true;
      if (kind == 0x9 && e.bytes[2] > 0) {
        ChannelUse& u = use[ch];
        if (u.notes++ == 0) u.programFirst = u.sawProgram;
        u.pitches.push_back(e.bytes[1]);
        u.largestChord = std::max(u.largestChord, ++starts[{ch, e.tick}]);
        ++sounding[{ch, e.bytes[1]}];
      } else if (kind == 0x8 || kind == 0x9) {
        // A note-on with velocity 0 also lands here, because MIDI defines it as a note-off.
        --sounding[{ch, e.bytes[1]}];
      }
    }
    for (const auto& [key, n] : sounding) *hanging += n;
  }
  return use;
}

// Works on a copy because nth_element reorders its input. An even count yields the upper middle:
// {60, 62, 64, 67} gives 64. The list must not be empty.
int median(std::vector<int> v) {
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

class TuneFile : public ::testing::TestWithParam<Tune> {};

TEST_P(TuneFile, IsAGeneralMidiFileOfTheRightLength) {
  const smf::File f = smf::readFile(asset(GetParam().file));
  EXPECT_EQ(f.format, 1);
  EXPECT_GE(smf::lengthSeconds(f), GetParam().minSeconds);
  EXPECT_LE(smf::lengthSeconds(f), GetParam().maxSeconds);
  int hanging = 0;
  const std::map<int, ChannelUse> use = channels(f, &hanging);
  EXPECT_EQ(hanging, 0) << "notes left sounding";
  // Channel 9 counted from 0 is MIDI channel 10, the General MIDI drum channel. This must be an
  // ASSERT: at(9) below would throw if the channel were missing.
  ASSERT_TRUE(use.count(9) && use.at(9).notes > 0) << "no drums on channel 10";
  for (int key : use.at(9).pitches) EXPECT_TRUE(key >= 35 && key <= 81) << "not a General MIDI drum: " << key;
  for (const auto& [ch, u] : use) {
    if (ch != 9 && u.notes > 0) {
      EXPECT_TRUE(u.programFirst) << "channel " << ch + 1 << " plays before choosing an instrument";
    }
  }
}

// Heard from its start to its end, never clipping, never too quiet.
void expectWholeAndClean(const audio::wave::Pcm& pcm, double length) {
  const testaudio::Mono m = testaudio::mixDown(pcm.samples, pcm.channels, pcm.sampleRate);

  EXPECT_EQ(fullScaleSamples(pcm.samples), 0);
  EXPECT_LT(dbfs(peak(m)), -1.0);
  EXPECT_GT(dbfs(testaudio::rms(m, 0, length)), -35) << "too quiet";
  EXPECT_LT(testaudio::firstAbove(m, 0.003), 0.5) << "the music must start at once";
  const double end = testaudio::lastAbove(m, 0.003);
  // The last notes may fade up to 3 s before the score ends, or ring on for up to 4 s after it: a
  // 50 s tune must fall silent between 47 and 54 s.
  EXPECT_GT(end, length - 3);
  EXPECT_LT(end, length + 4);
  // One-second windows start every half second, so any silence of 1.5 s or more fills at least one
  // of them completely. The last window stops before the final sound, which keeps the silence
  // after it out.
  for (double t = 0; t + 1 < end; t += 0.5) EXPECT_GT(testaudio::rms(m, t, t + 1), 0.003) << "a gap at " << t << " s";
}

// Live, as the game plays a tune without its rendering.
TEST_P(TuneFile, SoundsThroughTheSoundfontWithoutClippingOrGaps) {
  const std::string path = asset(GetParam().file);
  render::Options options;
  options.soundFont = audio::kSoundFont;
  options.gain = 1.2 * audio::kMusicVolume / 128;  // as SDL_mixer sets FluidSynth up in the game
  expectWholeAndClean(render::renderMidi(path, options), smf::lengthSeconds(smf::readFile(path)));
}

// Through our own instruments, as the game's rendered tunes hold it.
TEST_P(TuneFile, SoundsThroughOurInstrumentsWithoutClippingOrGaps) {
  const std::string path = asset(GetParam().file);
  const audio::wave::Pcm pcm = instruments::renderFile(path, 44100);
  EXPECT_EQ(pcm.channels, 2);
  expectWholeAndClean(pcm, smf::lengthSeconds(smf::readFile(path)));
}

const Tune kTunes[] = {{"s1.mid", 40, 60}, {"Bg.mid", 120, 180}};

INSTANTIATE_TEST_SUITE_P(Assets, TuneFile, ::testing::ValuesIn(kTunes), [](const auto& info) {
  const std::string n = info.param.file;
  return n.substr(0, n.find('.'));
});

// The build names the game's sound and music files once (data_files.txt):
// each of them is checked here, and nothing else is.
TEST(AssetList, EverySoundAndTuneTheBuildNamesHasItsCase) {
  std::ifstream list(NUPORO_DATA_FILES);
  ASSERT_TRUE(list) << NUPORO_DATA_FILES << ": cannot be read";
  std::set<std::string> named, cases;
  for (std::string name; std::getline(list, name);)
    if (name.ends_with(".wav") || name.ends_with(".mid")) named.insert(name);
  for (const Effect& e : kEffects) cases.insert(e.file);
  for (const Tune& t : kTunes) cases.insert(t.file);
  // Comparing whole sets fails in both directions: for a listed file without a case, and for a
  // case whose file is no longer listed.
  EXPECT_EQ(named, cases);
}

TEST(GameTune, HasMelodyBassHarmonyAndDrums) {
  int hanging = 0;
  const std::map<int, ChannelUse> use = channels(smf::readFile(asset("Bg.mid")), &hanging);
  bool melody = false, bass = false, harmony = false;
  for (const auto& [ch, u] : use) {
    // Drum keys choose instruments and not pitches, so they say nothing about melody or bass.
    // Channels without notes must be skipped before median sees their empty list.
    if (ch == 9 || u.notes == 0) continue;
    // The median keeps a few stray high or low notes from deciding a channel's role. One channel
    // may fill several roles, such as melody and harmony.
    melody = melody || median(u.pitches) >= 67;
    bass = bass || median(u.pitches) < 52;
    harmony = harmony || u.largestChord >= 3;
  }
  EXPECT_TRUE(melody);
  EXPECT_TRUE(bass);
  EXPECT_TRUE(harmony);
  EXPECT_GT(use.at(9).notes, 500);
}

}  // namespace
