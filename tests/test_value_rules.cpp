// The tagged value's rules: the texts values are written as in INI files and elsewhere, their
// conversions to the integer, double and boolean forms, and the property writes that convert
// by the same rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/Controls.h"
#include "runtime/Failure.h"
#include "runtime/ValueRules.h"
#include "runtime/Variant.h"
#include "support/Failures.h"

using namespace startscreen;

namespace {

using startscreen::testing::FailureOf;

// FailureOf gives the failure's number, so the codes are turned into plain integers once for the
// comparisons below.
constexpr int32_t kOverflow = static_cast<int32_t>(ErrorCode::Overflow);
constexpr int32_t kTypeMismatch = static_cast<int32_t>(ErrorCode::TypeMismatch);
constexpr int32_t kInvalidUseOfNull = static_cast<int32_t>(ErrorCode::InvalidUseOfNull);

}  // namespace

// ---------------------------------------------------------------------------------------
// Tagged values

TEST(IniText, WritesNumbersTextsAndBooleans) {
  // A single is written with the digits of its own precision: 0.1f gives 0.1, where widening it to
  // a double first would show 0.10000000149. Texts keep their blanks, and booleans are in lower
  // case, unlike in GeneralText.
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
  // Empty, null and date values have no INI form. The function says so by returning false and
  // leaves the output alone, so a caller must look at the result before using the text.
  for (const Variant& other : {Variant(), Variant::Null(), Variant::Date(7)}) {
    std::string out = "unchanged";
    EXPECT_FALSE(IniText(other, out)) << other.vt();
    EXPECT_EQ(out, "unchanged");
  }
}

TEST(GeneralText, GivesEveryKindButNullAText) {
  // Dates are days counted from 12/30/1899, with the time as the fraction. A whole day shows the
  // date alone, and day 0 the time alone. In -1.25 the whole part goes back to 12/29 while the
  // fraction still runs forward, giving 6 AM. The 2010 case adds 46923 seconds of 86400, which is
  // 1:02:03 PM.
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
  // The last valid day is 2958465, so this is the first one past the end. The 1e300 below could
  // not even be held in an integer, so the range has to be checked before any conversion.
  EXPECT_EQ(FailureOf([] { GeneralText(Variant::Date(2958466)); }), kOverflow);
  EXPECT_EQ(FailureOf([] { GeneralText(Variant::Date(1e300)); }), kOverflow);
}

TEST(VariantToInt16, ConvertsNumbersAndWholeNumberTexts) {
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and -.5 gives 0. True is -1.
  // Hexadecimal text is taken as a 16-bit pattern, so &HFFFF is -1 and not an overflow.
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
  // The whole text must be a number, unlike in profile integers, where 12abc is 12. An empty text
  // fails too, although an empty Variant converts to 0.
  for (const char* text : {"12abc", "", "  ", "1 2", "abc", "1e", "&H", "&H1G", "1,5", "- 5", "."}) {
    EXPECT_EQ(FailureOf([text] { VariantToInt16(Variant::String(text)); }), kTypeMismatch)
        << '"' << text << '"';
  }
  EXPECT_EQ(FailureOf([] { VariantToInt16(Variant::Null()); }), kInvalidUseOfNull);
  EXPECT_EQ(FailureOf([] { VariantToInt16(Variant::I4(40000)); }), kOverflow);
  // The range is checked after rounding: 32767.5 goes to the even 32768, one above the largest
  // value.
  EXPECT_EQ(FailureOf([] { VariantToInt16(Variant::String("32767.5")); }), kOverflow);
  // The text is a well-formed number that needs 17 bits, so it is an overflow and not a type
  // mismatch.
  EXPECT_EQ(FailureOf([] { VariantToInt16(Variant::String("&H10000")); }), kOverflow);
}

TEST(VariantToDouble, KeepsTheFractionAndFailsLikeTheIntegerForm) {
  EXPECT_EQ(VariantToDouble(Variant::String(" 1.25 ")), 1.25);
  // 0.5 is exact in both single and double precision, so plain equality holds.
  EXPECT_EQ(VariantToDouble(Variant::R4(0.5f)), 0.5);
  EXPECT_EQ(VariantToDouble(Variant::Bool(true)), -1);
  EXPECT_EQ(FailureOf([] { VariantToDouble(Variant::String("12abc")); }), kTypeMismatch);
  EXPECT_EQ(FailureOf([] { VariantToDouble(Variant::Null()); }), kInvalidUseOfNull);
}

TEST(VariantToBool, NonZeroIsTrueAndTextsMayNameTheValue) {
  // A number is compared with zero as it is: 0.1 is true, though it would round to the integer 0.
  // Texts may be the words true and false in any case, with blanks around them, or any number the
  // other conversions accept.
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
  // As with the numbers, an empty text is a mismatch while an empty Variant is simply false.
  for (const char* text : {"yes", "", "truex", "1x"}) {
    EXPECT_EQ(FailureOf([text] { VariantToBool(Variant::String(text)); }), kTypeMismatch) << text;
  }
  EXPECT_EQ(FailureOf([] { VariantToBool(Variant::Null()); }), kInvalidUseOfNull);
}

TEST(TrimBlanks, StripsOnlySpaces) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  // The tab stops the trimming from both sides and remains. The conversions above are wider and
  // accept tabs around a number.
  EXPECT_EQ(TrimBlanks(" \t "), "\t");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
}

// ---------------------------------------------------------------------------------------
// Late-bound property writes convert by the same rules

namespace {
// A label that stores just the properties the test below writes; the other setters drop their
// value and their getters return 0. SetProperty is inherited, so a converted value can be seen
// here only after it has passed through one of these setters.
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
  // Starts as true so that writing False makes a visible change.
  bool visible_ = true;
  std::string text_, fontClass_;
  int16_t alignment_ = 0;
};
}  // namespace

TEST(PropertyWrites, ConvertLikeTheValueRules) {
  PlainLabel label;
  label.SetProperty("Left", Variant::String(" 150.5 "));
  EXPECT_EQ(label.Left(), 150.5f);
  // The text is converted by the 16-bit rule, so 2.5 rounds to the even 2.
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
  // 1e300 is a valid double but too large for the float that Left takes, so the overflow arises in
  // the narrowing step.
  EXPECT_EQ(FailureOf([&] { label.SetProperty("Left", Variant::R8(1e300)); }), kOverflow);
  EXPECT_EQ(FailureOf([&] { label.SetProperty("Alignment", Variant::I4(40000)); }), kOverflow);
  EXPECT_EQ(FailureOf([&] { label.SetProperty("Text", Variant::Null()); }), kInvalidUseOfNull);
  // These values date from the successful writes at the top, so conversion has to finish before
  // the setter is called.
  EXPECT_EQ(label.Left(), 150.5f);
  EXPECT_EQ(label.Alignment(), 2);
  EXPECT_EQ(label.Text(), "0.5");
}
