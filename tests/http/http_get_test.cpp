// HttpGet: the request HttpAccess sends, with how it ended told apart, and the server's
// certificate verified when the caller asks.

#include "http/http_get.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "http/curl_session.h"
#include "http/http_access.h"
#include "tests/http/recording_server.h"

namespace {

using namespace std::chrono_literals;

std::string StringOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class HttpGetTest : public ::testing::Test {
 protected:
  HttpGetTest() { SetCurlTimeouts(CurlTimeouts{1000ms, 500ms}); }
  ~HttpGetTest() override { SetCurlTimeouts(CurlTimeouts{}); }

  RecordingServer secure_{true};
};

TEST_F(HttpGetTest, SendsWhatHttpAccessSends) {
  const std::string url = secure_.BaseUrl() + "/aweme/v1/web/aweme/detail/?aweme_id=1";
  const Text cookies = "sessionid=made-up";
  HttpAccess(url, 0, "", const_cast<Text*>(&cookies), nullptr, "User-Agent: agent", nullptr, true);
  const std::string byHttpAccess = secure_.LastRequest();
  const RawAnswer answer = HttpGet(url, "User-Agent: agent", &cookies, true);
  EXPECT_EQ(secure_.LastRequest(), byHttpAccess);
  EXPECT_NE(byHttpAccess.find("\r\nCookie: sessionid=made-up\r\n"), std::string::npos);
  EXPECT_EQ(answer.end, HttpEnd::Answered);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(StringOf(answer.body), "ok");
}

TEST_F(HttpGetTest, HowEachRequestEnded) {
  struct Case {
    const char* what;
    CannedAnswer answer;
    HttpEnd end;
    int status;
    std::string body;
  };
  CannedAnswer closed;
  closed.closeAfter = true;
  CannedAnswer silent;
  silent.stallAfter = true;
  CannedAnswer stalled = AnswerWith("");
  stalled.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart";
  stalled.stallAfter = true;
  CannedAnswer cut = stalled;
  cut.stallAfter = false;
  cut.closeAfter = true;
  const Case cases[] = {
      {"whole", AnswerWith("{}"), HttpEnd::Answered, 200, "{}"},
      {"empty body", AnswerWith(""), HttpEnd::Answered, 200, ""},
      {"security gate", AnswerWith("Blocked by ArgusSecurityPlugin Sign Invalid", "", "HTTP/1.1 403 Forbidden"),
       HttpEnd::Answered, 403, "Blocked by ArgusSecurityPlugin Sign Invalid"},
      {"closed without a word", closed, HttpEnd::ClosedWithoutAnswer, 0, ""},
      {"silent after the request", silent, HttpEnd::TimedOut, 0, ""},
      {"silent mid-body", stalled, HttpEnd::TimedOut, 200, "part"},
      {"cut mid-body", cut, HttpEnd::CutShort, 200, "part"},
  };
  for (const Case& c : cases) {
    secure_.SetResponder([&](const std::string&) { return c.answer; });
    const RawAnswer answer = HttpGet(secure_.BaseUrl() + "/x", "", nullptr, true);
    EXPECT_EQ(answer.end, c.end) << c.what;
    EXPECT_EQ(answer.status, c.status) << c.what;
    EXPECT_EQ(StringOf(answer.body), c.body) << c.what;
  }

  EXPECT_EQ(HttpGet("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/", "", nullptr, true).end,
            HttpEnd::Unreachable);
  EXPECT_EQ(HttpGet("https://no-such-host.invalid/", "", nullptr, true).end, HttpEnd::Unreachable);
  EXPECT_EQ(HttpGet("https://bad host/", "", nullptr, true).end, HttpEnd::NotSent);
  EXPECT_EQ(HttpGet("https://127.0.0.1/\r\nX: 1", "", nullptr, true).end, HttpEnd::NotSent);
}

// The stall time counts from the connection; the way there has the connect time-out. A
// connection request dropped once (as on a loaded machine) makes the connection a second
// late, past the stall time, and the request is still answered; a server silent on that
// connection afterwards still ends the next request by the stall time.
TEST_F(HttpGetTest, StallTimeCountsFromTheConnection) {
  SetCurlTimeouts(CurlTimeouts{10000ms, 500ms});
  RecordingServer late(true, 800ms);
  late.SetResponder([](const std::string& request) {
    CannedAnswer answer = AnswerWith("late");
    answer.stallAfter = request.rfind("GET /silent", 0) == 0;
    if (answer.stallAfter) answer.bytes.clear();
    return answer;
  });
  RawAnswer answer = HttpGet(late.BaseUrl() + "/first", "", nullptr, true);
  EXPECT_EQ(answer.end, HttpEnd::Answered);
  EXPECT_EQ(StringOf(answer.body), "late");

  answer = HttpGet(late.BaseUrl() + "/silent", "", nullptr, true);
  EXPECT_EQ(answer.end, HttpEnd::TimedOut);
  EXPECT_EQ(late.ConnectionsAccepted(), 1) << "the kept connection went silent";
}

TEST_F(HttpGetTest, VerifiedRequestsTrustOnlyWhatVerifies) {
  // Loading the system's authorities is part of the handshake, and the connect time-out
  // covers it: on a loaded machine under a sanitizer that takes more than a second.
  SetCurlTimeouts(CurlTimeouts{10000ms, 500ms});
  const std::string url = secure_.BaseUrl() + "/v";
  // Every certificate is accepted, as HttpAccess accepts it; the connection stays open.
  EXPECT_EQ(HttpGet(url, "", nullptr, true).end, HttpEnd::Answered);
  const size_t asked = secure_.Requests().size();

  // Asked to verify, the self-signed certificate fails against the system's authorities
  // and against a bundle that holds no usable authority, however warm the connection:
  // nothing is sent. (The fake service's tests verify against its own certificate.)
  const Text cookies = "sessionid=made-up";
  PeerVerification system;
  system.verify = true;
  EXPECT_EQ(HttpGet(url, "", &cookies, true, system).end, HttpEnd::Untrusted);
  PeerVerification wrong = system;
  wrong.trustedCertificatePem =
      "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w\n"
      "-----END CERTIFICATE-----\n";
  EXPECT_EQ(HttpGet(url, "", &cookies, true, wrong).end, HttpEnd::Untrusted);
  EXPECT_EQ(secure_.Requests().size(), asked) << "the cookie never left";

  // And again unverified afterwards: the failed checks changed nothing for those.
  EXPECT_EQ(HttpGet(url, "", nullptr, true).end, HttpEnd::Answered);
}

}  // namespace
