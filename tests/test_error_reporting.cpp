// A failure reaches the error window with the report text and the first-report flag, the
// procedure goes on with its next step, and the window is closed at termination.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/Environment.h"
#include "errors/ErrorReporting.h"
#include "startup/StartSteps.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

// The pieces before the name are fixed text. Reports from two procedures differ at their end
// alone, which is how a report tells where the failure was caught.
TEST(ErrorReporting, ReportTextIsThePiecesAndTheProcedureName) {
  EXPECT_EQ(ReportText("OpenIni"), "###U:### ###B:false### ###F:0###OpenIni");
}

TEST(ErrorReporting, FirstReportCreatesTheWindowAndLaterOnesReuseIt) {
  TempProject p;
  EmbeddedHost host(p.Options());
  Procedure proc(host.module(), "OpenIni");
  int steps = 0;
  // Raise leaves the step at once, so the second increment is not reached. This step adds one and
  // the next step one more, which gives the 2 expected below.
  proc.Step([&] { ++steps; Raise(ErrorCode::FileNotFound); ++steps; });
  proc.Step([&] { ++steps; });  // the step after the failing one still runs
  // Another procedure on the same module. The count of reports belongs to the module, not to the
  // procedure, so this failure is no longer the first and finds the window already there.
  Procedure other(host.module(), "CBKkopieren");
  other.Step([&] { Raise(ErrorCode::Overflow); });

  EXPECT_EQ(steps, 2);
  const auto reports = host.trace().Of("error_report");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Get("number").AsInt(), 53);
  EXPECT_EQ(reports[0].Get("description").AsString(), "File not found");
  EXPECT_EQ(reports[0].Get("source").AsString(), "StartScreen");
  EXPECT_EQ(reports[0].Get("report").AsString(), "###U:### ###B:false### ###F:0###OpenIni");
  EXPECT_TRUE(reports[0].Get("first").AsBool());
  EXPECT_EQ(reports[1].Get("number").AsInt(), 6);
  EXPECT_EQ(reports[1].Get("report").AsString(), "###U:### ###B:false### ###F:0###CBKkopieren");
  EXPECT_FALSE(reports[1].Get("first").AsBool());
  EXPECT_EQ(host.module().errorCount, 2);
}

TEST(ErrorReporting, AFailingTestEntersItsBranchUnlessItIsOneThatSkips) {
  TempProject p;
  EmbeddedHost host(p.Options());
  Procedure proc(host.module(), "UserControl_Show");
  // The return type has to be written out: the body returns nothing, so the lambda would otherwise
  // be deduced as void and could not serve as a test.
  const auto fails = []() -> bool { Raise(ErrorCode::PathNotFound); };
  EXPECT_TRUE(proc.Test([] { return true; }));
  EXPECT_FALSE(proc.Test([] { return false; }));
  // A failing condition counts as true in Test, so the procedure goes on into the branch.
  // TestOrSkip turns the same failure into false and passes the branch by. Choosing between the
  // two decides what runs after a failure.
  EXPECT_TRUE(proc.Test(fails));
  EXPECT_TRUE(proc.TestOrSkip([] { return true; }));
  EXPECT_FALSE(proc.TestOrSkip([] { return false; }));
  EXPECT_FALSE(proc.TestOrSkip(fails));
  // Both failing tests are reported as failing steps are.
  const auto reports = host.trace().Of("error_report");
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& r : reports) EXPECT_EQ(r.Get("number").AsInt(), 76);
}

// An error window that keeps what reaches it, the detail beside the report included.
class KeepingWindow final : public ErrorWindow {
 public:
  void ErrMessage(double& number, std::string& description, std::string& source, const std::string&,
                  bool) override {
    kept.push_back(Failure{static_cast<int32_t>(number), description, source});
  }
  void ErrMessageWithDetail(double& number, std::string& description, std::string& source,
                            const std::string& report, bool first, const FailureDetail& detail) override {
    // Must come first: it appends the failure, and kept.back() in the next line is that new
    // element. On an empty vector back() would be undefined.
    ErrMessage(number, description, source, report, first);
    kept.back().detail = detail;
  }
  void CloseMe() override {}

  std::vector<Failure> kept;
};

