// The display geometry: the effective resolution and scales, and how one child object is
// adapted, with the worked values of the three resolution classes.
#include <gtest/gtest.h>

#include "geometry/Geometry.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::EmbeddedHost;
using testing::TempProject;

// Runs HoleAufloesung with the two variables it reads set to these values.
DisplayGeometry Geometry(EmbeddedHost& host, const Variant& resolution, int16_t arabic = 0) {
  // Both variables have to be written before the call, because HoleAufloesung reads them from the
  // module's variables. The geometry is returned by value, so a later call on the same host does
  // not change a result already taken.
  host.module().WriteVariable("parameter<.aufloesung>", resolution);
  host.module().WriteVariable("Ch-1.param_client<.arabisch>", Variant::I2(arabic));
  // 1280 is the design width: the horizontal scale is the resulting width divided by it.
  HoleAufloesung(host.module(), 1280);
  return host.module().geometry;
}

// 1024 / 1280 gives 0.8 and 800 / 1280 gives 0.625. The vertical scales are not derived from the
// width: 0.75 is 768 / 1024 and 0.5859375 is 600 / 1024. Unset, negative, too small (640) and too
// large (1600) values all end at 1280 with both scales 1.
TEST(HoleAufloesung, ResolutionClassesAndFallbacks) {
  struct Case {
    int16_t configured;
    int16_t width;
    const char* text;
    float scaleX, scaleY;
  };
  const Case cases[] = {
      {-1, 1280, "1280", 1, 1},     {0, 1280, "1280", 1, 1},        {640, 1280, "1280", 1, 1},
      {1600, 1280, "1280", 1, 1},   {1280, 1280, "1280", 1, 1},     {1024, 1024, "1024", 0.8f, 0.75f},
      {800, 800, "800", 0.625f, 0.5859375f},
  };
  for (const Case& c : cases) {
    // A new host for each case, since the vertical scale can survive from an earlier call on the
    // same module, as the next test shows.
    TempProject p;
    EmbeddedHost host(p.Options());
    const DisplayGeometry g = Geometry(host, Variant::I2(c.configured));
    EXPECT_EQ(g.ResolutionWidth, c.width) << c.configured;
    EXPECT_EQ(g.ResolutionText, c.text) << c.configured;
    EXPECT_FLOAT_EQ(g.ScaleX, c.scaleX) << c.configured;
    EXPECT_FLOAT_EQ(g.ScaleY, c.scaleY) << c.configured;
    EXPECT_FLOAT_EQ(g.ScreenTwipsPerPixelX, 15);
    EXPECT_FALSE(g.RightToLeftLanguage);
  }
}

// The first call sets the vertical scale to 0.75 for 1024. The second finds 1152, computes 1152 /
// 1280 = 0.9 across, and leaves the vertical scale as it was. Both calls therefore need the same
// host.
TEST(HoleAufloesung, AWidthOutsideTheClassesKeepsTheVerticalScale) {
  TempProject p;
  EmbeddedHost host(p.Options());
  Geometry(host, Variant::I2(1024));
  const DisplayGeometry g = Geometry(host, Variant::I2(1152), 1);
  EXPECT_EQ(g.ResolutionWidth, 1152);
  EXPECT_FLOAT_EQ(g.ScaleX, 0.9f);
  EXPECT_FLOAT_EQ(g.ScaleY, 0.75f);
  EXPECT_TRUE(g.RightToLeftLanguage);
}

// The text cannot become a number, so the conversion fails inside HoleAufloesung. The error is
// reported once, with the procedure's name at the end of the report, and the geometry is still
// usable afterwards.
TEST(HoleAufloesung, AValueThatIsNoNumberIsReportedAndTheWidthFallsBack) {
  TempProject p;
  EmbeddedHost host(p.Options());
  const DisplayGeometry g = Geometry(host, Variant::String("wide"));
  EXPECT_EQ(g.ResolutionWidth, 1280);
  const auto reports = host.trace().Of("error_report");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].Get("report").AsString().ends_with("###HoleAufloesung"));
}

