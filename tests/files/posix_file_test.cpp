#include "files/posix_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

struct PathCase {
  const char* path;
  const char* folder;
  const char* name;
};

// The record's and the replays' temporary files go into folderOf(path):
// a bare name is in the current folder, one in the root is in "/".
TEST(PathParts, FolderAndName) {
  const PathCase cases[] = {
      {"nup.dat", ".", "nup.dat"},       {"/nup.dat", "/", "nup.dat"}, {"/home/a/nup.dat", "/home/a", "nup.dat"},
      {"games/x.nrp", "games", "x.nrp"}, {"games/", "games", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(files::folderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(files::nameOf(c.path), c.name) << c.path;
  }
}

class TemporaryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/nuporo-files-XXXXXX";
    fd_.reset(::mkstemp(name));
    ASSERT_TRUE(fd_.ok());
    path_ = name;
  }
  void TearDown() override { ::unlink(path_.c_str()); }
  std::string contents() const {
    std::string bytes(64, '\0');
    const ssize_t n = ::pread(fd_.get(), bytes.data(), bytes.size(), 0);
    bytes.resize(n > 0 ? std::size_t(n) : 0);
    return bytes;
  }

  files::Fd fd_;
  std::string path_;
};

// A write at an offset leaves the file's position where it was; one without
// goes on from the position, as the recorder's records follow each other.
TEST_F(TemporaryFile, WritesAtAnOffsetOrAtThePosition) {
  ASSERT_EQ(files::writeAll(fd_.get(), "abc", 3), 0);
  ASSERT_EQ(files::writeAll(fd_.get(), "XY", 2, 0), 0);
  ASSERT_EQ(files::writeAll(fd_.get(), "de", 2), 0);
  EXPECT_EQ(contents(), "XYcde");
}

TEST_F(TemporaryFile, ReportsTheErrorOfAFailedWrite) {
  const files::Fd readOnly(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(readOnly.ok());
  EXPECT_EQ(files::writeAll(readOnly.get(), "abc", 3), EBADF);
  EXPECT_EQ(files::writeAll(readOnly.get(), "abc", 3, 0), EBADF);
}

}  // namespace
