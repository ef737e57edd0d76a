// The edges of the Windows System under the real API: names with the letters of Windows-1252
// reach their files whatever the system's code page, the profile write keeps the file's other
// lines and replaces it as a whole, a command line with a quote in its program's name starts
// nothing, and the program reads its arguments as wide text and finds a project in a folder
// whose name has letters beyond ASCII.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Platform.h"
#include "host/commands/Command.h"
#include "host/commands/RunCommand.h"
#include "host/commands/WindowsArguments.h"
#include "win32/Win32System.h"
#include "win32/WindowsApi.h"
#include "support/Failures.h"

namespace startscreen {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using startscreen::testing::FailureOf;

std::vector<std::wstring> Listing(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
  return names;
}

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    // "Prüfstand ø": two letters of Windows-1252 that are no ASCII.
    folder_ = fs::path(temp) / (L"startscreen-" + std::to_wstring(GetCurrentProcessId()) + L"-Pr\u00FCfstand \u00F8");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The same folder as the control names it, in Windows-1252.
    char narrow[MAX_PATH * 2] = {};
    const std::wstring wide = folder_.wstring();
    for (size_t i = 0; i < wide.size(); ++i) {
      ASSERT_LT(wide[i], 0x100) << "the temporary folder's path is not Windows-1252";
      narrow[i] = static_cast<char>(wide[i]);
    }
    cp1252_ = narrow;
  }
  void TearDown() override {
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
      SetFileAttributesW(entry.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return cp1252_ + "\\" + name; }

  Win32System system_;
  fs::path folder_;
  std::string cp1252_;
};

TEST_F(Win32Files, NamesWithWindows1252LettersReachTheirFiles) {
  const std::string info = Path("Info \xC4\xE4.ini");  // "Info Ää.ini"
  system_.ReplaceFile(info, "[General]\r\n");
  EXPECT_EQ(Bytes(folder_ / L"Info \u00C4\u00E4.ini"), "[General]\r\n");
  EXPECT_TRUE(system_.FileExists(info));
  EXPECT_TRUE(system_.DirectoryListed(cp1252_));
  EXPECT_EQ(system_.FileLength(info), 11);
  EXPECT_EQ(system_.ReadFile(info, 1), "General]\r\n");

  ASSERT_TRUE(system_.WritePrivateProfileString("General", "StartTime", "09:05:03", info));
  std::string out;
  EXPECT_EQ(system_.GetPrivateProfileString("General", "StartTime", "", out, 255, info), 8u);
  EXPECT_EQ(out, "09:05:03");
  EXPECT_EQ(system_.GetPrivateProfileInt("General", "StartTime", -1, info), 9);

  // A zero byte does not cut the name short: the name with it names no file.
  EXPECT_FALSE(system_.FileExists(info + std::string("\0.bak", 5)));
  EXPECT_NE(FailureOf([&] { system_.ReplaceFile(info + std::string("\0x", 2), "lost"); }), 0);
  EXPECT_EQ(Bytes(folder_ / L"Info \u00C4\u00E4.ini"), "[General]\r\nStartTime=09:05:03\r\n");

  system_.CopyFile(info, Path("Kopie \xF8.ini"));
  EXPECT_EQ(Bytes(folder_ / L"Kopie \u00F8.ini"), "[General]\r\nStartTime=09:05:03\r\n");
  system_.DeleteFile(info);
  EXPECT_FALSE(fs::exists(folder_ / L"Info \u00C4\u00E4.ini"));
  EXPECT_EQ(Listing(folder_), std::vector<std::wstring>{L"Kopie \u00F8.ini"});
}

TEST_F(Win32Files, SeveralEntriesAreWrittenInOneReplacementOrNotAtAll) {
  const std::string original = "; kept\n[General]\nVisuFault=true\n";
  std::ofstream(folder_ / L"Info.ini", std::ios::binary) << original;
  EXPECT_FALSE(system_.WritePrivateProfileEntries("General", {{"StartTime", "1"}, {"VisuFault", "x\r\n[Injected]"}},
                                                  Path("Info.ini")));
  EXPECT_EQ(Bytes(folder_ / L"Info.ini"), original);
  ASSERT_TRUE(system_.WritePrivateProfileEntries(
      "General", {{"StartTime", "09:05:03"}, {"StartDate", "07.03.2010"}, {"VisuFault", "false"}}, Path("Info.ini")));
  EXPECT_EQ(Bytes(folder_ / L"Info.ini"),
            "; kept\n[General]\nVisuFault=false\r\nStartTime=09:05:03\r\nStartDate=07.03.2010\r\n");
  EXPECT_EQ(Listing(folder_), std::vector<std::wstring>{L"Info.ini"}) << "a temporary file was left";
}

