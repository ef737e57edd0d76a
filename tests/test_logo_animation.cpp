// The turning logo: its widths tick by tick, the member that shows it, its centre line, the
// picture changes when it stands edge-on, the timer around each tick; HoleBild and the
// host's picture loader behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

#include "host/embedded/PictureLoader.h"
#include "runtime/Failure.h"
#include "support/TempProject.h"
#include "support/TinyPictures.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

// Relative to the project root, with backslashes. The tests append this text directly to
// projectRoot(), which therefore has to end with its separator.
const std::string kFront = "StartScreen\\StartScreen_Logo.bmp";
const std::string kBack = "StartScreen\\StartScreen_Logo_1.bmp";

// A project with one machine at `resolution`, and both logo pictures.
void LogoProject(const TempProject& p, const std::string& resolution = "1280") {
  // The default of 1280 gives ScaleX 1, the only scale for which ExpectedWidth holds.
  p.ProgramIni({"[Project]", "Resolution=" + resolution, "NumberOfMachines=1"});
  p.Write("StartScreen/StartScreen_Logo.bmp", testing::TinyBmp(2, 2, 0x10));
  p.Write("StartScreen/StartScreen_Logo_1.bmp", testing::TinyBmp(2, 2, 0x20));
}

// The width the logo shows after tick `n` (from 1) at ScaleX 1: it shrinks by 120 to 60 in
// 22 ticks, shows 60 again while it turns, grows back to 2700 in 22 ticks and shows 2700
// again while it turns.
int ExpectedWidth(int n) {
  // p is the tick's place in a cycle of 46. Tick 1 gives 2580, ticks 22 and 23 both give 60, tick
  // 24 gives 180, ticks 45 and 46 both give 2700, and tick 47 starts again with 2580.
  const int p = (n - 1) % 46 + 1;
  if (p <= 22) return 2700 - 120 * p;
  if (p == 23) return 60;
  if (p <= 45) return 60 + 120 * (p - 23);
  return 2700;
}

// `from` is the number of picture_load records counted before a tick, so the result holds just the
// loads made since then, in order and with duplicates.
std::vector<std::string> LoadedPaths(EmbeddedHost& host, size_t from) {
  std::vector<std::string> paths;
  const auto loads = host.trace().Of("picture_load");
  for (size_t i = from; i < loads.size(); ++i) paths.push_back(loads[i].Get("path").AsString());
  return paths;
}

std::vector<std::string> PictureMessages(EmbeddedHost& host) {
  std::vector<std::string> out;
  for (const auto& text : host.messageBoxes())
    if (text.rfind("Picture '", 0) == 0) out.push_back(text);
  return out;
}

// A report counts when its text ends with the tick handler's name; ends_with adds 0 or 1 to the
// sum.
size_t TickReports(EmbeddedHost& host) {
  size_t n = 0;
  for (const auto& r : host.trace().Of("error_report")) n += r.Get("report").AsString().ends_with("###TimerLogo_Timer");
  return n;
}

// A member without a picture gets a text of its own, so that a comparison fails readably instead
// of following a null pointer.
std::string PictureOf(const ImageControl& image) { return image.Picture() ? image.Picture()->name : "<none>"; }

