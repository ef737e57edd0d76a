// The picture change log on real files: the journal's new lines folded into the per-picture
// totals, the last-entry time with its carrying fields, the 200-picture table, the
// shortening of a long journal, bad input, and both files surviving failed replacements.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform.h"
#include "errors/ErrorReporting.h"
#include "pictures/Pictures.h"
#include "support/FaultySystem.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;
using Op = FaultySystem::Operation;

// A project with the three log files in its root, the control created on it at `now`, and
// the operating system wrapped so that chosen calls can be made to fail.
struct LogProject {
  explicit LogProject(LocalDateTime now = {2010, 3, 7, 9, 5, 3}) { Start(now); }

  // A fresh host on the same folder, as the next start of the runtime would be.
  void Start(LocalDateTime now) {
    host.reset();
    auto o = p.Options();
    o.now = now;
    o.makeSystem = [this, own = OwnFolders(o)]() -> std::unique_ptr<System> {
      platform = CreatePlatformSystem({{'C', p.driveC.string()}}, own);
      auto wrapped = std::make_unique<FaultySystem>(platform.get());
      faulty = wrapped.get();
      return wrapped;
    };
    host = std::make_unique<EmbeddedHost>(o);
    host->Create();
  }
  void Run() { BilderLogKontrolle(host->control()); }

  void Totals(const std::string& content) const { p.Write("PicChange.Log", content); }
  void Journal(const std::string& content) const { p.Write("Pics.Log", content); }
  std::string Totals() const { return TempProject::Read(p.project / "PicChange.Log"); }
  std::string Journal() const { return TempProject::Read(p.project / "Pics.Log"); }
  bool Has(const char* name) const { return std::filesystem::exists(p.project / name); }

  // The reports made under "BilderLogKontrolle", by error number.
  std::vector<int> Reports() const {
    std::vector<int> numbers;
    for (const auto& r : host->trace().Of("error_report"))
      if (r.Get("report").AsString() == ReportText("BilderLogKontrolle")) numbers.push_back(static_cast<int>(r.Get("number").AsInt()));
    return numbers;
  }

  TempProject p;
  std::unique_ptr<System> platform;
  FaultySystem* faulty = nullptr;
  std::unique_ptr<EmbeddedHost> host;
};

std::string Lines(std::initializer_list<std::string> lines) { return TempProject::CrLf(lines); }

// A journal line: "mm.dd.yy hh:mm:ss NAME".
std::string Change(const std::string& moment, const std::string& name) { return moment + " " + name; }

// `n` journal lines of 24 bytes each, dated 5 March 2010 noon, for the pictures PicA to
// PicE in turn.
std::string LongJournal(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += Change("03.05.10 12:00:00", std::string("Pic") + char('A' + i % 5)) + "\r\n";
  return text;
}

TEST(PictureChangeLog, TheFirstStartCreatesTheTotalsWithTheCurrentTime) {
  LogProject f;
  f.p.ProgramIni({"[Project]", "Resolution=1280", "NumberOfMachines=1"});
  f.Journal(Lines({Change("02.01.10 08:00:00", "A"), Change("02.01.10 08:00:01", "B"), Change("02.01.10 08:00:02", "A")}));
  f.host->Show();  // runs the whole start, the log among its last steps
  ASSERT_TRUE(f.host->control().StartDone);
  // The clock has run on through the start's one-second pause between the alarm passes.
  EXPECT_EQ(f.Totals(), Lines({"LastEntry=03.07.10;09:05:04", "A=2", "B=1"}));
  EXPECT_TRUE(f.Reports().empty());
  EXPECT_FALSE(f.Has("Pics.Tmp"));
}

