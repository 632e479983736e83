/*
 * Drives HttpAccess against two local RecordingServer instances, one plain and one TLS, and
 * compares the exact request bytes each recorded with what the client should send. Answers are
 * scripted per test through SetResponder, with AnswerWith or a CannedAnswer whose bytes,
 * stallAfter and closeAfter fields shape the reply. Beyond the wire format it covers cookie
 * merging and the stack's own cookie store, redirects, failure markers, timeouts, kept
 * connections, concurrent callers and proxies. HttpAccess takes its options positionally, so each
 * call spells out every argument before the one it changes.
 */
#include "http/http_access.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "http/curl_session.h"
#include "tests/http/recording_server.h"

namespace {

using namespace std::chrono_literals;

// An agent string passed as an own header line; it replaces the default agent line rather than
// being sent beside it.
const std::string kFirefox =
    "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:46.0) Gecko/20100101 Firefox/46.0";
// The agent line a request carries when the caller gives no User-Agent of its own; it comes right
// after Host.
const std::string kDefaultAgentLine =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n";

// Host line as the client writes it: loopback address plus the server's port.
std::string HostLine(const RecordingServer& server) {
  return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
}

// The completion every request without own headers gets, for `url`.
std::string Completed(const std::string& url) {
  // Referer is the full requested URL, query and fragment included, and these lines sit after the
  // agent line and before any cookie or body headers.
  return "Accept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n";
}

class HttpAccessTest : public ::testing::Test {
 protected:
  // Timeouts are set by a free function for all later calls, so a test that shortens them is
  // undone here before the next test runs.
  void TearDown() override { SetCurlTimeouts(CurlTimeouts{}); }

