// check as a user runs it on the demo projects: what it reports and its exit status, the
// programs it starts only when asked, and the originals and temporary folders it leaves alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/CliWorld.h"
#include "support/RunProgram.h"
#include "support/Strace.h"

namespace {

namespace fs = std::filesystem;

using startscreen::testing::CliTest;
using startscreen::testing::Count;
using startscreen::testing::LastLine;
using startscreen::testing::Lines;
using startscreen::testing::Result;
using startscreen::testing::Slurp;
using startscreen::testing::kNow;

TEST_F(CliTest, CheckOfTheDemoPassesStartsNoProgramAndLeavesTheOriginalsAlone) {
  const fs::path project = Copy("demo");
  const auto before = Contents(project);
  // The report page's pictures come from starts of their own, which start no program either.
  const Result r = Run({"check", project.string(), "--now", kNow, "--report", (root_ / "report.html").string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Contents(project), before);
  EXPECT_NE(r.out.find("Message boxes and error reports: none"), std::string::npos) << r.out;
  // The files the start touched, named as a person knows them.
  for (const char* name : {"Parameter/Info.ini", "Parameter/Program.ini", "PicChange.Log", "Help/Help_1280.gif",
                           "C:\\Temp\\ErrorWin.dat", "C:\\Temp\\Halden\\Help\\Help_1280.gif",
                           "Service/Service_Help_1280.gif", "Program/Help/Source_Alarms.html"})
    EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;
  EXPECT_NE(r.out.find("  changed (5): "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  deleted (3): C:\\Temp\\ErrorWin.dat,"), std::string::npos) << r.out;
  // Every program the start would start, with its command line, show state, keys and windows;
  // none of them ran.
  for (const std::string& line :
       {"  documentation program: would start \"" + project.string() + "\\Program\\Tools\\Communication.exe\" (hidden); "
        "enabled by WithDocumentation and RTFD\n",
        "  data interface: would start \"" + project.string() + "\\Program\\DataInterface\\DataInterface.exe\" (normal); "
        "enabled by WithDataInterface, window \"DataInterFace\" not open\n",
        "  help text editor: would start \"" + project.string() +
            "/Program\\Tools\\HelpTextEditor.exe\" /HTML /Alarms /Warnings /MaterialChange (hidden);"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_FALSE(fs::exists(root_ / "startscreen-demo-companions.log"));
  EXPECT_EQ(LastLine(r.out).rfind("Summary: 0 message boxes, 0 error reports, 6 companion programs to start", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("hand-over to picture 2101 after 11 s. Passed."), std::string::npos) << r.out;
}

// The start on the scratch copy waits for no disk: nothing of the copy is kept. A run of the
// project flushes each file it replaces or copies, and its folder, as before.
TEST_F(CliTest, CheckFlushesNothingOfTheCopyAndRunFlushesEachReplacement) {
  const std::optional<std::string> strace = startscreen::testing::FindStrace();
  const bool ci = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
  if (!strace) {
    if (ci) FAIL() << "strace is not installed (scripts/install-deps.sh installs it)";
    GTEST_SKIP() << "SKIPPED: strace is not installed";
  }
  const fs::path project = Copy("demo");
  auto flushes = [&](const std::string& command) {
    const fs::path log = root_ / (command + ".strace");
    startscreen::testing::ProgramSetup setup;
    setup.output = (root_ / "stdout").string();
    setup.error = (root_ / "stderr").string();
    startscreen::testing::LeaveLeakCheckOff(setup);
    const pid_t pid = startscreen::testing::StartProgram(
        {*strace, "-f", "-qq", "-o", log.string(), "-e", "trace=fsync,fdatasync", STARTSCREEN_BINARY, command,
         project.string(), "--now", kNow},
        setup);
    const int status = pid > 0 ? startscreen::testing::WaitForProgram(pid) : -1;
    EXPECT_EQ(status, 0) << Slurp(setup.output) << Slurp(setup.error);
    return Count(Slurp(log), "sync(");
  };
  EXPECT_EQ(flushes("check"), 0u);
  EXPECT_GE(flushes("run"), 6u);  // at least Info.ini, Program.ini and PicChange.Log, each with its folder
}

TEST_F(CliTest, CheckWithRunProgramsStartsThemForReal) {
  const fs::path project = Copy("demo");
  const Result r = Run({"check", project.string(), "--now", kNow, "--run-programs", "--window", "DataInterFace"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("(started for real)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  documentation program: started \""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  data interface: skipped, its window \"DataInterFace\" is open; enabled by WithDataInterface\n"),
            std::string::npos) << r.out;
  EXPECT_EQ(Count(Slurp(root_ / "startscreen-demo-companions.log"), "\n"), 5u);
}

// check passes only when the start raised nothing, every program it would start can run, and
// the hand-over came.
TEST_F(CliTest, CheckFailsForEachThingThatWouldGoWrongOnThePanel) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> spoil;
    std::vector<std::string> options;
    std::string failure;  // what the last line names
  };
  const std::vector<Case> cases = {
      {"the hand-over does not come in time", [](const fs::path&) {}, {"--max-seconds", "5"},
       "Failed: no hand-over to picture 2101."},
      // A missing data interface raises nothing on the panel, but it does not run there either.
      {"a program that is passed over quietly is missing",
       [](const fs::path& p) { fs::remove(p / "Program" / "DataInterface" / "DataInterface.exe"); }, {},
       "Failed: 1 companion program missing or not runnable."},
      {"a program may not be run",
       [](const fs::path& p) {
         fs::permissions(p / "Program" / "Tools" / "Communication.exe", fs::perms::owner_exec | fs::perms::group_exec |
                         fs::perms::others_exec, fs::perm_options::remove);
       },
       {}, "Failed: 1 companion program missing or not runnable."},
      // A resolution of none of the three classes raises nothing, but leaves the screen without height.
      {"a diagnostic of class error",
       [](const fs::path& p) {
         const fs::path ini = p / "Parameter" / "Program.ini";
         std::string text = Slurp(ini);
         text.replace(text.find("Resolution=1280"), 15, "Resolution=1000");
         std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
       },
       {}, "Failed: 1 diagnostic of class error."},
      {"a program is no program",
       [](const fs::path& p) { std::ofstream(p / "Program" / "LineDisplay" / "LineDisplay.exe") << "MZ not here"; }, {},
       "Failed: 1 companion program missing or not runnable."},
      // The variant is there, but a folder stands where it goes: the panel keeps the old picture.
      {"a picture variant cannot be put in place",
       [](const fs::path& p) {
         fs::remove(p / "Help" / "Help_1280.gif");
         fs::create_directory(p / "Help" / "Help_1280.gif");
       },
       {}, "Failed: 1 picture variant not put in place."},
  };
  for (const Case& c : cases) {
    const fs::path project = root_ / "spoiled";
    fs::remove_all(project);
    fs::copy(fs::path(STARTSCREEN_SOURCE_DIR) / "examples" / "demo", project, fs::copy_options::recursive);
    c.spoil(project);
    std::vector<std::string> args{"check", project.string(), "--now", kNow};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
    EXPECT_NE(LastLine(r.out).find(c.failure), std::string::npos) << c.name << "\n" << r.out;
  }
}

TEST_F(CliTest, CheckLeavesATemporaryFolderOfThisMachineAsItWas) {
  const fs::path project = Copy("demo");
  // TEMPVISU names a folder outside the project and the drive folders, with the error
  // window's file and a temporary picture copy the start deletes, and a file of its own.
  const fs::path temp = root_ / "visu-temp";
  fs::create_directories(temp / "Halden" / "Help");
  fs::copy_file(project / "drive-c" / "Temp" / "ErrorWin.dat", temp / "ErrorWin.dat");
  fs::copy_file(project / "drive-c" / "Temp" / "Halden" / "Help" / "Help_1280.gif",
                temp / "Halden" / "Help" / "Help_1280.gif");
  std::ofstream(temp / "other.txt") << "not the start's";
  const auto before = Contents(temp);
  setenv("TEMPVISU", temp.c_str(), 1);
  const Result r = Run({"check", project.string(), "--now", kNow});
  unsetenv("TEMPVISU");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Contents(temp), before);
  for (const std::string& line : {"deleted (2): " + (temp / "ErrorWin.dat").string() + ",",
                                 (temp / "Halden" / "Help" / "Help_1280.gif").string()})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(r.out.find("other.txt"), std::string::npos);
}

TEST_F(CliTest, CheckRefusesADriveFolderThatHoldsItsScratchFolder) {
  const fs::path project = Copy("demo");
  // TMPDIR is root_, so the scratch folder would lie inside the drive folder.
  const Result r = Run({"check", project.string(), "--now", kNow, "--drive", "D=" + root_.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the folder " + root_.string() + " holds the scratch folder"), std::string::npos) << r.err;
  EXPECT_EQ(Count(r.err, "\n"), 1u);
}

TEST_F(CliTest, CheckOfTheProblemDemoNamesEachProblemOnceOnOneScreen) {
  const fs::path project = Copy("demo-problems");
  const auto before = Contents(project);
  const Result r = Run({"check", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Contents(project), before);
  const std::string& o = r.out;
  // The missing presets file: the language at creation, then five presets, each once.
  for (const char* line :
       {"Missing entries (12, 12 message boxes; add them to their file):\n",
        "  C:\\KelmarPresets.ini [Project] Language: 1 message box from LoadIniInteger in UserControl_Initialize, "
        "took -1; wrote Ch-1.param_client<.sprache> = ",
        "  C:\\KelmarPresets.ini [Project] ActualMachine: 1 message box from LoadIniInteger in UserControl_Show, "
        "took -1; wrote Ch-1.intern<.aktuelle_maschine> = -1\n",
        // Missing entries of the INI document, named by file, section and key.
        "  Parameter\\Program.ini [Machine2] NumberOfServos: 1 message box from InputIniInteger in UserControl_Show, "
        "took -1; wrote parameter<.servo_anzahl_2> = -1\n",
        // The password stays masked here too.
        "  Parameter\\Program.ini [Password4] Word: 1 message box from InputIniString in UserControl_Show, "
        "took empty text; wrote parameter<.pass_4> = \"***\"\n",
        // The missing supplier logo, with its path in the original project.
        "  message box during UserControl_Show, raised by HoleBild (picture loader): \"Picture '"})
    EXPECT_NE(o.find(line), std::string::npos) << line << "\n" << o;
  EXPECT_NE(o.find(project.string() + "/StartScreen\\StartScreen_NordpackLogo.bmp' can not be loaded !\""),
            std::string::npos) << o;
  // The missing remote control host: the start's error report, and the program listed as one
  // that cannot start.
  EXPECT_NE(o.find("  error report during UserControl_Show, procedure UserControl_Show: error 53 File not found "
                   "(source StartScreen); file Program/LineDisplay/DXHHost.exe\n"),
            std::string::npos) << o;
  EXPECT_NE(o.find("  remote control host: CANNOT START \"" + project.string() + "\\Program\\LineDisplay\\DXHHost.exe\" "
                   "(minimized): the program is missing or cannot be run"),
            std::string::npos) << o;
  EXPECT_NE(LastLine(o).find("Failed: 13 message boxes, 1 error report, 1 companion program missing or not runnable, "
                             "2 diagnostics of class error."),
            std::string::npos) << o;
  EXPECT_EQ(o.find("startscreen-check-"), std::string::npos) << "a scratch path leaked into the report";
  EXPECT_LE(Lines(o).size(), 50u) << o;
}

// A project that reads nothing of Program.ini retries its start: each missing entry is named
// once with the number of its message boxes, and the retries once.
TEST_F(CliTest, CheckNamesEachMissingEntryOnceOverTheRetries) {
  const fs::path project = Copy("demo");
  std::ofstream(project / "Parameter" / "Program.ini", std::ios::trunc).flush();
  const Result r = Run({"check", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 1);
  const std::string& o = r.out;
  EXPECT_EQ(Count(o, "[Project] NumberOfMachines:"), 1u) << o;
  EXPECT_NE(o.find("  Parameter\\Program.ini [Project] NumberOfMachines: 7 message boxes from InputIniInteger in "
                   "UserControl_Show, took -1; wrote parameter<.maschinenanzahl> = -1\n"),
            std::string::npos) << o;
  EXPECT_EQ(Count(o, "The start was retried"), 1u);
  EXPECT_NE(o.find("The start was retried 6 times: no machine is configured (NumberOfMachines); 5 message boxes "
                   "\"N. trial: no connection\".\n"),
            std::string::npos) << o;
  EXPECT_EQ(Count(o, "trial: no connection\"\n"), 0u) << "a retry message listed one by one";
  EXPECT_NE(o.find("  data interface: disabled, as WithDataInterface is missing; enabled by WithDataInterface\n"),
            std::string::npos) << o;
  EXPECT_LE(Lines(o).size(), 60u) << o;
}

}  // namespace
