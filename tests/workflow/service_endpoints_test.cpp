// The service addresses, exactly as the workflow sends them: values inserted unencoded.

#include "app/workflow/service_endpoints.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceEndpointsTest, ProductAddresses) {
  const ServiceEndpoints e;
  EXPECT_EQ(e.ShortLinkAddress("iRNBho6u"), "https://v.douyin.com/iRNBho6u/");
  EXPECT_EQ(e.SharePagePrefix(), "https://www.iesdouyin.com/share/video/");
  // The id goes in unencoded, so its "?" and "&" stay raw in the query.
  EXPECT_EQ(e.DetailAddress("73?a=1&b"),
            "https://www.iesdouyin.com/aweme/v1/web/aweme/detail/?aweme_id=73?a=1&b");
  // max_cursor is always 0 and count always 8; the third argument gets "000" appended, so
  // 1700000000 becomes 1700000000000.
  EXPECT_EQ(e.ListingAddress("MS4w+/=", "7300", "1700000000"),
            "https://www.douyin.com/aweme/v1/web/locate/post/?device_platform=webapp&aid=6383"
            "&channel=channel_pc_web&sec_user_id=MS4w+/=&max_cursor=0&locate_item_id=7300"
            "&locate_item_cursor=1700000000000&locate_query=true&publish_video_strategy_type=1"
            "&count=8");
  // Empty arguments leave empty fields, and the cursor becomes just "000".
  EXPECT_NE(e.ListingAddress("", "", "").find(
                "&sec_user_id=&max_cursor=0&locate_item_id=&locate_item_cursor=000&"),
            std::string::npos);
}

}  // namespace
