// The start sequence through real files and the embedded runtime: the order of its writes,
// the machine parameters, the presets, the alarm words with their one pause, the start record,
// and the failure rule at the grain of a step.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/FaultySystem.h"
#include "support/Golden.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

std::vector<std::string> WriteNames(EmbeddedHost& host) {
  std::vector<std::string> names;
  for (const auto& r : host.trace().Of("write")) names.push_back(r.Get("name").AsString());
  return names;
}

// The last write of `name`; a null record, whose fields read as empty, and a failure of the
// case when there is none.
host::Json LastWrite(const std::vector<host::Json>& writes, const std::string& name) {
  for (auto w = writes.rbegin(); w != writes.rend(); ++w)
    if (w->Get("name").AsString() == name) return *w;
  ADD_FAILURE() << "no write of " << name;
  return host::Json();
}

// The writes and the pauses of a start after the control's creation, one line each, as the
// golden lists hold them: "write NAME vt=N value=JSON", " byref" for a write by reference, and
// "sleep MS".
std::string WritesAndPauses(EmbeddedHost& host, std::size_t from) {
  std::string out;
  const auto& records = host.trace().records();
  for (std::size_t i = from; i < records.size(); ++i) {
    const host::Json& r = records[i];
    const std::string& event = r.Get("event").AsString();
    if (event == "write") {
      out += "write " + r.Get("name").AsString() + " vt=" + std::to_string(r.Get("vt").AsInt()) +
             " value=" + r.Get("value").Dump() + (r.Get("byref").AsBool() ? " byref" : "") + "\n";
    } else if (event == "sleep") {
      out += "sleep " + std::to_string(r.Get("ms").AsInt()) + "\n";
    }
  }
  return out;
}

size_t IndexOf(const std::vector<std::string>& names, const std::string& name, size_t from = 0) {
  const auto it = std::find(names.begin() + static_cast<long>(from), names.end(), name);
  return it == names.end() ? std::string::npos : static_cast<size_t>(it - names.begin());
}

std::vector<std::string> TwoMachineProject() {
  std::vector<std::string> lines = {
      "; the line's main configuration", "[Project]", "Resolution=1280", "NumberOfMachines=2", "RTStudio=false",
      "OrderOfServiceCounter1=3", "OrderOfServiceCounter2=4", "Language1=1031", "Language2=1033",
      "Language3=1036", "Language4=1040", "TimeChanging=true", "ManualDowntimeReasons=TRUE",
      "FaultWithMachineNumber=false", "Supplier=", "HeaderInFile=true", "ManualDowntimeTimer=30", "",
      "[Palletizer]", "NumberOfInfeeds=2", "NumberOfPalletes=4"};
  for (int n = 1; n <= 2; ++n) {
    lines.push_back("[Machine" + std::to_string(n) + "]");
    lines.push_back("MachineName=FM" + std::to_string(n));
    lines.push_back("NumberOfCams=" + std::to_string(10 + n));
    lines.push_back("NumberOfServos=" + std::to_string(20 + n));
    lines.push_back("SpeedFactor=" + std::to_string(30 + n));
    lines.push_back("Speed2ndMachineNr=" + std::to_string(n == 1 ? 2 : 1));
    lines.push_back("ManometerVakuum3=True");
    lines.push_back("MaterialChangeCountdown=250");
  }
  for (int k = 1; k <= 5; ++k) {
    lines.push_back("[Password" + std::to_string(k) + "]");
    lines.push_back("Word=secret" + std::to_string(k));
    lines.push_back("Keyboard=true");
    lines.push_back("Key1=false");
    lines.push_back("Key2=false");
    lines.push_back("Key3=true");
  }
  return lines;
}

void WriteLines(const TempProject& p, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  p.Write("Parameter/Program.ini", text);
}

