// check and preview on projects whose files and folders are links that leave them, and with
// temporary folders named in every form the start understands: the originals and everything
// outside them stay byte for byte as they were, and check tells what it would tell of the
// same project without links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/scratch/Originals.h"
#include "support/ExampleCopies.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

using startscreen::testing::ProgramResult;
using startscreen::testing::SlurpFile;

const char* const kNow = "2010-03-07 09:05:03";

// Every file below a folder with its content, links followed.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> all;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink);
       it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) all[fs::relative(it->path(), folder).string()] = SlurpFile(it->path());
  return all;
}

// The paths whose content differs between two listings, with what became of them; empty
// when they are equal.
std::string Differences(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string text;
  for (const auto& [path, content] : after) {
    const auto it = before.find(path);
    if (it == before.end()) text += path + " created\n";
    else if (it->second != content) text += path + " changed\n";
  }
  for (const auto& [path, content] : before)
    if (!after.count(path)) text += path + " deleted\n";
  return text;
}

class CheckOriginals : public startscreen::testing::ExampleCopies {
 protected:
  CheckOriginals() : ExampleCopies("startscreen-originals-") {}

  ProgramResult Run(const std::vector<std::string>& args) {
    return startscreen::testing::RunProgram(STARTSCREEN_BINARY, args, root_);
  }
  ProgramResult Check(const fs::path& project) { return Run({"check", project.string(), "--now", kNow}); }
  ProgramResult Preview(const fs::path& project) {
    return Run({"preview", project.string(), "--now", kNow, "-o", (root_ / "screen.svg").string()});
  }

  // A fresh copy of the demo at the same place each time, so that two checks of it read alike.
  fs::path FreshDemo() {
    const fs::path project = root_ / "demo";
    fs::remove_all(project);
    return Copy("demo");
  }

  // Moves `relative` out of the project into the outside folder and puts a link to it in its
  // place, absolute or relative.
  void MoveOut(const fs::path& project, const std::string& relative, bool absolute) {
    const fs::path inside = project / relative;
    const fs::path outside = outside_ / relative;
    fs::create_directories(outside.parent_path());
    fs::rename(inside, outside);
    if (absolute) fs::create_symlink(outside, inside);
    else fs::create_symlink(fs::relative(outside, inside.parent_path()), inside);
  }

  const fs::path outside_ = root_ / "outside";
};

// Each file and folder the start writes, deletes or replaces, as a link that leaves the
// project.
TEST_F(CheckOriginals, LinksThatLeaveTheProjectLeaveTheOutsideAsItWas) {
  struct Layout {
    const char* relative;
    bool absolute;
  };
  const Layout layouts[] = {
      {"Parameter/Info.ini", true},       {"Parameter/Program.ini", false}, {"PicChange.Log", true},
      {"Pics.Log", false},                {"Help", true},                   {"Service", false},
      {"drive-c/Temp", true},             {"drive-c/Temp", false},          {"drive-c", false},
      {"drive-c/KelmarPresets.ini", true}, {"Parameter", true},
  };
  fs::path project = FreshDemo();
  const ProgramResult plainCheck = Check(project);
  ASSERT_EQ(plainCheck.status, 0) << plainCheck.out << plainCheck.err;
  ASSERT_EQ(Preview(project).status, 0);
  const std::string plainPicture = SlurpFile(root_ / "screen.svg");

  for (const Layout& layout : layouts) {
    SCOPED_TRACE(std::string(layout.relative) + (layout.absolute ? " (absolute link)" : " (relative link)"));
    fs::remove_all(outside_);
    project = FreshDemo();
    // A file of the outside folder that no start names.
    fs::create_directories(outside_);
    std::ofstream(outside_ / "unrelated.txt") << "not the start's";
    MoveOut(project, layout.relative, layout.absolute);
    const auto outsideBefore = Contents(outside_);
    const auto projectBefore = Contents(project);

    const ProgramResult check = Check(project);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    // What the start did to the copy is told as for the project without links, a change in
    // a linked folder included.
    EXPECT_EQ(check.out, plainCheck.out);
    EXPECT_EQ(Differences(outsideBefore, Contents(outside_)), "");
    EXPECT_EQ(Differences(projectBefore, Contents(project)), "");

    const ProgramResult preview = Preview(project);
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(SlurpFile(root_ / "screen.svg"), plainPicture);
    EXPECT_EQ(Differences(outsideBefore, Contents(outside_)), "");
    EXPECT_EQ(Differences(projectBefore, Contents(project)), "");
    EXPECT_TRUE(fs::is_symlink(project / layout.relative));
  }
}

// A link that cannot be followed is refused before anything is copied or started.
TEST_F(CheckOriginals, ALinkThatCannotBeFollowedIsRefusedWithItsName) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;
  } cases[] = {
      {"a link that leads nowhere", [](const fs::path& p) { fs::create_symlink(p / "gone", p / "Help" / "Gone.gif"); },
       "Help/Gone.gif cannot be followed"},
      {"a link back into the project", [](const fs::path& p) { fs::create_directory_symlink(p, p / "Standard" / "Again"); },
       "Standard/Again leads back into"},
      {"a link to itself", [](const fs::path& p) { fs::create_symlink(p / "Loop", p / "Loop"); }, "Loop cannot be followed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path project = FreshDemo();
    c.make(project);
    for (const char* command : {"check", "preview"}) {
      const ProgramResult r = std::string(command) == "check" ? Check(project) : Preview(project);
      EXPECT_EQ(r.status, 2) << command << "\n" << r.out << r.err;
      EXPECT_NE(r.err.find(c.why), std::string::npos) << command << "\n" << r.err;
      EXPECT_EQ(r.out.find("Summary:"), std::string::npos) << command;
    }
  }
}

