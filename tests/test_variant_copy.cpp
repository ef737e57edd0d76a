// One picture variant put in place under its generic name: the names formed from the
// templates, the copy over the old file, and the removal of the runtime's stale GIF copy
// below TempFolder, all silent when a file is missing or in the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "pictures/Pictures.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

// A created control at `resolution`, for calling CBKkopieren directly.
class CopyBench {
 public:
  // The resolution goes into the program ini before the host is built and its control created, so
  // a test that needs another resolution needs another bench.
  explicit CopyBench(const std::string& resolution = "1024") {
    p.ProgramIni({"[Project]", "Resolution=" + resolution});
    host = std::make_unique<EmbeddedHost>(p.Options());
    host->Create();
  }
  // Copies; the messages and reports of the copy alone are then in `messages` and `reports`.
  void Copy(int16_t selector, const std::string& source, const std::string& target = "") {
    // The host's message boxes and trace build up from its creation on, so the counts taken here
    // are subtracted after the call to leave what this one copy added.
    const size_t boxes = host->messageBoxes().size();
    const size_t errors = host->trace().Of("error_report").size();
    CBKkopieren(host->control(), selector, host->projectRoot(), source, target);
    messages = host->messageBoxes().size() - boxes;
    reports = host->trace().Of("error_report").size() - errors;
  }
  std::string Read(const std::string& relative) const { return TempProject::Read(p.project / relative); }
  // Where the runtime keeps its copy of a project picture: "C:\Temp\Halden" without TEMPVISU.
  std::filesystem::path TempCopy(const std::string& relative) const { return p.driveC / "Temp" / "Halden" / relative; }
  // Unlike `messages` and `reports`, these records cover the host's whole life. A test that
  // expects exactly one record must therefore copy once on a fresh bench.
  std::vector<host::Json> Records(const char* event) const { return host->trace().Of(event); }

  // Declared before `host` so that it is destroyed after it: the project's folders outlive the
  // runtime working in them.
  TempProject p;
  std::unique_ptr<EmbeddedHost> host;
  size_t messages = 0, reports = 0;
};

// Takes the path by value and returns the changed copy. The tables write folders with "/" for the
// file system, while the trace records hold backslashes.
std::string Backslashed(std::string path) {
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  return path;
}

TEST(CBKkopieren, FormsSourceAndTargetFromTheTemplatesAndCopiesTheVariant) {
  struct Case {
    int16_t selector;
    const char* resolution;
    const char* sourceTemplate;
    // Empty means that the target is formed from the source template.
    const char* targetTemplate;
    const char* source;  // "/" separates folders
    const char* target;
  };
  // With selector 1 and resolution 800, "F_Exit*CBK*_*AUFL*.gif" names the source
  // "F_Exit_B_800.gif"; the target drops the *CBK* marker and becomes "F_Exit_800.gif". The marker
  // brings its own underscore, hence the double one in "P_1024__Bx1024.gif". Selectors 0, 2 and -1
  // give "_K". Markers are found in any letter case and at every place they occur, and a source
  // template without *CBK* is copied under the name it has.
  const Case cases[] = {
      {1, "800", "Standard\\F_Exit*CBK*_*AUFL*.gif", "", "Standard/F_Exit_B_800.gif", "Standard/F_Exit_800.gif"},
      {0, "1024", "Standard\\F_Exit*CBK*_*AUFL*.gif", "", "Standard/F_Exit_K_1024.gif", "Standard/F_Exit_1024.gif"},
      {2, "1024", "Standard\\F_Exit*CBK*_*AUFL*.gif", "", "Standard/F_Exit_K_1024.gif", "Standard/F_Exit_1024.gif"},
      {-1, "1280", "Standard\\F_Exit*CBK*_*AUFL*.gif", "", "Standard/F_Exit_K_1280.gif", "Standard/F_Exit_1280.gif"},
      {1, "1024", "Standard\\LineDisplay_Navi_*AUFL*.gif", "Standard\\LineDisplay_*AUFL*.gif",
       "Standard/LineDisplay_Navi_1024.gif", "Standard/LineDisplay_1024.gif"},
      {0, "1024", "Program\\Help\\Source_Alarms*CBK*.html", "", "Program/Help/Source_Alarms_K.html",
       "Program/Help/Source_Alarms.html"},
      {1, "1024", "Help\\help*cbk*_*Aufl*.gif", "", "Help/help_B_1024.gif", "Help/help_1024.gif"},
      {1, "1024", "Twice\\P_*AUFL*_*CBK*x*AUFL*.gif", "", "Twice/P_1024__Bx1024.gif", "Twice/P_1024_x1024.gif"},
      {0, "800", "Multi\\A*CBK*B*CBK*.bmp", "Multi\\*cBk*G*AUFL*.bmp", "Multi/A_KB_K.bmp", "Multi/G800.bmp"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sourceTemplate + std::string(" / ") + std::to_string(k.selector));
    CopyBench bench(k.resolution);
    bench.p.Write(k.source, std::string("variant ") + k.source);
    // An existing target makes the case prove an overwrite, not just the creation of a file.
    bench.p.Write(k.target, "the old picture");
    bench.Copy(k.selector, k.sourceTemplate, k.targetTemplate);

    EXPECT_EQ(bench.Read(k.target), std::string("variant ") + k.source);
    EXPECT_EQ(bench.Read(k.source), std::string("variant ") + k.source) << "the variant stays";
    const auto copies = bench.Records("file_copy");
    ASSERT_EQ(copies.size(), 1u);
    // The relative path is appended directly, so the expected value relies on projectRoot() ending
    // in a backslash.
    EXPECT_EQ(copies[0].Get("from").AsString(), bench.host->projectRoot() + Backslashed(k.source));
    EXPECT_EQ(copies[0].Get("to").AsString(), bench.host->projectRoot() + Backslashed(k.target));
    EXPECT_TRUE(copies[0].Get("ok").AsBool());
    EXPECT_EQ(bench.reports, 0u);
  }
}