void Presets(const TempProject& p) {
  p.WriteC("KelmarPresets.ini", TempProject::CrLf({"[Project]", "Language=1031", "ActualMachine=1",
                                                   "RepititionRateOfVoiceMessage=5", "VoiceMessageOnOff=True",
                                                   "BackgroundOnOff=false", "FormatOfDate=2", "HeaderLanguage=1033"}));
}

// Every value of a two-machine project in the order the start writes it, its one pause between
// the alarm words' two passes included, as tests/golden/two-machine-start.txt lists them.
TEST(StartSequence, TwoMachinesWriteEveryValueInOrder) {
  TempProject p;
  WriteLines(p, TwoMachineProject());
  Presets(p);
  EmbeddedHost host(p.Options());
  host.Create();
  const std::size_t created = host.trace().records().size();
  host.Show();
  EXPECT_EQ(testing::GoldenDifference("two-machine-start.txt", WritesAndPauses(host, created)), "");
  // The trace masks the passwords; the variables hold them.
  EXPECT_EQ(host.variables().Find("parameter<.pass_3>")->text(), "secret3");

  EXPECT_TRUE(host.messageBoxes().empty());
  EXPECT_TRUE(host.trace().Of("error_report").empty());
  EXPECT_TRUE(host.control().StartDone);
}

TEST(StartSequence, CountdownNeedsTheMaterialChangeFolder) {
  struct Case {
    bool folder;
    const char* entry;  // nullptr: none
    int vt;
    int64_t value;
    bool lookupFails = false;  // the folder test itself fails: it goes on inside its branch
  };
  const Case cases[] = {{false, "250", 2, 0},       {true, "250", 3, 250},         {true, "", 3, 0},
                        {true, nullptr, 3, 0},      {true, "70000", 3, 70000},     {false, "250", 3, 250, true}};
  for (const Case& c : cases) {
    TempProject p;
    std::vector<std::string> lines = {"[Project]", "Resolution=1280", "NumberOfMachines=1", "[Machine1]", "MachineName=FM1"};
    if (c.entry) lines.push_back(std::string("MaterialChangeCountdown=") + c.entry);
    WriteLines(p, lines);
    if (c.folder) std::filesystem::create_directories(p.project / "MaterialChange");
    auto o = p.Options();
    if (c.lookupFails)
      o.makeSystem = FaultySystem::Of(o.drives, [](FaultySystem& f) { f.FailLookupsOf("MaterialChange"); }, OwnFolders(o));
    EmbeddedHost host(o);
    host.Create();
    host.Show();
    const host::Json w = LastWrite(host.trace().Of("write"), "parameter<.markenwechcountdown_1>");
    EXPECT_EQ(w.Get("vt").AsInt(), c.vt) << c.folder << (c.entry ? c.entry : "-");
    EXPECT_EQ(w.Get("value").AsInt(), c.value) << c.folder << (c.entry ? c.entry : "-");
    const auto reports = host.trace().Of("error_report");
    ASSERT_EQ(reports.size(), c.lookupFails ? 1u : 0u) << c.folder << (c.entry ? c.entry : "-");
    if (c.lookupFails) {
      EXPECT_TRUE(reports[0].Get("report").AsString().ends_with("###UserControl_Show"));
    }
  }
}

