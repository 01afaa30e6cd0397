// The replay file: what is written comes back, every damaged or impossible
// file is refused with one line naming it and the reason, and the recorder
// keeps what was played when the program dies or the disk is full, and never
// writes through a link planted at its temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "replay/format.h"
#include "replay/reader.h"
#include "replay/recorder.h"

using namespace replay;
namespace fs = std::filesystem;

namespace {

// Checks the replay file's writer, reader and recorder against one small game of eleven events,
// whose serialised bytes most cases compare with or damage. Reader cases either spoil those bytes,
// or change the game and serialise it anew so that its checks hold and a later rule must refuse
// it. Recorder cases work in a fresh folder: events go to game.nrp.part, and finish adds the end
// and puts the file at game.nrp. Cases that kill the process or limit its file size run in a
// child. Changing an event here shifts record numbers and frame ticks that the expected messages
// spell out.
Replay goodReplay() {
  Replay r;
  r.header = {"0.0.1", 0x0123456789ABCDEFULL};
  r.events = {
      {Kind::KeyDown, 37, 0},    {Kind::LevelTick, 0, 10},  {Kind::KeyUp, 37, 12},   {Kind::Pause, 1, 20},
      {Kind::LevelTick, 0, 20},  {Kind::Resume, 0, 20},     {Kind::KeyDown, 90, 25}, {Kind::KeyDown, 255, 26},
      {Kind::ShrinkTick, 0, 30}, {Kind::ShrinkTick, 0, 30}, {Kind::End, 1, 31},
  };
  r.outcome = {5, 0xFEEDFACECAFEBEEFULL};
  return r;
}

using Bytes = std::vector<std::byte>;
// 29 bytes: the magic, the format version at offset 8, two bytes before the version text at 12,
// the text, the seed at 17 and the check at 25. Another text length would move everything after
// it, so the offsets below hold only for "0.0.1".
constexpr std::size_t kHeader = 8 + 2 + 2 + 5 + 8 + 4;  // with the version "0.0.1"
// The size is the same for all kinds, the end included, so recordAt can multiply: record 4 begins
// at 29 + 3 * 11 = 62.
constexpr std::size_t kRecord = 11;
// Where record n (from 1) begins.
constexpr std::size_t recordAt(std::size_t n) { return kHeader + (n - 1) * kRecord; }

Bytes goodBytes() { return serialise(goodReplay()); }

// Takes its own copy of the bytes, so the caller's stay good. No check is worked out again, which
// is why the reader should notice the change.
Bytes flipped(Bytes b, std::size_t at, int bit) {
  b[at] ^= std::byte(1u << bit);
  return b;
}
Bytes cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}
// Changes the game before it is written, so the checks fit the changed content. The reader gets
// past them, and the rule about the content itself has to refuse the file.
Bytes edited(const std::function<void(Replay&)>& edit) {
  Replay r = goodReplay();
  edit(r);
  return serialise(r);
}

// Gives the refusal's text, or a fixed sentence when the file was read, so that one string
// comparison covers both. An exception of another type is not caught and fails the test.
std::string readError(const Bytes& b) {
  try {
    parseReplay(b, "game.nrp");
  } catch (const ReadError& e) {
    return e.what();
  }
  return "(read without complaint)";
}

// The bytes come from a function, so each file is built when its case runs and not while the table
// is set up.
struct Damaged {
  const char* name;
  std::function<Bytes()> bytes;
  const char* message;  // after "game.nrp: "
};
// GoogleTest finds this through the argument's type and prints the case's name on a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }

// The order of the reader's checks shows in the messages. Flipping bit 0 of byte 8 turns version 2
// into 3 and spoils the header's check too, yet the version is what gets named. The cut at
// recordAt(4) + 6 = 68 leaves three whole records, so the message gives record 3's frame tick, 12.
const Damaged kDamaged[] = {
    {"empty", [] { return Bytes{}; }, "the file is empty, not a replay"},
    {"cut_in_magic", [] { return cut(goodBytes(), 5); }, "the file stops inside its header"},
    {"cut_in_header", [] { return cut(goodBytes(), kHeader - 1); }, "the file stops inside its header"},
    {"cut_after_header", [] { return cut(goodBytes(), kHeader); },
     "the recording stops at frame tick 0 without the game's end"},
    {"cut_in_record_4", [] { return cut(goodBytes(), recordAt(4) + 6); },
     "the recording stops at frame tick 12 without the game's end (record 4 is cut short)"},
    {"cut_before_end", [] { return cut(goodBytes(), recordAt(11)); },
     "the recording stops at frame tick 30 without the game's end"},
    {"cut_in_outcome", [] { return cut(goodBytes(), goodBytes().size() - 1); },
     "the game's end (record 11) is cut short"},
    {"foreign",
     [] {
       return Bytes{std::byte{'P'}, std::byte{'K'}, std::byte{3}, std::byte{4}};
     },
     "not a replay of this game (it does not begin with NUPOREPL)"},
    {"future_version", [] { return flipped(goodBytes(), 8, 0); },
     "replay format version 3 is newer than this program reads (2); a newer version of the game plays it"},
    {"flipped_seed", [] { return flipped(goodBytes(), kHeader - 6, 0); },
     "the header is damaged (its check does not match)"},
    {"flipped_version_text", [] { return flipped(goodBytes(), 12, 7); },
     "the header is damaged (its check does not match)"},
    {"flipped_record_3", [] { return flipped(goodBytes(), recordAt(3) + 4, 5); },
     "record 3 is damaged (its check does not match)"},
    {"flipped_check_of_record_1", [] { return flipped(goodBytes(), recordAt(2) - 1, 0); },
     "record 1 is damaged (its check does not match)"},
    {"flipped_end", [] { return flipped(goodBytes(), recordAt(11), 2); },
     "record 11 is damaged (its check does not match)"},
    {"flipped_score", [] { return flipped(goodBytes(), recordAt(12), 0); },
     "the game's end (record 11) is damaged (its check does not match)"},
    {"records_swapped",
     [] {
       Bytes b = goodBytes();
       // Both records stay whole, each with the check it was written with. That record 1 is still
       // refused means a check cannot depend on its record's own bytes alone; otherwise reordering
       // would go unseen.
       std::swap_ranges(b.begin() + long(recordAt(1)), b.begin() + long(recordAt(2)), b.begin() + long(recordAt(2)));
       return b;
     },
     "record 1 is damaged (its check does not match)"},
    {"backwards_count", [] { return edited([](Replay& r) { r.events[2].frame = 5; }); },
     "record 3 goes back from frame tick 10 to 5"},
    {"unknown_kind", [] { return edited([](Replay& r) { r.events[1].kind = Kind(9); }); },
     "record 2 has an unknown kind 9"},
    {"no_kind", [] { return edited([](Replay& r) { r.events[1].kind = Kind(0); }); }, "record 2 has an unknown kind 0"},
    {"key_code_0", [] { return edited([](Replay& r) { r.events[0].code = 0; }); },
     "record 1 has key code 0, which no key has (codes are 1 to 255)"},
    {"key_code_300", [] { return edited([](Replay& r) { r.events[2].code = 300; }); },
     "record 3 has key code 300, which no key has (codes are 1 to 255)"},
    {"level_tick_with_code", [] { return edited([](Replay& r) { r.events[1].code = 4; }); },
     "record 2 carries code 4, which its kind never has"},
    {"count_past_limit", [] { return edited([](Replay& r) { r.events.back().frame = kMaxFrames + 1; }); },
     "record 11 is at frame tick 460801, past any real game (at most 460800: two hours of play at 64 "
     "ticks a second)"},
    {"too_many_at_one_tick",
     [] {
       return edited([](Replay& r) {
         // Record 1 is at frame tick 0 already, so the 65536 inserted ones are records 2 to 65537,
         // and the last of them is the first over the limit.
         r.events.insert(r.events.begin() + 1, kMaxEventsPerFrame, Event{Kind::LevelTick, 0, 0});
       });
     },
     "record 65537 is one of more than 65536 events at frame tick 0, more than any real game has "
     "between two frames"},
    {"events_after_end",
     [] {
       Bytes b = goodBytes();
       // Cut at recordAt(2), the file ends with record 1, so its last 11 bytes are a whole record
       // with a matching check. It is refused for its place after the end, not for damage.
       const Bytes more = cut(goodBytes(), recordAt(2));
       b.insert(b.end(), more.end() - long(kRecord), more.end());
       return b;
     },
     "11 bytes follow the game's end (record 11)"},
    {"pause_twice", [] { return edited([](Replay& r) {
                           // Record 6 was the resume that answered the pause in record 4, so play
                           // is still paused when this second pause comes.
                           r.events[5] = {Kind::Pause, 2, 20};
                         }); },
     "record 6 pauses play that is already paused"},
    {"resume_unpaused", [] { return edited([](Replay& r) {
                               // With the pause in record 4 gone, the resume in record 6 has
                               // nothing to answer.
                               r.events[3] = {Kind::LevelTick, 0, 20};
                             }); },
     "record 6 resumes play that was not paused"},
    {"pause_by_unknown_window", [] { return edited([](Replay& r) { r.events[3].code = 3; }); },
     "record 4 pauses play for an unknown window (code 3)"},
    {"unknown_end", [] { return edited([](Replay& r) { r.events.back().code = 0; }); },
     "record 11 ends the game in an unknown way (code 0)"},
    {"limit_end_in_version_1",
     [] {
       return edited([](Replay& r) {
         // The code for the end at the limit is known in version 2 only, so the same record that
         // is good there must be refused under a version 1 header.
         r.header.format = 1;
         r.events.back().code = std::int16_t(EndBy::Limit);
       });
     },
     "record 11 ends the game in an unknown way (code 3)"},
    {"negative_score", [] { return edited([](Replay& r) { r.outcome.score = -1; }); },
     "the game's end (record 11) has a score of -1, which no game has"},
    {"huge", [] { return Bytes(kMaxFileBytes + 1); },
     "33554433 bytes, larger than the replay of any real game (at most 33554432)"},
};

