// make_pictures: draws the game's pictures and the program icon.
//
//   make_pictures <pictures-dir> [<icon-dir>]          writes the files
//   make_pictures --check <pictures-dir> [<icon-dir>]  compares them byte for byte
//   make_pictures --theme <dir> <name>                 the icon in the hicolor theme's
//                                                      sizes: <dir>/<size>x<size>/apps/<name>.png
//
// The committed assets/pictures and assets/icon are this program's output;
// the check mode proves that they still are.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "canvas.h"
#include "pictures.h"

namespace fs = std::filesystem;
using pictures::File;

namespace {

int usage() {
  std::cerr << "usage: make_pictures [--check] <pictures-dir> [<icon-dir>]\n"
               "       make_pictures --theme <dir> <name>\n";
  return 2;
}

bool writeFiles(const fs::path& dir, const std::vector<File>& files) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::cerr << "make_pictures: " << dir.string() << ": cannot create the folder: " << ec.message() << "\n";
    return false;
  }
  // Each file goes to a temporary name first, so a failed write never
  // leaves a cut-off picture in place of a good one.
  for (const File& f : files) {
    const fs::path path = dir / f.name;
    const fs::path part = dir / (f.name + ".part");
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    out.close();
    if (!out) {
      std::cerr << "make_pictures: " << path.string() << ": cannot write: " << std::strerror(errno) << "\n";
      fs::remove(part, ec);
      return false;
    }
    fs::rename(part, path, ec);
    if (ec) {
      std::cerr << "make_pictures: " << path.string() << ": cannot replace: " << ec.message() << "\n";
      fs::remove(part, ec);
      return false;
    }
  }
  std::cout << "make_pictures: wrote " << files.size() << " files to " << dir.string() << "\n";
  return true;
}

// Every made file must be in `dir` with the same bytes, and `dir` must hold
// no other file of the same kind.
bool checkFiles(const fs::path& dir, const std::vector<File>& files) {
  if (!fs::is_directory(dir)) {
    std::cerr << dir.string() << ": no such folder\n";
    return false;
  }
  bool ok = true;
  std::set<std::string> made;
  for (const File& f : files) {
    made.insert(f.name);
    const fs::path path = dir / f.name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << path.string() << ": missing (" << std::strerror(errno) << ")\n";
      ok = false;
      continue;
    }
    const pictures::Bytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (stored != f.bytes) {
      std::size_t at = 0;
      while (at < stored.size() && at < f.bytes.size() && stored[at] == f.bytes[at]) ++at;
      std::cerr << path.string() << ": differs from the generator's output (" << stored.size() << " bytes stored, "
                << f.bytes.size() << " made, first difference at byte " << at << ")\n";
      ok = false;
    }
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if ((ext == ".png" || ext == ".ico") && !made.count(name)) {
      std::cerr << entry.path().string() << ": not made by the generator\n";
      ok = false;
    }
  }
  if (ec) {
    std::cerr << dir.string() << ": cannot list the folder: " << ec.message() << "\n";
    ok = false;
  }
  if (ok) std::cout << "make_pictures: " << files.size() << " files in " << dir.string() << " match\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--theme") {
    if (args.size() != 3) return usage();
    try {
      return writeFiles(args[1], pictures::themeIconFiles(args[2])) ? 0 : 1;
    } catch (const std::exception& e) {
      std::cerr << "make_pictures: " << e.what() << "\n";
      return 1;
    }
  }
  bool check = false;
  if (!args.empty() && args[0] == "--check") {
    check = true;
    args.erase(args.begin());
  }
  if (args.empty() || args.size() > 2) return usage();

  try {
    const std::vector<File> game = pictures::gamePictureFiles();
    const std::vector<File> icon = args.size() == 2 ? pictures::iconFiles() : std::vector<File>{};
    bool ok = check ? checkFiles(args[0], game) : writeFiles(args[0], game);
    if (args.size() == 2) ok = (check ? checkFiles(args[1], icon) : writeFiles(args[1], icon)) && ok;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "make_pictures: " << e.what() << "\n";
    return 1;
  }
}
