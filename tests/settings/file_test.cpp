// The settings file: each setting comes back as written, a damaged entry
// costs itself alone with one line naming the file, the entry and why, and a
// failed save leaves the file as it was.
#include "settings/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using settings::Action;
using settings::Settings;

// Owns a fresh, uniquely named folder for the length of one test and removes it with its contents
// when the test's scope ends, so no test sees another's files.
class Folder {
 public:
  Folder() {
    std::string name = (fs::temp_directory_path() / "nuporo-settings-XXXXXX").string();
    // mkdtemp writes the unique name over the XXXXXX in place, so it needs a writable buffer;
    // path_ takes its own copy before name goes away.
    path_ = ::mkdtemp(name.data());
  }
  ~Folder() {
    // With an error code these calls report failure instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The temporary stream is closed at the end of the statement, so the text is on file when this
// returns. An existing file is replaced.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A file that cannot be opened reads as an empty string.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SettingsFile, EachSettingComesBackAsSaved) {
  Folder folder;
  const std::string path = (folder.path() / "nuporo" / "settings.ini").string();  // the folder is made
  Settings s;
  s.scale = 2.5;
  s.fullScreen = true;
  s.musicVolume = 35;
  s.effectsVolume = 0;
  s.mute = true;
  // Seven different keys, since a key shared by two actions would make load fall back to the
  // default keys.
  s.keys = {'A', 'W', 'D', 'S', 32, 119, 'N'};  // Space fires, F8 pauses
  // An empty string means the save worked; otherwise save returns the message to show.
  ASSERT_EQ(settings::save(path, s), "");
  const settings::Loaded back = settings::load(path);
  EXPECT_EQ(back.problems, std::vector<std::string>{});
  EXPECT_EQ(back.settings, s);
  EXPECT_EQ(settings::keyName(settings::keyOf(back.settings.keys, Action::Fire)), "Space");
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "nuporo"), fs::directory_iterator()), 1);
}

TEST(SettingsFile, NoFileGivesTheDefaultsAndTodaysKeys) {
  Folder folder;
  const settings::Loaded loaded = settings::load((folder.path() / "settings.ini").string());
  EXPECT_TRUE(loaded.problems.empty());
  EXPECT_EQ(loaded.settings, Settings{});
  // Spelt out as numbers because the comparison with Settings{} would follow a changed default
  // without noticing.
  EXPECT_EQ(loaded.settings.keys, (settings::Keys{37, 38, 39, 40, 'Z', 'P', 'M'}));
}

TEST(SettingsFile, ThePathFollowsXdgConfigHomeAndElseHome) {
  EXPECT_EQ(settings::settingsPath("/x/conf", "/home/a"), "/x/conf/nuporo/settings.ini");
  EXPECT_EQ(settings::settingsPath(nullptr, "/home/a"), "/home/a/.config/nuporo/settings.ini");
  // A relative XDG_CONFIG_HOME counts as unset, and with no home either the path is empty.
  EXPECT_EQ(settings::settingsPath("relative", "/home/a"), "/home/a/.config/nuporo/settings.ini");
  EXPECT_EQ(settings::settingsPath(nullptr, nullptr), "");
}

// Each damaged file: the one line said, and what is used instead.
struct Damaged {
  const char* name;
  const char* text;
  const char* line;  // after "nuporo: FILE: "
  // Compared whole, so it also shows that the sound entries beside the damaged one still count.
  Settings used;
};

Settings withMusic(int volume) {
  Settings s;
  s.musicVolume = volume;
  return s;
}

Settings withScale(double scale) {
  Settings s;
  s.scale = scale;
  return s;
}

// Each text holds one fault. With scale=5 and music_volume=40, scale falls back to 1 while the
// volume stays 40. A key clash costs more: the whole key set returns to the defaults, and a clash
// with an unchanged default key counts too.
const Damaged kDamaged[] = {
    {"scale_too_large", "[nuporo]\nscale=5\nmusic_volume=40\n",
     "nuporo/scale: \"5\" is not a number from 1 to 4; the default (1) is used", withMusic(40)},
    {"volume_not_a_number", "[nuporo]\nmusic_volume=loud\nscale=2\n",
     "nuporo/music_volume: \"loud\" is not a whole number from 0 to 100; the default (100) is used", withScale(2)},
    {"volume_below_zero", "[nuporo]\neffects_volume=-1\n",
     "nuporo/effects_volume: \"-1\" is not a whole number from 0 to 100; the default (100) is used", Settings{}},
    {"bool_misspelt", "[nuporo]\nmute=maybe\n",
     "nuporo/mute: \"maybe\" is not true or false; the default (false) is used", Settings{}},
    {"unknown_setting", "[nuporo]\ncolour=red\nscale=2\n", "nuporo/colour: unknown setting, passed over", withScale(2)},
    {"unknown_key_name", "[keys]\nfire=Hyper\n", "keys/fire: no key is called \"Hyper\"; the default (Z) is used",
     Settings{}},
    {"unknown_action", "[keys]\njump=J\n", "keys/jump: unknown action, passed over", Settings{}},
    {"a_key_for_two_actions", "[keys]\nfire=X\nup=X\n",
     "keys/up: X is also the key for fire; the default keys are used", Settings{}},
    {"a_new_key_on_a_default_one", "[keys]\nfire=Left\n",
     "keys/fire: Left is also the key for left; the default keys are used", Settings{}},
    {"given_twice", "[nuporo]\nscale=2\nscale=3\n", "nuporo/scale: given twice; the first is used", withScale(2)},
    {"no_equals", "[nuporo]\nscale 2\n", "line 2: not a setting (no \"=\"), passed over", Settings{}},
};

class DamagedFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedFile, SaysOneLineAndUsesTheDefault) {
  Folder folder;
  const fs::path file = folder.path() / "settings.ini";
  write(file, GetParam().text);
  const settings::Loaded loaded = settings::load(file.string());
  // Must stop the test here when it fails, as problems[0] is read next.
  ASSERT_EQ(loaded.problems.size(), 1u);
  const std::string said = loaded.problems[0];
  // The folder's name differs on each run, so the table holds only what follows this head.
  const std::string head = "nuporo: " + file.string() + ": ";
  ASSERT_EQ(said.substr(0, head.size()), head);
  EXPECT_EQ(said.substr(head.size()), GetParam().line);
  EXPECT_EQ(loaded.settings, GetParam().used);
  EXPECT_EQ(read(file), GetParam().text) << "reading changed the file";
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, AFolderInItsPlaceGivesTheDefaultsAndOneLine) {
  Folder folder;
  const fs::path file = folder.path() / "settings.ini";
  fs::create_directory(file);
  const settings::Loaded loaded = settings::load(file.string());
  EXPECT_EQ(loaded.problems,
            std::vector<std::string>{"nuporo: " + file.string() +
                                     ": cannot be read: it is a folder; the default settings are used"});
  EXPECT_EQ(loaded.settings, Settings{});
  // Nor can it be saved over.
  const std::string failed = settings::save(file.string(), withScale(3));
  // Only the fixed part of the message is checked; the system's reason after it is left open.
  EXPECT_NE(failed.find(file.string() + ": the settings cannot be written: "), std::string::npos) << failed;
  EXPECT_TRUE(fs::is_directory(file));
}

// Run as the user nobody where the test runs as root, whom permissions do not stop.
std::string saveAsUserWithoutRoot(const fs::path& folder, const std::string& path, const Settings& s) {
  if (::geteuid() != 0) return settings::save(path, s);
  // The child has its own memory, so its message comes back through a pipe.
  int pipes[2];
  if (::pipe(pipes) != 0) return "pipe failed";
  // As owner, nobody is bound by the owner bits the test has set on the folder.
  EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  // mkdtemp gives the parent folder to its owner alone; others need the execute bit to pass
  // through it.
  fs::permissions(folder.parent_path(), fs::perms::others_exec, fs::perm_options::add);
  // Giving up root cannot be undone, so a child does it and the test process stays root.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipes[0]);
    // The group goes first, because after setuid the process may no longer change it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const std::string said = settings::save(path, s);
    (void)!::write(pipes[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(pipes[1]);
  std::string said;
  char buffer[512];
  // Reads until the child's end closes, which is seen only because the parent has closed its own
  // write end. Reading before waiting keeps a full pipe from blocking the child.
  for (ssize_t n; (n = ::read(pipes[0], buffer, sizeof buffer)) > 0;) said.append(buffer, std::size_t(n));
  ::close(pipes[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Without this, a child that failed to become nobody would return an empty string, which reads
  // as a successful save.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return said;
}

TEST(SettingsFile, AReadOnlyFolderKeepsTheOldFileAndSaysWhy) {
  Folder folder;
  const fs::path conf = folder.path() / "conf";
  fs::create_directory(conf);
  const fs::path file = conf / "settings.ini";
  const std::string old = "[nuporo]\nscale=2\n";
  write(file, old);
  // Only the folder loses write permission, so nothing can be created or renamed in it, though the
  // file inside keeps its own mode.
  fs::permissions(conf, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string said = saveAsUserWithoutRoot(conf, file.string(), withScale(3));
  EXPECT_EQ(said, "nuporo: " + file.string() + ": the settings cannot be written: Permission denied");
  EXPECT_EQ(read(file), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(conf), fs::directory_iterator()), 1) << "a temporary file was left";
}

}  // namespace