class DamagedFile : public ::testing::TestWithParam<Damaged> {};

// Compares the whole line, so a change of wording in the reader has to be made in the table as
// well.
TEST_P(DamagedFile, IsRefusedWithOneLineNamingTheFileAndTheReason) {
  EXPECT_EQ(readError(GetParam().bytes()), std::string("game.nrp: ") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayFile, TheGoodFileReadsBackAsWritten) {
  const Replay r = parseReplay(goodBytes(), "game.nrp");
  EXPECT_EQ(r.header.programVersion, "0.0.1");
  EXPECT_EQ(r.header.seed, goodReplay().header.seed);
  EXPECT_EQ(r.events, goodReplay().events);
  EXPECT_EQ(r.outcome, goodReplay().outcome);
  // The score, the frame digest and their check take 14 bytes after record 11: 29 + 11 * 11 + 14 =
  // 164 bytes in all.
  EXPECT_EQ(goodBytes().size(), recordAt(12) + 14);
}

// Version 1 files, which have no end at the limit, read as they always did
// and are written back as they were; the end at the limit is version 2's.
TEST(ReplayFile, BothFormatVersionsReadBackAsWritten) {
  Replay v1 = goodReplay();
  v1.header.format = 1;
  const Bytes b1 = serialise(v1);
  // The version's low byte comes first, so byte 8 alone tells 1 from 2.
  EXPECT_EQ(b1[8], std::byte{1});
  const Replay read1 = parseReplay(b1, "game.nrp");
  EXPECT_EQ(read1.header.format, 1);
  EXPECT_EQ(read1.events, v1.events);
  // Writing keeps the version that was read and does not raise it to the current one; otherwise
  // byte 8 and the header's check would differ.
  EXPECT_EQ(serialise(read1), b1);

  Replay v2 = goodReplay();
  // The end sits exactly at kMaxFrames, which is still allowed; one frame tick more is refused in
  // the table above.
  v2.events.back() = {Kind::End, std::int16_t(EndBy::Limit), kMaxFrames};
  const Bytes b2 = serialise(v2);
  EXPECT_EQ(b2[8], std::byte{2});
  const Replay read2 = parseReplay(b2, "game.nrp");
  EXPECT_EQ(read2.header.format, kFormatVersion);
  EXPECT_EQ(read2.events, v2.events);
}

// 164 bytes give 1312 single flips and 164 cuts, from the empty file to one byte short. Only the
// refusal counts here, as the reason depends on which part was hit.
TEST(ReplayFile, EveryFlippedBitAndEveryCutIsRefused) {
  const Bytes good = goodBytes();
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit)
      EXPECT_NE(readError(flipped(good, at, bit)), "(read without complaint)") << "byte " << at << " bit " << bit;
    EXPECT_NE(readError(cut(good, at)), "(read without complaint)") << "cut at " << at;
  }
}

