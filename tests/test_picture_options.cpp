// The picture options of a start: the supplier's design logo, the symbol set, the navigator
// and the three backgrounds, with their remembered choices in the rewritten Program.ini and
// the variants under their generic names.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "support/TempProject.h"
#include "support/TinyPictures.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

using Copy = std::pair<std::string, std::string>;  // project-relative, "\" separated

// The lines joined, each followed by `end`.
std::string Joined(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const auto& l : lines) text += l + end;
  return text;
}

// A one-machine project at 1024 pixels with these further lines in its Project section.
void WriteProject(const TempProject& p, const std::vector<std::string>& lines) {
  p.Write("Parameter/Program.ini", "[Project]\r\nResolution=1024\r\nNumberOfMachines=1\r\n" + Joined(lines, "\r\n"));
}

// Program.ini at 1024 pixels with one machine and the given [Project] lines.
void OptionsIni(const TempProject& p, std::initializer_list<std::string> lines) {
  std::string text = "[Project]\r\nResolution=1024\r\nNumberOfMachines=1\r\n";
  for (const auto& line : lines) text += line + "\r\n";
  text += "[Machine1]\r\nMachineName=M1\r\n";
  p.Write("Parameter/Program.ini", text);
}

std::string Slashed(std::string path) {
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  return path;
}

// A variant file whose contents name it.
void WriteVariant(const TempProject& p, const std::string& relative) { p.Write(Slashed(relative), "variant " + relative); }
std::string Contents(const TempProject& p, const std::string& relative) {
  return TempProject::Read(p.project / Slashed(relative));
}

// The copies of the start, project-relative, whose target passes `keep`.
template <class Keep>
std::vector<Copy> Copies(EmbeddedHost& host, Keep keep) {
  std::vector<Copy> out;
  const std::string& root = host.projectRoot();
  for (const auto& r : host.trace().Of("file_copy")) {
    std::string from = r.Get("from").AsString(), to = r.Get("to").AsString();
    if (from.rfind(root, 0) == 0) from.erase(0, root.size());
    if (to.rfind(root, 0) == 0) to.erase(0, root.size());
    if (keep(to)) out.emplace_back(from, to);
  }
  return out;
}

// The value of KEY in section [Project] of the file as it is on disk now.
std::optional<std::string> ProjectValue(const TempProject& p, const std::string& key) {
  const std::string text = TempProject::Read(p.project / "Parameter" / "Program.ini");
  bool project = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '[') project = line == "[Project]";
    const size_t eq = line.find('=');
    if (project && eq != std::string::npos && line.substr(0, eq) == key) return line.substr(eq + 1);
  }
  return std::nullopt;
}

bool StartCompleted(EmbeddedHost& host) {
  StartScreen& c = host.control();
  return c.StartDone && c.TimerLogo->Enabled() && c.TimerNächstesBild->Enabled();
}

std::optional<Variant> VariableOf(EmbeddedHost& host, const std::string& name) { return host.variables().Find(name); }

// --- Symbol set: rows 1 to 14.

// The variant of each symbol row at 1024 pixels for the suffix, with its generic name.
std::vector<Copy> SymbolRows(const std::string& suffix) {
  std::vector<std::string> stems = {"Service\\Service_Help", "Engineering\\Engineering_Help",
                                    "CleaningScreen\\CleaningScreen"};
  for (int k = 0; k <= 5; ++k) stems.push_back("Password\\Password_" + std::to_string(k));
  for (const char* s : {"Password\\Password_Schloss", "PresetsPassword\\PresetsPassword_Schloss", "Help\\Help",
                        "FollowUpFault\\FollowUpFault", "Standard\\F_FollowUpMalFunction"})
    stems.push_back(s);
  std::vector<Copy> rows;
  for (const auto& stem : stems) rows.emplace_back(stem + suffix + "_1024.gif", stem + "_1024.gif");
  return rows;
}

bool IsSymbolTarget(const std::string& to) {
  for (const auto& [from, target] : SymbolRows("_B"))
    if (to == target) return true;
  return false;
}

void WriteSymbolVariants(const TempProject& p) {
  for (const char* suffix : {"_B", "_K"})
    for (const auto& [from, to] : SymbolRows(suffix)) WriteVariant(p, from);
}

