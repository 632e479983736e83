#include "http/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "http/curl_session.h"
#include "http/header_block.h"
#include "http/page_warmer.h"
#include "http/text_cutting.h"
#include "http/text_trim.h"

namespace {

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

void Append(Slist& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown != nullptr) {
    list.release();
    list.reset(grown);
  }
}

bool HoldsLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The header lines for libcurl, in the block's order. libcurl reads "Name:" without a
// value as "remove my own header of that name", so an empty value is written "Name;",
// which it sends as "Name:". A line holding a lone CR or LF is left out: libcurl would
// send the break verbatim and split the line into two headers.
Slist HeaderList(const Text& block) {
  Slist list;
  for (const Text& line : WireLines(block)) {
    if (line.empty() || HoldsLineBreakOrNul(line)) continue;
    const size_t colon = line.find(':');
    if (colon != std::string::npos && line.find_first_not_of(" \t", colon + 1) == std::string::npos) {
      Append(list, line.substr(0, colon) + ";");
    } else {
      Append(list, line);
    }
  }
  // libcurl's own Accept, Expect: 100-continue and form Content-Type go unless the block
  // asks for them; these removal entries are never sent themselves.
  Append(list, "Accept:");
  Append(list, "Expect:");
  Append(list, "Content-Type:");
  return list;
}

bool IsHostName(std::string_view host) {
  if (host.empty()) return false;
  for (const char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                    c == '_';
    if (!ok) return false;
  }
  return true;
}

int StatusOf(std::string_view head) {
  // "HTTP/1.1 200 OK": the digits after the first space.
  const size_t space = head.find(' ');
  if (space == std::string_view::npos) return 0;
  int status = 0;
  for (size_t i = space + 1; i < head.size() && i < space + 4; ++i) {
    if (head[i] < '0' || head[i] > '9') return 0;
    status = status * 10 + (head[i] - '0');
  }
  return status;
}

// What the callbacks of one hop collect.
struct HopReceiver {
  Text head;
  bool headDone = false;
  Bytes body;

  // No exception may cross libcurl's C frames: running out of memory ends the transfer
  // like any other failure.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    try {
      return static_cast<HopReceiver*>(self)->Header(std::string_view(data, size * count));
    } catch (...) {
      return 0;
    }
  }
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    try {
      return static_cast<HopReceiver*>(self)->Body(data, size * count);
    } catch (...) {
      return 0;
    }
  }

  size_t Header(std::string_view line) {
    const size_t taken = line.size();
    // Every answer of the hop (an interim 1xx, then the final one) starts with its status
    // line; only the last head counts. Trailer lines after the head are not part of it.
    if (line.rfind("HTTP/", 0) == 0) {
      head.clear();
      headDone = false;
    } else if (headDone) {
      return taken;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      line.remove_suffix(1);
    }
    if (head.size() + line.size() + 2 > kMaxHeadBytes) return 0;
    const size_t at = head.size();
    head.append(line);
    for (size_t i = at; i < head.size(); ++i) {
      if (head[i] == '\0') head[i] = ' ';  // a text never holds a NUL
    }
    head.append("\r\n");
    if (line.empty()) {
      const int status = StatusOf(head);
      headDone = status < 100 || status >= 200;
    }
    return taken;
  }

  size_t Body(const char* data, size_t size) {
    if (body.size() + size > kMaxBodyBytes) return 0;
    if (body.empty() && body.capacity() == 0) Reserve();
    if (body.size() + size > body.capacity()) {
      warmer.Stop();  // the buffer is about to move
    } else {
      warmer.Reach(body.size() + size);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    body.insert(body.end(), bytes, bytes + size);  // same element type: one memmove
    return size;
  }

  void Reserve() {
    curl_off_t length = -1;
    if (handle != nullptr &&
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0) {
      // The announced length is the server's word: reserve up to a bound, grow beyond it.
      constexpr curl_off_t kMaxReserve = curl_off_t{512} << 20;
      body.reserve(static_cast<size_t>(std::min(length, kMaxReserve)));
      warmer.Start(body.data(), body.capacity());
    }
  }

  CURL* handle = nullptr;
  PageWarmer warmer;  // declared after the body: stops before the body is freed
};

// One request of a redirect chain.
struct Hop {
  std::string url;           // for libcurl: scheme, host and port, or a whole URL
  std::string requestTarget; // sent verbatim on the request line when not empty
  bool secure = false;
  int methodIndex = 0;
  bool sendsBody = false;
};

