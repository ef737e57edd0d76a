// Single values of INI files through the profile functions: the missing-value results and
// messages, the 254-character cut, the low 16 bits of integers, and the written values.
#include <gtest/gtest.h>

#include "config/ProfileFile.h"
#include "support/FaultySystem.h"
#include "Platform.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

// The path on the temporary drive C where Fixture's WriteC call puts the file, so the two names
// must change together.
const std::string kFile = "C:\\Test.ini";
// One text serves a missing file, section or entry. It repeats kFile, section S and key K, so it
// fits only loads made with exactly these.
const std::string kMissing = "File 'C:\\Test.ini' or Section [S] or Entry 'K' not found";

struct Fixture {
  // The body runs after p and host are built, so the file appears under a host that already
  // exists, though before any load. The default constructor writes nothing, which makes the whole
  // file missing, not just the entry.
  explicit Fixture(const std::string& value) { p.WriteC("Test.ini", TempProject::CrLf({"[S]", "K=" + value})); }
  Fixture() = default;
  // Must stay declared before host, whose initializer calls p.Options(); members are built in
  // declaration order and destroyed in reverse.
  TempProject p;
  EmbeddedHost host{p.Options()};
  Module& m() { return host.module(); }
};

TEST(LoadIniInteger, ValuesAndMessages) {
  struct Case {
    const char* value;  // nullptr: no entry
    int16_t result;
    bool message;
  };
  // The result is cut to 16 signed bits, and -1 doubles as the missing mark. So 65535 (0xFFFF)
  // becomes -1 and is reported like a missing entry, as is a stored -1, while 65536 (0x10000)
  // becomes 0 and passes silently. Reading stops at the first character that is no digit: 12abc
  // gives 12.
  const Case cases[] = {
      {"12", 12, false}, {"-5", -5, false}, {"65535", -1, true}, {"65536", 0, false},
      {"12abc", 12, false}, {"-1", -1, true}, {nullptr, -1, true},
  };
  for (const Case& c : cases) {
    Fixture f = c.value ? Fixture(c.value) : Fixture();
    EXPECT_EQ(LoadIniInteger(f.m(), "S", "K", kFile, IniPath::AsWritten, IfMissing::Report), c.result) << (c.value ? c.value : "missing");
    EXPECT_EQ(f.host.messageBoxes().size(), c.message ? 1u : 0u) << (c.value ? c.value : "missing");
    if (c.message) {
      EXPECT_EQ(f.host.messageBoxes()[0], kMissing);
    }
  }
}

TEST(LoadIniString, CutTo254AndEmptyCountsAsMissing) {
  {
    // A value that is too long still counts as found: 300 characters come back as the first 254,
    // with no message.
    Fixture f(std::string(300, 'x'));
    EXPECT_EQ(LoadIniString(f.m(), "S", "K", kFile, IniPath::AsWritten, IfMissing::Report), std::string(254, 'x'));
    EXPECT_TRUE(f.host.messageBoxes().empty());
  }
  {
    // The entry exists as a bare "K=", yet its empty value is reported just like an absent one.
    Fixture f("");
    EXPECT_EQ(LoadIniString(f.m(), "S", "K", kFile, IniPath::AsWritten, IfMissing::Report), "");
    ASSERT_EQ(f.host.messageBoxes().size(), 1u);
    EXPECT_EQ(f.host.messageBoxes()[0], kMissing);
  }
  {
    // With no file at all, IfMissing::Pass gives the same empty result but keeps the message back.
    Fixture f;
    EXPECT_EQ(LoadIniString(f.m(), "S", "K", kFile, IniPath::AsWritten, IfMissing::Pass), "");
    EXPECT_TRUE(f.host.messageBoxes().empty());
  }
}

TEST(LoadIniBoolean, TrueFalseAndAnythingElse) {
  struct Case {
    const char* value;
    bool result;
    bool message;
  };
  // Letter case is ignored, but only the two words count. A stored FALSE and an unusable value
  // both give false, so the message alone tells them apart.
  const Case cases[] = {{"true", true, false}, {"TrUe", true, false}, {"FALSE", false, false},
                        {"1", false, true},    {"yes", false, true},  {nullptr, false, true}};
  for (const Case& c : cases) {
    Fixture f = c.value ? Fixture(c.value) : Fixture();
    EXPECT_EQ(LoadIniBoolean(f.m(), "S", "K", kFile, IniPath::AsWritten, IfMissing::Report), c.result) << (c.value ? c.value : "missing");
    EXPECT_EQ(f.host.messageBoxes().size(), c.message ? 1u : 0u) << (c.value ? c.value : "missing");
  }
}

