/*
 * Checks how text is cut into lines under two rules and put together again with CR LF. Both rules
 * take a CR, with the LF that may follow it, as one end; they differ in whether an LF alone ends a
 * line too. An end closes the line before it and opens no further one, so content that ends in a
 * line end has no empty last line. The split lines point into the content, which must outlive
 * them, so the tests compare copies made by a small helper.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/TextLines.h"

using startscreen::JoinCrLf;
using startscreen::LineEnds;
using startscreen::SplitLines;

namespace {
std::vector<std::string> Lines(std::string_view content, LineEnds rule = LineEnds::kLineInput) {
  std::vector<std::string> out;
  // Copying each view into a string lets the result be compared with literal lists and kept after
  // the content is gone.
  for (std::string_view line : SplitLines(content, rule)) out.emplace_back(line);
  return out;
}
}  // namespace

// Only one LF belongs to a CR: a CR LF LF b gives a and then a line starting with the second LF.
// The case with a zero byte passes its length, since a plain literal would end there.
TEST(SplitLines, EndsALineAtCrOrCrLfButNotAtALineFeedAlone) {
  const struct {
    std::string content;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"\r\r", {"", ""}},
      {"a\nb", {"a\nb"}},
      {"a\n", {"a\n"}},
      {"\n\r", {"\n"}},
      {"a\r\n\nb", {"a", "\nb"}},
      {"[Project]\nA=1\nB=2\n", {"[Project]\nA=1\nB=2\n"}},
      {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.content), c.expected) << c.content;
}

// LF followed by CR is two ends, not a pair, so a LF CR b has an empty line in the middle.
TEST(SplitLines, TheProfileRuleAlsoEndsALineAtALineFeedAlone) {
  const struct {
    std::string content;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"a\nb", {"a", "b"}},
      {"a\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\rb\n\n", {"a", "", "b", ""}},
      {"\n", {""}},
      {"[Project]\nA=1\r\nB=2\rC=3", {"[Project]", "A=1", "B=2", "C=3"}},
      // Each end found ahead is kept while the other kind ends the lines before it.
      {"a\rb\nc\nd\r\ne\n\rf\rg", {"a", "b", "c", "d", "e", "", "f", "g"}},
      {"a\nb\nc\nd\re", {"a", "b", "c", "d", "e"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.content, LineEnds::kAnyEnd), c.expected) << c.content;
}

TEST(SplitLines, LinesAreViewsIntoTheContent) {
  const std::string content = "first\r\nsecond";
  const auto lines = SplitLines(content);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].data(), content.data());
  // The second line starts at 7: five letters and the two characters of the line end.
  EXPECT_EQ(lines[1].data(), content.data() + 7);
}

TEST(JoinCrLf, EndsEveryLineWithCrLfAndSplitsBack) {
  EXPECT_EQ(JoinCrLf({}), "");
  EXPECT_EQ(JoinCrLf({""}), "\r\n");
  // The third line contains an LF alone. It survives the round trip because the helper splits by
  // the default rule; the profile rule would return five lines.
  const std::vector<std::string> lines = {"LastEntry=06.01.24;10:00:00", "", "A\nB=2", "C=1"};
  const std::string joined = JoinCrLf(lines);
  EXPECT_EQ(joined, "LastEntry=06.01.24;10:00:00\r\n\r\nA\nB=2\r\nC=1\r\n");
  EXPECT_EQ(Lines(joined), lines);
}
