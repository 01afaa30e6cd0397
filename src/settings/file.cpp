/*
 * Turns the settings file into a Settings and back. load() reads the whole file under a size limit
 * and gives it to parse(), which feeds a Reader line by line; the Reader starts from the defaults,
 * overwrites what it can use and collects a message for what it cannot. save() goes the other way,
 * writing format()'s text to a temporary file that replaces the old one only once it is complete.
 * Failures come back as text, not as exceptions of this code's own.
 */
#include "settings/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ranges>
#include <set>
#include <sstream>

#include "files/posix_file.h"

namespace settings {

namespace {

constexpr const char* kFileName = "settings.ini";
// Far beyond what our file holds; more is no settings file.
constexpr off_t kMaxBytes = 64 * 1024;

// Carriage returns count as blank, so a file with CRLF line ends reads the same. Blanks inside the
// text stay.
std::string trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The match is exact and case-sensitive: "True" is refused.
std::optional<bool> toBool(const std::string& v) {
  if (v == "true" || v == "on" || v == "yes" || v == "1") return true;
  if (v == "false" || v == "off" || v == "no" || v == "0") return false;
  return std::nullopt;
}

// The whole text must be the number. With limits 0 and 100, "80" gives 80, while "80%" stops short
// of the end, "101" is out of range and "+5" is not accepted by from_chars; all three give
// nullopt.
template <typename Number>
std::optional<Number> toNumber(const std::string& v, Number low, Number high) {
  Number n{};
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // Written as a negated "in range" so that a floating-point NaN, for which both comparisons are
  // false, is refused too.
  if (ec != std::errc() || end != v.data() + v.size() || !(n >= low && n <= high)) return std::nullopt;
  return n;
}

// The stream drops trailing zeros: 1.5 gives "1.5" and 2.0 gives "2", where std::to_string would
// give "2.000000".
std::string number(double d) {
  std::ostringstream out;
  out << d;
  return out.str();
}

const char* onOff(bool b) { return b ? "true" : "false"; }

// Reads one file's entries into a Loaded, each problem in one line.
class Reader {
 public:
  explicit Reader(const std::string& path) : path_(path) {}

  // Expects text already trimmed, as parse() passes it. A comment must be a line of its own: in
  // "mute=true ; quiet" the value is "true ; quiet", which is refused.
  void line(int number, const std::string& text) {
    if (text.empty() || text[0] == ';' || text[0] == '#') return;
    if (text.front() == '[' && text.back() == ']') {
      section_ = trimmed(std::string_view(text).substr(1, text.size() - 2));
      if (section_ != "nuporo" && section_ != "keys")
        say("line " + std::to_string(number), "unknown section [" + section_ + "], whose entries are passed over");
      return;
    }
    // The first "=" splits the line, so a value may itself contain one.
    const auto equals = text.find('=');
    if (equals == std::string::npos)
      return say("line " + std::to_string(number), "not a setting (no \"=\"), passed over");
    const std::string key = trimmed(std::string_view(text).substr(0, equals));
    const std::string value = trimmed(std::string_view(text).substr(equals + 1));
    if (section_ != "nuporo" && section_ != "keys") {
      // An unknown section was reported at its heading, so its entries stay silent; entries before
      // any heading have had no such message and are each named.
      if (section_.empty()) say(key, "unknown setting (outside [nuporo] and [keys]), passed over");
      return;
    }
    const std::string name = section_ + "/" + key;
    // The name is taken before its value is judged: after "mute=maybe", a later "mute=true" is
    // still a repeat, and the default stays.
    if (!seen_.insert(name).second) return say(name, "given twice; the first is used");
    if (section_ == "keys") return keyEntry(name, key, value);
    entry(name, key, value);
  }

  // Call once, after the last line, since it moves the result out. Keys are compared only here
  // because a file that swaps two actions' keys has a clash between its two lines.
  Loaded finish() {
    checkKeysDiffer();
    return std::move(out_);
  }

