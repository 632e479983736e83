// The fake service answers as the workflow expects the real one to, over verified TLS.

#include "tests/support/fake_douyin_service.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "json/json_document.h"
#include "tests/support/fake_answers.h"
#include "tests/support/fake_service_modes.h"

namespace {

struct Answer {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string head;
  std::string body;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

Answer Get(const FakeDouyinService& service, const std::string& url, bool follow = false,
           const std::vector<std::string>& headers = {}) {
  Answer a;
  curl_slist* lines = nullptr;
  for (const std::string& h : headers) lines = curl_slist_append(lines, h.c_str());
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &a.head);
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
  curl_slist_free_all(lines);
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
  // follow is left off, so the 302 itself is inspected. Its body must carry the share page address
  // for the work: with prefix P and id I, the body holds "PI/?region".
  Answer a = Get(service, service.ShortLink(id));
  ASSERT_EQ(a.code, CURLE_OK);
  EXPECT_EQ(a.status, 302);
  const std::string prefix = service.Endpoints().SharePagePrefix();
  EXPECT_NE(a.body.find(prefix + id + "/?region"), std::string::npos) << a.body;
  // Any path the service does not route answers 404.
  EXPECT_EQ(Get(service, "https://localhost:" + std::to_string(service.Port()) + "/nothing/").status, 404);
}

TEST_F(FakeServiceTest, DetailNamesAuthorAndWork) {
  const FakeWork& w = author.works[0];
  Answer a = Get(service, service.Endpoints().DetailAddress(w.awemeId));
  ASSERT_EQ(a.status, 200);
  // The detail answer carries the author's fields, and the work's create_time as a bare number
  // rather than a quoted string.
  EXPECT_NE(a.body.find("\"sec_uid\":\"" + author.secUid + "\""), std::string::npos);
  EXPECT_NE(a.body.find("\"create_time\":" + std::to_string(w.createTime)), std::string::npos);
  EXPECT_NE(a.body.find("\"nickname\":\"测试作者\""), std::string::npos);
  EXPECT_NE(a.body.find("https:\\/\\/127.0.0.1"), std::string::npos) << "escaped slashes";
  EXPECT_NE(a.body.find("\\u0026ratio=720p"), std::string::npos);
  // A lower bound on size: a compact stub could pass the field checks above but not this one.
  EXPECT_GT(a.body.size(), 5000u) << "long objects, like the real answers";
}

TEST_F(FakeServiceTest, ListingPagesStartAtTheLocatedWork) {
  const ServiceEndpoints e = service.Endpoints();
  // The listing starts at the located work and holds eight works. Starting at works[0] gives works
  // 0 to 7 and never works[8].
  Answer first = Get(service, e.ListingAddress(author.secUid, author.works[0].awemeId, "1"));
  ASSERT_EQ(first.status, 200);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(first.body.find("\"aweme_id\":\"" + author.works[i].awemeId + "\""), std::string::npos);
  }
  EXPECT_EQ(first.body.find("\"aweme_id\":\"" + author.works[8].awemeId + "\""), std::string::npos);
  // Starting at works[17] of twenty leaves only 17, 18 and 19, so has_more is 0, and works[16],
  // before the start, is absent.
  Answer last = Get(service, e.ListingAddress(author.secUid, author.works[17].awemeId, "1"));
  EXPECT_NE(last.body.find("\"has_more\":0"), std::string::npos);
  EXPECT_EQ(last.body.find(author.works[16].awemeId), std::string::npos);
  EXPECT_NE(last.body.find(author.works[19].awemeId), std::string::npos);
  // An unknown sec_uid gets an answer with no aweme_list key at all.
  Answer unknown = Get(service, e.ListingAddress("nobody", "1", "1"));
  EXPECT_EQ(unknown.body.find("aweme_list"), std::string::npos);
}

TEST_F(FakeServiceTest, VideoFollowsRedirectToDeterministicBytes) {
  const std::string id = author.works[5].awemeId;
  // The play address answers with a redirect, so follow is on to reach the bytes.
  Answer a = Get(service, service.PlayUrl(id), true);
  ASSERT_EQ(a.code, CURLE_OK);
  EXPECT_EQ(a.status, 200);
  // Video bytes depend on the work id: the same id gives the same 100000 bytes each time, and a
  // neighbouring work's bytes differ.
  EXPECT_EQ(a.body, FakeVideoBytes(id, 100000));
  EXPECT_NE(a.body, FakeVideoBytes(author.works[6].awemeId, 100000));
}

TEST_F(FakeServiceTest, FaultsSpoilTheirRequestsThenStop) {
  const std::string id = author.works[0].awemeId;
  // The client's view of each video fault. CutMidBody shows as CURLE_PARTIAL_FILE because the
  // announced length is not met, and Stall as a timeout from Get's low-speed limit. Both still
  // report 200 because the status line had arrived.
  struct Case {
    FakeFault fault;
    CURLcode code;
    long status;
  } cases[] = {{FakeFault::ErrorStatus, CURLE_OK, 503},
               {FakeFault::EmptyBody, CURLE_OK, 200},
               {FakeFault::CutMidBody, CURLE_PARTIAL_FILE, 200},
               {FakeFault::Stall, CURLE_OPERATION_TIMEDOUT, 200}};
  for (const Case& c : cases) {
    // Each rule targets this video and spoils one request (the 1). The trailing 503 is the status
    // ErrorStatus sends, as the first case checks.
    service.Fail({FakeRoute::Video, c.fault, id, 1, 503});
    Answer a = Get(service, service.PlayUrl(id), true);
    EXPECT_EQ(a.code, c.code) << static_cast<int>(c.fault);
    EXPECT_EQ(a.status, c.status) << static_cast<int>(c.fault);
    EXPECT_LT(a.body.size(), 100000u);
    // With the rule used up, the next request gets the whole video again, so a spoiled answer
    // never carries over to the next one.
    Answer again = Get(service, service.PlayUrl(id), true);
    EXPECT_EQ(again.body.size(), 100000u);
  }
}

