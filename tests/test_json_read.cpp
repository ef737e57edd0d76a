// Reading the trace's JSON back, as the container does with the control's records: what the
// writer writes reads back to the same text, and what is no JSON text is refused.
#include <gtest/gtest.h>

#include "hosting/JsonRead.h"

namespace startscreen::host {
namespace {

TEST(JsonRead, WhatTheWriterWritesReadsBackToTheSameText) {
  Json state = Json::Object();
  state.Set("name", "TimerN\xC3\xA4" "chstesBild");
  state.Set("text", "a \"b\"\\\r\n\x01 \xE2\x82\xAC");
  state.Set("scale", Json::Single(0.8f));
  state.Set("width", Json::Single(15360.0f));
  state.Set("count", -32768);
  state.Set("big", int64_t{1} << 53);
  state.Set("ok", false);
  state.Set("picture", Json());
  Json list = Json::Array();
  list.Push(1).Push(Json::Object());
  state.Set("list", list);
  const std::string text = state.Dump();
  const std::optional<Json> read = ReadJson(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Dump(), text);
  EXPECT_EQ(read->Get("count").kind(), Json::Kind::Integer);
  EXPECT_EQ(read->Get("scale").kind(), Json::Kind::Real);
}

TEST(JsonRead, EscapesOfTheWholeRangeBecomeUtf8) {
  const std::optional<Json> read = ReadJson(R"({"a":"\u00e4\u20ac\ud83d\ude00\/"})");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Get("a").AsString(), "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80/");
}

TEST(JsonRead, RefusesWhatIsNoJsonText) {
  for (const char* text : {"", "{", "{\"a\":}", "{\"a\":1,}", "[1 2]", "{\"a\":1} x", "\"\\ud800\"",
                           "\"\\x\"", "01x", "-", "1.", "1e", "tru", "\"a\nb\""}) {
    EXPECT_FALSE(ReadJson(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace startscreen::host
