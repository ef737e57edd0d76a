// The observer of the entries the INI routines touch: each read and write is told with its
// file, section, key, type, missing value, message-box flag, routine and the procedure that
// called the routine; the failure handlers nest and unwind, also when a step fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/IniDocument.h"
#include "config/ProfileFile.h"
#include "errors/ErrorReporting.h"
#include "module/Module.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

struct Recorder final : EntryObserver {
  void OnEntry(const EntryAccess& a) override { seen.push_back(a); }
  std::vector<EntryAccess> seen;
};

TEST(EntryObserver, EachReadAndWriteIsToldWithTheProcedureThatAsked) {
  testing::TempProject p;
  p.ProgramIni({"[Project]", "NumberOfMachines=2"});
  host::EmbeddedHost host(p.Options());
  Module& m = host.module();
  Recorder recorder;
  m.entryObserver = &recorder;
  {
    Procedure caller(m, "UserControl_Show");
    OpenIni(m, "Parameter\\Program.ini", IniPath::InProject, IfMissing::Pass);
    EXPECT_EQ(InputIniInteger(m, "Project", "NumberOfMachines", IfMissing::Report), 2);
    InputIniBoolean(m, "Project", "RTStudio", IfMissing::Pass);
    OutputIni(m, Variant::I2(1), "Project", "BrekkaSymAlt");
    {
      Procedure inner(m, "Inner");
      LoadIniString(m, "ServicePack", "SPIndex", "C:\\InstallSP.ini", IniPath::AsWritten, IfMissing::Pass);
    }
    SaveIni(m, Variant::String("x"), "General", "StartTime", "Parameter\\Info.ini", IniPath::InProject);
  }
  EXPECT_EQ(m.innermostProcedure, nullptr);
  ASSERT_EQ(recorder.seen.size(), 5u);
  struct Expected {
    const char* section; const char* key; const char* type; const char* missing; bool box; bool write;
    const char* reader; const char* caller;
  };
  const Expected expected[] = {
      {"Project", "NumberOfMachines", "integer", "-1", true, false, "InputIniInteger", "UserControl_Show"},
      {"Project", "RTStudio", "boolean", "false", false, false, "InputIniBoolean", "UserControl_Show"},
      {"Project", "BrekkaSymAlt", "integer", "", false, true, "OutputIni", "UserControl_Show"},
      {"ServicePack", "SPIndex", "text", "", false, false, "LoadIniString", "Inner"},
      {"General", "StartTime", "text", "", false, true, "SaveIni", "UserControl_Show"},
  };
  for (size_t i = 0; i < 5; ++i) {
    const EntryAccess& a = recorder.seen[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.key);
    EXPECT_EQ(a.section, e.section);
    EXPECT_EQ(a.key, e.key);
    EXPECT_STREQ(a.type, e.type);
    EXPECT_STREQ(a.missing, e.missing);
    EXPECT_EQ(a.messageBox, e.box);
    EXPECT_EQ(a.write, e.write);
    EXPECT_EQ(a.reader, e.reader);
    EXPECT_EQ(a.caller, e.caller);
  }
  // The document's readers name the file they loaded; the profile readers the file as passed.
  EXPECT_EQ(recorder.seen[0].file, host.projectRoot() + "Parameter\\Program.ini");
  EXPECT_EQ(recorder.seen[3].file, "C:\\InstallSP.ini");
}

TEST(EntryObserver, AFailingStepLeavesTheProceduresAsTheyWere) {
  testing::TempProject p;
  host::EmbeddedHost host(p.Options());
  Module& m = host.module();
  Procedure outer(m, "Outer");
  {
    Procedure inner(m, "Inner");
    EXPECT_EQ(m.innermostProcedure, &inner);
    EXPECT_EQ(inner.caller(), &outer);
    inner.Step([] { Raise(ErrorCode::Overflow); });
    EXPECT_EQ(m.innermostProcedure, &inner);
  }
  EXPECT_EQ(m.innermostProcedure, &outer);
}

}  // namespace
}  // namespace startscreen
