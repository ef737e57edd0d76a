// The trace's JSON: members in the order they were set, texts escaped, singles written as a
// person reads them.
#include <gtest/gtest.h>

#include "host/Json.h"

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

TEST(Json, SinglesAreWrittenInTheirShortestForm) {
  EXPECT_EQ(Json::Single(0.8f).Dump(), "0.8");
  EXPECT_EQ(Json::Single(0.5859375f).Dump(), "0.5859375");
  EXPECT_EQ(Json::Single(15360.0f).Dump(), "15360");
  EXPECT_EQ(Json(0.1).Dump(), "0.1");
}

}  // namespace
}  // namespace startscreen::host
