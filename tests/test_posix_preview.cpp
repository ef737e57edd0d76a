// `startscreen preview` and `check --report` as a user runs them: the files they write, the
// project they leave alone, their usage errors and unwritable outputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/commands/Cli.h"
#include "host/scratch/Scratch.h"
#include "host/preview/PreviewRenderer.h"
#include "support/ExampleCopies.h"
#include "support/TinyPictures.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) all[fs::relative(e.path(), folder).string()] = Slurp(e.path());
  return all;
}

class PreviewCommand : public startscreen::testing::ExampleCopies {
 protected:
  PreviewCommand() : ExampleCopies("startscreen-preview-test-") {}
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return startscreen::host::RunStartscreen(args, out_, err_);
  }

  std::ostringstream out_, err_;
};

TEST_F(PreviewCommand, DrawsTheThreeScreensAndLeavesTheProjectAsItWas) {
  const fs::path project = Copy("demo");
  const auto before = Contents(project);
  const fs::path file = root_ / "demo.svg";
  ASSERT_EQ(Run({"preview", project.string(), "-o", file.string(), "--resolution", "all"}), 0) << err_.str();
  EXPECT_EQ(Contents(project), before);
  const std::string svg = Slurp(file);
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  for (const char* screen : {"data-width=\"1280\" data-height=\"1024\"", "data-width=\"1024\" data-height=\"768\"",
                             "data-width=\"800\" data-height=\"600\""})
    EXPECT_EQ(Count(svg, screen), 1u) << screen;
  // The turning logo, the maker's logo and the supplier's logo on each screen, each picture
  // embedded once.
  EXPECT_EQ(Count(svg, "<use data-object="), 9u);
  EXPECT_EQ(Count(svg, "<image "), 3u);
  EXPECT_EQ(Count(svg, ">Designed for</text>"), 3u);
  // Standard output stays free for a picture written there.
  EXPECT_EQ(out_.str(), "");
  ASSERT_EQ(Run({"preview", project.string(), "-o", "-", "--resolution", "800"}), 0);
  EXPECT_EQ(Count(out_.str(), "class=\"screen\""), 1u);
}

TEST_F(PreviewCommand, UsageErrorsAndUnwritableFilesGiveStatusTwo) {
  const fs::path project = Copy("demo");
  const std::string p = project.string(), svg = (root_ / "x.svg").string();
  const std::vector<std::vector<std::string>> cases = {
      {"preview", p},
      {"preview", p, "-o", svg, "--resolution", "640"},
      {"preview", p, "-o", svg, "--at", "-5"},
      {"preview", p, "-o", svg, "--events", "show"},
      {"preview", p, "-o", svg, "--trace", "-"},
      {"run", p, "-o", svg},
      {"check", p, "--report"},
      {"preview", p, "-o", (root_ / "missing" / "x.svg").string()},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    EXPECT_EQ(Run(args), 2);
    EXPECT_EQ(Count(err_.str(), "\n"), 1u) << err_.str();
  }
  EXPECT_FALSE(fs::exists(svg));
}

TEST_F(PreviewCommand, CheckWritesItsReportAndKeepsItsStatus) {
  const fs::path project = Copy("demo-problems");
  const auto before = Contents(project);
  const fs::path page = root_ / "report.html";
  EXPECT_EQ(Run({"check", project.string(), "--report", page.string()}), 1);
  EXPECT_EQ(Contents(project), before);
  const std::string html = Slurp(page);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(Count(html, "<svg xmlns="), 5u);  // the panel, the three classes and the pictures they share
  // The closing line of the check is the page's summary.
  const std::string text = out_.str();
  const std::string summary = text.substr(text.rfind("Summary: "));
  EXPECT_NE(html.find("<p id=\"summary\">" + summary.substr(0, summary.size() - 1) + "</p>"), std::string::npos);
  // A report that cannot be written is a usage error, found before the start.
  EXPECT_EQ(Run({"check", project.string(), "--report", (root_ / "missing" / "r.html").string()}), 2);
  EXPECT_NE(err_.str().find("cannot write the report"), std::string::npos);
  EXPECT_EQ(out_.str(), "");
}

// A supplier name that climbs out of the StartScreen folder makes the control load a picture
// from anywhere; the drawings show only pictures of the project and drive folders.
TEST_F(PreviewCommand, APictureFromOutsideTheProjectIsNeverEmbedded) {
  const fs::path project = Copy("demo");
  const fs::path outside = root_ / "outside";
  fs::create_directories(outside);
  const std::string picture = startscreen::testing::TinyBmp(3, 5);
  std::ofstream(outside / "yLogo.bmp", std::ios::binary) << picture;
  fs::create_directories(project / "StartScreen" / "StartScreen_x");
  std::string supplier = "x";
  for (int i = 0; i < 16; ++i) supplier += "\\..";
  for (const auto& part : outside) {
    if (part != "/") supplier += "\\" + part.string();
  }
  supplier += "\\y";
  const fs::path ini = project / "Parameter" / "Program.ini";
  std::string text = Slurp(ini);
  const size_t at = text.find("Supplier=");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find('\r', at) - at, "Supplier=" + supplier);
  std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;

  const std::string data = startscreen::host::PictureDataUri(picture);
  const fs::path svg = root_ / "out.svg", page = root_ / "out.html";
  ASSERT_EQ(Run({"preview", project.string(), "-o", svg.string()}), 0) << err_.str();
  EXPECT_EQ(Slurp(svg).find(data.substr(22)), std::string::npos);
  EXPECT_EQ(Count(Slurp(svg), "data-object=\"DesignImage\""), 0u);
  Run({"check", project.string(), "--report", page.string()});
  EXPECT_EQ(Slurp(page).find(data.substr(22)), std::string::npos);
}

}  // namespace
