// Profile files read again and again: a file read is kept until it changes in any way, and
// indexed once its reads have scanned it twice.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>

#include <functional>
#include <string>

#include "posix/PosixSystem.h"
#include "support/PosixProfileWorld.h"
#include "support/PosixScratch.h"

namespace startscreen {
namespace {

using testing::PosixProfile;

// The file system's clock as the kept profiles see it: every file last changed at second
// `changedAt`, or, when that is 0, at this very moment.
time_t changedAt = 0;

void Stamp(struct stat* st) {
  struct timespec when {changedAt, 0};
  if (changedAt == 0) ::clock_gettime(CLOCK_REALTIME, &when);
  st->st_mtim = st->st_ctim = when;
}
int StampedStat(const char* path, struct stat* st) {
  const int result = ::stat(path, st);
  if (result == 0) Stamp(st);
  return result;
}
int StampedFstat(int fd, struct stat* st) {
  const int result = ::fstat(fd, st);
  if (result == 0) Stamp(st);
  return result;
}
int StampedLstat(const char* path, struct stat* st) {
  const int result = ::lstat(path, st);
  if (result == 0) Stamp(st);
  return result;
}

TEST_F(PosixProfile, AReadFileIsKeptUntilItChangesInAnyWay) {
  posix::SystemCalls& calls = system_.Calls();
  calls.table().stat = &StampedStat;
  calls.table().fstat = &StampedFstat;
  calls.table().lstat = &StampedLstat;
  changedAt = 1000;
  const std::string path = File("kept.ini", "[S]\r\nKey=1\r\n");
  const auto reads = [&] { return calls.Count(posix::Call::Open); };
  const auto value = [&] { return system_.GetPrivateProfileInt("S", "Key", -1, path); };

  // The first read scans the bytes, the second finds them unchanged and indexes them; from
  // then on the index answers without a read.
  ASSERT_EQ(value(), 1);
  EXPECT_EQ(ReadString(path, "S", "key"), "1");
  const int opened = reads();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(value(), 1);
  EXPECT_EQ(ReadString(path, "S", "key"), "1");
  EXPECT_EQ(reads(), opened) << "an unchanged file is not read again";

  struct Change {
    const char* name;
    std::function<void()> make;
    int value;
  };
  const Change changes[] = {
      {"rewritten in place at another time", [&] { scratch_.Write("kept.ini", "[S]\r\nKey=2\r\n"); changedAt = 2000; }, 2},
      {"grown at the same time", [&] { scratch_.Write("kept.ini", "[S]\r\nKey=33\r\n"); }, 33},
      {"replaced by another file of the same size and time",
       [&] {
         scratch_.Write("other.ini", "[S]\r\nKey=44\r\n");
         ASSERT_EQ(::rename(scratch_.Path("other.ini").c_str(), path.c_str()), 0);
       },
       44},
      {"written by this System", [&] { ASSERT_TRUE(system_.WritePrivateProfileString("S", "Key", "55", path)); }, 55},
      {"removed", [&] { ASSERT_EQ(::unlink(path.c_str()), 0); }, -1},
      {"made again", [&] { scratch_.Write("kept.ini", "[S]\r\nKey=66\r\n"); }, 66},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(value(), c.value);
  }

  // A file that changed within the last second may change again within the same tick of the
  // file system's clock, unseen: it is read at every read.
  changedAt = 0;
  scratch_.Write("kept.ini", "[S]\r\nKey=7\r\n");
  EXPECT_EQ(value(), 7);
  const int fresh = reads();
  scratch_.Write("kept.ini", "[S]\r\nKey=8\r\n");
  EXPECT_EQ(value(), 8);
  EXPECT_GT(reads(), fresh);
}

// An index pays once the reads of a file have gone through it twice: reads that find their
// entry near the start scan a few lines each and go on doing so; reads that go through the
// whole file soon index it, and from then on the index answers without a read.
TEST_F(PosixProfile, AFileIsIndexedOnceItsReadsHaveScannedItTwice) {
  posix::SystemCalls& calls = system_.Calls();
  calls.table().stat = &StampedStat;
  calls.table().fstat = &StampedFstat;
  calls.table().lstat = &StampedLstat;
  changedAt = 1000;
  std::string text = "[Project]\r\nFirst=1\r\n";
  for (int e = 2; e <= 99; ++e) text += "Entry" + std::to_string(e) + "=" + std::to_string(e) + "\r\n";
  text += "Last=100\r\n";
  const std::string path = File("long.ini", text);
  const auto reads = [&] { return calls.Count(posix::Call::Open); };
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(system_.GetPrivateProfileInt("Project", "First", -1, path), 1);
    EXPECT_EQ(reads(), i) << "a read near the start scans on";
  }
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "Last", -1, path), 100);
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "Last", -1, path), 100);
  const int indexed = reads();
  EXPECT_EQ(indexed, 12);
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "Entry50", -1, path), 50);
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "First", -1, path), 1);
  EXPECT_EQ(reads(), indexed) << "the index answers";
}

}  // namespace
}  // namespace startscreen
