// The INI document written back: every line it did not change comes back byte for byte, a
// close without a change writes nothing, and a missing file is created with what was added.
#include <gtest/gtest.h>

#include <string>

#include "support/IniDocumentWorld.h"

namespace startscreen {
namespace {

using testing::IniDocumentTest;
using testing::TempProject;
using Op = FaultySystem::Operation;

// `text` with its one `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // A failed EXPECT does not leave the function, and replace would throw on npos; the text then
  // goes back unchanged.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(IniDocumentTest, TheWriteBackKeepsEveryLineItDidNotChangeByteForByte) {
  // Mixes all three line ends and leaves the last line without one, so a write-back that evened
  // them out would be noticed.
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
  // The names differ from the file in case only: the entry is found all the same, and the file's
  // own spelling stays in the written line.
  OutputIni(m(), Variant::I2(1), "PROJECT", "brekkasymalt");
  OutputIni(m(), Variant::String("yes"), "Project", "Added");
  OutputIni(m(), Variant::String("FM1 new"), "Machine1", "MachineName");
  CloseIni(m());
  std::string expected = Replaced(bytes, "BrekkaSymAlt=0\r", "BrekkaSymAlt=1\r");
  // A new entry goes behind the last entry of its section, before the blank line, and gets CR LF
  // although its neighbour ends in LF.
  expected = Replaced(expected, "Supplier=Nordpack\n", "Supplier=Nordpack\nAdded=yes\r\n");
  expected = Replaced(expected, "MachineName=FM1", "MachineName=FM1 new");
  EXPECT_EQ(FileBytes(), expected);

  ASSERT_TRUE(Open());
  EXPECT_EQ(Find("Project", "BrekkaSymAlt"), "1");
  EXPECT_EQ(Find("Project", "Added"), "yes");
  EXPECT_EQ(Find("Project", " Spaced "), " as it is ");
  EXPECT_EQ(Find("Machine1", "MachineName"), "FM1 new");
  // One loose entry above the first header, five in [Project] with the added one, and one in
  // [Machine1]. "Only[open" does not count.
  EXPECT_EQ(doc().IniEntryCount, 7);
  CloseIni(m());
}

TEST_F(IniDocumentTest, TheDemosProgramIniComesBackWithOnlyTheChangedValue) {
  const std::string demo = TempProject::Read(std::string(STARTSCREEN_SOURCE_DIR) + "/examples/demo/Parameter/Program.ini");
  // Makes sure the demo file still has CR LF ends and its comment; with other ends the first case
  // below would not test what its name says.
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
    // The line end is part of the searched text, so the value must be exactly 0 and its line end
    // must come back as it was.
    EXPECT_EQ(FileBytes(), Replaced(c.bytes, std::string("BrekkaSymAlt=0") + c.end, std::string("BrekkaSymAlt=1") + c.end));
  }
}

TEST_F(IniDocumentTest, CloseWithoutAChangeWritesNothingAndTheReadersStillWork) {
  const std::string bytes = "; keep me\r\n[Project]\r\nNumberOfMachines=2\r\n\r\n";
  File(bytes);
  ASSERT_TRUE(Open());
  CloseIni(m());
  EXPECT_EQ(FileBytes(), bytes);
  // Equal bytes alone would not prove this, since rewriting the same content would leave them
  // equal too.
  EXPECT_EQ(faulty.Calls(Op::ReplaceFile), 0);
  EXPECT_FALSE(doc().IniOpen);
  // Closing leaves the tables filled, so look-ups still answer from memory.
  EXPECT_EQ(InputIniInteger(m(), "Project", "NumberOfMachines", IfMissing::Pass), 2);

  // A second CloseIni on a closed, changed document writes nothing either.
  OutputIni(m(), Variant::I2(3), "Project", "NumberOfMachines");
  CloseIni(m());
  EXPECT_EQ(FileBytes(), bytes);
}

TEST_F(IniDocumentTest, AMissingFileIsCreatedWithWhatWasAdded) {
  // The result is false, yet the document counts as open. That lets the later CloseIni create the
  // file.
  EXPECT_FALSE(Open(IfMissing::Report));
  EXPECT_EQ(host->messageBoxes(), (std::vector<std::string>{"File '" + NamedPath() + "' not found"}));
  EXPECT_TRUE(doc().IniOpen);
  EXPECT_FALSE(Open(IfMissing::Pass));  // refused: the document is open

  OutputIni(m(), Variant::Bool(true), "Project", "WithLineDisplay");
  CloseIni(m());
  EXPECT_EQ(FileBytes(), TempProject::CrLf({"[Project]", "WithLineDisplay=true"}));
  // Still the one box from the first call: neither the refused second open nor the write adds
  // another.
  EXPECT_EQ(host->messageBoxes().size(), 1u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(IniDocumentTest, ALoadWhileOpenLeavesTheOpenDocumentAsItWas) {
  File(TempProject::CrLf({"[A]", "a=1"}));
  project.Write("Parameter/Other.ini", TempProject::CrLf({"[Other]", "o=1"}));
  ASSERT_TRUE(Open());
  // Leaves an unsaved change behind, which a second load could lose.
  OutputIni(m(), Variant::I2(2), "A", "b");

  // Refused although Other.ini exists, because the first document is still open; the checks below
  // show that its name, entries and changed state stay.
  EXPECT_FALSE(OpenIni(m(), "Parameter\\Other.ini", IniPath::InProject, IfMissing::Report));
  EXPECT_EQ(doc().IniFile, NamedPath());
  EXPECT_EQ(Find("A", "a"), "1");
  EXPECT_EQ(Find("Other", "o"), "");
  EXPECT_TRUE(doc().IniModified);

  // The change goes to the file that was opened first, and the refused one keeps its bytes.
  CloseIni(m());
  EXPECT_EQ(FileBytes(), TempProject::CrLf({"[A]", "a=1", "b=2"}));
  EXPECT_EQ(TempProject::Read(project.project / "Parameter" / "Other.ini"), TempProject::CrLf({"[Other]", "o=1"}));
}

}  // namespace
}  // namespace startscreen