  RecordingServer plain_;
  // Constructed with true, this is the TLS server behind the https URLs.
  RecordingServer secure_{true};
};

TEST_F(HttpAccessTest, PageFetchOverHttpsSendsExactlyTheCompletedBlock) {
  secure_.SetResponder([](const std::string&) {
    return AnswerWith("<html>share</html>", "Server: t\r\n");
  });
  const std::string url = secure_.BaseUrl() + "/AbC/?x=1&y=%20";
  Text heads;
  // Arguments in order: URL, method 0 for GET, form text, cookies, returned cookies, own header
  // lines, head out, and true, which returns a redirect instead of following it.
  const Bytes body = HttpAccess(url, 0, "", nullptr, nullptr, "User-Agent: " + kFirefox, &heads,
                                true);
  EXPECT_EQ(StringOf(body), "<html>share</html>");
  EXPECT_EQ(secure_.LastRequest(), "GET /AbC/?x=1&y=%20 HTTP/1.1\r\n" + HostLine(secure_) +
                                       "User-Agent: " + kFirefox + "\r\n" + Completed(url) +
                                       "\r\n");
  // heads is the raw answer head through its blank line; Content-Length 18 is the length of the
  // body text.
  EXPECT_EQ(heads, "HTTP/1.1 200 OK\r\nServer: t\r\nContent-Length: 18\r\n\r\n");
}

TEST_F(HttpAccessTest, DefaultAgentAndOwnHeadersInTheirOrder) {
  const std::string url = plain_.BaseUrl() + "/a/../b#frag";
  HttpAccess(url);
  // The path goes out as written: no folding of "..", the fragment kept.
  EXPECT_EQ(plain_.LastRequest(), "GET /a/../b#frag HTTP/1.1\r\n" + HostLine(plain_) +
                                      kDefaultAgentLine + Completed(url) + "\r\n");

  // Own lines get capitalised names and keep their order and empty values; an own Accept replaces
  // the completed one while Referer and Accept-Language still follow.
  HttpAccess(url, 0, "", nullptr, nullptr, "x-one: 1\r\naccept: text/html\r\nx-empty:\r\n",
             nullptr, false, nullptr, "", true, true, true);
  EXPECT_EQ(plain_.LastRequest(), "GET /a/../b#frag HTTP/1.1\r\n" + HostLine(plain_) +
                                      kDefaultAgentLine +
                                      "X-One: 1\r\nAccept: text/html\r\nX-Empty:\r\nReferer: " +
                                      url + "\r\nAccept-Language: zh-cn\r\n\r\n");

  // Without completion nothing of the stack's own is added: no Accept of its own either.
  HttpAccess(url, 0, "", nullptr, nullptr, "X-Only: 1", nullptr, false, nullptr, "", true,
             false);
  EXPECT_EQ(plain_.LastRequest(), "GET /a/../b#frag HTTP/1.1\r\n" + HostLine(plain_) +
                                      kDefaultAgentLine + "X-Only: 1\r\n\r\n");
}

TEST_F(HttpAccessTest, PostSendsFormTextWithContentType) {
  const std::string url = plain_.BaseUrl() + "/form";
  Bytes body;
  // Method 1 is POST; the ninth argument is the body, here empty, so the form text is sent and
  // also written into it.
  HttpAccess(url, 1, "a=1&b=2", nullptr, nullptr, "", nullptr, false, &body);
  EXPECT_EQ(plain_.LastRequest(), "POST /form HTTP/1.1\r\n" + HostLine(plain_) +
                                      kDefaultAgentLine + Completed(url) +
                                      "Content-Type: application/x-www-form-urlencoded\r\n"
                                      "Content-Length: 7\r\n\r\na=1&b=2");
  EXPECT_EQ(StringOf(body), "a=1&b=2");  // the caller's empty body received the form text
}

// Methods 0, 8 and -1 all go out as GET; among the rest only PUT sends its form text, and none of
// them gets a Content-Type.
TEST_F(HttpAccessTest, VerbsAndBodies) {
  struct Case {
    int method;
    std::string formText;
    std::string requestStart;
    std::string bodyPart;  // what follows the head on the wire
  };
  const std::string url = plain_.BaseUrl() + "/v";
  const Case cases[] = {
      {0, "a=1", "GET /v ", ""},
      {8, "a=1", "GET /v ", ""},
      {-1, "a=1", "GET /v ", ""},
      {3, "a=1", "PUT /v ", "a=1"},
      {5, "", "DELETE /v ", ""},
      {4, "", "OPTIONS /v ", ""},
      {2, "", "HEAD /v ", ""},
  };
  for (const Case& c : cases) {
    Bytes body;
    HttpAccess(url, c.method, c.formText, nullptr, nullptr, "", nullptr, false, &body);
    const std::string request = plain_.LastRequest();
    SCOPED_TRACE(request);
    // rfind from position 0 is a starts-with test on the request line.
    EXPECT_EQ(request.rfind(c.requestStart, 0), 0u);
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), c.bodyPart);
    EXPECT_EQ(request.find("Content-Type"), std::string::npos);
    EXPECT_EQ(request.find("Content-Length") != std::string::npos, !c.bodyPart.empty());
    // The caller's body ends up holding the form text for every method but the three that became
    // GET.
    EXPECT_EQ(StringOf(body), c.method == 0 || c.method == 8 || c.method == -1 ? "" : c.formText);
  }
}

TEST_F(HttpAccessTest, LargeBodyGoesWithoutWaitingForContinue) {
  // With empty form text the caller's 2 MiB body is what goes out.
  Bytes body(2 * 1024 * 1024, 'z');
  HttpAccess(plain_.BaseUrl() + "/big", 1, "", nullptr, nullptr, "", nullptr, false, &body);
  const std::string request = plain_.LastRequest();
  // No Expect header, so the body is sent at once rather than after waiting for a 100 Continue.
  EXPECT_EQ(request.find("Expect"), std::string::npos);
  EXPECT_EQ(request.size() - request.find("\r\n\r\n") - 4, body.size());
}

