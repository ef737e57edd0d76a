#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "runtime/Controls.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"
#include "runtime/ValueRules.h"
#include "runtime/Variant.h"
#include "support/Failures.h"

using namespace startscreen;

namespace {

using startscreen::testing::FailureOf;

constexpr int32_t kOverflow = static_cast<int32_t>(ErrorCode::Overflow);
constexpr int32_t kTypeMismatch = static_cast<int32_t>(ErrorCode::TypeMismatch);
constexpr int32_t kInvalidUseOfNull = static_cast<int32_t>(ErrorCode::InvalidUseOfNull);

// A text of single bytes, for Windows-1252 characters outside ASCII.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text to number

TEST(LeadingNumber, ReadsTheLongestLeadingNumber) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"12abc", 12},       {" 1 2", 12},       {"1e3", 1000},     {"1,5", 1},
      {"-3.5", -3.5},      {".5", 0.5},        {"+7", 7},         {"abc", 0},
      {"", 0},             {"1e", 1},          {"1e+", 1},        {"1E-2", 0.01},
      {"1d2", 100},        {"1D+2", 100},      {"1.2.3", 1.2},    {"- 5", -5},
      {"5.", 5},           {".", 0},           {"-", 0},          {"-.25", -0.25},
      {"\t-3\n.5", -3.5},  {"00012", 12},      {"0.000", 0},      {"1\r2", 1},
      {"1e-999", 0},       {"0.1", 0.1},       {"1e308", 1e308},  {"2 5e1 x", 250},
      {"12345678901234567890123456789", 12345678901234567890123456789.0},
      {"0.000000000000000000001234", 1.234e-21},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(LeadingNumber, ReadsHexadecimalAndOctalIntegersIn16Or32Bits) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"&H1F", 31},          {"&h1f", 31},           {"& H 1F", 31},        {"&HFFFF", -1},
      {"&H8000", -32768},    {"&H7FFF", 32767},      {"&H0FFFF", -1},       {"&H10000", 65536},
      {"&HFFFFFFFF", -1},    {"&H7FFFFFFF", 2147483647}, {"&H80000000", -2147483648.0},
      {"&O17", 15},          {"&o177777", -1},       {"&O8", 0},            {"&H1G", 1},
      {"&H", 0},             {"&", 0},               {"&X1", 0},            {"-&H10", 0},
      // Past 32 bits the value stays unsigned, so that narrowing it overflows.
      {"&H123456789", 4886718345.0},
      {"&HFFFFFFFFFFFFFFFFFFFF", 1208925819614629174706175.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(LeadingNumber, ANumberBeyondTheDoubleRangeOverflows) {
  EXPECT_EQ(FailureOf([] { LeadingNumber("1e309"); }), kOverflow);
  EXPECT_EQ(FailureOf([] { LeadingNumber("-1D400"); }), kOverflow);
  EXPECT_EQ(FailureOf([] { LeadingNumber(std::string(400, '9')); }), kOverflow);
  EXPECT_EQ(FailureOf([] { LeadingNumber("1e99999999999999999999"); }), kOverflow);
  EXPECT_EQ(LeadingNumber(std::string(300, '9')), 1e300);
  EXPECT_EQ(LeadingNumber("0.00000000001e-99999999999999999999"), 0);
}

TEST(LeadingNumber, AHexadecimalOrOctalNumberBeyondTheDoubleRangeOverflows) {
  const std::string beyond[] = {"&H1" + std::string(256, '0'), std::string(256, 'F').insert(0, "&H"),
                                "&O1" + std::string(342, '0'), " &h 1" + std::string(300, '0') + "xyz"};
  for (const std::string& text : beyond) {
    EXPECT_EQ(FailureOf([&] { LeadingNumber(text); }), kOverflow) << text.substr(0, 8);
  }
  for (const std::string& text : {beyond[0], beyond[1], beyond[2]}) {
    EXPECT_EQ(FailureOf([&] { VariantToDouble(Variant::String(text)); }), kOverflow) << text.substr(0, 8);
  }
  // The largest double itself is still a number, and so is the longest text just below it.
  EXPECT_EQ(LeadingNumber("&HFFFFFFFFFFFFF8" + std::string(242, '0')), std::numeric_limits<double>::max());
  EXPECT_EQ(LeadingNumber("&H1" + std::string(255, '0')), std::ldexp(1.0, 1020));
  EXPECT_EQ(LeadingNumber("&O1" + std::string(341, '0')), std::ldexp(1.0, 1023));
}

// ---------------------------------------------------------------------------------------
// Narrowing

TEST(Narrowing, RoundsHalvesToTheEvenNeighbour) {
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {2.5, 2},         {3.5, 4},          {-2.5, -2},         {-3.5, -4},        {0.5, 0},
      {1.5, 2},         {-0.5, 0},         {2.4999999, 2},     {2.5000001, 3},    {-2.6, -3},
      {32767.4, 32767}, {-32768.5, -32768}, {-32767.5, -32768}, {0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToInt16(c.value), c.expected) << c.value;
    EXPECT_EQ(ToInt32(c.value), c.expected) << c.value;
  }
  EXPECT_EQ(ToInt32(2147483647.4), 2147483647);
  EXPECT_EQ(ToInt32(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(ToInt32(40000), 40000);
}

TEST(Narrowing, OutsideTheRangeOrNotFiniteOverflows) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double v : {32767.5, 32768.0, -32768.6, 40000.0, inf, -inf, nan}) {
    EXPECT_EQ(FailureOf([v] { ToInt16(v); }), kOverflow) << v;
  }
  for (double v : {2147483647.5, -2147483649.0, 1e10, inf, nan}) {
    EXPECT_EQ(FailureOf([v] { ToInt32(v); }), kOverflow) << v;
  }
}

