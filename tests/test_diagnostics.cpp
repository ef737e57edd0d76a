// The diagnostics of a project's INI files: each mistake in Program.ini or the presets file that
// makes the start read something else than was meant is found on its line, with its rule's
// code, in the class that decides check's status, and with a fix; a sound file gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/keys/KeyTable.h"
#include "host/lint/IniDiagnosis.h"
#include "host/lint/ResolutionFit.h"

namespace {

using namespace startscreen::host;
using Class = Diagnostic::Class;
using Rule = LintRule;

// The table of known sections and keys that each DiagnoseIniFile call in this file passes. The
// misspelled and unknown name cases rest on it: a name counts as known or near a known one by what
// this table holds.
const ProjectKeys& Known() { return ProjectKeyTable(); }

// The first path is the one the project writes, the second the one a diagnostic shows, as the
// checks of d.file below prove. IniReading::Document makes blanks around "=" and at the end of a
// value count.
const DiagnosedFile kProgram{"Parameter\\Program.ini", "Parameter/Program.ini", IniReading::Document};
// Read with IniReading::Profile, so the same text can be judged differently than in Program.ini:
// "Language = 1031" is sound here, while "NumberOfMachines =2" is an error there.
const DiagnosedFile kPresets{"C:\\KelmarPresets.ini", "drive-c/KelmarPresets.ini", IniReading::Profile};

// Lines joined with CR LF.
std::string Ini(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  // The end also follows the last line, so three strings give three ended lines. The test of the
  // line ends counts on that when it expects "3 lines".
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Diagnoses the lines as Program.ini with CR LF, so that no finding about line ends mixes into a
// case. The tests leave the setting at its default, and the resolution cases below then name a
// screen of 1280 x 1024.
std::vector<Diagnostic> Program(const std::vector<std::string>& lines, const LintSetting& setting = {}) {
  return DiagnoseIniFile(kProgram, Ini(lines), Known(), setting);
}

// Walks along the borders of several rules without crossing them. A comment may stand before the
// first header, booleans may be written in different cases, SpeedFactor may be negative, 512
// alarms fill exactly 32 words of 16, and the single byte FC is an umlaut in Windows-1252, not
// UTF-8.
TEST(Diagnostics, ASoundFileGivesNone) {
  EXPECT_TRUE(Program({"; a comment", "[Project]", "Resolution=1024", "NumberOfMachines=1", "RTStudio=False", "",
                       "NumberOfAlarms=512", "WithOnlineHelp=1", "Supplier=Acme", "[Machine1]", "MachineName=F\xFCller",
                       "ManometerVakuum12=true", "SpeedFactor=-3", "MaterialChangeCountdown=250", "[Password3]", "Key2=TRUE"})
                  .empty());
  // The profile functions trim blanks around names and values.
  EXPECT_TRUE(DiagnoseIniFile(kPresets, Ini({"[Project]", "Language = 1031", "VoiceMessageOnOff = true\t", "ActualMachine=\"2\""}),
                              Known())
                  .empty());
  // "Resolution" is read by the profile functions even in Program.ini.
  EXPECT_TRUE(Program({"[Project]", "Resolution = 800 "}).empty());
}

// Each case must give exactly one diagnostic, so its other lines have to be sound, and one mistake
// must not bring follow-up findings. For example, MachineName below the misspelled [Machin2] is
// not reported as well, and two entries before the first header share one finding.
TEST(Diagnostics, EachMistakeIsFoundOnItsLineWithItsRuleInItsClass) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int line;
    // Depends on what the mistake does to the value read, not on the rule alone. RTStudio=1 is an
    // error because it reads as false, while WithDataInterface=0 is a warning under the same rule,
    // since false is what it reads as anyway.
    Class severity;
    Rule rule;
    // Searched for as a substring. An empty string would be found in any text and so would check
    // nothing, which is why each case gives a real part of the text and of the fix.
    const char* text;  // a part of the text
    const char* fix;   // a part of the fix
  };
  // The alarm cases follow from words of 16 alarms. 300 / 16 gives 18 whole words, which cover 18
  // * 16 = 288 alarms, and the fix rounds up to 19 * 16 = 304. For 32767 the next multiple, 32768,
  // would pass the 16-bit limit, so the fix goes down to 2047 * 16 = 32752. 100 alarms lie below
  // the 16 words that are cleared in any case, hence 256. Resolution=65535 has all 16 low bits set
  // and so reads as -1, whereas NumberOfCams=40000, read by the document, overflows instead.
  const std::vector<Case> cases = {
      {"utf-8", {"[Project]", "Supplier=F\xC3\xBCller"}, 2, Class::Error, Rule::Utf8Text, "\"Supplier=F\xC3\xBCller\" shows as \"Supplier=F\xC3\x83\xC2\xBCller\"", "Windows-1252"},
      {"blank before =", {"[Project]", "NumberOfMachines =2"}, 2, Class::Error, Rule::BlankAroundEquals, "does not find NumberOfMachines", "NumberOfMachines=2"},
      {"blank after = of a boolean", {"[Project]", "TimeChanging= true"}, 2, Class::Error, Rule::BlankAroundEquals, "TimeChanging reads as false", "TimeChanging=true"},
      {"blank after = of a text", {"[Project]", "Supplier= Acme"}, 2, Class::Warning, Rule::BlankAroundEquals, "blanks around", "Supplier=Acme"},
      // Blanks or tabs at the end of a value stay part of it in the document.
      {"blank after true", {"[Project]", "WithDataInterface=true "}, 2, Class::Error, Rule::TrailingBlank, "ends with a blank, which the start keeps as part of the value, so WithDataInterface reads as false", "WithDataInterface=true"},
      {"tab after false", {"[Project]", "RTStudio=false\t"}, 2, Class::Warning, Rule::TrailingBlank, "ends with a tab", "RTStudio=false"},
      {"blanks after a number", {"[Machine1]", "NumberOfCams=4  "}, 2, Class::Warning, Rule::TrailingBlank, "ends with 2 blanks", "NumberOfCams=4"},
      {"blank after a text", {"[Machine1]", "MachineName=FM1 "}, 2, Class::Warning, Rule::TrailingBlank, "keeps as part of the text", "MachineName=FM1"},
      {"boolean 1", {"[Project]", "RTStudio=1"}, 2, Class::Error, Rule::BooleanValue, "RTStudio=1 is read as false", "RTStudio=true"},
      {"boolean yes", {"[Machine2]", "ManometerVakuum3=yes"}, 2, Class::Error, Rule::BooleanValue, "is read as false", "ManometerVakuum3=true"},
      {"boolean 0", {"[Project]", "WithDataInterface=0"}, 2, Class::Warning, Rule::BooleanValue, "is read as false", "WithDataInterface=false"},
      // Numbers: what the start reads, and the values it can use.
      {"a word for a number", {"[Machine1]", "SpeedFactor=hundred"}, 2, Class::Error, Rule::NotANumber, "SpeedFactor=hundred is not a number: the start reads 0", "whole number"},
      {"a number with letters", {"[Machine1]", "NumberOfCams=4x"}, 2, Class::Error, Rule::NotANumber, "the start reads 4", "whole number"},
      {"no whole number", {"[Machine1]", "NumberOfServos=2.5"}, 2, Class::Warning, Rule::NotANumber, "rounds it to 2", "NumberOfServos=2"},
      {"beyond 16 bits", {"[Machine1]", "NumberOfCams=40000"}, 2, Class::Error, Rule::NumberRange, "reports an overflow", "-32768 to 32767"},
      {"six machines", {"[Project]", "NumberOfMachines=6"}, 2, Class::Error, Rule::NumberRange, "more than the 5 machines", "1 to 5"},
      {"no machine", {"[Project]", "NumberOfMachines=0"}, 2, Class::Error, Rule::NumberRange, "configures no machine", "1 to 5"},
      {"an empty machine count", {"[Project]", "NumberOfMachines="}, 2, Class::Error, Rule::NumberRange, "NumberOfMachines=-1 configures no machine", "1 to 5"},
      {"a negative count", {"[Machine1]", "NumberOfCams=-2"}, 2, Class::Error, Rule::NumberRange, "none of the values the start can use, 0 to 32767", "0 to 32767"},
      {"few alarms", {"[Project]", "NumberOfAlarms=100"}, 2, Class::Warning, Rule::NumberRange, "16 alarm words (256 alarms) all the same", "NumberOfAlarms=256"},
      {"alarms in no whole word", {"[Project]", "NumberOfAlarms=300"}, 2, Class::Warning, Rule::NumberRange, "18 alarm words, so the alarms above 288 are never cleared", "NumberOfAlarms=304"},
      {"alarms beyond the last whole word", {"[Project]", "NumberOfAlarms=32767"}, 2, Class::Warning, Rule::NumberRange, "2047 alarm words", "NumberOfAlarms=32752"},
      {"a switch of 2", {"[Project]", "WithOnlineHelp=2"}, 2, Class::Warning, Rule::NumberRange, "reads as off: only 1 is on", "WithOnlineHelp=1"},
      {"a countdown in words", {"[Machine1]", "MaterialChangeCountdown=soon"}, 2, Class::Error, Rule::NotANumber, "the start reads 0", "whole number"},
      {"a countdown beyond 32 bits", {"[Machine1]", "MaterialChangeCountdown=3000000000"}, 2, Class::Error, Rule::NumberRange, "overflow", "-2147483648"},
      // The resolution, as the profile functions read it, on the screen of 1280 x 1024.
      {"resolution with its height", {"[Project]", "Resolution=1024x768"}, 2, Class::Error, Rule::NotANumber, "Resolution=1024x768 is not a number: the start reads 1024", "whole number"},
      {"resolution between", {"[Project]", "Resolution=1000"}, 2, Class::Error, Rule::ResolutionClass, "no vertical scale", "Resolution=1024"},
      {"resolution below", {"[Project]", "Resolution=640"}, 2, Class::Error, Rule::ResolutionClass, "takes 1280 and scales nothing", "Resolution=1280"},
      {"resolution above the screen", {"[Project]", "Resolution=1920"}, 2, Class::Error, Rule::ResolutionScreen, "wider than the screen of 1280 x 1024", "Resolution=1280"},
      {"resolution of 65535", {"[Project]", "Resolution=65535"}, 2, Class::Error, Rule::NumberRange, "reads -1, which reads as a missing entry", "-32768 to 32767"},
      // Names the start never reads.
      {"misspelled key", {"[Project]", "WithDataInterfac=true"}, 2, Class::Error, Rule::MisspelledKey, "did you mean WithDataInterface? [Project] has no WithDataInterface", "rename it to WithDataInterface"},
      {"unknown key beside the known", {"[Project]", "NumberOfMachine=2", "NumberOfMachines=1"}, 2, Class::Warning, Rule::UnknownKey, "did you mean NumberOfMachines? That key stands on line 3", "remove it"},
      {"unknown key, nothing near", {"[Project]", "Colour=blue"}, 2, Class::Warning, Rule::UnknownKey, "never reads Colour in [Project]", "docs/project-files.md"},
      {"misspelled section", {"[Project]", "[Machin2]", "MachineName=F2"}, 2, Class::Error, Rule::MisspelledSection, "did you mean [Machine2]?", "rename it to [Machine2]"},
      {"unknown section beside the known", {"[Machine2]", "[Machin2]"}, 2, Class::Warning, Rule::UnknownSection, "That section stands on line 1", "[Machine2]"},
      {"duplicate section", {"[Project]", "Version=1", "[Password1]", "[project]", "Colour=1"}, 4, Class::Warning, Rule::DuplicateSection, "first on line 1", "line 1"},
      {"duplicate key", {"[Project]", "Version=1", "version=2"}, 3, Class::Warning, Rule::DuplicateKey, "first on line 2", "keeping the value"},
      {"before the first header", {"Version=1", "Supplier=X", "[Project]"}, 1, Class::Warning, Rule::EntryBeforeSection, "2 entries stand before", "[Project]"},
      {"value in brackets", {"[Project]", "Supplier=[Maker]", "Version=1"}, 2, Class::Error, Rule::BracketValue, "section header [Maker]", "brackets"},
      {"value with [ alone", {"[Project]", "Supplier=[Maker"}, 2, Class::Warning, Rule::UnclosedBracket, "ignores the whole line", "\"[\""},
      {"broken header", {"[Project]", "]Machine1[", "Colour=1"}, 2, Class::Error, Rule::BrokenHeader, "stops reading", "[Name]"},
      {"stray text", {"[Project]", "just words"}, 2, Class::Warning, Rule::StrayLine, "ignores it", "\";\""},
      // The supplier's name forms the name of its logo in the StartScreen folder.
      {"supplier climbing out", {"[Project]", "Supplier=x\\..\\..\\..\\etc\\y"}, 2, Class::Error, Rule::SupplierPath, "outside the project's StartScreen folder", "StartScreen_<Supplier>Logo.bmp"},
      {"supplier from a drive", {"[Project]", "Supplier=C:\\y"}, 2, Class::Error, Rule::SupplierPath, "outside", "name alone"},
      {"supplier in a subfolder", {"[Project]", "Supplier=logos/y"}, 2, Class::Warning, Rule::SupplierPath, "in a folder below StartScreen", "name alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Diagnostic> found = Program(c.lines);
    // An assertion, since found[0] is read next and must exist. It leaves the whole test, so a
    // failing case also keeps the later ones from running. The message shows the first and the
    // last finding, and the check for empty keeps it from touching an element that is not there.
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : DiagnosticLine(found[0]) + " / " + DiagnosticLine(found.back()));
    const Diagnostic& d = found[0];
    EXPECT_EQ(d.file, "Parameter/Program.ini");
    EXPECT_EQ(d.line, c.line);
    EXPECT_EQ(d.kind, c.severity) << d.text;
    EXPECT_EQ(d.rule, c.rule) << d.text;
    EXPECT_NE(d.text.find(c.text), std::string::npos) << d.text;
    EXPECT_NE(d.fix.find(c.fix), std::string::npos) << d.fix;
  }
}