TEST_F(Win32Files, TheProfileWriteChangesOneLineAndReplacesTheFileAsAWhole) {
  // LF line ends, a comment and a blank line: the system's own writer would rewrite them all.
  const std::string original = "; commissioning notes\n[Project]\nResolution=1280\n\nLanguage=1\n";
  std::ofstream(folder_ / L"Program.ini", std::ios::binary) << original;
  ASSERT_TRUE(system_.WritePrivateProfileString("Project", "Language", "2", Path("Program.ini")));
  EXPECT_EQ(Bytes(folder_ / L"Program.ini"),
            "; commissioning notes\n[Project]\nResolution=1280\n\nLanguage=2\r\n");
  EXPECT_EQ(Listing(folder_), std::vector<std::wstring>{L"Program.ini"}) << "a temporary file was left";

  // A missing file is created, a missing folder is not, a read-only file is left alone, and an
  // entry with a line break is refused.
  ASSERT_TRUE(system_.WritePrivateProfileString("General", "VisuFault", "0", Path("New.ini")));
  EXPECT_EQ(Bytes(folder_ / L"New.ini"), "[General]\r\nVisuFault=0\r\n");
  EXPECT_FALSE(system_.WritePrivateProfileString("General", "VisuFault", "0", Path("Nowhere\\New.ini")));
  ASSERT_TRUE(SetFileAttributesW((folder_ / L"New.ini").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(system_.WritePrivateProfileString("General", "VisuFault", "1", Path("New.ini")));
  EXPECT_FALSE(system_.WritePrivateProfileString("Project", "Language", "1\r\n[Evil]", Path("Program.ini")));
  EXPECT_EQ(Bytes(folder_ / L"New.ini"), "[General]\r\nVisuFault=0\r\n");
  EXPECT_EQ(Bytes(folder_ / L"Program.ini"),
            "; commissioning notes\n[Project]\nResolution=1280\n\nLanguage=2\r\n");
}

TEST_F(Win32Files, AQuoteInsideTheProgramsNameStartsNothing) {
  try {
    system_.StartProcess("\"C:\\windows\\system32\\cmd.exe\"x.exe\" /c exit", 0);
    ADD_FAILURE() << "started";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), static_cast<int32_t>(ErrorCode::FileNotFound));
  }
}

TEST_F(Win32Files, AnEnvironmentValueOutsideWindows1252HasNoLetterThatNamesAFile) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"STARTSCREEN_TEST_TEMPVISU", L"C:\\\u0141\u00F3d\u017A 3"));
  std::string out;
  EXPECT_EQ(system_.GetEnvironmentVariable("STARTSCREEN_TEST_TEMPVISU", out, 4096), 9u);
  EXPECT_EQ(out, "C:\\?\xF3" "d? 3");
  EXPECT_EQ(system_.GetEnvironmentVariable("STARTSCREEN_TEST_TEMPVISU", out, 5), 10u) << "too small";
  SetEnvironmentVariableW(L"STARTSCREEN_TEST_TEMPVISU", nullptr);
  EXPECT_EQ(system_.GetEnvironmentVariable("STARTSCREEN_TEST_TEMPVISU", out, 4096), 0u);
}

TEST(WindowsArguments, AreReadAsWideTextAndRefusedOutsideWindows1252) {
  std::vector<std::string> args;
  std::string problem;
  ASSERT_TRUE(host::ArgumentsOfCommandLine(
      L"startscreen.exe run \"C:\\Linie 3\" --events tick:TimerN\u00E4chstesBild*1", args, problem));
  EXPECT_EQ(args, (std::vector<std::string>{"run", "C:\\Linie 3", "--events", "tick:TimerN\xC3\xA4" "chstesBild*1"}));
  EXPECT_FALSE(host::ArgumentsOfCommandLine(L"startscreen.exe run C:\\\u0141\u00F3d\u017A", args, problem));
  EXPECT_NE(problem.find("Windows-1252 cannot carry"), std::string::npos) << problem;
}

// The program itself, started with a wide command line, on a copy of the demo in a folder of
// the given name; its exit status.
DWORD RunOnDemoCopy(const std::wstring& folderName, const std::wstring& arguments) {
  wchar_t self[MAX_PATH + 1] = {};
  if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return 98;
  const fs::path program = fs::path(self).parent_path().parent_path() / L"startscreen.exe";
  const fs::path project = fs::temp_directory_path() / (L"startscreen-" + std::to_wstring(GetCurrentProcessId())) / folderName;
  fs::remove_all(project.parent_path());
  fs::create_directories(project.parent_path());
  fs::copy(fs::path(STARTSCREEN_SOURCE_DIR) / "examples" / "demo", project, fs::copy_options::recursive);
  std::wstring line = L"\"" + program.wstring() + L"\" " + arguments.substr(0, arguments.find(L' ')) + L" \"" +
                      project.wstring() + L"\"" + arguments.substr(arguments.find(L' '));
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  DWORD status = 99;
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  fs::remove_all(project.parent_path());
  return status;
}

