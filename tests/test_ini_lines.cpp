// The INI line reader: where lines end and what kind each line is, as the document and the
// host's check both read project files through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "config/IniLines.h"

namespace startscreen {
namespace {

// Turns texts into lists of line records and checks them against hand-written tables, against a
// second reader that follows the rules one byte at a time, and through a visitor that breaks off
// early. The collecting helper copies each reported line into strings of its own, so whole lists
// can be compared with one equality test. A separate check holds two ways of marking a 16-byte
// block against each other, first on random blocks and then on one block whose masks are written
// out.
struct Seen {
  IniLineKind kind;
  int32_t number;
  std::string text, end, name, value;
  std::size_t offset;
  bool operator==(const Seen&) const = default;
};

// GoogleTest calls this when a comparison of records fails. The line end is printed as a length,
// since a raw CR or LF would break up the message; CR and LF alone therefore both show as 1.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "line " << s.number << " at " << s.offset << " kind " << static_cast<int>(s.kind) << " '" << s.text
      << "' name '" << s.name << "' value '" << s.value << "' end of " << s.end.size();
}

// The visitor answers true each time, because false would end the reading and leave the list
// short.
std::vector<Seen> Lines(std::string_view text) {
  std::vector<Seen> out;
  ReadIniLines(text, [&](const IniLine& l) {
    out.push_back({l.kind, l.number, std::string(l.text), std::string(l.end), std::string(l.name),
                   std::string(l.value), l.offset});
    return true;
  });
  return out;
}

using K = IniLineKind;

// The order matters where a line fits several kinds: brackets are tried before "=", and "=" before
// ";". So ";Key=1" is an entry named ";Key", while "; note [about" has an open bracket and no "=",
// and ends as a comment.
TEST(IniLines, EachLineIsClassifiedInTheDocumentsOrder) {
  struct Case { const char* line; K kind; const char* name; const char* value; };
  const Case cases[] = {
      {"[Project]", K::Section, "Project", ""},
      {"  [ Spaced ] trailing", K::Section, " Spaced ", ""},
      {"Mapped=[Bracketed]", K::Section, "Bracketed", ""},  // a "[" and a later "]" win over "="
      {"[a]b]", K::Section, "a", ""},
      {"x]y[z", K::BrokenHeader, "", ""},                   // the only "]" before the "["
      {"Only[open=1", K::Other, "", ""},                    // a "[" without "]": not an entry
      {"; note [about", K::Comment, "", ""},
      {"Key=Value", K::Entry, "Key", "Value"},
      {" Spaced = yes ", K::Entry, " Spaced ", " yes "},
      {"Twice==2", K::Entry, "Twice", "=2"},
      {"=no key", K::Entry, "", "no key"},
      {";Key=1", K::Entry, ";Key", "1"},
      {"", K::Blank, "", ""},
      {" \t ", K::Blank, "", ""},
      {"\t; indented comment", K::Comment, "", ""},
      {"just words", K::Other, "", ""},
      {"closing] only", K::Other, "", ""},
  };
  for (const Case& c : cases) {
    // The added CR LF must not open a second, blank line behind it, so even the empty case gives
    // exactly one line.
    const auto lines = Lines(std::string(c.line) + "\r\n");
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0].kind, c.kind) << c.line;
    EXPECT_EQ(lines[0].name, c.name) << c.line;
    EXPECT_EQ(lines[0].value, c.value) << c.line;
    EXPECT_EQ(lines[0].text, c.line);
  }
}

TEST(IniLines, CrLfCrAndLfEndALineAndTheLastLineNeedsNoEnd) {
  const std::vector<Seen> expected = {
      {K::Section, 1, "[A]", "\r\n", "A", "", 0},
      {K::Entry, 2, "k=lf", "\n", "k", "lf", 5},
      {K::Entry, 3, "v=cr", "\r", "v", "cr", 10},
      {K::Blank, 4, "", "\r\n", "", "", 15},
      {K::Entry, 5, "w=a", "\n", "w", "a", 17},  // LF CR is two line ends
      {K::Blank, 6, "", "\r", "", "", 21},
      {K::Entry, 7, "last=1", "", "last", "1", 22},
  };
  EXPECT_EQ(Lines("[A]\r\nk=lf\nv=cr\r\r\nw=a\n\rlast=1"), expected);
  EXPECT_TRUE(Lines("").empty());
  EXPECT_EQ(Lines("\n").size(), 1u);
  // Bytes of every value, NUL included, belong to their line.
  const std::string binary("a=\0\x01\xFF", 5);
  ASSERT_EQ(Lines(binary).size(), 1u);
  // The length 3 has to be given, as the leading NUL would otherwise make the expected string
  // empty.
  EXPECT_EQ(Lines(binary)[0].value, std::string("\0\x01\xFF", 3));
}

