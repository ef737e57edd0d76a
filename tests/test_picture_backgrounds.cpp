// The three backgrounds of a start: the BDE flag, the help sources that follow a changed help
// choice (and the editor started after them), and the warning picture of the detail choice.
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

TEST(Backgrounds, TheBdeFlagIsOneOnlyForOne) {
  // Only the exact value 1 sets the flag. Other numbers, among them -1, give 0, and so does a
  // missing entry.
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

// Pairs of source and target, such as Source_Alarms_K.html and Source_Alarms.html. The names stand
// in the order in which the copies are expected, since the lists are compared in order.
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
  // A choice of 1 takes the _B sources, the others here _K. Copying depends on the remembered
  // choice being different, so 1 after 1 copies nothing. In the last case no choice is set: it
  // counts as -1, differs from the remembered 0, and is stored as -1. With neither entry, nothing
  // is copied or stored.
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
    // Both sets exist in each case, so a wrong choice shows as a wrong copy and not as a missing
    // file.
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
    // The two positions are indexes into the trace. Index 0 could also mean that nothing was
    // found, so the editor's starts are counted separately.
    size_t lastHelpCopy = 0, editor = 0, editors = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      const std::string event = records[i].Get("event").AsString();
      if (event == "file_copy" && records[i].Get("to").AsString().find("Source_") != std::string::npos) lastHelpCopy = i;
      // The opening quote is added here; the closing one is inside kHelpEditor, after the
      // program's name.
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
    // Compared as a whole list, which checks the order and rules out further copies to the help
    // sources.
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
  // Here 1 takes the B picture and 2 the K picture, again only when the remembered choice differs.
  // An equal choice copies nothing and leaves the entry as it was, and without entries none is
  // created.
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
    // Chosen by target name, so copies made for other parts of the start do not count.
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


}  // namespace
}  // namespace startscreen