TEST(PictureChangeLog, TheNextStartCountsOnlyWhatCameAfterTheLastEntry) {
  LogProject f;
  f.Journal(Lines({Change("03.07.10 09:00:00", "A"), Change("03.07.10 09:05:03", "B")}));
  f.Run();
  ASSERT_EQ(f.Totals(), Lines({"LastEntry=03.07.10;09:05:03", "A=1", "B=1"}));

  std::string journal = f.Journal() + Lines({Change("03.07.10 09:05:03", "A"), Change("03.07.10 09:05:04", "C"),
                                             Change("03.07.10 10:00:00", "A")});
  f.Journal(journal);
  f.Start({2011, 1, 2, 3, 4, 5});
  f.Run();
  EXPECT_EQ(f.Totals(), Lines({"LastEntry=01.02.11;03:04:05", "A=2", "B=1", "C=1"}));
  EXPECT_EQ(f.Journal(), journal);  // read, never changed below the size limit
}

TEST(PictureChangeLog, MomentsAreComparedAfterCarryingOutOfRangeFields) {
  struct Case {
    const char* lastEntry;  // line 1 of PicChange.Log
    const char* moment;     // columns 1 to 17 of the journal line
    bool counted;
  };
  const Case cases[] = {
      {"LastEntry=03.07.10;09:05:03", "03.07.10 09:05:03", false},  // equal is not later
      {"LastEntry=03.07.10;09:05:03", "03.07.10 09:05:04", true},
      {"LastEntry=06.15.99;00:00:00", "01.01.95 00:00:00", false},  // 95 is 1995
      {"LastEntry=06.15.99;00:00:00", "01.01.05 00:00:00", true},   // 05 is 2005
      {"LastEntry=12.14.10;00:00:00", "00.15.11 00:00:00", true},   // month 0 is December 2010
      {"LastEntry=12.16.10;00:00:00", "00.15.11 00:00:00", false},
      {"LastEntry=02.28.10;11:59:59", "03.00.10 12:00:00", true},   // day 0 is 28 February
      {"LastEntry=02.28.10;12:00:00", "03.00.10 12:00:00", false},
      {"LastEntry=03.07.10;09:59:59", "03.07.10 09:60:00", true},   // minute 60 is 10:00
      {"LastEntry=03.07.10;10:00:00", "03.07.10 09:60:00", false},
      {"LastEntry=12.31.09;23:59:59", "12.31.09 23:59:60", true},   // second 60 is the next year
      {"LastEntry=03.07.10;09:05:03", " 3. 7.10  9: 5: 4", true},   // leading blanks skipped
      {"LastEntry=03.07.10;09:05:03", "03.07.10 09:05:xx", false},  // no number reads 0
      {"LastEntry=03.07.10;09:05:03", "03.07.10 09:06:\xB9\xB9", true},
      {"LastEntry=03.07.10;20:00:00", "03.08.10 -9:00:00", false},  // a time may reach back a day
      {"LastEntry=03.07.10;09:00:00", "03.08.10 xx:xx:xx", true},
      {"LastEntry=03.08.10;03:00:00", "03.07.10 99:99:99", true},   // or forward into days after
      {"XXXXXXXXXX03/07/10 09-05-03", "03.07.10 09:05:04", true},   // only the columns count
      {"XXXXXXXXXX03/07/10 09-05-03", "03.07.10 09:05:03", false},
  };
  for (const Case& c : cases) {
    LogProject f;
    f.Totals(Lines({c.lastEntry}));
    f.Journal(Lines({Change(c.moment, "P")}));
    f.Run();
    EXPECT_EQ(f.Totals(), Lines({"LastEntry=03.07.10;09:05:03"}) + (c.counted ? "P=1\r\n" : ""))
        << c.lastEntry << " / " << c.moment;
    EXPECT_TRUE(f.Reports().empty()) << c.lastEntry << " / " << c.moment;
  }
}

