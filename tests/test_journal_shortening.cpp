// The journal's shortening after a fold: a journal above 180000 bytes keeps the lines after
// byte 80001, whole lines as they stand and the others mended, empty lines and a stale
// scratch file gone, and a journal without line ends shortened to nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "errors/ErrorReporting.h"
#include "support/LogProject.h"

namespace startscreen {
namespace {

using testing::Change;
using testing::Lines;
using testing::LogProject;
using testing::LongJournal;

TEST(PictureChangeLog, AJournalAbove180000BytesKeepsTheLinesAfterByte80001) {
  // 25-byte lines: byte 80001 is the first byte of line 3200, which still goes.
  std::string journal;
  for (int i = 0; i < 7200; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%04d", i);
    journal += Change("01.01.09 00:00:00", name) + "\r\n";
  }
  ASSERT_EQ(journal.size(), 180000u);
  {
    LogProject f;
    f.Journal(journal);
    f.Run();
    EXPECT_EQ(f.Journal(), journal);
  }
  LogProject f;
  f.Journal(journal + "Z");
  f.Run();
  EXPECT_EQ(f.Journal(), journal.substr(3201 * 25) + "Z\r\n");
  EXPECT_FALSE(f.Has("Pics.Tmp"));
  // Shortened by replacing the file, not by deleting it and copying a scratch file back.
  EXPECT_TRUE(f.host->trace().Of("file_delete").empty());
  EXPECT_TRUE(f.host->trace().Of("file_copy").empty());
}

TEST(PictureChangeLog, ShorteningDropsEmptyLinesAndAStaleScratchFile) {
  LogProject f;
  f.p.Write("Pics.Tmp", "left over\r\n");
  f.Journal(LongJournal(7600) + "\r\n" + Change("03.06.10 00:00:00", "X1") + "\r\n\r\n\r\n" +
            Change("03.06.10 00:00:01", "X2") + "\r\n\r\n");
  f.Run();
  const std::string kept = f.Journal();
  EXPECT_EQ(kept.find("\r\n\r\n"), std::string::npos);
  EXPECT_NE(kept.find(Change("03.06.10 00:00:00", "X1") + "\r\n" + Change("03.06.10 00:00:01", "X2") + "\r\n"), std::string::npos);
  EXPECT_LE(kept.size(), 100001u);
  EXPECT_GT(kept.size(), 99000u);
  EXPECT_FALSE(f.Has("Pics.Tmp"));
  EXPECT_EQ(f.Totals(), Lines({"LastEntry=03.07.10;09:05:03", "PicA=1520", "PicB=1520", "PicC=1520", "PicD=1520",
                               "PicE=1520", "X1=1", "X2=1"}));
}

// A shortened journal keeps its last lines as they stand when each is whole, wherever lines
// that are not (empty, ended by a carriage return alone, a last line with a line feed) stand
// in the part that goes; those in the kept part are mended or dropped.
TEST(PictureChangeLog, ShorteningKeepsWholeLinesAsTheyStandAndMendsTheOthers) {
  struct Case {
    const char* what;
    std::string head, tail;  // before and after 7600 whole lines
    std::string keptTail;    // how the journal ends afterwards
  };
  const std::string odd = "\r\n\r" + Change("03.05.10 12:00:00", "Odd") + "\rX\nY\r\n";
  const Case cases[] = {
      {"whole lines after odd ones that go", odd, "", ""},
      {"an unended last line after odd ones that go", odd, "Z", "Z\r\n"},
      {"an empty line", "", "A\r\n\r\nB\r\n", "A\r\nB\r\n"},
      {"a carriage return alone", "", "A\rB\r\n", "A\r\nB\r\n"},
      {"a last line with a line feed", "", "A\r\nB\nC", "A\r\nB\nC\r\n"},
      {"a carriage return alone at the end", "", "A\r\nB\r", "A\r\nB\r\n"},
  };
  const std::string body = LongJournal(7600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogProject f;
    f.Journal(c.head + body + c.tail);
    f.Run();
    const std::string kept = f.Journal();
    ASSERT_GE(kept.size(), c.keptTail.size());
    EXPECT_EQ(kept.substr(kept.size() - c.keptTail.size()), c.keptTail);
    // Before it, the last whole lines of the body, as they were.
    const std::string lines = kept.substr(0, kept.size() - c.keptTail.size());
    EXPECT_EQ(lines.size() % 24, 0u);
    EXPECT_GT(lines.size(), 99000u);
    EXPECT_EQ(body.substr(body.size() - lines.size()), lines);
  }
}

TEST(PictureChangeLog, AJournalWithoutLineEndsIsShortenedToNothing) {
  LogProject f;
  f.Journal(Change("03.02.10 00:00:00", std::string(180001 - 18, 'Q')));
  f.Run();
  EXPECT_EQ(f.Journal(), "");
  EXPECT_EQ(f.Totals().substr(0, 29), "LastEntry=03.07.10;09:05:03\r\n");
}

}  // namespace
}  // namespace startscreen
