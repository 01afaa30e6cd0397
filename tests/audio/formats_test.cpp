// The music command parser and our WAV and MIDI readers: what they accept,
// and the reasons they give for what they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "audio/music.h"
#include "audio/wave.h"
#include "signal.h"
#include "smf.h"

namespace {

using audio::Command;
using Bytes = std::vector<std::uint8_t>;

TEST(MusicCommands, AreParsedOrRefused) {
  using V = Command::Verb;
  // An empty optional means refused. The cases fix these rules: verbs match in any letter case,
  // file names keep theirs, blanks around words are ignored, and extra words after the file name
  // refuse the whole command.
  const struct {
    const char* text;
    std::optional<Command> expected;
  } cases[] = {
      {"close all", Command{V::CloseAll, ""}},
      {"CLOSE All", Command{V::CloseAll, ""}},
      {"open s1.mid", Command{V::Open, "s1.mid"}},
      {"  open \t Bg.mid  ", Command{V::Open, "Bg.mid"}},
      {"play Bg.mid", Command{V::Play, "Bg.mid"}},
      {"Play s1.mid", Command{V::Play, "s1.mid"}},
      {"", std::nullopt},
      {"close", std::nullopt},
      {"close s1.mid", std::nullopt},
      {"open", std::nullopt},
      {"open s1.mid alias tune", std::nullopt},
      {"play s1.mid from 0", std::nullopt},
      {"stop s1.mid", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(audio::parseCommand(c.text), c.expected) << '"' << c.text << '"';
}

// A WAV file's bytes, built field by field so each case can break one.
struct WavLayout {
  // The defaults make a valid file of two stereo 16-bit frames. Cases override fields with
  // designated initializers, which must follow the order of declaration here.
  const char* riff = "RIFF";
  const char* wave = "WAVE";
  unsigned format = 1;
  unsigned bits = 16;
  unsigned channels = 2;
  // How many bytes are really written; kept apart from dataClaims so that a case can promise more
  // than it delivers.
  std::uint32_t dataBytes = 8;
  std::uint32_t dataClaims = 8;  // what the data chunk's header says
  bool oddChunkFirst = false;    // an odd-sized chunk, padded, before fmt
  bool fmt = true;
};

// Writes the low n bytes of v, lowest first, as WAV wants: 44100 (0xac44) in 4 bytes becomes 44 ac
// 00 00. n may be at most 4, the width of v.
void put(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, hence the trailing space in "fmt " and "AVI ".
void tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

Bytes wav(const WavLayout& w) {
  Bytes b;
  tag(b, w.riff);
  // The RIFF size stays 0 even in the layout that must decode, so these tests also rely on the
  // reader not insisting on it.
  put(b, 0, 4);
  tag(b, w.wave);
  if (w.oddChunkFirst) {
    tag(b, "LIST");
    // The size says 3 but four bytes follow: RIFF pads odd chunks to an even length without
    // counting the pad. A reader that skipped only 3 bytes would look for the next tag one byte
    // too early.
    put(b, 3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});
  }
  if (w.fmt) {
    tag(b, "fmt ");
    put(b, 16, 4);
    put(b, w.format, 2);
    put(b, w.channels, 2);
    put(b, 44100, 4);
    // Bytes per second, then bytes per frame: with the defaults 44100 * 2 * 16 / 8 = 176400, and
    // 4.
    put(b, 44100 * w.channels * w.bits / 8, 4);
    put(b, w.channels * w.bits / 8, 2);
    put(b, w.bits, 2);
  }
  tag(b, "data");
  put(b, w.dataClaims, 4);
  // Counting bytes make the byte order visible: 0, 1, 2, 3 must read back as 0x0100, 0x0302.
  for (std::uint32_t i = 0; i < w.dataBytes; ++i) b.push_back(std::uint8_t(i));
  return b;
}

TEST(WaveFiles, ReadBackWhatWasWrittenAndSkipPaddedChunks) {
  audio::wave::Pcm pcm;
  pcm.sampleRate = 22050;
  pcm.channels = 2;
  pcm.samples = {0, -1, 32767, -32768, 1234, -4321};
  const audio::wave::Pcm back = audio::wave::decode(audio::wave::encode(pcm));
  EXPECT_EQ(back.sampleRate, 22050);
  EXPECT_EQ(back.channels, 2);
  EXPECT_EQ(back.samples, pcm.samples);

  const audio::wave::Pcm padded = audio::wave::decode(wav({.oddChunkFirst = true}));
  EXPECT_EQ(padded.samples, (std::vector<std::int16_t>{0x0100, 0x0302, 0x0504, 0x0706}));
}

TEST(WaveFiles, AreRefusedWithTheReason) {
  // Each case breaks one thing. "half a frame" lowers both sizes to 6, so the chunk is complete
  // and only the 4-byte frame size can be at fault, while "cut short" has 4 bytes where its header
  // claims 8.
  const struct {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
      {"AVI", wav({.wave = "AVI "}), "not a RIFF/WAVE file"},
      {"float", wav({.format = 3}), "not PCM"},
      {"8-bit", wav({.bits = 8}), "8-bit samples are not supported"},
      {"cut short", wav({.dataBytes = 4}), "chunk runs past the end"},
      {"half a frame", wav({.dataBytes = 6, .dataClaims = 6}), "not whole frames"},
      {"no fmt", wav({.fmt = false}), "data chunk before the fmt chunk"},
  };
  for (const auto& c : cases) {
    try {
      audio::wave::decode(c.bytes);
      // Reached only when decode did not throw.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(WaveFiles, ErrorsNameTheFile) {
  testaudio::TempDir dir;
  const std::string path = (dir.path() / "bad.wav").string();
  std::ofstream(path) << "nope";
  // The inner handler checks the whole message, then rethrows; without that, EXPECT_THROW would
  // see no exception and fail.
  EXPECT_THROW(
      try { audio::wave::readFile(path); } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": not a RIFF/WAVE file");
        throw;
      },
      std::runtime_error);
}

// MIDI stores numbers high byte first, unlike WAV: a division of 480 becomes 1, 0xe0. The track
// count fills only the low byte, so it must stay below 256.
Bytes header(std::uint16_t tracks, std::uint16_t division) {
  return {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          0,
          1,
          0,
          std::uint8_t(tracks),
          std::uint8_t(division >> 8),
          std::uint8_t(division)};
}

// The length goes into the last of its four bytes alone, so a body may hold at most 255 bytes.
Bytes withTrack(Bytes file, const Bytes& body) {
  file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, std::uint8_t(body.size())});
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(MidiFiles, ReadRunningStatusAndTimeThroughTempoChanges) {
  // One quarter at 120 bpm, a change to 60 bpm, one more quarter: 1.5 s.
  const Bytes body = {0x00, 0x90, 60,   100,                    // note on
                      0x83, 0x60, 60,   0,                      // 480 ticks later, running status: velocity 0
                      0x00, 0xff, 0x51, 3,   0x0f, 0x42, 0x40,  // tempo 1 000 000 us per quarter
                      0x00, 0x90, 62,   100,                    // a second note...
                      0x83, 0x60, 62,   0,                      // ...ending a quarter later
                      0x00, 0xff, 0x2f, 0};
  const smf::File f = smf::decode(withTrack(header(1, 480), body));
  ASSERT_EQ(f.tracks.size(), 1u);
  // Two note starts, two note ends, the tempo change and the End of Track, which is kept as an
  // event too.
  ASSERT_EQ(f.tracks[0].events.size(), 6u);
  // The file left out the status byte here; the reader must put 0x90 back, so that every event can
  // be understood by itself.
  EXPECT_EQ(f.tracks[0].events[1].bytes, (std::vector<std::uint8_t>{0x90, 60, 0}));
  EXPECT_EQ(f.tracks[0].events[1].tick, 480u);
  // The delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks, one quarter. The first lasts 0.5 s at MIDI's
  // default tempo, the second 1 s after the change.
  EXPECT_DOUBLE_EQ(smf::lengthSeconds(f), 1.5);
  // Compares encoder output with encoder output, so it asks for a stable round trip and not for
  // the original bytes, running status included.
  EXPECT_EQ(smf::encode(smf::decode(smf::encode(f))), smf::encode(f));
}

TEST(MidiFiles, AreRefusedWithTheReason) {
  // "text" is 14 bytes long, as long as a real header, so it is refused for its content and not
  // its length. "no tracks" promises one track that never comes. In "SMPTE time" the division's
  // top bit is set, which marks time counted in frames instead of ticks per quarter.
  const struct {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}, "not a MIDI file"},
      {"no tracks", header(1, 480), "unexpected end of data"},
      {"no end", withTrack(header(1, 480), {0x00, 0x90, 60, 100}), "track without End of Track"},
      {"data first", withTrack(header(1, 480), {0x00, 60, 100, 0x00, 0xff, 0x2f, 0}), "without a running status"},
      {"SMPTE time", withTrack(header(1, 0xe728), {0x00, 0xff, 0x2f, 0}), "ticks-per-quarter"},
  };
  for (const auto& c : cases) {
    try {
      smf::decode(c.bytes);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& e) {
      // Looks for the reason anywhere in the message, so the wording around it may change freely.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
