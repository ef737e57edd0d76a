// check as a linter, the way a commissioning engineer meets it: copies of the demo, each with
// one of the edits that make the panel misbehave, must fail with the rule's code on the line
// of the edit, named as editors and problem matchers read it; the untouched demo passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/lint/ResolutionFit.h"
#include "support/ExampleCopies.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using startscreen::testing::ProgramResult;
using startscreen::testing::SlurpFile;

const char* kNow = "2010-03-07 09:05:03";

class Lint : public startscreen::testing::ExampleCopies {
 protected:
  Lint() : ExampleCopies("startscreen-lint-") {}

  ProgramResult Check(const fs::path& project, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"check", project.string(), "--now", kNow};
    args.insert(args.end(), more.begin(), more.end());
    return startscreen::testing::RunProgram(STARTSCREEN_BINARY, args, root_);
  }
};

// The line of Program.ini that starts with `start`, replaced by `line` (nothing removes it);
// returns its number.
int Replace(const fs::path& project, const std::string& start, const std::string& line) {
  const fs::path ini = project / "Parameter" / "Program.ini";
  std::string text = SlurpFile(ini);
  const size_t at = text.find("\r\n" + start) + 2;
  if (at == 1) return 0;
  const size_t end = text.find("\r\n", at);
  text.replace(at, end - at, line);
  std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
  int number = 1;
  for (size_t i = 0; i < at; ++i) number += text[i] == '\n';
  return number;
}

TEST_F(Lint, EachEditThatMakesThePanelMisbehaveFailsOnItsLineWithItsCode) {
  struct Case {
    const char* name;
    // Makes the edit in the copy and returns the line the diagnostic names (0: the whole file).
    std::function<int(const fs::path&)> edit;
    const char* file;
    const char* code;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"a blank after a boolean", [](const fs::path& p) { return Replace(p, "WithDataInterface=", "WithDataInterface=true "); },
       "Parameter/Program.ini", "trailing-blank", {}},
      {"a tab after a boolean", [](const fs::path& p) { return Replace(p, "RTFLD=", "RTFLD=true\t"); },
       "Parameter/Program.ini", "trailing-blank", {}},
      {"a misspelled key", [](const fs::path& p) { return Replace(p, "WithDataInterface=", "WithDataInterfac=true"); },
       "Parameter/Program.ini", "misspelled-key", {}},
      {"a number in words", [](const fs::path& p) { return Replace(p, "SpeedFactor=", "SpeedFactor=hundred"); },
       "Parameter/Program.ini", "not-a-number", {}},
      {"a resolution with its height", [](const fs::path& p) { return Replace(p, "Resolution=", "Resolution=1024x768"); },
       "Parameter/Program.ini", "not-a-number", {}},
      {"six machines", [](const fs::path& p) { return Replace(p, "NumberOfMachines=", "NumberOfMachines=6"); },
       "Parameter/Program.ini", "number-range", {}},
      {"a resolution wider than the screen", [](const fs::path& p) { return Replace(p, "Resolution=", "Resolution=1920"); },
       "Parameter/Program.ini", "resolution-screen", {}},
      {"a resolution the screen refuses", [](const fs::path& p) { return Replace(p, "Resolution=", "Resolution=1280"); },
       "Parameter/Program.ini", "resolution-screen", {"--screen", "1024x768"}},
      {"an umlaut saved as UTF-8", [](const fs::path& p) { return Replace(p, "Supplier=", "Supplier=Nordpack F\xC3\xBCller"); },
       "Parameter/Program.ini", "utf8-text", {}},
      {"no presets file",
       [](const fs::path& p) {
         fs::remove(p / "drive-c" / "KelmarPresets.ini");
         return 0;
       },
       "drive-c/KelmarPresets.ini", "missing-file", {}},
      {"no folder for drive C",
       [](const fs::path& p) {
         fs::remove_all(p / "drive-c");
         return 0;
       },
       "drive-c", "missing-file", {}},
      {"a supplier without a logo", [](const fs::path& p) { Replace(p, "Supplier=", "Supplier=Brekka"); return 0; },
       "StartScreen/StartScreen_BrekkaLogo.bmp", "missing-file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path project = root_ / "demo";
    fs::remove_all(project);
    Copy("demo");
    const int line = c.edit(project);
    const ProgramResult r = Check(project, c.options);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string where = std::string(c.file) + (line > 0 ? ":" + std::to_string(line) : "") + ": error: ";
    const size_t at = r.out.find("\n" + where);
    ASSERT_NE(at, std::string::npos) << where << "\n" << r.out;
    const std::string finding = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    EXPECT_EQ(finding.substr(finding.size() - std::string(c.code).size() - 3), std::string(" [") + c.code + "]") << finding;
    // The diagnostics come first, before the message boxes that may follow from them.
    EXPECT_LT(r.out.find("Diagnostics of the project's files"), r.out.find("Companion programs")) << r.out;
  }
}

