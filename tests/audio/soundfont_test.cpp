// The music's soundfont: which ones will do, the user's SDL_SOUNDFONTS
// honoured, and what the player is told when none will do: the soundfont and
// where it was looked for, once, and FluidSynth's complaints once each, not
// again every time the title music is opened. A damaged soundfont is named
// in one line before the library sees it, and one swapped for a FIFO while
// the game runs never holds it.
#include "audio/soundfont.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "audio/music.h"
#include "signal.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string le32(std::uint32_t v) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
  return bytes;
}

std::string riff(const char* form, const std::string& body) {
  return "RIFF" + le32(static_cast<std::uint32_t>(4 + body.size())) + std::string(form, 4) + body;
}

std::string list(const char* type, const std::string& body) {
  return "LIST" + le32(static_cast<std::uint32_t>(4 + body.size())) + std::string(type, 4) + body;
}

// The smallest file that has a SoundFont 2 file's chunks: nothing inside them.
std::string emptySoundFont() { return riff("sfbk", list("INFO", "") + list("sdta", "") + list("pdta", "")); }

// Files for the table: a name stands for a file made as its stem says.
fs::path make(const fs::path& dir, const std::string& name) {
  const fs::path path = dir / name;
  if (name.starts_with("sf2")) writeFile(path, emptySoundFont());
  if (name.starts_with("dls")) writeFile(path, riff("DLS ", std::string(32, '\0')));
  if (name.starts_with("wave")) writeFile(path, riff("WAVE", std::string(32, '\0')));
  if (name.starts_with("short")) writeFile(path, "RIFF");
  if (name.starts_with("fifo")) ::mkfifo(path.c_str(), 0644);
  if (name.starts_with("folder")) fs::create_directory(path);
  return path;
}

struct Case {
  const char* name;
  std::vector<std::string> files;  // listed in SDL_SOUNDFONTS in this order
  std::vector<std::string> usable;
  std::vector<std::string> faults;  // each in the problem, or none when one will do
};

