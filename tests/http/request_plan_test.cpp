/*
 * Checks PlanRequest, which turns a URL, method code, form text, optional cookies, header text,
 * proxy and switches into a RequestPlan. The plan holds the header block, agent, verb, host, port,
 * path, body, proxy text and flag words. Each test is a table of rows run through the Plan helper,
 * starting from the defaults in PlanArgs. Every row states the exact expected bytes or flags.
 */
#include "http/request_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string kFirefox =
    "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:46.0) Gecko/20100101 Firefox/46.0";

// Defaults for one call; each test changes only the fields its rows are about. An unset cookies
// means no cookie argument at all, which is not the same as an empty string.
struct PlanArgs {
  std::string url = "http://example.com/p";
  int method = 0;
  std::string formText;
  std::optional<std::string> cookies;
  std::string headers;
  bool noRedirect = false;
  Bytes body;
  std::string proxy;
  bool completeHeaders = true;
  bool normalizeHeaders = true;
  bool socksProxy = false;
};

// An unset cookies is passed as a null pointer. A missing plan fails the test and yields a default
// RequestPlan, so the later checks still run instead of throwing.
RequestPlan Plan(const PlanArgs& a) {
  const Text* cookies = a.cookies ? &*a.cookies : nullptr;
  std::optional<RequestPlan> plan =
      PlanRequest(a.url, a.method, a.formText, cookies, a.headers, a.noRedirect, a.body,
                  a.proxy, a.completeHeaders, a.normalizeHeaders, a.socksProxy);
  EXPECT_TRUE(plan.has_value());
  return plan.value_or(RequestPlan{});
}

TEST(RequestPlanTest, PageFetchOverHttps) {
  PlanArgs a;
  a.url = "https://v.example.com/AbC/";
  a.headers = "User-Agent: " + kFirefox;
  a.noRedirect = true;
  const RequestPlan plan = Plan(a);
  // The caller's lines come first, then the defaults it lacks in the order Accept, Referer (the
  // URL itself), Accept-Language.
  EXPECT_EQ(plan.headerBlock, "User-Agent: " + kFirefox +
                                  "\r\nAccept: */*\r\nReferer: https://v.example.com/AbC/"
                                  "\r\nAccept-Language: zh-cn");
  EXPECT_EQ(plan.agent, kFirefox);
  // noRedirect adds kFlagNoAutoRedirect and the https scheme adds kFlagSecure. Port 443 comes from
  // the scheme, since the URL names none.
  EXPECT_EQ(plan.requestFlags, kFlagReload | kFlagNeedFile | kFlagNoAutoRedirect | kFlagSecure);
  EXPECT_EQ(plan.securityFlags, 0x0001F380u);
  EXPECT_EQ(plan.verb, "GET");
  EXPECT_EQ(plan.host, "v.example.com");
  EXPECT_EQ(plan.port, 443);
  EXPECT_EQ(plan.path, "/AbC/");
  EXPECT_FALSE(plan.sendsBody);
  EXPECT_TRUE(plan.UsesCookieStore());
  EXPECT_FALSE(plan.FollowsRedirects());
}

TEST(RequestPlanTest, RequestFlags) {
  struct Case {
    const char* url;
    bool cookies;
    bool noRedirect;
    uint32_t flags;
  };
  // Any cookie argument, even an empty one, adds kFlagNoCookies. Only plain http gets
  // kFlagIgnoreRedirectToHttps, and HTTPS in capitals still counts as secure.
  const Case cases[] = {
      {"http://a.com/", false, false, kFlagReload | kFlagNeedFile | kFlagIgnoreRedirectToHttps},
      {"http://a.com/", true, false,
       kFlagReload | kFlagNeedFile | kFlagIgnoreRedirectToHttps | kFlagNoCookies},
      {"HTTPS://a.com/", true, true,
       kFlagReload | kFlagNeedFile | kFlagSecure | kFlagNoCookies | kFlagNoAutoRedirect},
      // Only the scheme decides; the port says nothing about TLS.
      {"http://a.com:443/", false, false,
       kFlagReload | kFlagNeedFile | kFlagIgnoreRedirectToHttps},
  };
  for (const Case& c : cases) {
    PlanArgs a;
    a.url = c.url;
    if (c.cookies) a.cookies = "";
    a.noRedirect = c.noRedirect;
    EXPECT_EQ(Plan(a).requestFlags, c.flags) << c.url;
  }
}