TEST(ErrorReporting, AFailureOfTheSystemKeepsItsPathAndTheSystemsMessageBesideTheReport) {
  TempProject p;
  EmbeddedHost host(p.Options());
  Module& m = host.module();
  auto window = std::make_unique<KeepingWindow>();
  // Taken before the pointer is moved. The move hands the window to the module but leaves the
  // object where it is, so the reference stays good as long as the module keeps this window.
  const KeepingWindow& keeping = *window;
  m.errorWindow = std::move(window);
  // With a count of 0 the next failure would be a first report, which creates a window, and this
  // one would not be the one to receive it.
  m.errorCount = 1;  // the window is open already
  Procedure proc(m, "BilderLogKontrolle");
  proc.Step([&] { m.system().DeleteFile("C:\\Pics.Log"); });
  proc.Step([&] { m.system().ReadFile("C:\\Missing\\PicChange.Log"); });
  proc.Step([] { Raise(ErrorCode::Overflow); });

  const std::vector<Failure>& kept = keeping.kept;
  ASSERT_EQ(kept.size(), 3u);
  // The window's own fields are what they always were.
  EXPECT_EQ(kept[0].number, 53);
  EXPECT_EQ(kept[0].description, "File not found");
  EXPECT_EQ(kept[0].source, "StartScreen");
  for (size_t i = 0; i < 2; ++i) {
    const std::string name = i == 0 ? "Pics.Log" : "PicChange.Log";
    EXPECT_TRUE(kept[i].detail.path.ends_with(name)) << kept[i].detail.path;
    // The path holds the folder that stands in for drive C in this test, so it is the real path on
    // the disk and not the "C:\" form the step was given.
    EXPECT_NE(kept[i].detail.path.find(p.driveC.filename().string()), std::string::npos) << kept[i].detail.path;
    // The wording comes from the system and differs between platforms, so the test asks just that
    // there is some.
    EXPECT_FALSE(kept[i].detail.systemMessage.empty()) << i;
  }
  // A failure of the control's own has no detail.
  EXPECT_TRUE(kept[2].detail.path.empty());
  EXPECT_TRUE(kept[2].detail.systemMessage.empty());
}

// Fails twice on purpose: a report that could not be delivered must not stop the following step,
// nor change how the next failure is handled. Both counting steps run, hence 2.
TEST(ErrorReporting, UndeliverableReportIsDroppedAndTheProcedureGoesOn) {
  TempProject p;
  auto o = p.Options();
  o.failErrorWindow = true;
  EmbeddedHost host(o);
  Procedure proc(host.module(), "UserControl_Show");
  int after = 0;
  proc.Step([] { Raise(ErrorCode::SubscriptOutOfRange); });
  proc.Step([&] { ++after; });
  proc.Step([] { Raise(ErrorCode::SubscriptOutOfRange); });
  proc.Step([&] { ++after; });
  EXPECT_EQ(after, 2);
  EXPECT_EQ(host.module().errorCount, 0);  // nothing was delivered
  EXPECT_TRUE(host.trace().Of("error_report").empty());
}

TEST(ErrorReporting, TerminationClosesTheWindowOnlyAfterAReport) {
  for (const bool failure : {false, true}) {
    TempProject p;
    EmbeddedHost host(p.Options());
    host.Create();
    // The Procedure is a temporary and ends with this statement, so it has left the module's chain
    // before Terminate runs.
    if (failure) Procedure(host.module(), "UserControl_Show").Step([] { Raise(ErrorCode::Overflow); });
    host.Terminate();
    EXPECT_EQ(host.trace().Of("error_window_close").size(), failure ? 1u : 0u) << failure;
  }
}

// An exception that did not come from Raise is caught by the step too and is reported under number
// 51, so it does not escape from the procedure.
TEST(ErrorReporting, ForeignExceptionsBecomeInternalErrors) {
  TempProject p;
  EmbeddedHost host(p.Options());
  Procedure(host.module(), "PosObjekt").Step([] { throw std::runtime_error("boom"); });
  const auto reports = host.trace().Of("error_report");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Get("number").AsInt(), 51);
}

TEST(ErrorWindowFile, DeletedInTheTempvisuFolderOrCTemp) {
  struct Case {
    bool tempvisu;
    bool file;
  };
  // Covers the folder named by the variable, the fallback to C:\Temp when it is unset, and a
  // missing file, which must give neither a deletion in the trace nor a failure of the check.
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    TempProject p;
    auto o = p.Options();
    if (c.tempvisu) o.environment["TEMPVISU"] = "C:\\VisuTemp";
    else o.environment["TEMPVISU"] = std::nullopt;
    const auto file = p.driveC / (c.tempvisu ? "VisuTemp" : "Temp") / "ErrorWin.dat";
    if (c.file) TempProject::WriteAt(file, "x");
    EmbeddedHost host(o);
    ErrorWindowFileCheck(host.module());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(host.trace().Of("file_delete").size(), c.file ? 1u : 0u);
  }
}

TEST(Environment, UnsetIsEmptyAndBlanksStay) {
  TempProject p;
  auto o = p.Options();
  // Two blanks in front and one behind must come back unchanged. Code that uses the value as a
  // path has to expect them.
  o.environment["SERVICEPACKDIR"] = "  D:\\Packs ";
  o.environment["TEMPVISU"] = std::nullopt;
  // Long enough to show that the value is not cut at a small buffer's size: all 5000 characters
  // are compared below.
  o.environment["LONG"] = std::string(5000, 'x');
  EmbeddedHost host(o);
  EXPECT_EQ(GetDOSEnvironmentVariable(host.module(), "SERVICEPACKDIR"), "  D:\\Packs ");
  EXPECT_EQ(GetDOSEnvironmentVariable(host.module(), "TEMPVISU"), "");
  EXPECT_EQ(GetDOSEnvironmentVariable(host.module(), "LONG"), std::string(5000, 'x'));
}

}  // namespace
}  // namespace startscreen
