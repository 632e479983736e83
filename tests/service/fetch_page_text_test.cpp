// FetchPageText: a redirect comes back as it is, answers arrive as local text, failures
// as the empty text.

#include "app/service/fetch_page_text.h"

#include <gtest/gtest.h>

#include "fields/local_utf8.h"
#include "http/curl_session.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"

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

// The user's cookie (a made-up one) goes to the three service hosts and nowhere else, only
// over connections whose certificate verifies.
TEST(FetchPageTextTest, UserCookieGoesOnlyToTheServiceHostsOverVerifiedConnections) {
  SetCurlTimeouts({std::chrono::milliseconds(2000), std::chrono::seconds(1)});
  FakeDouyinService service;
  const FakeAuthor author = MakeFakeAuthor(6, "小张", 20);
  service.AddAuthor(author);
  ApplyFakeServiceMode(service, FakeServiceMode::CookieOnlyPages);
  const ServiceEndpoints e = service.Endpoints();
  const std::string id = author.works[0].awemeId;
  const Text deepPage = e.ListingAddress(author.secUid, author.works[14].awemeId, "1");

  ServiceSession session;
  session.endpoints = e;
  session.cookie = std::string("ttwid=made-up; ") + kFakeSessionCookie;
  session.trustedCertificatePem = service.CertificatePem();
  EXPECT_EQ(FetchServiceAnswer(service.ShortLink(id), session).status, 302);
  EXPECT_EQ(FetchServiceAnswer(e.DetailAddress(id), session).status, 200);
  const ServiceAnswer page = FetchServiceAnswer(deepPage, session);
  EXPECT_NE(page.body.find(author.works[19].awemeId), Text::npos) << "the page the cookie unlocks";
  // The video addresses: the CDN hosts are not the service's.
  for (const std::string& url : service.PlayUrls(id)) {
    if (url.rfind(service.WebOrigin(), 0) != 0) FetchServiceAnswer(url, session);
  }

  int withCookie = 0;
  for (const FakeRequest& r : service.Requests()) {
    if (r.route == FakeRoute::Video) {
      EXPECT_TRUE(r.cookie.empty()) << r.host << r.target.substr(0, 40);
    } else {
      EXPECT_TRUE(r.cookie == session.cookie) << r.host << r.target.substr(0, 40);
      ++withCookie;
    }
  }
  EXPECT_EQ(withCookie, 3);

  // Without the fake's certificate the system's authorities do not vouch for it: nothing
  // is sent. Without a cookie, any certificate is taken as always.
  const size_t asked = service.Requests().size();
  ServiceSession untrusted = session;
  untrusted.trustedCertificatePem.clear();
  EXPECT_EQ(FetchServiceAnswer(e.DetailAddress(id), untrusted).reach, ServiceReach::Untrusted);
  EXPECT_EQ(service.Requests().size(), asked);
  untrusted.cookie.clear();
  EXPECT_EQ(FetchServiceAnswer(e.DetailAddress(id), untrusted).reach, ServiceReach::Answered);

  // A cookie that would break its header line is never sent, not even in part.
  ServiceSession broken = session;
  broken.cookie = std::string(kFakeSessionCookie) + "\r\nX-Injected: 1";
  EXPECT_EQ(FetchServiceAnswer(deepPage, broken).body, "{\"status_code\":0}");
  EXPECT_TRUE(service.Requests().back().cookie.empty());
}

}  // namespace
