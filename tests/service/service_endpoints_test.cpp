// The service addresses, exactly as the workflow sends them: values inserted unencoded.

#include "app/service/service_endpoints.h"

#include <gtest/gtest.h>

namespace {

// Default endpoints hold the product's hosts, and values go into addresses as given, so ?, &, +, /
// and = pass through unescaped.
TEST(ServiceEndpointsTest, ProductAddresses) {
  const ServiceEndpoints e;
  EXPECT_EQ(e.ShortLinkAddress("iRNBho6u"), "https://v.douyin.com/iRNBho6u/");
  EXPECT_EQ(e.SharePagePrefix(), "https://www.iesdouyin.com/share/video/");
  EXPECT_EQ(e.DetailAddress("73?a=1&b"),
            "https://www.iesdouyin.com/aweme/v1/web/aweme/detail/?aweme_id=73?a=1&b");
  // The locate cursor gets three zeros appended, turning seconds into milliseconds: 1700000000
  // becomes 1700000000000; max_cursor stays 0 and count stays 8 whatever is passed.
  EXPECT_EQ(e.ListingAddress("MS4w+/=", "7300", "1700000000"),
            "https://www.douyin.com/aweme/v1/web/locate/post/?device_platform=webapp&aid=6383"
            "&channel=channel_pc_web&sec_user_id=MS4w+/=&max_cursor=0&locate_item_id=7300"
            "&locate_item_cursor=1700000000000&locate_query=true&publish_video_strategy_type=1"
            "&count=8");
  // With empty values the fields stay empty, and the appended zeros alone make the locate cursor
  // "000".
  EXPECT_NE(e.ListingAddress("", "", "").find(
                "&sec_user_id=&max_cursor=0&locate_item_id=&locate_item_cursor=000&"),
            std::string::npos);
}

// Where the user's cookie may go: the three hosts over https, as the request routine reads
// host and port, and nothing that merely looks like them.
TEST(ServiceEndpointsTest, ServiceAddressesAreTheThreeHostsOverHttps) {
  const ServiceEndpoints e;
  EXPECT_EQ(e.CdnReferer(), "https://www.douyin.com/");
  // The host is matched without regard to case, port 443 counts as no port, and only https
  // qualifies; userinfo, a longer or shorter host, a host found only in the query, the video CDN
  // host and the empty text do not match.
  const struct {
    const char* url;
    bool service;
  } cases[] = {
      {"https://v.douyin.com/iAbCdEf/", true},
      {"https://www.iesdouyin.com/aweme/v1/web/aweme/detail/?aweme_id=1", true},
      {"https://www.douyin.com/aweme/v1/web/locate/post/?a=1", true},
      {"HTTPS://WWW.DOUYIN.COM/x", true},
      {"https://www.douyin.com:443/x", true},
      {"https://www.douyin.com", true},
      {"http://www.douyin.com/x", false},
      {"https://www.douyin.com:8443/x", false},
      {"https://douyin.com/x", false},
      {"https://www.douyin.com.example.net/x", false},
      {"https://www.douyin.com@example.net/x", false},
      {"https://example.net/?next=https://www.douyin.com/", false},
      {"https://v3-web.douyinvod.com/video/tos/cn/x.mp4", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(e.IsServiceAddress(c.url), c.service) << c.url;

  // With explicit ports the port must match exactly, and an address with no port means 443, not
  // the fake's port.
  ServiceEndpoints fake;
  fake.shortLinkHost = "localhost:4431";
  fake.shareHost = fake.webHost = "127.0.0.1:4431";
  EXPECT_TRUE(fake.IsServiceAddress("https://localhost:4431/iAbc/"));
  EXPECT_TRUE(fake.IsServiceAddress("https://127.0.0.1:4431/aweme/v1/play/"));
  EXPECT_FALSE(fake.IsServiceAddress("https://127.0.0.1:4432/"));
  EXPECT_FALSE(fake.IsServiceAddress("https://127.0.0.2:4431/"));
  EXPECT_FALSE(fake.IsServiceAddress("https://127.0.0.1/"));
  // The CDN referer is the web host over https with a closing slash, port included.
  EXPECT_EQ(fake.CdnReferer(), "https://127.0.0.1:4431/");
}

}  // namespace