std::string Origin(bool secure, const Text& host, int port) {
  std::string origin = secure ? "https://" : "http://";
  origin += host;
  if (port != 0 && port != (secure ? 443 : 80)) origin += ":" + std::to_string(port);
  return origin;
}

void SetMethod(CURL* handle, const RequestPlan& plan, const Hop& hop) {
  static const char kEmpty[] = "";
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  const std::string_view verb = VerbOf(hop.methodIndex);
  if (hop.methodIndex == 0) return;
  if (hop.methodIndex == 2) {
    // A HEAD answer has no body to wait for; libcurl only knows that through NOBODY.
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return;
  }
  const bool withBody = hop.sendsBody && (!plan.body.empty() || verb == "POST" || verb == "PUT");
  if (withBody) {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(plan.body.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS,
                     plan.body.empty() ? kEmpty : reinterpret_cast<const char*>(plan.body.data()));
  }
  if (verb != "POST" || !withBody) {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, std::string(verb).c_str());
  }
}

void SetProxy(CURL* handle, const RequestPlan& plan, const Hop& hop, curl_slist* proxyHeaders) {
  // The proxy list forms: "SOCKS=" serves every scheme, "http=" only http, and a bare
  // address (given for an https URL) every scheme.
  const bool useProxy =
      !plan.proxy.empty() && (plan.socksProxy || plan.secure || !hop.secure);
  if (!useProxy) {
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    return;
  }
  curl_easy_setopt(handle, CURLOPT_PROXY, plan.proxy.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXYTYPE,
                   static_cast<long>(plan.socksProxy ? CURLPROXY_SOCKS5_HOSTNAME : CURLPROXY_HTTP));
  curl_easy_setopt(handle, CURLOPT_PROXYHEADER, proxyHeaders);
  curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

constexpr unsigned int kParseFlags = CURLU_PATH_AS_IS | CURLU_ALLOW_SPACE;

bool Parses(const std::string& text) {
  std::unique_ptr<CURLU, UrlFree> url(curl_url());
  return url && curl_url_set(url.get(), CURLUPART_URL, text.c_str(), kParseFlags) == CURLUE_OK;
}

std::optional<std::string> ResolveUrl(const std::string& base, const std::string& reference) {
  std::unique_ptr<CURLU, UrlFree> url(curl_url());
  char* resolved = nullptr;
  if (!url ||
      curl_url_set(url.get(), CURLUPART_URL, base.c_str(), kParseFlags) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), CURLU_URLENCODE) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK) {
    return std::nullopt;
  }
  std::string text(resolved);
  curl_free(resolved);
  return text;
}

// The hop a redirect answer leads to, or nullopt when the answer is not one to follow.
std::optional<Hop> NextHop(CURL* handle, const Hop& hop, const Text& head,
                           const std::string& currentUrl) {
  const int status = StatusOf(head);
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
    return std::nullopt;
  }
  Text location;
  for (const Text& line : SplitText(head, "\r\n")) {
    if (FindTextForward(line, "Location:", 1, true) == 1) {
      location = TrimText(line.substr(9));
      break;
    }
  }
  if (location.empty()) return std::nullopt;
  // libcurl resolves Location against the URL it was handed, which for the first hop
  // lacks the path (that went on the request line apart); resolve against the whole URL.
  std::optional<std::string> next = ResolveUrl(currentUrl, location);
  if (!next) {
    char* byCurl = nullptr;
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &byCurl);
    if (byCurl == nullptr) return std::nullopt;
    next = std::string(byCurl);
  }
  Hop following;
  following.url = *next;
  if (next->rfind("https://", 0) == 0) {
    following.secure = true;
  } else if (next->rfind("http://", 0) != 0) {
    return std::nullopt;
  }
  // As browsers do: 303 turns every verb but HEAD into a GET, 301 and 302 turn a POST
  // into one; 307 and 308 repeat the request as it was.
  following.methodIndex = hop.methodIndex;
  following.sendsBody = hop.sendsBody;
  if ((status == 303 && hop.methodIndex != 2) ||
      ((status == 301 || status == 302) && hop.methodIndex == 1)) {
    following.methodIndex = 0;
    following.sendsBody = false;
  }
  return following;
}