// Seventy ticks are one cycle of 46 and 24 more. They take in both edge-on ticks, 23 and 69 (23 +
// 46), and the passage from one cycle into the next.
TEST(LogoAnimation, SeventyTicksTurnTheLogoTwiceWithItsPictureChanges) {
  TempProject p;
  LogoProject(p);
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  StartScreen& c = host.control();
  ASSERT_FLOAT_EQ(host.module().geometry.ScaleX, 1.0f);
  ASSERT_EQ(c.LogoCenterX, 12285);
  const std::string root = host.projectRoot();
  // The picture a member has before the first tick. No load is expected before tick 23, so it must
  // still be there after tick 22.
  const std::string designPicture = PictureOf(*c.Logo[0]);

  for (int n = 1; n <= 70; ++n) {
    const size_t loadsBefore = host.trace().Of("picture_load").size();
    host.Tick("TimerLogo");
    SCOPED_TRACE("tick " + std::to_string(n));
    ASSERT_EQ(c.LogoWidth, ExpectedWidth(n));

    // Member 1 is taken as shown whenever member 0 is hidden. That holds only if exactly one of
    // them is visible, which the next line makes sure of before the member is used.
    const int shown = c.Logo[0]->Visible() ? 0 : 1;
    ASSERT_NE(c.Logo[0]->Visible(), c.Logo[1]->Visible()) << "exactly one member is visible";
    EXPECT_EQ(shown, (n - 1) % 2) << "the members take turns";
    const ImageControl& logo = *c.Logo[shown];
    EXPECT_FLOAT_EQ(logo.Width(), static_cast<float>(ExpectedWidth(n)));
    EXPECT_LE(std::fabs(logo.Left() + logo.Width() / 2 - c.LogoCenterX), 1.0f);

    // Each change loads the same file twice, and afterwards both members must hold it. The change
    // falls on the second tick of width 60, where the logo is at its narrowest. All other ticks
    // must load nothing, or the picture would jump in mid-turn.
    const auto loaded = LoadedPaths(host, loadsBefore);
    if (n == 23) {
      EXPECT_EQ(loaded, (std::vector<std::string>{root + kBack, root + kBack}));
    } else if (n == 69) {
      EXPECT_EQ(loaded, (std::vector<std::string>{root + kFront, root + kFront}));
    } else {
      EXPECT_TRUE(loaded.empty());
    }
    // Tick 23 itself already shows the back and tick 69 the front, so both limits belong to the
    // new picture.
    const std::string expected = n < 23 ? designPicture : n < 69 ? root + kBack : root + kFront;
    EXPECT_EQ(PictureOf(*c.Logo[0]), expected);
    EXPECT_EQ(PictureOf(*c.Logo[1]), expected);
  }
  EXPECT_TRUE(PictureMessages(host).empty());
  EXPECT_EQ(TickReports(host), 0u);
}

TEST(LogoAnimation, TheLogoStaysCentredAtEveryResolution) {
  for (const std::string resolution : {"1024", "800"}) {
    SCOPED_TRACE(resolution);
    TempProject p;
    LogoProject(p, resolution);
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    StartScreen& c = host.control();
    const float scale = host.module().geometry.ScaleX;
    ASSERT_LT(scale, 1.0f);
    int lowest = INT_MAX, highest = INT_MIN, changes = 0;
    // Two whole cycles of 46 ticks, with the edge-on ticks at 23 and 69. Exact widths are not
    // checked here because they depend on the scale; the range, the centre and the number of
    // changes are.
    for (int n = 1; n <= 92; ++n) {
      const size_t loadsBefore = host.trace().Of("picture_load").size();
      host.Tick("TimerLogo");
      ASSERT_NE(c.Logo[0]->Visible(), c.Logo[1]->Visible()) << n;
      const ImageControl& logo = *c.Logo[c.Logo[0]->Visible() ? 0 : 1];
      EXPECT_LE(std::fabs(logo.Left() + logo.Width() / 2 - c.LogoCenterX), 1.0f) << n;
      lowest = std::min(lowest, static_cast<int>(c.LogoWidth));
      highest = std::max(highest, static_cast<int>(c.LogoWidth));
      // Only a tick with exactly two loads counts as a change, one load for each member.
      if (LoadedPaths(host, loadsBefore).size() == 2) ++changes;
    }
    EXPECT_GT(lowest, 0);
    // The full width of 2700 shrinks with the scale; the 1 leaves room for rounding to a whole
    // number.
    EXPECT_LE(highest, 2700.0f * scale + 1);
    EXPECT_EQ(changes, 2) << "one change in each 46-tick cycle";
  }
}

TEST(LogoAnimation, TheTimerIsOffDuringATickAndOnAfterIt) {
  TempProject p;
  LogoProject(p);
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  ASSERT_TRUE(host.control().TimerLogo->Enabled());
  // Creating and showing the control may write timer records too, so the search below starts
  // behind whatever is there already.
  const size_t before = host.trace().records().size();
  host.Tick("TimerLogo", 3);
  std::vector<bool> states;
  const auto& records = host.trace().records();
  for (size_t i = before; i < records.size(); ++i)
    if (records[i].Get("event").AsString() == "timer" && records[i].Get("name").AsString() == "TimerLogo")
      states.push_back(records[i].Get("enabled").AsBool());
  // Three ticks give three pairs, off and then on. The exact list also rules out a second switch
  // in either direction within a tick.
  EXPECT_EQ(states, (std::vector<bool>{false, true, false, true, false, true}));
  EXPECT_TRUE(host.control().TimerLogo->Enabled());
}