TEST(PictureChangeLog, NamesAreComparedExactly) {
  LogProject f;
  f.Totals(Lines({"LastEntry=01.01.10;00:00:00", "Bild=3", "bild=1.5"}));
  f.Journal(Lines({Change("03.01.10 00:00:00", "bild"), Change("03.01.10 00:00:00", "BILD"),
                   Change("03.01.10 00:00:00", "Bild "), Change("03.01.10 00:00:00", "Bild\xE4"),
                   Change("03.01.10 00:00:00", "Bild"), Change("03.01.10 00:00:00", "Bild\xE4")}));
  f.Run();
  EXPECT_EQ(f.Totals(), Lines({"LastEntry=03.07.10;09:05:03", "Bild=4", "bild=2.5", "BILD=1", "Bild =1", "Bild\xE4=2"}));

  // Long names alike in their first and last eight bytes, and short ones of other lengths.
  LogProject g;
  const std::string a = "Overview_Line_1_Zone_A_Station", b = "Overview_Line_1_Zone_B_Station";
  g.Journal(Lines({Change("03.01.10 00:00:00", a), Change("03.01.10 00:00:00", b), Change("03.01.10 00:00:00", a),
                   Change("03.01.10 00:00:00", "P"), Change("03.01.10 00:00:00", std::string("P\0", 2)), Change("03.01.10 00:00:00", "P")}));
  g.Run();
  EXPECT_EQ(g.Totals(), Lines({"LastEntry=03.07.10;09:05:03", a + "=2", b + "=1", "P=2", std::string("P\0=1", 4)}));
}

TEST(PictureChangeLog, WithoutAJournalNothingIsWrittenOrCreated) {
  LogProject f;
  const std::string totals = Lines({"LastEntry=01.01.10;00:00:00", "A=3"});
  f.Totals(totals);
  f.Run();
  EXPECT_EQ(f.Totals(), totals);
  EXPECT_FALSE(f.Has("Pics.Log"));
  EXPECT_FALSE(f.Has("Pics.Tmp"));

  LogProject empty;
  empty.Run();
  EXPECT_FALSE(empty.Has("PicChange.Log"));
  EXPECT_FALSE(empty.Has("Pics.Log"));
  EXPECT_TRUE(empty.Reports().empty());
}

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

TEST(PictureChangeLog, BadInputIsReportedCountedOrSkipped) {
  struct Case {
    const char* what;
    std::string totals;   // PicChange.Log; "-" for none
    std::string journal;  // Pics.Log
    std::string result;   // PicChange.Log afterwards, without its first line
    std::vector<int> reports;
  };
  std::string manyTotals = "LastEntry=03.01.10;00:00:00\r\n";
  std::string manyResult;
  for (int i = 1; i <= 205; ++i) {
    manyTotals += "N" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    if (i <= 200) manyResult += "N" + std::to_string(i) + "=" + std::to_string(i + (i == 200)) + "\r\n";
  }
  std::string manyChanges, manyChangesResult;
  for (int i = 1; i <= 203; ++i) {
    manyChanges += Change("03.02.10 00:00:00", "M" + std::to_string(i)) + "\r\n";
    if (i <= 200) manyChangesResult += "M" + std::to_string(i) + "=1\r\n";
  }
  const std::string after = Change("03.02.10 00:00:00", "");  // later than every last entry below
  const std::string hugeHex = "&H1" + std::string(256, '0');  // 2^1024
  const Case cases[] = {
      // An empty file fails its first read, and the last entry reads as 30 November 1999.
      {"empty totals", "", Lines({Change("11.30.99 00:00:00", "A"), Change("11.30.99 00:00:01", "B")}), "B=1\r\n", {62}},
      {"line without =", Lines({"LastEntry=03.01.10;00:00:00", "A=2", "17 pictures", "C=1"}), Lines({after + "A"}),
       "A=3\r\n=17\r\nC=1\r\n", {5}},
      {"count not a number", Lines({"LastEntry=03.01.10;00:00:00", "A=abc", "B=", "C=4x"}), Lines({after + "A"}),
       "A=1\r\nB=0\r\nC=4\r\n", {}},
      {"count beyond the number range", Lines({"LastEntry=03.01.10;00:00:00", "A=2", "Big=1e400", "Hex=" + hugeHex, "C=1"}),
       Lines({after + "Big", after + "A"}), "A=3\r\nBig=1e400\r\nHex=" + hugeHex + "\r\nC=1\r\nBig=1\r\n", {6, 6}},
      {"line without = beyond the number range", Lines({"LastEntry=03.01.10;00:00:00", "-1e999 pictures"}),
       Lines({after + "A"}), "-1e999 pictures\r\nA=1\r\n", {6}},
      {"counts written by the number rule", Lines({"LastEntry=03.01.10;00:00:00", "A=999999999999999", "B=1e15", "C=-3", "D=0.25", "E=&H10"}),
       Lines({after + "A", after + "B", after + "C", after + "D"}), "A=1E+15\r\nB=1E+15\r\nC=-2\r\nD=1.25\r\nE=16\r\n", {}},
      {"name holding =", Lines({"LastEntry=03.01.10;00:00:00", "a=b=2"}), Lines({after + "a=b"}), "a=b=3\r\n", {}},
      {"more than 200 totals", manyTotals, Lines({after + "N200", after + "New"}), manyResult, {9}},
      {"more than 200 pictures", "-", manyChanges, manyChangesResult, {9}},
      {"short line", "-", Lines({"03.02.10 00:00:00", "03.02.10 00:00:00 ", "03.02.10 0"}), "=3\r\n", {}},
      {"empty lines", "-", "\r\n\r\n" + Lines({after + "A", "", ""}), "A=1\r\n", {}},
      {"letters in the time", "-", Lines({"xx.xx.xx xx:xx:xx A", "ab.cd.ef gh:ij:kl B"}), "", {}},
      {"bytes above 127", "-", Lines({"\xE4\xE4.\xFF\xFF.\xB9\xB9 00:00:00 C", after + "\xC4\xFF"}), "\xC4\xFF=1\r\n", {}},
      {"no line end", "-", after + "A", "A=1\r\n", {}},
      {"line feeds only", "-", after + "A\n" + after + "B\n", "A\n" + after + "B\n=1\r\n", {}},
  };
  for (const Case& c : cases) {
    LogProject f;
    if (c.totals != "-") f.Totals(c.totals);
    f.Journal(c.journal);
    f.Run();
    EXPECT_EQ(f.Totals(), "LastEntry=03.07.10;09:05:03\r\n" + c.result) << c.what;
    EXPECT_EQ(f.Reports(), c.reports) << c.what;
    EXPECT_EQ(f.Journal(), c.journal) << c.what;
  }
}

