// The trace's JSON: members in the order they were set, texts escaped, singles written as a
// person reads them.
#include <gtest/gtest.h>

#include "hosting/Json.h"

namespace startscreen::host {
namespace {

TEST(Json, ObjectsKeepTheirOrderAndEscapeTheirTexts) {
  Json o = Json::Object();
  o.Set("event", "write");
  o.Set("t", 0);
  o.Set("text", "a \"b\"\\\r\n\x01");
  o.Set("t", 5);  // a second set replaces the value in its place
  EXPECT_EQ(o.Dump(), R"({"event":"write","t":5,"text":"a \"b\"\\\r\n\u0001"})");
}

// Whatever bytes a text holds, the output is valid UTF-8 JSON: well-formed sequences pass,
// every other byte becomes U+FFFD, and controls and non-characters are escaped.
TEST(Json, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"Gr\xFC\xDF", "Gr" + r + r},              // Windows-1252 bytes
      {"a\x80" "b", "a" + r + "b"},                 // a stray continuation byte
      {"\xC3", r},                               // a sequence cut at the end
      {"\xE2\x82", r + r},                       // cut after two of three bytes
      {"\xE2\x82x", r + r + "x"},
      {"\xC0\xAF", r + r},                       // an overlong slash
      {"\xE0\x80\xAF", r + r + r},               // an overlong slash in three bytes
      {"\xED\xA0\x80", r + r + r},               // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},        // past U+10FFFF
      {"\xF5\xFF", r + r},
      {"\xEF\xBF\xBD", r},                       // U+FFFD itself
      // Characters that may not stand as they are in a file others read: escaped, so that
      // they come back as they were.
      {"\x7F", "\\u007f"},                                       // DEL
      {"\xC2\x85 \xC2\x9F", "\\u0085 \\u009f"},                   // C1 controls
      {"\xEF\xBF\xBE\xEF\xB7\x90", "\\ufffe\\ufdd0"},             // non-characters
      {"\xF0\x9F\xBF\xBF", "\\ud83f\\udfff"},                     // U+1FFFF, as a surrogate pair
      {"\xC2\xA0\xEF\xB7\xB0", "\xC2\xA0\xEF\xB7\xB0"},           // U+00A0 and U+FDF0 are characters
  };
  for (const Case& c : cases) {
    Json o = Json::Object();
    o.Set(c.in, c.in);
    EXPECT_EQ(o.Dump(), "{\"" + c.out + "\":\"" + c.out + "\"}") << c.in;
  }
}

TEST(Json, SinglesAreWrittenInTheirShortestForm) {
  EXPECT_EQ(Json::Single(0.8f).Dump(), "0.8");
  EXPECT_EQ(Json::Single(0.5859375f).Dump(), "0.5859375");
  EXPECT_EQ(Json::Single(15360.0f).Dump(), "15360");
  EXPECT_EQ(Json(0.1).Dump(), "0.1");
}

}  // namespace
}  // namespace startscreen::host