TEST_F(FakeServiceTest, ApiFaultsGiveBrokenOrEmptyAnswers) {
  const std::string url = service.Endpoints().DetailAddress(author.works[0].awemeId);
  // An empty target still catches the detail request made just below.
  service.Fail({FakeRoute::Detail, FakeFault::BrokenJson, "", 1});
  // Broken JSON is checked by the absence of the complete object's ending, the nickname followed
  // by "}".
  EXPECT_EQ(Get(service, url).body.find("\"nickname\":\"测试作者\"}"), std::string::npos);
  service.Fail({FakeRoute::Detail, FakeFault::NoMembers, "", 1});
  // NoMembers leaves only status_code and has_more, byte for byte.
  EXPECT_EQ(Get(service, url).body, "{\"status_code\":0,\"has_more\":0}");
  service.Fail({FakeRoute::Detail, FakeFault::Huge, "", 1});
  // 40u << 20 is 41943040 bytes, that is 40 MiB; the huge answer must exceed it.
  EXPECT_GT(Get(service, url).body.size(), 40u << 20);
  // All three spoiled requests are still counted on the Detail route.
  EXPECT_EQ(service.CountRequests(FakeRoute::Detail), 3);
}

// A collection opens the listing and up to 16 downloads at once. Every request of such a
// burst is taken at once: none is dropped for a full accept queue, which would make its
// client send it again a second later (seen on the client as a resent SYN).
TEST_F(FakeServiceTest, BurstOfConnectionsIsTakenWhole) {
  // Sixty-four connection attempts per host, well above the listing plus 16 downloads that a
  // collection opens at once.
  constexpr int kBurst = 64;
  for (const std::string& host : service.MirrorHosts()) {
    const size_t colon = host.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(host.substr(colon + 1))));
    ASSERT_EQ(::inet_pton(AF_INET, host.substr(0, colon).c_str(), &address.sin_addr), 1);
    std::vector<int> sockets;
    for (int i = 0; i < kBurst; ++i) {
      // Non-blocking, so every connect is fired before any is waited on, and all 64 land in the
      // listen queue together.
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      ASSERT_GE(fd, 0);
      sockets.push_back(fd);
      const int started = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      // A non-blocking connect either completes at once or reports EINPROGRESS. Because of
      // short-circuiting, errno is read only when connect did not return 0.
      ASSERT_TRUE(started == 0 || errno == EINPROGRESS) << std::strerror(errno);
    }
    int resent = 0;
    int unconnected = 0;
    for (const int fd : sockets) {
      // Generous: a dropped request shows as a resend, not as a late connection.
      pollfd writable{fd, POLLOUT, 0};
      int error = 0;
      socklen_t size = sizeof error;
      // A socket counts as connected only if it turns writable within 5 seconds and SO_ERROR holds
      // 0. A timeout, a poll error or a pending socket error all count as unconnected.
      if (::poll(&writable, 1, 5000) != 1 ||
          ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        ++unconnected;
      }
      // TCP_INFO is read even for sockets that failed to connect, since a resent SYN is exactly
      // what is being looked for.
      tcp_info info{};
      size = sizeof info;
      ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size), 0);
      // tcpi_total_retrans counts every retransmitted segment. On a socket that has sent only its
      // handshake, any retransmit is a resent connection request.
      if (info.tcpi_total_retrans > 0) ++resent;
    }
    // Every descriptor is closed before the results are reported, whatever they are.
    for (const int fd : sockets) ::close(fd);
    EXPECT_EQ(unconnected, 0) << host;
    EXPECT_EQ(resent, 0) << host << ": connection requests dropped and sent again";
  }
}

TEST_F(FakeServiceTest, EveryWorkHasTwoToFourMirrorsOnDistinctHostsThatServeIt) {
  // Holds the mirror counts seen over all twenty works. It must end up as exactly {2, 3, 4}, so
  // each of these counts occurs at least once.
  std::set<size_t> counts;
  for (const FakeWork& w : author.works) {
    const std::vector<std::string> urls = service.PlayUrls(w.awemeId);
    counts.insert(urls.size());
    ASSERT_GE(urls.size(), 2u);
    ASSERT_LE(urls.size(), 4u);
    // The single address from PlayUrl must equal the first of the mirror list.
    EXPECT_EQ(urls[0], service.PlayUrl(w.awemeId)) << "the record's address stays the first";
    std::set<std::string> hosts;
    for (const std::string& url : urls) hosts.insert(url.substr(0, url.find('/', 8)));
    // No two mirrors of one work share a host; otherwise the set would be smaller than the list.
    EXPECT_EQ(hosts.size(), urls.size());
  }
  EXPECT_EQ(counts, (std::set<size_t>{2, 3, 4}));

  // The answers list the same mirrors, and every one of them gives the whole video over a
  // verified connection (the certificate names each host).
  const FakeWork& w = author.works[0];
  const std::vector<std::string> urls = service.PlayUrls(w.awemeId);
  const Answer detail = Get(service, service.Endpoints().DetailAddress(w.awemeId));
  for (const std::string& url : urls) {
    // Each mirror address appears in the detail answer in the form JsonUrl gives it.
    EXPECT_NE(detail.body.find(JsonUrl(url)), std::string::npos) << url;
    // follow is on, since a play address may redirect to its storage path, as the request log test
    // shows.
    const Answer video = Get(service, url, true);
    EXPECT_EQ(video.code, CURLE_OK) << url;
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure prints the url instead of two
    // 100000-byte strings.
    EXPECT_TRUE(video.body == FakeVideoBytes(w.awemeId, 100000)) << url;
  }
  // Mirror 0 is skipped; only the other mirrors' hosts must refuse the detail path with 404.
  for (size_t m = 1; m < urls.size(); ++m) {
    EXPECT_EQ(Get(service, urls[m].substr(0, urls[m].find('/', 8)) + "/aweme/v1/web/aweme/detail/?aweme_id=" + w.awemeId).status, 404)
        << "the CDN hosts serve videos only";
  }
}

