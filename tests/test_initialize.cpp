// Creation of the control: the resolution and language writes, the check against the screen,
// the copyright, version and service-pack lines, the placement and the temporary folder.
#include <gtest/gtest.h>

#include <optional>

#include "support/FaultySystem.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

// Creates the control in an embedded host and checks what its initialization leaves behind. Each
// test first puts its INI and text files into a temporary project and sets screen, environment or
// system in the options, and only then builds the host and calls Create. The outcome is read from
// the host's trace, which keeps writes and reports in order, from its variables and message boxes,
// and from the control's own fields.
std::vector<host::Json> Writes(EmbeddedHost& host) { return host.trace().Of("write"); }

// An empty optional means that no variable of this name was found, which the tests use to show
// that a write never took place.
std::optional<Variant> Var(EmbeddedHost& host, const std::string& name) { return host.variables().Find(name); }

TEST(Initialize, WritesResolutionAndLanguageInOrder) {
  TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1024", "Version=3.1.4"});
  p.WriteC("KelmarPresets.ini", TempProject::CrLf({"[Project]", "Language=1031"}));
  EmbeddedHost host(p.Options());
  host.Create();
  const auto writes = Writes(host);
  // An ASSERT, because the lines below index the list up to 4.
  ASSERT_EQ(writes.size(), 5u);
  EXPECT_EQ(writes[0].Get("name").AsString(), "parameter<.aufloesung>");
  // Variant type 2 is a 16-bit integer; the language further down has type 8, a string, although
  // its text is a number.
  EXPECT_EQ(writes[0].Get("vt").AsInt(), 2);
  EXPECT_EQ(writes[0].Get("value").AsInt(), 1024);
  EXPECT_TRUE(writes[0].Get("byref").AsBool());
  EXPECT_EQ(writes[1].Get("name").AsString(), "tr1<.immeran>");
  EXPECT_EQ(writes[1].Get("value").AsInt(), 1);
  EXPECT_EQ(writes[2].Get("name").AsString(), "Ch-1.param_client<.sprache>");
  EXPECT_EQ(writes[2].Get("vt").AsInt(), 8);
  EXPECT_EQ(writes[2].Get("value").AsString(), "1031");
  EXPECT_EQ(writes[3].Get("name").AsString(), "Ch-1.param_client<.arabisch>");
  EXPECT_EQ(writes[3].Get("value").AsInt(), 0);
  EXPECT_EQ(writes[4].Get("name").AsString(), "Ch-1.intern<.ocxname>");
  EXPECT_EQ(writes[4].Get("value").AsString(), "StartScreen");

  const StartScreen& s = host.control();
  EXPECT_TRUE(s.ResolutionOk);
  EXPECT_EQ(s.ModuleName, "StartScreen");
  EXPECT_EQ(s.VersionInd->Text(), "Version 3.1.4");
  EXPECT_EQ(s.CopyRightInd->Text(), "Copyright \xA9 1996 - 2010 by");
  // The site size is the resolution in twips at 15 per pixel: 1024 * 15 = 15360 wide and 768 * 15
  // = 11520 high.
  EXPECT_FLOAT_EQ(host.SiteWidth(), 15360);
  EXPECT_FLOAT_EQ(host.SiteHeight(), 11520);
  EXPECT_TRUE(host.messageBoxes().empty());
}