// ---------------------------------------------------------------------------------------
// Number to text

TEST(NumberToText, IntegersCarryABlankOrAMinus) {
  EXPECT_EQ(NumberToText(int64_t{12}), " 12");
  EXPECT_EQ(NumberToText(int64_t{0}), " 0");
  EXPECT_EQ(NumberToText(int64_t{-12}), "-12");
  EXPECT_EQ(NumberText(int64_t{12}), "12");
  EXPECT_EQ(NumberText(int64_t{-12}), "-12");
  EXPECT_EQ(NumberText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(NumberToText(2.0, false), " 2");
  EXPECT_EQ(NumberToText(-0.5, false), "-0.5");
  EXPECT_EQ(NumberToText(1e20, false), " 1E+20");
}

TEST(NumberToText, DoublesAreTheShortestTextOf15Digits) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {2.0, "2"},
      {0.5, "0.5"},
      {-0.5, "-0.5"},
      {12.5, "12.5"},
      {2.5e6, "2500000"},
      {0.0, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {-2.0 / 3, "-0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {9999999999999999.0, "1E+16"},
      {1e15, "1E+15"},
      {1.5e15, "1.5E+15"},
      {1e20, "1E+20"},
      {1e100, "1E+100"},
      {0.0001, "0.0001"},
      {0.000123, "0.000123"},
      {1e-5, "1E-05"},
      {1.5e-7, "1.5E-07"},
      {-1e-300, "-1E-300"},
      {std::numeric_limits<double>::infinity(), "1.#INF"},
      {-std::numeric_limits<double>::infinity(), "-1.#INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value, false), c.expected) << c.expected;
  }
}

TEST(NumberToText, SinglesAreTheShortestTextOf7Digits) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {0.1f, "0.1"},          {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},        {3.14159265f, "3.141593"}, {-2.5f, "-2.5"},
      {1e-5f, "1E-05"},       {0.0001f, "0.0001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value, true), c.expected) << c.expected;
  }
  // A double beyond the single range has no single form but infinity.
  EXPECT_EQ(NumberText(1e300, true), "1.#INF");
}

TEST(NumberToText, TextReadsBackToTheSameValueWithin15Digits) {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 2000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const std::string text = NumberText(value, false);
    EXPECT_NEAR(LeadingNumber(text), value, std::fabs(value) * 1e-14) << text;
    EXPECT_EQ(NumberText(LeadingNumber(text), false), text);
  }
}

namespace {
// A locale whose numbers use a decimal comma and group thousands with periods.
struct CommaDecimals final : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

class UnderACommaLocale : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals)); }
  void TearDown() override { std::locale::global(saved_); }

 private:
  std::locale saved_;
};
}  // namespace

TEST_F(UnderACommaLocale, NumbersKeepThePeriodAndNoGrouping) {
  EXPECT_EQ(NumberText(1234.5, false), "1234.5");
  EXPECT_EQ(NumberText(int64_t{1234567}), "1234567");
  EXPECT_EQ(LeadingNumber("1.5"), 1.5);
  EXPECT_EQ(LeadingNumber("1,5"), 1);
}

