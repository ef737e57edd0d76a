// The run's summary takes the variable writes as they come, without their trace records, and
// must count and keep what it would read from the records; the variables file lists every
// variable once, by name in byte order, however the host stores them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/embedded/EmbeddedHost.h"
#include "host/summary/ProjectRecords.h"
#include "host/summary/StartSummary.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::StartSummary;
using testing::TempProject;

void StartTwoMachines(TempProject& p) {
  // A machine name and a supplier with letters beyond ASCII, as the files hold them.
  p.ProgramIni({"[Project]", "Resolution=1280", "NumberOfMachines=2", "Supplier=M\xFCller", "NumberOfAlarms=300",
                "[Machine1]", "MachineName=F\xFCller", "NumberOfCams=2", "[Machine2]", "MachineName=FM2"});
  p.WriteC("KelmarPresets.ini", TempProject::CrLf({"[Project]", "Language=1031"}));
}

TEST(StartSummary, CountsTheWritesItTakesAsItWouldReadThemFromTheirRecords) {
  TempProject p;
  StartTwoMachines(p);
  host::HostOptions o = p.Options();
  o.rejectWrites = {"parameter<.kurven_anzahl_1>"};
  host::EmbeddedHost host(o);
  StartSummary taken;
  host.trace().AddObserver(&taken);
  host.Create();
  host.Show();

  StartSummary read;  // the same start, read from its kept records
  for (const host::Json& record : host.trace().records()) {
    if (record.Get("event").AsString() == "write") read.OnRecord(record);
  }
  ASSERT_GT(read.writes, 0u);
  EXPECT_EQ(taken.writes, read.writes);
  EXPECT_EQ(taken.refusedWrites, read.refusedWrites);
  EXPECT_EQ(read.refusedWrites, 1u);
  EXPECT_EQ(taken.alarmWrites, read.alarmWrites);
  EXPECT_EQ(taken.machineNames, (std::vector<std::string>{"F\xC3\xBCller", "FM2"}));
  EXPECT_EQ(taken.machineNames, read.machineNames);
  EXPECT_EQ(taken.supplier, "M\xC3\xBCller");
  EXPECT_EQ(taken.supplier, read.supplier);
  EXPECT_EQ(taken.language, read.language);
}

TEST(VariablesFile, ListsEveryVariableOnceByNameInByteOrder) {
  TempProject p;
  StartTwoMachines(p);
  host::EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  const host::Json all = host.VariablesJson();
  ASSERT_EQ(all.members().size(), host.variables().size());
  for (std::size_t i = 1; i < all.members().size(); ++i)
    EXPECT_LT(all.members()[i - 1].first, all.members()[i].first);
  EXPECT_EQ(all.Get("parameter<.maschinenbez_1>").Get("value").AsString(), "F\xC3\xBCller");
}

// The project's records are found as the control finds its files, in any letter case, the
// name as spelt first; a folder of the name holds nothing to read.
TEST(StartSummary, ReadsTheProjectRecordsByNameInAnyCase) {
  namespace fs = std::filesystem;
  TempProject p;
  p.Write("PICCHANGE.LOG", "07.03.2010 09:05:03\r\nA=2\r\nB=3\r\n");
  p.Write("pics.log", "12345");
  fs::remove_all(p.project / "Parameter");
  p.Write("parameter/INFO.INI", "[General]\r\nStartTime= 09:05:03 \r\nStartDate=07.03.2010\r\n");
  host::ProjectRecords r = host::ReadProjectRecords(p.project.string());
  EXPECT_TRUE(r.journal);
  EXPECT_EQ(r.pictures, 2u);
  EXPECT_EQ(r.changes, 5);
  EXPECT_EQ(r.lastEntry, " 09:05:03");
  EXPECT_TRUE(r.picsLog);
  EXPECT_EQ(r.picsLogBytes, 5u);
  EXPECT_EQ(r.startTime, "09:05:03");
  EXPECT_EQ(r.startDate, "07.03.2010");

  // The name as spelt wins over another spelling; a folder of the name is no journal to read.
  // A file system that does not tell letter case apart holds one entry for both spellings.
  if (fs::exists(p.project / "PicChange.Log")) return;
  fs::create_directories(p.project / "PicChange.Log");
  p.Write("Pics.Log", "123");
  r = host::ReadProjectRecords(p.project.string());
  EXPECT_TRUE(r.journal);
  EXPECT_EQ(r.pictures, 0u);
  EXPECT_EQ(r.picsLogBytes, 3u);

  fs::remove_all(p.project / "parameter");
  r = host::ReadProjectRecords(p.project.string());
  EXPECT_EQ(r.startTime, "");
}

}  // namespace
}  // namespace startscreen