TEST_F(FakeServiceTest, RefusalsOfTodaysServiceAsTheWireShowsThem) {
  const std::string id = author.works[0].awemeId;
  const std::string detail = service.Endpoints().DetailAddress(id);
  const std::string listing = service.Endpoints().ListingAddress(author.secUid, id, "1");
  // One refusal per case. A body starting with "~" is matched as a substring of the answer; any
  // other body must equal the answer exactly.
  struct Case {
    FakeRoute route;
    FakeFault fault;
    long status;
    std::string body;  // exact, or a part of it after "~"
  } cases[] = {
      {FakeRoute::Listing, FakeFault::BareStatus, 200, "{\"status_code\":0}"},
      {FakeRoute::Listing, FakeFault::NullList, 200, "~\"status_code\":5,\"status_msg\":\"\",\"aweme_list\":null"},
      {FakeRoute::Detail, FakeFault::ArgusBlocked, 403, "Blocked by ArgusSecurityPlugin Uifid Not Found"},
      {FakeRoute::Detail, FakeFault::EmptyBody, 200, ""},
      {FakeRoute::Detail, FakeFault::NotFound, 200, "~\"aweme_id\":\"" + id + "\",\"filter_reason\":\"core_dep\"}"},
      {FakeRoute::Detail, FakeFault::Private, 200, "~\"filter_reason\":\"status_self_see\"}"},
      {FakeRoute::Detail, FakeFault::Unavailable, 200, "~{\"status_code\":2053,"},
  };
  for (const Case& c : cases) {
    // Each case spoils only the next request on its route, so the cases never overlap.
    service.Fail({c.route, c.fault, "", 1});
    const Answer a = Get(service, c.route == FakeRoute::Detail ? detail : listing);
    EXPECT_EQ(a.code, CURLE_OK) << int(c.fault);
    EXPECT_EQ(a.status, c.status) << int(c.fault);
    // rfind with position 0 looks only at index 0, which makes this a starts-with test.
    if (c.body.rfind("~", 0) == 0) {
      EXPECT_NE(a.body.find(c.body.substr(1)), std::string::npos) << a.body;
    } else {
      EXPECT_EQ(a.body, c.body);
    }
    // No refusal may still carry a detail object that a client could mistake for success.
    EXPECT_EQ(a.body.find("aweme_detail\":{"), std::string::npos) << int(c.fault);
  }
  // Built field by field to set reason, which replaces the words after the plugin name, as the
  // exact body checked below shows.
  FakeFaultRule sign;
  sign.route = FakeRoute::Listing;
  sign.fault = FakeFault::ArgusBlocked;
  sign.reason = "Sign Expired";
  service.Fail(sign);
  EXPECT_EQ(Get(service, listing).body, "Blocked by ArgusSecurityPlugin Sign Expired");

  // The edge drops the client: the request arrives, not a byte comes back.
  service.Fail({FakeRoute::Detail, FakeFault::CloseWithoutAnswer, "", 1});
  // Counted before the request, so the comparison after it proves the dropped request still
  // reached the service.
  const int before = service.CountRequests(FakeRoute::Detail);
  const Answer closed = Get(service, detail);
  // CURLE_GOT_NOTHING, a status of 0 and an empty head together show that not even a status line
  // was sent.
  EXPECT_EQ(closed.code, CURLE_GOT_NOTHING);
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(closed.head, "");
  EXPECT_EQ(service.CountRequests(FakeRoute::Detail), before + 1);
  EXPECT_EQ(Get(service, detail).status, 200) << "the rule spoiled one request";
}

TEST_F(FakeServiceTest, DeepListingPagesOnlyWithTheLoggedInCookie) {
  const ServiceEndpoints e = service.Endpoints();
  // Pages that begin at index 8 or later answer with BareStatus unless the request carries the
  // session cookie. For example, page(7) still lists works, while page(8) gets the bare body.
  service.SetListingLimit({8, FakeFault::BareStatus, kFakeSessionCookie});
  // Fetches the listing page that starts at works[start], with optional extra request header
  // lines.
  auto page = [&](int start, const std::vector<std::string>& headers = {}) {
    return Get(service, e.ListingAddress(author.secUid, author.works[start].awemeId, "1"), false,
               headers).body;
  };
  EXPECT_NE(page(0).find("\"aweme_list\":["), std::string::npos);
  EXPECT_NE(page(7).find("\"aweme_list\":["), std::string::npos);
  EXPECT_EQ(page(8), "{\"status_code\":0}");
  EXPECT_EQ(page(15), "{\"status_code\":0}");
  // The session item sits between other cookie items, as a browser would send it.
  const std::string cookie = std::string("Cookie: ttwid=1%7Cabc; ") + kFakeSessionCookie + "; odin_tt=x";
  EXPECT_NE(page(15, {cookie}).find(author.works[19].awemeId), std::string::npos);
  // The "x" glues the session item onto another name, so the whole item no longer matches and the
  // page stays locked.
  EXPECT_EQ(page(15, {std::string("Cookie: x") + kFakeSessionCookie}), "{\"status_code\":0}")
      << "only the whole cookie item unlocks";

  // Without a cookie that unlocks, the limit is what "bare status after the first pages" is.
  service.SetListingLimit({8, FakeFault::EmptyBody, ""});
  EXPECT_EQ(page(15, {cookie}), "");
  // A default-constructed limit lifts the restriction, so page 15 reaches works[19] without any
  // cookie.
  service.SetListingLimit({});
  EXPECT_NE(page(15).find(author.works[19].awemeId), std::string::npos);
}