 private:
  void say(const std::string& where, const std::string& why) {
    out_.problems.push_back("nuporo: " + path_ + ": " + where + ": " + why);
  }

  // The field is written only when parse gives a value; otherwise it keeps the default it started
  // with.
  template <typename T, typename Parse>
  void set(const std::string& name, const std::string& value, T& field, Parse parse, const std::string& want,
           const std::string& fallback) {
    if (const auto v = parse(value)) field = *v;
    else say(name, "\"" + value + "\" is not " + want + "; the default (" + fallback + ") is used");
  }

  void entry(const std::string& name, const std::string& key, const std::string& value) {
    Settings& s = out_.settings;
    const Settings d;
    const auto boolean = [](const std::string& v) { return toBool(v); };
    const auto volume = [](const std::string& v) { return toNumber(v, 0, 100); };
    if (key == "scale")
      set(
          name, value, s.scale, [](const std::string& v) { return toNumber(v, kMinScale, kMaxScale); },
          "a number from 1 to 4", number(d.scale));
    else if (key == "full_screen") set(name, value, s.fullScreen, boolean, "true or false", onOff(d.fullScreen));
    else if (key == "music_volume")
      set(name, value, s.musicVolume, volume, "a whole number from 0 to 100", std::to_string(d.musicVolume));
    else if (key == "effects_volume")
      set(name, value, s.effectsVolume, volume, "a whole number from 0 to 100", std::to_string(d.effectsVolume));
    else if (key == "mute") set(name, value, s.mute, boolean, "true or false", onOff(d.mute));
    else say(name, "unknown setting, passed over");
  }

  void keyEntry(const std::string& name, const std::string& key, const std::string& value) {
    for (std::size_t i = 0; i < kActionCount; ++i) {
      if (actionName(Action(i)) != key) continue;
      const Action action = Action(i);
      if (const auto code = keyByName(value)) {
        keyOf(out_.settings.keys, action) = *code;
        // Only keys really taken from the file are listed, in file order, for checkKeysDiffer() to
        // walk backwards.
        given_.push_back(action);
      } else {
        say(name,
            "no key is called \"" + value + "\"; the default (" + keyName(keyOf(defaultKeys(), action)) + ") is used");
      }
      return;
    }
    say(name, "unknown action, passed over");
  }

  // Two actions on one key cannot both work: the file's keys are all passed
  // over, so that every action has a key again. The later line is named.
  void checkKeysDiffer() {
    Keys& keys = out_.settings.keys;
    for (const Action a : std::views::reverse(given_))
      for (std::size_t j = 0; j < kActionCount; ++j) {
        // Every action is compared, not just those in the file, since a given key may equal
        // another action's untouched default.
        const Action b = Action(j);
        if (b == a || keyOf(keys, b) != keyOf(keys, a)) continue;
        say("keys/" + std::string(actionName(a)), keyName(keyOf(keys, a)) + " is also the key for " +
                                                      std::string(actionName(b)) + "; the default keys are used");
        // Resetting only one action could make its default clash with another key from the file.
        keys = defaultKeys();
        return;
      }
  }

