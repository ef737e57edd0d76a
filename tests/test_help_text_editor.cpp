// The help text editor's start: hidden, with its arguments after the quoted path, and the
// focus given back to the window of the host afterwards, also when the editor is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/CompanionWorld.h"

using startscreen::testing::CompanionFixture;
using startscreen::testing::EmbeddedHost;
using startscreen::testing::HostOptions;
using startscreen::testing::Json;
using startscreen::Procedure;
using startscreen::StartRun;

namespace {

// Runs the editor step alone, without the rest of the start, and reads back what it did from the
// host's trace. That keeps the expected effects short enough to compare as a complete, ordered
// list.
class HelpTextEditorStart : public CompanionFixture {
 protected:
  // The ini file and the window list must be ready before the host is built. The host is returned
  // to the caller because the trace that Effects reads belongs to it.
  std::unique_ptr<EmbeddedHost> RunEditorStart(bool studioMode, std::vector<std::string> windows) {
    WriteProgramIni({});
    HostOptions o = Options();
    o.windows = std::move(windows);
    auto host = std::make_unique<EmbeddedHost>(o);
    host->Create();
    host->control().StudioMode = studioMode;
    // The name given here is the one that turns up in error reports, which is why the missing
    // editor is reported under UserControl_Show. The run refers to this procedure, so it is
    // declared after it and destroyed before it.
    Procedure proc(host->module(), "UserControl_Show");
    StartRun run(host->control(), proc);
    // Taken directly before the step, so that Effects leaves out whatever the creation recorded.
    // Moving it up would put those records into the expected lists.
    first_ = host->trace().records().size();
    startscreen::StartHelpTextEditor(run);
    return host;
  }
  // The trace records of the editor start, as "event title/command" lines.
  std::vector<std::string> Effects(EmbeddedHost& host) const {
    // A start becomes "process_start 0 ok" and a search "window_find DCWindow none". Fields that
    // only some events carry are added for those events, so a new kind of event still shows up by
    // its name and breaks the comparison.
    std::vector<std::string> out;
    const auto& records = host.trace().records();
    for (size_t i = first_; i < records.size(); ++i) {
      const Json& r = records[i];
      const std::string event = r.Get("event").AsString();
      std::string line = event;
      if (r.Has("title")) line += " " + r.Get("title").AsString();
      if (event == "window_find") line += r.Get("found").AsBool() ? " found" : " none";
      if (event == "window_show") line += " " + std::to_string(r.Get("command").AsInt());
      if (event == "process_start")
        line += " " + std::to_string(r.Get("show").AsInt()) + (r.Get("ok").AsBool() ? " ok" : " failed");
      out.push_back(line);
    }
    return out;
  }
  // The quotes enclose the path alone. If the arguments were inside them, they would count as part
  // of the program's name.
  std::string EditorCommand() const {
    // The project root ends with the system's separator.
    return "\"" + (project_ / "").string() + "Program\\Tools\\HelpTextEditor.exe\" /HTML /Alarms /Warnings /MaterialChange";
  }
};

// The host window is looked up before the start, while the editor cannot yet have taken the focus,
// and is activated last. DCWindow is open too but never searched for, because studio mode is off.
// The 0 after process_start is the hidden show state.
TEST_F(HelpTextEditorStart, StartsHiddenWithItsArgumentsAndGivesTheHostWindowBackItsFocus) {
  WriteScript(HelpTextEditor());
  auto host = RunEditorStart(false, {"Helptexteditor", "Rtwebbrowser", "DCWindow"});

  EXPECT_EQ(Effects(*host), (std::vector<std::string>{"window_find Rtwebbrowser found", "process_start 0 ok",
                                                      "window_find Helptexteditor found",
                                                      "window_show Helptexteditor 7", "yield",
                                                      "window_activate Rtwebbrowser", "yield"}));
  EXPECT_EQ(StartedCommands(*host), std::vector<std::string>{EditorCommand()});
  // The arguments reach the program one by one, outside the quoted path.
  EXPECT_EQ(AwaitRuns(HelpTextEditor(), 1), std::vector<std::string>{"[/HTML][/Alarms][/Warnings][/MaterialChange]"});
  EXPECT_TRUE(ErrorReports(*host).empty());
}

// Studio mode changes which window is looked up and activated, even with Rtwebbrowser open. As no
// editor window is found, the window_show step is left out and the rest follows unchanged.
TEST_F(HelpTextEditorStart, InStudioModeTheStudioWindowIsActivated) {
  WriteScript(HelpTextEditor());
  auto host = RunEditorStart(true, {"Rtwebbrowser", "DCWindow"});
  EXPECT_EQ(Effects(*host), (std::vector<std::string>{"window_find DCWindow found", "process_start 0 ok",
                                                      "window_find Helptexteditor none", "yield",
                                                      "window_activate DCWindow", "yield"}));
  AwaitRuns(HelpTextEditor(), 1);
}

// No script is written, so there is no program to start. The failure must not end the step, or the
// focus would stay lost.
TEST_F(HelpTextEditorStart, MissingEditorIsReportedAndTheFocusIsStillGivenBack) {
  auto host = RunEditorStart(false, {"Rtwebbrowser"});
  const auto reports = ErrorReports(*host);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Get("report").AsString().find("UserControl_Show"), std::string::npos);
  const auto effects = Effects(*host);
  ASSERT_GE(effects.size(), 2u);
  EXPECT_EQ(effects[1], "process_start 0 failed");
  // The tail is compared because the error report leaves a record of its own between the failed
  // start and these steps.
  EXPECT_EQ(std::vector<std::string>(effects.end() - 4, effects.end()),
            (std::vector<std::string>{"window_find Helptexteditor none", "yield", "window_activate Rtwebbrowser",
                                      "yield"}));
}

// With no window to go back to, the activation is skipped but both yields still take place.
TEST_F(HelpTextEditorStart, WithoutAHostWindowNothingIsActivated) {
  WriteScript(HelpTextEditor());
  auto host = RunEditorStart(false, {});
  EXPECT_TRUE(Of(*host, "window_activate").empty());
  EXPECT_EQ(Of(*host, "yield").size(), 2u);
  // The editor is still started in this case, so its run is awaited here as well.
  AwaitRuns(HelpTextEditor(), 1);
}

}  // namespace
