// The picture options of a start as a whole: missing variants, a variant that could not be put
// in place and so leaves its choice unrecorded, and the supplier's design logo.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/PictureProject.h"
#include "support/TinyPictures.h"

namespace startscreen {
namespace {

// The project, its variants and the start's copies: support/PictureProject.h.
using namespace testing;

TEST(PictureOptions, MissingVariantsAreSilentAndTheChoicesAreRecordedAllTheSame) {
  TempProject p;
  OptionsIni(p, {"BrekkaSym=1", "HinterHilfeGr=1", "HinterDetailGr=1"});
  std::filesystem::create_directories(p.project / "Navigator");
  std::filesystem::create_directories(p.project / "LineDisplay");
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  ASSERT_TRUE(StartCompleted(host));
  for (const auto& r : host.trace().Of("error_report"))
    EXPECT_EQ(r.Get("report").AsString().find("CBKkopieren"), std::string::npos);
  for (const auto& text : host.messageBoxes()) EXPECT_EQ(text.find("Picture '"), std::string::npos) << text;
  // 14 symbol rows, 4 navigator rows, 3 help sources and the warning picture: all tried.
  EXPECT_EQ(Copies(host, [](const std::string& to) { return to.find("Pics.") == std::string::npos; }).size(), 22u);
  EXPECT_EQ(ProjectValue(p, "BrekkaSymAlt"), std::optional<std::string>("1"));
  EXPECT_EQ(ProjectValue(p, "HinterHilfeGrAlt"), std::optional<std::string>("1"));
  EXPECT_EQ(ProjectValue(p, "HinterDetailGrAlt"), std::optional<std::string>("1"));
}

// A variant that is there but cannot be put in place (a target that may not be overwritten, a
// folder in its place) leaves its choice unrecorded, so that the next start tries again; the
// variants of the other choices are recorded as ever.
TEST(PictureOptions, AChoiceWhoseVariantCouldNotBePutInPlaceIsNotRecordedAndTriedAgain) {
  const struct {
    const char* name;
    const char* target;  // "/" separated
    const char* key;     // the remembered choice it keeps unrecorded
    bool folder;         // a folder in place of the target, else a read-only file
  } cases[] = {
      {"a read-only symbol picture", "Help/Help_1024.gif", "BrekkaSymAlt", false},
      {"a folder in place of a help source", "Program/Help/Source_Warnings.html", "HinterHilfeGrAlt", true},
      {"a read-only warning picture", "Standard/warn_00_1024.bmp", "HinterDetailGrAlt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempProject p;
    OptionsIni(p, {"BrekkaSym=1", "HinterHilfeGr=1", "HinterDetailGr=1"});
    WriteSymbolVariants(p);
    for (const char* v : {"Program\\Help\\Source_Alarms_B.html", "Program\\Help\\Source_MaterialChange_B.html",
                          "Program\\Help\\Source_Warnings_B.html", "Standard\\warn_00_B_1024.bmp"})
      WriteVariant(p, v);
    const std::filesystem::path target = p.project / c.target;
    if (c.folder) {
      std::filesystem::create_directories(target);
    } else {
      p.Write(c.target, "old");
      std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    }
    {
      EmbeddedHost first(p.Options());
      first.Create();
      first.Show();
      ASSERT_TRUE(StartCompleted(first));
      for (const auto& r : first.trace().Of("error_report"))
        EXPECT_EQ(r.Get("report").AsString().find("CBKkopieren"), std::string::npos) << "the copy reports nothing";
    }
    for (const char* key : {"BrekkaSymAlt", "HinterHilfeGrAlt", "HinterDetailGrAlt"})
      EXPECT_EQ(ProjectValue(p, key), key == std::string(c.key) ? std::nullopt : std::optional<std::string>("1")) << key;

    // Once the target may be written, the next start puts the variant in place and records it.
    if (c.folder) std::filesystem::remove(target);
    else std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EmbeddedHost second(p.Options());
    second.Create();
    second.Show();
    EXPECT_EQ(ProjectValue(p, c.key), std::optional<std::string>("1"));
    EXPECT_NE(Contents(p, c.target).find("variant "), std::string::npos);
  }
}

// --- The design logo.

std::vector<std::string> PictureMessages(EmbeddedHost& host) {
  std::vector<std::string> out;
  for (const auto& text : host.messageBoxes())
    if (text.rfind("Picture '", 0) == 0) out.push_back(text);
  return out;
}

TEST(DesignLogo, WithoutASupplierBothDesignControlsStayHidden) {
  TempProject p;
  OptionsIni(p, {});
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  EXPECT_TRUE(host.trace().Of("picture_load").empty());
  EXPECT_FALSE(host.control().DesignLabel->Visible());
  EXPECT_FALSE(host.control().DesignImage->Visible());
  EXPECT_EQ(host.control().DesignImage->Picture(), nullptr);
}

TEST(DesignLogo, TheSuppliersLogoIsShownAndBothControlsBecomeVisibleEvenWithoutIt) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // the logo's contents; none: no file
  };
  const Case cases[] = {
      {"a bitmap", testing::TinyBmp(4, 2)},
      {"a missing logo", std::nullopt},
      {"a text file named .bmp", std::string("no picture\r\n")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempProject p;
    OptionsIni(p, {"Supplier=Acme"});
    if (k.file) p.Write("StartScreen/StartScreen_AcmeLogo.bmp", *k.file);
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    ASSERT_EQ(host.control().SupplierName, "Acme");
    const std::string path = host.projectRoot() + "StartScreen\\StartScreen_AcmeLogo.bmp";
    const auto loads = host.trace().Of("picture_load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].Get("path").AsString(), path);

    const bool loads_ok = k.file && k.file->rfind("BM", 0) == 0;
    if (loads_ok) {
      ASSERT_NE(host.control().DesignImage->Picture(), nullptr);
      EXPECT_EQ(host.control().DesignImage->Picture()->name, path);
      EXPECT_TRUE(PictureMessages(host).empty());
    } else {
      EXPECT_EQ(host.control().DesignImage->Picture(), nullptr);
      EXPECT_EQ(PictureMessages(host), (std::vector<std::string>{"Picture '" + path + "' can not be loaded !"}));
    }
    EXPECT_TRUE(host.control().DesignLabel->Visible());
    EXPECT_TRUE(host.control().DesignImage->Visible());
    EXPECT_TRUE(StartCompleted(host));
  }
}

TEST(DesignLogo, ASupplierWithPathCharactersOnlyFormsTheLogoName) {
  for (const std::string supplier : {"..\\..\\x", "a/b"}) {
    SCOPED_TRACE(supplier);
    TempProject p;
    OptionsIni(p, {"Supplier=" + supplier});
    // Pictures where a name that climbed out of the module folder could find one: the name
    // stays as formed, whatever the file system makes of it.
    p.Write("xLogo.bmp", testing::TinyBmp());
    TempProject::WriteAt(p.root / "xLogo.bmp", testing::TinyBmp());
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    const std::string path = host.projectRoot() + "StartScreen\\StartScreen_" + supplier + "Logo.bmp";
    const auto loads = host.trace().Of("picture_load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].Get("path").AsString(), path);
    EXPECT_EQ(host.control().DesignImage->Picture(), nullptr);
    EXPECT_EQ(PictureMessages(host), (std::vector<std::string>{"Picture '" + path + "' can not be loaded !"}));
    for (const char* event : {"file_copy", "file_delete", "process_start"})
      for (const auto& r : host.trace().Of(event))
        EXPECT_EQ(r.Dump().find("Logo.bmp"), std::string::npos) << r.Dump();
    EXPECT_TRUE(StartCompleted(host));
  }
}


}  // namespace
}  // namespace startscreen
