#pragma once
// The worlds the contract of System is held against: on POSIX the POSIX System with drive C
// mapped to a scratch folder, on Windows the Windows System behind the drive substitution of
// the host's `--drive C=DIR`, and on both the in-memory System over the platform's own. A
// case sets up and reads back the files of drive C through its world, "/" between names.
// The worlds are the cases' own (an unnamed namespace), so that the typed cases keep the
// type names they are listed by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform.h"
#include "common/MemorySystem.h"
#include "host/scratch/Scratch.h"
#include "runtime/System.h"

#ifdef _WIN32
#include "win32/DriveSubstitution.h"
#include "win32/Win32System.h"
#include "win32/WindowsApi.h"
#else
#include <stdlib.h>
#include <sys/stat.h>

#include "posix/PosixSystem.h"
#endif

namespace startscreen {
namespace {

namespace fs = std::filesystem;

// What lies outside every System's files: the environment and the windows of this machine.
#ifdef _WIN32
struct ThisMachine {
  static void SetEnvironment(const std::string& name, const char* value) {
    ::SetEnvironmentVariableA(name.c_str(), value);
  }
  // A top-level window of the title; 0 when there is no window station to make one in.
  static std::optional<WindowHandle> OpenWindow(const std::string& title) {
    HWND window = ::CreateWindowExA(0, "STATIC", title.c_str(), WS_OVERLAPPED, 0, 0, 10, 10,
                                    nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(window));
  }
  static void CloseWindow(WindowHandle window) {
    ::DestroyWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(window)));
  }
  static void SetReadOnly(const fs::path& path, bool readOnly) {
    ::SetFileAttributesA(path.string().c_str(),
                         readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
  }
  static std::unique_ptr<System> PlatformOn(const std::string& driveC) {
    return std::make_unique<DriveSubstitution>(std::make_unique<Win32System>(),
                                               std::map<char, std::string>{{'C', driveC}});
  }
};
#else
struct ThisMachine {
  static void SetEnvironment(const std::string& name, const char* value) {
    if (value == nullptr)
      ::unsetenv(name.c_str());
    else
      ::setenv(name.c_str(), value, 1);
  }
  // There are no top-level windows here.
  static std::optional<WindowHandle> OpenWindow(const std::string&) { return std::nullopt; }
  static void CloseWindow(WindowHandle) {}
  static void SetReadOnly(const fs::path& path, bool readOnly) {
    ::chmod(path.c_str(), readOnly ? 0444 : 0644);
  }
  static std::unique_ptr<System> PlatformOn(const std::string& driveC) {
    auto system = std::make_unique<PosixSystem>();
    system->MapDrive('C', driveC);
    return system;
  }
};
#endif

// The platform's System: real files in a scratch folder that stands for drive C.
class PlatformFiles {
 public:
  PlatformFiles() : root_(folder_.path()), system_(ThisMachine::PlatformOn(folder_.path())) {}
  ~PlatformFiles() {
    // Read-only files would stay behind on Windows.
    for (const auto& entry : fs::recursive_directory_iterator(root_)) ThisMachine::SetReadOnly(entry.path(), false);
  }
  System& system() { return *system_; }
  void Write(const std::string& relative, const std::string& content) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return fs::exists(root_ / name); }
  void MakeFolder(const std::string& relative) { fs::create_directories(root_ / relative); }
  void MakeReadOnly(const std::string& relative) { ThisMachine::SetReadOnly(root_ / relative, true); }
  std::set<std::string> List(const std::string& relative = "") const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / relative)) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  host::ScratchFolder folder_{"startscreen-contract-"};
  fs::path root_;
  std::unique_ptr<System> system_;
};

// The in-memory System: its files in memory, everything else the platform's, on an empty
// scratch folder as its drive C.
class MemoryFiles {
 public:
  MemoryFiles() : base_(ThisMachine::PlatformOn(folder_.path())), memory_(base_.get()) {}
  System& system() { return memory_; }
  void Write(const std::string& relative, const std::string& content) { memory_.Put(C(relative), content); }
  std::string Read(const std::string& relative) const { return memory_.Contents(C(relative)).value_or(""); }
  // Whether the name is listed in its folder (names here have no "/").
  bool Exists(const std::string& name) const {
    const std::vector<std::string> names = memory_.List("C:\\");
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  void MakeFolder(const std::string& relative) { memory_.MakeFolder(C(relative)); }
  void MakeReadOnly(const std::string& relative) { memory_.SetReadOnly(C(relative), true); }
  std::set<std::string> List(const std::string& relative = "") const {
    const std::vector<std::string> names = memory_.List(C(relative));
    return {names.begin(), names.end()};
  }

 private:
  static std::string C(const std::string& relative) { return "C:\\" + relative; }

  host::ScratchFolder folder_{"startscreen-contract-"};
  std::unique_ptr<System> base_;
  MemorySystem memory_;
};

using Worlds = ::testing::Types<PlatformFiles, MemoryFiles>;

template <typename Files>
class SystemContract : public ::testing::Test {
 protected:
  System& system() { return files_.system(); }
  void Write(const std::string& relative, const std::string& content) { files_.Write(relative, content); }
  std::string Read(const std::string& relative) const { return files_.Read(relative); }
  void MakeFolder(const std::string& relative) { files_.MakeFolder(relative); }
  void MakeReadOnly(const std::string& relative) { files_.MakeReadOnly(relative); }
  std::set<std::string> List(const std::string& relative = "") const { return files_.List(relative); }
  std::string ProfileString(const std::string& section, const std::string& key,
                            const std::string& fallback = "none", uint32_t size = 256) {
    std::string out = "untouched";
    system().GetPrivateProfileString(section, key, fallback, out, size, "C:\\Program.ini");
    return out;
  }

  Files files_;
};

// The cases' names say which System they hold: SystemContract/Platform.*, SystemContract/Memory.*.
struct WorldName {
  template <typename Files>
  static std::string GetName(int) {
    return std::is_same_v<Files, MemoryFiles> ? "Memory" : "Platform";
  }
};
TYPED_TEST_SUITE(SystemContract, Worlds, WorldName);

}  // namespace
}  // namespace startscreen