TEST(RequestPlanTest, ProxyText) {
  struct Case {
    const char* url;
    const char* proxy;
    bool socks;
    const char* text;
  };
  // Without SOCKS, an http URL gets an http= prefix and an https URL gets the bare address. With
  // SOCKS both get SOCKS=, and an empty proxy stays empty.
  const Case cases[] = {
      {"http://a.com/", "127.0.0.1:8888", false, "http=127.0.0.1:8888"},
      {"https://a.com/", "127.0.0.1:8888", false, "127.0.0.1:8888"},
      {"http://a.com/", "127.0.0.1:8888", true, "SOCKS=127.0.0.1:8888"},
      {"https://a.com/", "127.0.0.1:8888", true, "SOCKS=127.0.0.1:8888"},
      {"http://a.com/", "", true, ""},
  };
  for (const Case& c : cases) {
    PlanArgs a;
    a.url = c.url;
    a.proxy = c.proxy;
    a.socksProxy = c.socks;
    EXPECT_EQ(Plan(a).proxyText, c.text) << c.url << " socks=" << c.socks;
  }
}

TEST(RequestPlanTest, HeaderCompletionAndAgent) {
  struct Case {
    const char* name;
    std::string headers;
    bool normalize;
    bool complete;
    std::optional<std::string> cookies;
    std::string block;
    std::string agent;
  };
  const std::string url = "http://example.com/p";
  const std::string defaults = "Accept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn";
  const std::string agent(kDefaultAgent);
  // Normalising capitalises names, so accept becomes Accept and replaces the default. The agent is
  // the text after the first User-Agent: anywhere, even inside another value; without one it is
  // kDefaultAgent. Cookies follow the defaults as one Cookie line, whether given as items or
  // whole. Without completion nothing precedes that line, so the block starts with CR LF. In the
  // first lone-break row, a: 1 (with its LF) and b: 3 (with its CR) are dropped, leaving only c:
  // 5, normalised to C: 5.
  const Case cases[] = {
      {"nothing given", "", true, true, std::nullopt, defaults, agent},
      {"own accept kept", "accept: text/html", true, true, std::nullopt,
       "Accept: text/html\r\nReferer: " + url + "\r\nAccept-Language: zh-cn", agent},
      {"own referer kept", "Referer: x", true, true, std::nullopt,
       "Referer: x\r\nAccept: */*\r\nAccept-Language: zh-cn", agent},
      {"agent through the value-after-colon fallback", "user-agent: X", false, true,
       std::nullopt, "user-agent: X\r\n" + defaults, "X"},
      {"empty agent", "User-Agent:", true, true, std::nullopt, "User-Agent:\r\n" + defaults,
       ""},
      {"agent found inside another value", "X-Note: User-Agent: Bot", true, true,
       std::nullopt, "X-Note: User-Agent: Bot\r\n" + defaults, "Bot"},
      {"cookie item", "", true, true, "a=1", defaults + "\r\nCookie: a=1", agent},
      {"cookie line given whole", "", true, true, "Cookie: a=1", defaults + "\r\nCookie: a=1",
       agent},
      {"empty cookies add no line", "", true, true, "", defaults, agent},
      {"cookie without completion", "", true, false, "a=1", "\r\nCookie: a=1", agent},
      {"normalisation off keeps stray lines", "junk\r\nA: 1", false, false, std::nullopt,
       "junk\r\nA: 1", agent},
      // A lone CR or LF would end the line on the wire and start one the caller never
      // sent: such lines are left out, the block describes what is sent.
      {"lone breaks inside header lines", "a: 1\nX-Evil: 2\r\nb: 3\rX-More: 4\r\nc: 5",
       true, false, std::nullopt, "C: 5", agent},
      {"lone breaks without normalisation", "x\ry: 1\r\nz: 2\r\n\n", false, false,
       std::nullopt, "z: 2", agent},
      {"lone break in the cookie text", "", true, true, "a=1\rX-Evil: 1", defaults, agent},
      {"agent line with a lone break", "User-Agent: Bot\nX-Evil: 1", true, true, std::nullopt,
       defaults, agent},
  };
  for (const Case& c : cases) {
    PlanArgs a;
    a.url = url;
    a.headers = c.headers;
    a.normalizeHeaders = c.normalize;
    a.completeHeaders = c.complete;
    a.cookies = c.cookies;
    const RequestPlan plan = Plan(a);
    EXPECT_EQ(plan.headerBlock, c.block) << c.name;
    EXPECT_EQ(plan.agent, c.agent) << c.name;
  }
}