TEST_F(FakeServiceTest, OnlyThePageCanAskTheApiInPageOnlyMode) {
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  const ServiceEndpoints e = service.Endpoints();
  const std::string id = author.works[0].awemeId;
  // The post listing address is built by hand from the API host and the author's sec_uid.
  const std::string post = "https://127.0.0.1:" + std::to_string(service.Port()) +
                           "/aweme/v1/web/aweme/post/?sec_user_id=" + author.secUid +
                           "&max_cursor=0&count=18";
  // Unsigned requests, and one with a made-up token, get the refusals of today's service.
  Answer a = Get(service, e.DetailAddress(id));
  // An unsigned detail request gets 200 with an empty body; an unsigned listing request gets 403
  // with plain text.
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "");
  a = Get(service, e.ListingAddress(author.secUid, id, "1"));
  EXPECT_EQ(a.status, 403);
  EXPECT_EQ(a.body, "Blocked by ArgusSecurityPlugin signature not found");
  // A made-up a_bogus token with a nonce cookie still gets an empty answer, yet the request is
  // counted on PostListing.
  a = Get(service, post + "&a_bogus=0badf00d", false, {"Cookie: __ac_nonce=1234"});
  EXPECT_EQ(a.body, "");
  EXPECT_EQ(service.CountRequests(FakeRoute::PostListing), 1);

  // The pages: the author's asks the post API with its sec_uid; the work's the detail API.
  a = Get(service, service.AuthorPage(author.secUid));
  EXPECT_EQ(a.status, 200);
  // The author page holds script that asks the post API for this sec_uid and that hooks
  // XMLHttpRequest.prototype.open.
  EXPECT_NE(a.body.find("/aweme/v1/web/aweme/post/?device_platform=webapp&aid=6383&sec_user_id=" +
                        author.secUid + "&max_cursor="),
            std::string::npos)
      << a.body;
  EXPECT_NE(a.body.find("XMLHttpRequest.prototype.open"), std::string::npos);
  a = Get(service, service.WorkPage(id));
  EXPECT_NE(a.body.find("aweme_id=" + id), std::string::npos);

  // The simulated scan logs in with an HttpOnly cookie and comes back only to this site.
  a = Get(service, service.WebOrigin() + "passport/scan/?back=/user/" + author.secUid);
  EXPECT_EQ(a.status, 302);
  EXPECT_NE(a.head.find(std::string("Set-Cookie: ") + kFakeSessionCookie + "; Path=/; Secure; HttpOnly"),
            std::string::npos);
  EXPECT_NE(a.head.find("Location: " + service.AuthorPage(author.secUid)), std::string::npos);
  a = Get(service, service.WebOrigin() + "passport/scan/?back=https://elsewhere.example/");
  // A back address on another site is not followed. The Location is the web origin itself, and the
  // "\r" proves nothing follows it on that header line.
  EXPECT_NE(a.head.find("Location: " + service.WebOrigin() + "\r"), std::string::npos);
  a = Get(service, service.WebOrigin(), false, {std::string("Cookie: ") + kFakeSessionCookie});
  EXPECT_NE(a.body.find("已登录"), std::string::npos);

  // The captcha stands before every page until its button's address is asked.
  ApplyFakeServiceMode(service, FakeServiceMode::PageCaptcha);
  EXPECT_NE(Get(service, service.WorkPage(id)).body.find("<title>验证码"), std::string::npos);
  EXPECT_FALSE(service.CaptchaSolved());
  // The verify address redirects to the back path and marks the captcha solved, after which the
  // real work page is served.
  a = Get(service, service.WebOrigin() + "captcha/verify/?back=/video/" + id);
  EXPECT_NE(a.head.find("Location: " + service.WorkPage(id)), std::string::npos);
  EXPECT_TRUE(service.CaptchaSolved());
  EXPECT_EQ(Get(service, service.WorkPage(id)).body.find("<title>验证码"), std::string::npos);
}

// The lists: a 合集's works twenty an answer in episode order with its next cursor, what it
// is, a user's likes eighteen an answer (none shown when the tab is private), and the
// favourites, which only the page's signed requests of a logged-in user get.
TEST_F(FakeServiceTest, ListsAnswerAsTheRealOnesAndFavouritesOnlyThePagesOfALogin) {
  FakeAuthor fan = MakeFakeAuthor(2, "粉丝", 1, 1000);
  service.AddAuthor(fan);
  const std::string mixId = "7301234567000000001";
  std::vector<std::string> episodes;
  // Episodes run in reverse work order: episode 1 is works[19] and episode 20 is works[0].
  for (size_t k = 0; k < 20; ++k) episodes.push_back(author.works[19 - k].awemeId);
  service.AddMix({mixId, "合集名", author.secUid, episodes});
  // A 21st episode, works[0] again, makes the mix span two answers of twenty. So
  // updated_to_episode reads 21, the first cursor is 20 with has_more 1, and cursor 20 yields
  // works[0] with has_more 0.
  service.AddEpisodes(mixId, {author.works[0].awemeId});
  service.AddLikes(fan.secUid, {author.works[3].awemeId, author.works[4].awemeId});
  service.AddOwnFavourites({author.works[5].awemeId});
  const ServiceEndpoints e = service.Endpoints();
  JsonDocument json;

  ASSERT_TRUE(json.Parse(Get(service, e.MixWorksAddress(mixId, "0")).body));
  EXPECT_EQ(json.GetCount("['aweme_list']"), 20);
  EXPECT_EQ(json.GetText("['aweme_list'][0]['aweme_id']"), episodes[0]);
  EXPECT_EQ(json.GetText("['aweme_list'][0]['mix_info']['mix_id']"), mixId);
  EXPECT_EQ(json.GetText("['aweme_list'][0]['mix_info']['statis']['updated_to_episode']"), "21");
  EXPECT_EQ(json.GetText("['cursor']"), "20");
  EXPECT_EQ(json.GetText("['has_more']"), "1");
  ASSERT_TRUE(json.Parse(Get(service, e.MixWorksAddress(mixId, "20")).body));
  EXPECT_EQ(json.GetText("['aweme_list'][0]['aweme_id']"), author.works[0].awemeId);
  EXPECT_EQ(json.GetText("['has_more']"), "0");
  EXPECT_NE(Get(service, e.MixDetailAddress(mixId)).body.find("\"mix_name\":\"合集名\""), std::string::npos);
  // An unknown mix id still parses as JSON, but the answer has no mix_info.
  ASSERT_TRUE(json.Parse(Get(service, e.MixDetailAddress("7301234567000000999")).body));
  EXPECT_EQ(json.TypeOf("['mix_info']"), JsonDocument::kTypeMissing);

  ASSERT_TRUE(json.Parse(Get(service, e.LikesAddress(fan.secUid, "0")).body));
  EXPECT_EQ(json.GetCount("['aweme_list']"), 2);
  EXPECT_EQ(json.GetText("['aweme_list'][0]['aweme_id']"), author.works[3].awemeId) << "the newest like first";
  // The next likes page is requested with the min_cursor of the previous answer and starts after
  // the first like.
  ASSERT_TRUE(json.Parse(Get(service, e.LikesAddress(fan.secUid, json.GetText("['min_cursor']"))).body));
  EXPECT_EQ(json.GetText("['aweme_list'][0]['aweme_id']"), author.works[4].awemeId) << "after the cursor";
  ASSERT_TRUE(json.Parse(Get(service, e.ProfileAddress(fan.secUid)).body));
  EXPECT_EQ(json.GetText("['user']['show_favorite_list']"), "true");
  // Adding the same author again replaces the stored profile, so the hidden tab takes effect. The
  // profile then says false and the likes list comes back empty.
  fan.likesHidden = true;
  service.AddAuthor(fan);
  ASSERT_TRUE(json.Parse(Get(service, e.ProfileAddress(fan.secUid)).body));
  EXPECT_EQ(json.GetText("['user']['show_favorite_list']"), "false");
  ASSERT_TRUE(json.Parse(Get(service, e.LikesAddress(fan.secUid, "0")).body));
  EXPECT_EQ(json.GetCount("['aweme_list']"), 0);

  // The favourites: refused unsigned, logged in or not.
  const Answer refused = Get(service, e.FavouritesAddress("0"), false,
                             {std::string("Cookie: ") + kFakeSessionCookie});
  // Either form of refusal passes: an empty body or a 403.
  EXPECT_TRUE(refused.body.empty() || refused.status == 403) << refused.body;
  // The favourites page holds script that asks the listcollection API; the mix and likes pages
  // likewise name their own API addresses.
  const std::string page = Get(service, service.OwnFavouritesPage()).body;
  EXPECT_NE(page.find("/aweme/v1/web/aweme/listcollection/?device_platform=webapp&aid=6383&cursor="),
            std::string::npos);
  EXPECT_NE(Get(service, service.MixPage(mixId)).body.find("mix_id=" + mixId), std::string::npos);
  EXPECT_NE(Get(service, service.LikesPage(fan.secUid)).body.find("/aweme/v1/web/user/profile/other/"),
            std::string::npos);
}

