// The project diagnostics: each mistake in Program.ini or the presets file that makes the start
// read something else than was meant is found on its line, in the class that decides check's
// status, with a fix; a sound file gives none, and the demo projects give no error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/check/Diagnostics.h"
#include "host/keys/KeyTable.h"

namespace {

using namespace startscreen::host;
using Class = Diagnostic::Class;

const ProjectKeys& Known() {
  static const ProjectKeys& files = CollectProjectKeys();
  return files;
}

const std::string kProgram = "Parameter\\Program.ini";
const std::string kPresets = "C:\\KelmarPresets.ini";

// Lines joined with CR LF.
std::string Ini(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<Diagnostic> Program(const std::vector<std::string>& lines) {
  return DiagnoseIniFile(kProgram, Ini(lines), IniReading::Document, Known());
}

TEST(Diagnostics, ASoundFileGivesNone) {
  EXPECT_TRUE(Program({"; a comment", "[Project]", "Resolution=1024", "NumberOfMachines=1", "RTStudio=False", "",
                       "[Machine1]", "MachineName=F\xFCller", "ManometerVakuum12=true", "[Password3]", "Key2=TRUE"})
                  .empty());
  EXPECT_TRUE(DiagnoseIniFile(kPresets, Ini({"[Project]", "Language = 1031", "VoiceMessageOnOff = true"}),
                              IniReading::Profile, Known())
                  .empty());
}

TEST(Diagnostics, EachMistakeIsFoundOnItsLineInItsClass) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int line;
    Class severity;
    const char* text;  // a part of the text
    const char* fix;   // a part of the fix
  };
  const std::vector<Case> cases = {
      {"utf-8", {"[Project]", "Supplier=F\xC3\xBCller"}, 2, Class::Error, "\"Supplier=F\xC3\xBCller\" shows as \"Supplier=F\xC3\x83\xC2\xBCller\"", "Windows-1252"},
      {"blank before =", {"[Project]", "NumberOfMachines =2"}, 2, Class::Error, "does not find NumberOfMachines", "NumberOfMachines=2"},
      {"blank after = of a boolean", {"[Project]", "TimeChanging= true"}, 2, Class::Error, "TimeChanging reads as false", "TimeChanging=true"},
      {"blank after = of a text", {"[Project]", "Version= 1.0"}, 2, Class::Warning, "blanks around", "Version=1.0"},
      {"boolean 1", {"[Project]", "RTStudio=1"}, 2, Class::Error, "RTStudio=1 is read as false", "RTStudio=true"},
      {"boolean yes", {"[Machine2]", "ManometerVakuum3=yes"}, 2, Class::Error, "is read as false", "ManometerVakuum3=true"},
      {"boolean on", {"[Password1]", "Keyboard=On"}, 2, Class::Error, "is read as false", "Keyboard=true"},
      {"boolean 0", {"[Project]", "WithDataInterface=0"}, 2, Class::Warning, "is read as false", "WithDataInterface=false"},
      {"resolution between", {"[Project]", "Resolution=1000"}, 2, Class::Error, "no vertical scale", "Resolution=1024"},
      {"resolution above", {"[Project]", "Resolution=1600"}, 2, Class::Error, "takes 1280", "Resolution=1280"},
      {"unknown key", {"[Project]", "NumberOfMachine=2"}, 2, Class::Warning, "did you mean NumberOfMachines?", "rename it to NumberOfMachines"},
      {"unknown key, nothing near", {"[Project]", "Colour=blue"}, 2, Class::Warning, "never reads Colour in [Project]", "docs/project-files.md"},
      {"unknown section", {"[Project]", "[Machin2]", "MachineName=F2"}, 2, Class::Warning, "did you mean [Machine2]?", "[Machine2]"},
      {"duplicate section", {"[Project]", "Version=1", "[Password1]", "[project]", "Colour=1"}, 4, Class::Warning, "first on line 1", "line 1"},
      {"duplicate key", {"[Project]", "Version=1", "version=2"}, 3, Class::Warning, "first on line 2", "keeping the value"},
      {"before the first header", {"Version=1", "Supplier=X", "[Project]"}, 1, Class::Warning, "2 entries stand before", "[Project]"},
      {"value in brackets", {"[Project]", "Supplier=[Maker]", "Version=1"}, 2, Class::Error, "section header [Maker]", "brackets"},
      {"value with [ alone", {"[Project]", "Supplier=[Maker"}, 2, Class::Warning, "ignores the whole line", "\"[\""},
      {"broken header", {"[Project]", "]Machine1[", "Colour=1"}, 2, Class::Error, "stops reading", "[Name]"},
      {"stray text", {"[Project]", "just words"}, 2, Class::Warning, "ignores it", "\";\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Diagnostic> found = Program(c.lines);
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found[0].text + " / " + found.back().text);
    const Diagnostic& d = found[0];
    EXPECT_EQ(d.file, kProgram);
    EXPECT_EQ(d.line, c.line);
    EXPECT_EQ(d.kind, c.severity) << d.text;
    EXPECT_NE(d.text.find(c.text), std::string::npos) << d.text;
    EXPECT_NE(d.fix.find(c.fix), std::string::npos) << d.fix;
  }
}

