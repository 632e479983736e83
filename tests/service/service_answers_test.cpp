// Answers of today's service told apart: a work, a work that cannot be seen, a refusal (and
// which), an unreachable service; a page of works, the end of the listing, a refused page.
// Each case is what the fake service sends in the matching mode, fetched as the tool does.

#include "app/service/service_answers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/service/fetch_page_text.h"
#include "app/service/service_client.h"
#include "fields/local_utf8.h"
#include "http/curl_session.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"

namespace {

// Each test gets a fresh fake service with one author, whose works the detail and listing helpers
// below pick by index.
class ServiceAnswersTest : public ::testing::Test {
 protected:
  ServiceAnswersTest() : author(MakeFakeAuthor(5, "回答测试", 20)) {
    // Every fetch in these tests runs under a two-second limit, including those the fake leaves
    // stalled or cut short; the destructor restores CurlTimeouts{} so later tests get the
    // defaults.
    SetCurlTimeouts({std::chrono::milliseconds(2000), std::chrono::seconds(1)});
    service.AddAuthor(author);
  }
  ~ServiceAnswersTest() override { SetCurlTimeouts(CurlTimeouts{}); }

  // The session holds only the endpoints: no cookie, which the fetch tests show lets any
  // certificate be accepted, so the fake's own certificate needs no trust.
  static ServiceSession SessionOf(const ServiceEndpoints& endpoints) {
    ServiceSession session;
    session.endpoints = endpoints;
    return session;
  }
  // Returns the raw detail answer unread, so each test hands it to the reader it checks.
  ServiceAnswer Detail(const std::string& id) {
    return FetchServiceAnswer(service.Endpoints().DetailAddress(id), SessionOf(service.Endpoints()));
  }
  // Asks for the listing page located at works[start], with the locate cursor "1".
  ServiceAnswer Page(size_t start) {
    return FetchServiceAnswer(service.Endpoints().ListingAddress(
                                  author.secUid, author.works[start].awemeId, "1"),
                              SessionOf(service.Endpoints()));
  }