// The fields and members a tick may change, to show that a tick changed none of them.
struct LogoSnapshot {
  int16_t width, direction;
  uint8_t step, next;
  float left0, left1, width0, width1;
  bool visible0, visible1;
  // Compares member by member, floats exactly. That is right here, since an untouched value must
  // come back bit for bit.
  bool operator==(const LogoSnapshot&) const = default;
};

LogoSnapshot Snapshot(StartScreen& c) {
  // The values are matched to the members of LogoSnapshot by position, so a field added there
  // needs its value at the same place here.
  return {c.LogoWidth, c.LogoDirection, c.LogoPictureStep, c.LogoNextMember,
          c.Logo[0]->Left(), c.Logo[1]->Left(), c.Logo[0]->Width(), c.Logo[1]->Width(),
          c.Logo[0]->Visible(), c.Logo[1]->Visible()};
}

TEST(LogoAnimation, TicksChangeNothingOnATooSmallScreenOrInADesignEnvironment) {
  struct Case {
    const char* name;
    int screenWidth;
    bool userMode;
  };
  // Each case breaks one condition and keeps the other: a screen of 1024 for a project of 1280 in
  // user mode, then a wide enough screen outside user mode.
  for (const Case& k : {Case{"screen too small", 1024, true}, Case{"design environment", 1280, false}}) {
    SCOPED_TRACE(k.name);
    TempProject p;
    LogoProject(p);
    auto o = p.Options();
    o.screenWidth = k.screenWidth;
    o.screenHeight = 768;
    o.userMode = k.userMode;
    EmbeddedHost host(o);
    host.Create();
    host.Show();
    StartScreen& c = host.control();
    // Switched on by the test, so that a tick which turned it off would show. The count of timer
    // records is taken after this line and leaves its record out.
    c.TimerLogo->SetEnabled(true);
    const LogoSnapshot before = Snapshot(c);
    const size_t timers = host.trace().Of("timer").size();
    // Thirty ticks go beyond the 23rd, where a turning logo would load its other picture.
    host.Tick("TimerLogo", 30);
    EXPECT_TRUE(Snapshot(c) == before);
    EXPECT_EQ(host.trace().Of("timer").size(), timers);
    EXPECT_TRUE(c.TimerLogo->Enabled());
    EXPECT_TRUE(host.trace().Of("picture_load").empty());
  }
}

TEST(LogoAnimation, AMissingPictureGivesTwoMessagesAtEachOfItsChanges) {
  TempProject p;
  LogoProject(p);
  // Only the back is removed; the front stays, so the change at tick 69 can succeed.
  std::filesystem::remove(p.project / "StartScreen" / "StartScreen_Logo_1.bmp");
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  StartScreen& c = host.control();
  const std::string message = "Picture '" + host.projectRoot() + kBack + "' can not be loaded !";

  // The 23rd tick asks for the back once for each member. Both loads fail, so there are two equal
  // messages, both members end up without a picture, and the timer still comes on again.
  host.Tick("TimerLogo", 23);
  EXPECT_EQ(PictureMessages(host), (std::vector<std::string>{message, message}));
  EXPECT_EQ(c.Logo[0]->Picture(), nullptr);
  EXPECT_EQ(c.Logo[1]->Picture(), nullptr);
  EXPECT_TRUE(c.TimerLogo->Enabled());

  host.Tick("TimerLogo", 46);  // the 69th tick shows the front again
  EXPECT_EQ(PictureMessages(host).size(), 2u);
  EXPECT_EQ(PictureOf(*c.Logo[0]), host.projectRoot() + kFront);

  // Tick 115 is 2 * 46 + 23, the next change to the back. The failure is not remembered: the file
  // is tried again, and two more messages make four.
  host.Tick("TimerLogo", 46);  // the back is still missing at its next change
  EXPECT_EQ(PictureMessages(host).size(), 4u);
  EXPECT_EQ(c.Logo[1]->Picture(), nullptr);
  EXPECT_EQ(TickReports(host), 0u) << "the loader's failures are its own message";
}