TEST(SymbolSet, CopiesTheChosenSetWhenTheChoiceChangedAndRemembersIt) {
  struct Case {
    std::vector<std::string> lines;
    const char* suffix;  // nullptr: nothing is copied
    const char* remembered;
  };
  const Case cases[] = {
      {{}, "_K", "0"},
      {{"BrekkaSym=1"}, "_B", "1"},
      {{"BrekkaSym=1", "BrekkaSymAlt=0"}, "_B", "1"},
      {{"BrekkaSym=2", "BrekkaSymAlt=1"}, "_K", "2"},
      {{"BrekkaSym=-3", "BrekkaSymAlt=0"}, nullptr, "0"},
      {{"BrekkaSym=1", "BrekkaSymAlt=1"}, nullptr, "1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Joined(k.lines, " "));
    TempProject p;
    WriteProject(p, k.lines);
    WriteSymbolVariants(p);
    for (const auto& [from, to] : SymbolRows("")) TempProject::WriteAt(p.driveC / "Temp/Halden" / Slashed(to), "stale");

    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    ASSERT_TRUE(StartCompleted(host));
    const auto copies = Copies(host, IsSymbolTarget);
    EXPECT_EQ(ProjectValue(p, "BrekkaSymAlt"), std::optional<std::string>(k.remembered));
    if (!k.suffix) {
      EXPECT_TRUE(copies.empty());
      EXPECT_FALSE(std::filesystem::exists(p.project / "Help" / "Help_1024.gif"));
      continue;
    }
    EXPECT_EQ(copies, SymbolRows(k.suffix)) << "all fourteen rows, in their order";
    for (const auto& [from, to] : SymbolRows(k.suffix)) {
      EXPECT_EQ(Contents(p, to), "variant " + from);
      EXPECT_FALSE(std::filesystem::exists(p.driveC / "Temp/Halden" / Slashed(to))) << to;
    }
  }
}

TEST(SymbolSet, TheNextStartCopiesNothingOnceTheChoiceIsRemembered) {
  TempProject p;
  OptionsIni(p, {"BrekkaSym=1"});
  WriteSymbolVariants(p);
  {
    EmbeddedHost first(p.Options());
    first.Create();
    first.Show();
    ASSERT_EQ(Copies(first, IsSymbolTarget).size(), 14u);
  }
  EXPECT_EQ(ProjectValue(p, "BrekkaSym"), std::optional<std::string>("1")) << "the rest of the file is kept";
  EXPECT_EQ(ProjectValue(p, "Resolution"), std::optional<std::string>("1024"));
  EmbeddedHost second(p.Options());
  second.Create();
  second.Show();
  EXPECT_TRUE(Copies(second, IsSymbolTarget).empty());
  EXPECT_TRUE(StartCompleted(second));
}

// --- Navigator: rows 15 to 22, on every start.

bool IsNavigatorTarget(const std::string& to) {
  return to.find("F_Exit_1024") != std::string::npos || to.find("LineDisplay") != std::string::npos;
}

TEST(Navigator, ChoosesTheVariantsByTheFoldersOnEveryStart) {
  struct Case {
    const char* name;
    bool navigator, navigatorIsFile, lineDisplay;
    std::vector<Copy> copies;
  };
  const std::vector<Copy> navi = {
      {"Standard\\F_Exit_B_Navi_1024.gif", "Standard\\F_Exit_1024.gif"},
      {"Standard\\LineDisplay_Navi_1024.gif", "Standard\\LineDisplay_1024.gif"},
      {"Standard\\LineDisplayNotOk_Navi_1024.gif", "Standard\\LineDisplayNotOk_1024.gif"},
  };
  const std::vector<Copy> org = {
      {"Standard\\F_Exit_B_1024.gif", "Standard\\F_Exit_1024.gif"},
      {"Standard\\LineDisplay_Org_1024.gif", "Standard\\LineDisplay_1024.gif"},
      {"Standard\\LineDisplayNotOk_Org_1024.gif", "Standard\\LineDisplayNotOk_1024.gif"},
  };
  auto with = [](std::vector<Copy> rows, Copy extra) {
    rows.push_back(std::move(extra));
    return rows;
  };
  const Case cases[] = {
      {"navigator and line display", true, false, true,
       with(navi, {"LineDisplay\\LineDisplay_Navi_1024.gif", "LineDisplay\\LineDisplay_1024.gif"})},
      {"navigator only", true, false, false, navi},
      {"a file named Navigator", true, true, false, navi},
      {"line display only", false, false, true,
       with(org, {"LineDisplay\\LineDisplay_Org_1024.gif", "LineDisplay\\LineDisplay_1024.gif"})},
      {"neither", false, false, false, org},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempProject p;
    // The symbol choice is unchanged, so its own rows do not run; the navigator rows still
    // use its selector.
    OptionsIni(p, {"BrekkaSym=1", "BrekkaSymAlt=1"});
    if (k.navigatorIsFile) p.Write("Navigator", "not a folder");
    else if (k.navigator) std::filesystem::create_directories(p.project / "Navigator");
    if (k.lineDisplay) std::filesystem::create_directories(p.project / "LineDisplay");
    for (const auto& rows : {navi, org})
      for (const auto& [from, to] : rows) WriteVariant(p, from);
    if (k.lineDisplay) {
      WriteVariant(p, "LineDisplay\\LineDisplay_Navi_1024.gif");
      WriteVariant(p, "LineDisplay\\LineDisplay_Org_1024.gif");
    }

    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      EmbeddedHost host(p.Options());
      host.Create();
      host.Show();
      ASSERT_TRUE(StartCompleted(host));
      EXPECT_EQ(Copies(host, IsNavigatorTarget), k.copies);
      for (const auto& [from, to] : k.copies) EXPECT_EQ(Contents(p, to), "variant " + from);
      const std::optional<Variant> mitNavi = VariableOf(host, "parameter<.mit_navi>");
      if (k.navigator) {
        ASSERT_NE(mitNavi, std::nullopt);
        EXPECT_EQ(*mitNavi, Variant::Bool(true));
      } else {
        EXPECT_EQ(mitNavi, std::nullopt) << "not written without a navigator";
      }
    }
  }
}

