// The INI document when its file fails it: a write that fails, a file that could not be read
// (never replaced), bad files reported by the caller, and tables that stop at their limits.
#include <gtest/gtest.h>

#include <string>

#include "support/IniDocumentWorld.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::IniDocumentTest;
using testing::Report;
using testing::TempProject;
using Op = FaultySystem::Operation;

TEST_F(IniDocumentTest, AFailedWriteLeavesTheFileAndKeepsTheDocumentOpenAndChanged) {
  const std::string bytes = TempProject::CrLf({"; comment", "[A]", "a=1"});
  File(bytes);
  ASSERT_TRUE(Open());
  OutputIni(m(), Variant::I2(2), "A", "a");
  faulty.FailAt(Op::ReplaceFile, 1, ErrorCode::PermissionDenied);

  EXPECT_FALSE(AsCaller([&] { CloseIni(m()); }));
  EXPECT_EQ(Reports(), (std::vector<Report>{{70, "UserControl_Show"}}));
  EXPECT_EQ(FileBytes(), bytes);
  EXPECT_TRUE(doc().IniOpen);
  EXPECT_TRUE(doc().IniModified);

  // The next start finds the document still open and changed, and its write-back succeeds.
  EXPECT_FALSE(Open());
  EXPECT_EQ(Find("A", "a"), "2");
  CloseIni(m());
  EXPECT_EQ(FileBytes(), TempProject::CrLf({"; comment", "[A]", "a=2"}));
}

TEST_F(IniDocumentTest, AFileThatCouldNotBeReadIsNeverReplaced) {
  const std::string bytes = TempProject::CrLf({"[A]", "a=1", "b=2"});
  File(bytes);
  faulty.FailAt(Op::ReadFile, 1, ErrorCode::PermissionDenied);
  EXPECT_FALSE(Open(IfMissing::Report));
  EXPECT_EQ(host->messageBoxes(), (std::vector<std::string>{"File '" + NamedPath() + "' not found"}));
  OutputIni(m(), Variant::I2(5), "A", "a");

  EXPECT_FALSE(AsCaller([&] { CloseIni(m()); }));
  EXPECT_EQ(Reports(), (std::vector<Report>{{75, "UserControl_Show"}}));
  EXPECT_EQ(FileBytes(), bytes);
  EXPECT_FALSE(doc().IniOpen);  // the next start reads the file again
  ASSERT_TRUE(Open());
  EXPECT_EQ(Find("A", "b"), "2");
}

// Lines from a pattern, "#" standing for the numbers from `from` to `to`.
std::string Numbered(const std::string& pattern, int to, int from = 1) {
  std::string out;
  for (int i = from; i <= to; ++i) {
    for (char ch : pattern) out += ch == '#' ? std::to_string(i) : std::string(1, ch);
    out += "\r\n";
  }
  return out;
}

TEST_F(IniDocumentTest, BadFilesAreReportedByTheCallerAndWhatWasReadStaysUsable) {
  std::string binary;  // every byte in order, 64 times: 64 lines holding "[\\]", no entry
  for (int round = 0; round < 64; ++round)
    for (int c = 0; c < 256; ++c) binary += static_cast<char>(c);
  struct Case {
    const char* name;
    std::string bytes;
    int64_t failure;  // what reaches the caller, 0 for none
    int sections;
    int entries;
  };
  const Case cases[] = {
      {"empty", "", 0, 0, 0},
      {"binary", binary, 0, 64, 0},
      {"one line of several megabytes", "[Big]\r\nk=" + std::string(6 << 20, 'x'), 0, 1, 1},
      {"1001 sections", Numbered("[S#]", 1001), 9, 1000, 0},
      {"10001 entries", "[E]\r\n" + Numbered("k#=#", 10001), 9, 1, 10000},
      {"a header closed before it opens", TempProject::CrLf({"[A]", "a=1", "x]y[z", "[B]", "b=2"}), 5, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmbeddedHost fresh(host->options());
    Module& module = fresh.module();
    File(c.bytes);
    Procedure caller(module, "UserControl_Show");
    bool loaded = false;
    const bool completed = caller.Step([&] { loaded = OpenIni(module, "Parameter\\Program.ini", IniPath::InProject, IfMissing::Report); });
    const auto reports = fresh.trace().Of("error_report");
    if (c.failure == 0) {
      EXPECT_TRUE(completed);
      EXPECT_TRUE(loaded);
      EXPECT_TRUE(reports.empty());
    } else {
      EXPECT_FALSE(completed);
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].Get("number").AsInt(), c.failure);
      EXPECT_EQ(reports[0].Get("report").AsString(), ReportText("UserControl_Show"));
      EXPECT_FALSE(module.ini.IniOpen);  // never written back
    }
    EXPECT_EQ(module.ini.IniSectionCount, c.sections);
    EXPECT_EQ(module.ini.IniEntryCount, c.entries);
    EXPECT_LE(module.ini.IniSectionCount, IniDocument::kMaxSections);
    EXPECT_LE(module.ini.IniEntryCount, IniDocument::kMaxEntries);
    // What was read answers look-ups, and a change and a write-back stay inside the tables.
    FindeIniEintrag(module, "S1000", "k", IfMissing::Pass);
    OutputIni(module, Variant::I2(1), "S1", "k");
    OutputIni(module, Variant::I2(1), "Fresh", "k");
    Procedure closing(module, "UserControl_Show");
    closing.Step([&] { CloseIni(module); });
    if (c.failure != 0) {
      EXPECT_EQ(FileBytes(), c.bytes);
    }
  }
}

TEST_F(IniDocumentTest, TablesStopAtTheirLimitsAndStayConsistent) {
  File("[E]\r\n" + Numbered("k#=#", 10000));
  ASSERT_TRUE(Open());
  EXPECT_EQ(InputIniInteger(m(), "E", "k10000", IfMissing::Pass), 10000);
  EXPECT_EQ(doc().IniEntryCount, 10000);
  OutputIni(m(), Variant::I2(1), "E", "more");
  OutputIni(m(), Variant::I2(1), "Other", "k");
  OutputIni(m(), Variant::I2(7), "E", "k1");  // an existing entry still changes
  EXPECT_EQ(Reports(), (std::vector<Report>{{9, "OutputIni"}, {9, "OutputIni"}}));
  EXPECT_EQ(doc().IniEntryCount, 10000);
  EXPECT_EQ(doc().IniSectionCount, 1);
  EXPECT_EQ(doc().IniSections[1].Last, 10000);
  CloseIni(m());
  EXPECT_EQ(FileBytes(), "[E]\r\nk1=7\r\n" + Numbered("k#=#", 10000, 2));

  File(Numbered("[S#]", 1000));
  ASSERT_TRUE(Open());
  OutputIni(m(), Variant::I2(1), "S1000", "k");  // into an existing section: fine
  OutputIni(m(), Variant::I2(1), "S1001", "k");  // a new section: no slot left
  ASSERT_EQ(Reports().size(), 3u);
  EXPECT_EQ(Reports().back(), (Report{9, "OutputIni"}));
  EXPECT_EQ(Find("S1000", "k"), "1");
  EXPECT_EQ(doc().IniSectionCount, 1000);
}

}  // namespace
}  // namespace startscreen
