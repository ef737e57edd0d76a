// The control as the runtime drives it: clicks that leave the start picture once the start is
// done, the ten-second timer with its retries, the size it keeps, and its termination.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

// One click target for each place a test can hit. The 6 pictures expected after the start come
// from this list, so adding a name changes that count and the total of 9 that follows it.
const char* const kClicks[] = {"CopyRightInd", "Kelmar", "Logo", "DesignImage", "DesignLabel", "UserControl"};

// Counts over the whole trace since the host was made, not since the last call, so a test that
// clicks twice sees a running total.
size_t Pictures(EmbeddedHost& host) { return host.trace().Of("show_picture").size(); }

// Has to run before the host is created, so that the settings are on disk when the control starts.
void Project(const TempProject& p, const std::string& machines, const std::string& resolution = "1280") {
  std::vector<std::string> lines = {"[Project]", "Resolution=" + resolution};
  // An empty string leaves the key out altogether, which is a different case from a written
  // "NumberOfMachines=0".
  if (!machines.empty()) lines.push_back("NumberOfMachines=" + machines);
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  p.Write("Parameter/Program.ini", text);
}

// Show is never called here, so the clicks arrive after Create but before the start is done.
TEST(ControlShell, ClicksBeforeTheStartIsDoneDoNothing) {
  TempProject p;
  Project(p, "2");
  EmbeddedHost host(p.Options());
  host.Create();
  // Create may raise boxes of its own, so only the growth after this point counts.
  const size_t boxes = host.messageBoxes().size();
  for (const char* target : kClicks) ASSERT_TRUE(host.Click(target));
  EXPECT_EQ(Pictures(host), 0u);
  EXPECT_EQ(host.messageBoxes().size(), boxes);
}

TEST(ControlShell, AfterTheStartEveryClickAndEveryTickAsksForTheMainPicture) {
  TempProject p;
  Project(p, "2");
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  ASSERT_TRUE(host.control().StartDone);
  ASSERT_EQ(host.control().MachineCount, 2);
  for (const char* target : kClicks) host.Click(target);
  EXPECT_EQ(Pictures(host), 6u);
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the "c"
  // of "chstes" would be read as part of \xA4.
  host.Tick("TimerN\xC3\xA4" "chstesBild", 3);
  const auto pictures = host.trace().Of("show_picture");
  // Six clicks plus three ticks give nine requests, each for the same picture number.
  ASSERT_EQ(pictures.size(), 9u);
  for (const auto& r : pictures) EXPECT_EQ(r.Get("number").AsInt(), 2101);
}

TEST(ControlShell, WithoutMachinesTheSurfaceClickIsIgnoredAndTheTimerRetries) {
  for (const std::string machines : {"0", ""}) {
    TempProject p;
    Project(p, machines);
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    ASSERT_LT(host.control().MachineCount, 1) << machines;
    // Only the click on the bare surface depends on the machine count; the Logo click below still
    // brings a picture, so the running total goes from 0 to 1.
    host.Click("UserControl");
    EXPECT_EQ(Pictures(host), 0u);
    host.Click("Logo");
    EXPECT_EQ(Pictures(host), 1u);

    const size_t boxes = host.messageBoxes().size();
    const size_t sleeps = host.trace().Of("sleep").size();
    host.Tick("TimerN\xC3\xA4" "chstesBild", 3);
    // Three reruns of the start (each pauses once between its alarm passes), the first one
    // without a message.
    EXPECT_EQ(host.trace().Of("sleep").size(), sleeps + 3);
    // A lower bound, because the reruns may raise other boxes besides the two trial messages.
    ASSERT_GE(host.messageBoxes().size(), boxes + 2);
    std::vector<std::string> retries;
    for (const auto& text : host.messageBoxes())
      if (text.find(". trial: no connection") != std::string::npos) retries.push_back(text);
    // The loop searches all boxes, including those from Create and Show, so exactly two also
    // proves that no trial message came before the ticks. The count ends at 3, while the messages
    // carry 2 and 3.
    ASSERT_EQ(retries.size(), 2u);
    EXPECT_EQ(retries[0], "2. trial: no connection press <ALT F4> and start again");
    EXPECT_EQ(retries[1], "3. trial: no connection press <ALT F4> and start again");
    EXPECT_EQ(host.control().ShowRetryCount, 3);
  }
}