// --- Backgrounds.

TEST(Backgrounds, TheBdeFlagIsOneOnlyForOne) {
  const std::pair<const char*, int16_t> cases[] = {{"HinterBDEGr=1", 1}, {"HinterBDEGr=2", 0}, {"HinterBDEGr=0", 0},
                                                   {"HinterBDEGr=-1", 0}, {"Other=1", 0}};
  for (const auto& [line, flag] : cases) {
    SCOPED_TRACE(line);
    TempProject p;
    OptionsIni(p, {line});
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    const std::optional<Variant> v = VariableOf(host, "Ch-1.param_client<.hinter_bde>");
    ASSERT_NE(v, std::nullopt);
    EXPECT_EQ(*v, Variant::I2(flag));
  }
}

// The editor's path is quoted, its arguments follow the quotes.
const char* const kHelpEditor = "Program\\Tools\\HelpTextEditor.exe\" /HTML /Alarms /Warnings /MaterialChange";

std::vector<Copy> HelpRows(const std::string& suffix) {
  std::vector<Copy> rows;
  for (const char* name : {"Alarms", "MaterialChange", "Warnings"}) {
    const std::string stem = std::string("Program\\Help\\Source_") + name;
    rows.emplace_back(stem + suffix + ".html", stem + ".html");
  }
  return rows;
}

bool IsHelpTarget(const std::string& to) { return to.find("Program\\Help\\Source_") == 0; }

