// The fake service answers as the workflow expects the real one to, over verified TLS.

#include "tests/support/fake_douyin_service.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

struct Answer {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

Answer Get(const FakeDouyinService& service, const std::string& url, bool follow = false) {
  Answer a;
  CURL* curl = curl_easy_init();
  curl_blob ca{const_cast<char*>(service.CertificatePem().data()), service.CertificatePem().size(),
               CURL_BLOB_COPY};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &ca);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 1L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  a.code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
  curl_easy_cleanup(curl);
  return a;
}

class FakeServiceTest : public ::testing::Test {
 protected:
  FakeServiceTest() : author(MakeFakeAuthor(1, "测试作者", 20, 100000)) { service.AddAuthor(author); }
  FakeDouyinService service;
  FakeAuthor author;
};

TEST_F(FakeServiceTest, ShortLinkRedirectBodyHoldsSharePageAndId) {
  const std::string id = author.works[3].awemeId;
  Answer a = Get(service, service.ShortLink(id));
  ASSERT_EQ(a.code, CURLE_OK);
  EXPECT_EQ(a.status, 302);
  const std::string prefix = service.Endpoints().SharePagePrefix();
  EXPECT_NE(a.body.find(prefix + id + "/?region"), std::string::npos) << a.body;
  EXPECT_EQ(Get(service, "https://localhost:" + std::to_string(service.Port()) + "/nothing/").status, 404);
}

TEST_F(FakeServiceTest, DetailNamesAuthorAndWork) {
  const FakeWork& w = author.works[0];
  Answer a = Get(service, service.Endpoints().DetailAddress(w.awemeId));
  ASSERT_EQ(a.status, 200);
  EXPECT_NE(a.body.find("\"sec_uid\":\"" + author.secUid + "\""), std::string::npos);
  EXPECT_NE(a.body.find("\"create_time\":" + std::to_string(w.createTime)), std::string::npos);
  EXPECT_NE(a.body.find("\"nickname\":\"测试作者\""), std::string::npos);
  EXPECT_NE(a.body.find("https:\\/\\/127.0.0.1"), std::string::npos) << "escaped slashes";
  EXPECT_NE(a.body.find("\\u0026ratio=720p"), std::string::npos);
  EXPECT_GT(a.body.size(), 5000u) << "long objects, like the real answers";
}

TEST_F(FakeServiceTest, ListingPagesStartAtTheLocatedWork) {
  const ServiceEndpoints e = service.Endpoints();
  Answer first = Get(service, e.ListingAddress(author.secUid, author.works[0].awemeId, "1"));
  ASSERT_EQ(first.status, 200);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(first.body.find("\"aweme_id\":\"" + author.works[i].awemeId + "\""), std::string::npos);
  }
  EXPECT_EQ(first.body.find("\"aweme_id\":\"" + author.works[8].awemeId + "\""), std::string::npos);
  Answer last = Get(service, e.ListingAddress(author.secUid, author.works[17].awemeId, "1"));
  EXPECT_NE(last.body.find("\"has_more\":0"), std::string::npos);
  EXPECT_EQ(last.body.find(author.works[16].awemeId), std::string::npos);
  EXPECT_NE(last.body.find(author.works[19].awemeId), std::string::npos);
  Answer unknown = Get(service, e.ListingAddress("nobody", "1", "1"));
  EXPECT_EQ(unknown.body.find("aweme_list"), std::string::npos);
}

TEST_F(FakeServiceTest, VideoFollowsRedirectToDeterministicBytes) {
  const std::string id = author.works[5].awemeId;
  Answer a = Get(service, service.PlayUrl(id), true);
  ASSERT_EQ(a.code, CURLE_OK);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, FakeVideoBytes(id, 100000));
  EXPECT_NE(a.body, FakeVideoBytes(author.works[6].awemeId, 100000));
}

TEST_F(FakeServiceTest, FaultsSpoilTheirRequestsThenStop) {
  const std::string id = author.works[0].awemeId;
  struct Case {
    FakeFault fault;
    CURLcode code;
    long status;
  } cases[] = {{FakeFault::ErrorStatus, CURLE_OK, 503},
               {FakeFault::EmptyBody, CURLE_OK, 200},
               {FakeFault::CutMidBody, CURLE_PARTIAL_FILE, 200},
               {FakeFault::Stall, CURLE_OPERATION_TIMEDOUT, 200}};
  for (const Case& c : cases) {
    service.Fail({FakeRoute::Video, c.fault, id, 1, 503});
    Answer a = Get(service, service.PlayUrl(id), true);
    EXPECT_EQ(a.code, c.code) << static_cast<int>(c.fault);
    EXPECT_EQ(a.status, c.status) << static_cast<int>(c.fault);
    EXPECT_LT(a.body.size(), 100000u);
    Answer again = Get(service, service.PlayUrl(id), true);
    EXPECT_EQ(again.body.size(), 100000u);
  }
}

TEST_F(FakeServiceTest, ApiFaultsGiveBrokenOrEmptyAnswers) {
  const std::string url = service.Endpoints().DetailAddress(author.works[0].awemeId);
  service.Fail({FakeRoute::Detail, FakeFault::BrokenJson, "", 1});
  EXPECT_EQ(Get(service, url).body.find("\"nickname\":\"测试作者\"}"), std::string::npos);
  service.Fail({FakeRoute::Detail, FakeFault::NoMembers, "", 1});
  EXPECT_EQ(Get(service, url).body, "{\"status_code\":0,\"has_more\":0}");
  service.Fail({FakeRoute::Detail, FakeFault::Huge, "", 1});
  EXPECT_GT(Get(service, url).body.size(), 40u << 20);
  EXPECT_EQ(service.CountRequests(FakeRoute::Detail), 3);
}

}  // namespace
