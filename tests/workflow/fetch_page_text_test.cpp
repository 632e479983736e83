// FetchPageText: a redirect comes back as it is, answers arrive as local text, failures
// as the empty text.

#include "app/workflow/fetch_page_text.h"

#include <gtest/gtest.h>

#include "fields/local_utf8.h"
#include "http/curl_session.h"
#include "tests/support/fake_douyin_service.h"

namespace {

TEST(FetchPageTextTest, AnswersAsTheServiceSentThemInLocalText) {
  SetCurlTimeouts({std::chrono::milliseconds(2000), std::chrono::seconds(1)});
  FakeDouyinService service;
  const FakeAuthor author = MakeFakeAuthor(4, "小李", 3);
  service.AddAuthor(author);
  const std::string id = author.works[1].awemeId;

  // The short link's redirect is not followed: its own body names the share page.
  const Text redirect = FetchPageText(service.ShortLink(id));
  EXPECT_NE(redirect.find(service.Endpoints().SharePagePrefix() + id + "/?region"), Text::npos);
  EXPECT_EQ(service.CountRequests(FakeRoute::Detail), 0);

  const Text detail = FetchPageText(service.Endpoints().DetailAddress(id));
  EXPECT_NE(detail.find("\"nickname\":\"" + Utf8ToLocal("小李") + "\""), Text::npos);
  EXPECT_EQ(service.Requests().back().userAgent, kBrowserUserAgent);

  // A stalled answer ends by the time-out with what had arrived.
  service.Fail({FakeRoute::Detail, FakeFault::Stall, "", 1});
  const Text cut = FetchPageText(service.Endpoints().DetailAddress(id));
  EXPECT_LT(cut.size(), detail.size() * 3 / 4);
  EXPECT_EQ(cut.substr(0, 100), detail.substr(0, 100));
  EXPECT_EQ(FetchPageText("https://127.0.0.1:1/"), "");
  EXPECT_EQ(FetchPageText(""), "");
}

}  // namespace
