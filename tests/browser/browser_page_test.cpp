// What a page's network answer counts as: only the watched paths of the service's own web
// host, over https. A page's other scripts, other hosts and look-alike paths give nothing.

#include "app/browser/browser_page.h"

#include <gtest/gtest.h>

#include "fields/local_utf8.h"

namespace {

TEST(WatchedPathTest, OnlyTheWebHostsWatchedPathsCount) {
  const PageWatch watch{"www.douyin.com", {"/aweme/v1/web/aweme/post/", "/aweme/v1/web/aweme/detail/"}};
  const struct {
    const char* url;
    const char* path;
  } cases[] = {
      {"https://www.douyin.com/aweme/v1/web/aweme/post/?sec_user_id=x&max_cursor=0", "/aweme/v1/web/aweme/post/"},
      {"https://www.douyin.com/aweme/v1/web/aweme/detail/?aweme_id=1", "/aweme/v1/web/aweme/detail/"},
      {"HTTPS://WWW.DOUYIN.COM/aweme/v1/web/aweme/post/", "/aweme/v1/web/aweme/post/"},
      {"https://www.douyin.com/aweme/v1/web/aweme/post/#x", "/aweme/v1/web/aweme/post/"},
      // Another host, a look-alike host, another scheme, another path.
      {"https://partner.example/aweme/v1/web/aweme/post/?sec_user_id=x", ""},
      {"https://www.douyin.com.evil.example/aweme/v1/web/aweme/post/", ""},
      {"https://evil.example/?u=https://www.douyin.com/aweme/v1/web/aweme/post/", ""},
      {"https://user@www.douyin.com/aweme/v1/web/aweme/post/", ""},
      {"https://www.douyin.com:8443/aweme/v1/web/aweme/post/", ""},
      {"http://www.douyin.com/aweme/v1/web/aweme/post/", ""},
      {"wss://www.douyin.com/aweme/v1/web/aweme/post/", ""},
      {"https://www.douyin.com/aweme/v1/web/aweme/post", ""},
      {"https://www.douyin.com/aweme/v1/web/aweme/post/x", ""},
      {"https://www.douyin.com/x/aweme/v1/web/aweme/post/", ""},
      {"https://www.douyin.com?/aweme/v1/web/aweme/post/", ""},
      {"https://www.douyin.com", ""},
      {"", ""},
      {"data:application/json,{}", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WatchedPathOf(c.url, watch), c.path) << c.url;
  // A host with its port, as the tests' fake service has.
  EXPECT_EQ(WatchedPathOf("https://127.0.0.1:4431/aweme/v1/web/aweme/post/", {"127.0.0.1:4431", {"/aweme/v1/web/aweme/post/"}}),
            "/aweme/v1/web/aweme/post/");
  EXPECT_EQ(WatchedPathOf("https://127.0.0.1:4432/aweme/v1/web/aweme/post/", {"127.0.0.1:4431", {"/aweme/v1/web/aweme/post/"}}),
            "");
}

TEST(WatchedPathTest, TitlesThatWaitForTheUser) {
  for (const char* title : {"验证码中间页", "浏览器版本过低 - 抖音", "请完成验证码"}) {
    EXPECT_TRUE(TitleNeedsUser(Utf8ToLocal(title))) << title;
  }
  for (const char* title : {"抖音", "", "抖音-记录美好生活", "验证"}) {
    EXPECT_FALSE(TitleNeedsUser(Utf8ToLocal(title))) << title;
  }
}

}  // namespace
