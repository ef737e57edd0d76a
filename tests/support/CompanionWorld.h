#pragma once
// The world of the companion tests: a project folder, a base folder that holds the module's
// folder (both with blanks), a drive C and the stand-in programs, all in one temporary folder;
// the starts and the trace queries the tests share. The programs are small shell scripts (on
// Windows a small stand-in program) started as real processes.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "companions/Companions.h"
#include "config/IniDocument.h"
#include "control/StartRun.h"
#include "errors/ErrorReporting.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/Scratch.h"
#ifdef _WIN32
#include "win32/WindowsApi.h"
#endif

namespace startscreen::testing {

namespace fs = std::filesystem;
using host::EmbeddedHost;
using host::HostOptions;
using host::Json;

// The programs below the program base folder, by the name the tests give them.
struct Program {
  const char* name;
  const char* relative;  // below the base folder, as the control names it
  int show;              // the initial window state it is started with
};

inline const Program kDocumentation{"documentation", "\\Program\\Tools\\Communication.exe", 0};
inline const Program kDataInterface{"data interface", "\\Program\\DataInterface\\DataInterface.exe", 1};
inline const Program kRemoteHost{"remote control host", "\\Program\\LineDisplay\\DXHHost.exe", 2};
inline const Program kClient{"line display client", "\\Program\\LineDisplay\\KelmarLineDisplayClient.exe", 6};
inline const Program kLineDisplay{"line display", "\\Program\\LineDisplay\\LineDisplay.exe", 1};
inline const std::array<Program, 5> kPrograms{kDocumentation, kDataInterface, kRemoteHost, kClient, kLineDisplay};

inline std::string Slashed(std::string windowsPath) {
  for (char& c : windowsPath)
    if (c == '\\') c = '/';
  return windowsPath;
}

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A project folder, a base folder that holds the module's folder (both with blanks), a
// drive C and the stand-in programs; all in one temporary folder.
class CompanionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.path();
    project_ = root_ / "Project One";
    base_ = root_ / "Program Files" / "Line 2";
    driveC_ = root_ / "C";
    fs::create_directories(project_ / "Parameter");
    fs::create_directories(base_ / "Bin");
    fs::create_directories(driveC_);
  }

  // Program.ini with a fitting resolution and the given entries of section "Project".
  void WriteProgramIni(const std::vector<std::string>& entries) {
    std::string text = "[Project]\r\nResolution=1024\r\nNumberOfMachines=1\r\nMachineName1=Press\r\n";
    for (const auto& e : entries) text += e + "\r\n";
    std::ofstream(project_ / "Parameter" / "Program.ini", std::ios::binary) << text;
  }

  // A program at `file` that appends one line with its arguments, each in brackets, to
  // `file`.out and exits.
  static void WriteScript(const fs::path& file) {
    fs::create_directories(file.parent_path());
#ifdef _WIN32
    // The stand-in program built beside the suite.
    char suite[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, suite, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    fs::copy_file(fs::path(std::string(suite, length)).parent_path() / "companion_standin.exe", file,
                  fs::copy_options::overwrite_existing);
    return;
#endif
    std::ofstream(file, std::ios::binary)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" << Output(file).string()
        << "'\necho >> '" << Output(file).string() << "'\n";
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }
  static fs::path Output(const fs::path& script) { return script.string() + ".out"; }

  fs::path PathOf(const Program& p) const { return base_.string() + Slashed(p.relative); }
  void Install(const Program& p) { WriteScript(PathOf(p)); }
  void InstallAll() {
    for (const auto& p : kPrograms) Install(p);
  }
  // The command line the control forms for the program.
  std::string CommandOf(const Program& p) const { return "\"" + base_.string() + p.relative + "\""; }
  fs::path HelpTextEditor() const { return project_ / "Program" / "Tools" / "HelpTextEditor.exe"; }

  HostOptions Options() const {
    HostOptions o;
    o.project = project_.string();
    o.modulePath = (base_ / "Bin" / "StartScreen.ocx").string();
    o.drives['C'] = driveC_.string();
    o.now = startscreen::LocalDateTime{2010, 3, 7, 9, 5, 3};
    return o;
  }

  // Creates and shows the control: the whole start sequence.
  std::unique_ptr<EmbeddedHost> Start(HostOptions o) {
    auto host = std::make_unique<EmbeddedHost>(std::move(o));
    host->Create();
    first_ = host->trace().records().size();
    host->Show();
    return host;
  }
  std::unique_ptr<EmbeddedHost> Start() { return Start(Options()); }

  // Creates the control and runs only the companion steps of the start sequence, in their
  // order, on the loaded Program.ini; the trace records before them are left out of the
  // queries below.
  std::unique_ptr<EmbeddedHost> Launch(HostOptions o) {
    auto host = std::make_unique<EmbeddedHost>(std::move(o));
    host->Create();
    first_ = host->trace().records().size();
    startscreen::Module& m = host->module();
    Procedure proc(m, "UserControl_Show");
    StartRun run(host->control(), proc);
    proc.Step([&] { startscreen::OpenIni(m, "Parameter\\Program.ini", startscreen::IniPath::InProject,
                                        startscreen::IfMissing::Report); });
    startscreen::StartDocumentationProgram(run);
    startscreen::WriteFphFlag(run);
    startscreen::StartDataInterface(run);
    startscreen::WriteSafetyInstructionFlag(run);
    startscreen::StartLineDisplay(run);
    startscreen::WriteOnlineHelpFlag(run);
    proc.Step([&] { startscreen::CloseIni(m); });
    return host;
  }
  std::unique_ptr<EmbeddedHost> Launch() { return Launch(Options()); }

  // The trace records of one event since the control was created.
  std::vector<Json> Of(EmbeddedHost& host, const std::string& event) const {
    std::vector<Json> out;
    const auto& records = host.trace().records();
    for (size_t i = first_; i < records.size(); ++i)
      if (records[i].Get("event").AsString() == event) out.push_back(records[i]);
    return out;
  }
  std::vector<std::string> StartedCommands(EmbeddedHost& host) const {
    std::vector<std::string> out;
    for (const auto& r : Of(host, "process_start")) out.push_back(r.Get("command").AsString());
    return out;
  }
  std::vector<std::string> FoundTitles(EmbeddedHost& host) const {
    std::vector<std::string> out;
    for (const auto& r : Of(host, "window_find")) out.push_back(r.Get("title").AsString());
    return out;
  }
  std::vector<Json> ErrorReports(EmbeddedHost& host) const { return Of(host, "error_report"); }

  // The lines a started script wrote, once it has written `count` of them. The launcher
  // never waits for a program, so the test does: for as long as the program takes, however
  // loaded the machine is (a program that never writes ends the test by the suite's timeout).
  static std::vector<std::string> AwaitRuns(const fs::path& script, size_t count) {
    for (;;) {
      std::vector<std::string> lines = Lines(ReadAll(Output(script)));
      if (lines.size() >= count) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  startscreen::host::ScratchFolder scratch_{"companions-"};  // removed with everything in it
  fs::path root_, project_, base_, driveC_;
  size_t first_ = 0;
};

// Every switch that enables a program.
inline const std::vector<std::string> kEverything{"WithDocumentation=true", "RTFD=true", "WithDataInterface=true",
                                                  "WithLineDisplay=true",   "RTFLD=true", "RTFW=true",
                                                  "WithLineDisplayClient=true"};

// The name of a table case, for the test's name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& c) {
  return c.param.name;
}

// The flags the companion steps write.
inline constexpr const char* kFph = "parameter<.fph_vor>";
inline constexpr const char* kDataFlag = "parameter<.mitdatainterface>";
inline constexpr const char* kSafety = "parameter<.mitsicherheishinweisen>";
inline constexpr const char* kLineFlag = "parameter<.liniendisplay>";
inline constexpr const char* kGroup = "parameter<.liniendis_grou>";
inline constexpr const char* kJump = "Ch-1.int_linie<.li_b_sprung>";
inline constexpr const char* kJumpReset = "Ch1.T_zyk_linie<.li_bildsprung>";
inline constexpr const char* kOnlineHelp = "Ch-1.param_client<.mitonlinehilfe>";

inline std::optional<int> I2Value(EmbeddedHost& host, const std::string& name) {
  const std::optional<Variant> value = host.variables().Find(name);
  if (!value) return std::nullopt;
  EXPECT_EQ(value->vt(), 2) << name;
  return value->integer();
}

}  // namespace startscreen::testing