TEST_F(FakeServiceTest, CdnRefusesForbiddenMirrorsBareClientsAndOldAddresses) {
  const std::string& id = author.works[1].awemeId;
  FakeCdnRules rules;
  // Mirror 0 of every work is refused.
  rules.forbiddenMirrors = {0};
  service.SetCdnRules(rules);
  std::vector<std::string> urls = service.PlayUrls(id);
  // Mirror 0 refuses with 403, a Forbid_code header and an openresty body, while mirror 1 still
  // serves the whole video.
  const Answer first = Get(service, urls[0], true);
  EXPECT_EQ(first.status, 403);
  EXPECT_NE(first.head.find("Forbid_code: 020200"), std::string::npos) << first.head;
  EXPECT_NE(first.body.find("openresty"), std::string::npos);
  EXPECT_EQ(Get(service, urls[1], true).body.size(), 100000u);

  // A Referer at the web origin plus a browser User-Agent, the pair the requireBrowserHeaders rule
  // asks for.
  const std::vector<std::string> browser = {"Referer: " + service.WebOrigin(),
                                            "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)"};
  // Assigning {} resets every rule before the next one is set, so the forbidden mirror no longer
  // applies here.
  rules = {};
  rules.requireBrowserHeaders = true;
  service.SetCdnRules(rules);
  // Every mirror refuses a request that lacks either header, or whose Referer is another site;
  // only both headers together get the video.
  for (const std::string& url : urls) {
    EXPECT_EQ(Get(service, url, true).status, 403) << url;
    EXPECT_EQ(Get(service, url, true, {browser[0]}).status, 403) << url;
    EXPECT_EQ(Get(service, url, true, {browser[1]}).status, 403) << url;
    EXPECT_EQ(Get(service, url, true, {"Referer: https://elsewhere.example/", browser[1]}).status, 403);
    const Answer video = Get(service, url, true, browser);
    EXPECT_EQ(video.status, 200) << url;
    EXPECT_TRUE(video.body == FakeVideoBytes(id, 100000)) << url;
  }

  rules = {};
  // Addresses expire 400 ms after they are issued. Those fetched before this rule carry no issue
  // time and are refused.
  rules.addressLifetime = std::chrono::milliseconds(400);
  service.SetCdnRules(rules);
  EXPECT_EQ(Get(service, urls[1], true).status, 403) << "an address handed out unsigned";
  urls = service.PlayUrls(id);
  // Fresh addresses carry "&x-issued=" and can be checked against their signature.
  EXPECT_NE(urls[0].find("&x-issued="), std::string::npos);
  std::string forged = urls[1];
  // Flips the last character between '0' and '1' (any other character becomes '0'), so the address
  // no longer matches its signature.
  forged.back() = forged.back() == '0' ? '1' : '0';
  EXPECT_EQ(Get(service, forged, true).status, 403) << "a signature that does not match";
  for (const std::string& url : urls) EXPECT_EQ(Get(service, url, true).status, 200) << url;
  // Sleeping 500 ms puts every address past its 400 ms lifetime, so each answers 403. Calling
  // PlayUrls again issues new addresses that work.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (const std::string& url : urls) EXPECT_EQ(Get(service, url, true).status, 403) << url;
  EXPECT_EQ(Get(service, service.PlayUrls(id)[0], true).body.size(), 100000u)
      << "a fresh answer gives fresh addresses";
}

TEST_F(FakeServiceTest, RequestLogNamesHostRouteAndTheHeadersThatMatter) {
  const std::string& id = author.works[2].awemeId;
  const std::vector<std::string> urls = service.PlayUrls(id);
  // The log holds exactly what these three calls send, in order: four entries in all.
  Get(service, service.Endpoints().DetailAddress(id), false,
      {"Cookie: sessionid=made-up", "Referer: r", "User-Agent: u"});
  Get(service, urls[1], true, {"Referer: " + service.WebOrigin()});
  // Following the play address logs two requests on mirror 0: the address itself and the storage
  // path it leads to.
  Get(service, urls[0], true);
  const std::vector<FakeRequest> log = service.Requests();
  ASSERT_EQ(log.size(), 4u) << "detail, one mirror, the play address and its storage path";
  const std::vector<std::string> hosts = service.MirrorHosts();
  EXPECT_EQ(log[0].route, FakeRoute::Detail);
  EXPECT_EQ(log[0].host, "127.0.0.1:" + std::to_string(service.Port()));
  // Cookie, Referer and User-Agent are logged as bare values, without their header names.
  EXPECT_EQ(log[0].cookie, "sessionid=made-up");
  EXPECT_EQ(log[0].referer, "r");
  EXPECT_EQ(log[0].userAgent, "u");
  EXPECT_EQ(log[1].route, FakeRoute::Video);
  EXPECT_EQ(log[1].host, hosts[1]);
  EXPECT_EQ(log[1].mirror, 1);
  EXPECT_EQ(log[1].referer, service.WebOrigin());
  EXPECT_EQ(log[1].cookie, "");
  EXPECT_EQ(log[2].mirror, 0);
  EXPECT_EQ(log[3].mirror, 0);
  // A starts-with test: the storage path begins with "/tos/cn/" + id + ".mp4" and may carry more
  // after it.
  EXPECT_EQ(log[3].target.rfind("/tos/cn/" + id + ".mp4", 0), 0u);
}