// A total beyond the number range is neither lost nor turned into an infinity: its line
// stays as it was at every start, and the pictures changed since are counted on a line of
// their own.
TEST(PictureChangeLog, ATotalThatCannotBeReadKeepsItsLineFromStartToStart) {
  LogProject f;
  f.Totals(Lines({"LastEntry=03.01.10;00:00:00", "Big=1e400", "A=1"}));
  f.Journal(Lines({Change("03.02.10 00:00:00", "Big")}));
  f.Run();
  EXPECT_EQ(f.Totals(), Lines({"LastEntry=03.07.10;09:05:03", "Big=1e400", "A=1", "Big=1"}));
  EXPECT_EQ(f.Reports(), (std::vector<int>{6}));

  f.Journal(f.Journal() + Lines({Change("03.08.10 00:00:00", "Big"), Change("03.08.10 00:00:00", "A")}));
  f.Start({2010, 3, 9, 0, 0, 0});
  f.Run();
  EXPECT_EQ(f.Totals(), Lines({"LastEntry=03.09.10;00:00:00", "Big=1e400", "A=2", "Big=2"}));
  EXPECT_EQ(f.Reports(), (std::vector<int>{6}));
  for (const char* word : {"INF", "NAN", "inf", "nan"}) EXPECT_EQ(f.Totals().find(word), std::string::npos) << word;
}

// An error window that keeps the detail beside each report.
class KeepingWindow final : public ErrorWindow {
 public:
  void ErrMessage(double&, std::string&, std::string&, const std::string&, bool) override {}
  void ErrMessageWithDetail(double& number, std::string& description, std::string& source,
                            const std::string&, bool, const FailureDetail& detail) override {
    kept.push_back(Failure{static_cast<int32_t>(number), description, source, detail});
  }
  void CloseMe() override {}
  std::vector<Failure> kept;
};