TEST_F(HttpAccessTest, CookieLineForms) {
  struct Case {
    std::string cookies;
    std::string lastLines;
  };
  const std::string url = plain_.BaseUrl() + "/c";
  // A bare pair and a value already prefixed with Cookie: give the same line; empty cookies give
  // no Cookie line at all.
  const Case cases[] = {
      {"a=1", Completed(url) + "Cookie: a=1\r\n\r\n"},
      {"Cookie: a=1", Completed(url) + "Cookie: a=1\r\n\r\n"},
      {"", Completed(url) + "\r\n"},
  };
  for (const Case& c : cases) {
    Text cookies = c.cookies;
    HttpAccess(url, 0, "", &cookies);
    EXPECT_TRUE(plain_.LastRequest().ends_with(kDefaultAgentLine + c.lastLines))
        << plain_.LastRequest();
  }
  // Without completion the block is CR LF and the cookie line; the empty line is not sent.
  Text cookies = "a=1";
  HttpAccess(url, 0, "", &cookies, nullptr, "", nullptr, false, nullptr, "", true, false);
  EXPECT_EQ(plain_.LastRequest(),
            "GET /c HTTP/1.1\r\n" + HostLine(plain_) + kDefaultAgentLine + "Cookie: a=1\r\n\r\n");
}

TEST_F(HttpAccessTest, RawHeadAndCookiesOfTheAnswer) {
  // Mixed case, odd spacing and attributes in the head check that heads comes back byte for byte.
  const std::string head =
      "HTTP/1.1 200 OK\r\nSet-Cookie: sid=abc; path=/h; HttpOnly\r\nset-cookie: x=1\r\n"
      "Set-Cookie: flag\r\nX-Odd:  spaced \r\nContent-Length: 5\r\n\r\n";
  plain_.SetResponder([&](const std::string&) {
    CannedAnswer a;
    // The body holds a NUL and a CR LF, so it must arrive as bytes, not as text cut at the NUL.
    a.bytes = head + std::string("a\0b\r\n", 5);
    return a;
  });
  // Both start as "old" so the test sees them replaced, not appended to.
  Text heads = "old";
  Text returned = "old";
  const Bytes body = HttpAccess(plain_.BaseUrl() + "/h/x", 0, "", nullptr, &returned, "", &heads);
  EXPECT_EQ(heads, head);
  // Only name=value of each cookie comes back, attributes dropped, joined by "; "; x=1 from the
  // lower-case set-cookie line is not among them.
  EXPECT_EQ(returned, "sid=abc; flag");
  EXPECT_EQ(body, BytesOf(std::string("a\0b\r\n", 5)));

  Text cookies;
  HttpAccess(plain_.BaseUrl() + "/h", 0, "", &cookies, &returned);
  // Given empty cookies, the merge leaves exactly the answer's cookies in them.
  EXPECT_EQ(cookies, "sid=abc; flag");
  EXPECT_EQ(returned, "sid=abc; flag");
}

TEST_F(HttpAccessTest, MergeOnAndOff) {
  plain_.SetResponder([](const std::string&) {
    // b=3 replaces b=2, and a=deleted removes a.
    return AnswerWith("", "Set-Cookie: b=3\r\nSet-Cookie: a=deleted; Max-Age=0\r\n");
  });
  Text cookies = "a=1; b=2";
  Text returned;
  HttpAccess(plain_.BaseUrl() + "/m", 0, "", &cookies, &returned);
  EXPECT_EQ(cookies, "b=3");
  EXPECT_EQ(returned, "b=3");

  cookies = "a=1; b=2";
  // The eleventh argument false switches merging off: cookies stay as given and returned lists the
  // answer's cookies raw, deletion marker included.
  HttpAccess(plain_.BaseUrl() + "/m", 0, "", &cookies, &returned, "", nullptr, false, nullptr, "",
             false);
  EXPECT_EQ(cookies, "a=1; b=2");
  EXPECT_EQ(returned, "b=3; a=deleted");
}

TEST_F(HttpAccessTest, LongHeadIsReturnedWhole) {
  // A header line of over 6000 bytes comes before the Set-Cookie, which must still be found.
  const std::string filler = "X-Filler: " + std::string(6000, 'f') + "\r\n";
  plain_.SetResponder([&](const std::string&) {
    return AnswerWith("body", filler + "Set-Cookie: late=1; path=/long\r\n");
  });
  Text heads;
  Text returned;
  const Bytes body = HttpAccess(plain_.BaseUrl() + "/long", 0, "", nullptr, &returned, "", &heads);
  EXPECT_EQ(StringOf(body), "body");
  EXPECT_GT(heads.size(), 6000u);
  EXPECT_NE(heads.find(filler), std::string::npos);
  EXPECT_EQ(returned, "late=1");
}