// The Content-Type line of an answer's head; "" without one.
std::string ContentType(const Answer& a) {
  // 14 is the length of "Content-Type: ". For example, a head holding "Content-Type:
  // image/png\r\n" gives "image/png"; if no "\r\n" follows, substr takes the rest of the head.
  const size_t at = a.head.find("Content-Type: ");
  if (at == std::string::npos) return "";
  return a.head.substr(at + 14, a.head.find("\r\n", at) - at - 14);
}

class FakeImagePostTest : public ::testing::Test {
 protected:
  // The same setup as FakeServiceTest, but with an author whose works mix image posts with videos.
  FakeImagePostTest() : author(MakeFakeAuthorWithImagePosts(4, "图文作者", 12, 5000, 3000)) {
    service.AddAuthor(author);
  }
  // Collects each element of the JSON array at path as text, in order.
  std::vector<std::string> TextsAt(const JsonDocument& json, const std::string& path) {
    std::vector<std::string> texts;
    for (int i = 0; i < json.GetCount(path); ++i) {
      texts.push_back(json.GetText(path + "[" + std::to_string(i) + "]"));
    }
    return texts;
  }
  FakeDouyinService service;
  FakeAuthor author;
};

TEST_F(FakeImagePostTest, ListingGivesImagePostsAmongVideosShapedAsTheRealOnes) {
  std::set<size_t> counts;
  int posts = 0, live = 0;
  // Counts image posts (works with pictures) and live pictures (those with a moving part).
  for (const FakeWork& w : author.works) {
    if (w.pictures.empty()) continue;
    ++posts;
    counts.insert(w.pictures.size());
    for (const FakePicture& p : w.pictures) live += p.movingSize > 0;
  }
  EXPECT_EQ(posts, 4);
  EXPECT_EQ(live, 2);
  for (size_t n : counts) {
    EXPECT_GE(n, 2u);
    EXPECT_LE(n, 9u);
  }
  // The image-post maker must leave the plain maker's output alone: the same arguments there give
  // no pictures.
  EXPECT_TRUE(MakeFakeAuthor(4, "图文作者", 12).works[1].pictures.empty())
      << "the authors of the other tests stay as they were";

  const Answer page = Get(service, service.Endpoints().ListingAddress(author.secUid, author.works[0].awemeId, "1"));
  JsonDocument json;
  ASSERT_TRUE(json.Parse(page.body));
  ASSERT_EQ(json.GetCount("['aweme_list']"), 8);
  for (int i = 0; i < 8; ++i) {
    const FakeWork& w = author.works[i];
    const std::string item = "['aweme_list'][" + std::to_string(i) + "]";
    // Every item, image post or video, keeps video.play_addr.url_list equal to its PlayUrls.
    EXPECT_EQ(TextsAt(json, item + ".video['play_addr']['url_list']"), service.PlayUrls(w.awemeId))
        << "an image post keeps its music's play_addr";
    if (w.pictures.empty()) {
      // Videos have no images and aweme_type 0; image posts have aweme_type 68.
      EXPECT_EQ(json.TypeOf(item + ".images"), JsonDocument::kTypeMissing) << "null";
      EXPECT_EQ(json.GetText(item + "['aweme_type']"), "0");
      continue;
    }
    EXPECT_EQ(json.GetText(item + "['aweme_type']"), "68");
    ASSERT_EQ(json.GetCount(item + ".images"), static_cast<int>(w.pictures.size()));
    for (size_t k = 0; k < w.pictures.size(); ++k) {
      const std::string image = item + ".images[" + std::to_string(k) + "]";
      const std::vector<std::string> urls = TextsAt(json, image + "['url_list']");
      EXPECT_EQ(urls, service.PictureUrls(w.awemeId, k));
      EXPECT_GE(urls.size(), 2u);
      EXPECT_LE(urls.size(), 3u);
      EXPECT_EQ(json.GetCount(image + "['download_url_list']"), static_cast<int>(urls.size()));
      // download_url_list has as many entries as url_list but a different first address; the next
      // test fetches from that list.
      EXPECT_NE(json.GetText(image + "['download_url_list'][0]"), urls[0]);
      // The uri is a fixed prefix plus FakePictureKey of the work and picture index.
      EXPECT_EQ(json.GetText(image + ".uri"), "tos-cn-i-0813c001/" + FakePictureKey(w.awemeId, k));
      EXPECT_EQ(json.GetText(image + ".width"), std::to_string(w.pictures[k].width));
      EXPECT_EQ(json.GetText(image + ".height"), std::to_string(w.pictures[k].height));
      // Only a live picture carries a video part, listing its moving-picture addresses; the others
      // have none.
      if (w.pictures[k].movingSize > 0) {
        EXPECT_EQ(TextsAt(json, image + ".video['play_addr']['url_list']"),
                  service.MovingPictureUrls(w.awemeId, k));
      } else {
        EXPECT_EQ(json.TypeOf(image + ".video"), JsonDocument::kTypeMissing);
      }
    }
  }

  // A hostile `images` goes out as it is given.
  author.works[0].imagesJson = "{\"url_list\":\"x\"}";
  // The author is added again after its images were replaced with raw JSON text, and the detail
  // answer must carry that text verbatim.
  service.AddAuthor(author);
  EXPECT_NE(Get(service, service.Endpoints().DetailAddress(author.works[0].awemeId))
                .body.find("\"images\":{\"url_list\":\"x\"},"),
            std::string::npos);
}