// Whether the transfer got as far as a connection (TLS included) that could carry the
// request. The pre-transfer time tells that also for a reused connection, whose connect
// times stay 0.
bool Connected(CURL* handle) {
  curl_off_t micros = 0;
  curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &micros);
  return micros > 0;
}

HttpEnd EndOf(CURLcode result, bool headReceived, bool connected) {
  switch (result) {
    case CURLE_OK:
      return headReceived ? HttpEnd::Answered : HttpEnd::ClosedWithoutAnswer;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
      return HttpEnd::Unreachable;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpEnd::Untrusted;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:  // the stall guard
      return headReceived || connected ? HttpEnd::TimedOut : HttpEnd::Unreachable;
    case CURLE_GOT_NOTHING:
      return HttpEnd::ClosedWithoutAnswer;
    default:
      if (headReceived) return HttpEnd::CutShort;
      return connected ? HttpEnd::ClosedWithoutAnswer : HttpEnd::Unreachable;
  }
}

void ApplyPeerVerification(CURL* handle, const RequestPlan& plan, curl_blob& authorities) {
  if (!plan.verifyPeer) return;
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (plan.trustedCertificatePem.empty()) return;
  authorities.data = const_cast<char*>(plan.trustedCertificatePem.data());
  authorities.len = plan.trustedCertificatePem.size();
  authorities.flags = CURL_BLOB_COPY;
  curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &authorities);
}

}  // namespace

std::optional<RawAnswer> CarryOutRequest(const RequestPlan& plan) {
  CurlHandle handle(plan.UsesCookieStore() ? CurlUse::CookieStoreRequest : CurlUse::Request);
  if (!handle) return std::nullopt;
  CURL* curl = handle.get();

  RawAnswer answer;
  Hop hop;
  hop.secure = plan.secure;
  hop.methodIndex = plan.methodIndex;
  hop.sendsBody = plan.sendsBody;
  const bool portUsable = plan.port >= 0 && plan.port <= 65535;
  if (!IsHostName(plan.host) || !portUsable) return answer;  // cannot resolve: nothing sent
  // libcurl takes the path from the URL for matching cookie paths, so hand it the whole
  // URL when it can parse it; the request line carries the path verbatim either way.
  std::string currentUrl = Origin(plan.secure, plan.host, plan.port) + plan.path;
  hop.url = Parses(currentUrl) ? currentUrl : Origin(plan.secure, plan.host, plan.port) + "/";
  hop.requestTarget = plan.path;
  const bool httpProxy = !plan.proxy.empty() && !plan.socksProxy && !plan.secure;
  if (httpProxy) hop.requestTarget = Origin(false, plan.host, plan.port) + plan.path;

  Slist headers = HeaderList(plan.headerBlock);
  Slist proxyHeaders;
  Append(proxyHeaders, "Proxy-Connection:");
  const bool agentUsable = !plan.agent.empty() && !HoldsLineBreakOrNul(plan.agent);

  for (int redirects = 0;; ++redirects) {
    handle.Reset();
    StallGuard stallGuard;
    ApplyCommonCurlOptions(curl, plan.UsesCookieStore(), stallGuard);
    curl_blob authorities{};
    ApplyPeerVerification(curl, plan, authorities);
    HopReceiver received;
    received.handle = curl;
    curl_easy_setopt(curl, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    if (!hop.requestTarget.empty()) {
      curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, hop.requestTarget.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    if (agentUsable) curl_easy_setopt(curl, CURLOPT_USERAGENT, plan.agent.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HopReceiver::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HopReceiver::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    SetMethod(curl, plan, hop);
    SetProxy(curl, plan, hop, proxyHeaders.get());

    const CURLcode result = curl_easy_perform(curl);
    received.warmer.Stop();
    answer.headReceived = received.headDone;
    answer.head = received.headDone ? std::move(received.head) : Text();
    answer.body = received.headDone ? std::move(received.body) : Bytes();
    answer.status = received.headDone ? StatusOf(answer.head) : 0;
    answer.end = EndOf(result, answer.headReceived, Connected(curl));
    if (result != CURLE_OK || !answer.headReceived || !plan.FollowsRedirects() ||
        redirects >= kMaxRedirects) {
      break;
    }
    std::optional<Hop> next = NextHop(curl, hop, answer.head, currentUrl);
    if (!next) break;
    hop = std::move(*next);
    currentUrl = hop.url;
  }
  return answer;
}