TEST(StartSequence, MissingProgramIniStillRunsToItsEnd) {
  TempProject p;
  EmbeddedHost host(p.Options());
  host.Create();
  const size_t before = host.messageBoxes().size();
  host.Show();
  std::vector<std::string> boxes(host.messageBoxes().begin() + static_cast<long>(before), host.messageBoxes().end());
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], "File '" + host.projectRoot() + "Parameter\\Program.ini' not found");
  // Each read with reporting on reports its entry: the machine count, five password slots of
  // five entries, four languages, TimeChanging; then the five presets.
  const auto count = [&](const std::string& piece) {
    return std::count_if(boxes.begin(), boxes.end(), [&](const std::string& b) { return b.find(piece) != std::string::npos; });
  };
  EXPECT_EQ(count("Entry 'NumberOfMachines'"), 1);
  EXPECT_EQ(count("] or Entry 'Word'"), 5);
  EXPECT_EQ(count("Entry 'Key3'"), 5);
  EXPECT_EQ(count("Entry 'Language"), 4);
  EXPECT_EQ(count("Entry 'TimeChanging'"), 1);
  EXPECT_EQ(count("KelmarPresets.ini' or Section"), 5);
  EXPECT_EQ(boxes.size(), 1u + 1 + 25 + 4 + 1 + 5);
  EXPECT_EQ(host.control().MachineCount, -1);
  EXPECT_TRUE(host.control().StartDone);
  EXPECT_TRUE(host.control().TimerLogo->Enabled());
  EXPECT_TRUE(host.control().TimerNächstesBild->Enabled());
  EXPECT_EQ(host.trace().Of("sleep").size(), 1u);
  // The presets of a missing file.
  const auto writes = host.trace().Of("write");
  EXPECT_EQ(LastWrite(writes, "Ch-1.intern<.aktuelle_maschine>").Get("value").AsInt(), -1);
  EXPECT_FALSE(LastWrite(writes, "Ch-1.param_client<.sprachausgabe>").Get("value").AsBool());
  EXPECT_EQ(LastWrite(writes, "Ch-1.param_client<.hsprache>").Get("value").AsInt(), 1031);
  EXPECT_EQ(LastWrite(writes, "parameter<.maschinenanzahl>").Get("value").AsInt(), -1);
  // The start record is written all the same.
  const std::string info = TempProject::Read(p.project / "Parameter" / "Info.ini");
  EXPECT_NE(info.find("StartTime=09:05:04"), std::string::npos);  // after the one-second pause
}

TEST(StartSequence, ASixthMachineFailsOnlyWhereItsNameIsUsed) {
  TempProject p;
  std::vector<std::string> lines = {"[Project]", "Resolution=1280", "NumberOfMachines=6"};
  for (int n = 1; n <= 6; ++n) {
    lines.push_back("[Machine" + std::to_string(n) + "]");
    lines.push_back("MachineName=M" + std::to_string(n));
  }
  WriteLines(p, lines);
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  const auto reports = host.trace().Of("error_report");
  ASSERT_EQ(reports.size(), 2u + 33u);  // rows B1 and B2, then 1 + 16 + 16 in the alarm steps
  for (const auto& r : reports) {
    EXPECT_EQ(r.Get("number").AsInt(), 9);
    EXPECT_EQ(r.Get("description").AsString(), "Subscript out of range");
    EXPECT_TRUE(r.Get("report").AsString().ends_with("###UserControl_Show"));
  }
  const auto names = WriteNames(host);
  EXPECT_NE(IndexOf(names, "parameter<.kurven_anzahl_6>"), std::string::npos);
  EXPECT_NE(IndexOf(names, "parameter<.mano_6_16>"), std::string::npos);
  EXPECT_NE(IndexOf(names, "parameter<.markenwechcountdown_6>"), std::string::npos);
  EXPECT_EQ(IndexOf(names, "parameter<.maschinenbez_6>"), std::string::npos);
  EXPECT_TRUE(host.control().StartDone);
}

TEST(StartSequence, ARefusedWriteIsReportedOnceAndTheRestRuns) {
  TempProject p;
  WriteLines(p, TwoMachineProject());
  Presets(p);
  std::vector<std::string> plain;
  {
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    plain = WriteNames(host);
  }
  WriteLines(p, TwoMachineProject());
  auto o = p.Options();
  o.rejectWrites.insert("parameter<.servo_anzahl_1>");
  EmbeddedHost host(o);
  host.Create();
  host.Show();
  const auto reports = host.trace().Of("error_report");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].Get("report").AsString().ends_with("###UserControl_Show"));
  EXPECT_LT(reports[0].Get("number").AsInt(), 0);
  EXPECT_EQ(WriteNames(host), plain);
  EXPECT_EQ(host.variables().Contains("parameter<.servo_anzahl_1>"), false);
}