TEST(PictureChangeLog, TheReportOfATotalThatCannotBeReadNamesItsFileAndLine) {
  LogProject f;
  f.Totals(Lines({"LastEntry=03.01.10;00:00:00", "A=1", "Hex=&H1" + std::string(256, '0')}));
  f.Journal(Lines({Change("03.02.10 00:00:00", "A")}));
  auto window = std::make_unique<KeepingWindow>();
  const KeepingWindow& keeping = *window;
  f.host->module().errorWindow = std::move(window);
  f.host->module().errorCount = 1;  // the window is open already
  f.Run();
  ASSERT_EQ(keeping.kept.size(), 1u);
  const Failure& report = keeping.kept[0];
  EXPECT_EQ(report.number, 6);
  EXPECT_EQ(report.description, "Overflow");
  EXPECT_EQ(report.detail.path, f.host->projectRoot() + "PicChange.Log");
  EXPECT_EQ(report.detail.systemMessage, "line 3: Hex=&H1" + std::string(256, '0'));
}

TEST(PictureChangeLog, AJournalWithoutLineEndsIsShortenedToNothing) {
  LogProject f;
  f.Journal(Change("03.02.10 00:00:00", std::string(180001 - 18, 'Q')));
  f.Run();
  EXPECT_EQ(f.Journal(), "");
  EXPECT_EQ(f.Totals().substr(0, 29), "LastEntry=03.07.10;09:05:03\r\n");
}

// After any failed step the totals and the journal hold either their old or their new
// content, and once the failure is gone the next start reaches the totals a clean run gives:
// no picture change lost, none counted twice.
TEST(PictureChangeLog, FailuresLoseNothingAndCountNothingTwice) {
  const std::string oldTotals = Lines({"LastEntry=03.01.10;00:00:00", "A=10"});
  const std::string oldJournal = LongJournal(7501);  // 180024 bytes, every line after the last entry
  const std::string counts = "A=10\r\nPicA=1501\r\nPicB=1500\r\nPicC=1500\r\nPicD=1500\r\nPicE=1500\r\n";
  const std::string newTotals = "LastEntry=03.07.10;09:05:03\r\n" + counts;
  struct Case {
    const char* what;
    Op operation;
    int nth;
    bool totalsWritten;
    bool journalShortened;
    size_t reports;
  };
  const Case cases[] = {
      {"totals unreadable", Op::ReadFile, 1, false, false, 1},
      {"journal unreadable", Op::ReadFile, 2, false, false, 1},
      {"totals not replaced", Op::ReplaceFile, 1, false, false, 1},
      {"journal not replaced", Op::ReplaceFile, 2, true, false, 0},
      {"deletes and copies fail", Op::DeleteFile, 1, true, true, 0},
  };
  for (const Case& c : cases) {
    LogProject f;
    f.Totals(oldTotals);
    f.Journal(oldJournal);
    f.p.Write("Pics.Tmp", "stale");
    f.faulty->FailAt(c.operation, c.nth, ErrorCode::PermissionDenied, true);
    f.faulty->FailFromNow(Op::CopyFile);
    f.Run();
    EXPECT_EQ(f.Totals(), c.totalsWritten ? newTotals : oldTotals) << c.what;
    if (c.journalShortened) {
      EXPECT_LT(f.Journal().size(), 100002u) << c.what;
    } else {
      EXPECT_EQ(f.Journal(), oldJournal) << c.what;
    }
    EXPECT_EQ(f.Reports().size(), c.reports) << c.what;
    for (int number : f.Reports()) EXPECT_EQ(number, 70) << c.what;

    f.Start({2010, 3, 8, 0, 0, 0});
    f.p.Write("Pics.Tmp", "stale");
    f.Run();
    EXPECT_EQ(f.Totals(), "LastEntry=03.08.10;00:00:00\r\n" + counts) << c.what;
    EXPECT_LT(f.Journal().size(), 100002u) << c.what;
    EXPECT_FALSE(f.Has("Pics.Tmp")) << c.what;
    EXPECT_TRUE(f.Reports().empty()) << c.what;
  }
}

}  // namespace
}  // namespace startscreen
