// The Windows System's file replacement under the real API: the new content goes to a
// temporary file beside the target, named as on every platform, which is flushed before it is
// renamed over the target, for a copy as for new content; the first replacement in a folder
// removes the temporary files there that writers killed midway left behind, and nothing else.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "win32/Win32System.h"
#include "win32/WindowsApi.h"
#include "support/ImportHook.h"

namespace startscreen {
namespace {

namespace fs = std::filesystem;
using startscreen::testing::ImportHook;

class Win32Replace : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("startscreen-" + std::to_string(GetCurrentProcessId()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
    return names;
  }
  // Sets the file's last write to an hour ago.
  void MakeOld(const std::string& name) const {
    HANDLE file = CreateFileA(Path(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t = {};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= 36'000'000'000ull;
    const FILETIME hourAgo = {t.LowPart, t.HighPart};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &hourAgo));
    CloseHandle(file);
  }

  fs::path folder_;
};

// What the hooks saw: the name of each file flushed and of each file renamed, in order.
std::vector<std::string> seen;
ImportHook* flushHook = nullptr;
ImportHook* moveHook = nullptr;

std::string NameOf(const std::wstring& path) {
  return fs::path(path).filename().string();
}

BOOL WINAPI NotedFlush(HANDLE file) {
  wchar_t name[MAX_PATH * 2] = {};
  const DWORD length = GetFinalPathNameByHandleW(file, name, MAX_PATH * 2, 0);
  seen.push_back("flush " + NameOf(std::wstring(name, length < MAX_PATH * 2 ? length : 0)));
  return flushHook->original<BOOL(WINAPI*)(HANDLE)>()(file);
}

BOOL WINAPI NotedMove(LPCWSTR from, LPCWSTR to, DWORD flags) {
  seen.push_back("move " + NameOf(from) + " to " + NameOf(to));
  return moveHook->original<BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD)>()(from, to, flags);
}

TEST_F(Win32Replace, TheTemporaryFileIsFlushedBeforeItIsRenamedOverTheTarget) {
  ImportHook flush("kernel32.dll", "FlushFileBuffers", reinterpret_cast<void*>(&NotedFlush));
  ImportHook move("kernel32.dll", "MoveFileExW", reinterpret_cast<void*>(&NotedMove));
  ASSERT_TRUE(flush.installed() && move.installed()) << "the suite calls both through its import table";
  flushHook = &flush;
  moveHook = &move;
  Write("Logo_B_1280.gif", "GIF89a");
  Write("Logo.gif", "old");
  const std::string pid = std::to_string(GetCurrentProcessId());
  Win32System system;
  const struct {
    const char* what;
    std::function<void()> write;
    const char* target;
  } cases[] = {
      {"a copy", [&] { system.CopyFile(Path("Logo_B_1280.gif"), Path("Logo.gif")); }, "Logo.gif"},
      {"new content", [&] { system.ReplaceFile(Path("Info.ini"), "[General]\r\n"); }, "Info.ini"},
  };
  int count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    c.write();
    const std::string temporary = "." + std::string(c.target) + ".tmp" + pid + "-" + std::to_string(++count);
    EXPECT_EQ(seen, (std::vector<std::string>{"flush " + temporary, "move " + temporary + " to " + c.target}));
  }
  EXPECT_EQ(Listing(), (std::set<std::string>{"Logo_B_1280.gif", "Logo.gif", "Info.ini"}));
  std::ifstream copied(folder_ / "Logo.gif", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "GIF89a");
}

// A process of the system, started with `flags`; its handle stays open, so that its number is
// not given to another process while the test runs.
PROCESS_INFORMATION StartCmd(DWORD flags) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  char line[] = "cmd.exe /c exit";
  EXPECT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, flags | CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &process));
  return process;
}

TEST_F(Win32Replace, TheFirstReplacementInAFolderRemovesWhatDeadWritersLeftThere) {
  PROCESS_INFORMATION ended = StartCmd(0);
  WaitForSingleObject(ended.hProcess, INFINITE);
  PROCESS_INFORMATION running = StartCmd(CREATE_SUSPENDED);
  const std::string dead = std::to_string(ended.dwProcessId), alive = std::to_string(running.dwProcessId);
  const std::string self = std::to_string(GetCurrentProcessId());
  const std::vector<std::string> removed = {
      ".Info.ini.tmp" + dead + "-1",   // a writer killed midway
      ".Other.ini.tmp" + dead + "-1",  // another file's, in the same folder
      ".Info.ini.tmp" + self + "-3",   // an earlier process of this number
  };
  const std::vector<std::string> kept = {
      ".Info.ini.tmp" + alive + "-1",  // its writer may be writing it now
      ".Info.ini.tmp" + dead + "-x",   // not a temporary file's name
      ".Info.ini.tmp" + dead,
      "Info.ini.tmp" + dead + "-1",
      "sst12.tmp",
  };
  for (const auto& name : removed) Write(name, "cut");
  for (const auto& name : kept) Write(name, "cut");
  for (const auto& name : Listing()) MakeOld(name);

  Win32System system;
  // Left by a writer after this System was made: not before its start, so not its to remove.
  const std::string young = ".Info.ini.tmp" + dead + "-4";
  Write(young, "cut");
  system.ReplaceFile(Path("Info.ini"), "[General]\r\n");
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({young, "Info.ini"});
  EXPECT_EQ(Listing(), expected);

  // Only the first replacement in the folder looks for leftovers.
  Write(".Info.ini.tmp" + dead + "-5", "cut");
  MakeOld(".Info.ini.tmp" + dead + "-5");
  system.ReplaceFile(Path("Other.ini"), "[General]\r\n");
  EXPECT_TRUE(Listing().count(".Info.ini.tmp" + dead + "-5"));

  TerminateProcess(running.hProcess, 0);
  for (const PROCESS_INFORMATION& p : {ended, running}) {
    CloseHandle(p.hThread);
    CloseHandle(p.hProcess);
  }
}

}  // namespace
}  // namespace startscreen

#endif  // _WIN32