TEST(Diagnostics, LineEndsAreSaidOnceForTheFile) {
  const auto found = DiagnoseIniFile(kProgram, Ini({"[Project]", "Version=1", "Resolution=800"}, "\n"), Known());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 1);
  EXPECT_EQ(found[0].kind, Class::Warning);
  EXPECT_EQ(found[0].rule, Rule::LineEnds);
  EXPECT_NE(found[0].text.find("3 lines end with LF alone"), std::string::npos) << found[0].text;
}

TEST(Diagnostics, ThePresetsFileIsReadAsTheProfileFunctionsReadIt) {
  // Blanks around "=" are trimmed there; a boolean that is neither true nor false brings a
  // message box, so even 0 is an error; an integer keeps its low 16 bits, and -1 reads as missing.
  const auto found = DiagnoseIniFile(
      kPresets, Ini({"[Project]", "VoiceMessageOnOff = 0", "NumberOfMachines=2", "ActualMachine=65538", "FormatOfDate=-1",
                     "ActualMachine=9"}),
      Known());
  // One finding for each of the five entries, in the order of their lines. The second
  // ActualMachine is reported as a duplicate and its value 9 brings nothing further.
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[0].kind, Class::Error);
  EXPECT_NE(found[0].text.find("message box"), std::string::npos) << found[0].text;
  EXPECT_EQ(found[1].kind, Class::Warning);
  // NumberOfMachines is a sound key in Program.ini, as the first test shows, but not in the
  // presets: whether a key is known depends on the file as well as on the section.
  EXPECT_NE(found[1].text.find("never reads NumberOfMachines"), std::string::npos) << found[1].text;
  EXPECT_EQ(found[2].rule, Rule::NumberRange);
  // 65538 is 65536 + 2, so the low 16 bits leave 2. Program.ini's document reports an overflow for
  // such a number instead.
  EXPECT_NE(found[2].text.find("low 16 bits of the number and reads 2"), std::string::npos) << found[2].text;
  EXPECT_EQ(found[3].rule, Rule::NumberRange);
  EXPECT_NE(found[3].text.find("shows its message box that FormatOfDate was not found"), std::string::npos) << found[3].text;
  EXPECT_EQ(found[4].rule, Rule::DuplicateKey);
  for (const Diagnostic& d : found) EXPECT_EQ(d.file, "drive-c/KelmarPresets.ini");
}