TEST(RequestPlanTest, VerbsAndBodies) {
  struct Case {
    int method;
    std::string formText;
    Bytes body;
    std::string verb;
    bool sendsBody;
    std::string sentBody;
    bool contentType;
  };
  // Method codes: 0 GET, 1 POST, 2 HEAD, 3 PUT, 7 CONNECT; 8 and -1 fall back to GET. Only POST
  // gets the form Content-Type, and a raw body replaces the form text. PUT sends the form text as
  // its body. HEAD and CONNECT report a body although it is empty.
  const Case cases[] = {
      {1, "a=1&b=2", {}, "POST", true, "a=1&b=2", true},
      {0, "a=1&b=2", {}, "GET", false, "", false},
      {8, "a=1&b=2", {}, "GET", false, "", false},
      {-1, "a=1&b=2", {}, "GET", false, "", false},
      {1, "a=1", BytesOf("raw"), "POST", true, "raw", true},
      {3, "a=1", {}, "PUT", true, "a=1", false},
      {2, "", {}, "HEAD", true, "", false},
      {7, "", {}, "CONNECT", true, "", false},
  };
  for (const Case& c : cases) {
    PlanArgs a;
    a.method = c.method;
    a.formText = c.formText;
    a.body = c.body;
    const RequestPlan plan = Plan(a);
    EXPECT_EQ(plan.verb, c.verb) << c.method;
    EXPECT_EQ(plan.sendsBody, c.sendsBody) << c.method;
    EXPECT_EQ(StringOf(plan.body), c.sentBody) << c.method;
    EXPECT_EQ(plan.headerBlock.find("Content-Type: application/x-www-form-urlencoded") !=
                  std::string::npos,
              c.contentType)
        << c.method;
  }
  PlanArgs post;
  post.method = 1;
  post.formText = "a=1&b=2";
  // The Content-Type line comes after the completed defaults, at the very end of the block.
  EXPECT_TRUE(Plan(post).headerBlock.ends_with(
      "\r\nContent-Type: application/x-www-form-urlencoded"));
}

TEST(RequestPlanTest, UrlWithControlCharacterGivesNoPlan) {
  // The NUL URL has an explicit length of 15, 13 bytes of URL plus NUL and x, because a C string
  // would stop at the NUL. CR, LF, tab, NUL and DEL each make PlanRequest return no plan.
  for (const std::string& bad : {std::string("http://a.com/x\r\nX-Evil: 1"),
                                std::string("http://a.com/\n"), std::string("http://a.com/\tx"),
                                std::string("http://a.com/\0x", 15),
                                std::string("http://a.com/\x7F")}) {
    EXPECT_FALSE(PlanRequest(bad, 0, "", nullptr, "", false, {}, "", true, true, false))
        << bad;
  }
  // GBK text is no control character.
  EXPECT_TRUE(PlanRequest("http://a.com/\xD6\xD0", 0, "", nullptr, "", false, {}, "", true, true,
                          false));
}

TEST(RequestPlanTest, UrlEndingInALeadByteKeepsTheLinesAfterItsReferer) {
  // The lead byte has no trail; the CR LF after it still ends the Referer line.
  PlanArgs a;
  a.url = "http://example.com/p\xD6";
  // The Referer carries the URL bytes as they are, lone lead byte included.
  EXPECT_EQ(Plan(a).headerBlock,
            "Accept: */*\r\nReferer: http://example.com/p\xD6\r\nAccept-Language: zh-cn");
}

}  // namespace