// A folder of the test's own, removed at the end.
struct Folder {
  fs::path path;
  Folder() {
    // mkdtemp writes the chosen letters over the six X's in place, so it needs a string of its own
    // that can be changed.
    std::string name = (fs::temp_directory_path() / "replay-test-XXXXXX").string();
    path = ::mkdtemp(name.data());
  }
  // Declare the folder before a recorder in a test: locals are destroyed in reverse order, so the
  // recorder is gone before its folder is removed.
  ~Folder() { fs::remove_all(path); }
  std::string operator/(const char* name) const { return (path / name).string(); }
};

// A file that cannot be opened gives no bytes, so comparing with a non-empty expectation fails the
// test and needs no separate check.
Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bytes b(chars.size());
  std::memcpy(b.data(), chars.data(), chars.size());
  return b;
}

// Leaves the end out, because finish writes it together with the outcome. A test that uses this
// still has to call finish to get game.nrp.
void record(Recorder& rec, const Replay& r) {
  for (const Event& e : r.events)
    if (e.kind != Kind::End) rec.add(e);
}

TEST(ReplayRecorder, WritesTheFileAtOnceInPlaceAtTheEnd) {
  Folder dir;
  const Replay r = goodReplay();
  Recorder rec(dir / "game.nrp", r.header);
  EXPECT_FALSE(fs::exists(dir / "game.nrp"));
  record(rec, r);
  // Read while the recorder is still open: every event added so far must already be in the file,
  // with nothing held back in memory. Only record 11 and the outcome are absent.
  EXPECT_EQ(fileBytes(dir / "game.nrp.part"), cut(goodBytes(), recordAt(11)));
  rec.finish(EndBy::Result, 31, r.outcome);
  EXPECT_TRUE(rec.finished());
  EXPECT_FALSE(fs::exists(dir / "game.nrp.part"));
  EXPECT_EQ(fileBytes(dir / "game.nrp"), goodBytes());
  const Replay back = readReplay(dir / "game.nrp");
  EXPECT_EQ(back.events, r.events);
  EXPECT_EQ(back.outcome, r.outcome);

  struct stat st {};
  ASSERT_EQ(::stat((dir / "game.nrp").c_str(), &st), 0);
  // umask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The finished file gets the rights of an ordinary new one, not those of a private temporary
  // file: a mask of 022 gives 0644, and 077 gives 0600.
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask);
}