TEST(SoundFonts, WhichOnesWillDo) {
  const std::vector<Case> cases = {
      {"SoundFont 2", {"sf2.sf2"}, {"sf2.sf2"}, {}},
      {"DLS", {"dls.dls"}, {"dls.dls"}, {}},
      {"missing", {"gone.sf2"}, {}, {"gone.sf2 (from SDL_SOUNDFONTS) is missing"}},
      {"a WAV file", {"wave.sf2"}, {}, {"wave.sf2 (from SDL_SOUNDFONTS) is not a SoundFont 2 file"}},
      {"too short", {"short.sf2"}, {}, {"short.sf2 (from SDL_SOUNDFONTS) is not a SoundFont 2 file"}},
      {"a FIFO, never waited on", {"fifo.sf2"}, {}, {"fifo.sf2 (from SDL_SOUNDFONTS) is not a regular file"}},
      {"a folder", {"folder.sf2"}, {}, {"folder.sf2 (from SDL_SOUNDFONTS) is not a regular file"}},
      {"the good ones of a list", {"gone.sf2", "sf2a.sf2", "wave.sf2", "dls.dls"}, {"sf2a.sf2", "dls.dls"}, {}},
      {"none of a list", {"gone.sf2", "wave.sf2"}, {}, {"gone.sf2 (from SDL_SOUNDFONTS) is missing", "wave.sf2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testaudio::TempDir dir;
    std::string listed;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      if (i > 0) listed += i % 2 ? ':' : ';';  // SDL_mixer takes either
      listed += make(dir.path(), c.files[i]).string();
    }
    const audio::SoundFonts found = audio::findSoundFonts(listed.c_str());
    std::vector<std::string> usable;
    for (const std::string& u : c.usable) usable.push_back((dir.path() / u).string());
    EXPECT_EQ(found.usable, usable);
    EXPECT_EQ(found.problem.empty(), c.faults.empty()) << found.problem;
    for (const std::string& f : c.faults) EXPECT_NE(found.problem.find(f), std::string::npos) << found.problem;
  }
}

TEST(SoundFonts, UnsetOrEmptyLooksForOurs) {
  for (const char* listed : {static_cast<const char*>(nullptr), "", ":;"}) {
    const audio::SoundFonts found = audio::findSoundFonts(listed);
    if (found.usable.empty()) {
      // Where the package is not installed: the message says where we looked.
      EXPECT_NE(found.problem.find(std::string("the soundfont ") + audio::kSoundFont + " is missing"),
                std::string::npos);
      EXPECT_NE(found.problem.find("timgm6mb-soundfont"), std::string::npos);
    } else {
      EXPECT_EQ(found.usable, std::vector<std::string>{audio::kSoundFont});
    }
  }
}

// The title window's music as a run sends it: each opening of the version
// window sends these three again.
class TitleMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    testaudio::writeNoteMidi(dir_.path() / "s1.mid", 80, 69, 0.3, 0.4);
    home_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override {
    unsetenv("SDL_SOUNDFONTS");
    fs::current_path(home_);
  }
  // Runs the device and three title openings; returns what went to stderr.
  std::string openThreeTimes(std::vector<std::string>* opened = nullptr) {
    testing::internal::CaptureStderr();
    {
      audio::Device device;
      audio::Music music(device);
      for (int i = 0; i < 3; ++i) {
        music.mciSendString("close all");
        music.mciSendString("open s1.mid");
        music.mciSendString("play s1.mid");
        SDL_Delay(150);
      }
      if (opened) *opened = music.openNames();
      music.mciSendString("close all");
    }
    return testing::internal::GetCapturedStderr();
  }
  testaudio::TempDir dir_;
  fs::path home_;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST_F(TitleMusic, AMissingSoundFontIsNamedOnce) {
  const fs::path gone = dir_.path() / "nowhere" / "gm.sf2";
  setenv("SDL_SOUNDFONTS", gone.c_str(), 1);
  std::vector<std::string> opened;
  const std::string err = openThreeTimes(&opened);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(lines(err).size(), 1u) << err;
  EXPECT_NE(err.find("no music: the soundfont " + gone.string() + " (from SDL_SOUNDFONTS) is missing"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("s1.mid"), std::string::npos) << err;
  EXPECT_EQ(err.find("timidity"), std::string::npos) << err;
}

TEST_F(TitleMusic, TheUsersSoundFontIsTheOneUsed) {
  if (!audio::findSoundFonts(nullptr).problem.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
  const fs::path mine = dir_.path() / "mine.sf2";
  fs::create_symlink(audio::kSoundFont, mine);
  setenv("SDL_SOUNDFONTS", mine.c_str(), 1);
  std::vector<std::string> opened;
  testing::internal::CaptureStderr();
  {
    audio::Device device;
    EXPECT_EQ(device.soundFonts().usable, std::vector<std::string>{mine.string()});
    EXPECT_EQ(std::string(Mix_GetSoundFonts() ? Mix_GetSoundFonts() : ""), mine.string());
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(openThreeTimes(&opened), "");
  EXPECT_EQ(opened, std::vector<std::string>{"s1.mid"});
}

TEST_F(TitleMusic, FluidSynthsComplaintsArePrintedOnce) {
  // A soundfont whose chunks are whole but empty: FluidSynth takes it and
  // complains at every load.
  const fs::path broken = dir_.path() / "broken.sf2";
  writeFile(broken, emptySoundFont());
  setenv("SDL_SOUNDFONTS", broken.c_str(), 1);
  const std::string err = openThreeTimes();
  const std::vector<std::string> said = lines(err);
  std::map<std::string, int> times;
  for (const std::string& line : said) ++times[line];
  for (const auto& [line, n] : times) EXPECT_EQ(n, 1) << line;
  EXPECT_NE(err.find("FluidSynth error: Failed to load SoundFont \"" + broken.string() + "\""), std::string::npos)
      << err;
}

// Damaged copies of the real soundfont, each named in one line with what is
// wrong with it, and not a word from the libraries.
TEST_F(TitleMusic, ADamagedSoundFontIsNamedInOneLine) {
  if (!audio::findSoundFonts(nullptr).problem.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
  std::ifstream in(audio::kSoundFont, std::ios::binary);
  const std::string real{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Its three LIST chunks, one after another.
  auto sizeAt = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(real[at + 4 + i]);
    return v;
  };
  const std::size_t info = 12, sdta = info + 8 + sizeAt(info), pdta = sdta + 8 + sizeAt(sdta);
  ASSERT_EQ(real.substr(info + 8, 4) + real.substr(sdta + 8, 4) + real.substr(pdta + 8, 4), "INFOsdtapdta");
  ASSERT_EQ(real.substr(sdta + 12, 4), "smpl");
  auto withSize = [&](std::size_t at, std::uint32_t size) {
    return real.substr(0, at + 4) + le32(size) + real.substr(at + 8);
  };
  const std::string noInfo = "RIFF" + le32(sizeAt(0) - 8 - sizeAt(info)) + real.substr(8, 4) + real.substr(sdta);
  const std::string half = real.substr(0, real.size() / 2);
  struct Damage {
    const char* name;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Damage> damages = {
      {"cut short", half,
       "is cut short (the file holds " + std::to_string(half.size()) + " bytes, its header says " +
           std::to_string(real.size()) + ")"},
      {"a LIST chunk's size past the end", withSize(pdta, static_cast<std::uint32_t>(real.size())),
       "has a LIST chunk at byte " + std::to_string(pdta) + " that runs past the end of the file"},
      {"the samples' size past their LIST's end", withSize(sdta + 12, static_cast<std::uint32_t>(pdta - sdta)),
       "has a smpl chunk at byte " + std::to_string(sdta + 12) + " that runs past the end of its LIST sdta chunk"},
      {"no INFO", noInfo, "has no LIST INFO chunk"},
      {"no pdta", real.substr(0, pdta + 8) + "xdta" + real.substr(pdta + 12), "has no LIST pdta chunk"},
      {"bytes after its end", real + std::string(100, '\0'),
       "is longer than its header says (the file holds " + std::to_string(real.size() + 100) +
           " bytes, its header says " + std::to_string(real.size()) + ")"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const fs::path damaged = dir_.path() / "damaged.sf2";
    writeFile(damaged, d.bytes);
    setenv("SDL_SOUNDFONTS", damaged.c_str(), 1);
    std::vector<std::string> opened;
    const std::string err = openThreeTimes(&opened);
    EXPECT_TRUE(opened.empty());
    const std::string said =
        "nuporo: no music: the soundfont " + damaged.string() + " (from SDL_SOUNDFONTS) " + d.reason;
    EXPECT_EQ(lines(err), std::vector<std::string>{said});
  }
}

// The library reopens the soundfont at each music load: one turned into a
// FIFO after the start must be seen then, not waited on. Run in a child
// watched from here, so that a regression fails instead of hanging.
TEST_F(TitleMusic, ASoundFontSwappedForAFifoIsNotWaitedOn) {
  if (!audio::findSoundFonts(nullptr).problem.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
  const fs::path mine = dir_.path() / "mine.sf2";
  fs::create_symlink(audio::kSoundFont, mine);
  setenv("SDL_SOUNDFONTS", mine.c_str(), 1);
  const fs::path said = dir_.path() / "stderr.txt";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || ::dup2(out, STDERR_FILENO) < 0) ::_exit(2);
    audio::Device device;
    audio::Music music(device);
    music.mciSendString("close all");
    music.mciSendString("open s1.mid");
    music.mciSendString("play s1.mid");
    const bool first = music.openNames() == std::vector<std::string>{"s1.mid"};
    fs::remove(mine);
    ::mkfifo(mine.c_str(), 0600);
    music.mciSendString("close all");
    music.mciSendString("open s1.mid");
    music.mciSendString("play s1.mid");
    const bool second = music.openNames().empty();
    music.mciSendString("close all");
    ::_exit(first && second ? 0 : 3);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the music's open still waits on a soundfont that became a FIFO";
    }
    SDL_Delay(20);
  }
  std::ifstream in(said);
  const std::string err{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "opened the first time, and not the second: " << err;
  EXPECT_EQ(lines(err), std::vector<std::string>{"nuporo: no music: the soundfont " + mine.string() +
                                                 " (from SDL_SOUNDFONTS) is not a regular file"});
}

}  // namespace
