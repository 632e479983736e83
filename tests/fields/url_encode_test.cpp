/*
 * Table-tests UrlEncode over its two flags, and UrlEncodeBytes. Spaces become plus, and reserved
 * marks and tilde are percent-encoded. Letters, digits and *'()-._ stay unless keepUnreserved is
 * false, and asUtf8 turns double-byte text into UTF-8 before encoding.
 */
#include "fields/url_encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct UrlCase {
  std::string text;
  bool keepUnreserved;
  bool asUtf8;
  std::string expected;
};

TEST(UrlEncodeTest, EncodesAsDescribed) {
  const std::vector<UrlCase> cases = {
      {"a b", true, false, "a+b"},
      {"\xD6\xD0", true, false, "%D6%D0"},
      {"\xD6\xD0", true, true, "%E4%B8%AD"},
      {"~!", true, false, "%7E%21"},
      {"*'()-._", true, false, "*'()-._"},
      {"/", true, false, "%2F"},
      {"AZaz09", true, false, "AZaz09"},
      {"ab", false, false, "%61%62"},
      {"a b", false, false, "%61+%62"},
      {"\xD6\xD0", false, true, "%E4%B8%AD"},
      {"\r\n&=%+", true, false, "%0D%0A%26%3D%25%2B"},
      {"", true, true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlEncode(c.text, c.keepUnreserved, c.asUtf8), c.expected)
        << c.text << " keep=" << c.keepUnreserved << " utf8=" << c.asUtf8;
  }
}

TEST(UrlEncodeTest, BytesDropZerosAndEncodeHighBytes) {
  // Zero bytes are dropped and bytes from 0x80 up are encoded in upper-case hex.
  EXPECT_EQ(UrlEncodeBytes(Bytes{'a', 0, 'b', 0xFF, 0x80}, true), "ab%FF%80");
  EXPECT_EQ(UrlEncodeBytes(Bytes{0, 0}, true), "");
  EXPECT_EQ(UrlEncodeBytes(Bytes{}, false), "");
}

}  // namespace