TEST(CookiesSetByHeadTest, HeadOfManyCookieLines) {
  // Splitting must stay linear: a hostile head of many lines must not take minutes.
  std::string head = "HTTP/1.1 200 OK\r\n";
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    head += "Set-Cookie: c" + std::to_string(i) + "=v; Path=/\r\n";
    expected += (i == 0 ? "c" : "; c") + std::to_string(i) + "=v";
  }
  EXPECT_EQ(CookiesSetByHead(head + "\r\n"), expected);
}

TEST_F(HttpAccessTest, StackCookieStoreOnlyWhileCookiesAbsent) {
  plain_.SetResponder([](const std::string& request) {
    if (request.rfind("GET /jar/set ", 0) == 0) {
      return AnswerWith("", "Set-Cookie: jar=1; Path=/jar\r\n");
    }
    return AnswerWith("", "Set-Cookie: jar=2; Path=/jar\r\n");
  });
  const std::string base = plain_.BaseUrl();
  // No cookies pointer, so the stack's own store keeps jar=1 from this answer.
  HttpAccess(base + "/jar/set");
  Text cookies;
  HttpAccess(base + "/jar/own", 0, "", &cookies);  // neither reads nor writes the store
  EXPECT_EQ(plain_.LastRequest().find("jar=1"), std::string::npos);
  EXPECT_EQ(cookies, "jar=2");
  // Back without cookies, the store still holds jar=1, so the jar=2 from the call before never
  // reached it.
  HttpAccess(base + "/jar/next");
  EXPECT_NE(plain_.LastRequest().find("\r\nCookie: jar=1"), std::string::npos);
}