TEST(Initialize, ResolutionWiderThanTheScreen) {
  TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1280"});
  p.WriteC("KelmarPresets.ini", TempProject::CrLf({"[Project]", "Language=1033"}));
  auto o = p.Options();
  o.screenWidth = 1024;
  o.screenHeight = 768;
  o.texts["standard.15001"] = "Screen too small for";
  // Takes the variable out of the environment, so the temporary folder falls back to the one under
  // C:\Temp.
  o.environment["TEMPVISU"] = std::nullopt;
  EmbeddedHost host(o);
  host.Create();
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  // The configured resolution is put into the message, not the size of the screen.
  EXPECT_EQ(host.messageBoxes()[0], "Screen too small for 1280 x 1024 pixels.");
  EXPECT_EQ(host.trace().Of("display_too_small").size(), 1u);
  const StartScreen& s = host.control();
  EXPECT_FALSE(s.ResolutionOk);
  EXPECT_EQ(s.ModuleName, "");
  EXPECT_EQ(s.CopyRightInd->Text(), "Copyright \xA9 1996 -");
  EXPECT_EQ(s.VersionInd->Text(), "Version 2.0");
  EXPECT_EQ(s.ServicePackInd->Text(), "");
  EXPECT_EQ(s.TempFolder, "C:\\Temp\\Halden");
  EXPECT_EQ(Var(host, "Ch-1.intern<.ocxname>"), std::nullopt);
}

// The configured width against the screen's, in twips: it fits up to the screen's width, the
// height never counts, and a width outside the classes is held against the screen as it is.
TEST(Initialize, TheResolutionFitsAScreenAsWideAsItOrWider) {
  // One pixel decides: 1280 * 15 = 19200 twips do not fit on 1279 * 15 = 19185. The rows with 12
  // twips per pixel show that both sides use the same factor, as 1024 * 15 would not fit on 1024 *
  // 12. Without an entry even a 640 pixel screen passes.
  const struct {
    const char* resolution;  // nullptr: no entry
    int screenWidth, screenHeight;
    float twipsPerPixel;
    bool fits;
  } cases[] = {
      {"1280", 1280, 1024, 15, true},  {"1280", 1279, 1024, 15, false}, {"1280", 1280, 600, 15, true},
      {"1024", 1024, 768, 15, true},   {"1024", 1023, 768, 15, false},  {"800", 800, 600, 15, true},
      {"800", 799, 600, 15, false},    {"800", 1280, 1024, 15, true},   {"1600", 1280, 1024, 15, false},
      {"1600", 1600, 1200, 15, true},  {"1024", 1024, 768, 12, true},   {"1024", 1023, 768, 12, false},
      {nullptr, 640, 480, 15, true},
  };
  for (const auto& c : cases) {
    TempProject p;
    if (c.resolution) p.ProgramIni({"[Project]", std::string("Resolution=") + c.resolution});
    auto o = p.Options();
    o.screenWidth = c.screenWidth;
    o.screenHeight = c.screenHeight;
    o.twipsPerPixel = c.twipsPerPixel;
    EmbeddedHost host(o);
    host.Create();
    // The rows carry no name, so this text tells which one failed.
    const std::string name = std::string(c.resolution ? c.resolution : "none") + " on " +
                             std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight) + " at " +
                             std::to_string(static_cast<int>(c.twipsPerPixel)) + " twips per pixel";
    EXPECT_EQ(host.control().ResolutionOk, c.fits) << name;
    EXPECT_EQ(host.trace().Of("display_too_small").size(), c.fits ? 0u : 1u) << name;
  }
}

TEST(Initialize, LanguageCodes) {
  struct Case {
    const char* entry;  // nullptr: no entry
    const char* text;
    int16_t arabic;
    int boxes;
  };
  // "0" and "English" both give 1033, and only 1025 sets the Arabic flag. A missing entry gives -1
  // and one message box.
  const Case cases[] = {
      {"0", "1033", 0, 0}, {"English", "1033", 0, 0}, {"1025", "1025", 1, 0}, {nullptr, "-1", 0, 1},
  };
  for (const Case& c : cases) {
    TempProject p;
    // The resolution is given so that no box about it adds to the count.
    p.ProgramIni({"[Project]", "Resolution=1280"});
    if (c.entry) p.WriteC("KelmarPresets.ini", TempProject::CrLf({"[Project]", std::string("Language=") + c.entry}));
    EmbeddedHost host(p.Options());
    host.Create();
    // Must stop the test here, since the next line reads through the optional.
    ASSERT_NE(Var(host, "Ch-1.param_client<.sprache>"), std::nullopt);
    EXPECT_EQ(Var(host, "Ch-1.param_client<.sprache>")->text(), c.text) << c.text;
    EXPECT_EQ(Var(host, "Ch-1.param_client<.arabisch>")->integer(), c.arabic) << c.text;
    EXPECT_EQ(static_cast<int>(host.messageBoxes().size()), c.boxes) << c.text;
    if (c.boxes) {
      EXPECT_EQ(host.messageBoxes()[0],
                "File 'C:\\KelmarPresets.ini' or Section [Project] or Entry 'Language' not found");
    }
    // The flag written to the client variable and the one in the module's geometry have to agree.
    EXPECT_EQ(host.module().geometry.RightToLeftLanguage, c.arabic == 1);
    if (c.arabic) {
      EXPECT_EQ(host.control().CopyRightInd->Alignment(), 3);
    }
  }
}

