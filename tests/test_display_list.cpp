// The control's face as both hosts draw it: at each resolution class the list agrees with the
// state record of the same control, its labels take face and size from their font class, and
// texts stand where their alignment puts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosting/ControlState.h"
#include "hosting/DisplayList.h"
#include "runtime/Cp1252.h"
#include "support/TempProject.h"
#include "support/TinyPictures.h"

namespace startscreen {
namespace {

using host::DisplayItem;
using host::DisplayList;
using host::EmbeddedHost;
using host::Json;
using testing::TempProject;

TEST(DisplayList, AgreesWithTheStateRecordAtEachResolution) {
  struct Case {
    int resolution;
    double largePoints, smallPoints;  // the font classes the geometry gives
  };
  for (const Case& k : {Case{1280, 28, 18}, Case{1024, 20, 13}, Case{800, 16, 10}}) {
    SCOPED_TRACE(k.resolution);
    TempProject p;
    // A supplier, so that the design label and image are shown too.
    p.ProgramIni({"[Project]", "Resolution=" + std::to_string(k.resolution), "NumberOfMachines=1", "Supplier=Acme"});
    p.Write("StartScreen/StartScreen_AcmeLogo.bmp", testing::TinyBmp(4, 2));
    EmbeddedHost host(p.Options());
    host.Create();
    host.Show();
    const Json state = host::ControlStateJson(host.control(), host.module().geometry, host.SiteWidth(), host.SiteHeight());
    const DisplayList list = host::ComputeDisplayList(host.control(), host.SiteWidth(), host.SiteHeight(), 15, 15);

    EXPECT_FLOAT_EQ(list.width, static_cast<float>(state.Get("objects").Get("UserControl").Get("width").AsDouble()));
    EXPECT_FLOAT_EQ(list.height, static_cast<float>(state.Get("objects").Get("UserControl").Get("height").AsDouble()));
    // Every visible object with something to show, in the state record's order (which is the
    // order they lie on the surface), and nothing else.
    std::vector<std::string> expected, drawn;
    for (const auto& [name, o] : state.Get("objects").members()) {
      if (!o.Has("left") || name == "UserControl" || !o.Get("visible").AsBool()) continue;
      if (o.Has("text") ? o.Get("text").AsString().empty() : o.Get("picture").IsNull()) continue;
      expected.push_back(name);
    }
    for (const DisplayItem& item : list.items) drawn.push_back(item.name);
    EXPECT_EQ(drawn, expected);
    ASSERT_EQ(drawn.size(), 7u);  // all but the hidden logo member

    for (const DisplayItem& item : list.items) {
      SCOPED_TRACE(item.name);
      const Json& o = state.Get("objects").Get(item.name);
      EXPECT_FLOAT_EQ(item.left, static_cast<float>(o.Get("left").AsDouble()));
      EXPECT_FLOAT_EQ(item.top, static_cast<float>(o.Get("top").AsDouble()));
      EXPECT_FLOAT_EQ(item.width, static_cast<float>(o.Get("width").AsDouble()));
      EXPECT_FLOAT_EQ(item.height, static_cast<float>(o.Get("height").AsDouble()));
      if (item.kind == DisplayItem::Kind::Picture) {
        ASSERT_TRUE(item.picture);
        EXPECT_EQ(Cp1252ToUtf8(item.picture->name), o.Get("picture").AsString());
        continue;
      }
      EXPECT_EQ(Cp1252ToUtf8(item.text), o.Get("text").AsString());
      const bool large = std::string(item.name) == "CopyRightInd" || std::string(item.name) == "DesignLabel";
      const double points = large ? k.largePoints : k.smallPoints;
      EXPECT_EQ(o.Get("fontClass").AsString(), "LSU" + std::to_string(static_cast<int>(points)));
      EXPECT_STREQ(item.font.face, "Lucida Sans Unicode");
      EXPECT_TRUE(item.font.bold);
      // Its size comes from the class, not from the label's own font size, which stays the
      // design size at every resolution.
      EXPECT_DOUBLE_EQ(item.font.points, points);
      EXPECT_DOUBLE_EQ(item.fontPixels, points * 20 / 15);
    }
  }
}

TEST(DisplayList, ALabelsFontComesFromItsClass) {
  TempProject p;
  p.ProgramIni({"[Project]", "NumberOfMachines=1"});
  EmbeddedHost host(p.Options());
  host.Create();
  LangLabel& label = *host.control().VersionInd;
  label.SetFontSize(18);
  const struct {
    const char* fontClass;
    double points;
  } cases[] = {
      {"LSU28", 28},
      {"LSU8", 8},
      {"", 18},           // no class: the label's own size
      {"LSU", 18},        // a class without a size
      {"LSU12345", 18},   // no size has five digits
      {"XYZ12", 12},      // another family keeps the labels' face
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fontClass);
    label.SetFontClass(c.fontClass);
    const host::LabelFont font = host::FontOfLabel(label);
    EXPECT_DOUBLE_EQ(font.points, c.points);
    EXPECT_STREQ(font.face, "Lucida Sans Unicode");
    EXPECT_TRUE(font.bold);
  }
  // The pixel size follows the screen's twips per pixel.
  label.SetFontClass("LSU10");
  const DisplayList list = host::ComputeDisplayList(host.control(), host.SiteWidth(), host.SiteHeight(), 12, 12);
  bool seen = false;
  for (const DisplayItem& item : list.items) {
    if (std::string(item.name) != "VersionInd") continue;
    EXPECT_NEAR(item.fontPixels, 16.67, 0.01);
    seen = true;
  }
  EXPECT_TRUE(seen);
}

TEST(DisplayList, AlignmentPlacesTheText) {
  using Edge = host::TextPlacement::Edge;
  const struct {
    int16_t alignment;
    Edge edge;
    bool rightToLeft;
  } cases[] = {
      {0, Edge::Left, false},  {1, Edge::Right, false}, {2, Edge::Centre, false},
      {3, Edge::Right, true},  {4, Edge::Left, true},   {5, Edge::Centre, true},
      {6, Edge::Left, false},  {-1, Edge::Left, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    const host::TextPlacement placement = host::PlacementOf(c.alignment);
    EXPECT_EQ(placement.edge, c.edge);
    EXPECT_EQ(placement.rightToLeft, c.rightToLeft);
  }
}

TEST(DisplayList, EachEdgeOfAFrameIsRoundedToItsNearestPixel) {
  // 8 and 22 twips lie at 0.53 and 1.47 pixels: the frame is no pixel wide, though its left
  // edge and its width alone would each round to one.
  const host::PixelBox thin = host::BoxInPixels(8, 8, 14, 14, 15, 15);
  EXPECT_EQ(thin.left, 1);
  EXPECT_EQ(thin.right, 1);
  const host::PixelBox box = host::BoxInPixels(10935, 2400, 2700, 2700, 12, 15);
  EXPECT_EQ(box.left, 911);   // 911.25
  EXPECT_EQ(box.right, 1136);  // 1136.25
  EXPECT_EQ(box.top, 160);
  EXPECT_EQ(box.bottom, 340);
}

}  // namespace
}  // namespace startscreen
