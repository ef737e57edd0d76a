// The start sequence through real files and the embedded runtime: the order of its writes,
// the machine parameters, the presets, the alarm words with their one pause, the start record,
// and the failure rule at the grain of a step.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/FaultySystem.h"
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

const host::Json* LastWrite(const std::vector<host::Json>& writes, const std::string& name) {
  const host::Json* found = nullptr;
  for (const auto& w : writes)
    if (w.Get("name").AsString() == name) found = &w;
  return found;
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

TEST(StartSequence, TwoMachinesWriteEveryValueInOrder) {
  TempProject p;
  WriteLines(p, TwoMachineProject());
  Presets(p);
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  const auto names = WriteNames(host);

  std::vector<std::string> expected = {"parameter<.maschinenanzahl>"};
  for (int n = 1; n <= 2; ++n) {
    const std::string s = std::to_string(n);
    for (const char* member : {"maschinenbez_", "kurven_anzahl_", "servo_anzahl_", "auswurfma_", "drehfak_", "dreh2te_"})
      expected.push_back(std::string("parameter<.") + member + s + ">");
    for (int j = 1; j <= 16; ++j) expected.push_back("parameter<.mano_" + s + "_" + std::to_string(j) + ">");
    expected.push_back("parameter<.markenwechcountdown_" + s + ">");
  }
  for (int k = 1; k <= 5; ++k) {
    const std::string s = "parameter<.pass_" + std::to_string(k);
    for (const char* tail : {">", "_tast>", "_schl_1>", "_schl_2>", "_schl_3>"}) expected.push_back(s + tail);
  }
  for (int i = 1; i <= 4; ++i) expected.push_back("parameter<.sprache_" + std::to_string(i) + ">");
  for (const char* name : {"parameter<.uhrzeiteingabe>", "parameter<.bde_manueller_stillstand>",
                           "parameter<.fehler_mit_maschine>", "parameter<.lieferant>", "parameter<.rob_anz_einlauf>",
                           "parameter<.rob_anz_palette>", "Ch-1.intern<.header_in_datei>",
                           "Ch-1.intern<.aktuelle_maschine>", "Ch-1.param_client<.sprachwiederholung>",
                           "Ch-1.param_client<.sprachausgabe>", "Ch-1.param_client<.hintergrundgrafik>",
                           "Ch-1.param_client<.formatdatum>", "Ch-1.param_client<.hsprache>"})
    expected.push_back(name);
  const size_t start = IndexOf(names, "parameter<.maschinenanzahl>");
  ASSERT_NE(start, std::string::npos);
  ASSERT_GE(names.size(), start + expected.size());
  EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(start),
                                     names.begin() + static_cast<long>(start + expected.size())),
            expected);

  // The alarm timers and the two passes close the sequence, with the one pause between them.
  std::vector<std::string> alarms = {"Ch1.FM1_T_zyk_fehler<.mFM1_md_timer>", "Ch1.FM2_T_zyk_fehler<.mFM2_md_timer>"};
  for (int pass = 0; pass < 2; ++pass)
    for (const char* m : {"FM1", "FM2"}) {
      const std::string prefix = std::string("Ch1.") + m + "_T_zyk_fehler<.m" + m;
      alarms.push_back(prefix + "_erstwert>");
      for (int w = 1; w <= 15; ++w) alarms.push_back(prefix + "_fehler_" + (w < 10 ? "0" : "") + std::to_string(w) + ">");
    }
  ASSERT_GE(names.size(), alarms.size());
  EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(alarms.size()), names.end()), alarms);

  const auto& records = host.trace().records();
  std::vector<std::string> tail;
  for (const auto& r : records) {
    const std::string e = r.Get("event").AsString();
    if (e == "sleep") tail.push_back("sleep");
    if (e == "write" && r.Get("name").AsString().find("_erstwert>") != std::string::npos)
      tail.push_back(r.Get("name").AsString() + "=" + std::to_string(r.Get("value").AsInt()));
  }
  EXPECT_EQ(tail, (std::vector<std::string>{"Ch1.FM1_T_zyk_fehler<.mFM1_erstwert>=255", "Ch1.FM2_T_zyk_fehler<.mFM2_erstwert>=255",
                                            "sleep", "Ch1.FM1_T_zyk_fehler<.mFM1_erstwert>=0",
                                            "Ch1.FM2_T_zyk_fehler<.mFM2_erstwert>=0"}));
  ASSERT_EQ(host.trace().Of("sleep").size(), 1u);
  EXPECT_EQ(host.trace().Of("sleep")[0].Get("ms").AsInt(), 1000);

  const auto writes = host.trace().Of("write");
  EXPECT_EQ(LastWrite(writes, "parameter<.maschinenbez_2>")->Get("value").AsString(), "FM2");
  EXPECT_TRUE(LastWrite(writes, "parameter<.maschinenbez_2>")->Get("byref").AsBool());
  EXPECT_EQ(LastWrite(writes, "parameter<.kurven_anzahl_2>")->Get("value").AsInt(), 12);
  EXPECT_EQ(LastWrite(writes, "parameter<.auswurfma_2>")->Get("value").AsInt(), 4);
  EXPECT_TRUE(LastWrite(writes, "parameter<.mano_2_3>")->Get("value").AsBool());
  EXPECT_EQ(LastWrite(writes, "parameter<.mano_2_3>")->Get("vt").AsInt(), 11);
  EXPECT_FALSE(LastWrite(writes, "parameter<.mano_2_4>")->Get("value").AsBool());
  EXPECT_EQ(LastWrite(writes, "parameter<.markenwechcountdown_2>")->Get("vt").AsInt(), 2);  // no MaterialChange folder
  EXPECT_EQ(LastWrite(writes, "parameter<.markenwechcountdown_2>")->Get("value").AsInt(), 0);
  EXPECT_EQ(LastWrite(writes, "parameter<.pass_1>")->Get("value").AsString(), "***");
  EXPECT_EQ(LastWrite(writes, "parameter<.sprache_3>")->Get("value").AsString(), "1036");
  EXPECT_EQ(LastWrite(writes, "parameter<.sprache_3>")->Get("vt").AsInt(), 8);
  EXPECT_EQ(LastWrite(writes, "Ch1.FM1_T_zyk_fehler<.mFM1_md_timer>")->Get("value").AsInt(), 30);
  EXPECT_TRUE(LastWrite(writes, "Ch1.FM1_T_zyk_fehler<.mFM1_md_timer>")->Get("byref").AsBool());
  EXPECT_EQ(LastWrite(writes, "Ch-1.param_client<.hsprache>")->Get("value").AsInt(), 1033);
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
    const auto writes = host.trace().Of("write");  // the record found below points into it
    const auto* w = LastWrite(writes, "parameter<.markenwechcountdown_1>");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Get("vt").AsInt(), c.vt) << c.folder << (c.entry ? c.entry : "-");
    EXPECT_EQ(w->Get("value").AsInt(), c.value) << c.folder << (c.entry ? c.entry : "-");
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
  EXPECT_EQ(LastWrite(writes, "Ch-1.intern<.aktuelle_maschine>")->Get("value").AsInt(), -1);
  EXPECT_FALSE(LastWrite(writes, "Ch-1.param_client<.sprachausgabe>")->Get("value").AsBool());
  EXPECT_EQ(LastWrite(writes, "Ch-1.param_client<.hsprache>")->Get("value").AsInt(), 1031);
  EXPECT_EQ(LastWrite(writes, "parameter<.maschinenanzahl>")->Get("value").AsInt(), -1);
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
      const auto* name = LastWrite(writes, "parameter<.maschinenbez_1>");
      const auto* cams = LastWrite(writes, "parameter<.kurven_anzahl_1>");
      ASSERT_TRUE(name && cams);
      EXPECT_EQ(name->Get("value").AsString(), "A");  // the first of two equal sections wins
      EXPECT_EQ(cams->Get("value").AsInt(), 0);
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
  EXPECT_EQ(LastWrite(writes, "Ch-1.param_client<.hsprache>")->Get("value").AsInt(), 1031);
  EXPECT_EQ(TempProject::Read(info), before);
  EXPECT_TRUE(host.trace().Of("error_report").empty());
  EXPECT_TRUE(host.control().StartDone);
  std::filesystem::permissions(info, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace startscreen