TEST(StartSequence, AlarmWordCount) {
  struct Case {
    const char* alarms;  // nullptr: no entry
    std::vector<int> words;
  };
  const auto range = [](int from, int to) {
    std::vector<int> v;
    for (int w = from; w <= to; ++w) if (w != 16) v.push_back(w);
    return v;
  };
  const Case cases[] = {{nullptr, range(1, 15)}, {"100", range(1, 15)}, {"300", range(1, 18)}, {"512", range(1, 32)}};
  for (const Case& c : cases) {
    TempProject p;
    std::vector<std::string> lines = {"[Project]", "Resolution=1280", "NumberOfMachines=1"};
    if (c.alarms) lines.push_back(std::string("NumberOfAlarms=") + c.alarms);
    lines.push_back("[Machine1]");
    lines.push_back("MachineName=A");
    WriteLines(p, lines);
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    std::vector<int> first;
    for (const auto& w : host.trace().Of("write")) {
      const std::string name = w.Get("name").AsString();
      const std::string prefix = "Ch1.A_T_zyk_fehler<.mA_fehler_";
      if (name.starts_with(prefix) && w.Get("value").AsInt() == -1)
        first.push_back(std::stoi(name.substr(prefix.size())));
    }
    EXPECT_EQ(first, c.words) << (c.alarms ? c.alarms : "none");
  }
}

TEST(StartSequence, NoMachinesStillPausesAndRecordsTheStart) {
  TempProject p;
  WriteLines(p, {"[Project]", "Resolution=1280", "NumberOfMachines=0"});
  p.Write("Parameter/Info.ini", TempProject::CrLf({"; kept", "[General]", "VisuFault=true", "Other=1"}));
  auto o = p.Options();
  o.now = LocalDateTime{2009, 3, 7, 9, 5, 2};  // the record is taken after the one-second pause
  EmbeddedHost host(o);
  host.Create();
  host.Show();
  for (const auto& name : WriteNames(host)) EXPECT_EQ(name.find("_T_zyk_fehler"), std::string::npos);
  EXPECT_EQ(host.trace().Of("sleep").size(), 1u);
  const std::string info = TempProject::Read(p.project / "Parameter" / "Info.ini");
  EXPECT_NE(info.find("StartTime=09:05:03"), std::string::npos);
  EXPECT_NE(info.find("StartDate=07.03.2009"), std::string::npos);
  EXPECT_NE(info.find("VisuFault=false"), std::string::npos);
  EXPECT_NE(info.find("Other=1"), std::string::npos);
  EXPECT_NE(info.find("; kept"), std::string::npos);
}

TEST(StartSequence, EveryShowRunsTheWholeSequenceAgain) {
  TempProject p;
  WriteLines(p, TwoMachineProject());
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  host.Show();
  EXPECT_EQ(host.trace().Of("sleep").size(), 2u);
  const std::string info = TempProject::Read(p.project / "Parameter" / "Info.ini");
  // Each run pauses one second before it records the start: the second run records 09:05:05.
  EXPECT_NE(info.find("StartTime=09:05:05"), std::string::npos);
}

TEST(StartSequence, ResolutionTooLargeShowChangesNothing) {
  TempProject p;
  WriteLines(p, TwoMachineProject());
  auto o = p.Options();
  o.screenWidth = 800;
  EmbeddedHost host(o);
  host.Create();
  const size_t writes = host.trace().Of("write").size();
  host.Show();
  EXPECT_EQ(host.trace().Of("write").size(), writes);
  EXPECT_TRUE(host.trace().Of("timer").empty());
  EXPECT_FALSE(std::filesystem::exists(p.project / "Parameter" / "Info.ini"));
}