TEST_F(FakeImagePostTest, EveryMirrorServesThePictureWhatEverItsTypeIsCalled) {
  const FakeWork& w = author.works[1];
  // The first four pictures of works[1] are checked, so the work needs at least four.
  ASSERT_GE(w.pictures.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const FakePicture& p = w.pictures[k];
    // Every mirror of a picture serves identical bytes, exactly the picture's size.
    const std::string bytes = FakePictureBytesOf(w, k);
    EXPECT_EQ(bytes.size(), p.size);
    for (const std::string& url : service.PictureUrls(w.awemeId, k)) {
      const Answer a = Get(service, url);
      EXPECT_EQ(a.status, 200) << url;
      EXPECT_TRUE(a.body == bytes) << url;
      const std::string own = "image/" + FakePictureExtension(p.type);
      // The Content-Type follows the picture's label: its own type, some other image type, or no
      // header at all.
      switch (p.label) {
        case FakePictureLabel::Right: EXPECT_EQ(ContentType(a), own); break;
        case FakePictureLabel::Wrong:
          EXPECT_NE(ContentType(a), own);
          EXPECT_EQ(ContentType(a).rfind("image/", 0), 0u);
          break;
        case FakePictureLabel::Missing: EXPECT_EQ(ContentType(a), ""); break;
      }
    }
  }
  // Each type behind its real signature.
  EXPECT_EQ(FakePictureBytesOf(w, 0).substr(0, 3), "\xFF\xD8\xFF");
  // The first three pictures must open with the standard signature of their format; for the second
  // picture it sits at offset 8.
  EXPECT_EQ(FakePictureBytesOf(w, 1).substr(8, 4), "WEBP");
  EXPECT_EQ(FakePictureBytesOf(w, 2).substr(0, 8), "\x89PNG\r\n\x1A\n");

  // The watermarked pictures are other bytes.
  const Answer page = Get(service, service.Endpoints().DetailAddress(w.awemeId));
  JsonDocument json;
  ASSERT_TRUE(json.Parse(page.body));
  // The second download address of the first picture serves bytes of the same size that differ
  // from the plain picture.
  const Answer watermarked = Get(service, json.GetText("['aweme_detail'].images[0]['download_url_list'][1]"));
  EXPECT_EQ(watermarked.status, 200);
  EXPECT_EQ(watermarked.body.size(), w.pictures[0].size);
  EXPECT_FALSE(watermarked.body == FakePictureBytesOf(w, 0));

  // A live photo's moving part comes from each of its addresses, as a video does.
  for (const FakeWork& post : author.works) {
    for (size_t k = 0; k < post.pictures.size(); ++k) {
      if (post.pictures[k].movingSize == 0) continue;
      // Each address of a live picture's moving part serves video/mp4 bytes, with follow on as for
      // videos.
      for (const std::string& url : service.MovingPictureUrls(post.awemeId, k)) {
        const Answer moving = Get(service, url, true);
        EXPECT_EQ(ContentType(moving), "video/mp4");
        EXPECT_TRUE(moving.body == FakeMovingPictureBytesOf(post, k)) << url;
      }
    }
  }
  // A picture address for an unknown work answers 404.
  EXPECT_EQ(Get(service, service.PictureUrls("1", 0)[0]).status, 404);
}

TEST_F(FakeImagePostTest, PicturesMeetTheMirrorRulesAndFaultsOfVideos) {
  const FakeWork& w = author.works[1];
  const std::string key = FakePictureKey(w.awemeId, 1);
  const std::string bytes = FakePictureBytesOf(w, 1);
  // Mirror 0 refuses with the same Forbid_code as videos, while mirror 1 serves the picture.
  ApplyFakeServiceMode(service, FakeServiceMode::FirstMirrorForbidden);
  std::vector<std::string> urls = service.PictureUrls(w.awemeId, 1);
  const Answer forbidden = Get(service, urls[0]);
  EXPECT_EQ(forbidden.status, 403);
  EXPECT_NE(forbidden.head.find("Forbid_code: 020200"), std::string::npos);
  EXPECT_TRUE(Get(service, urls[1]).body == bytes);

  ApplyFakeServiceMode(service, FakeServiceMode::CdnWantsBrowser);
  EXPECT_EQ(Get(service, urls[1]).status, 403);
  // A different browser User-Agent string also passes, provided the Referer is right.
  EXPECT_EQ(Get(service, urls[1], false, {"Referer: " + service.WebOrigin(), "User-Agent: Mozilla/5.0 (X11)"}).status, 200);

  FakeCdnRules expiring;
  expiring.addressLifetime = std::chrono::milliseconds(400);
  service.SetCdnRules(expiring);
  // As with videos, addresses issued before expiry was set are refused, and fresh ones serve until
  // 400 ms have passed.
  EXPECT_EQ(Get(service, urls[1]).status, 403) << "handed out unsigned";
  urls = service.PictureUrls(w.awemeId, 1);
  EXPECT_EQ(Get(service, urls[1]).status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Get(service, urls[1]).status, 403);
  // Clears the CDN rules and fetches fresh addresses, so the fault checks below run into no
  // expiry.
  service.SetCdnRules({});
  urls = service.PictureUrls(w.awemeId, 1);

  // Fault rules find a picture by its key, and spoil it alone.
  service.Fail({FakeRoute::Picture, FakeFault::ErrorStatus, key, 1, 404});
  const Answer error = Get(service, urls[0]);
  EXPECT_EQ(error.status, 404);
  // The error answer's body is an HTML page starting at index 0.
  EXPECT_EQ(error.body.find("<html>"), 0u);
  service.Fail({FakeRoute::Picture, FakeFault::EmptyBody, key, 1});
  // Asked before urls[0] while the EmptyBody rule is still pending, which shows the rule leaves
  // picture 0 alone.
  EXPECT_EQ(Get(service, service.PictureUrls(w.awemeId, 0)[0]).body.size(), w.pictures[0].size)
      << "another picture of the post";
  EXPECT_EQ(Get(service, urls[0]).body, "");
  service.Fail({FakeRoute::Picture, FakeFault::CutMidBody, key, 1});
  EXPECT_EQ(Get(service, urls[0]).code, CURLE_PARTIAL_FILE);
  // The cut used up its rule, so the next request gets the picture whole.
  EXPECT_TRUE(Get(service, urls[0]).body == bytes);
  // Twelve Picture requests since the fixture began: seven in the mirror and lifetime checks and
  // five in the fault checks, refusals included.
  EXPECT_EQ(service.CountRequests(FakeRoute::Picture), 12) << "each request on the Picture route";
}

TEST(FakeServiceModesTest, EveryModeIsNamedOnceAndFound) {
  std::set<std::string> names;
  for (const FakeServiceModeInfo& info : FakeServiceModes()) {
    // insert returns false as its second member when the name is a duplicate.
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_EQ(FakeServiceModeNamed(info.name), info.mode);
    EXPECT_EQ(FakeServiceModeInfoOf(info.mode).name, std::string(info.name));
  }
  // One entry per enum value. This relies on PageCursorStuck being the last value and on the
  // values running from 0 without gaps.
  EXPECT_EQ(names.size(), static_cast<size_t>(FakeServiceMode::PageCursorStuck) + 1);
  // An unknown name gives nullopt.
  EXPECT_EQ(FakeServiceModeNamed("nonsense"), std::nullopt);
}

}  // namespace