TEST(Diagnostics, TheLineNamesItsFileLineClassAndCode) {
  const auto found = Program({"[Project]", "NumberOfMachines=6"});
  ASSERT_EQ(found.size(), 1u);
  // rfind from position 0 can match at the start alone, so a result of 0 means that the line
  // begins with this text.
  EXPECT_EQ(DiagnosticLine(found[0]).rfind("Parameter/Program.ini:2: error: NumberOfMachines=6 is more than", 0), 0u)
      << DiagnosticLine(found[0]);
  // The last 15 characters are the blank, the two brackets and the 12 letters of number-range.
  // Another code here needs another length.
  EXPECT_EQ(DiagnosticLine(found[0]).substr(DiagnosticLine(found[0]).size() - 15), " [number-range]");
  Diagnostic whole{"drive-c", 0, Class::Error, Rule::MissingFile, "the folder does not exist", ""};
  EXPECT_EQ(DiagnosticLine(whole), "drive-c: error: the folder does not exist [missing-file]");
}

TEST(Diagnostics, MoreSectionsOrEntriesThanTheDocumentHoldsAreAnError) {
  std::vector<std::string> sections{"[Project]"}, entries{"[Project]"};
  for (int i = 1; i <= 1000; ++i) sections.push_back("[Machine" + std::to_string(i) + "]");
  for (int i = 1; i <= 10001; ++i) entries.push_back("Version" + std::to_string(i) + "=1");
  for (const auto& [lines, line] : {std::pair{sections, 1001}, std::pair{entries, 10002}}) {
    const auto found = Program(lines);
    // Looks for the rule instead of counting the findings, because made-up names such as Version1
    // can bring diagnostics of their own.
    const auto error = std::find_if(found.begin(), found.end(), [](const Diagnostic& d) { return d.rule == Rule::DocumentLimit; });
    ASSERT_NE(error, found.end());
    EXPECT_EQ(error->line, line);
    EXPECT_EQ(error->kind, Class::Error);
  }
}

