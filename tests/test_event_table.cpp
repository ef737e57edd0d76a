// The control's events as both hosts raise them: every click target and timer of the roster
// raises its handler after its event record, a click at a point reaches the topmost visible
// object there, and the resize event is not raised again inside eight of itself.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hosting/EventTable.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using host::EventTable;
using host::Json;
using testing::TempProject;

std::vector<std::string> EventNames(EmbeddedHost& host) {
  std::vector<std::string> names;
  for (const Json& r : host.trace().Of("event")) names.push_back(r.Get("name").AsString());
  return names;
}

TEST(EventTable, EachTargetAndTimerRaisesItsHandlerAfterItsRecord) {
  TempProject p;
  p.ProgramIni({"[Project]", "NumberOfMachines=1"});
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  const struct {
    const char* target;
    const char* handler;
  } clicks[] = {
      {"CopyRightInd", "CopyRightInd_Click"}, {"Logo", "Logo_Click"},
      {"Kelmar", "Kelmar_Click"},             {"DesignLabel", "DesignLabel_Click"},
      {"DesignImage", "DesignImage_Click"},   {"UserControl", "UserControl_Click"},
  };
  std::set<std::string> targets;
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.target);
    targets.insert(c.target);
    const size_t pictures = host.trace().Of("show_picture").size();
    ASSERT_TRUE(host.Click(c.target));
    EXPECT_EQ(EventNames(host).back(), c.handler);
    // The handler ran after its record: it asked for the main picture.
    EXPECT_EQ(host.trace().Of("show_picture").size(), pictures + 1);
  }
  EXPECT_EQ(std::set<std::string>(EventTable::ClickTargets().begin(), EventTable::ClickTargets().end()), targets);
  // An object that takes its clicks without a handler is no target, nor is an unknown name.
  for (const char* other : {"VersionInd", "Logo(2)", "Nothing"}) EXPECT_FALSE(host.Click(other)) << other;
  EXPECT_EQ(EventTable::TimerNames(), (std::vector<std::string>{"TimerLogo", "TimerN\xC3\xA4" "chstesBild"}));
  ASSERT_TRUE(host.Tick("TimerN\xC3\xA4" "chstesBild"));
  EXPECT_EQ(EventNames(host).back(), "TimerN\xC3\xA4" "chstesBild_Timer");
}

TEST(EventTable, AClickAtAPointReachesTheTopmostVisibleObject) {
  TempProject p;
  p.ProgramIni({"[Project]", "NumberOfMachines=1"});
  EmbeddedHost host(p.Options());
  host.Create();
  StartScreen& c = host.control();
  auto at = [&c](float xTwips, float yTwips) {
    const Child* child = EventTable::ChildAt(c, static_cast<long>(xTwips / 15), static_cast<long>(yTwips / 15), 15, 15);
    return std::string(child ? child->name : "UserControl");
  };
  const float logoX = c.Logo[0]->Left() + c.Logo[0]->Width() / 2, logoY = c.Logo[0]->Top() + c.Logo[0]->Height() / 2;
  EXPECT_EQ(at(logoX, logoY), "Logo(0)");
  c.Logo[0]->SetVisible(false);
  c.Logo[1]->SetVisible(true);
  EXPECT_EQ(at(logoX, logoY), "Logo(1)");
  EXPECT_EQ(at(c.Kelmar->Left() + 30, c.Kelmar->Top() + 30), "Kelmar");
  // The hidden design image takes no click; the surface does.
  ASSERT_FALSE(c.DesignImage->Visible());
  EXPECT_EQ(at(c.DesignImage->Left() + 30, c.DesignImage->Top() + 30), "UserControl");
  EXPECT_EQ(at(5, 5), "UserControl");
}

// A sink that raises the resize event again from inside its record of one, as a control that
// resizes itself in its resize handler does.
class Reentering final : public host::TraceSink {
 public:
  void Record(const std::string& event, Json) override {
    if (event != "event") return;
    ++records;
    if (table != nullptr && records < 100) table->Resize();
  }
  EventTable* table = nullptr;
  int records = 0;
};

TEST(EventTable, TheResizeEventIsNotRaisedInsideEightOfItself) {
  TempProject p;
  EmbeddedHost host(p.Options());
  host.Create();
  Reentering sink;
  EventTable table(host.control(), sink);
  sink.table = &table;
  table.Resize();
  EXPECT_EQ(sink.records, 9);
  // Once they have ended it is raised again.
  sink.records = 0;
  table.Resize();
  EXPECT_EQ(sink.records, 9);
}

}  // namespace
}  // namespace startscreen