TEST(Initialize, MissingResolutionIsReportedAndFallsBackToTheDesignWidth) {
  TempProject p;
  EmbeddedHost host(p.Options());
  host.Create();
  // The presets file is missing as well and brings a box of its own, so the total is left open and
  // only the first box is compared.
  ASSERT_FALSE(host.messageBoxes().empty());
  EXPECT_EQ(host.messageBoxes()[0],
            "File 'Parameter\\Program.ini' or Section [Project] or Entry 'Resolution' not found");
  // The variable receives the -1 of the failed look-up, while the geometry works on with 1280.
  EXPECT_EQ(Var(host, "parameter<.aufloesung>")->integer(), -1);
  EXPECT_TRUE(host.control().ResolutionOk);
  EXPECT_EQ(host.module().geometry.ResolutionWidth, 1280);
}

TEST(Initialize, ServicePackLine) {
  struct Case {
    const char* software;  // nullptr: no list
    const char* index;     // nullptr: no InstallSP.ini
    const char* line;
  };
  // An index is added in brackets, but not behind a version that has brackets itself, as "2.0
  // (beta)" shows. Of two matching lines the second gives the version. The Windows line is passed
  // over despite its 9.9, and so is the one in lower case. A line without its closing bracket
  // leaves the 1.5 found before it. A line without "Version: " is still used and shows its text
  // from the ninth character up to the bracket.
  const Case cases[] = {
      {nullptr, nullptr, "Service Pack 0.0"},
      {nullptr, "3", "Service Pack 0.0 (3)"},
      {"Visu Service Pack 1 (Version: 1.5)\r\nVisu Service Pack 2 (Version: 2.1)\r\n", nullptr, "Service Pack 2.1"},
      {"Visu Service Pack 1 (Version: 1.5)\r\nWindows Service Pack XP (Version: 9.9)\r\n", "4", "Service Pack 1.5 (4)"},
      {"Visu Service Pack (Version: 2.0 (beta))\r\n", "4", "Service Pack 2.0 (beta)"},
      {"Visu Service Pack 7 (Version: 1.5)\r\nService Pack broken (Version: 3\r\n", nullptr, "Service Pack 1.5"},
      {"Visu Service Pack 7 Release)\r\n", nullptr, "Service Pack vice Pack 7 Release"},
      {"service pack 3 (Version: 3.0)\r\n", nullptr, "Service Pack 0.0"},
  };
  for (const Case& c : cases) {
    TempProject p;
    p.ProgramIni({"[Project]", "Resolution=1280"});
    if (c.software) p.WriteC("Software.txt", c.software);
    // Packs lies on the project's C drive and matches the folder named in SERVICEPACKDIR below.
    if (c.index) p.WriteC("Packs/InstallSP.ini", TempProject::CrLf({"[ServicePack]", std::string("SPIndex=") + c.index}));
    auto o = p.Options();
    o.environment["SERVICEPACKDIR"] = "C:\\Packs";
    EmbeddedHost host(o);
    host.Create();
    EXPECT_EQ(host.control().ServicePackInd->Text(), c.line) << (c.software ? c.software : "");
  }
}

