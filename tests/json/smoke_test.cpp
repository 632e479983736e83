/*
 * Checks that an empty document prints as {}, and that a parsed one answers counts and texts by
 * path and reprints 1e21 as 1e+21.
 */
#include <gtest/gtest.h>
#include "json/json_document.h"
TEST(Smoke, Basic) {
  JsonDocument d;
  EXPECT_EQ(d.ToJson(), "{}");
  EXPECT_TRUE(d.Parse(R"({"aweme_list":[{"aweme_id":"1"},{},{}],"n":1e21,"x":0.1})"));
  EXPECT_EQ(d.GetCount("['aweme_list']"), 3);
  EXPECT_EQ(d.GetText("['aweme_list'][0]['aweme_id']"), "1");
  EXPECT_EQ(d.GetText("n"), "1e+21");
  EXPECT_EQ(d.ToJson(), R"({"aweme_list":[{"aweme_id":"1"},{},{}],"n":1e+21,"x":0.1})");
}