TEST_F(HttpAccessTest, RedirectsFollowedOrReturned) {
  plain_.SetResponder([](const std::string& request) {
    // Both verbs get the redirect, so the POST call below is redirected too.
    if (request.rfind("POST /dir/start ", 0) == 0 || request.rfind("GET /dir/start ", 0) == 0) {
      return AnswerWith("moved", "Location: next?q=1\r\n", "HTTP/1.1 302 Found");
    }
    return AnswerWith("arrived");
  });
  const std::string url = plain_.BaseUrl() + "/dir/start";
  Text heads;
  // With the eighth argument true the 302 comes back as the answer and no second request is made.
  Bytes body = HttpAccess(url, 0, "", nullptr, nullptr, "", &heads, true);
  EXPECT_EQ(StringOf(body), "moved");
  EXPECT_EQ(heads.rfind("HTTP/1.1 302 Found\r\nLocation: next?q=1\r\n", 0), 0u);
  EXPECT_EQ(plain_.Requests().size(), 1u);

  body = HttpAccess(url, 1, "a=1", nullptr, nullptr, "", &heads);
  EXPECT_EQ(StringOf(body), "arrived");
  EXPECT_EQ(heads.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  // Resolved against the whole URL; the POST became a GET with the same header lines.
  const std::string last = plain_.LastRequest();
  EXPECT_EQ(last.rfind("GET /dir/next?q=1 HTTP/1.1\r\n", 0), 0u) << last;
  // The followed request keeps the first URL as its Referer.
  EXPECT_NE(last.find("Referer: " + url + "\r\n"), std::string::npos);
  // No body follows the head: the form text went with the change to GET.
  EXPECT_TRUE(last.ends_with("\r\n\r\n"));
}

TEST_F(HttpAccessTest, EndlessRedirectsEndWithTheLastAnswer) {
  plain_.SetResponder([](const std::string&) {
    return AnswerWith("again", "Location: /loop\r\n", "HTTP/1.1 301 Moved Permanently");
  });
  Text heads;
  const Bytes body = HttpAccess(plain_.BaseUrl() + "/loop", 0, "", nullptr, nullptr, "", &heads);
  EXPECT_EQ(StringOf(body), "again");
  EXPECT_EQ(heads.rfind("HTTP/1.1 301 ", 0), 0u);
  // 21 requests: the first one and 20 followed redirects, after which the last answer is returned
  // as it stands.
  EXPECT_EQ(plain_.Requests().size(), 21u);
}

TEST_F(HttpAccessTest, FailedConnectionGivesSpacesAndMergedCookies) {
  Text cookies = "a=1;";
  Text returned = "stale";
  Text heads;
  const Bytes body = HttpAccess("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/",
                                0, "", &cookies, &returned, "", &heads);
  EXPECT_TRUE(body.empty());
  // On failure heads becomes exactly 5000 spaces while the body stays empty.
  EXPECT_EQ(heads, std::string(5000, ' '));
  // The cookies given still come back trimmed, in returned and in cookies alike.
  EXPECT_EQ(returned, "a=1");
  EXPECT_EQ(cookies, "a=1");

  // A host that no resolver could find goes the same way.
  returned = "stale";
  HttpAccess("http://example.com?q=1", 0, "", nullptr, &returned, "", &heads);
  EXPECT_EQ(heads, std::string(5000, ' '));
  // With no cookies given, returned is cleared rather than left stale.
  EXPECT_EQ(returned, "");
}

TEST_F(HttpAccessTest, UrlWithControlCharacterIsNotSent) {
  for (const std::string& tail : {std::string("/x\r\nX-Evil: 1"), std::string("/x\ty"),
                                  std::string("/x\ny"), std::string("/x\0y", 4)}) {
    Text cookies = "keep";
    Text returned = "keep";
    Text heads = "keep";
    Bytes body;
    const Bytes got = HttpAccess(plain_.BaseUrl() + tail, 1, "form", &cookies, &returned, "",
                                 &heads, false, &body);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(cookies, "keep");
    EXPECT_EQ(returned, "keep");
    EXPECT_EQ(heads, "keep");
    EXPECT_TRUE(body.empty());
  }
  EXPECT_EQ(plain_.ConnectionsAccepted(), 0);
}

TEST_F(HttpAccessTest, LineBreakInsideAHeaderValueNeverSplitsTheLine) {
  Text cookies = "a=1\rX-Injected: 1";
  HttpAccess(plain_.BaseUrl() + "/i", 0, "", &cookies, nullptr, "X-A: 1\nX-B: 2\r\nX-C: 3");
  const std::string request = plain_.LastRequest();
  // The lines holding lone breaks are left out, so X-B and X-Injected never reach the wire, while
  // the clean X-C line goes out.
  EXPECT_EQ(request.find("X-B"), std::string::npos);
  EXPECT_EQ(request.find("X-Injected"), std::string::npos);
  EXPECT_NE(request.find("\r\nX-C: 3\r\n"), std::string::npos);
}

TEST_F(HttpAccessTest, StalledServerEndsByTimeOut) {
  // Connect and stall time-outs both shortened to half a second.
  SetCurlTimeouts(CurlTimeouts{500ms, 500ms});
  // Silent before the head: no answer at all.
  plain_.SetResponder([](const std::string&) {
    CannedAnswer a;
    a.stallAfter = true;
    return a;
  });
  Text heads;
  Bytes body = HttpAccess(plain_.BaseUrl() + "/s", 0, "", nullptr, nullptr, "", &heads);
  EXPECT_TRUE(body.empty());
  // No head came, so this counts as failure and heads gets the 5000 spaces.
  EXPECT_EQ(heads, std::string(5000, ' '));

  // Silent in the middle of the body: what came so far, with the head.
  secure_.SetResponder([](const std::string&) {
    CannedAnswer a;
    a.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart";
    a.stallAfter = true;
    return a;
  });
  body = HttpAccess(secure_.BaseUrl() + "/s", 0, "", nullptr, nullptr, "", &heads);
  EXPECT_EQ(StringOf(body), "part");
  // The head is returned whole although the body fell short of its Content-Length.
  EXPECT_EQ(heads, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");

  // A listener that never answers the TLS handshake: the connect time-out ends it.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // A zeroed address asks for any free loopback port; getsockname then reads which port was given.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, 4);
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  body = HttpAccess("https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", 0, "",
                    nullptr, nullptr, "", &heads);
  ::close(fd);
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(heads, std::string(5000, ' '));
}

// Bodies big enough for the result buffer to be warmed on another thread arrive byte for
// byte, whole or cut short, over HTTPS.
TEST_F(HttpAccessTest, LargeBodiesArriveExactly) {
  std::string pattern(48u << 20, '\0');
  // Adding i / 4099 to i * 131 breaks the 256-byte period, so a shifted or repeated chunk would
  // not compare equal.
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
  secure_.SetResponder([&pattern](const std::string& request) {
    if (request.rfind("GET /whole", 0) == 0) return AnswerWith(pattern);
    // Announces 64 MB, sends 40 MB and hangs up.
    CannedAnswer a;
    // 64u << 20 announces 67108864 bytes, while only the first 41943040 are sent before the
    // connection closes.
    a.bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(64u << 20) + "\r\n\r\n" +
              pattern.substr(0, 40u << 20);
    a.closeAfter = true;
    return a;
  });
  const Bytes whole = HttpAccess(secure_.BaseUrl() + "/whole");
  ASSERT_EQ(whole.size(), pattern.size());
  EXPECT_EQ(std::memcmp(whole.data(), pattern.data(), pattern.size()), 0);

  const Bytes cut = HttpAccess(secure_.BaseUrl() + "/cut");
  // A cut body still returns everything that arrived, all 40 MiB of it.
  ASSERT_EQ(cut.size(), size_t{40} << 20);
  EXPECT_EQ(std::memcmp(cut.data(), pattern.data(), cut.size()), 0);
}

TEST_F(HttpAccessTest, ConnectionsAreKeptBetweenCalls) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(StringOf(HttpAccess(secure_.BaseUrl() + "/page/" + std::to_string(i))), "ok");
  }
  // The three requests shared one kept connection.
  EXPECT_EQ(secure_.ConnectionsAccepted(), 1);
}