// What the recorder writes, the reader takes: nothing past the two hours.
TEST(ReplayRecorder, TakesNothingPastTheLimitAndEndsThere) {
  Folder dir;
  const std::string path = dir / "game.nrp";
  Recorder rec(path, {"0.0.1", 1});
  rec.add({Kind::KeyDown, 37, kMaxFrames});
  // Expects a WriteError that names the final path, not the .part file. A write that goes through
  // is reported as a failure.
  const auto refused = [&](const std::function<void()>& write, const std::string& what) {
    try {
      write();
      ADD_FAILURE() << "written: " << what;
    } catch (const WriteError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": " + what +
                                           " frame tick 460801, past any real game (at most 460800: two hours of "
                                           "play at 64 ticks a second)");
    }
  };
  refused([&] { rec.add({Kind::KeyUp, 37, kMaxFrames + 1}); }, "cannot take an event at");
  refused([&] { rec.finish(EndBy::Quit, kMaxFrames + 1, {}); }, "cannot end the game at");
  // Both refusals above must leave the recorder usable: this end is accepted, and the file read
  // back holds just the first key and the end.
  rec.finish(EndBy::Limit, kMaxFrames, {3, 4});
  const Replay r = readReplay(path);
  EXPECT_EQ(r.events, (std::vector<Event>{{Kind::KeyDown, 37, kMaxFrames}, {Kind::End, 3, kMaxFrames}}));
  EXPECT_EQ(r.header.format, kFormatVersion);
}

