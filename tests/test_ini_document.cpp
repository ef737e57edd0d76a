// The in-memory INI document on real files in a temporary project, through the embedded
// runtime: how lines are classified, the readers, insertion and the bytes written back, the
// load that is refused or stops at a bad line, and a write-back that must not lose the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform.h"
#include "config/IniDocument.h"
#include "errors/ErrorReporting.h"
#include "support/FaultySystem.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;
using Op = FaultySystem::Operation;

struct Report {
  int64_t number;
  std::string procedure;
  bool operator==(const Report&) const = default;
};

void PrintTo(const Report& r, std::ostream* os) { *os << r.number << " in " << r.procedure; }

class IniDocumentTest : public ::testing::Test {
 protected:
  IniDocumentTest() {
    host::HostOptions options = project.Options();
    options.makeSystem = [this] { return std::make_unique<SystemWrapper>(&faulty); };
    host = std::make_unique<EmbeddedHost>(options);
  }

  Module& m() { return host->module(); }
  IniDocument& doc() { return m().ini; }
  std::string Path() const { return (project.project / "Parameter" / "Program.ini").string(); }
  void File(const std::string& bytes) { project.Write("Parameter/Program.ini", bytes); }
  std::string FileBytes() const { return TempProject::Read(Path()); }
  bool Open(IfMissing ifMissing = IfMissing::Report) {
    return OpenIni(m(), "Parameter\\Program.ini", IniPath::InProject, ifMissing);
  }
  // The path of the file as the document names it in its messages.
  std::string NamedPath() const { return host->projectRoot() + "Parameter\\Program.ini"; }

  // Runs a call as one step of the start sequence, which reports what reaches it.
  template <class F>
  bool AsCaller(F&& call) {
    Procedure caller(m(), "UserControl_Show");
    return caller.Step(std::forward<F>(call));
  }

  std::vector<Report> Reports() const {
    std::vector<Report> out;
    for (const auto& r : host->trace().Of("error_report")) {
      const std::string& text = r.Get("report").AsString();
      out.push_back({r.Get("number").AsInt(), text.substr(text.rfind("###") + 3)});
    }
    return out;
  }
  std::string Find(const std::string& section, const std::string& key) {
    return FindeIniEintrag(m(), section, key, IfMissing::Pass);
  }

  TempProject project;
  std::unique_ptr<System> platform = CreatePlatformSystem({});
  FaultySystem faulty{platform.get()};
  std::unique_ptr<EmbeddedHost> host;
};

// --- Loading and looking up ----------------------------------------------------------------

TEST_F(IniDocumentTest, LinesAreClassifiedAsHeadersEntriesOrNothing) {
  File(TempProject::CrLf({
      "Before=first",          // before any header: kept in slot 0, never found
      "; a comment",
      "[Project]",
      "Name=Line 4",
      "Name=duplicate",        // the first key wins
      "Spaced = yes",          // key "Spaced ", value " yes"
      "Twice==2",              // value "=2"
      "=no key",               // empty key
      "Only[open",             // "[" without "]": ignored
      "",
      "[ Spaced ]",            // blanks stay part of the name
      "k=in spaced",
      "[project]",             // the same name in other letters: the first section wins
      "Name=second section",
      "Late=only here",
      "Mapped=[Bracketed]",    // a "[" and a later "]": a header named "Bracketed"
      "Next=after bracket",
  }));
  ASSERT_TRUE(Open());
  EXPECT_EQ(doc().IniSectionCount, 4);
  EXPECT_EQ(doc().IniEntryCount, 10);
  EXPECT_EQ(doc().IniSections[2].Name, " Spaced ");
  EXPECT_EQ(doc().IniSections[4].Name, "Bracketed");

  struct Case { const char* section; const char* key; const char* value; };
  const Case cases[] = {
      {"PROJECT", "name", "Line 4"},
      {"Project", "Spaced ", " yes"},
      {"Project", "Spaced", ""},
      {"Project", "Twice", "=2"},
      {"Project", "", "no key"},
      {"Project", "Only[open", ""},
      {"Project", "Before", ""},
      {"Project", "Late", ""},        // in the duplicate section only
      {" spaced ", "K", "in spaced"},
      {"Spaced", "k", ""},
      {"Bracketed", "next", "after bracket"},
      {"Project", "Mapped", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.section, c.key), c.value) << "[" << c.section << "] " << c.key;
  }
  EXPECT_TRUE(host->messageBoxes().empty());
}