  std::string path_;
  std::string section_;
  std::set<std::string> seen_;
  std::vector<Action> given_;
  Loaded out_;
};

std::string readFailed(const std::string& path, const std::string& why) {
  return "nuporo: " + path + ": cannot be read: " + why + "; the default settings are used";
}

std::string writeFailed(const std::string& path, const std::string& why) {
  return "nuporo: " + path + ": the settings cannot be written: " + why;
}

// Each missing folder on the way, for the player's eyes only.
int makeFolders(const std::string& folder) {
  if (folder.empty() || folder == "/" || folder == ".") return 0;
  struct stat st {};
  // stat() follows links, so a link to a folder will do. Anything else at the name gives ENOTDIR.
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  // Parents come first: when both .config and nuporo are missing, the recursion stops at the
  // existing home folder, then makes .config and then nuporo.
  if (const int e = makeFolders(files::folderOf(folder))) return e;
  // EEXIST is no failure: another process may have made the folder since the stat() above.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace

// A variable that is set but empty counts as unset, its first character being the terminator. With
// only HOME=/home/u the result is /home/u/.config/nuporo/settings.ini. An empty result makes
// load() give the defaults silently and save() return an error.
std::string settingsPath(const char* xdgConfigHome, const char* home) {
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules say.
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/nuporo/" + kFileName;
  if (home && home[0] == '/') return std::string(home) + "/.config/nuporo/" + kFileName;
  return "";
}

std::string settingsPath() { return settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

Loaded parse(const std::string& text, const std::string& path) {
  Reader reader(path);
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) reader.line(number, trimmed(line));
  return reader.finish();
}

// parse() must be able to read this back: a setting added here needs its branch in
// Reader::entry(), or the next load reports it as unknown.
std::string format(const Settings& s) {
  std::ostringstream out;
  out << "; Nuporo's settings, written by its settings window (設定).\n"
      << "[nuporo]\n"
      << "scale=" << number(s.scale) << "\n"
      << "full_screen=" << onOff(s.fullScreen) << "\n"
      << "music_volume=" << s.musicVolume << "\n"
      << "effects_volume=" << s.effectsVolume << "\n"
      << "mute=" << onOff(s.mute) << "\n"
      << "\n[keys]\n";
  for (std::size_t i = 0; i < kActionCount; ++i)
    out << actionName(Action(i)) << "=" << keyName(keyOf(s.keys, Action(i))) << "\n";
  return out.str();
}

Loaded load(const std::string& path) {
  if (path.empty()) return {};
  // Never waits on a FIFO put in the file's place.
  files::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) {
    // A missing folder on the way gives ENOENT as well, so a first start without any settings is
    // silent.
    if (errno == ENOENT) return {};
    return {Settings{}, {readFailed(path, files::errorText(errno))}};
  }
  struct stat st {};
  // Asks about the open descriptor, not the path, so that the file examined is the one read.
  if (::fstat(fd.get(), &st) != 0) return {Settings{}, {readFailed(path, files::errorText(errno))}};
  if (S_ISDIR(st.st_mode)) return {Settings{}, {readFailed(path, "it is a folder")}};
  if (!S_ISREG(st.st_mode)) return {Settings{}, {readFailed(path, "it is not a plain file")}};
  if (st.st_size > kMaxBytes) return {Settings{}, {readFailed(path, "it is too large to be a settings file")}};
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {Settings{}, {readFailed(path, files::errorText(errno))}};
    if (n == 0) break;
    text.append(buffer, std::size_t(n));
    // Checked again because the file can grow after fstat(). Exactly 65536 bytes still pass.
    if (off_t(text.size()) > kMaxBytes)
      return {Settings{}, {readFailed(path, "it is too large to be a settings file")}};
  }
  return parse(text, path);
}

std::string save(const std::string& path, const Settings& s) {
  if (path.empty()) return "nuporo: the settings cannot be written: neither XDG_CONFIG_HOME nor HOME names a folder";
  const std::string folder = files::folderOf(path);
  if (const int e = makeFolders(folder)) return writeFailed(path, "its folder cannot be made: " + files::errorText(e));
  // Beside the target, because rename() replaces a file atomically only within one file system.
  // mkostemp() fills in the X's in place, so this string then holds the real name.
  std::string temporary = path + ".nuporo-XXXXXX";
  files::Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.ok()) return writeFailed(path, files::errorText(errno));
  const std::string text = format(s);
  int error = files::writeAll(fd.get(), text.data(), text.size());
  // The data is synced before the rename; otherwise a crash could leave the final name on a file
  // whose contents never reached the disk. Each step runs only while error is 0, so the first
  // failure is the one reported.
  if (!error) error = files::syncAndClose(fd);
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    // Uses the saved error, as unlink() may have changed errno.
    return writeFailed(path, files::errorText(error));
  }
  // The rename is a change to the folder, so the folder is synced after it. The new file is
  // already in place, and save() reports success from here on.
  files::syncFolder(folder);
  return "";
}

}  // namespace settings