TEST(Diagnostics, LineEndsAreSaidOnceForTheFile) {
  const auto found = DiagnoseIniFile(kProgram, Ini({"[Project]", "Version=1", "Resolution=800"}, "\n"), IniReading::Document, Known());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 1);
  EXPECT_EQ(found[0].kind, Class::Warning);
  EXPECT_NE(found[0].text.find("3 lines end with LF alone"), std::string::npos) << found[0].text;
}

TEST(Diagnostics, ThePresetsFileIsReadAsTheProfileFunctionsReadIt) {
  // Blanks around "=" are trimmed there; a boolean that is neither true nor false brings a
  // message box, so even 0 is an error.
  const auto found = DiagnoseIniFile(kPresets, Ini({"[Project]", "VoiceMessageOnOff = 0", "NumberOfMachines=2"}),
                                     IniReading::Profile, Known());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].kind, Class::Error);
  EXPECT_NE(found[0].text.find("message box"), std::string::npos) << found[0].text;
  EXPECT_EQ(found[1].kind, Class::Warning);
  EXPECT_NE(found[1].text.find("never reads NumberOfMachines"), std::string::npos) << found[1].text;
}

TEST(Diagnostics, TheDemoProjectsHoldNoError) {
  for (const char* demo : {"demo", "demo-problems"}) {
    const std::string project = std::string(STARTSCREEN_SOURCE_DIR) + "/examples/" + demo;
    const auto found = FindProjectDiagnostics({project, {{'C', project + "/drive-c"}}});
    for (const Diagnostic& d : found) EXPECT_EQ(d.kind, Class::Warning) << demo << ": " << d.text;
  }
}

}  // namespace

namespace {

TEST(Diagnostics, MoreSectionsOrEntriesThanTheDocumentHoldsAreAnError) {
  std::vector<std::string> sections{"[Project]"}, entries{"[Project]"};
  for (int i = 1; i <= 1000; ++i) sections.push_back("[Machine" + std::to_string(i) + "]");
  for (int i = 1; i <= 10001; ++i) entries.push_back("Version" + std::to_string(i) + "=1");
  for (const auto& [lines, line] : {std::pair{sections, 1001}, std::pair{entries, 10002}}) {
    const auto found = Program(lines);
    const auto error = std::find_if(found.begin(), found.end(), [](const Diagnostic& d) { return d.kind == Class::Error; });
    ASSERT_NE(error, found.end());
    EXPECT_EQ(error->line, line);
    EXPECT_NE(error->text.find("stops reading"), std::string::npos) << error->text;
  }
}

}  // namespace