TEST(CBKkopieren, RemovesTheTemporaryCopyOfAGifTargetOnly) {
  struct Case {
    const char* sourceTemplate;
    const char* target;
    bool removed;
  };
  // The extension of the target decides, in any letter case: ".GIF" and ".Gif" count as ".gif",
  // while ".html" and ".bmp" leave the temporary copy in place.
  const Case cases[] = {
      {"Standard\\F_Exit*CBK*_*AUFL*.gif", "Standard/F_Exit_1024.gif", true},
      {"Standard\\F_Exit*CBK*_*AUFL*.GIF", "Standard/F_Exit_1024.GIF", true},
      {"Standard\\F_Exit*CBK*_*AUFL*.Gif", "Standard/F_Exit_1024.Gif", true},
      {"Program\\Help\\Source_Alarms*CBK*.html", "Program/Help/Source_Alarms.html", false},
      {"Standard\\warn_00*CBK*_*AUFL*.bmp", "Standard/warn_00_1024.bmp", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sourceTemplate);
    CopyBench bench;
    TempProject::WriteAt(bench.TempCopy(k.target), "stale copy");
    // No variant was written, so the removal is seen here independently of a successful copy.
    bench.Copy(0, k.sourceTemplate);
    EXPECT_EQ(std::filesystem::exists(bench.TempCopy(k.target)), !k.removed);
    const auto deletes = bench.Records("file_delete");
    if (k.removed) {
      ASSERT_EQ(deletes.size(), 1u);
      // The trace names the path as the control sees it, on drive C, although the file itself lies
      // below the bench's `driveC` folder.
      EXPECT_EQ(deletes[0].Get("path").AsString(), "C:\\Temp\\Halden\\" + Backslashed(k.target));
    } else {
      EXPECT_TRUE(deletes.empty());
    }
  }
}

TEST(CBKkopieren, AMissingVariantLeavesTheTargetAndStillRemovesTheTemporaryCopy) {
  CopyBench bench;
  bench.p.Write("Help/Help_1024.gif", "the old picture");
  TempProject::WriteAt(bench.TempCopy("Help/Help_1024.gif"), "stale copy");
  // Selector 1 asks for "Help_B_1024.gif", which does not exist; the old picture must survive the
  // failed copy.
  bench.Copy(1, "Help\\Help*CBK*_*AUFL*.gif");

  EXPECT_EQ(bench.Read("Help/Help_1024.gif"), "the old picture");
  ASSERT_EQ(bench.Records("file_copy").size(), 1u);
  EXPECT_FALSE(bench.Records("file_copy")[0].Get("ok").AsBool());
  EXPECT_FALSE(std::filesystem::exists(bench.TempCopy("Help/Help_1024.gif")));
  EXPECT_EQ(bench.reports, 0u);
  EXPECT_EQ(bench.messages, 0u);
}

TEST(CBKkopieren, ATargetThatCannotBeOverwrittenIsPassedOverSilently) {
  CopyBench bench;
  bench.p.Write("Help/Help_B_1024.gif", "variant");
  // A folder with something in it stands under the target's name, so a file copy cannot replace
  // it.
  std::filesystem::create_directories(bench.p.project / "Help" / "Help_1024.gif" / "inside");
  bench.Copy(1, "Help\\Help*CBK*_*AUFL*.gif");

  EXPECT_TRUE(std::filesystem::is_directory(bench.p.project / "Help" / "Help_1024.gif" / "inside"));
  EXPECT_FALSE(bench.Records("file_copy")[0].Get("ok").AsBool());
  // The removal of the temporary copy is attempted even though the copy failed.
  EXPECT_EQ(bench.Records("file_delete").size(), 1u);
  EXPECT_EQ(bench.reports, 0u);
  EXPECT_EQ(bench.messages, 0u);
}

TEST(CBKkopieren, AMissingTempFolderIsPassedOverSilently) {
  CopyBench bench;
  // With another TempFolder the check of "Temp" below `driveC` would say nothing about the folder
  // the control uses, so the test stops here.
  ASSERT_EQ(bench.host->control().TempFolder, "C:\\Temp\\Halden") << "TEMPVISU must be unset for this test";
  ASSERT_FALSE(std::filesystem::exists(bench.p.driveC / "Temp"));
  bench.p.Write("Help/Help_K_1024.gif", "variant");
  bench.Copy(0, "Help\\Help*CBK*_*AUFL*.gif");

  EXPECT_EQ(bench.Read("Help/Help_1024.gif"), "variant");
  const auto deletes = bench.Records("file_delete");
  ASSERT_EQ(deletes.size(), 1u);
  // The deletion is still tried and recorded as failed, but raises neither a report nor a message
  // box.
  EXPECT_FALSE(deletes[0].Get("ok").AsBool());
  EXPECT_EQ(bench.reports, 0u);
  EXPECT_EQ(bench.messages, 0u);
}

}  // namespace
}  // namespace startscreen