TEST(ProfileFile, ProjectRelativeNamesAndBothDriveLetterCases) {
  TempProject p;
  p.Write("Parameter/Info.ini", TempProject::CrLf({"[General]", "Count=7"}));
  p.WriteC("KelmarPresets.ini", TempProject::CrLf({"[Project]", "ActualMachine=2"}));
  EmbeddedHost host(p.Options());
  EXPECT_EQ(LoadIniInteger(host.module(), "General", "Count", "Parameter\\Info.ini", IniPath::InProject, IfMissing::Report), 7);
  EXPECT_EQ(LoadIniInteger(host.module(), "Project", "ActualMachine", "c:\\KelmarPresets.ini", IniPath::AsWritten, IfMissing::Report), 2);
  EXPECT_EQ(LoadIniInteger(host.module(), "Project", "ActualMachine", "C:\\KelmarPresets.ini", IniPath::AsWritten, IfMissing::Report), 2);
  // The message names the file as the caller wrote it, not the resolved path.
  EXPECT_EQ(LoadIniInteger(host.module(), "General", "Nope", "Parameter\\Info.ini", IniPath::InProject, IfMissing::Report), -1);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0], "File 'Parameter\\Info.ini' or Section [General] or Entry 'Nope' not found");
}

TEST(SaveIni, WritesTextNumbersAndBooleansAndRefusesOtherKinds) {
  TempProject p;
  EmbeddedHost host(p.Options());
  Module& m = host.module();
  // The blanks around the word are gone when it is read back below, and 1 is the success result,
  // against 0 for a failed write.
  EXPECT_EQ(SaveIni(m, Variant::String("  false "), "General", "VisuFault", "Parameter\\Info.ini", IniPath::InProject).integer(), 1);
  SaveIni(m, Variant::I2(12), "General", "Count", "Parameter\\Info.ini", IniPath::InProject);
  SaveIni(m, Variant::Bool(true), "General", "Flag", "Parameter\\Info.ini", IniPath::InProject);
  // A date is refused with a message, yet the key is still written, with nothing after the equals
  // sign.
  SaveIni(m, Variant::Date(40000), "General", "When", "Parameter\\Info.ini", IniPath::InProject);
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0], "Ini Save:  wrong data type");
  EXPECT_EQ(LoadIniString(m, "General", "VisuFault", "Parameter\\Info.ini", IniPath::InProject, IfMissing::Pass), "false");
  EXPECT_EQ(LoadIniInteger(m, "General", "Count", "Parameter\\Info.ini", IniPath::InProject, IfMissing::Pass), 12);
  EXPECT_EQ(LoadIniString(m, "General", "Flag", "Parameter\\Info.ini", IniPath::InProject, IfMissing::Pass), "true");
  const std::string info = TempProject::Read(p.project / "Parameter" / "Info.ini");
  EXPECT_NE(info.find("When=\r\n"), std::string::npos);  // the key with an empty value
}

TEST(SaveIni, AFailedWriteReturnsZeroWithoutAReport) {
  TempProject p;
  auto o = p.Options();
  // Declared before host because the FaultySystem that host owns keeps a bare pointer to it.
  const auto platform = CreatePlatformSystem(o.drives, OwnFolders(o));
  FaultySystem* faulty = nullptr;
  o.makeSystem = [&]() -> std::unique_ptr<System> {
    auto s = std::make_unique<FaultySystem>(platform.get());
    faulty = s.get();
    return s;
  };
  EmbeddedHost host(o);
  // The pointer is set only once host's construction has called makeSystem. Switching the failure
  // on here leaves that construction unaffected.
  faulty->FailFromNow(FaultySystem::Operation::WritePrivateProfileString);
  EXPECT_EQ(SaveIni(host.module(), Variant::String("x"), "General", "K", "Parameter\\Info.ini", IniPath::InProject).integer(), 0);
  EXPECT_TRUE(host.trace().Of("error_report").empty());
}

}  // namespace
}  // namespace startscreen