// A warning alone passes a plain check and fails a strict one.
TEST_F(Lint, StrictFailsOnAProjectWithOnlyAWarning) {
  const fs::path project = Copy("demo");
  const int line = Replace(project, "Version=", "Version=4.2.1\r\nColour=blue");
  const ProgramResult plain = Check(project);
  EXPECT_EQ(plain.status, 0) << plain.out;
  EXPECT_NE(plain.out.find("\nParameter/Program.ini:" + std::to_string(line + 1) + ": warning: "), std::string::npos) << plain.out;
  const ProgramResult strict = Check(project, {"--strict"});
  EXPECT_EQ(strict.status, 1) << strict.out;
  EXPECT_NE(strict.out.find("Failed: 1 diagnostic of class warning (--strict).\n"), std::string::npos) << strict.out;
}

TEST_F(Lint, TheUntouchedDemoPasses) {
  const fs::path project = Copy("demo");
  const ProgramResult r = Check(project);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Diagnostics of the project's files: none\n"), std::string::npos) << r.out;
  EXPECT_EQ(Check(project, {"--strict"}).status, 0);
}

// The folder picked is the one above the project: the diagnostic names the project below it
// before the message boxes of every entry the start then misses.
TEST_F(Lint, TheWrongFolderIsNamedWithTheProjectNearIt) {
  const fs::path line = root_ / "Line3";
  fs::create_directories(line);
  fs::rename(Copy("demo"), line / "demo");
  const ProgramResult r = Check(line);
  EXPECT_EQ(r.status, 1);
  const std::string where = "Parameter/Program.ini: error: the folder " + line.string() + " holds no Parameter\\Program.ini";
  const size_t at = r.out.find("\n" + where);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string finding = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
  EXPECT_NE(finding.find((line / "demo").string() + " holds one [no-project]"), std::string::npos) << finding;
  EXPECT_LT(at, r.out.find("Missing entries"));
}

// The resolution the start refuses on the screen is told in the same words by check's
// diagnostic and by the caption of preview's picture, and preview's picture shows the start
// refused exactly when check says it is.
TEST_F(Lint, CheckAndPreviewSayTheSameOfTheResolutionOnTheScreen) {
  struct Case {
    int16_t resolution;
    startscreen::host::ScreenSize screen;
  };
  for (const Case& c : {Case{1920, {1280, 1024, 15}}, Case{1280, {1024, 768, 15}}, Case{1024, {1280, 1024, 15}},
                        Case{1000, {1280, 1024, 15}}, Case{640, {1280, 1024, 15}}, Case{1600, {1920, 1200, 15}}}) {
    SCOPED_TRACE(c.resolution);
    const fs::path project = root_ / "demo";
    fs::remove_all(project);
    Copy("demo");
    Replace(project, "Resolution=", "Resolution=" + std::to_string(c.resolution));
    const std::string screen = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height);
    const startscreen::host::ResolutionFit fit = startscreen::host::FitResolution(c.resolution, c.screen);
    const ProgramResult check = Check(project, {"--screen", screen});
    const fs::path svg = root_ / "screen.svg";
    const ProgramResult preview = startscreen::testing::RunProgram(
        STARTSCREEN_BINARY, {"preview", project.string(), "--screen", screen, "-o", svg.string(), "--now", kNow}, root_);
    ASSERT_EQ(preview.status, 0) << preview.err;
    // The caption's lines, joined again.
    std::string caption;
    const std::string text = SlurpFile(svg);
    for (size_t at = text.find("<tspan"); at != std::string::npos; at = text.find("<tspan", at + 1)) {
      const size_t from = text.find('>', at) + 1;
      caption += (caption.empty() ? "" : " ") + text.substr(from, text.find('<', from) - from);
    }
    EXPECT_EQ(text.find("data-too-small=\"true\"") != std::string::npos,
              fit.kind == startscreen::host::ResolutionFit::Kind::Refused) << caption;
    if (fit.kind == startscreen::host::ResolutionFit::Kind::Class) {
      EXPECT_EQ(check.out.find("Resolution="), std::string::npos) << check.out;
      continue;
    }
    EXPECT_NE(check.out.find(": error: " + fit.Text() + " ["), std::string::npos) << fit.Text() << "\n" << check.out;
    EXPECT_NE(caption.find(fit.Text()), std::string::npos) << caption;
  }
}

}  // namespace