TEST(StartSequence, BadNumbersInProgramIni) {
  struct Case {
    const char* machines;
    int16_t count;
    size_t reports;
  };
  const Case cases[] = {{"-32768", -32768, 0}, {"abc", 0, 0}, {"", -1, 0}, {"40000", 0, 1}, {"2.5", 2, 0}};
  for (const Case& c : cases) {
    TempProject p;
    WriteLines(p, {"[Project]", "Resolution=1280", std::string("NumberOfMachines=") + c.machines, "[Machine1]",
                   "MachineName=A", "NumberOfCams=x", "[Machine1]", "MachineName=B", "[Machine2]", "MachineName=C"});
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    EXPECT_EQ(host.control().MachineCount, c.count) << c.machines;
    EXPECT_EQ(host.trace().Of("error_report").size(), c.reports) << c.machines;
    EXPECT_TRUE(host.control().StartDone) << c.machines;
    if (c.count == 2) {
      const auto writes = host.trace().Of("write");
      // The first of two equal sections wins.
      EXPECT_EQ(LastWrite(writes, "parameter<.maschinenbez_1>").Get("value").AsString(), "A");
      EXPECT_EQ(LastWrite(writes, "parameter<.kurven_anzahl_1>").Get("value").AsInt(), 0);
    }
  }
}

}  // namespace
}  // namespace startscreen

namespace startscreen {
namespace {

// The largest machine count runs every machine's steps once and ends the start as usual; the
// machines above 5 fail only where their names are used.
TEST(StartSequence, TheLargestMachineCountRunsToItsEnd) {
  TempProject p;
  WriteLines(p, {"[Project]", "Resolution=1280", "NumberOfMachines=32767"});
  auto o = p.Options();
  o.retainRecords = false;  // over a million reports: count them, keep none
  EmbeddedHost host(o);
  host.Create();
  host.Show();
  EXPECT_EQ(host.control().MachineCount, 32767);
  EXPECT_TRUE(host.control().StartDone);
  EXPECT_TRUE(host.control().TimerLogo->Enabled());
  EXPECT_TRUE(host.control().TimerNächstesBild->Enabled());
  EXPECT_EQ(host.module().errorCount, 32767);  // the count stops at its largest value
  EXPECT_EQ(host.variables().Contains("parameter<.mano_32767_16>"), true);
}

}  // namespace
}  // namespace startscreen

namespace startscreen {
namespace {

// A presets file that cannot be read reads as missing; a start record that cannot be written
// is passed over without a report; either way the start runs to its end.
TEST(StartSequence, UnreadablePresetsAndAReadOnlyStartRecord) {
  TempProject p;
  WriteLines(p, {"[Project]", "Resolution=1280", "NumberOfMachines=0"});
  std::filesystem::create_directories(p.driveC / "KelmarPresets.ini");  // a folder, not a file
  const std::string before = TempProject::CrLf({"[General]", "StartTime=01:02:03"});
  p.Write("Parameter/Info.ini", before);
  const auto info = p.project / "Parameter" / "Info.ini";
  std::filesystem::permissions(info, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EmbeddedHost host(p.Options());
  host.Create();
  const size_t boxes = host.messageBoxes().size();
  host.Show();
  size_t presets = 0;
  for (size_t i = boxes; i < host.messageBoxes().size(); ++i)
    if (host.messageBoxes()[i].find("KelmarPresets.ini' or Section") != std::string::npos) ++presets;
  EXPECT_EQ(presets, 5u);
  const auto writes = host.trace().Of("write");
  EXPECT_EQ(LastWrite(writes, "Ch-1.param_client<.hsprache>").Get("value").AsInt(), 1031);
  EXPECT_EQ(TempProject::Read(info), before);
  EXPECT_TRUE(host.trace().Of("error_report").empty());
  EXPECT_TRUE(host.control().StartDone);
  std::filesystem::permissions(info, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace startscreen
