// Numbers in text: the leading number a text reads as, the narrowing of a double to the
// integer forms, and the texts numbers are written as, whatever the locale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"
#include "runtime/ValueRules.h"
#include "support/Failures.h"

using namespace startscreen;

namespace {

using startscreen::testing::FailureOf;

constexpr int32_t kOverflow = static_cast<int32_t>(ErrorCode::Overflow);

}  // namespace

// ---------------------------------------------------------------------------------------
// Text to number

TEST(LeadingNumber, ReadsTheLongestLeadingNumber) {
  // Blanks, tabs and line ends are skipped even between digits, so "2 5e1 x" reads as 25e1, which
  // is 250. D works as an exponent letter like E, and an exponent without digits is dropped: "1e+"
  // is 1. A comma ends the number. A value too small for a double, such as 1e-999, becomes 0
  // without a failure.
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
  // The size of the value, not the count of digits, picks the width. &HFFFF and &H0FFFF both fit
  // 16 bits and read as -1, while &H10000 needs 32 bits and stays 65536. The sign bit counts in 32
  // bits as well, so &H80000000 is -2147483648. A minus before the prefix gives 0.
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
  // The exponent itself is too long for any integer type, so it must not wrap round while it is
  // read. In the last case below, the same length with a minus gives 0 instead of a failure.
  EXPECT_EQ(FailureOf([] { LeadingNumber("1e99999999999999999999"); }), kOverflow);
  EXPECT_EQ(LeadingNumber(std::string(300, '9')), 1e300);
  EXPECT_EQ(LeadingNumber("0.00000000001e-99999999999999999999"), 0);
}

TEST(LeadingNumber, AHexadecimalOrOctalNumberBeyondTheDoubleRangeOverflows) {
  // The first text is 16^256, which is 2^1024 and the first power of two past the double range.
  // The 256 F digits are one less but round up to it. The octal text is 8^342, or 2^1026. The last
  // one adds blanks, a small h and trailing letters.
  const std::string beyond[] = {"&H1" + std::string(256, '0'), std::string(256, 'F').insert(0, "&H"),
                                "&O1" + std::string(342, '0'), " &h 1" + std::string(300, '0') + "xyz"};
  for (const std::string& text : beyond) {
    EXPECT_EQ(FailureOf([&] { LeadingNumber(text); }), kOverflow) << text.substr(0, 8);
  }
  // The first three also go through the Variant conversion, which must report the same overflow.
  for (const std::string& text : {beyond[0], beyond[1], beyond[2]}) {
    EXPECT_EQ(FailureOf([&] { VariantToDouble(Variant::String(text)); }), kOverflow) << text.substr(0, 8);
  }
  // The largest double itself is still a number, and so is the longest text just below it.
  EXPECT_EQ(LeadingNumber("&HFFFFFFFFFFFFF8" + std::string(242, '0')), std::numeric_limits<double>::max());
  // One zero fewer than the texts that overflow: 16^255 is 2^1020, and 8^341 in the next line is
  // 2^1023, the largest power of two a double holds.
  EXPECT_EQ(LeadingNumber("&H1" + std::string(255, '0')), std::ldexp(1.0, 1020));
  EXPECT_EQ(LeadingNumber("&O1" + std::string(341, '0')), std::ldexp(1.0, 1023));
}

// ---------------------------------------------------------------------------------------
// Narrowing

TEST(Narrowing, RoundsHalvesToTheEvenNeighbour) {
  // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Rounding comes before the
  // range check: -32768.5 becomes -32768 and still fits 16 bits.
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
  // The expected value is written as a difference because 2147483648 alone does not fit a 32-bit
  // int.
  EXPECT_EQ(ToInt32(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(ToInt32(40000), 40000);
}

TEST(Narrowing, OutsideTheRangeOrNotFiniteOverflows) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 32767.5 is a tie whose even neighbour is 32768, just out of range, and -32768.6 rounds to
  // -32769. NaN compares false with every limit, so a check that only looks for values outside the
  // range would let it through.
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
  // NumberToText puts a blank where the minus would stand; NumberText leaves it out.
  EXPECT_EQ(NumberToText(int64_t{12}), " 12");
  EXPECT_EQ(NumberToText(int64_t{0}), " 0");
  EXPECT_EQ(NumberToText(int64_t{-12}), "-12");
  EXPECT_EQ(NumberText(int64_t{12}), "12");
  EXPECT_EQ(NumberText(int64_t{-12}), "-12");
  EXPECT_EQ(NumberText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  // The second argument selects the precision: false for a double with 15 digits, true for a
  // single with 7.
  EXPECT_EQ(NumberToText(2.0, false), " 2");
  EXPECT_EQ(NumberToText(-0.5, false), "-0.5");
  EXPECT_EQ(NumberToText(1e20, false), " 1E+20");
}

TEST(NumberToText, DoublesAreTheShortestTextOf15Digits) {
  // Rounding to 15 digits hides the binary error, so 0.1 + 0.2 is written as 0.3. Whole numbers up
  // to 15 digits are written out, and 1E+15 is the first with an exponent; 9999999999999999 has 16
  // digits and rounds up to 1E+16. Small values change form between 0.0001 and 1E-05, and the
  // exponent has at least two digits.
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
  // The same rules with 7 digits: 1234567 is written out, while 12345678 is rounded to
  // 1.234568E+07.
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
  // A fixed seed gives the same 2000 values on each run with a given library, so a failure can be
  // repeated.
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 2000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const std::string text = NumberText(value, false);
    // Rounding to 15 digits changes a value by at most 5e-15 of its size, which stays within this
    // bound. The next check is exact: writing the value read back must give the same text again.
    EXPECT_NEAR(LeadingNumber(text), value, std::fabs(value) * 1e-14) << text;
    EXPECT_EQ(NumberText(LeadingNumber(text), false), text);
  }
}

namespace {
// A locale whose numbers use a decimal comma and group thousands with periods.
struct CommaDecimals final : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // One byte of value 3, not the digit: groups of three.
  std::string do_grouping() const override { return "\3"; }
};

class UnderACommaLocale : public ::testing::Test {
 protected:
  // The new locale takes over the facet and deletes it. The previous global locale is kept and put
  // back in TearDown, because the setting holds for the whole process and would reach later tests.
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
  // The digits are a minimum and the sign is not counted: -5 with 4 digits gives -0005, and 12345
  // is not cut. The lowest 64-bit value has no positive counterpart, so its sign cannot simply be
  // dropped by negation.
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