TEST(ReplayRecorder, AKilledProgramLeavesWhatWasPlayedAndNoFinishedFile) {
  Folder dir;
  const Replay r = goodReplay();
  // SIGKILL runs no destructor and flushes no buffer, so the parent finds just what add had
  // already handed to the system.
  EXPECT_EXIT(
      {
        Recorder rec(dir / "game.nrp", r.header);
        record(rec, r);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_FALSE(fs::exists(dir / "game.nrp"));
  EXPECT_EQ(fileBytes(dir / "game.nrp.part"), cut(goodBytes(), recordAt(11)));
  EXPECT_EQ(readError(fileBytes(dir / "game.nrp.part")),
            "game.nrp: the recording stops at frame tick 30 without the game's end");
  // The next recording to the same name leaves that file alone.
  try {
    // Refused while being constructed, so the bytes compared after this must still be the first
    // recording's.
    Recorder again(dir / "game.nrp", r.header);
    ADD_FAILURE() << "a second recording took the place of the first one's file";
  } catch (const WriteError& e) {
    EXPECT_EQ(std::string(e.what()),
              dir / "game.nrp.part" +
                  std::string(": left by a recording that did not finish (the program was killed or the machine "
                              "stopped), which no replay plays; it is kept for what it holds: move it away or "
                              "delete it, then record again"));
  }
  EXPECT_EQ(fileBytes(dir / "game.nrp.part"), cut(goodBytes(), recordAt(11)));
}

// What is at the temporary file's name when a recording is to start there:
// the start is refused, saying what it is and what to do, and it is left
// as it was.
struct InTheWay {
  const char* name;
  std::function<void(const std::string& part)> make;
  const char* message;  // after "PART: "
};
void PrintTo(const InTheWay& c, std::ostream* os) { *os << c.name; }

const InTheWay kInTheWay[] = {
    {"header_only", [](const std::string& part) { fs::copy_file(fs::path(part).replace_extension(), part); },
     "left by a recording that did not start its game and holds no play: delete it, then record again"},
    {"empty", [](const std::string& part) { std::ofstream{part}; },
     "left by a recording that did not start its game and holds no play: delete it, then record again"},
    {"fifo", [](const std::string& part) { ::mkfifo(part.c_str(), 0600); },
     "is in the way and is no recording (not a regular file): move it away, then record again"},
    {"folder", [](const std::string& part) { fs::create_directory(part); },
     "is in the way and is no recording (not a regular file): move it away, then record again"},
};

class RecordingInTheWay : public ::testing::TestWithParam<InTheWay> {};

TEST_P(RecordingInTheWay, IsNamedWithWhatToDoAndLeftAlone) {
  Folder dir;
  {
    // A header alone, as a run that never began its game leaves it.
    std::ofstream(dir / "game.nrp", std::ios::binary)
        .write(reinterpret_cast<const char*>(goodBytes().data()), std::streamsize(kHeader));
  }
  const std::string part = dir / "game.nrp.part";
  GetParam().make(part);
  // Only the type is compared afterwards, which shows that the FIFO, folder or file was neither
  // removed nor replaced by another type.
  const auto before = fs::status(part).type();
  ::alarm(20);  // a start that waits on the FIFO fails instead of hanging
  try {
    Recorder rec(dir / "game.nrp", goodReplay().header);
    ADD_FAILURE() << "recorded over what was in the way";
  } catch (const WriteError& e) {
    EXPECT_EQ(std::string(e.what()), part + ": " + GetParam().message);
  }
  ::alarm(0);
  EXPECT_EQ(fs::status(part).type(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingInTheWay, ::testing::ValuesIn(kInTheWay),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayRecorder, AnotherCopysRecordingUnderWayIsToldApart) {
  Folder dir;
  // Both recorders live in one process, so telling a running recording from an abandoned one must
  // also work between two opens by the same process.
  Recorder first(dir / "game.nrp", goodReplay().header);
  try {
    Recorder second(dir / "game.nrp", goodReplay().header);
    ADD_FAILURE() << "two recordings in one file";
  } catch (const WriteError& e) {
    EXPECT_EQ(std::string(e.what()), dir / "game.nrp.part" +
                                         std::string(": another copy of the game is recording to ") + dir / "game.nrp" +
                                         " now: record this game under another name, or once that one has ended");
  }
  // The refused second start must not have cut, locked out or removed the first one's file: it
  // goes on and ends with the full bytes.
  record(first, goodReplay());
  first.finish(EndBy::Result, 31, goodReplay().outcome);
  EXPECT_EQ(fileBytes(dir / "game.nrp"), goodBytes());
}

TEST(ReplayRecorder, NeverWritesThroughALinkPlantedAtItsTemporaryFile) {
  Folder dir;
  { std::ofstream(dir / "victim") << "keep me"; }
  // Opening the name for writing in the ordinary way would follow the link and change the victim
  // file.
  fs::create_symlink(dir / "victim", dir / "game.nrp.part");
  EXPECT_THROW(Recorder(dir / "game.nrp", goodReplay().header), WriteError);
  std::ifstream in(dir / "victim");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
  fs::remove(dir / "game.nrp.part");
  // A link to nothing is a case of its own: creating a file through it would make the target, so
  // "nowhere" must still not exist after the refusal.
  fs::create_symlink(dir / "nowhere", dir / "game.nrp.part");
  EXPECT_THROW(Recorder(dir / "game.nrp", goodReplay().header), WriteError);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// In a child: a file size limit past the header and two records, with
// SIGXFSZ ignored, so the third record's write fails as on a full disk.
void recordOnAFullDisk(const std::string& path) {
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG, whose text is
  // "File too large".
  std::signal(SIGXFSZ, SIG_IGN);
  // 29 + 22 + 3 = 54 bytes: the third record begins at 51, so three of its eleven bytes fit before
  // the write fails.
  const rlim_t size = kHeader + 2 * kRecord + 3;
  const rlimit limit{size, size};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  Recorder rec(path, goodReplay().header);
  try {
    record(rec, goodReplay());
  } catch (const WriteError& e) {
    // The limit holds for the death test's own record of stderr too: the
    // verdict is the exit status.
    if (std::string(e.what()) != path + ".part: cannot be written: File too large") std::exit(4);
    // Status 3 means the right message and a file still holding all 54 bytes, 5 another size, 4
    // another message and 6 no error at all. std::exit skips the destructors of locals, so neither
    // the recorder nor the parent's folder is cleaned up in the child.
    std::exit(fs::file_size(path + ".part") == size ? 3 : 5);
  }
  std::exit(6);
}

TEST(ReplayRecorder, AFullDiskIsAnErrorNamingTheFileAndTheFileSoFarStays) {
  Folder dir;
  const std::string path = dir / "game.nrp";
  EXPECT_EXIT(recordOnAFullDisk(path), ::testing::ExitedWithCode(3), "");
  EXPECT_FALSE(fs::exists(path));
}

// A full disk at the start: the header cannot be written, and nothing is
// left to stand in the way of the next recording.
void startOnAFullDisk(const std::string& path) {
  std::signal(SIGXFSZ, SIG_IGN);
  // One byte less than the header needs, so the very first write cannot be completed.
  const rlimit limit{kHeader - 1, kHeader - 1};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  try {
    Recorder rec(path, goodReplay().header);
  } catch (const WriteError& e) {
    if (std::string(e.what()) != path + ".part: cannot be written: File too large") std::exit(4);
    // The recorder's constructor has thrown, so no destructor of it will run: it must have removed
    // the .part file itself by now. Here 3 means it did and 5 that the file is still there.
    std::exit(fs::exists(path + ".part") ? 5 : 3);
  }
  std::exit(6);
}

TEST(ReplayRecorder, AStartOnAFullDiskLeavesNothing) {
  Folder dir;
  const std::string path = dir / "game.nrp";
  EXPECT_EXIT(startOnAFullDisk(path), ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(ReplayRecorder, ARunThatNeverBeganItsGameLeavesNothing) {
  Folder dir;
  Recorder rec(dir / "game.nrp", goodReplay().header);
  rec.abandon();
  EXPECT_TRUE(fs::is_empty(dir.path));
  // Not what another put at the name.
  Recorder again(dir / "game.nrp", goodReplay().header);
  // The recorder's own file lives on under another name, while a stranger's takes the .part name.
  // Deleting by name alone would remove the wrong file, so abandon has to tell the two apart.
  fs::rename(dir / "game.nrp.part", dir / "mine");
  { std::ofstream(dir / "game.nrp.part") << "someone else's"; }
  again.abandon();
  EXPECT_TRUE(fs::exists(dir / "game.nrp.part"));
}

// The temporary file's name or folder taken away during the game: only the
// file this recorder wrote is put in place, a deleted one written again from
// what it holds open, and a failure names no file that is not there.
TEST(ReplayRecorder, ADeletedTemporaryFileIsWrittenAgainAndPutInPlace) {
  Folder dir;
  const Replay r = goodReplay();
  Recorder rec(dir / "game.nrp", r.header);
  rec.add(r.events[0]);
  fs::remove(dir / "game.nrp.part");
  // This add finds the name gone and must write the header and record 1 again along with record 2,
  // which makes the file recordAt(3) = 51 bytes long.
  rec.add(r.events[1]);
  // At once, for a program killed later.
  EXPECT_EQ(fileBytes(dir / "game.nrp.part"), cut(goodBytes(), recordAt(3)));
  for (std::size_t i = 2; i + 1 < r.events.size(); ++i) rec.add(r.events[i]);
  // Deleted a second time with no add to follow, so finish itself has to notice and restore the
  // file before putting it in place.
  fs::remove(dir / "game.nrp.part");
  rec.finish(EndBy::Result, 31, r.outcome);
  EXPECT_TRUE(rec.finished());
  EXPECT_EQ(fileBytes(dir / "game.nrp"), goodBytes());
  EXPECT_FALSE(fs::exists(dir / "game.nrp.part"));
}

TEST(ReplayRecorder, AFilePutAtTheTemporaryNameIsNeverPutInPlace) {
  Folder dir;
  const std::string path = dir / "game.nrp";
  const std::string lost = path + ": " + path +
                           ".part was replaced during the game by a file this game did not write, which is left "
                           "as it is; the recording is lost";
  // Both calls that can meet the foreign file are tried: in the first round an add finds it right
  // after the start, in the second finish does, after all events were recorded.
  for (const bool atTheEnd : {false, true}) {
    Replay r = goodReplay();
    Recorder rec(path, r.header);
    r.events.pop_back();
    if (atTheEnd) record(rec, r);
    { std::ofstream(dir / "forged") << "forged"; }
    // The rename puts a different file at the name in one step, so the name is never missing and
    // the recorder cannot take this for a mere deletion.
    fs::rename(dir / "forged", path + ".part");
    try {
      if (atTheEnd) rec.finish(EndBy::Result, 31, goodReplay().outcome);
      else record(rec, r);
      ADD_FAILURE() << "recorded on";
    } catch (const WriteError& e) {
      EXPECT_EQ(std::string(e.what()), lost);
    }
    EXPECT_FALSE(rec.finished());
    EXPECT_FALSE(fs::exists(path));
    std::ifstream in(path + ".part");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "forged");
    // Both rounds share the folder, and a file left here would make the second round's recorder
    // refuse to start.
    fs::remove(path + ".part");
  }
}

TEST(ReplayRecorder, ARemovedFolderIsSaidSo) {
  Folder dir;
  const fs::path folder = dir.path / "records";
  fs::create_directory(folder);
  const std::string path = (folder / "game.nrp").string();
  Recorder rec(path, goodReplay().header);
  record(rec, goodReplay());
  // Unlike a deleted file, this cannot be mended by writing again under the old name, as the
  // folder for it is gone too. The recorder must say so and not create the folder anew.
  fs::remove_all(folder);
  try {
    rec.finish(EndBy::Result, 31, goodReplay().outcome);
    ADD_FAILURE() << "finished";
  } catch (const WriteError& e) {
    EXPECT_EQ(std::string(e.what()),
              path + ": its folder " + folder.string() + " was removed during the game, and the recording with it");
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST(ReplayRecorder, AFailedRenameKeepsTheRecording) {
  Folder dir;
  fs::create_directory(dir / "game.nrp");
  // A folder at the final name is refused at the start, before any play could be lost to it.
  EXPECT_THROW(Recorder(dir / "game.nrp", goodReplay().header), WriteError);
  const std::string path = dir / "game2.nrp";
  Recorder rec(path, goodReplay().header);
  record(rec, goodReplay());
  // Made only after the start, so the check at the start cannot catch it and the failure comes in
  // finish.
  fs::create_directory(path);
  { std::ofstream(path + "/inside") << "x"; }  // a folder that rename cannot replace
  EXPECT_THROW(rec.finish(EndBy::Result, 31, goodReplay().outcome), WriteError);
  EXPECT_FALSE(rec.finished());
  // The end and the outcome were written before the rename was tried, so the .part file is a
  // complete replay that only has the wrong name.
  EXPECT_EQ(fileBytes(path + ".part"), goodBytes());
}

TEST(ReplayReader, NamesAFileItCannotOpenAndRefusesAHugeOneByItsSize) {
  Folder dir;
  try {
    readReplay(dir / "missing.nrp");
    ADD_FAILURE();
  } catch (const ReadError& e) {
    EXPECT_EQ(std::string(e.what()),
              dir / "missing.nrp" + std::string(": cannot be opened: No such file or directory"));
  }
  const std::string huge = dir / "huge.nrp";
  { std::ofstream(huge) << "NUPOREPL"; }
  // 2 to the power 40 is the 1099511627776 in the message. The magic at the front is right, so the
  // size alone must be the reason.
  fs::resize_file(huge, std::uintmax_t(1) << 40);  // sparse: nothing is read
  try {
    readReplay(huge);
    ADD_FAILURE();
  } catch (const ReadError& e) {
    EXPECT_EQ(std::string(e.what()),
              huge + ": 1099511627776 bytes, larger than the replay of any real game (at most 33554432)");
  }
}

// Run in a child, so that a reader that waits on the FIFO fails the test
// instead of hanging it.
TEST(ReplayReader, NamesAFifoWithoutWaitingOnIt) {
  Folder dir;
  const std::string fifo = dir / "game.nrp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        ::alarm(20);
        try {
          // Opening a FIFO for reading normally waits for a writer, and none comes here. The alarm
          // would then end the child by a signal, which is not the expected exit status 0.
          readReplay(fifo);
        } catch (const ReadError& e) {
          std::exit(std::string(e.what()) == fifo + ": is not a regular file" ? 0 : 3);
        }
        std::exit(4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