TEST(HoleBild, LoadsEveryKindOfPictureByItsContentsAndRefusesAnythingElse) {
  struct Case {
    const char* file;
    std::string content;
    int width, height;  // 0: refused
  };
  // The cut files end inside their headers: 20 bytes of a bitmap stop within its width field, and
  // 16 bytes of a PNG stop just before the width. The JPEG has a start and an end marker but no
  // frame, and the flat GIF has a width of 0.
  const Case cases[] = {
      {"Pics/a.bmp", testing::TinyBmp(3, 2), 3, 2},
      {"Pics/b.gif", testing::TinyGif(4, 5), 4, 5},
      {"Pics/c.png", testing::TinyPng(), 1, 1},
      {"Pics/d.jpg", testing::TinyJpeg(7, 6), 7, 6},
      {"Pics/gif-named.bmp", testing::TinyGif(2, 3), 2, 3},  // the contents decide, not the name
      {"Pics/text.bmp", "This is not a picture.\r\n", 0, 0},
      {"Pics/empty.bmp", "", 0, 0},
      {"Pics/cut.bmp", testing::TinyBmp().substr(0, 20), 0, 0},
      {"Pics/cut.png", testing::TinyPng().substr(0, 16), 0, 0},
      {"Pics/noframe.jpg", std::string("\xFF\xD8\xFF\xD9", 4), 0, 0},
      {"Pics/flat.gif", testing::TinyGif(0, 5), 0, 0},
  };
  TempProject p;
  LogoProject(p);
  for (const Case& k : cases) p.Write(k.file, k.content);
  EmbeddedHost host(p.Options());
  host.Create();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    std::string relative = k.file;
    // The cases use forward slashes to write the files; HoleBild gets the backslash form, which
    // also appears in its message and in the picture's name.
    std::replace(relative.begin(), relative.end(), '/', '\\');
    const size_t boxes = host.messageBoxes().size();
    PicturePtr picture = host.control().HoleBild(relative);
    const std::string path = host.projectRoot() + relative;
    if (k.width == 0) {
      EXPECT_EQ(picture, nullptr);
      // Exactly one message for each refusal. The assertion also guards back() below, which must
      // not be called on an empty list.
      ASSERT_EQ(host.messageBoxes().size(), boxes + 1);
      EXPECT_EQ(host.messageBoxes().back(), "Picture '" + path + "' can not be loaded !");
    } else {
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->name, path);
      EXPECT_EQ(picture->width, k.width);
      EXPECT_EQ(picture->height, k.height);
      EXPECT_EQ(host.messageBoxes().size(), boxes);
    }
  }
  const std::string missing = "Pics\\none.bmp";
  EXPECT_EQ(host.control().HoleBild(missing), nullptr);
  ASSERT_FALSE(host.messageBoxes().empty());
  EXPECT_EQ(host.messageBoxes().back(), "Picture '" + host.projectRoot() + missing + "' can not be loaded !");
  EXPECT_TRUE(host.trace().Of("error_report").empty());
}

TEST(PictureLoader, RefusesHeadersWithImpossibleSizes) {
  std::string topDown = testing::TinyBmp(2, 2);
  // A bitmap keeps its height as a signed little-endian 32-bit number at offset 22, where a
  // negative value marks rows stored from the top. The decoded picture must report the height
  // without the sign.
  topDown.replace(22, 4, std::string("\xFE\xFF\xFF\xFF", 4));  // height -2: stored top-down
  EXPECT_EQ(host::DecodePicture(topDown, "x")->height, 2);

  std::string lowest = testing::TinyBmp(2, 2);
  // The length 4 is needed because the text starts with zero bytes and would otherwise be empty.
  // The value is -2147483648, which has no positive counterpart in 32 bits, so dropping the sign
  // as for -2 cannot work.
  lowest.replace(22, 4, std::string("\x00\x00\x00\x80", 4));  // the lowest 32-bit height
  std::string negativeWidth = testing::TinyBmp(2, 2);
  // The width stands at offset 18. Unlike the height it has no meaning when negative, so -2 is
  // refused here.
  negativeWidth.replace(18, 4, std::string("\xFE\xFF\xFF\xFF", 4));
  for (const std::string& bad : {lowest, negativeWidth}) {
    try {
      host::DecodePicture(bad, "x");
      // Reached only when nothing was thrown. Without it, a decoder that accepted the header would
      // pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), static_cast<int32_t>(ErrorCode::InvalidPicture));
    }
  }
}

}  // namespace
}  // namespace startscreen