// Each rule's code is told in the README's table and allowed by the JSON report's schema.
TEST(Diagnostics, EveryRuleIsDocumentedAndInTheSchema) {
  // A file that cannot be opened gives an empty string, not an error here. The search for the
  // table's head, or for the codes in the schema, then fails and shows it.
  const auto slurp = [](const char* name) {
    std::ifstream in(std::string(STARTSCREEN_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string readme = slurp("README.md"), schema = slurp("docs/check-report.schema.json");
  const size_t table = readme.find("| code | finding | class |");
  ASSERT_NE(table, std::string::npos);
  // The table ends at the first empty line after its head, so a code mentioned elsewhere in the
  // README does not count as documented. The assertion before it matters: substr throws when it
  // starts at npos.
  const std::string rows = readme.substr(table, readme.find("\n\n", table) - table);
  // Count is used as the end of the enumeration, so a rule added before it is checked without a
  // change here. It has to stay last, and the values have to run from 0 without gaps.
  for (int i = 0; i < static_cast<int>(Rule::Count); ++i) {
    const std::string code = LintCode(static_cast<Rule>(i));
    ASSERT_FALSE(code.empty()) << i;
    // The backquotes, like the quotation marks for the schema, keep a code from being found inside
    // a longer one.
    EXPECT_NE(rows.find("`" + code + "`"), std::string::npos) << code << " is not in the README's table";
    EXPECT_NE(schema.find("\"" + code + "\""), std::string::npos) << code << " is not in the schema";
  }
}

// What the start makes of a resolution on a screen, as check, preview and the report say it.
TEST(ResolutionFit, TheStartRefusesAWidthBeyondTheScreenAndScalesOnlyToAClass) {
  using Kind = ResolutionFit::Kind;
  struct Case {
    int16_t configured;
    // Width and height in pixels, then the twips per pixel. The last one changes the shown size:
    // at 12 twips the same face covers more pixels than at 15.
    ScreenSize screen;
    Kind kind;
    int shownWidth, shownHeight;
  };
  // The refusal is decided first and compares the configured width: 1024 is a class, yet refused
  // on 800 pixels, while 1280 at 12 twips passes on a screen of 1280 although it is shown 1600
  // wide. Its height follows likewise, 1024 * 15 / 12 = 1280. A width that fits but lies outside
  // the classes, such as 640 or 1920 on a screen of 1920, takes the design size. 1000 lies between
  // two classes and keeps its width without a height.
  const Case cases[] = {
      {1280, {1280, 1024, 15}, Kind::Class, 1280, 1024},
      {1024, {1280, 1024, 15}, Kind::Class, 1024, 768},
      {800, {800, 600, 15}, Kind::Class, 800, 600},
      {1280, {1280, 1024, 12}, Kind::Class, 1600, 1280},  // 19200 twips at 12 twips per pixel
      {1281, {1280, 1024, 15}, Kind::Refused, 1280, 1024},  // wider than the screen by one
      {1920, {1280, 1024, 15}, Kind::Refused, 1280, 1024},  // the message names the size it would take
      {1024, {800, 600, 15}, Kind::Refused, 1024, 768},
      {1920, {1920, 1080, 15}, Kind::Design, 1280, 1024},
      {640, {1280, 1024, 15}, Kind::Design, 1280, 1024},
      {-1, {1280, 1024, 15}, Kind::Design, 1280, 1024},
      {1000, {1280, 1024, 15}, Kind::NoHeight, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    const ResolutionFit fit = FitResolution(c.configured, c.screen);
    EXPECT_EQ(fit.kind, c.kind);
    EXPECT_EQ(fit.shownWidth, c.shownWidth);
    EXPECT_EQ(fit.shownHeight, c.shownHeight);
    // Compares two truth values, so it checks both directions: a class has no text, and each other
    // kind must have one.
    EXPECT_EQ(fit.Text().empty(), c.kind == Kind::Class) << fit.Text();
  }
  EXPECT_EQ(FitResolution(1920, {1280, 1024, 15}).Text(),
            "Resolution=1920 is wider than the screen of 1280 x 1024: the start says that the screen is too small "
            "(naming 1280 x 1024, the size it would take) and runs nothing, so no value is transferred, no program "
            "started and there is no hand-over to picture 2101");
  // 1024 does not fit on 900 pixels, so the fix offers the widest class that does, 800. On 640
  // pixels no class fits, and the fix asks for a wider screen instead.
  EXPECT_NE(FitResolution(1024, {900, 700, 15}).Fix().find("Resolution=800"), std::string::npos);
  EXPECT_NE(FitResolution(1024, {640, 480, 15}).Fix().find("at least 800 pixels wide"), std::string::npos);
}

}  // namespace
