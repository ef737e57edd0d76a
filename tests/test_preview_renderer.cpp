// The drawing of the control: objects at their rectangles in pixels at the screen's twips per
// pixel, the labels' font size from their font class and their alignment, pictures as data,
// and every text made safe for XML.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/preview/PreviewRenderer.h"
#include "support/TempProject.h"
#include "support/TinyPictures.h"

namespace startscreen {
namespace {

using host::ControlRenderer;
using host::EmbeddedHost;
using testing::TempProject;

// The attribute `name` of the element that carries data-object="object" (for a label, of its
// text); empty when there is none.
std::string Attribute(const std::string& svg, const std::string& object, const std::string& name) {
  const std::string marker = "data-object=\"" + object + "\"";
  const size_t at = svg.find(marker);
  if (at == std::string::npos) return "";
  const bool label = svg.compare(at - 3, 3, "<g ") == 0;
  const size_t start = label ? svg.find("<text", at) : at;
  const std::string element = svg.substr(start, svg.find('>', start) - start);
  const size_t value = element.find(" " + name + "=\"");
  if (value == std::string::npos) return "";
  const size_t from = value + name.size() + 3;
  return element.substr(from, element.find('"', from) - from);
}

host::DisplayList Face(EmbeddedHost& host, float tpp) {
  return host::ComputeDisplayList(host.control(), host.SiteWidth(), host.SiteHeight(), tpp, tpp);
}

std::string Draw(EmbeddedHost& host, float tpp, host::PictureSheet& sheet) {
  ControlRenderer renderer([&](const Picture& p) { return host.system().ReadFile(p.name); }, sheet, "t-");
  return renderer.Draw(Face(host, tpp));
}

std::string Draw(EmbeddedHost& host, float tpp) {
  host::PictureSheet sheet;
  return Draw(host, tpp, sheet);
}

// The data URI of the picture an image of the drawing shows, from the sheet's definitions.
std::string PictureOf(const std::string& svg, const std::string& object, const host::PictureSheet& sheet) {
  const std::string ref = Attribute(svg, object, "xlink:href");
  if (ref.empty() || ref[0] != '#') return "";
  const std::string defs = sheet.Definitions();
  const size_t symbol = defs.find("<symbol id=\"" + ref.substr(1) + "\"");
  if (symbol == std::string::npos) return "";
  const size_t href = defs.find("xlink:href=\"", symbol) + 12;
  return defs.substr(href, defs.find('"', href) - href);
}

TEST(PreviewRenderer, ObjectsStandAtTheirRectanglesInPixelsOfTheScreen) {
  TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1024", "NumberOfMachines=1", "Supplier=Acme"});
  p.Write("StartScreen/StartScreen_AcmeLogo.bmp", testing::TinyBmp(4, 2));
  host::HostOptions o = p.Options();
  o.twipsPerPixel = 12;
  o.screenWidth = 1280;
  o.modulePath = (p.project / "Bin" / "StartScreen.ocx").string();
  EmbeddedHost host(o);
  host.Create();
  host.Show();
  host::PictureSheet sheet;
  const std::string svg = Draw(host, 12, sheet);
  StartScreen& c = host.control();
  struct Case {
    const char* name;
    const ChildObject* object;
  };
  for (const Case& k : {Case{"Logo(0)", c.Logo[0].get()}, Case{"Kelmar", c.Kelmar.get()},
                        Case{"DesignImage", c.DesignImage.get()}}) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(k.object->Visible());
    EXPECT_NEAR(std::stod(Attribute(svg, k.name, "x")), k.object->Left() / 12, 0.006);
    EXPECT_NEAR(std::stod(Attribute(svg, k.name, "y")), k.object->Top() / 12, 0.006);
    EXPECT_NEAR(std::stod(Attribute(svg, k.name, "width")), k.object->Width() / 12, 0.006);
    EXPECT_NEAR(std::stod(Attribute(svg, k.name, "height")), k.object->Height() / 12, 0.006);
  }
  // The supplier's logo is embedded as the file's bytes; the hidden logo member is not drawn.
  EXPECT_EQ(PictureOf(svg, "DesignImage", sheet), host::PictureDataUri(testing::TinyBmp(4, 2)));
  ASSERT_FALSE(c.Logo[1]->Visible());
  EXPECT_EQ(svg.find("data-object=\"Logo(1)\""), std::string::npos);
  // The surface is the control's own size.
  EXPECT_EQ(Attribute(svg, "UserControl", "width"), std::to_string(static_cast<int>(host.SiteWidth() / 12)));
}

TEST(PreviewRenderer, LabelsTakeTheirFontSizeFromTheFontClassAndTheirAnchorFromTheAlignment) {
  TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1280", "NumberOfMachines=1"});
  EmbeddedHost host(p.Options());
  host.Create();
  LangLabel& label = *host.control().VersionInd;
  ASSERT_EQ(label.FontClass(), "LSU18");
  struct Case {
    int alignment;
    const char* anchor;
    double x;  // share of the width
    bool rightToLeft;
  };
  for (const Case& k : {Case{0, "start", 0, false}, Case{1, "end", 1, false}, Case{2, "middle", 0.5, false},
                        Case{3, "start", 1, true}, Case{4, "end", 0, true}, Case{5, "middle", 0.5, true}}) {
    SCOPED_TRACE(k.alignment);
    label.SetAlignment(static_cast<int16_t>(k.alignment));
    const std::string svg = Draw(host, 15);
    EXPECT_EQ(Attribute(svg, "VersionInd", "text-anchor"), k.anchor);
    EXPECT_EQ(Attribute(svg, "VersionInd", "direction"), k.rightToLeft ? "rtl" : "");
    EXPECT_DOUBLE_EQ(std::stod(Attribute(svg, "VersionInd", "x")), (label.Left() + k.x * label.Width()) / 15);
    EXPECT_EQ(Attribute(svg, "VersionInd", "font-size"), "24");  // 18 pt at 15 twips per pixel
  }
  // A hidden label or one without text leaves nothing.
  label.SetText("");
  EXPECT_EQ(Draw(host, 15).find("data-object=\"VersionInd\""), std::string::npos);
}

TEST(PreviewRenderer, APictureThatCannotBeReadAnyMoreIsLeftOut) {
  TempProject p;
  p.ProgramIni({"[Project]", "NumberOfMachines=1", "Supplier=Acme"});
  p.Write("StartScreen/StartScreen_AcmeLogo.bmp", testing::TinyBmp());
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  ASSERT_TRUE(host.control().DesignImage->Picture());
  host::PictureSheet sheet;
  ControlRenderer renderer([](const Picture&) { return std::string("not a picture"); }, sheet, "");
  const std::string svg = renderer.Draw(Face(host, 15));
  EXPECT_EQ(svg.find("data-object=\"DesignImage\""), std::string::npos);
  // The built-in artwork needs no file.
  EXPECT_NE(PictureOf(svg, "Kelmar", sheet).rfind("data:image/bmp;base64,Qk", 0), std::string::npos);
}

TEST(PreviewRenderer, EachPictureIsEmbeddedOnceHoweverOftenItIsDrawn) {
  TempProject p;
  p.ProgramIni({"[Project]", "NumberOfMachines=1", "Supplier=Acme"});
  p.Write("StartScreen/StartScreen_AcmeLogo.bmp", testing::TinyBmp(4, 2));
  EmbeddedHost host(p.Options());
  host.Create();
  host.Show();
  host::PictureSheet sheet;
  std::string svg;
  for (int i = 0; i < 3; ++i) svg += Draw(host, 15, sheet);
  // The turning logo, the maker's logo and the supplier's logo, each drawn three times.
  EXPECT_EQ(sheet.size(), 3u);
  const std::string defs = sheet.Definitions();
  size_t uses = 0, embedded = 0;
  for (size_t at = svg.find("<use "); at != std::string::npos; at = svg.find("<use ", at + 1)) ++uses;
  for (size_t at = defs.find("data:image/"); at != std::string::npos; at = defs.find("data:image/", at + 1)) ++embedded;
  EXPECT_EQ(uses, 9u);
  EXPECT_EQ(embedded, 3u);
  EXPECT_EQ(svg.find("data:image/"), std::string::npos);
  // Bytes that are no picture get no id and are never embedded.
  EXPECT_EQ(sheet.Add("not a picture"), "");
  EXPECT_EQ(sheet.size(), 3u);
}

TEST(PreviewRenderer, PicturesBecomeDataOfTheirOwnType) {
  struct Case {
    std::string bytes;
    const char* prefix;
  };
  for (const Case& k : {Case{testing::TinyBmp(), "data:image/bmp;base64,Qk"}, Case{testing::TinyGif(), "data:image/gif;base64,R0lG"},
                        Case{testing::TinyPng(), "data:image/png;base64,iVBOR"},
                        Case{testing::TinyJpeg(), "data:image/jpeg;base64,/9j/"}, Case{"<svg/>", ""}, Case{"", ""}}) {
    SCOPED_TRACE(k.prefix);
    const std::string uri = host::PictureDataUri(k.bytes);
    EXPECT_EQ(uri.substr(0, std::string(k.prefix).size()), k.prefix);
    if (!*k.prefix) {
      EXPECT_EQ(uri, "");
    }
  }
  // Three bytes, two and one give four digits each, padded.
  EXPECT_EQ(host::PictureDataUri("BMx"), "data:image/bmp;base64,Qk14");
  EXPECT_EQ(host::PictureDataUri("BMxy"), "data:image/bmp;base64,Qk14eQ==");
  EXPECT_EQ(host::PictureDataUri("BMxyz"), "data:image/bmp;base64,Qk14eXo=");
}

TEST(PreviewRenderer, TextsAreSafeAsXml) {
  const std::pair<std::string, std::string> cases[] = {
      {"Version 4.2 <beta> & \"rc\" 'x'", "Version 4.2 &lt;beta&gt; &amp; &quot;rc&quot; &#39;x&#39;"},
      {"\xC2\xA9 1996 \xE2\x80\x93", "\xC2\xA9 1996 \xE2\x80\x93"},
      {std::string("a\x01" "b\x1F" "c\td\r\ne", 10), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\td\r\ne"},
      {"]]><!--", "]]&gt;&lt;!--"},
      // What may not stand in a page or a picture: bytes that are not UTF-8, DEL, the C1
      // controls and the non-characters, each replaced.
      {"Gr\xFC\xDF", "Gr\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a\x7F" "b\xC2\x85" "c\xC2\x9F", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD"},
      {"\xEF\xBF\xBE\xEF\xB7\x90\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC2\xA0\xEF\xB7\xB0\xEF\xBF\xBD", "\xC2\xA0\xEF\xB7\xB0\xEF\xBF\xBD"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(host::XmlText(text), escaped);
}

}  // namespace
}  // namespace startscreen