// The rules read the plain way, a byte at a time: the reader must see every text alike.
std::vector<Seen> PlainLines(std::string_view text) {
  std::vector<Seen> out;
  std::size_t p = 0;
  // Stops once the text is used up, so an empty text gives no line and a final line end adds none.
  for (int32_t number = 1; p < text.size(); ++number) {
    std::size_t stop = p;
    while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n') ++stop;
    // 0 at the end of the text, 2 for CR LF, otherwise 1; LF CR therefore counts as two ends.
    const std::size_t endLength =
        stop == text.size() ? 0 : text.substr(stop, 2) == "\r\n" ? 2 : 1;
    const std::string_view line = text.substr(p, stop - p);
    Seen seen{K::Other, number, std::string(line), std::string(text.substr(stop, endLength)), "", "", p};
    const std::size_t open = line.find('[');
    // The search starts at the first "[", so in "x]y[z" no closing bracket is found and the line
    // falls to the broken-header branch.
    const std::size_t close = open == std::string_view::npos ? open : line.find(']', open);
    if (close != std::string_view::npos) {
      seen.kind = K::Section;
      seen.name = std::string(line.substr(open + 1, close - open - 1));
    } else if (open != std::string_view::npos && line.find(']') != std::string_view::npos) {
      seen.kind = K::BrokenHeader;
    } else if (open == std::string_view::npos && line.find('=') != std::string_view::npos) {
      seen.kind = K::Entry;
      seen.name = std::string(line.substr(0, line.find('=')));
      seen.value = std::string(line.substr(line.find('=') + 1));
    } else {
      const std::size_t first = line.find_first_not_of(" \t");
      // The blank test must come first: without it, npos would be used as an index into the line.
      seen.kind = first == std::string_view::npos ? K::Blank : line[first] == ';' ? K::Comment : K::Other;
    }
    out.push_back(seen);
    p = stop + endLength;
  }
  return out;
}

TEST(IniLines, LinesOfEveryLengthAreReadAsThePlainReadingOfTheRules) {
  // The fixed seed makes a failing round come back with the same text on the next run.
  std::mt19937 random(20100307);
  // Characters listed more than once are drawn more often; the last two have the high bit set,
  // which makes them negative where char is signed.
  const std::string alphabet = "ab [[]]===\r\n\r\n;\t\x80\xFF";
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 160, ' ');
    // Long stretches without a special byte, so that lines run over many blocks.
    for (char& c : text) c = random() % 4 == 0 ? alphabet[random() % alphabet.size()] : 'x';
    ASSERT_EQ(Lines(text), PlainLines(text)) << "round " << round;
  }
}

TEST(IniLines, BothWaysOfMarkingABlockAgree) {
  std::mt19937 random(1999);
  const auto same = [](const char* block) {
    const line_marks::BlockMarks a = line_marks::Marks(block), b = line_marks::WordMarks(block);
    return a.cr == b.cr && a.lf == b.lf && a.open == b.open && a.equals == b.equals;
  };
  // Puts each of the 256 byte values at each of the 16 positions, among random neighbours, so a
  // marker that errs for one value or one position shows up.
  for (int byte = 0; byte < 256; ++byte) {
    for (int at = 0; at < 16; ++at) {
      char block[16];
      for (char& c : block) c = static_cast<char>(random());
      block[at] = static_cast<char>(byte);
      ASSERT_TRUE(same(block)) << "byte " << byte << " at " << at;
    }
  }
  // Bit n of a mask stands for byte n, counted from the lowest bit. CR is at 1, 12 and 13 and LF
  // at 4, 5 and 14, and ends() joins the two.
  const line_marks::BlockMarks marks = line_marks::WordMarks("a\r[=\n\n\xFF==[ab\r\x0d\x0a\0]");
  EXPECT_EQ(marks.ends(), 0b0111000000110010u);
  EXPECT_EQ(marks.cr, 0b0011000000000010u);
  EXPECT_EQ(marks.open, 0b0000001000000100u);
  EXPECT_EQ(marks.equals, 0b0000000110001000u);
}

TEST(IniLines, TheVisitorStopsTheReading) {
  int seen = 0;
  EXPECT_FALSE(ReadIniLines("a=1\nb=2\nc=3\n", [&](const IniLine& l) { return ++seen, l.number < 2; }));
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(ReadIniLines("a=1\n", [](const IniLine&) { return true; }));
}

}  // namespace
}  // namespace startscreen