TEST(WindowsArguments, TheProgramFindsTheTimerWithAnUmlaut) {
  EXPECT_EQ(RunOnDemoCopy(L"Linie 3", L"run --now \"2010-03-07 09:05:03\" --events show,tick:TimerN\u00E4chstesBild*1"), 0u)
      << "the tick of TimerNächstesBild asks for picture 2101";
}

// A System kept to one folder changes nothing outside it, however the path reaches there, and
// says so; inside it everything goes as ever.
TEST_F(Win32Files, AConfinedSystemChangesNothingOutsideItsFolder) {
  fs::create_directories(folder_ / L"inside");
  fs::create_directories(folder_ / L"outside");
  std::ofstream(folder_ / L"outside" / L"Info.ini", std::ios::binary) << "[General]\r\nStartTime=1\r\n";
  std::ofstream(folder_ / L"inside" / L"Help_K_1280.gif", std::ios::binary) << "variant";
  const std::u8string inside = (folder_ / L"inside").u8string();
  std::vector<FileNotice> notices;
  PlatformSetup setup;
  setup.changesOnlyBelow = {std::string(inside.begin(), inside.end())};
  setup.notice = [&](const FileNotice& n) { notices.push_back(n); };
  const std::unique_ptr<System> confined = CreatePlatformSystemWith(setup);
  for (const std::string& outside : {Path("outside\\Info.ini"), Path("inside\\..\\outside\\Info.ini")}) {
    SCOPED_TRACE(outside);
    notices.clear();
    EXPECT_FALSE(confined->WritePrivateProfileString("General", "StartTime", "2", outside));
    EXPECT_EQ(FailureOf([&] { confined->ReplaceFile(outside, "x"); }), 70);
    EXPECT_EQ(FailureOf([&] { confined->CopyFile(Path("inside\\Help_K_1280.gif"), outside); }), 70);
    EXPECT_EQ(FailureOf([&] { confined->DeleteFile(outside); }), 70);
    ASSERT_EQ(notices.size(), 4u);
    for (const FileNotice& n : notices) EXPECT_EQ(n.kind, FileNotice::Kind::OutsideChanges);
  }
  EXPECT_EQ(Bytes(folder_ / L"outside" / L"Info.ini"), "[General]\r\nStartTime=1\r\n");
  EXPECT_TRUE(confined->WritePrivateProfileString("General", "StartTime", "2", Path("inside\\Info.ini")));
  confined->CopyFile(Path("inside\\Help_K_1280.gif"), Path("inside\\Help_1280.gif"));
  EXPECT_EQ(Bytes(folder_ / L"inside" / L"Help_1280.gif"), "variant");
  confined->DeleteFile(Path("inside\\Help_1280.gif"));
  EXPECT_FALSE(fs::exists(folder_ / L"inside" / L"Help_1280.gif"));
}

// A project folder whose name has letters beyond ASCII is found, copied, read and reported
// by run and by check alike, whatever the system's code page: both come to the hand-over.
TEST(WindowsArguments, AProjectFolderWithLettersBeyondAsciiComesToTheHandOver) {
  const struct {
    const wchar_t* folder;
    const char* shown;
  } folders[] = {{L"Motork\u00FChlung", "Motork\xC3\xBChlung"}, {L"Stra\u00DFe 7", "Stra\xC3\x9F" "e 7"}};
  for (const auto& f : folders) {
    for (const wchar_t* command : {L"run", L"check"}) {
      EXPECT_EQ(RunOnDemoCopy(f.folder, std::wstring(command) + L" --now \"2010-03-07 09:05:03\""), 0u)
          << f.shown << ": " << (command[0] == L'r' ? "run" : "check");
    }
  }
}

// The container hosts the control on this machine's own screen and desktop, and its clock may
// start at a set moment: what the embedded runtime alone can pretend is refused, saying why.
TEST(WindowsArguments, TheContainerTakesTheClockAndRefusesAnotherScreenOrDesktop) {
  const struct {
    std::vector<std::string> options;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {{"--now", "2010-03-07 09:05:03"}, nullptr},
      {{"--screen", "800x600"}, "the control is hosted on the real screen"},
      {{"--window", "LineDisplay"}, "the real desktop's windows are the ones looked up"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"C:\\Kelmar\\Line3", "--container"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto parsed = host::ParseCommand(host::RunCommandRows(), args);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(std::holds_alternative<host::RunOptions>(parsed)) << c.options[0];
    } else {
      ASSERT_TRUE(std::holds_alternative<host::UsageError>(parsed)) << c.options[0];
      EXPECT_NE(std::get<host::UsageError>(parsed).message.find(c.refusal), std::string::npos)
          << std::get<host::UsageError>(parsed).message;
    }
  }
}

}  // namespace
}  // namespace startscreen

#endif  // _WIN32