TEST(FormatDigits, PadsWithZerosAfterTheSign) {
  const struct {
    int64_t value;
    int digits;
    const char* expected;
  } cases[] = {
      {1, 2, "01"},     {15, 2, "15"},      {100, 2, "100"},   {0, 2, "00"},  {-1, 2, "-01"},
      {7, 4, "0007"},   {2010, 4, "2010"},  {-5, 4, "-0005"},  {12345, 4, "12345"},
      {std::numeric_limits<int64_t>::min(), 2, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDigits(c.value, c.digits), c.expected) << c.value << " " << c.digits;
  }
}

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
// Tagged values

TEST(IniText, WritesNumbersTextsAndBooleans) {
  const struct {
    Variant value;
    const char* expected;
  } cases[] = {
      {Variant::I2(5), "5"},           {Variant::I2(-5), "-5"},
      {Variant::I4(100000), "100000"}, {Variant::UI1(200), "200"},
      {Variant::R4(0.1f), "0.1"},      {Variant::R8(2.5), "2.5"},
      {Variant::R8(1e20), "1E+20"},    {Variant::String("  a "), "  a "},
      {Variant::Bool(true), "true"},   {Variant::Bool(false), "false"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_TRUE(IniText(c.value, out)) << c.expected;
    EXPECT_EQ(out, c.expected);
  }
  for (const Variant& other : {Variant(), Variant::Null(), Variant::Date(7)}) {
    std::string out = "unchanged";
    EXPECT_FALSE(IniText(other, out)) << other.vt();
    EXPECT_EQ(out, "unchanged");
  }
}

TEST(GeneralText, GivesEveryKindButNullAText) {
  const struct {
    Variant value;
    const char* expected;
  } cases[] = {
      {Variant(), ""},
      {Variant::I2(5), "5"},
      {Variant::R8(-0.5), "-0.5"},
      {Variant::Bool(true), "True"},
      {Variant::Bool(false), "False"},
      {Variant::String("Text"), "Text"},
      {Variant::Date(0), "12:00:00 AM"},
      {Variant::Date(1), "12/31/1899"},
      {Variant::Date(7), "1/6/1900"},
      {Variant::Date(36526.5), "1/1/2000 12:00:00 PM"},
      {Variant::Date(40179 + (13 * 3600 + 2 * 60 + 3) / 86400.0), "1/1/2010 1:02:03 PM"},
      {Variant::Date(-1.25), "12/29/1899 6:00:00 AM"},
      {Variant::Date(2.99999999), "1/2/1900"},  // rounds to the next midnight
      {Variant::Date(-657434), "1/1/100"},
      {Variant::Date(2958465), "12/31/9999"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralText(c.value), c.expected) << c.expected;
  EXPECT_EQ(FailureOf([] { GeneralText(Variant::Null()); }), kInvalidUseOfNull);
  EXPECT_EQ(FailureOf([] { GeneralText(Variant::Date(2958466)); }), kOverflow);
  EXPECT_EQ(FailureOf([] { GeneralText(Variant::Date(1e300)); }), kOverflow);
}

TEST(VariantToInt16, ConvertsNumbersAndWholeNumberTexts) {
  const struct {
    Variant value;
    int16_t expected;
  } cases[] = {
      {Variant::I2(7), 7},              {Variant::I4(-32768), -32768},
      {Variant::UI1(255), 255},         {Variant::R8(2.5), 2},
      {Variant::R4(3.5f), 4},           {Variant::Bool(true), -1},
      {Variant::Bool(false), 0},        {Variant(), 0},
      {Variant::String(" 12 "), 12},    {Variant::String("\t7\t"), 7},
      {Variant::String("&H10"), 16},    {Variant::String("&HFFFF"), -1},
      {Variant::String("2.5"), 2},      {Variant::String("1e3"), 1000},
      {Variant::String("-.5"), 0},      {Variant::String("+3"), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(VariantToInt16(c.value), c.expected) << c.value.vt();
}

TEST(VariantToInt16, FailsOnTextThatIsNoNumberNullAndOverflow) {
  for (const char* text : {"12abc", "", "  ", "1 2", "abc", "1e", "&H", "&H1G", "1,5", "- 5", "."}) {
    EXPECT_EQ(FailureOf([text] { VariantToInt16(Variant::String(text)); }), kTypeMismatch)
        << '"' << text << '"';
  }
  EXPECT_EQ(FailureOf([] { VariantToInt16(Variant::Null()); }), kInvalidUseOfNull);
  EXPECT_EQ(FailureOf([] { VariantToInt16(Variant::I4(40000)); }), kOverflow);
  EXPECT_EQ(FailureOf([] { VariantToInt16(Variant::String("32767.5")); }), kOverflow);
  EXPECT_EQ(FailureOf([] { VariantToInt16(Variant::String("&H10000")); }), kOverflow);
}

TEST(VariantToDouble, KeepsTheFractionAndFailsLikeTheIntegerForm) {
  EXPECT_EQ(VariantToDouble(Variant::String(" 1.25 ")), 1.25);
  EXPECT_EQ(VariantToDouble(Variant::R4(0.5f)), 0.5);
  EXPECT_EQ(VariantToDouble(Variant::Bool(true)), -1);
  EXPECT_EQ(FailureOf([] { VariantToDouble(Variant::String("12abc")); }), kTypeMismatch);
  EXPECT_EQ(FailureOf([] { VariantToDouble(Variant::Null()); }), kInvalidUseOfNull);
}

TEST(VariantToBool, NonZeroIsTrueAndTextsMayNameTheValue) {
  const struct {
    Variant value;
    bool expected;
  } cases[] = {
      {Variant::I2(0), false},            {Variant::I2(2), true},
      {Variant::R8(0.1), true},           {Variant::R8(0), false},
      {Variant::Bool(true), true},        {Variant::Bool(false), false},
      {Variant(), false},                 {Variant::String("True"), true},
      {Variant::String("false"), false},  {Variant::String("TRUE"), true},
      {Variant::String(" true "), true},  {Variant::String("0"), false},
      {Variant::String("-1"), true},      {Variant::String("0.0"), false},
      {Variant::String("&H0"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(VariantToBool(c.value), c.expected) << c.value.vt();
  for (const char* text : {"yes", "", "truex", "1x"}) {
    EXPECT_EQ(FailureOf([text] { VariantToBool(Variant::String(text)); }), kTypeMismatch) << text;
  }
  EXPECT_EQ(FailureOf([] { VariantToBool(Variant::Null()); }), kInvalidUseOfNull);
}

TEST(TrimBlanks, StripsOnlySpaces) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimBlanks(" \t "), "\t");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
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

// ---------------------------------------------------------------------------------------
// Late-bound property writes convert by the same rules

namespace {
class PlainLabel final : public LangLabel {
 public:
  float Left() const override { return left_; }
  float Top() const override { return 0; }
  float Width() const override { return 0; }
  float Height() const override { return 0; }
  bool Visible() const override { return visible_; }
  void SetLeft(float v) override { left_ = v; }
  void SetTop(float) override {}
  void SetWidth(float) override {}
  void SetHeight(float) override {}
  void SetVisible(bool v) override { visible_ = v; }
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  std::string FontClass() const override { return fontClass_; }
  void SetFontClass(const std::string& fontClass) override { fontClass_ = fontClass; }
  int16_t Alignment() const override { return alignment_; }
  void SetAlignment(int16_t alignment) override { alignment_ = alignment; }
  float FontSize() const override { return 0; }
  void SetFontSize(float) override {}

 private:
  float left_ = 0;
  bool visible_ = true;
  std::string text_, fontClass_;
  int16_t alignment_ = 0;
};
}  // namespace

TEST(PropertyWrites, ConvertLikeTheValueRules) {
  PlainLabel label;
  label.SetProperty("Left", Variant::String(" 150.5 "));
  EXPECT_EQ(label.Left(), 150.5f);
  label.SetProperty("Alignment", Variant::String("2.5"));
  EXPECT_EQ(label.Alignment(), 2);
  label.SetProperty("Visible", Variant::String("False"));
  EXPECT_FALSE(label.Visible());
  label.SetProperty("Text", Variant::R8(0.5));
  EXPECT_EQ(label.Text(), "0.5");
  label.SetProperty("FontClass", Variant::I2(12));
  EXPECT_EQ(label.FontClass(), "12");

  // A failing write leaves the property as it was.
  EXPECT_EQ(FailureOf([&] { label.SetProperty("Left", Variant::String("12abc")); }), kTypeMismatch);
  EXPECT_EQ(FailureOf([&] { label.SetProperty("Left", Variant::Null()); }), kInvalidUseOfNull);
  EXPECT_EQ(FailureOf([&] { label.SetProperty("Left", Variant::R8(1e300)); }), kOverflow);
  EXPECT_EQ(FailureOf([&] { label.SetProperty("Alignment", Variant::I4(40000)); }), kOverflow);
  EXPECT_EQ(FailureOf([&] { label.SetProperty("Text", Variant::Null()); }), kInvalidUseOfNull);
  EXPECT_EQ(label.Left(), 150.5f);
  EXPECT_EQ(label.Alignment(), 2);
  EXPECT_EQ(label.Text(), "0.5");
}