  FakeDouyinService service;
  FakeAuthor author;
};

TEST_F(ServiceAnswersTest, DetailAnswersOfEveryKind) {
  // Each case pairs a fault on the detail route with the verdict and refusal kind the reader must
  // give; a refusal kind is set only for Refused verdicts.
  struct Case {
    const char* what;
    std::optional<FakeFault> fault;
    DetailVerdict verdict;
    ServiceRefusal refusal;
  } cases[] = {
      {"a work", std::nullopt, DetailVerdict::Work, ServiceRefusal::None},
      {"not found", FakeFault::NotFound, DetailVerdict::NotFound, ServiceRefusal::None},
      {"unavailable", FakeFault::Unavailable, DetailVerdict::NotFound, ServiceRefusal::None},
      {"private", FakeFault::Private, DetailVerdict::Private, ServiceRefusal::None},
      {"empty body", FakeFault::EmptyBody, DetailVerdict::Refused, ServiceRefusal::EmptyBody},
      {"security gate", FakeFault::ArgusBlocked, DetailVerdict::Refused, ServiceRefusal::SecurityGate},
      {"closed", FakeFault::CloseWithoutAnswer, DetailVerdict::Refused, ServiceRefusal::ConnectionClosed},
      {"bare status", FakeFault::BareStatus, DetailVerdict::Refused, ServiceRefusal::NothingInside},
      {"no members", FakeFault::NoMembers, DetailVerdict::Refused, ServiceRefusal::NothingInside},
      {"broken JSON", FakeFault::BrokenJson, DetailVerdict::Refused, ServiceRefusal::NotJson},
      {"error page", FakeFault::ErrorStatus, DetailVerdict::Refused, ServiceRefusal::ErrorStatus},
      {"cut short", FakeFault::CutMidBody, DetailVerdict::Unreachable, ServiceRefusal::None},
  };
  // Faults are cleared first, so each case runs with exactly one fault, or with none in the first
  // case.
  for (const Case& c : cases) {
    service.ClearFaults();
    if (c.fault) service.Fail({FakeRoute::Detail, *c.fault, "", -1, 503});
    // works[2] is a work the fake holds, so without a fault the answer is a work.
    const WorkLookup reading = ReadDetailAnswer(Detail(author.works[2].awemeId));
    EXPECT_EQ(reading.verdict, c.verdict) << c.what;
    EXPECT_EQ(reading.refusal, c.refusal) << c.what;
  }
  service.ClearFaults();
  // An id the fake does not hold reads like the NotFound fault.
  EXPECT_EQ(ReadDetailAnswer(Detail("1")).verdict, DetailVerdict::NotFound) << "an unknown id";
  ServiceEndpoints nowhere = service.Endpoints();
  // No answer can come from this address, so the reader gives Unreachable rather than a refusal.
  nowhere.shareHost = "127.0.0.1:1";
  EXPECT_EQ(ReadDetailAnswer(FetchServiceAnswer(nowhere.DetailAddress("1"), SessionOf(nowhere))).verdict,
            DetailVerdict::Unreachable);
}

TEST_F(ServiceAnswersTest, ListingPagesOfEveryKind) {
  // With no mode set, the first page holds works.
  EXPECT_EQ(ReadListingPage(Page(0)).verdict, PageVerdict::Works);
  struct Case {
    const char* what;
    FakeServiceMode mode;
    PageVerdict verdict;
    ServiceRefusal refusal;
  } cases[] = {
      {"bare status after the first works", FakeServiceMode::BareStatusAfterPages,
       PageVerdict::Refused, ServiceRefusal::NothingInside},
      {"status 5 and a null list", FakeServiceMode::ListingRefused, PageVerdict::Refused,
       ServiceRefusal::StatusCode},
      {"empty body", FakeServiceMode::EmptyBody, PageVerdict::Refused, ServiceRefusal::EmptyBody},
      {"security gate", FakeServiceMode::ArgusBlocked, PageVerdict::Refused,
       ServiceRefusal::SecurityGate},
      {"closed", FakeServiceMode::ConnectionClosed, PageVerdict::Refused,
       ServiceRefusal::ConnectionClosed},
  };
  // Each mode starts from a clean service: faults cleared and the listing limit reset by an empty
  // value, so no earlier case's mode carries over.
  for (const Case& c : cases) {
    service.ClearFaults();
    service.SetListingLimit({});
    ApplyFakeServiceMode(service, c.mode);
    // The page is located at works[14], past the first works, which the case that refuses only
    // after them needs.
    const WorksPage reading = ReadListingPage(Page(14));
    EXPECT_EQ(reading.verdict, c.verdict) << c.what;
    EXPECT_EQ(reading.refusal, c.refusal) << c.what;
  }

  // The end of a listing says so; a page that says nothing is no end.
  const struct {
    const char* body;
    PageVerdict verdict;
  } bodies[] = {
      {"{\"status_code\":0,\"has_more\":0,\"aweme_list\":[]}", PageVerdict::End},
      {"{\"status_code\":0,\"has_more\":false}", PageVerdict::End},
      {"{\"has_more\":0,\"aweme_list\":null}", PageVerdict::End},
      {"{\"status_code\":0,\"has_more\":1,\"aweme_list\":[]}", PageVerdict::Refused},
      {"{\"status_code\":\"0\"}", PageVerdict::Refused},
      {"{}", PageVerdict::Refused},
      {"[1,2]", PageVerdict::Refused},
      {"\"text\"", PageVerdict::Refused},
      {"{\"status_code\":0,\"aweme_list\":[{\"aweme_id\":\"1\"}]}", PageVerdict::Works},
  };
  for (const auto& b : bodies) {
    // Each answer is built directly as reach, status and body, with no fetch.
    EXPECT_EQ(ReadListingPage({ServiceReach::Answered, 200, b.body}).verdict, b.verdict) << b.body;
  }
  // An Untrusted reach gives Untrusted from both readers, not the EmptyBody refusal its empty body
  // would otherwise give.
  EXPECT_EQ(ReadListingPage({ServiceReach::Untrusted, 0, ""}).verdict, PageVerdict::Untrusted);
  EXPECT_EQ(ReadDetailAnswer({ServiceReach::Untrusted, 0, ""}).verdict, DetailVerdict::Untrusted);
}

// The service client reads the fake's answers into the values the collection uses: every
// member it keeps, for videos, image posts with live photos and a pinned work.
TEST_F(ServiceAnswersTest, WorksComeAsValues) {
  // An author whose works include image posts, one of them pinned, so the pinned flag and picture
  // members are read as well.
  FakeAuthor posts = MakeFakeAuthorWithImagePosts(6, "值作者", 10, 4096, 1024);
  posts.works[2].pinned = true;
  service.AddAuthor(posts);
  ServiceClient client(SessionOf(service.Endpoints()));
  // Compares each kept member with the fake's data: the title as the fake shows it in local text,
  // the create time as decimal text, the play address and every mirror in order, and each
  // picture's mirrors, live flag and moving mirrors.
  const auto expectWork = [&](const Work& got, const FakeWork& want) {
    SCOPED_TRACE(want.awemeId);
    EXPECT_EQ(got.id, want.awemeId);
    EXPECT_EQ(got.title, Utf8ToLocal(FakeTitleAsShown(want.desc)));
    EXPECT_EQ(got.createTime, std::to_string(want.createTime));
    EXPECT_EQ(got.authorSecUid, posts.secUid);
    EXPECT_EQ(got.authorNickname, Utf8ToLocal(posts.nickname));
    EXPECT_EQ(got.playUrl, service.PlayUrl(want.awemeId));
    const std::vector<std::string> mirrors = service.PlayUrls(want.awemeId);
    EXPECT_EQ(got.videoMirrors, std::vector<Text>(mirrors.begin(), mirrors.end()));
    const ImagePost post = ImagePostOf(service, want);
    ASSERT_EQ(got.post.pictures.size(), post.pictures.size());
    for (size_t k = 0; k < post.pictures.size(); ++k) {
      EXPECT_EQ(got.post.pictures[k].mirrors, post.pictures[k].mirrors) << k;
      EXPECT_EQ(got.post.pictures[k].live, post.pictures[k].live) << k;
      EXPECT_EQ(got.post.pictures[k].movingMirrors, post.pictures[k].movingMirrors) << k;
    }
    EXPECT_FALSE(got.post.cutShort);
    EXPECT_EQ(got.pinned, want.pinned);
  };

  const std::unique_ptr<WorksListing> listing =
      client.List({ListKind::AuthorPosts, posts.secUid, {posts.works[1].awemeId, "1"}});
  ASSERT_NE(listing, nullptr);
  const WorksPage page = listing->Next();
  ASSERT_EQ(page.verdict, PageVerdict::Works);
  EXPECT_EQ(page.status, 200);
  EXPECT_FALSE(page.last);
  // Eight works from the located one, the count the listing address asks for.
  ASSERT_EQ(page.works.size(), 8u) << "eight works from the located one";
  for (size_t i = 0; i < page.works.size(); ++i) expectWork(page.works[i], posts.works[1 + i]);
  // A page located at works[9] reaches the end of this author's works, so it is marked last.
  EXPECT_TRUE(client.List({ListKind::AuthorPosts, posts.secUid, {posts.works[9].awemeId, "1"}})->Next().last);
  // With no located work the client builds no listing at all and returns null.
  EXPECT_EQ(client.List({ListKind::AuthorPosts, posts.secUid, {}}), nullptr) << "only the page lists from the newest";

  const WorkLookup lookup = client.LookupWork(posts.works[4].awemeId);
  ASSERT_EQ(lookup.verdict, DetailVerdict::Work);
  expectWork(lookup.work, posts.works[4]);

  // A short link whose redirect names a work gives that id; one redirecting to a user page gives
  // an empty id and NamesNoWork.
  const LinkedWorkId linked = client.WorkIdOfLink(service.ShortLink(posts.works[3].awemeId));
  EXPECT_EQ(linked.workId, posts.works[3].awemeId);
  const LinkedWorkId none = client.WorkIdOfLink(service.ShortLinkTo("https://www.douyin.com/user/x"));
  EXPECT_EQ(none.workId, "");
  EXPECT_EQ(none.failure.kind, LinkFailureKind::NamesNoWork);
}

// What a list is, and its pages: a 合集 by its mix/detail answer, a user by the profile;
// each page's next cursor as the answer writes it (a 合集's "cursor", likes' "max_cursor").
TEST(ListAnswersTest, WhatAListIsAndWhereItsNextPageStarts) {
  // Wraps a UTF-8 body as an Answered answer in local text, with status 200 unless given.
  const auto answer = [](std::string body, int status = 200) {
    return ServiceAnswer{ServiceReach::Answered, status, Utf8ToLocal(body)};
  };
  // A 合集 with null mix_info or a nonzero status code is NotFound; an empty body or the
  // security-gate page is Refused; a default ServiceAnswer is Unreachable; for a profile,
  // show_favorite_list false gives Hidden with the name still read, and a missing member counts as
  // shown.
  const struct {
    const char* what;
    ServiceAnswer answer;
    bool mix;  // read as a 合集's answer; else as a profile
    ListVerdict verdict;
    std::string name;
  } cases[] = {
      {"a 合集", answer(R"({"status_code":0,"mix_info":{"mix_id":"7301","mix_name":"睡前故事"}})"), true,
       ListVerdict::Found, "睡前故事"},
      {"no 合集", answer(R"({"status_code":0,"mix_info":null})"), true, ListVerdict::NotFound, ""},
      {"an error status", answer(R"({"status_code":2053,"status_msg":"x"})"), true, ListVerdict::NotFound, ""},
      {"refused", answer(""), true, ListVerdict::Refused, ""},
      {"the gate", answer("Blocked by ArgusSecurityPlugin sign invalid", 403), true, ListVerdict::Refused, ""},
      {"unreached", ServiceAnswer{}, true, ListVerdict::Unreachable, ""},
      {"a user", answer(R"({"status_code":0,"user":{"nickname":"小王","show_favorite_list":true}})"), false,
       ListVerdict::Found, "小王"},
      {"likes hidden", answer(R"({"status_code":0,"user":{"nickname":"小王","show_favorite_list":false}})"), false,
       ListVerdict::Hidden, "小王"},
      {"no word on likes", answer(R"({"status_code":0,"user":{"nickname":"小王"}})"), false, ListVerdict::Found, "小王"},
      {"no user", answer(R"({"status_code":0,"user":null})"), false, ListVerdict::NotFound, ""},
      {"no object", answer(R"(["user"])"), false, ListVerdict::Refused, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ListLookup lookup = c.mix ? ReadMixDetail(c.answer) : ReadProfile(c.answer);
    EXPECT_EQ(lookup.verdict, c.verdict);
    EXPECT_EQ(LocalToUtf8(lookup.name), c.name);
  }

  // The next cursor comes from "cursor" when present, as number or string, ahead of "max_cursor"
  // (40 wins over 9); a negative cursor, one holding more than digits, or none at all gives the
  // empty cursor.
  const struct {
    std::string body;
    std::string cursor;
  } pages[] = {
      {R"({"status_code":0,"cursor":20,"has_more":1,"aweme_list":[{"aweme_id":"1"}]})", "20"},
      {R"({"status_code":0,"max_cursor":1700000018000,"min_cursor":0,"has_more":1,"aweme_list":[{"aweme_id":"1"}]})", "1700000018000"},
      {R"({"status_code":0,"cursor":"40","max_cursor":9,"has_more":1,"aweme_list":[{"aweme_id":"1"}]})", "40"},
      {R"({"status_code":0,"cursor":-1,"has_more":1,"aweme_list":[{"aweme_id":"1"}]})", ""},
      {R"({"status_code":0,"cursor":"20&count=1","has_more":1,"aweme_list":[{"aweme_id":"1"}]})", ""},
      {R"({"status_code":0,"has_more":1,"aweme_list":[{"aweme_id":"1"}]})", ""},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.body);
    const WorksPage page = ReadListingPage(answer(p.body));
    ASSERT_EQ(page.verdict, PageVerdict::Works);
    EXPECT_EQ(page.cursor, p.cursor);
  }
}

}  // namespace