TEST_F(IniDocumentTest, CrLfCrAndLfEachEndALine) {
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"CR LF", "[Project]\r\nNumberOfMachines=2\r\nRTStudio=true\r\n"},
      {"LF", "[Project]\nNumberOfMachines=2\nRTStudio=true\n"},
      {"CR", "[Project]\rNumberOfMachines=2\rRTStudio=true\r"},
      {"mixed, the last line without an end", "[Project]\nNumberOfMachines=2\r\rRTStudio=true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File(c.bytes);
    ASSERT_TRUE(Open());
    EXPECT_EQ(doc().IniSectionCount, 1);
    EXPECT_EQ(doc().IniEntryCount, 2);
    EXPECT_EQ(InputIniInteger(m(), "Project", "NumberOfMachines", IfMissing::Pass), 2);
    EXPECT_TRUE(InputIniBoolean(m(), "Project", "RTStudio", IfMissing::Pass));
    CloseIni(m());
  }
}

TEST_F(IniDocumentTest, NamesMatchByWindows1252UpperCase) {
  File(TempProject::CrLf({"[Maschinen\xE4nderung]", "Gr\xF6\xDF" "e=3"}));  // "Maschinenänderung", "Größe"
  ASSERT_TRUE(Open());
  EXPECT_EQ(Find("MASCHINEN\xC4NDERUNG", "GR\xD6\xDF" "E"), "3");
}

