// The in-memory INI document on real files: how lines are classified, how names match, the
// readers, the message of a missing entry, and the changes and insertions made to it.
#include <gtest/gtest.h>

#include <string>

#include "support/IniDocumentWorld.h"

namespace startscreen {
namespace {

using testing::IniDocumentTest;
using testing::Report;
using testing::TempProject;

// --- Loading and looking up ----------------------------------------------------------------

TEST_F(IniDocumentTest, LinesAreClassifiedAsHeadersEntriesOrNothing) {
  // A line splits at its first "=", and what stands on either side is kept with its blanks. The
  // test for a header comes before that split, which is why Mapped=[Bracketed] opens a section and
  // never becomes an entry.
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
  // Project, " Spaced ", project and Bracketed: a repeated name takes a slot of its own, although
  // lookups stop at the first.
  EXPECT_EQ(doc().IniSectionCount, 4);
  // Before, Name twice, "Spaced ", Twice, the empty key, k, the second section's Name, Late and
  // Next. Duplicates and the unreachable Before are stored too, since each line has to survive
  // when the file is written back.
  EXPECT_EQ(doc().IniEntryCount, 10);
  // Sections count from 1, as slot 0 takes the entries that precede any header.
  EXPECT_EQ(doc().IniSections[2].Name, " Spaced ");
  EXPECT_EQ(doc().IniSections[4].Name, "Bracketed");

  struct Case { const char* section; const char* key; const char* value; };
  // An empty expected value means not found. Late shows that a lookup does not go on into a second
  // section of the same name once the first has failed it.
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
  // The misses above were silent, so Find looks up without asking for the message.
  EXPECT_TRUE(host->messageBoxes().empty());
}

// In the mixed case the two CRs in a row end the second entry and then an empty line. The empty
// line is ignored, so the counts stay at one section and two entries. The last entry counts
// although no line end follows it.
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
    // The document is closed before the next case writes other bytes and opens again.
    CloseIni(m());
  }
}

// The umlauts differ by case, E4 to C4 and F6 to D6, so plain ASCII folding would miss them. DF
// has no upper-case form in this code page and stays the same on both sides. The literals are
// split after it because a following "e" or "E" would be read as another hex digit.
TEST_F(IniDocumentTest, NamesMatchByWindows1252UpperCase) {
  File(TempProject::CrLf({"[Maschinen\xE4nderung]", "Gr\xF6\xDF" "e=3"}));  // "Maschinenänderung", "Größe"
  ASSERT_TRUE(Open());
  EXPECT_EQ(Find("MASCHINEN\xC4NDERUNG", "GR\xD6\xDF" "E"), "3");
}

// Wanted exists, but in the other section, so the search must stay within the named one. The three
// Report calls that miss show one message each and the Pass calls none. A missing integer reads as
// -1, a missing boolean as false.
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
  // A missing entry is a message to the user and not a runtime error, so nothing reaches the error
  // reports.
  EXPECT_TRUE(Reports().empty());
}

// An empty or missing value gives -1, while text without leading digits gives 0. Reading stops at
// the first character that does not fit, so 12abc is 12, and blanks between digits are skipped, so
// " 1 2 " is 12. Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. &H1F is read as
// hexadecimal 31.
TEST_F(IniDocumentTest, IntegerReader) {
  File(TempProject::CrLf({"[N]", "Empty=", "Letter=abc", "Trailing=12abc", "Half=2.5", "UpHalf=3.5",
                          "Negative=-7", "Blanks= 1 2 ", "Hex=&H1F", "Min=-32768", "Big=40000"}));
  ASSERT_TRUE(Open());
  struct Case { const char* key; int16_t value; };
  const Case cases[] = {{"Empty", -1}, {"Missing", -1}, {"Letter", 0}, {"Trailing", 12}, {"Half", 2},
                        {"UpHalf", 4},  {"Negative", -7}, {"Blanks", 12}, {"Hex", 31}, {"Min", -32768}};
  for (const Case& c : cases) EXPECT_EQ(InputIniInteger(m(), "N", c.key, IfMissing::Pass), c.value) << c.key;
  EXPECT_TRUE(Reports().empty());

  // 40000 is above 32767, the largest 16-bit value. The overflow is reported as error 6 and the
  // reader returns 0, not the -1 of a missing entry.
  EXPECT_EQ(InputIniInteger(m(), "N", "Big", IfMissing::Pass), 0);
  EXPECT_EQ(Reports(), (std::vector<Report>{{6, "InputIniInteger"}}));
}