TEST(ControlShell, RetryCountStopsAt32767WithAnOverflowReport) {
  TempProject p;
  Project(p, "0");
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  // The largest signed 16-bit value is set directly, so a single tick reaches the overflow.
  host.control().ShowRetryCount = 32767;
  const size_t sleeps = host.trace().Of("sleep").size();
  host.Tick("TimerN\xC3\xA4" "chstesBild");
  EXPECT_EQ(host.control().ShowRetryCount, 32767);
  bool overflow = false;
  // Error 6 is Visual Basic's overflow. Only the end of the report is compared, which names the
  // handler where the error arose.
  for (const auto& r : host.trace().Of("error_report"))
    overflow = overflow || (r.Get("number").AsInt() == 6 &&
                            r.Get("report").AsString().ends_with("###TimerN\xC3\xA4" "chstesBild_Timer"));
  EXPECT_TRUE(overflow);
  EXPECT_NE(std::find(host.messageBoxes().begin(), host.messageBoxes().end(),
                      "32767. trial: no connection press <ALT F4> and start again"),
            host.messageBoxes().end());
  EXPECT_EQ(host.trace().Of("sleep").size(), sleeps + 1);  // the start ran again
}

// The requested 5000 by 4000 is discarded. With Resolution=1024 the site goes back to 1024 × 15 =
// 15360 by 768 × 15 = 11520, at 15 twips per pixel, and this works without Show.
TEST(ControlShell, ResizeRestoresTheScaledDesignSize) {
  TempProject p;
  Project(p, "1", "1024");
  EmbeddedHost host(p.Options());
  host.Create();
  host.Resize(5000, 4000);
  EXPECT_FLOAT_EQ(host.SiteWidth(), 15360);
  EXPECT_FLOAT_EQ(host.SiteHeight(), 11520);
}

// The project asks for 1280 while the screen offers 1024, so Create already ends with ResolutionOk
// false.
TEST(ControlShell, AScreenTooSmallLeavesTheControlInert) {
  TempProject p;
  Project(p, "2");
  auto o = p.Options();
  o.screenWidth = 1024;
  o.screenHeight = 768;
  EmbeddedHost host(o);
  host.Create();
  ASSERT_FALSE(host.control().ResolutionOk);
  // Records written by Create are left out; the loop below starts at this index.
  const size_t records = host.trace().records().size();
  host.Show();
  for (const char* target : kClicks) host.Click(target);
  host.Tick("TimerLogo", 2);
  host.Resize(100, 100);
  size_t effects = 0;
  for (size_t i = records; i < host.trace().records().size(); ++i) {
    const std::string e = host.trace().records()[i].Get("event").AsString();
    // Records of kind "event" and "state" are tolerated; a record of any other kind counts as an
    // effect of the control.
    if (e != "event" && e != "state") ++effects;
  }
  EXPECT_EQ(effects, 0u);
  EXPECT_FALSE(host.control().StartDone);
  // The width stays at the requested 100, so the resize handler did not restore the design size.
  EXPECT_FLOAT_EQ(host.SiteWidth(), 100);
}

TEST(ControlShell, DesignTimeObjectsAndTimers) {
  TempProject p;
  Project(p, "1");
  EmbeddedHost host(p.Options());
  host.Create();
  const auto states = host.trace().Of("state");
  ASSERT_FALSE(states.empty());
  // The first state record shows the objects before Show, hence TimerLogo is still disabled. The
  // local states must outlive this reference.
  const auto& objects = states.front().Get("objects");
  EXPECT_FALSE(objects.Get("Logo(1)").Get("visible").AsBool());
  EXPECT_TRUE(objects.Get("Logo(0)").Get("visible").AsBool());
  EXPECT_FALSE(objects.Get("DesignLabel").Get("visible").AsBool());
  EXPECT_FALSE(objects.Get("DesignImage").Get("visible").AsBool());
  EXPECT_TRUE(objects.Get("DesignImage").Get("picture").IsNull());
  EXPECT_EQ(objects.Get("DesignLabel").Get("text").AsString(), "Designed for");
  EXPECT_EQ(objects.Get("TimerLogo").Get("interval").AsInt(), 50);
  EXPECT_FALSE(objects.Get("TimerLogo").Get("enabled").AsBool());
  EXPECT_EQ(objects.Get("TimerN\xC3\xA4" "chstesBild").Get("interval").AsInt(), 10000);
  EXPECT_EQ(objects.Get("Kelmar").Get("left").AsDouble(), 675);

  host.Show();
  const auto timers = host.trace().Of("timer");
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(timers[0].Get("name").AsString(), "TimerLogo");
  EXPECT_EQ(timers[1].Get("name").AsString(), "TimerN\xC3\xA4" "chstesBild");
  host.Terminate();
  const auto after = host.trace().Of("timer");
  // The trace keeps growing, so entries 0 and 1 are still those from Show, and 2 and 3 come from
  // Terminate, which handles the timers in reverse order.
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[2].Get("name").AsString(), "TimerN\xC3\xA4" "chstesBild");
  EXPECT_FALSE(after[2].Get("enabled").AsBool());
  EXPECT_EQ(after[3].Get("name").AsString(), "TimerLogo");
}

}  // namespace
}  // namespace startscreen