TEST(Backgrounds, TheHelpSourcesFollowAChangedHelpChoiceAndStartTheEditor) {
  struct Case {
    std::vector<std::string> lines;
    int16_t flag;
    const char* suffix;  // nullptr: nothing copied, no editor
    std::optional<std::string> remembered;
  };
  const Case cases[] = {
      {{"HinterHilfeGr=2", "HinterHilfeGrAlt=0"}, 0, "_K", "2"},
      {{"HinterHilfeGr=1"}, 1, "_B", "1"},
      {{"HinterHilfeGr=1", "HinterHilfeGrAlt=1"}, 1, nullptr, "1"},
      {{}, 0, nullptr, std::nullopt},
      {{"HinterHilfeGrAlt=0"}, 0, "_K", "-1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Joined(k.lines, " "));
    TempProject p;
    WriteProject(p, k.lines);
    for (const char* suffix : {"_B", "_K"})
      for (const auto& [from, to] : HelpRows(suffix)) WriteVariant(p, from);

    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    ASSERT_TRUE(StartCompleted(host));
    const std::optional<Variant> v = VariableOf(host, "Ch-1.param_client<.hinter_hilfe>");
    ASSERT_NE(v, std::nullopt);
    EXPECT_EQ(*v, Variant::I2(k.flag));
    EXPECT_EQ(ProjectValue(p, "HinterHilfeGrAlt"), k.remembered);

    // Where in the trace the help sources were copied and the editor was started.
    const auto& records = host.trace().records();
    size_t lastHelpCopy = 0, editor = 0, editors = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      const std::string event = records[i].Get("event").AsString();
      if (event == "file_copy" && records[i].Get("to").AsString().find("Source_") != std::string::npos) lastHelpCopy = i;
      if (event == "process_start" && records[i].Get("command").AsString() == "\"" + host.projectRoot() + kHelpEditor) {
        editor = i;
        ++editors;
      }
    }
    if (!k.suffix) {
      EXPECT_TRUE(Copies(host, IsHelpTarget).empty());
      EXPECT_EQ(editors, 0u);
      continue;
    }
    EXPECT_EQ(Copies(host, IsHelpTarget), HelpRows(k.suffix));
    for (const auto& [from, to] : HelpRows(k.suffix)) EXPECT_EQ(Contents(p, to), "variant " + from);
    for (const auto& r : host.trace().Of("file_delete"))
      EXPECT_EQ(r.Get("path").AsString().find("Source_"), std::string::npos) << "html files have no temporary copy";
    EXPECT_EQ(editors, 1u);
    EXPECT_GT(editor, lastHelpCopy) << "the editor starts after the sources are in place";
  }
}

TEST(Backgrounds, TheWarningPictureFollowsAChangedDetailChoice) {
  struct Case {
    std::vector<std::string> lines;
    int16_t flag;
    const char* variant;  // nullptr: nothing copied
    std::optional<std::string> remembered;
  };
  const Case cases[] = {
      {{"HinterDetailGr=1"}, 1, "Standard\\warn_00_B_1024.bmp", "1"},
      {{"HinterDetailGr=2", "HinterDetailGrAlt=1"}, 0, "Standard\\warn_00_K_1024.bmp", "2"},
      {{"HinterDetailGr=0", "HinterDetailGrAlt=0"}, 0, nullptr, "0"},
      {{}, 0, nullptr, std::nullopt},
  };
  for (const Case& k : cases) {
    TempProject p;
    WriteProject(p, k.lines);
    WriteVariant(p, "Standard\\warn_00_B_1024.bmp");
    WriteVariant(p, "Standard\\warn_00_K_1024.bmp");

    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    ASSERT_TRUE(StartCompleted(host));
    const std::optional<Variant> v = VariableOf(host, "Ch-1.param_client<.hinter_detail>");
    ASSERT_NE(v, std::nullopt);
    EXPECT_EQ(*v, Variant::I2(k.flag));
    EXPECT_EQ(ProjectValue(p, "HinterDetailGrAlt"), k.remembered);
    const auto copies = Copies(host, [](const std::string& to) { return to.find("warn_00") != std::string::npos; });
    if (!k.variant) {
      EXPECT_TRUE(copies.empty());
      continue;
    }
    EXPECT_EQ(copies, (std::vector<Copy>{{k.variant, "Standard\\warn_00_1024.bmp"}}));
    EXPECT_EQ(Contents(p, "Standard\\warn_00_1024.bmp"), std::string("variant ") + k.variant);
    for (const auto& r : host.trace().Of("file_delete"))
      EXPECT_EQ(r.Get("path").AsString().find("warn_00"), std::string::npos) << "a bitmap has no temporary copy";
  }
}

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
