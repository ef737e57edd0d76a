// The Windows System against the real Windows API, in a temporary folder of its own.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "win32/DriveSubstitution.h"
#include "win32/Win32System.h"
#include "win32/WindowsApi.h"
#include "support/Failures.h"

namespace startscreen {
namespace {

namespace fs = std::filesystem;

// Drives Win32System against real files, profile files, environment variables, processes and
// windows, and DriveSubstitution both as plain path rewriting and wrapped around a Win32System.
// Every fixture test works in a fresh folder named by process number and test name, so suites
// running side by side do not meet. Short names become files there through Path, Write and Read,
// while the calls under test get full paths. FailureOf turns a failing call into its error number,
// which the tests compare with an ErrorCode, or with 0 where the exact failure does not matter.
class Win32SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathA(sizeof(temp), temp), 0u);
    folder_ = fs::path(temp) / ("startscreen-" + std::to_string(GetCurrentProcessId()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died can leave a folder of this name, and process numbers are reused. It has to
    // go, because tests count the entries of the folder.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Some tests leave read-only files behind, such as locked.bmp and Program.ini. Windows refuses
    // to delete those, so the attributes are reset before the folder is removed.
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  // Binary mode keeps "\r\n" as two bytes, so comparisons see exactly what was written. A file
  // that cannot be opened reads as an empty string, which awaitLine below uses to wait for a file
  // that does not exist yet.
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Counts the direct entries only, files and folders alike, so a leftover temporary file shows up
  // as one too many.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }
  // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
  // on.
  void SetAttributes(const std::string& name, DWORD attributes) const {
    ASSERT_TRUE(SetFileAttributesA(Path(name).c_str(), attributes));
  }

  Win32System system_;
  fs::path folder_;
};

using startscreen::testing::FailureOf;

// Several system errors share one failure: a missing path and an invalid drive both give
// PathNotFound, and a file held open by another process counts as PermissionDenied. A full disk
// and a malformed name both end as PathFileAccessError.
TEST(Win32Failure, MapsSystemErrorsToThePlatformsFailures) {
  const struct {
    DWORD systemError;
    ErrorCode expected;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, ErrorCode::FileNotFound},
      {ERROR_PATH_NOT_FOUND, ErrorCode::PathNotFound},
      {ERROR_INVALID_DRIVE, ErrorCode::PathNotFound},
      {ERROR_ACCESS_DENIED, ErrorCode::PermissionDenied},
      {ERROR_SHARING_VIOLATION, ErrorCode::PermissionDenied},
      {ERROR_DISK_FULL, ErrorCode::PathFileAccessError},
      {ERROR_INVALID_NAME, ErrorCode::PathFileAccessError},
  };
  for (const auto& c : cases) {
    const RuntimeError error = Win32Failure(c.systemError);
    EXPECT_EQ(error.number(), static_cast<int32_t>(c.expected)) << "system error " << c.systemError;
    // The text has to be the one DescribeError gives for the same number, so number and
    // description cannot drift apart.
    EXPECT_EQ(error.failure().description, DescribeError(error.number()));
    EXPECT_EQ(error.failure().source, kErrorSource);
  }
}

TEST_F(Win32SystemTest, ProfileFunctionsReadAndWriteThroughTheSystem) {
  const std::string ini = Path("Info.ini");
  // The file does not exist yet, so the default comes back, and as a signed -1.
  EXPECT_EQ(system_.GetPrivateProfileInt("General", "Count", -1, ini), -1);
  // Windows strips trailing blanks from the default, so a default of 255 blanks yields length 0.
  // The output must still be overwritten: "untouched" becomes empty.
  std::string out = "untouched";
  EXPECT_EQ(system_.GetPrivateProfileString("General", "Name", std::string(255, ' '), out, 255,
                                            ini),
            0u);
  EXPECT_EQ(out, "");

  ASSERT_TRUE(system_.WritePrivateProfileString("General", "Count", "65535", ini));
  ASSERT_TRUE(system_.WritePrivateProfileString("General", "Long", std::string(300, 'x'), ini));
  // Section and key are found whatever their case. 65535 must come back whole, not cut to a signed
  // 16-bit -1.
  EXPECT_EQ(system_.GetPrivateProfileInt("general", "COUNT", -1, ini), 65535);
  // A size of 255 includes the terminating null, so 254 of the 300 characters arrive and 254 is
  // the count returned.
  EXPECT_EQ(system_.GetPrivateProfileString("General", "Long", std::string(255, ' '), out, 255,
                                            ini),
            254u);
  EXPECT_EQ(out, std::string(254, 'x'));

  // Writing creates a missing file but not a missing folder, and the failure is reported as false,
  // not thrown.
  EXPECT_FALSE(system_.WritePrivateProfileString("General", "Count", "1",
                                                 Path("missing\\folder\\Info.ini")));
}

TEST_F(Win32SystemTest, EnvironmentValueKeepsItsBlanksAndAskTooSmallGivesTheSizeNeeded) {
  ASSERT_TRUE(SetEnvironmentVariableA("STARTSCREEN_TEST_VALUE", "  C:\\Temp  "));
  std::string out;
  // Two blanks, seven characters of path and two blanks make 11; the terminating null is not
  // counted when the value fits.
  EXPECT_EQ(system_.GetEnvironmentVariable("STARTSCREEN_TEST_VALUE", out, 4096), 11u);
  EXPECT_EQ(out, "  C:\\Temp  ");

  std::string small = "as it was";
  // With room for only 5 the result is the size needed including the null, 11 + 1 = 12, and the
  // output stays as it was. A result larger than the size passed therefore means that nothing was
  // delivered.
  EXPECT_EQ(system_.GetEnvironmentVariable("STARTSCREEN_TEST_VALUE", small, 5), 12u);
  EXPECT_EQ(small, "as it was");

  // A null value deletes the variable. This clears the environment shared by the whole suite and
  // sets up the check that an absent variable gives 0.
  SetEnvironmentVariableA("STARTSCREEN_TEST_VALUE", nullptr);
  EXPECT_EQ(system_.GetEnvironmentVariable("STARTSCREEN_TEST_VALUE", out, 4096), 0u);
}

TEST_F(Win32SystemTest, FileExistsOnlyForOrdinaryFilesAndListingFindsFoldersToo) {
  Write("plain.txt", "x");
  Write("readonly.txt", "x");
  Write("hidden.txt", "x");
  Write("system.txt", "x");
  fs::create_directory(folder_ / "folder");
  SetAttributes("readonly.txt", FILE_ATTRIBUTE_READONLY);
  SetAttributes("hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes("system.txt", FILE_ATTRIBUTE_SYSTEM);

  EXPECT_TRUE(system_.FileExists(Path("plain.txt")));
  EXPECT_TRUE(system_.FileExists(Path("readonly.txt")));
  // Hidden and system files count as absent, as a folder does, while read-only alone does not
  // matter.
  EXPECT_FALSE(system_.FileExists(Path("hidden.txt")));
  EXPECT_FALSE(system_.FileExists(Path("system.txt")));
  EXPECT_FALSE(system_.FileExists(Path("folder")));
  EXPECT_FALSE(system_.FileExists(Path("missing.txt")));

  EXPECT_TRUE(system_.DirectoryListed(Path("folder")));
  // Despite its name the call accepts a plain file as well, so true means that some entry of that
  // name exists, not that it is a folder.
  EXPECT_TRUE(system_.DirectoryListed(Path("plain.txt")));
  EXPECT_FALSE(system_.DirectoryListed(Path("missing")));
}

TEST_F(Win32SystemTest, CopyOverwritesAndAFailedCopyLeavesTheTargetAsItWas) {
  Write("from.bmp", "new picture");
  Write("to.bmp", "old picture");
  system_.CopyFile(Path("from.bmp"), Path("to.bmp"));
  EXPECT_EQ(Read("to.bmp"), "new picture");

  EXPECT_EQ(FailureOf([&] { system_.CopyFile(Path("missing.bmp"), Path("to.bmp")); }),
            static_cast<int32_t>(ErrorCode::FileNotFound));
  EXPECT_EQ(Read("to.bmp"), "new picture");

  // A read-only target makes the copy fail at its last step, when the temporary file already
  // exists. The three entries counted below are from.bmp, to.bmp and locked.bmp.
  Write("locked.bmp", "kept");
  SetAttributes("locked.bmp", FILE_ATTRIBUTE_READONLY);
  EXPECT_NE(FailureOf([&] { system_.CopyFile(Path("from.bmp"), Path("locked.bmp")); }), 0);
  EXPECT_EQ(Read("locked.bmp"), "kept");
  EXPECT_EQ(Entries(), 3u) << "no temporary file is left behind";

  EXPECT_EQ(FailureOf([&] { system_.CopyFile(Path("from.bmp"), Path("nowhere\\to.bmp")); }),
            static_cast<int32_t>(ErrorCode::PathNotFound));
}

TEST_F(Win32SystemTest, DeleteLengthAndReadFailAsThePlatformDoes) {
  const struct {
    const char* name;
    ErrorCode expected;
  } missing[] = {{"missing.txt", ErrorCode::FileNotFound},
                 {"nowhere\\missing.txt", ErrorCode::PathNotFound}};
  // Only DeleteFile tells a missing folder from a missing file; FileLength and ReadFile answer
  // FileNotFound for both.
  for (const auto& m : missing) {
    EXPECT_EQ(FailureOf([&] { system_.DeleteFile(Path(m.name)); }),
              static_cast<int32_t>(m.expected))
        << m.name;
    EXPECT_EQ(FailureOf([&] { system_.FileLength(Path(m.name)); }),
              static_cast<int32_t>(ErrorCode::FileNotFound));
    EXPECT_EQ(FailureOf([&] { system_.ReadFile(Path(m.name)); }),
              static_cast<int32_t>(ErrorCode::FileNotFound));
  }

  // Each line is 8 characters plus "\r\n", so the file has 20 bytes and offset 10 is the start of
  // the second line. Offsets at the end (20) or past it (99) give an empty string, not a failure.
  Write("Pics.Log", "line one\r\nline two\r\n");
  EXPECT_EQ(system_.FileLength(Path("Pics.Log")), 20);
  EXPECT_EQ(system_.ReadFile(Path("Pics.Log")), "line one\r\nline two\r\n");
  EXPECT_EQ(system_.ReadFile(Path("Pics.Log"), 10), "line two\r\n");
  EXPECT_EQ(system_.ReadFile(Path("Pics.Log"), 20), "");
  EXPECT_EQ(system_.ReadFile(Path("Pics.Log"), 99), "");

  system_.DeleteFile(Path("Pics.Log"));
  EXPECT_FALSE(fs::exists(folder_ / "Pics.Log"));
}

TEST_F(Win32SystemTest, ReplaceSwapsTheWholeFileOrLeavesTheOldOne) {
  Write("Program.ini", "[Project]\r\nOld=1\r\n");
  system_.ReplaceFile(Path("Program.ini"), "[Project]\r\nNew=2\r\n");
  EXPECT_EQ(Read("Program.ini"), "[Project]\r\nNew=2\r\n");
  // Empty content is valid: it creates a file of no bytes.
  system_.ReplaceFile(Path("Created.ini"), "");
  EXPECT_TRUE(fs::exists(folder_ / "Created.ini"));
  EXPECT_EQ(Entries(), 2u);

  SetAttributes("Program.ini", FILE_ATTRIBUTE_READONLY);
  EXPECT_NE(FailureOf([&] { system_.ReplaceFile(Path("Program.ini"), "lost"); }), 0);
  EXPECT_EQ(Read("Program.ini"), "[Project]\r\nNew=2\r\n");
  EXPECT_EQ(Entries(), 2u) << "the temporary file is removed";

  EXPECT_EQ(FailureOf([&] { system_.ReplaceFile(Path("nowhere\\Program.ini"), "x"); }),
            static_cast<int32_t>(ErrorCode::PathNotFound));
}

TEST_F(Win32SystemTest, StartProcessReturnsAtOnceAndAMissingProgramIsFileNotFound) {
  // A program that cannot be found fails within the call itself, so the caller learns of it
  // without waiting for a process.
  EXPECT_EQ(FailureOf([&] { system_.StartProcess(Path("NoSuchProgram.exe") + " /x", 1); }),
            static_cast<int32_t>(ErrorCode::FileNotFound));

  const std::string marker = Path("started.txt");
  // The quotes keep the marker's path whole for the redirection when the temporary folder's name
  // has blanks.
  system_.StartProcess("cmd.exe /c echo started> \"" + marker + "\"", 0);
  // The command line ran as a new process: its file comes, however long it takes.
  while (!fs::exists(marker)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(Win32SystemTest, WindowsAreFoundByTitleAndAMissingHandleIsLeftAlone) {
  EXPECT_EQ(system_.FindWindow("StartScreen test: no such window"), 0u);
  // Handle 0 is what FindWindow gives for no match, so both calls must accept it and return
  // without a failure.
  system_.ShowWindow(0, 7);
  system_.SetActiveWindow(0);

  // STATIC is a class Windows registers itself, so the test needs no window class or message loop
  // of its own. The title is what FindWindow searches for.
  HWND window = CreateWindowExA(0, "STATIC", "StartScreen test window", WS_OVERLAPPED, 0, 0, 10,
                                10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) GTEST_SKIP() << "no window station to create a window in";
  const WindowHandle found = system_.FindWindow("StartScreen test window");
  EXPECT_EQ(found, static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(window)));
  // Show state 7 minimizes the window, which IsIconic confirms.
  system_.ShowWindow(found, 7);
  EXPECT_TRUE(IsIconic(window));
  DestroyWindow(window);
}

TEST(SubstituteDrive, RewritesOnlyAMappedLetterAtTheStart) {
  // D's folder ends in a separator and C's does not, so the cases show that exactly one separator
  // joins folder and rest. The letter matches in either case, and the rest keeps its own slashes:
  // "c:/Temp/Halden" becomes "Z:\work\drive-c/Temp/Halden". "C:" alone gets no separator at all.
  const std::map<char, std::string> drives{{'C', "Z:\\work\\drive-c"}, {'D', "Z:\\d\\"}, {'E', ""}};
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\KelmarPresets.ini", "Z:\\work\\drive-c\\KelmarPresets.ini"},
      {"c:/Temp/Halden", "Z:\\work\\drive-c/Temp/Halden"},
      {"C:", "Z:\\work\\drive-c"},
      {"C:\\", "Z:\\work\\drive-c\\"},
      {"C:Software.txt", "Z:\\work\\drive-c\\Software.txt"},  // the root is the drive's folder
      {"D:\\x", "Z:\\d\\x"},                                 // no doubled separator
      {"E:\\x", ".\\x"},                                      // an empty folder is the current one
      {"F:\\x", "F:\\x"},                                     // not mapped: the system's own
      {"\\\\server\\share\\C:\\x", "\\\\server\\share\\C:\\x"},
      {"relative\\C:\\x", "relative\\C:\\x"},
      {"1:\\x", "1:\\x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SubstituteDrive(drives, c.path), c.expected) << c.path;
}

// The stand-in companion program built beside the suite, which appends its arguments to a
// file named as itself with ".out" added.
fs::path StandIn() {
  char suite[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, suite, MAX_PATH);
  return fs::path(std::string(suite, length)).parent_path() / "companion_standin.exe";
}

TEST_F(Win32SystemTest, MappedDriveReachesItsFolderForFilesProfilesAndPrograms) {
  fs::create_directories(folder_ / "With Blank");
  // The wrapper owns the system it forwards to. The second drive is mapped as 'r' but used as "R:"
  // below, so the case of a mapping's letter must not matter either.
  DriveSubstitution mapped(std::make_unique<Win32System>(),
                           {{'Q', folder_.string()}, {'r', (folder_ / "With Blank").string()}});

  // "q:/", "Q:\" and "Q:" without a separator must all reach the same file in the mapped folder.
  ASSERT_TRUE(mapped.WritePrivateProfileString("Project", "ActualMachine", "2", "q:/Presets.ini"));
  EXPECT_EQ(Read("Presets.ini"), "[Project]\r\nActualMachine=2\r\n");
  EXPECT_EQ(mapped.GetPrivateProfileInt("Project", "ActualMachine", -1, "Q:\\Presets.ini"), 2);
  std::string out;
  EXPECT_EQ(mapped.GetPrivateProfileString("Project", "ActualMachine", "", out, 255, "Q:Presets.ini"), 1u);
  EXPECT_EQ(out, "2");

  EXPECT_TRUE(mapped.FileExists("Q:\\Presets.ini"));
  EXPECT_TRUE(mapped.DirectoryListed("Q:\\With Blank"));
  mapped.CopyFile("Q:\\Presets.ini", "R:\\Copy.ini");
  // "[Project]" with its line end is 11 bytes and "ActualMachine=2" with its own is 17, together
  // 28. Offset 11 below therefore skips the section line.
  EXPECT_EQ(mapped.FileLength("r:\\Copy.ini"), 28);
  EXPECT_EQ(mapped.ReadFile("R:\\Copy.ini", 11), "ActualMachine=2\r\n");
  mapped.ReplaceFile("R:\\Copy.ini", "new");
  EXPECT_EQ(Read("With Blank/Copy.ini"), "new");
  mapped.DeleteFile("R:\\Copy.ini");
  EXPECT_FALSE(fs::exists(folder_ / "With Blank" / "Copy.ini"));
  // A path of another letter is the system's own.
  EXPECT_TRUE(mapped.FileExists(Path("Presets.ini")));
  EXPECT_EQ(FailureOf([&] { mapped.FileLength("Q:\\missing.ini"); }),
            static_cast<int32_t>(ErrorCode::FileNotFound));

  // The program's drive is rewritten, quoted or not, and the arguments pass as written; a
  // folder with blanks gets quotes around a program written without them.
  fs::copy_file(StandIn(), folder_ / "With Blank" / "Quoted.exe");
  // Two copies under different names, because the output file is named after the program: each
  // start can then be awaited on its own.
  fs::copy_file(StandIn(), folder_ / "With Blank" / "Bare.exe");
  mapped.StartProcess("\"Q:\\With Blank\\Quoted.exe\" /a \"b c\"", 0);
  mapped.StartProcess("R:\\Bare.exe /x", 0);
  // StartProcess does not wait, so the output is polled until it has content. A missing or still
  // empty file reads as "" and keeps the loop going.
  const auto awaitLine = [&](const std::string& name) {
    std::string line;
    while (line.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      line = Read("With Blank/" + name + ".out");
    }
    return line;
  };
  // The brackets mark where arguments begin and end: "b c" must arrive as one argument without its
  // quotes.
  EXPECT_EQ(awaitLine("Quoted.exe"), "[/a][b c]\n");
  EXPECT_EQ(awaitLine("Bare.exe"), "[/x]\n");
}

TEST_F(Win32SystemTest, NowIsTheLocalClock) {
  // The clock moves between the two readings, so only the year is compared and the other parts are
  // checked for range.
  const LocalDateTime now = system_.Now();
  SYSTEMTIME local = {};
  GetLocalTime(&local);
  EXPECT_EQ(now.year, local.wYear);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.second, 59);
}

}  // namespace
}  // namespace startscreen

#endif  // _WIN32