// The word true counts in any mixture of letters, but " TRUE" fails on its leading blank, and 1
// and -1 are not true either. The string reader hands the outer blanks on untouched.
TEST_F(IniDocumentTest, BooleanAndStringReaders) {
  File(TempProject::CrLf({"[B]", "a=TRUE", "b=true", "c=tRuE", "d=1", "e=-1", "f=yes", "g= TRUE",
                          "h=", "s=  padded  "}));
  ASSERT_TRUE(Open());
  for (const char* key : {"a", "b", "c"}) EXPECT_TRUE(InputIniBoolean(m(), "B", key, IfMissing::Pass)) << key;
  for (const char* key : {"d", "e", "f", "g", "h", "missing"})
    EXPECT_FALSE(InputIniBoolean(m(), "B", key, IfMissing::Pass)) << key;
  EXPECT_EQ(InputIniString(m(), "B", "s", IfMissing::Pass), "  padded  ");
}

// --- Changing ------------------------------------------------------------------------------

TEST_F(IniDocumentTest, ValuesAreStoredAsTextWithoutOuterBlanks) {
  // The section exists but is empty, so each write below adds an entry.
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
  // Read back after all the writes, so an insertion that damaged an earlier entry would show as
  // well.
  for (const Case& c : cases) EXPECT_EQ(Find("V", c.key), c.text) << c.key;
  EXPECT_TRUE(host->messageBoxes().empty());
  EXPECT_TRUE(Reports().empty());
}

// The message does not stop the write. The date is stored as its text, while Null has no text:
// that conversion fails with error 94 and the old value is replaced by an empty one. The number in
// each message is the variant's type, 7 for the date and 1 for Null.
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
  // The document counts as changed even though one of the conversions failed.
  EXPECT_TRUE(doc().IniModified);
}

// The name is matched without regard to case, but the line keeps the key as the file spelled it.
// The second, equal key keeps its 2, since lookups would not reach it.
TEST_F(IniDocumentTest, AChangeReplacesOnlyTheValueOfTheFirstMatch) {
  File(TempProject::CrLf({"[Opt]", "SymbolSet=1", "symbolset=2"}));
  ASSERT_TRUE(Open());
  OutputIni(m(), Variant::I2(3), "OPT", "SYMBOLSET");
  CloseIni(m());
  // Compared after CloseIni, which writes the changed document back to the file.
  EXPECT_EQ(FileBytes(), TempProject::CrLf({"[Opt]", "SymbolSet=3", "symbolset=2"}));
}

TEST_F(IniDocumentTest, InsertionShiftsLaterEntriesAndSectionsAndAddsLinesWhereTheyBelong) {
  struct Case {
    const char* name;
    std::string before;
    std::vector<std::vector<const char*>> changes;  // section, key, value
    std::string after;
  };
  // New entries go directly after the last entry of their section, or after its header if it has
  // none. In the last case the first line end is LF, so b=2 and the new section get LF although
  // a=1 just before them ends in CR LF. A section that was just appended is found again under
  // other letters, so Other joins Key.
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
    // OutputIni takes the value first, then section and key, while a change lists section, key and
    // value. The changes of a case are made one after another on the open document, so each works
    // on positions the earlier ones have shifted.
    for (const auto& change : c.changes) OutputIni(m(), Variant::String(change[2]), change[0], change[1]);
    CloseIni(m());
    EXPECT_EQ(FileBytes(), c.after);
    ASSERT_TRUE(Open());  // and it reads back to the same values
    // The bytes alone would not show that the stored positions agree with the text, so the values
    // are looked up in a freshly loaded document.
    for (const auto& change : c.changes) EXPECT_EQ(Find(change[0], change[1]), change[2]);
    CloseIni(m());
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace startscreen