namespace {

// Ranges as the real video hosts answer them, and the fake's ways of answering them wrong.
TEST_F(FakeServiceTest, VideosAnswerRangesAndTheirFaults) {
  const FakeWork& w = author.works[2];
  // Mirror 1's address, fetched without following redirects, so each call below is a single Range
  // request.
  const std::string url = service.PlayUrls(w.awemeId)[1];
  const std::string whole = FakeVideoBytes(w.awemeId, w.videoSize);
  // An open-ended range from byte first to the end.
  auto range = [&](const std::string& first) { return Get(service, url, false, {"Range: bytes=" + first + "-"}); };

  Answer a = range("60000");
  EXPECT_EQ(a.status, 206);
  // For a 100000-byte video read from 60000, the last byte is 99999 and the body is 40000 bytes.
  EXPECT_NE(a.head.find("Content-Range: bytes 60000-99999/100000"), std::string::npos) << a.head;
  EXPECT_TRUE(a.body == whole.substr(60000));
  a = range("100000");
  EXPECT_EQ(a.status, 416);
  EXPECT_NE(a.head.find("Content-Range: bytes */100000"), std::string::npos) << a.head;

  // What each range fault sends instead. WrongStart ignores the start and sends all 100000 bytes.
  // OtherLength claims a total of 101000, so 60000 through 100999 is 41000 bytes. NotSatisfiable
  // refuses a valid range. TooLong keeps the correct header but sends 41000 bytes, 1000 more than
  // it names.
  const struct {
    FakeFault fault;
    long status;
    std::string contentRange;
    size_t bytes;
  } faults[] = {
      {FakeFault::RangeWrongStart, 206, "bytes 0-99999/100000", 100000},
      {FakeFault::RangeOtherLength, 206, "bytes 60000-100999/101000", 41000},
      {FakeFault::RangeNotSatisfiable, 416, "bytes */100000", 0},
      {FakeFault::RangeTooLong, 206, "bytes 60000-99999/100000", 41000},
  };
  for (const auto& f : faults) {
    service.Fail({FakeRoute::Video, f.fault, w.awemeId, 1});
    a = range("60000");
    EXPECT_EQ(a.status, f.status) << int(f.fault);
    EXPECT_NE(a.head.find("Content-Range: " + f.contentRange), std::string::npos) << a.head;
    // Body sizes are checked only for 206 answers.
    if (f.status == 206) {
      EXPECT_EQ(a.body.size(), f.bytes) << int(f.fault);
    }
  }

  FakeFaultRule cut{FakeRoute::Video, FakeFault::CutMidBody, w.awemeId, 1};
  // cutPercent sets where the body stops: 90 percent of 100000 is 90000 bytes.
  cut.cutPercent = 90;
  service.Fail(cut);
  EXPECT_EQ(Get(service, url).body.size(), 90000u) << "cut at 90 %";

  FakeCdnRules rules;
  rules.ignoreRanges = true;
  // Mirror 1, the one url points at, serves a copy 1000 bytes longer and ignores ranges, so the
  // answer is 200 with all 101000 bytes.
  rules.longerCopyMirrors = {1};
  service.SetCdnRules(rules);
  a = range("60000");
  EXPECT_EQ(a.status, 200);
  EXPECT_TRUE(a.body == FakeVideoBytes(w.awemeId, w.videoSize + 1000)) << "a longer copy, whole";
}

// A work's own ladder: each rung its bytes, a soundless rung under /media-video-hvc1/, dead
// mirrors gone, and the answers naming each rung as the service does.
TEST_F(FakeServiceTest, LaddersServeEachRungOnItsOwnAddresses) {
  // A second author with one work, fitted below with a three-rung ladder.
  FakeAuthor laddered = MakeFakeAuthor(2, "阶梯作者", 1);
  FakeWork& w = laddered.works[0];
  // Rung 0 is 5000 bytes; rung 1 uses ByteVc2, is 6000 bytes and has mirror 0 dead; rung 2 is
  // soundless and dash.
  w.ladder.resize(3);
  w.ladder[0].size = 5000;
  w.ladder[1].codec = FakeCodec::ByteVc2;
  w.ladder[1].size = 6000;
  w.ladder[1].deadMirrors = {0};
  w.ladder[2].soundless = true;
  w.ladder[2].dash = true;
  service.AddAuthor(laddered);
  std::vector<std::string> urls = service.RungUrls(w.awemeId, 0);
  // Each rung is served under its own FakeRungKey, so its bytes differ from the work's plain
  // video.
  EXPECT_TRUE(Get(service, urls[0], true).body == FakeVideoBytes(FakeRungKey(w.awemeId, 0), 5000));
  urls = service.RungUrls(w.awemeId, 1);
  // The dead mirror of rung 1 answers 404, while its mirror 1 serves the rung.
  EXPECT_EQ(Get(service, urls[0], true).status, 404);
  EXPECT_TRUE(Get(service, urls[1], true).body == FakeVideoBytes(FakeRungKey(w.awemeId, 1), 6000));
  urls = service.RungUrls(w.awemeId, 2);
  EXPECT_NE(urls[0].find("/media-video-hvc1/"), std::string::npos);
  EXPECT_EQ(Get(service, urls[0]).status, 200);

  JsonDocument json;
  ASSERT_TRUE(json.Parse(Get(service, service.Endpoints().DetailAddress(w.awemeId)).body));
  // The detail lists each rung under video.bit_rate in ladder order, with its codec in url_key,
  // dash as its format, its data_size and the same addresses RungUrls gives.
  const std::string rungs = "['aweme_detail'].video['bit_rate']";
  ASSERT_EQ(json.GetCount(rungs), 3);
  EXPECT_NE(json.GetText(rungs + "[1]['play_addr']['url_key']").find("bytevc2"), std::string::npos);
  EXPECT_EQ(json.GetText(rungs + "[2].format"), "dash");
  EXPECT_EQ(json.GetText(rungs + "[0]['play_addr']['data_size']"), "5000");
  EXPECT_EQ(json.GetText(rungs + "[0]['play_addr']['url_list'][0]"), service.RungUrls(w.awemeId, 0)[0]);
}

}  // namespace
