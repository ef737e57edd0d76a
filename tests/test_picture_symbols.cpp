// The symbol set and the navigator of a start: the chosen set is copied under the generic
// names when the choice changed and then remembered; the navigator's variants follow the
// project's folders on every start.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/PictureProject.h"

namespace startscreen {
namespace {

// The project, its variants and the start's copies: support/PictureProject.h.
using namespace testing;

// Each case runs one start on a fresh project and checks three things: the traced copies, the
// files they leave, and the remembered value in the project's settings. With neither key present
// the choice still counts as changed, so the _K set is copied and 0 is recorded. BrekkaSym=2 also
// takes _K but is remembered as 2, while -3 against a remembered 0 copies nothing and leaves the
// 0.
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
    // Only the target half of each row is used. A stale file under every target's name lets the
    // check after the start show that a copied row leaves none behind there.
    for (const auto& [from, to] : SymbolRows("")) TempProject::WriteAt(p.driveC / "Temp/Halden" / Slashed(to), "stale");

    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    // A failed ASSERT returns from the whole test body, so the remaining cases are not run either.
    ASSERT_TRUE(StartCompleted(host));
    const auto copies = Copies(host, IsSymbolTarget);
    EXPECT_EQ(ProjectValue(p, "BrekkaSymAlt"), std::optional<std::string>(k.remembered));
    if (!k.suffix) {
      EXPECT_TRUE(copies.empty());
      // Looks at the disk as well as the trace, so a target that appeared without a traced copy
      // would fail too.
      EXPECT_FALSE(std::filesystem::exists(p.project / "Help" / "Help_1024.gif"));
      continue;
    }
    // Vector equality covers the number of rows, each source and target pair, and their order.
    EXPECT_EQ(copies, SymbolRows(k.suffix)) << "all fourteen rows, in their order";
    for (const auto& [from, to] : SymbolRows(k.suffix)) {
      // A variant's content carries its own source path, so this proves which file reached the
      // target, not merely that one did.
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
    // The inner scope destroys the first host before the second is created, so the choice can only
    // carry over through the project's files.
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
  // Matches on the target path. "LineDisplay" covers both the LineDisplay and LineDisplayNotOk
  // pictures in Standard and the one in the LineDisplay folder, so a start yields three or four
  // matches.
  return to.find("F_Exit_1024") != std::string::npos || to.find("LineDisplay") != std::string::npos;
}

TEST(Navigator, ChoosesTheVariantsByTheFoldersOnEveryStart) {
  struct Case {
    const char* name;
    // navigatorIsFile matters only together with navigator: a plain file of that name is expected
    // to select the same variants as a folder.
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
  // Takes the rows by value, so navi and org stay unchanged for the other cases. The extra row
  // goes last because the copies are compared in order.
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
    // Both sets are written in every case, so the choice cannot come from which variants happen to
    // exist.
    for (const auto& rows : {navi, org})
      for (const auto& [from, to] : rows) WriteVariant(p, from);
    // These variants lie inside the folder whose absence the other cases test, so they are written
    // only where it exists.
    if (k.lineDisplay) {
      WriteVariant(p, "LineDisplay\\LineDisplay_Navi_1024.gif");
      WriteVariant(p, "LineDisplay\\LineDisplay_Org_1024.gif");
    }

    // The second start finds the targets already in place and must still make the same copies,
    // unlike the symbol set, which is skipped once remembered.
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
        // Stops the test before the dereference below if the variable was never written.
        ASSERT_NE(mitNavi, std::nullopt);
        EXPECT_EQ(*mitNavi, Variant::Bool(true));
      } else {
        EXPECT_EQ(mitNavi, std::nullopt) << "not written without a navigator";
      }
    }
  }
}


}  // namespace
}  // namespace startscreen