// TEMPVISU as the start reads it: absolute or relative to the working folder, with either
// separator, in other letter case, through a link, or into the project by a link. The start on
// the copy deletes the error window's file and the temporary picture copy in its copy of the
// folder, and the folder itself keeps them.
TEST_F(CheckOriginals, TheTemporaryFolderInEveryFormStaysAsItWas) {
  const fs::path real = fs::canonical(root_);
  const fs::path visu = real / "visu";
  std::string backslashed = visu.string();
  for (char& ch : backslashed)
    if (ch == '/') ch = '\\';
  std::string upper = visu.string();
  upper.replace(upper.size() - 4, 4, "VISU");
  const struct {
    const char* name;
    std::string value;
    bool inProject;  // the folder is the project's drive-c/Temp
  } forms[] = {
      {"absolute", visu.string(), false},
      {"with backslashes", backslashed, false},
      {"relative", "visu", false},
      {"relative with a backslash", ".\\visu", false},
      {"in other letter case", upper, false},
      {"through a link", (real / "visu-link").string(), false},
      {"into the project through a link", (real / "demo-link" / "drive-c" / "Temp").string(), true},
  };
  fs::path project = FreshDemo();
  fs::create_directory_symlink(visu, real / "visu-link");
  fs::create_directory_symlink(project, real / "demo-link");
  char cwd[4096] = {};
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  for (const auto& form : forms) {
    SCOPED_TRACE(std::string(form.name) + ": " + form.value);
    project = FreshDemo();
    fs::remove_all(visu);
    fs::create_directories(visu / "Halden" / "Help");
    fs::copy_file(project / "drive-c" / "Temp" / "ErrorWin.dat", visu / "ErrorWin.dat");
    fs::copy_file(project / "drive-c" / "Temp" / "Halden" / "Help" / "Help_1280.gif", visu / "Halden" / "Help" / "Help_1280.gif");
    std::ofstream(visu / "other.txt") << "not the start's";
    const auto visuBefore = Contents(visu);
    const auto projectBefore = Contents(project);

    setenv("TEMPVISU", form.value.c_str(), 1);
    ASSERT_EQ(::chdir(real.c_str()), 0);  // the folder a relative TEMPVISU is read from
    const ProgramResult check = Check(project);
    const ProgramResult preview = Preview(project);
    ASSERT_EQ(::chdir(cwd), 0);
    unsetenv("TEMPVISU");

    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(Differences(visuBefore, Contents(visu)), "");
    EXPECT_EQ(Differences(projectBefore, Contents(project)), "");
    // The deletions happened, in the copy, and are told by the folder's own names.
    const std::string deleted = form.inProject ? "deleted (3): C:\\Temp\\ErrorWin.dat," : "deleted (2): " + (visu / "ErrorWin.dat").string() + ",";
    EXPECT_NE(check.out.find(deleted), std::string::npos) << check.out;
  }
}

// The guard finds any change to the originals, also one made through a link or one that
// leaves the bytes and the time of a file as they were.
TEST_F(CheckOriginals, TheGuardFindsEveryChangeToTheOriginals) {
  const struct {
    const char* name;
    std::function<void(const fs::path& project, const fs::path& outside)> change;
    std::string changed;  // the path named, below the project
  } cases[] = {
      {"a file in a linked folder", [](const fs::path&, const fs::path& o) { std::ofstream(o / "drive-c" / "Temp" / "ErrorWin.dat") << "x"; },
       "drive-c/Temp/ErrorWin.dat (changed)"},
      {"a file deleted", [](const fs::path& p, const fs::path&) { fs::remove(p / "Pics.Log"); }, "Pics.Log (deleted)"},
      {"a file created", [](const fs::path& p, const fs::path&) { std::ofstream(p / "new.txt") << "x"; }, "new.txt (created)"},
      {"a right taken", [](const fs::path& p, const fs::path&) {
         fs::permissions(p / "PicChange.Log", fs::perms::owner_write, fs::perm_options::remove);
       }, "PicChange.Log (changed)"},
      {"the same bytes written again at the same time", [](const fs::path& p, const fs::path&) {
         const fs::path file = p / "Parameter" / "Info.ini";
         const std::string bytes = SlurpFile(file);
         const auto time = fs::last_write_time(file);
         std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         fs::last_write_time(file, time);
       }, "Parameter/Info.ini (changed)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(outside_);
    const fs::path project = FreshDemo();
    MoveOut(project, "drive-c/Temp", false);
    const startscreen::host::OriginalsGuard guard({project.string()});
    EXPECT_EQ(guard.Describe(), "");
    c.change(project, outside_);
    EXPECT_EQ(guard.Describe(), "the originals changed: " + (project / c.changed).string());
  }
}

}  // namespace
