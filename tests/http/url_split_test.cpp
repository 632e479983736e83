/*
 * Checks three URL helpers against fixed rows: UrlHost, UrlPort and UrlPath. Each row gives the
 * host, the host with its port text, the port and the path expected for one input. Two further
 * tests drive UrlHost's optional arguments: the drop-subdomain flag, and a label count combined
 * with the drop and keep-port flags. Several rows record splits found by searching the text rather
 * than by URL syntax, so they pin down the current results exactly.
 */
#include "http/url_split.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input and what each of the four calls must return; hostWithPort is UrlHost with its third
// argument true.
struct UrlCase {
  std::string url;
  std::string host;
  std::string hostWithPort;
  // From the rows, 80 is returned with no port and no scheme and 443 for https. A non-numeric port
  // gives 0, " -12x" gives -12, and a port past int range is clamped to 2147483647.
  int port;
  std::string path;
};

TEST(UrlSplitTest, HostPortAndPathOfExampleUrls) {
  // A query holding a second URL supplies both host and path, and the colon of user:pw is taken as
  // the port separator, so the port reads as 0.
  const UrlCase cases[] = {
      {"HTTPS://Sub.Example.COM:444/A/b?c=1#f", "sub.example.com", "sub.example.com:444", 444,
       "/A/b?c=1#f"},
      {"sub.example.com/x", "sub.example.com", "sub.example.com", 80, "/x"},
      {"https://example.com", "example.com", "example.com", 443, "/"},
      {"http://example.com?q=1", "example.com?q=1", "example.com?q=1", 80, "/"},
      {"http://host:abc/", "host", "host:abc", 0, "/"},
      // The host "p" is found first inside the scheme text.
      {"http://p:81/x", "p", "p:81", 81, "//p:81/x"},
      {"example.com/?u=http://other.net/x", "other.net", "other.net", 80, "/x"},
      {"http://user:pw@host.com/", "user", "user:pw@host.com", 0, "/"},
      {"http://w: -12x/", "w", "w: -12x", -12, "/"},
      {"http://w:99999999999/", "w", "w:99999999999", 2147483647, "/"},
      {"", "", "", 80, "/"},
      // "中" keeps its bytes; the trail byte of D3 58 ("X") is not lower-cased.
      {"http://\xD3X.cn/\xD6\xD0", "\xD3X.cn", "\xD3X.cn", 80, "/\xD6\xD0"},
  };
  for (const UrlCase& c : cases) {
    // Each row makes four checks, so the trace names the URL on any failure.
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlHost(c.url), c.host);
    EXPECT_EQ(UrlHost(c.url, false, true), c.hostWithPort);
    EXPECT_EQ(UrlPort(c.url), c.port);
    EXPECT_EQ(UrlPath(c.url), c.path);
  }
}

// With the drop flag only the last two dot-separated labels remain; a single-label host such as
// localhost comes back whole.
TEST(UrlSplitTest, DropSubdomainKeepsLastTwoLabels) {
  EXPECT_EQ(UrlHost("http://a.b.example.com/", true), "example.com");
  EXPECT_EQ(UrlHost("http://localhost/", true), "localhost");
  EXPECT_EQ(UrlHost("http://a.example.com:8080/", true, true), "example.com:8080");
  // The port hangs on the last label, so a dot before it separates a label of its own.
  EXPECT_EQ(UrlHost("http://a.example.com.:8080/", true, true), "com.:8080");
}

// Traced on a.b.example.com.cn, five labels: a count of 1 keeps three labels, or two with drop
// set. Counts of 0 and -3 keep two, as the default does, and 5 keeps all five.
TEST(UrlSplitTest, LabelCountMode) {
  struct Case {
    const char* url;
    int labels;
    bool drop;
    bool keepPort;
    const char* host;
  };
  const Case cases[] = {
      {"https://a.b.example.com.cn/x", 1, false, false, "example.com.cn"},
      {"https://a.b.example.com.cn/x", 1, true, false, "com.cn"},
      {"https://a.b.example.com.cn/x", 0, false, false, "com.cn"},
      {"https://a.b.example.com.cn/x", -3, false, false, "com.cn"},
      {"https://a.b.example.com.cn/x", 5, false, false, "a.b.example.com.cn"},
      {"http://a.b.example.com:81/", 0, false, true, "example.com:81"},
      {"http://a.b.example.com:81/", 0, false, false, "example.com"},
      {"http://a.example.com./", 0, false, false, "example.com."},
      {"a.b.c", 0, false, false, "b.c"},
  };
  for (const Case& c : cases) {
    // The message prints the count and drop flag because several rows share one URL.
    EXPECT_EQ(UrlHost(c.url, c.drop, c.keepPort, c.labels), c.host)
        << c.url << " N=" << c.labels << " drop=" << c.drop;
  }
}

}  // namespace