TEST_F(HttpAccessTest, CallsFromSeveralThreadsAtOnce) {
  secure_.SetResponder([](const std::string& request) {
    // Echo the path so each caller can tell its own answer.
    return AnswerWith(request.substr(4, request.find(' ', 4) - 4));
  });
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        const std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
        Text cookies;
        // Even calls use the stack's store and odd calls their own cookies, so both paths run at
        // once.
        const Bytes body = i % 2 == 0 ? HttpAccess(secure_.BaseUrl() + path)
                                      : HttpAccess(secure_.BaseUrl() + path, 0, "", &cookies);
        if (StringOf(body) != path) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // Four threads of twenty calls each make 80 requests.
  EXPECT_EQ(secure_.Requests().size(), 80u);
}

TEST_F(HttpAccessTest, Proxies) {
  // The plain server itself plays the proxy.
  const std::string proxy = "127.0.0.1:" + std::to_string(plain_.port());
  plain_.SetResponder([](const std::string&) {
    CannedAnswer a = AnswerWith("via proxy");
    a.closeAfter = true;
    return a;
  });
  // An http URL goes to an HTTP proxy in the proxy form of the request line.
  Bytes body = HttpAccess("http://far.example:8080/x?y=1", 0, "", nullptr, nullptr, "", nullptr,
                          false, nullptr, proxy);
  EXPECT_EQ(StringOf(body), "via proxy");
  const std::string viaProxy = plain_.LastRequest();
  // Proxy form: the request line carries the absolute URL, and Host names the far host with its
  // port.
  EXPECT_EQ(viaProxy.rfind("GET http://far.example:8080/x?y=1 HTTP/1.1\r\n"
                           "Host: far.example:8080\r\n",
                           0),
            0u)
      << viaProxy;
  EXPECT_EQ(viaProxy.find("Proxy-Connection"), std::string::npos);

  // An https URL asks the proxy for a tunnel.
  HttpAccess("https://far.example/x", 0, "", nullptr, nullptr, "", nullptr, false, nullptr, proxy);
  // With no port in the URL the tunnel asks for 443.
  EXPECT_EQ(plain_.LastRequest().rfind("CONNECT far.example:443 HTTP/1.1\r\n", 0), 0u);

  // A SOCKS proxy is greeted in its own protocol.
  HttpAccess("http://far.example/x", 0, "", nullptr, nullptr, "", nullptr, false, nullptr, proxy,
             true, true, true, true);
  // The fourteenth argument true selects SOCKS; the first byte the server sees is 5, the SOCKS
  // version.
  EXPECT_EQ(plain_.LastRequest().substr(0, 1), "\x05");
}

}  // namespace