TEST_F(IniDocumentTest, AMissingEntryShowsItsMessageOnlyWhenAsked) {
  File(TempProject::CrLf({"[First]", "a=1", "[Second]", "Wanted=2"}));
  ASSERT_TRUE(Open());
  EXPECT_EQ(FindeIniEintrag(m(), "First", "Wanted", IfMissing::Pass), "");
  EXPECT_TRUE(host->messageBoxes().empty());
  EXPECT_EQ(FindeIniEintrag(m(), "First", "Wanted", IfMissing::Report), "");
  EXPECT_EQ(InputIniInteger(m(), "Nowhere", "Key", IfMissing::Report), -1);
  EXPECT_EQ(InputIniString(m(), "First", "b", IfMissing::Pass), "");
  EXPECT_FALSE(InputIniBoolean(m(), "First", "b", IfMissing::Report));
  const std::vector<std::string> expected = {
      "Section [First] or Entry 'Wanted' in file '" + NamedPath() + "' not found",
      "Section [Nowhere] or Entry 'Key' in file '" + NamedPath() + "' not found",
      "Section [First] or Entry 'b' in file '" + NamedPath() + "' not found",
  };
  EXPECT_EQ(host->messageBoxes(), expected);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(IniDocumentTest, IntegerReader) {
  File(TempProject::CrLf({"[N]", "Empty=", "Letter=abc", "Trailing=12abc", "Half=2.5", "UpHalf=3.5",
                          "Negative=-7", "Blanks= 1 2 ", "Hex=&H1F", "Min=-32768", "Big=40000"}));
  ASSERT_TRUE(Open());
  struct Case { const char* key; int16_t value; };
  const Case cases[] = {{"Empty", -1}, {"Missing", -1}, {"Letter", 0}, {"Trailing", 12}, {"Half", 2},
                        {"UpHalf", 4},  {"Negative", -7}, {"Blanks", 12}, {"Hex", 31}, {"Min", -32768}};
  for (const Case& c : cases) EXPECT_EQ(InputIniInteger(m(), "N", c.key, IfMissing::Pass), c.value) << c.key;
  EXPECT_TRUE(Reports().empty());

  EXPECT_EQ(InputIniInteger(m(), "N", "Big", IfMissing::Pass), 0);
  EXPECT_EQ(Reports(), (std::vector<Report>{{6, "InputIniInteger"}}));
}

TEST_F(IniDocumentTest, BooleanAndStringReaders) {
  File(TempProject::CrLf({"[B]", "a=TRUE", "b=true", "c=tRuE", "d=1", "e=-1", "f=yes", "g= TRUE",
                          "h=", "s=  padded  "}));
  ASSERT_TRUE(Open());
  for (const char* key : {"a", "b", "c"}) EXPECT_TRUE(InputIniBoolean(m(), "B", key, IfMissing::Pass)) << key;
  for (const char* key : {"d", "e", "f", "g", "h", "missing"})
    EXPECT_FALSE(InputIniBoolean(m(), "B", key, IfMissing::Pass)) << key;
  EXPECT_EQ(InputIniString(m(), "B", "s", IfMissing::Pass), "  padded  ");
}

// --- Changing and writing back --------------------------------------------------------------

TEST_F(IniDocumentTest, ValuesAreStoredAsTextWithoutOuterBlanks) {
  File(TempProject::CrLf({"[V]"}));
  ASSERT_TRUE(Open());
  struct Case { const char* key; Variant value; const char* text; };
  const Case cases[] = {
      {"i2", Variant::I2(5), "5"},         {"neg", Variant::I2(-5), "-5"},
      {"i4", Variant::I4(100000), "100000"}, {"byte", Variant::UI1(200), "200"},
      {"r8", Variant::R8(2.5), "2.5"},     {"r4", Variant::R4(0.25f), "0.25"},
      {"yes", Variant::Bool(true), "true"}, {"no", Variant::Bool(false), "false"},
      {"text", Variant::String("  a  b  "), "a  b"},
  };
  for (const Case& c : cases) OutputIni(m(), c.value, "V", c.key);
  for (const Case& c : cases) EXPECT_EQ(Find("V", c.key), c.text) << c.key;
  EXPECT_TRUE(host->messageBoxes().empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(IniDocumentTest, OtherKindsAreNamedInAMessageAndAFailedTextLeavesTheValueEmpty) {
  File(TempProject::CrLf({"[V]", "d=old", "n=old"}));
  ASSERT_TRUE(Open());
  OutputIni(m(), Variant::Date(40244.5), "V", "d");  // 7 March 2010, noon
  OutputIni(m(), Variant::Null(), "V", "n");
  EXPECT_EQ(host->messageBoxes(),
            (std::vector<std::string>{"Ini Save:  wrong data type  7", "Ini Save:  wrong data type  1"}));
  EXPECT_EQ(Find("V", "d"), "3/7/2010 12:00:00 PM");
  EXPECT_EQ(Find("V", "n"), "");
  EXPECT_EQ(Reports(), (std::vector<Report>{{94, "OutputIni"}}));
  EXPECT_TRUE(doc().IniModified);
}

TEST_F(IniDocumentTest, AChangeReplacesOnlyTheValueOfTheFirstMatch) {
  File(TempProject::CrLf({"[Opt]", "SymbolSet=1", "symbolset=2"}));
  ASSERT_TRUE(Open());
  OutputIni(m(), Variant::I2(3), "OPT", "SYMBOLSET");
  CloseIni(m());
  EXPECT_EQ(FileBytes(), TempProject::CrLf({"[Opt]", "SymbolSet=3", "symbolset=2"}));
}

TEST_F(IniDocumentTest, InsertionShiftsLaterEntriesAndSectionsAndAddsLinesWhereTheyBelong) {
  struct Case {
    const char* name;
    std::string before;
    std::vector<std::vector<const char*>> changes;  // section, key, value
    std::string after;
  };
  const Case cases[] = {
      {"into an empty section in the middle",
       TempProject::CrLf({"[A]", "a=1", "[Empty]", "[C]", "c=3"}),
       {{"Empty", "new", "x"}},
       TempProject::CrLf({"[A]", "a=1", "[Empty]", "new=x", "[C]", "c=3"})},
      {"into a middle section, twice, then into the next",
       TempProject::CrLf({"[A]", "a=1", "[B]", "b=2", "[C]", "c=3", "[D]"}),
       {{"B", "b2", "x"}, {"b", "b3", "y"}, {"C", "c2", "z"}, {"D", "d", "w"}},
       TempProject::CrLf({"[A]", "a=1", "[B]", "b=2", "b2=x", "b3=y", "[C]", "c=3", "c2=z", "[D]", "d=w"})},
      {"into the first of two empty sections",
       TempProject::CrLf({"[E1]", "[E2]", "[F]", "f=1"}),
       {{"E1", "k", "1"}, {"E2", "k", "2"}},
       TempProject::CrLf({"[E1]", "k=1", "[E2]", "k=2", "[F]", "f=1"})},
      {"a missing section is appended as the caller wrote it",
       "; comment\r\n\r\nLoose=1\r\n[A]\r\na=1\r\n",
       {{"New Section", "Key", "v"}, {"new section", "Other", "w"}},
       "; comment\r\n\r\nLoose=1\r\n[A]\r\na=1\r\n[New Section]\r\nKey=v\r\nOther=w\r\n"},
      {"after the last entry of its section, before the comment that follows it",
       TempProject::CrLf({"[A]", "a=1", "; about B", "", "[B]", "; nothing yet", "[C]"}),
       {{"A", "a2", "x"}, {"B", "b", "y"}},
       TempProject::CrLf({"[A]", "a=1", "a2=x", "; about B", "", "[B]", "b=y", "; nothing yet", "[C]"})},
      {"a last line without its end gets one before what follows",
       "[A]\r\na=1",
       {{"A", "b", "2"}, {"Z", "z", "3"}},
       TempProject::CrLf({"[A]", "a=1", "b=2", "[Z]", "z=3"})},
      {"added lines take the file's first line end",
       "; LF file\n[A]\na=1\r\n",
       {{"A", "b", "2"}, {"Z", "z", "3"}},
       "; LF file\n[A]\na=1\r\nb=2\n[Z]\nz=3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File(c.before);
    ASSERT_TRUE(Open());
    for (const auto& change : c.changes) OutputIni(m(), Variant::String(change[2]), change[0], change[1]);
    CloseIni(m());
    EXPECT_EQ(FileBytes(), c.after);
    ASSERT_TRUE(Open());  // and it reads back to the same values
    for (const auto& change : c.changes) EXPECT_EQ(Find(change[0], change[1]), change[2]);
    CloseIni(m());
  }
  EXPECT_TRUE(Reports().empty());
}

// `text` with its one `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(IniDocumentTest, TheWriteBackKeepsEveryLineItDidNotChangeByteForByte) {
  const std::string bytes =
      "Loose=above the first header\r\n"
      "; commissioning notes, 2010-03-05\n"
      "\r\n"
      "[Project]\r"
      "NumberOfMachines=2\r\n"
      " Spaced = as it is \n"
      "Only[open\r\n"
      "\t \r\n"
      "BrekkaSymAlt=0\r"
      "Supplier=Nordpack\n"
      "\n"
      "[Machine1]\r\n"
      "MachineName=FM1";
  File(bytes);
  ASSERT_TRUE(Open());
  OutputIni(m(), Variant::I2(1), "PROJECT", "brekkasymalt");
  OutputIni(m(), Variant::String("yes"), "Project", "Added");
  OutputIni(m(), Variant::String("FM1 new"), "Machine1", "MachineName");
  CloseIni(m());
  std::string expected = Replaced(bytes, "BrekkaSymAlt=0\r", "BrekkaSymAlt=1\r");
  expected = Replaced(expected, "Supplier=Nordpack\n", "Supplier=Nordpack\nAdded=yes\r\n");
  expected = Replaced(expected, "MachineName=FM1", "MachineName=FM1 new");
  EXPECT_EQ(FileBytes(), expected);

  ASSERT_TRUE(Open());
  EXPECT_EQ(Find("Project", "BrekkaSymAlt"), "1");
  EXPECT_EQ(Find("Project", "Added"), "yes");
  EXPECT_EQ(Find("Project", " Spaced "), " as it is ");
  EXPECT_EQ(Find("Machine1", "MachineName"), "FM1 new");
  EXPECT_EQ(doc().IniEntryCount, 7);
  CloseIni(m());
}

TEST_F(IniDocumentTest, TheDemosProgramIniComesBackWithOnlyTheChangedValue) {
  const std::string demo = TempProject::Read(std::string(STARTSCREEN_SOURCE_DIR) + "/examples/demo/Parameter/Program.ini");
  ASSERT_NE(demo.find("\r\n; Companion programs\r\n"), std::string::npos);
  std::string lf;
  for (char c : demo) {
    if (c != '\r') lf += c;
  }
  struct Case { const char* name; std::string bytes; const char* end; };
  const Case cases[] = {{"as it is, CR LF", demo, "\r\n"}, {"with LF line ends", lf, "\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File(c.bytes);
    ASSERT_TRUE(Open());
    EXPECT_EQ(InputIniString(m(), "Machine2", "MachineName", IfMissing::Pass), "FM2");
    OutputIni(m(), Variant::I2(1), "Project", "BrekkaSymAlt");
    CloseIni(m());
    EXPECT_EQ(FileBytes(), Replaced(c.bytes, std::string("BrekkaSymAlt=0") + c.end, std::string("BrekkaSymAlt=1") + c.end));
  }
}

TEST_F(IniDocumentTest, CloseWithoutAChangeWritesNothingAndTheReadersStillWork) {
  const std::string bytes = "; keep me\r\n[Project]\r\nNumberOfMachines=2\r\n\r\n";
  File(bytes);
  ASSERT_TRUE(Open());
  CloseIni(m());
  EXPECT_EQ(FileBytes(), bytes);
  EXPECT_EQ(faulty.Calls(Op::ReplaceFile), 0);
  EXPECT_FALSE(doc().IniOpen);
  EXPECT_EQ(InputIniInteger(m(), "Project", "NumberOfMachines", IfMissing::Pass), 2);

  // A second CloseIni on a closed, changed document writes nothing either.
  OutputIni(m(), Variant::I2(3), "Project", "NumberOfMachines");
  CloseIni(m());
  EXPECT_EQ(FileBytes(), bytes);
}

TEST_F(IniDocumentTest, AMissingFileIsCreatedWithWhatWasAdded) {
  EXPECT_FALSE(Open(IfMissing::Report));
  EXPECT_EQ(host->messageBoxes(), (std::vector<std::string>{"File '" + NamedPath() + "' not found"}));
  EXPECT_TRUE(doc().IniOpen);
  EXPECT_FALSE(Open(IfMissing::Pass));  // refused: the document is open

  OutputIni(m(), Variant::Bool(true), "Project", "WithLineDisplay");
  CloseIni(m());
  EXPECT_EQ(FileBytes(), TempProject::CrLf({"[Project]", "WithLineDisplay=true"}));
  EXPECT_EQ(host->messageBoxes().size(), 1u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(IniDocumentTest, ALoadWhileOpenLeavesTheOpenDocumentAsItWas) {
  File(TempProject::CrLf({"[A]", "a=1"}));
  project.Write("Parameter/Other.ini", TempProject::CrLf({"[Other]", "o=1"}));
  ASSERT_TRUE(Open());
  OutputIni(m(), Variant::I2(2), "A", "b");

  EXPECT_FALSE(OpenIni(m(), "Parameter\\Other.ini", IniPath::InProject, IfMissing::Report));
  EXPECT_EQ(doc().IniFile, NamedPath());
  EXPECT_EQ(Find("A", "a"), "1");
  EXPECT_EQ(Find("Other", "o"), "");
  EXPECT_TRUE(doc().IniModified);

  CloseIni(m());
  EXPECT_EQ(FileBytes(), TempProject::CrLf({"[A]", "a=1", "b=2"}));
  EXPECT_EQ(TempProject::Read(project.project / "Parameter" / "Other.ini"), TempProject::CrLf({"[Other]", "o=1"}));
}

// --- Failures --------------------------------------------------------------------------------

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
