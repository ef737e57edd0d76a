// Windows-1252 text: its upper case, names that match whatever the case of their letters, and
// the way of every byte to UTF-8 and back.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Cp1252.h"

using namespace startscreen;

namespace {

// A text of single bytes, for Windows-1252 characters outside ASCII.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Upper-casing

TEST(UpperCase, CapitalizesWindows1252Letters) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"abcxyz", "ABCXYZ"},
      {"[Machine 1] key=Wert", "[MACHINE 1] KEY=WERT"},
      {Bytes({0xE4}), Bytes({0xC4})},  // ä
      {Bytes({0xE0, 0xFE}), Bytes({0xC0, 0xDE})},
      {Bytes({0x9A, 0x9C, 0x9E, 0xFF}), Bytes({0x8A, 0x8C, 0x8E, 0x9F})},  // š œ ž ÿ
      {Bytes({0xDF, 0xB5, 0xF7}), Bytes({0xDF, 0xB5, 0xF7})},              // ß µ ÷ stay
      {std::string("a\0b", 3), std::string("A\0B", 3)},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCase(c.text), c.expected) << c.text;
}

TEST(UpperCase, LeavesEverythingButLettersAndIsStable) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string upper = UpperCase(all);
  EXPECT_EQ(UpperCase(upper), upper);  // capitals map to themselves
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c != 0xF7) || c == 0x9A ||
                        c == 0x9C || c == 0x9E;
    if (!letter) {
      EXPECT_EQ(static_cast<unsigned char>(upper[c]), c) << c;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Windows-1252 and UTF-8

TEST(Cp1252, NamesMatchWithoutRegardToTheCaseOfTheirLetters) {
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {"KelmarPresets.INI", "kelmarpresets.ini", true},
      {"\xC3\x84rger", "\xE4RGER", true},  // UTF-8 on disk, Windows-1252 asked for
      {"\xE4rger", "\xC4RGER", true},
      {"\x9A", "\xC5\xA0", true},          // \u0161 and \u0160
      {"\xFF", "\x9F", true},               // \u00FF and \u0178
      {"Stra\xDF" "e", "STRASSE", false},     // \u00DF has no capital of its own
      {"\xB5", "\xCE\x9C", false},          // \u00B5 is no Greek letter
      {"\xD0\x94", "\xD0\xB4", false},      // Cyrillic letters are not folded
      {"\xD7", "\xF7", false},               // \u00D7 and \u00F7 are no letters
      {"a", "a ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;
  EXPECT_TRUE(EqualIgnoringCase("Section \xE4", "SECTION \xC4"));
  EXPECT_FALSE(EqualIgnoringCase("Key", "Keys"));
}

TEST(Cp1252, EveryByteSurvivesTheWayThroughUtf8) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  EXPECT_NE(utf8.find("\xE2\x82\xAC"), std::string::npos);  // the euro sign is there
}

TEST(Cp1252, MapsTheTableBothWays) {
  const struct {
    std::string cp1252;
    std::string utf8;
  } cases[] = {
      {Bytes({0x80}), "\xE2\x82\xAC"},  // €
      {Bytes({0x82}), "\xE2\x80\x9A"},  // ‚
      {Bytes({0x8A}), "\xC5\xA0"},      // Š
      {Bytes({0x99}), "\xE2\x84\xA2"},  // ™
      {Bytes({0x9F}), "\xC5\xB8"},      // Ÿ
      {Bytes({0x81}), "\xC2\x81"},      // undefined: U+0081
      {Bytes({0x9D}), "\xC2\x9D"},
      {Bytes({0xA0}), "\xC2\xA0"},
      {Bytes({0xE4}), "\xC3\xA4"},  // ä
      {Bytes({0xFF}), "\xC3\xBF"},
      {"Pl\xE4tze", "Pl\xC3\xA4tze"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
  }
}

TEST(Cp1252, CharactersWithoutAFormAndBrokenUtf8BecomeQuestionMarks) {
  const struct {
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"\xE4\xB8\xAD", "?"},                   // a CJK character
      {"\xC2\x80", "?"},                       // U+0080: 0x80 is the euro sign
      {"\xF0\x9F\x98\x80!", "?!"},             // outside the basic plane
      {"\x80", "?"},                           // a lone continuation byte
      {"a\xC3", "a?"},                         // cut short at the end
      {"\xC3" "A", "?A"},                      // cut short by an ASCII byte
      {"\xE2\x82" "x", "?x"},                  // three-byte form cut short
      {"\xC0\xAF", "??"},                      // overlong
      {"\xE0\x80\xAF", "???"},                 // overlong three-byte form
      {"\xED\xA0\x80", "???"},                 // a surrogate
      {"\xF4\x90\x80\x80", "????"},            // past U+10FFFF
      {"\xFF", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.expected;
}
