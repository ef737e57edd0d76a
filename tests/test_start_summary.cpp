// The run's summary takes the variable writes as they come, without their trace records, and
// must count and keep what it would read from the records; the variables file lists every
// variable once, by name in byte order, however the host stores them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/embedded/EmbeddedHost.h"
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

}  // namespace
}  // namespace startscreen