TEST(Initialize, BrokenSoftwareLineIsReportedAndKeepsTheVersion) {
  TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1280"});
  // The good line comes first, so the list is already partly read when the second, lacking its
  // closing bracket, raises the error.
  p.WriteC("Software.txt", "Service Pack 5 (Version: 5.0)\r\nService Pack broken (Version: 3\r\n");
  EmbeddedHost host(p.Options());
  host.Create();
  const auto reports = host.trace().Of("error_report");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Get("number").AsInt(), 5);
  // The report ends with the procedure that handled the error, here the initialization itself.
  EXPECT_TRUE(reports[0].Get("report").AsString().ends_with("###UserControl_Initialize"));
}

TEST(Initialize, AFailingSoftwareListLookupStillReadsTheList) {
  TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1280"});
  p.WriteC("Software.txt", "Visu Service Pack 2 (Version: 2.1)\r\n");
  auto o = p.Options();
  // Replaces the host's system by one over the same drives in which look-ups of Software.txt fail.
  // Reading the file still works, so one error is reported and the version 2.1 appears
  // nevertheless.
  o.makeSystem = FaultySystem::Of(o.drives, [](FaultySystem& f) { f.FailLookupsOf("Software.txt"); }, OwnFolders(o));
  EmbeddedHost host(o);
  host.Create();
  const auto reports = host.trace().Of("error_report");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].Get("report").AsString().ends_with("###UserControl_Initialize"));
  EXPECT_EQ(host.control().ServicePackInd->Text(), "Service Pack 2.1");
}

TEST(Initialize, DefaultServicePackFolderAndTempFolder) {
  TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1280"});
  p.WriteC("ServicePacks/InstallSP.ini", TempProject::CrLf({"[ServicePack]", "SPIndex=12"}));
  auto o = p.Options();
  // Without the variable, InstallSP.ini is looked for in ServicePacks on drive C.
  o.environment["SERVICEPACKDIR"] = std::nullopt;
  o.environment["TEMPVISU"] = "D:\\Visu";
  EmbeddedHost host(o);
  host.Create();
  EXPECT_EQ(host.control().ServicePackInd->Text(), "Service Pack 0.0 (12)");
  // The Halden subfolder is added to the configured folder just as it is to the default one.
  EXPECT_EQ(host.control().TempFolder, "D:\\Visu\\Halden");
}

TEST(Initialize, LogoStartState) {
  TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1024"});
  EmbeddedHost host(p.Options());
  host.Create();
  const StartScreen& s = host.control();
  EXPECT_EQ(s.LogoWidth, 2160);
  EXPECT_EQ(s.LogoCenterX, 9828);
  EXPECT_EQ(s.LogoDirection, -1);
  EXPECT_EQ(s.LogoPictureStep, 1);
  // All logo pictures share one frame, so switching between them does not move the image. The left
  // edge is the centre less half the width: 9828 - 2160 / 2 = 8748.
  for (const auto& logo : s.Logo) {
    EXPECT_FLOAT_EQ(logo->Left(), 9828 - 1080);
    EXPECT_FLOAT_EQ(logo->Width(), 2160);
    EXPECT_FLOAT_EQ(logo->Height(), 2025);
    EXPECT_FLOAT_EQ(logo->Top(), 1800);
  }
  // Only the first picture shows at the start; the second waits hidden in the same place.
  EXPECT_TRUE(s.Logo[0]->Visible());
  EXPECT_FALSE(s.Logo[1]->Visible());
  EXPECT_FLOAT_EQ(s.Kelmar->Left(), 540);
  EXPECT_FLOAT_EQ(s.Kelmar->Width(), 14196);
  EXPECT_FLOAT_EQ(s.DesignImage->Width(), 14000);
  EXPECT_FLOAT_EQ(s.DesignImage->Top(), 6660);
}

}  // namespace
}  // namespace startscreen
