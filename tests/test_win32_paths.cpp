// Paths on Windows as a person gives them and as the control names them: every form of a
// folder on the command line keeps its root (a drive, a UNC server and share, a literal
// "\\?\" name) or is refused, and the drive substitution leaves the host's own folders alone,
// so that a project on C: works while drive C stands for the project's drive-c folder.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "host/commands/Command.h"
#include "host/commands/RunCommand.h"
#include "hosting/Utf8Path.h"
#include "win32/DriveSubstitution.h"
#include "win32/Win32System.h"
#include "win32/WindowsApi.h"

namespace startscreen {
namespace {

namespace fs = std::filesystem;

// The test's own folder on the system's temporary drive, the current folder while it runs.
class Win32Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("startscreen-" + std::to_string(GetCurrentProcessId()) + "-paths");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    former_ = fs::current_path();
    fs::current_path(folder_);
    here_ = folder_.string();
  }
  void TearDown() override {
    fs::current_path(former_);
    fs::remove_all(folder_);
  }
  fs::path folder_, former_;
  std::string here_;
};

TEST_F(Win32Paths, EveryFormOfAFolderKeepsItsRootOrIsRefused) {
  ASSERT_EQ(here_.substr(1, 2), ":\\");
  const std::string drive = here_.substr(0, 2);
  const struct {
    std::string given;
    std::optional<std::string> used;  // none: a usage error
  } cases[] = {
      {"C:\\Kelmar\\Line3", "C:\\Kelmar\\Line3"},
      {"c:/Kelmar/Line3/", "c:\\Kelmar\\Line3"},
      {"C:\\Kelmar\\.\\Old\\..\\Line3\\\\", "C:\\Kelmar\\Line3"},
      {"C:\\", "C:\\"},
      {"Line3", here_ + "\\Line3"},
      {"..\\Line3", folder_.parent_path().string() + "\\Line3"},
      {drive + "Line3", here_ + "\\Line3"},  // the drive's current folder
      {"\\Kelmar\\Line3", drive + "\\Kelmar\\Line3"},  // the current drive's root
      {"\\\\server\\share\\Line3", "\\\\server\\share\\Line3"},
      {"//server/share/Line3/", "\\\\server\\share\\Line3"},
      {"\\\\server\\share\\..\\Line3", "\\\\server\\share\\Line3"},  // no way above the share
      {"\\\\server\\share", "\\\\server\\share"},
      {"\\\\?\\C:\\Kelmar\\Line3\\", "\\\\?\\C:\\Kelmar\\Line3"},  // taken literally
      {"\\\\?\\C:\\", "\\\\?\\C:\\"},
      {"\\\\?\\UNC\\server\\share\\Line3", "\\\\?\\UNC\\server\\share\\Line3"},
      {"\\\\server", std::nullopt},  // a server without a share
      {"\\\\server\\", std::nullopt},
      {"\\\\.\\C:\\Kelmar", std::nullopt},  // a device
      {"//./C:/Kelmar", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(host::AbsolutePath(c.given), c.used);
    // The project, a drive's folder and the module alike.
    const std::string module = c.given.back() == '\\' || c.given.back() == '/' ? "Bin\\StartScreen.ocx" : "\\Bin\\StartScreen.ocx";
    const auto parsed =
        host::ParseCommand(host::RunCommandRows(), {c.given, "--drive", "D=" + c.given, "--module", c.given + module});
    if (!c.used) {
      ASSERT_TRUE(std::holds_alternative<host::UsageError>(parsed));
      EXPECT_NE(std::get<host::UsageError>(parsed).message.find(c.given), std::string::npos);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<host::RunOptions>(parsed)) << std::get<host::UsageError>(parsed).message;
    const host::HostOptions& o = std::get<host::RunOptions>(parsed).start.host;
    EXPECT_EQ(o.project, *c.used);
    EXPECT_EQ(o.drives.at('D'), *c.used);
    EXPECT_EQ(o.modulePath, *c.used + (c.used->back() == '\\' ? "" : "\\") + "Bin\\StartScreen.ocx");
  }
}

TEST(InsideFolder, IsDecidedAsTheSystemComparesNames) {
  const struct {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"C:\\Kelmar\\Line3\\Parameter\\Program.ini", "C:\\Kelmar\\Line3", true},
      {"c:/kelmar/LINE3/Parameter", "C:\\Kelmar\\Line3\\", true},
      {"C:\\Kelmar\\Line3", "C:\\Kelmar\\Line3", true},
      {"C:\\Kelmar\\Line30\\x", "C:\\Kelmar\\Line3", false},
      {"C:\\Kelmar", "C:\\Kelmar\\Line3", false},
      {"C:\\KelmarPresets.ini", "C:\\Kelmar", false},
      {"\\\\server\\share\\Line3\\x", "\\\\server\\share\\Line3", true},
      {"C:\\x", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

// A project in a folder on the drive that C stands for: its own files are found where they
// are, while C:\... names the files of the project's drive-c folder.
TEST_F(Win32Paths, AProjectOnAMappedDriveReadsItsOwnFilesAndThePanelsDrive) {
  const fs::path project = folder_ / "Line3";
  fs::create_directories(project / "Parameter");
  fs::create_directories(project / "drive-c");
  fs::create_directories(folder_ / "Program Files" / "Line3" / "Bin");
  std::ofstream(project / "Parameter" / "Program.ini", std::ios::binary) << "[Project]\r\nNumberOfMachines=2\r\n";
  std::ofstream(project / "drive-c" / "KelmarPresets.ini", std::ios::binary) << "[Project]\r\nLanguage=1\r\n";
  std::ofstream(folder_ / "Program Files" / "Line3" / "Tool.exe", std::ios::binary) << "MZ";
  std::ofstream(folder_ / "Outside.ini", std::ios::binary) << "[Project]\r\n";
  const std::string letter = here_.substr(0, 1);
  DriveSubstitution mapped(std::make_unique<Win32System>(), {{letter[0], (project / "drive-c").string()}},
                           {project.string(), (folder_ / "Program Files" / "Line3").string()});

  EXPECT_EQ(mapped.GetPrivateProfileInt("Project", "NumberOfMachines", -1, (project / "Parameter" / "Program.ini").string()), 2);
  EXPECT_EQ(mapped.GetPrivateProfileInt("Project", "Language", -1, letter + ":\\KelmarPresets.ini"), 1);
  EXPECT_TRUE(mapped.FileExists((folder_ / "Program Files" / "Line3" / "Tool.exe").string()));
  // Any other path on the drive is the panel's, below drive-c.
  EXPECT_FALSE(mapped.FileExists((folder_ / "Outside.ini").string()));
  mapped.ReplaceFile((project / "Parameter" / "Info.ini").string(), "[General]\r\n");
  EXPECT_TRUE(fs::exists(project / "Parameter" / "Info.ini"));
  EXPECT_FALSE(fs::exists(project / "drive-c" / folder_.relative_path() / "Line3"));
}

}  // namespace
}  // namespace startscreen

#endif  // _WIN32