// The labels of the start screen at each class, as the initialization places them.
TEST(PosObjekt, WorkedValuesOfTheThreeClasses) {
  struct Case {
    const char* resolution;
    const char* small;
    const char* large;
    float left, top, width, height;
  };
  // Scaled positions are cut to whole pixels of 15 twips. At 1024 the left edge is 810 x 0.8 =
  // 648, or 43.2 pixels, so 43 x 15 = 645. At 800 the width is 17250 x 0.625 = 10781.25, or 718.75
  // pixels, so 718 x 15 = 10770.
  const Case cases[] = {
      {"1280", "LSU18", "LSU28", 810, 1380, 17250, 900},
      {"1024", "LSU13", "LSU20", 645, 1035, 13800, 675},
      {"800", "LSU10", "LSU16", 495, 795, 10770, 525},
  };
  for (const Case& c : cases) {
    TempProject p;
    // The resolution goes into the ini file before the host is created, because Create places the
    // labels.
    p.ProgramIni({"[Project]", std::string("Resolution=") + c.resolution});
    EmbeddedHost host(p.Options());
    host.Create();
    const StartScreen& s = host.control();
    EXPECT_EQ(s.VersionInd->FontClass(), c.small) << c.resolution;
    EXPECT_EQ(s.ServicePackInd->FontClass(), c.small) << c.resolution;
    EXPECT_EQ(s.CopyRightInd->FontClass(), c.large) << c.resolution;
    EXPECT_EQ(s.DesignLabel->FontClass(), c.large) << c.resolution;
    EXPECT_FLOAT_EQ(s.CopyRightInd->Left(), c.left) << c.resolution;
    EXPECT_FLOAT_EQ(s.CopyRightInd->Top(), c.top) << c.resolution;
    EXPECT_FLOAT_EQ(s.CopyRightInd->Width(), c.width) << c.resolution;
    EXPECT_FLOAT_EQ(s.CopyRightInd->Height(), c.height) << c.resolution;
    EXPECT_TRUE(host.trace().Of("error_report").empty()) << c.resolution;
  }
}

// With a right-to-left language the alignment moves up by 3, so 1 becomes 4. The last argument of
// PosObjekt, when true, suppresses that shift.
TEST(PosObjekt, MinimumFontSizeAndRightToLeftAlignment) {
  TempProject p;
  EmbeddedHost host(p.Options());
  host.Create();
  LangLabel& label = *host.control().VersionInd;
  label.SetFontSize(12);
  label.SetAlignment(1);
  // Called after Create, so that these scales and the right-to-left setting replace the ones the
  // initialization computed.
  Geometry(host, Variant::I2(800), 1);
  PosObjekt(host.module(), label, 0, 0, 0, 0, true, 8, 1280, 15, 15, false);
  EXPECT_EQ(label.FontClass(), "LSU8");  // 12 x 0.586 is 7, raised to the minimum
  EXPECT_EQ(label.Alignment(), 4);

  label.SetAlignment(3);  // already right to left: not shifted again
  PosObjekt(host.module(), label, 0, 0, 0, 0, true, 8, 1280, 15, 15, false);
  EXPECT_EQ(label.Alignment(), 3);

  label.SetAlignment(2);  // alignment kept when asked
  PosObjekt(host.module(), label, 0, 0, 0, 0, true, 8, 1280, 15, 15, true);
  EXPECT_EQ(label.Alignment(), 2);
}

// The first of the four size arguments is the height and the fourth the width. Given values are
// taken as they are: 900 and 3000 stay unscaled. A zero means the object's current value is
// scaled, so left is 1500 x 0.8 = 1200 and top is 300 x 0.75 = 225.
TEST(PosObjekt, ExplicitValuesAndAnImageWithoutAFont) {
  TempProject p;
  EmbeddedHost host(p.Options());
  host.Create();
  Geometry(host, Variant::I2(1024));
  ImageControl& image = *host.control().Kelmar;
  image.SetLeft(1500);
  image.SetTop(300);
  PosObjekt(host.module(), image, 900, 0, 0, 3000, true, 8, 1280, 15, 15, false);
  EXPECT_FLOAT_EQ(image.Height(), 900);
  EXPECT_FLOAT_EQ(image.Width(), 3000);
  EXPECT_FLOAT_EQ(image.Left(), 1200);
  EXPECT_FLOAT_EQ(image.Top(), 225);
  // The image has no font: one report for reading its size twice (unscaled, scaled) and one
  // for setting it.
  const auto reports = host.trace().Of("error_report");
  // The position checks above passed although the font steps failed, so PosObjekt carries on after
  // each error instead of leaving.
  ASSERT_EQ(reports.size(), 3u);
  for (const auto& r : reports) {
    EXPECT_EQ(r.Get("number").AsInt(), 438);
    EXPECT_TRUE(r.Get("report").AsString().ends_with("###PosObjekt"));
  }
}

TEST(PosObjekt, OtherTwipsPerPixelCutToWholeScreenPixels) {
  TempProject p;
  auto o = p.Options();
  // This has to be set before the host is constructed from the options. The 15s passed to
  // PosObjekt stay the design's twips per pixel, so the two differ here.
  o.twipsPerPixel = 12;
  EmbeddedHost host(o);
  host.Create();
  Geometry(host, Variant::I2(1024));
  LangLabel& label = *host.control().CopyRightInd;
  // Create has already placed this label, so its design position is put back to give the
  // calculation a known start.
  label.SetLeft(810);
  PosObjekt(host.module(), label, 0, 0, 0, 0, true, 8, 1280, 15, 15, false);
  // 810 x 0.8 / (12 x 12 / 15) = 67.5 -> 67 pixels of 12 twips
  EXPECT_FLOAT_EQ(label.Left(), 804);
}

}  // namespace
}  // namespace startscreen
